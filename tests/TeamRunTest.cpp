// Running a team and a match as a user does: start-team, stop-team and
// run-match, against the stand-in and (label realserver) the real server.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "MatchServer.h"
#include "Program.h"
#include "TempFile.h"
#include "UdpPeer.h"
#include "ViewerPage.h"

extern char **environ;

namespace
{

using Clock = std::chrono::steady_clock;

const std::string START_TEAM = std::string( SOURCE_DIR ) + "/start-team";
const std::string STOP_TEAM  = std::string( SOURCE_DIR ) + "/stop-team";
// The programs of this build, whichever build it is.
const std::string BUILD_DIR  = std::string( PLAYER_BIN ).substr(
  0, std::string( PLAYER_BIN ).rfind( '/' ) );
// Players that give up one second after the server fell silent.
const std::string QUICK_END = std::string( TEST_DATA_DIR ) + "/client_time_out_1.conf";
// ... three seconds: the stand-in may be silent that long while the second
// team joins.
const std::string MATCH_END = std::string( TEST_DATA_DIR ) + "/client_time_out_3.conf";

bool isAlive( pid_t pid )
{
  // a zombie has no /proc/PID/exe any more
  std::ifstream stat( "/proc/" + std::to_string( pid ) + "/stat" );
  std::string strLine;
  if( ! std::getline( stat, strLine ) )
    return false;
  size_t iParen = strLine.rfind( ')' );
  return iParen != std::string::npos && iParen + 2 < strLine.size( ) &&
         strLine[iParen + 2] != 'Z';
}

// A team started in the background, as a user does with "&".
class BackgroundTeam
{
  pid_t       m_pid = -1;
  std::string m_strDir;

public:
  BackgroundTeam( const std::string &strDir, std::vector<std::string> args )
    : m_strDir( strDir )
  {
    args.insert( args.begin( ), { START_TEAM, "-o", strDir, "-b", BUILD_DIR } );
    std::vector<char *> argv;
    for( std::string &str : args )
      argv.push_back( &str[0] );
    argv.push_back( nullptr );
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init( &actions );
    std::string strOut = strDir + ".out";
    posix_spawn_file_actions_addopen( &actions, STDOUT_FILENO, strOut.c_str( ),
                                      O_WRONLY | O_CREAT | O_TRUNC, 0644 );
    posix_spawn_file_actions_adddup2( &actions, STDOUT_FILENO, STDERR_FILENO );
    EXPECT_EQ( 0, posix_spawn( &m_pid, argv[0], &actions, nullptr, argv.data( ),
                               environ ) );
    posix_spawn_file_actions_destroy( &actions );
  }
  ~BackgroundTeam( )
  {
    if( m_pid > 0 && waitpid( m_pid, nullptr, WNOHANG ) == 0 )
    {
      kill( m_pid, SIGTERM );
      waitpid( m_pid, nullptr, 0 );
    }
  }

  pid_t pid( ) const { return m_pid; }

  // The processes it lists once all twelve are started; empty on time-out.
  std::vector<pid_t> waitForProcesses( int iNr = 12 ) const
  {
    auto deadline = Clock::now( ) + std::chrono::seconds( 10 );
    while( Clock::now( ) < deadline )
    {
      std::istringstream is( readFile( m_strDir + "/team.pids" ) );
      std::vector<pid_t> pids;
      std::string strWhat;
      for( long a, b; is >> strWhat >> a; )
      {
        if( strWhat == "player" && is >> b )
          pids.push_back( (pid_t) b );
        else if( strWhat == "coach" )
          pids.push_back( (pid_t) a );
      }
      if( (int) pids.size( ) == iNr )
        return pids;
      std::this_thread::sleep_for( std::chrono::milliseconds( 100 ) );
    }
    return { };
  }

  // Its exit status, -1 when it did not end within iMs.
  int waitForEnd( int iMs )
  {
    auto deadline = Clock::now( ) + std::chrono::milliseconds( iMs );
    int  iStatus  = 0;
    while( Clock::now( ) < deadline )
    {
      if( waitpid( m_pid, &iStatus, WNOHANG ) == m_pid )
      {
        m_pid = -1;
        return WIFEXITED( iStatus ) ? WEXITSTATUS( iStatus ) : 128 + WTERMSIG( iStatus );
      }
      std::this_thread::sleep_for( std::chrono::milliseconds( 50 ) );
    }
    return -1;
  }
};

bool allEnded( const std::vector<pid_t> &pids, int iMs )
{
  auto deadline = Clock::now( ) + std::chrono::milliseconds( iMs );
  for( pid_t pid : pids )
    while( isAlive( pid ) )
    {
      if( Clock::now( ) > deadline )
        return false;
      std::this_thread::sleep_for( std::chrono::milliseconds( 50 ) );
    }
  return true;
}

// A stand-in server in match mode for teams to join.
void startServer( MatchServer *server )
{
  MatchServerOptions options;
  options.bMatch = true;
  std::string strError;
  ASSERT_TRUE( server->start( options, &strError ) ) << strError;
}

} // namespace

