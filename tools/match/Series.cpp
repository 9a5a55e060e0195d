/*
 * Turns the log folders of a series of matches into results, statistics and reports.
 * readMatchResult( ) makes one MatchResult from a folder, summarise( ) condenses a list of them
 * into means with 95 % intervals, and the output functions write the results, the summary or both
 * as text, CSV or JSON. No state is kept between calls. A figure that is not finite counts as
 * having no value and stays out of the means.
 */
#include "Series.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "LogFolder.h"
#include "MatchFigures.h"

namespace
{

// Student's t for a two-sided 95 % interval, by degrees of freedom 1 to 30.
const double T_975[31] = { 0,     12.706, 4.303, 3.182, 2.776, 2.571, 2.447,
                           2.365, 2.306,  2.262, 2.228, 2.201, 2.179, 2.160,
                           2.145, 2.131,  2.120, 2.110, 2.101, 2.093, 2.086,
                           2.080, 2.074,  2.069, 2.064, 2.060, 2.056, 2.052,
                           2.048, 2.045,  2.042 };

// Beyond the table the value at the lower end of each step: a little wide,
// never too narrow.
double studentT975( int iDegrees )
{
  // The degrees index the table directly, so they must not be negative; meanInterval( ) passes 1
  // or more. 41 values give 40 degrees and 2.042, 42 values give 41 degrees and 2.021.
  if( iDegrees <= 30 )
    return T_975[iDegrees];
  if( iDegrees <= 40 )
    return 2.042;
  if( iDegrees <= 60 )
    return 2.021;
  if( iDegrees <= 120 )
    return 2.000;
  return 1.980;
}

// The figures a match's line shows, where the figures have them.
const char *const HEADLINE[] = { "possession_frac_l", "pass_completion_frac_l",
                                 "shots_l", "shots_against_l",
                                 "third_entries_shot_frac_l" };

// A figure without a value (a share of nothing) is written as nothing.
std::string formatNumber( double d, const char *strNone = "" )
{
  // Infinities are turned away as well as NaN. The caller picks what its format allows instead:
  // nothing in CSV, null in JSON, a dash in a match's line.
  if( ! std::isfinite( d ) )
    return strNone;
  char str[32];
  std::snprintf( str, sizeof( str ), "%.6g", d );
  return str;
}

std::string jsonString( const std::string &str )
{
  std::string strOut = "\"";
  for( char c : str )
  {
    if( c == '"' || c == '\\' )
      strOut += std::string( "\\" ) + c;
    else if( (unsigned char)c < 0x20 )
    {
      char strEscape[8];
      std::snprintf( strEscape, sizeof( strEscape ), "\\u%04x", (unsigned)c );
      strOut += strEscape;
    }
    else
      strOut += c;
  }
  return strOut + "\"";
}

// A CSV field: quoted when it holds a separator, quote or line break.
std::string csvField( const std::string &str )
{
  if( str.find_first_of( ",\"\n\r" ) == std::string::npos )
    return str;
  // A quote inside is doubled, or a reader would take it for the end of the field: a"b becomes
  // "a""b".
  std::string strOut = "\"";
  for( char c : str )
    strOut += ( c == '"' ) ? std::string( "\"\"" ) : std::string( 1, c );
  return strOut + "\"";
}

void writeInterval( const MeanInterval &interval, std::ostream &os )
{
  os << "{\"mean\": " << formatNumber( interval.dMean, "null" )
     << ", \"ci95\": " << formatNumber( interval.dHalfWidth, "null" )
     << ", \"n\": " << interval.iCount << "}";
}

// Every figure's key in the order the matches first give them.
std::vector<std::string> figureKeys( const std::vector<MatchResult> &results )
{
  // The map only tells whether a key was seen, a new one starting as false; it would sort the
  // keys, so the vector keeps their order.
  std::vector<std::string>    keys;
  std::map<std::string, bool> seen;
  for( const MatchResult &result : results )
    for( const auto &figure : result.figures )
      if( ! seen[figure.first] )
      {
        seen[figure.first] = true;
        keys.push_back( figure.first );
      }
  return keys;
}

}  // namespace

