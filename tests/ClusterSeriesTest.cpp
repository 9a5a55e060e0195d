// A series through Slurm: a one-node cluster started on this machine with
// every file in a temporary folder (tools/cluster/local-cluster), short
// series through it on the stand-in and, when found, the real server; the
// gathered summary checked against the matches' own logs. Skipped with a
// message where the cluster cannot start (no Slurm packages, not root).
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "GameRecord.h"
#include "MatchServer.h"
#include "Program.h"
#include "TempFile.h"

namespace
{

using Clock = std::chrono::steady_clock;

const std::string BUILD_DIR =
    std::string( PLAYER_BIN ).substr( 0, std::string( PLAYER_BIN ).rfind( '/' ) );
const std::string RUN_SERIES_BIN = BUILD_DIR + "/tools/match/run-series";
const std::string LOCAL_CLUSTER = std::string( SOURCE_DIR ) + "/tools/cluster/local-cluster";
const std::string RIVALS = "\"$QUELLOR/start-team\" -h $HOST -p $PORT -c $COACH_PORT "
                           "-o \"$LOGDIR\" -b " + BUILD_DIR + " -t Rivals";

std::string s_strClusterDir;
std::string s_strSkip;  // why the cluster could not start

double secondsSince( Clock::time_point start )
{
  return std::chrono::duration<double>( Clock::now( ) - start ).count( );
}

// The rows of series.csv: match number and goals for and against.
struct CsvRow
{
  int iMatch = 0, iStatus = -1, iFor = -1, iAgainst = -1;
  std::string strFolder;
};

std::vector<CsvRow> readCsv( const std::string &strFile )
{
  std::istringstream  is( readFile( strFile ) );
  std::string         strLine;
  std::vector<CsvRow> rows;
  std::getline( is, strLine );  // the header
  while( std::getline( is, strLine ) )
  {
    CsvRow row;
    char   strFolder[512] = "";
    if( std::sscanf( strLine.c_str( ), "%d,%d,%d,%d,%511[^,]", &row.iMatch, &row.iStatus,
                     &row.iFor, &row.iAgainst, strFolder ) == 5 )
    {
      row.strFolder = strFolder;
      rows.push_back( row );
    }
  }
  return rows;
}

// Every match of the series has its row, and each row's score is what the
// match's own game log says at its end.
void expectSummaryMatchesTheLogs( const std::string &strDir, int iMatches )
{
  std::vector<CsvRow> rows = readCsv( strDir + "/series.csv" );
  ASSERT_EQ( (size_t)iMatches, rows.size( ) ) << readFile( strDir + "/series.csv" );
  for( const CsvRow &row : rows )
  {
    SCOPED_TRACE( row.strFolder );
    EXPECT_EQ( 0, row.iStatus );
    GameRecord  record;
    std::string strError;
    bool        bRead = record.read( row.strFolder + "/match.rcg", &strError ) ||
                 record.read( row.strFolder + "/match.truth", &strError );
    ASSERT_TRUE( bRead ) << strError;
    ASSERT_FALSE( record.cycles( ).empty( ) );
    EXPECT_EQ( "time_over", record.cycles( ).back( ).strPlayMode );
    EXPECT_EQ( record.cycles( ).back( ).iScoreLeft, row.iFor );
    EXPECT_EQ( record.cycles( ).back( ).iScoreRight, row.iAgainst );
    // the task's output is run-match's, with its final score
    std::string strOut = readFile( row.strFolder + ".out" );
    EXPECT_NE( std::string::npos, strOut.find( "run-match: final score " +
                                               std::to_string( row.iFor ) + ":" +
                                               std::to_string( row.iAgainst ) ) )
        << strOut;
  }
}

RunResult runSeries( std::vector<std::string> args, int iGuardMs = 240000 )
{
  return Program( RUN_SERIES_BIN, args, iGuardMs ).finish( );
}

class ClusterSeries : public testing::Test
{
protected:
  static void SetUpTestSuite( )
  {
    s_strClusterDir = tempDir( "cluster" );
    RunResult start = Program( LOCAL_CLUSTER, { "start", s_strClusterDir } ).finish( );
    if( start.iStatus != 0 )
    {
      s_strSkip = "no Slurm cluster could start here (it needs root and the packages "
                  "slurmctld slurmd slurm-client munge): " + start.strErr;
      return;
    }
    setenv( "SLURM_CONF", ( s_strClusterDir + "/slurm.conf" ).c_str( ), 1 );
  }
  static void TearDownTestSuite( )
  {
    Program( LOCAL_CLUSTER, { "stop", s_strClusterDir } ).finish( );
  }
  void SetUp( ) override
  {
    if( ! s_strSkip.empty( ) )
      GTEST_SKIP( ) << s_strSkip;
  }
};

}  // namespace

