// A series of matches: the statistics of its summary, its files, and
// run-series playing a short series on the stand-in.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "Program.h"
#include "Series.h"
#include "TempFile.h"

namespace
{

const std::string BUILD_DIR =
    std::string( PLAYER_BIN ).substr( 0, std::string( PLAYER_BIN ).rfind( '/' ) );
const std::string RUN_SERIES_BIN = BUILD_DIR + "/tools/match/run-series";

MatchResult result( int iMatch, int iFor, int iAgainst, int iStatus = 0,
                    std::vector<std::pair<std::string, double>> figures = { } )
{
  MatchResult r;
  r.iMatch = iMatch;
  r.strDir = "/logs/match-" + std::to_string( iMatch );
  r.iStatus = iStatus;
  r.bRecord = true;
  r.iGoalsFor = iFor;
  r.iGoalsAgainst = iAgainst;
  r.figures = figures;
  return r;
}

size_t countLines( const std::string &str )
{
  size_t n = 0;
  for( char c : str )
    n += c == '\n';
  return n;
}

}  // namespace

TEST( SeriesStatistics, MeanAndConfidenceInterval )
{
  struct Case
  {
    std::vector<double> values;
    double              dMean, dHalfWidth;
  };
  const Case cases[] = {
    { { }, 0, 0 },
    { { 7 }, 7, 0 },                // one match says nothing about the spread
    { { 2, 2, 2 }, 2, 0 },
    { { 1, 2, 3, 4, 5 }, 3, 2.776 * std::sqrt( 2.5 ) / std::sqrt( 5.0 ) },
    { { -20, -18 }, -19, 12.706 * std::sqrt( 2.0 ) / std::sqrt( 2.0 ) },
  };
  for( const Case &c : cases )
  {
    MeanInterval interval = meanInterval( c.values );
    EXPECT_NEAR( c.dMean, interval.dMean, 1e-9 ) << c.values.size( );
    EXPECT_NEAR( c.dHalfWidth, interval.dHalfWidth, 1e-3 ) << c.values.size( );
    EXPECT_EQ( (int)c.values.size( ), interval.iCount );
  }
}

// A failed match counts as failed and nowhere else; a figure without a value
// in one match is averaged over the others.
TEST( SeriesStatistics, SummaryLeavesFailedMatchesOut )
{
  const double NONE = std::numeric_limits<double>::quiet_NaN( );
  std::vector<MatchResult> results = {
    result( 1, 2, 1, 0, { { "shots_l", 4 }, { "possession_l", 0.5 } } ),
    result( 2, 0, 0, 0, { { "shots_l", 2 }, { "possession_l", NONE } } ),
    result( 3, 1, 3, 0, { { "shots_l", 0 }, { "possession_l", 0.3 } } ),
    result( 4, 9, 0, 1, { { "shots_l", 90 }, { "possession_l", 0.9 } } ),
  };
  SeriesSummary summary = summarise( results );
  EXPECT_EQ( 4, summary.iMatches );
  EXPECT_EQ( 1, summary.iFailed );
  EXPECT_EQ( 1, summary.iWins );
  EXPECT_EQ( 1, summary.iDraws );
  EXPECT_EQ( 1, summary.iLosses );
  EXPECT_EQ( 3, summary.iGoalsFor );
  EXPECT_EQ( 4, summary.iGoalsAgainst );
  EXPECT_NEAR( -1.0 / 3, summary.goalDifference.dMean, 1e-9 );
  ASSERT_EQ( 2u, summary.figures.size( ) );
  EXPECT_EQ( "shots_l", summary.figures[0].first );
  EXPECT_NEAR( 2, summary.figures[0].second.dMean, 1e-9 );
  EXPECT_EQ( "possession_l", summary.figures[1].first );
  EXPECT_NEAR( 0.4, summary.figures[1].second.dMean, 1e-9 );
  EXPECT_EQ( 2, summary.figures[1].second.iCount );
}