MeanInterval meanInterval( const std::vector<double> &values )
{
  MeanInterval interval;
  interval.iCount = (int)values.size( );
  if( values.empty( ) )
    return interval;
  double dSum = 0;
  for( double d : values )
    dSum += d;
  interval.dMean = dSum / values.size( );
  // One value gives a mean but no half width: the deviation divides by the count less one, which
  // would be 0.
  if( values.size( ) < 2 )
    return interval;
  double dSquares = 0;
  for( double d : values )
    dSquares += ( d - interval.dMean ) * ( d - interval.dMean );
  // For the values 1, 2 and 3 the mean is 2, the squares sum to 2 and the deviation is 1; with
  // 4.303 for 2 degrees the half width is 4.303 / sqrt( 3 ), about 2.48.
  double dDeviation = std::sqrt( dSquares / ( values.size( ) - 1 ) );
  interval.dHalfWidth = studentT975( (int)values.size( ) - 1 ) * dDeviation /
                        std::sqrt( (double)values.size( ) );
  return interval;
}

SeriesSummary summarise( const std::vector<MatchResult> &results )
{
  SeriesSummary                              summary;
  std::vector<double>                        goalsFor, goalsAgainst, difference;
  std::map<std::string, std::vector<double>> values;
  summary.iMatches = (int)results.size( );
  for( const MatchResult &result : results )
  {
    // A failed match counts in iMatches and iFailed but adds no goals, outcome or figures, even if
    // it left a record.
    if( ! result.isGood( ) )
    {
      summary.iFailed++;
      continue;
    }
    // The conditional below yields the counter itself, not a copy, so the ++ after it raises
    // exactly one of the three.
    int iDifference = result.iGoalsFor - result.iGoalsAgainst;
    ( iDifference > 0
          ? summary.iWins
          : ( iDifference == 0 ? summary.iDraws : summary.iLosses ) )++;
    summary.iGoalsFor += result.iGoalsFor;
    summary.iGoalsAgainst += result.iGoalsAgainst;
    goalsFor.push_back( result.iGoalsFor );
    goalsAgainst.push_back( result.iGoalsAgainst );
    difference.push_back( iDifference );
    // Each figure has its own list, so its count can be lower than the number of good matches.
    for( const auto &figure : result.figures )
      if( std::isfinite( figure.second ) )
        values[figure.first].push_back( figure.second );
  }
  summary.goalsFor = meanInterval( goalsFor );
  summary.goalsAgainst = meanInterval( goalsAgainst );
  summary.goalDifference = meanInterval( difference );
  // The keys come from failed matches too. The count( ) test drops those without a value from a
  // good match, and it must precede values[ ], which would create an empty list.
  for( const std::string &strKey : figureKeys( results ) )
    if( values.count( strKey ) )
      summary.figures.push_back( { strKey, meanInterval( values[strKey] ) } );
  return summary;
}

MatchResult readMatchResult( int iMatch, const std::string &strDir,
                             int iStatus )
{
  MatchResult result;
  result.iMatch = iMatch;
  result.strDir = strDir;
  result.iStatus = iStatus;
  GameRecord  record;
  CommandLog  commands;
  std::string strError;
  // Without a readable folder or any cycle the result goes back with the status as passed, even a
  // negative one, and without score or figures.
  if( ! readLogFolder( strDir, &record, &commands, &strError ) ||
      record.cycles( ).empty( ) )
    return result;
  result.bRecord = true;
  const RecordedCycle &last = record.cycles( ).back( );
  result.iGoalsFor = last.iScoreLeft;
  result.iGoalsAgainst = last.iScoreRight;
  // a folder gathered afterwards: the match was good if it was played out
  if( iStatus < 0 )
    result.iStatus = ( last.strPlayMode == "time_over" ) ? 0 : 1;
  result.figures = figureValues( computeFigures( record, commands ) );
  return result;
}

std::string matchLine( const MatchResult &result, int iMatches )
{
  char str[128];
  // The match number is padded to the width of the total so that the lines align: match 3 of 12
  // starts with "match  3/12".
  std::snprintf( str, sizeof( str ), "match %*d/%d  ",
                 (int)std::to_string( iMatches ).size( ), result.iMatch,
                 iMatches );
  std::string strLine = str;
  if( ! result.isGood( ) )
    return strLine + "FAILED (status " + std::to_string( result.iStatus ) +
           ( result.bRecord ? "" : ", no game log" ) + "), see " +
           result.strDir;
  strLine += std::to_string( result.iGoalsFor ) + ":" +
             std::to_string( result.iGoalsAgainst );
  // The outer loop sets the order of the figures, whatever order the match has them in; one the
  // match lacks is left out.
  for( const char *strKey : HEADLINE )
    for( const auto &figure : result.figures )
      if( figure.first == strKey )
        strLine += "  " + figure.first + "=" + formatNumber( figure.second, "-" );
  return strLine;
}