TEST( StartTeam, ExitsWithAnErrorWhenAPlayerCannotJoin )
{
  UdpPeer silent;     // takes the init messages and never answers
  struct Case
  {
    const char              *strWhat;
    std::vector<std::string> args;
  };
  const std::vector<Case> cases = {
    { "unknown host", { "-h", "nohost.invalid", "-p", "6000" } },
    { "no answer", { "-h", "127.0.0.1", "-p", std::to_string( silent.port( ) ),
                     "-n", "--", "-c", QUICK_END } },
  };
  for( const Case &tc : cases )
  {
    SCOPED_TRACE( tc.strWhat );
    std::string strDir = tempDir( "startteam" );
    std::vector<std::string> args = { "-o", strDir, "-b", BUILD_DIR };
    args.insert( args.end( ), tc.args.begin( ), tc.args.end( ) );
    RunResult result = Program( START_TEAM, args, 30000 ).finish( );
    EXPECT_EQ( 1, result.iStatus ) << result.strOut << result.strErr;
    EXPECT_NE( std::string::npos, result.strErr.find( "could not join" ) ) << result.strErr;
    EXPECT_NE( std::string::npos, result.strOut.find( "logs in " + strDir ) ) << result.strOut;
  }
}

TEST( StartTeam, SigtermStopsEveryProcessItStarted )
{
  MatchServer server;
  startServer( &server );
  std::string strDir = tempDir( "startteam" );
  BackgroundTeam team( strDir, { "-h", "127.0.0.1", "-p",
                                 std::to_string( server.playerPort( ) ), "-c",
                                 std::to_string( server.coachPort( ) ), "-t", "Alone" } );
  std::vector<pid_t> pids = team.waitForProcesses( );
  ASSERT_EQ( 12u, pids.size( ) ) << readFile( strDir + ".out" );
  for( pid_t pid : pids )
    EXPECT_TRUE( isAlive( pid ) ) << "a process of the team ended early";

  kill( team.pid( ), SIGTERM );
  EXPECT_EQ( 143, team.waitForEnd( 10000 ) );
  EXPECT_TRUE( allEnded( pids, 1000 ) ) << "a process outlived its start-team";
}

TEST( StopTeam, StopsOnlyItsOwnTeam )
{
  MatchServer server;
  startServer( &server );
  const std::string strPort = std::to_string( server.playerPort( ) );
  const std::string strCoachPort = std::to_string( server.coachPort( ) );
  std::string strDirA = tempDir( "teamA" ), strDirB = tempDir( "teamB" );
  BackgroundTeam teamA( strDirA, { "-h", "127.0.0.1", "-p", strPort, "-c", strCoachPort,
                                   "-t", "A" } );
  BackgroundTeam teamB( strDirB, { "-h", "127.0.0.1", "-p", strPort, "-c", strCoachPort,
                                   "-t", "B" } );
  std::vector<pid_t> pidsA = teamA.waitForProcesses( ), pidsB = teamB.waitForProcesses( );
  ASSERT_EQ( 12u, pidsA.size( ) ) << readFile( strDirA + ".out" );
  ASSERT_EQ( 12u, pidsB.size( ) ) << readFile( strDirB + ".out" );

  RunResult result = Program( STOP_TEAM, { strDirA } ).finish( );
  EXPECT_EQ( 0, result.iStatus ) << result.strErr;
  EXPECT_NE( -1, teamA.waitForEnd( 10000 ) );
  EXPECT_TRUE( allEnded( pidsA, 1000 ) );
  for( pid_t pid : pidsB )
    EXPECT_TRUE( isAlive( pid ) ) << "stop-team stopped another team's process";
  EXPECT_EQ( 0, Program( STOP_TEAM, { strDirB } ).finish( ).iStatus );
  EXPECT_TRUE( allEnded( pidsB, 1000 ) );
}