// The files are read by other programs: a folder with a comma or a quote
// stays one field, a figure without a value is empty in CSV and null in
// JSON (never "nan", which JSON does not have).
TEST( SeriesFiles, CsvAndJsonQuoteAndLeaveOutWhatTheyMust )
{
  const double NONE = std::numeric_limits<double>::quiet_NaN( );
  std::vector<MatchResult> results = { result( 1, 1, 0, 0, { { "a", 1.5 }, { "b", NONE } } ),
                                       result( 2, 0, 2, 0, { { "a", 2.5 }, { "b", 3 } } ) };
  results[1].strDir = "/logs/say \"hi\", then";
  std::ostringstream csv;
  writeCsv( results, csv );
  EXPECT_EQ( "match,status,goals_for,goals_against,folder,a,b\n"
             "1,0,1,0,/logs/match-1,1.5,\n"
             "2,0,0,2,\"/logs/say \"\"hi\"\", then\",2.5,3\n",
             csv.str( ) );
  std::ostringstream json;
  writeJson( results, summarise( results ), json );
  EXPECT_NE( std::string::npos, json.str( ).find( "\"b\": null" ) ) << json.str( );
  EXPECT_EQ( std::string::npos, json.str( ).find( "nan" ) ) << json.str( );
  EXPECT_NE( std::string::npos, json.str( ).find( "\"folder\": \"/logs/say \\\"hi\\\", then\"" ) )
      << json.str( );
  EXPECT_NE( std::string::npos,
             json.str( ).find( "\"goal_difference\": {\"mean\": -0.5, \"ci95\": " ) )
      << json.str( );
}

// Two short matches of our team against itself on the stand-in, both at
// once (as ClusterSeriesTest plays them through Slurm): a line per match, the
// summary, the files; gathering the folder again gives the same.
TEST( RunSeriesOnTheStandIn, PlaysTheMatchesAndSummarises )
{
  std::string strDir = tempDir( "series" );
  const std::string strRivals = "\"$QUELLOR/start-team\" -h $HOST -p $PORT -c $COACH_PORT "
                                "-o \"$LOGDIR\" -b " + BUILD_DIR + " -t Rivals";
  auto      start = std::chrono::steady_clock::now( );
  RunResult run = Program( RUN_SERIES_BIN, { "--minisim", "-n", "2", "--jobs", "2", "--half", "30",
                                             "--out", strDir, "--opponent", strRivals },
                           180000 )
                      .finish( );
  double dSeconds =
      std::chrono::duration<double>( std::chrono::steady_clock::now( ) - start ).count( );
  std::printf( "two-match series locally: %.1f s\n", dSeconds );
  EXPECT_EQ( 0, run.iStatus ) << run.strOut << run.strErr;
  EXPECT_NE( std::string::npos, run.strOut.find( "run-series: match 1/2  " ) ) << run.strOut;
  EXPECT_NE( std::string::npos, run.strOut.find( "run-series: match 2/2  " ) ) << run.strOut;
  EXPECT_NE( std::string::npos, run.strOut.find( "2 matches, 0 failed; won " ) ) << run.strOut;
  EXPECT_NE( std::string::npos, run.strOut.find( "goal difference per match " ) ) << run.strOut;
  std::string strCsv = readFile( strDir + "/series.csv" );
  EXPECT_EQ( 3u, countLines( strCsv ) ) << strCsv;
  EXPECT_NE( std::string::npos, strCsv.find( "\n1,0," ) ) << strCsv;
  EXPECT_NE( std::string::npos, strCsv.find( "\n2,0," ) ) << strCsv;
  std::string strJson = readFile( strDir + "/series.json" );
  EXPECT_NE( std::string::npos, strJson.find( "\"matches\": 2, \"failed\": 0" ) ) << strJson;

  RunResult gather = Program( RUN_SERIES_BIN, { "--gather", strDir } ).finish( );
  EXPECT_EQ( 0, gather.iStatus ) << gather.strOut << gather.strErr;
  auto summaryOf = []( const std::string &strOut )
  { return strOut.substr( strOut.find( "2 matches, " ) ); };
  EXPECT_EQ( summaryOf( run.strOut ), summaryOf( gather.strOut ) );
}

// An opponent that never plays: the match fails, and so does the series.
TEST( RunSeriesOnTheStandIn, AFailedMatchFailsTheSeries )
{
  std::string strDir = tempDir( "series-fail" );
  RunResult   run = Program( RUN_SERIES_BIN, { "--minisim", "-n", "1", "--half", "30", "--out",
                                               strDir, "--opponent", "exit 3" },
                             120000 )
                      .finish( );
  EXPECT_EQ( 1, run.iStatus ) << run.strOut << run.strErr;
  EXPECT_NE( std::string::npos, run.strOut.find( "match 1/1  FAILED (status 1" ) ) << run.strOut;
  EXPECT_NE( std::string::npos, run.strOut.find( "1 matches, 1 failed" ) ) << run.strOut;
}
