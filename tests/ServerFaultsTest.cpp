// The player when its server goes away in the middle of a match: killed on
// the spot, or killed and replaced by a new server on the same port (a
// restarted server). Either way the old match is gone: the player ends
// cleanly with its statistics soon after the server fell silent, and does
// not wander into the new server's match (joining a new match is a new
// start of the team, with the places the new server gives out).

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "MatchServer.h"
#include "Program.h"
#include "TempFile.h"

namespace
{
using Clock = std::chrono::steady_clock;

const std::string DATA       = TEST_DATA_DIR;
const std::string FORMATIONS = std::string( SOURCE_DIR ) + "/formations.conf";
// server_time_out 1: the player gives up after one silent second.
const std::string SHORT_WAIT = DATA + "/client_time_out_1.conf";
const int         TIME_OUT_MS    = 1000;
// room for a slow sanitizer build and a loaded machine
const int         EXIT_MARGIN_MS = 5000;

void pauseMs( int iMs )
{
  std::this_thread::sleep_for( std::chrono::milliseconds( iMs ) );
}

double msSince( Clock::time_point tp )
{
  return std::chrono::duration<double, std::milli>( Clock::now( ) - tp ).count( );
}

// A server in real time that kicks off by itself once one player is there
// and then plays on for minutes.
struct ServerKind
{
  std::string strBin;
  bool        bReal;

  std::vector<std::string> args( int iPort, const std::string &strDir ) const
  {
    if( ! bReal )
      return { "--port", std::to_string( iPort ), "--coach-port",
               std::to_string( iPort + 2 ), "--expect", "1", "--kickoff-wait",
               "5" };
    return { "server::port=" + std::to_string( iPort ),
             "server::coach_port=" + std::to_string( iPort + 1 ),
             "server::olcoach_port=" + std::to_string( iPort + 2 ),
             "server::synch_mode=false", "server::auto_mode=true",
             "server::kick_off_wait=1", "server::connect_wait=5",
             "server::half_time=300", "server::game_logging=false",
             "server::text_logging=false", "server::game_log_dir=" + strDir,
             "server::text_log_dir=" + strDir };
  }
};

// What came of one fault.
struct FaultOutcome
{
  RunResult   player;
  std::string strLog;           // the player's text log of received messages
  double      dEndMs;           // from the server's death to the player's end
  RunResult   restarted;        // the new server's output, if there was one
};

// The player joins, the match kicks off and runs a while; then the server
// is killed and, when bRestart, a new one takes its port at once.
FaultOutcome runFault( const ServerKind &kind, bool bRestart )
{
  FaultOutcome outcome;
  std::string strDir = testing::TempDir( ) + "serverfaultXXXXXX";
  if( mkdtemp( &strDir[0] ) == nullptr )
  {
    ADD_FAILURE( ) << "no temporary folder";
    return outcome;
  }
  setenv( "RCSS_CONF_DIR", strDir.c_str( ), 1 );   // the real server writes there
  const int iPort = freePortTriple( );
  if( iPort < 0 )
  {
    ADD_FAILURE( ) << "no free ports";
    return outcome;
  }

  auto server = std::make_unique<Program>( kind.strBin, kind.args( iPort, strDir ) );
  pauseMs( 500 );   // let it bind its ports
  const std::string strLog = strDir + "/player.log";
  Program player( PLAYER_BIN, { "-h", "127.0.0.1", "-p", std::to_string( iPort ),
                                "-n", "2", "-c", SHORT_WAIT, "-f", FORMATIONS,
                                "-l", "1", "-o", strLog } );
  // joined, kicked off (after half a second on either server), playing
  pauseMs( 2500 );

  server->signal( SIGKILL );
  server->finish( );
  Clock::time_point tpSilent = Clock::now( );
  std::unique_ptr<Program> serverNew;
  if( bRestart )
    serverNew = std::make_unique<Program>( kind.strBin, kind.args( iPort, strDir ) );

  outcome.player = player.finish( );
  outcome.dEndMs = msSince( tpSilent );
  outcome.strLog = readFile( strLog );
  if( serverNew )
  {
    pauseMs( 500 );   // a join after the player's end would still show
    serverNew->signal( SIGINT );
    outcome.restarted = serverNew->finish( );
  }
  std::filesystem::remove_all( strDir );
  return outcome;
}

void expectCleanEnd( const FaultOutcome &outcome )
{
  const RunResult &result = outcome.player;
  EXPECT_EQ( 0, result.iStatus ) << result.strErr.substr( 0, 4000 );
  EXPECT_EQ( "", result.strErr );   // nothing dropped, refused or ignored
  expectNoSanitizerReport( result );
  EXPECT_LE( outcome.dEndMs, TIME_OUT_MS + EXIT_MARGIN_MS )
    << "the player did not end soon after the server fell silent";
  EXPECT_EQ( 0u, result.strOut.find( "Shutting down player " ) ) << result.strOut;
  for( const char *strLine : { "   Number of holes: ", "   Teammates seen: ",
                               "   Opponents seen: " } )
    EXPECT_NE( std::string::npos, result.strOut.find( strLine ) ) << strLine;
  // it was in the middle of a match when the server went (the real server
  // may have kicked off before the player joined)
  EXPECT_NE( std::string::npos, outcome.strLog.find( " kick_off_l" ) )
    << outcome.strLog.substr( 0, 3000 );
}

void runFaults( const ServerKind &kind )
{
  struct Case
  {
    const char *strWhat;
    bool        bRestart;
  };
  for( const Case &test : { Case{ "server killed", false },
                            Case{ "server killed and restarted on its port", true } } )
  {
    SCOPED_TRACE( test.strWhat );
    FaultOutcome outcome = runFault( kind, test.bRestart );
    expectCleanEnd( outcome );
    std::printf( "[ fault    ] %s: player ended %.0f ms after the server died; %s",
                 test.strWhat, outcome.dEndMs,
                 outcome.player.strOut.substr( 0, 200 ).c_str( ) );
    // the new server's match never started: nobody joined it
    if( test.bRestart && ! kind.bReal )
    {
      EXPECT_NE( std::string::npos,
                 outcome.restarted.strOut.find( "stopped at cycle 0, before_kick_off" ) )
        << outcome.restarted.strOut << outcome.restarted.strErr;
    }
  }
}
} // namespace

TEST( ServerFaults, PlayerEndsCleanlyWhenTheStandInDiesOrRestartsMidMatch )
{
  runFaults( ServerKind{ MINISIM_BIN, false } );
}

TEST( RealServerFaults, PlayerEndsCleanlyWhenTheServerDiesOrRestartsMidMatch )
{
  const std::string strServer = findRealServer( );
  if( strServer.empty( ) )
    GTEST_SKIP( ) << REAL_SERVER_HINT;
  runFaults( ServerKind{ strServer, true } );
}