namespace
{

// A figure of match-figures' output ("key=value" lines); -1 when missing.
double figure( const std::string &strFigures, const std::string &strKey )
{
  std::string strText = "\n" + strFigures;
  size_t i = strText.find( "\n" + strKey + "=" );
  if( i == std::string::npos )
    return -1;
  char  *pEnd   = nullptr;
  const char *strValue = strText.c_str( ) + i + strKey.size( ) + 2;
  double d      = std::strtod( strValue, &pEnd );
  return ( pEnd == strValue || *pEnd != '\n' ) ? -1 : d;
}

// The numbers after the words of the line of strText that begins with
// strStart (blanks between words are one); empty when there is none.
std::vector<double> lineNumbers( const std::string &strText, const std::string &strStart )
{
  std::istringstream is( strText );
  for( std::string strLine; std::getline( is, strLine ); )
  {
    std::istringstream words( strLine );
    std::string strWord, strWords;
    std::vector<double> numbers;
    while( words >> strWord )
    {
      char  *pEnd = nullptr;
      double d    = std::strtod( strWord.c_str( ), &pEnd );
      if( *pEnd == '\0' && numbers.size( ) < 100 && strWords.size( ) >= strStart.size( ) )
        numbers.push_back( d );
      else if( numbers.empty( ) )
        strWords += ( strWords.empty( ) ? "" : " " ) + strWord;
      else
        break;
    }
    if( strWords == strStart )
      return numbers;
  }
  return { };
}

// What run-match says besides the score: progress lines (its output is no
// terminal here), each player's holes and CPU time per cycle, where the
// ground truth and the viewer page are; and the page draws the truth.
void expectMatchReport( const std::string &strOut, const std::string &strDir )
{
  EXPECT_EQ( 1u, lineNumbers( strOut, "run-match: cycle" ).size( ) ) << strOut;
  // the records of both servers name the teams
  for( const char *strTeam : { "Quellor", "Rivals" } )
  {
    std::string strName = strTeam;
    SCOPED_TRACE( strName );
    std::vector<double> holes = lineNumbers( strOut, "run-match: " + strName + " holes" );
    std::vector<double> ms    = lineNumbers( strOut, "run-match: " + strName + " ms/cycle" );
    ASSERT_EQ( 11u, holes.size( ) ) << strOut;
    ASSERT_EQ( 11u, ms.size( ) ) << strOut;
    for( int i = 0; i < 11; i++ )
    {
      EXPECT_LE( holes[i], 30 ) << "player " << i + 1;
      EXPECT_GT( ms[i], 0.0 ) << "player " << i + 1;
    }
  }
  std::string strPage = strDir + "/match.html";
  EXPECT_NE( std::string::npos, strOut.find( "\nrun-match: viewer page " + strPage + "\n" ) )
    << strOut;
  EXPECT_NE( std::string::npos, strOut.find( "\nrun-match: ground truth " + strDir + "/match." ) )
    << strOut;
  std::string strBrowser = findBrowser( );
  if( strBrowser.empty( ) )
  {
    std::cout << "the viewer page is not loaded: " << BROWSER_HINT << "\n";
    return;
  }
  GameRecord  record;
  std::string strError;
  std::string strRecord = strDir + "/match.rcg";
  if( access( strRecord.c_str( ), R_OK ) != 0 )
    strRecord = strDir + "/match.truth";
  ASSERT_TRUE( record.read( strRecord, &strError ) ) << strError;
  for( int iCycle : { 1, 150, 300 } )
  {
    SCOPED_TRACE( "cycle " + std::to_string( iCycle ) );
    const RecordedCycle *step = record.at( iCycle );
    ASSERT_NE( nullptr, step );
    expectDrawn( pageStatus( strBrowser, strPage, "cycle=" + std::to_string( iCycle ) ), *step );
  }
}

// The real server's referee calls time over at the last cycle unless a
// stoppage (an offside, a foul) is on then: the restart takes the server one
// cycle on before it calls it. A match's record ends that late at most.
const int TIME_OVER_LATE_MAX = 2;

void expectTimeOverAfter( const std::string &strOut, int iCycles )
{
  std::smatch end;
  ASSERT_TRUE( std::regex_search( strOut, end, std::regex( "after (\\d+) cycles, time_over" ) ) )
    << strOut;
  EXPECT_LE( iCycles, std::stoi( end[1] ) ) << strOut;
  EXPECT_GE( iCycles + TIME_OVER_LATE_MAX, std::stoi( end[1] ) ) << strOut;
}

// One short half of our team against itself; run-match judges the teams,
// the figures show that both teams play.
void playShortMatch( const std::vector<std::string> &serverArgs )
{
  std::string strDir = tempDir( "match" );
  const std::string strTeam = "\"$QUELLOR/start-team\" -h $HOST -p $PORT -c $COACH_PORT "
                              "-o \"$LOGDIR\" -b " + BUILD_DIR + " -t ";
  std::vector<std::string> args = { "--half", "300", "--halves", "1", "--logs", strDir,
                                    strTeam + "Quellor -- -c " + MATCH_END,
                                    strTeam + "Rivals -- -c " + MATCH_END };
  args.insert( args.begin( ), serverArgs.begin( ), serverArgs.end( ) );
  auto start = Clock::now( );
  RunResult result = Program( RUN_MATCH_BIN, args, 120000 ).finish( );
  EXPECT_EQ( 0, result.iStatus ) << result.strOut << result.strErr
                                 << readFile( strDir + "/left.out" )
                                 << readFile( strDir + "/right.out" );
  int iLeft = -1, iRight = -1;
  size_t iScore = result.strOut.find( "final score " );
  EXPECT_TRUE( iScore != std::string::npos &&
               std::sscanf( result.strOut.c_str( ) + iScore, "final score %d:%d",
                            &iLeft, &iRight ) == 2 ) << result.strOut;
  expectTimeOverAfter( result.strOut, 300 );
  expectMatchReport( result.strOut, strDir );
  // every player of both teams played to the end and was taken in
  for( const char *strSide : { "left", "right" } )
    for( int iNr = 1; iNr <= 11; iNr++ )
    {
      std::string strLog = readFile( strDir + "/" + strSide + "/player-" +
                                     std::to_string( iNr ) + ".log" );
      EXPECT_NE( std::string::npos, strLog.find( "Shutting down player " +
                                                 std::to_string( iNr ) + "\n" ) )
        << strSide << " " << iNr << ": " << strLog;
    }
  RunResult figures = Program( MATCH_FIGURES_BIN, { strDir } ).finish( );
  EXPECT_EQ( 0, figures.iStatus ) << figures.strErr;
  EXPECT_LE( 300, figure( figures.strOut, "cycles" ) ) << figures.strOut;
  EXPECT_GE( 300 + TIME_OVER_LATE_MAX, figure( figures.strOut, "cycles" ) )
    << figures.strOut;
  // The team passes: in 150 cycles of play one side may well never complete
  // a pass (its kicks went out or to an opponent), so the passes count over
  // both sides, the kicks per side.
  EXPECT_GE( figure( figures.strOut, "passes_l" ) + figure( figures.strOut, "passes_r" ), 2 )
    << figures.strOut;
  for( const char *strSide : { "l", "r" } )
  {
    const std::string strSuffix = std::string( "_" ) + strSide;
    EXPECT_GE( figure( figures.strOut, "kicks" + strSuffix ), 3 ) << figures.strOut;
    // every player sends a body command in nearly every cycle of play (a
    // goalie holding the ball or standing on its catch point skips a few,
    // which weigh more in a short half than in a match)
    EXPECT_GE( figure( figures.strOut, "body_cov_min" + strSuffix ), 0.95 ) << figures.strOut;
  }
  testing::Test::RecordProperty( "wall_ms", (int) std::chrono::duration_cast<std::chrono::milliseconds>(
                               Clock::now( ) - start ).count( ) );
}

// Most teams leave as soon as the referee says time over, ours too. A match
// against such a team ends normally: no warning, our players' statistics in
// their logs (they left by themselves, with the default settings) and the
// CPU time of both teams side by side.
void playAgainstTeamThatLeaves( const std::vector<std::string> &serverArgs,
                                const std::string &strOpponent )
{
  std::string strDir = tempDir( "leaving" );
  std::vector<std::string> args = {
    "--half", "100", "--halves", "1", "--logs", strDir,
    "\"$QUELLOR/start-team\" -h $HOST -p $PORT -c $COACH_PORT -o \"$LOGDIR\" -b " +
      BUILD_DIR + " -t Quellor",
    strOpponent };
  args.insert( args.begin( ), serverArgs.begin( ), serverArgs.end( ) );
  RunResult result = Program( RUN_MATCH_BIN, args, 120000 ).finish( );
  EXPECT_EQ( 0, result.iStatus ) << result.strOut << result.strErr
                                 << readFile( strDir + "/right.out" );
  EXPECT_EQ( std::string::npos, result.strErr.find( "run-match:" ) ) << result.strErr;
  expectTimeOverAfter( result.strOut, 100 );
  for( int iNr = 1; iNr <= 11; iNr++ )
  {
    std::string strLog = readFile( strDir + "/left/player-" + std::to_string( iNr ) + ".log" );
    EXPECT_NE( std::string::npos, strLog.find( "Time over: leaving the match\n"
                                               "Shutting down player " +
                                               std::to_string( iNr ) + "\n" ) )
      << iNr << ": " << strLog;
    EXPECT_NE( std::string::npos, strLog.find( "   CPU time: " ) ) << iNr << ": " << strLog;
  }
  // "CPU per player-cycle: Quellor 0.21 ms (11 players), HELIOS 0.60 ms (11 players)"
  size_t iLine = result.strOut.find( "run-match: CPU per player-cycle: " );
  ASSERT_NE( std::string::npos, iLine ) << result.strOut;
  double adMs[2] = { 0, 0 };
  int    aiPlayers[2] = { 0, 0 };
  char   strOther[64];
  ASSERT_EQ( 5, std::sscanf( result.strOut.c_str( ) + iLine,
                             "run-match: CPU per player-cycle: %*s %lf ms (%d players), "
                             "%63s %lf ms (%d players)",
                             &adMs[0], &aiPlayers[0], strOther, &adMs[1], &aiPlayers[1] ) )
    << result.strOut.substr( iLine, 200 );
  for( int i = 0; i < 2; i++ )
  {
    EXPECT_GT( adMs[i], 0.0 ) << result.strOut;
    EXPECT_EQ( 11, aiPlayers[i] ) << result.strOut;
  }
}

// The built helios-base team beside the project, where there is one.
std::string heliosCommand( )
{
  std::string strStart = std::string( SOURCE_DIR ) + "/../shared/opponents/helios-base/start";
  if( access( strStart.c_str( ), X_OK ) != 0 )
    return "";
  return "'" + strStart + "' -h $HOST -p $PORT -P $COACH_PORT -t HELIOS";
}

const std::string OUR_RIVALS = "\"$QUELLOR/start-team\" -h $HOST -p $PORT -c $COACH_PORT "
                               "-o \"$LOGDIR\" -b " + BUILD_DIR + " -t Rivals";

} // namespace