namespace
{

// Two short matches through Slurm, both at once (SeriesTest plays the same
// series locally: their wall times compare the two ways).
void expectTwoMatchesOnTheStandIn( )
{
  std::string strDir = tempDir( "slurm-series" );
  auto        start = Clock::now( );
  RunResult   run = runSeries( { "--slurm", "--minisim", "-n", "2", "--jobs", "2", "--half", "30",
                                 "--out", strDir, "--opponent", RIVALS } );
  ASSERT_EQ( 0, run.iStatus ) << run.strOut << run.strErr;
  EXPECT_NE( std::string::npos, run.strOut.find( "run-series: Slurm job " ) ) << run.strOut;
  EXPECT_NE( std::string::npos, run.strOut.find( "2 matches, 0 failed; " ) ) << run.strOut;
  expectSummaryMatchesTheLogs( strDir, 2 );
  std::printf( "two-match series through Slurm: %.1f s\n", secondsSince( start ) );
  testing::Test::RecordProperty( "slurm_series_ms", (int)( secondsSince( start ) * 1000 ) );
}

}  // namespace

TEST_F( ClusterSeries, TwoMatchesOnTheRealServer )
{
  std::string strServer = findRealServer( );
  if( strServer.empty( ) )
    GTEST_SKIP( ) << REAL_SERVER_HINT;
  std::string strDir = tempDir( "slurm-real" );
  auto        start = Clock::now( );
  RunResult   run = runSeries( { "--slurm", "--server", strServer, "-n", "2", "--jobs", "2",
                                 "--half", "30", "--out", strDir, "--opponent", RIVALS } );
  ASSERT_EQ( 0, run.iStatus ) << run.strOut << run.strErr;
  expectSummaryMatchesTheLogs( strDir, 2 );
  std::printf( "two-match series on the real server through Slurm: %.1f s\n",
               secondsSince( start ) );
}

namespace
{

// A task whose match fails is named with its log, and the series fails.
void expectFailedTaskNamed( )
{
  std::string strDir = tempDir( "slurm-fail" );
  RunResult   run = runSeries( { "--slurm", "--minisim", "-n", "1", "--half", "30", "--out",
                                 strDir, "--opponent", "exit 3" } );
  EXPECT_EQ( 1, run.iStatus ) << run.strOut << run.strErr;
  EXPECT_NE( std::string::npos,
             run.strErr.find( "run-series: task 1 failed (status 1); see " + strDir +
                              "/match-01.out and " + strDir + "/slurm-1.log" ) )
      << run.strErr;
}

// Ctrl-C on the series cancels its job: nothing of it stays in the queue.
void expectInterruptCancelsTheJob( )
{
  std::string strDir = tempDir( "slurm-cancel" );
  Program     series( RUN_SERIES_BIN, { "--slurm", "--minisim", "-n", "2", "--half", "3000",
                                        "--out", strDir, "--opponent", RIVALS },
                      120000 );
  // wait until the first task runs: its match has begun writing output
  auto deadline = Clock::now( ) + std::chrono::seconds( 60 );
  while( Clock::now( ) < deadline && readFile( strDir + "/match-01.out" ).empty( ) )
    std::this_thread::sleep_for( std::chrono::milliseconds( 200 ) );
  series.signal( SIGINT );
  RunResult run = series.finish( );
  EXPECT_EQ( 128 + SIGINT, run.iStatus ) << run.strOut << run.strErr;
  EXPECT_NE( std::string::npos, run.strErr.find( "run-series: cancelled Slurm job " ) )
      << run.strErr;
  std::string strQueue;
  for( int i = 0; i < 50; i++ )
  {
    strQueue = Program( "/usr/bin/squeue", { "-h", "-n", "quellor-series" } ).finish( ).strOut;
    if( strQueue.empty( ) )
      break;
    std::this_thread::sleep_for( std::chrono::milliseconds( 200 ) );
  }
  EXPECT_EQ( "", strQueue );
}

}  // namespace

// One cluster start for all of these: a series, a failed task and an
// interrupted series.
TEST_F( ClusterSeries, OnTheStandIn )
{
  expectTwoMatchesOnTheStandIn( );
  expectFailedTaskNamed( );
  expectInterruptCancelsTheJob( );
}