void printSummary( const SeriesSummary &summary, std::ostream &os )
{
  char str[256];
  std::snprintf( str, sizeof( str ),
                 "%d matches, %d failed; won %d, drawn %d, lost %d\n",
                 summary.iMatches, summary.iFailed, summary.iWins,
                 summary.iDraws, summary.iLosses );
  os << str;
  std::snprintf( str, sizeof( str ),
                 "goals %d:%d, per match %.2f +- %.2f for, %.2f +- %.2f "
                 "against\n",
                 summary.iGoalsFor, summary.iGoalsAgainst,
                 summary.goalsFor.dMean, summary.goalsFor.dHalfWidth,
                 summary.goalsAgainst.dMean, summary.goalsAgainst.dHalfWidth );
  os << str;
  // A mean of 0.50 with a half width of 0.80 prints the interval -0.30 to 1.30.
  std::snprintf(
      str, sizeof( str ),
      "goal difference per match %.2f +- %.2f (95 %% confidence "
      "interval %.2f to %.2f)\n",
      summary.goalDifference.dMean, summary.goalDifference.dHalfWidth,
      summary.goalDifference.dMean - summary.goalDifference.dHalfWidth,
      summary.goalDifference.dMean + summary.goalDifference.dHalfWidth );
  os << str;
  for( const auto &figure : summary.figures )
  {
    std::snprintf( str, sizeof( str ), "  %-28s %10.4g +- %.4g\n",
                   figure.first.c_str( ), figure.second.dMean,
                   figure.second.dHalfWidth );
    os << str;
  }
}

void writeCsv( const std::vector<MatchResult> &results, std::ostream &os )
{
  std::vector<std::string> keys = figureKeys( results );
  os << "match,status,goals_for,goals_against,folder";
  for( const std::string &strKey : keys )
    os << "," << csvField( strKey );
  os << "\n";
  for( const MatchResult &result : results )
  {
    // The goals stay empty without a game log, so that such a match does not look like a 0:0.
    os << result.iMatch << "," << result.iStatus << ","
       << ( result.bRecord ? std::to_string( result.iGoalsFor ) : "" ) << ","
       << ( result.bRecord ? std::to_string( result.iGoalsAgainst ) : "" )
       << "," << csvField( result.strDir );
    for( const std::string &strKey : keys )
    {
      // The comma is written before the search, so a figure this match lacks still gets its empty
      // cell and the columns stay under their headers.
      os << ",";
      for( const auto &figure : result.figures )
        if( figure.first == strKey )
          os << formatNumber( figure.second );
    }
    os << "\n";
  }
}

void writeJson( const std::vector<MatchResult> &results,
                const SeriesSummary &summary, std::ostream &os )
{
  os << "{\n  \"matches\": [";
  for( size_t i = 0; i < results.size( ); i++ )
  {
    const MatchResult &result = results[i];
    // The comma goes before each element but the first, as JSON allows none after the last.
    os << ( i ? "," : "" ) << "\n    {\"match\": " << result.iMatch
       << ", \"status\": " << result.iStatus
       << ", \"good\": " << ( result.isGood( ) ? "true" : "false" )
       << ", \"folder\": " << jsonString( result.strDir );
    // Without a record the goal keys are missing altogether, while "figures" is still written, if
    // need be as an empty object.
    if( result.bRecord )
      os << ", \"goals_for\": " << result.iGoalsFor
         << ", \"goals_against\": " << result.iGoalsAgainst;
    os << ", \"figures\": {";
    for( size_t j = 0; j < result.figures.size( ); j++ )
      os << ( j ? ", " : "" ) << jsonString( result.figures[j].first ) << ": "
         << formatNumber( result.figures[j].second, "null" );
    os << "}}";
  }
  os << "\n  ],\n  \"summary\": {\"matches\": " << summary.iMatches
     << ", \"failed\": " << summary.iFailed << ", \"wins\": " << summary.iWins
     << ", \"draws\": " << summary.iDraws << ", \"losses\": " << summary.iLosses
     << ", \"goals_for\": " << summary.iGoalsFor
     << ", \"goals_against\": " << summary.iGoalsAgainst
     << ",\n    \"goals_for_per_match\": ";
  writeInterval( summary.goalsFor, os );
  os << ",\n    \"goals_against_per_match\": ";
  writeInterval( summary.goalsAgainst, os );
  os << ",\n    \"goal_difference\": ";
  writeInterval( summary.goalDifference, os );
  os << ",\n    \"figures\": {";
  for( size_t i = 0; i < summary.figures.size( ); i++ )
  {
    os << ( i ? "," : "" ) << "\n      "
       << jsonString( summary.figures[i].first ) << ": ";
    writeInterval( summary.figures[i].second, os );
  }
  os << "\n    }\n  }\n}\n";
}