TEST( MatchOnTheStandIn, AgainstATeamThatLeavesAtTimeOver )
{
  playAgainstTeamThatLeaves( { "--minisim" }, OUR_RIVALS );
}

TEST( RealServerMatch, AgainstATeamThatLeavesAtTimeOver )
{
  std::string strServer = findRealServer( );
  if( strServer.empty( ) )
    GTEST_SKIP( ) << REAL_SERVER_HINT;
  std::string strOpponent = heliosCommand( );
  if( strOpponent.empty( ) )
  {
    std::cout << "no helios-base beside the project: our own team leaves at time over too\n";
    strOpponent = OUR_RIVALS;
  }
  playAgainstTeamThatLeaves( { "--server", strServer }, strOpponent );
}

TEST( MatchOnTheStandIn, ShortHalfOfOurTeamAgainstItself )
{
  playShortMatch( { "--minisim" } );
}

TEST( RealServerMatch, ShortHalfOfOurTeamAgainstItself )
{
  std::string strServer = findRealServer( );
  if( strServer.empty( ) )
    GTEST_SKIP( ) << REAL_SERVER_HINT;
  playShortMatch( { "--server", strServer } );
}

// The server runs inside the log folder: a folder named relative to where
// the user stands must still be the one it writes to.
TEST( MatchOnTheStandIn, LogFolderRelativeToTheUsersFolder )
{
  std::string strDir = tempDir( "cwd" );
  RunResult result = Program( "/bin/sh", { "-c", "cd '" + strDir + "' && '" + RUN_MATCH_BIN +
                                           "' --minisim --logs here 'exit 0'" } ).finish( );
  // the team ends at once, the match fails, but the server came up and wrote there
  EXPECT_EQ( 1, result.iStatus ) << result.strErr;
  EXPECT_NE( std::string::npos, result.strErr.find( "ended before the match" ) ) << result.strErr;
  EXPECT_NE( std::string::npos, result.strOut.find( "logs in " + strDir + "/here\n" ) )
    << result.strOut;
  EXPECT_EQ( 0, access( ( strDir + "/here/match.truth" ).c_str( ), R_OK ) );
}
