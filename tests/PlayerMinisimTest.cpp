// Runs the player program against the stand-in server: two players of one team
// join, live through a kick-off and some cycles of play, and shut down cleanly
// when the server stops, without a single complaint about what it sent.

#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Program.h"

namespace
{
const std::string DATA       = TEST_DATA_DIR;
const std::string FORMATIONS = std::string( SOURCE_DIR ) + "/formations.conf";
const std::string SHORT_WAIT = DATA + "/client_time_out_1.conf";

const char *const STATISTICS_LINES[] = { "   Number of holes: ", "   Teammates seen: ",
                                         "   Opponents seen: " };

// A port of its own per test process, so parallel test runs do not meet.
int freePortBase( )
{
  return 20000 + ( getpid( ) % 2000 ) * 4;
}

std::vector<std::string> playerArgs( int iPort, int iNr )
{
  return { "-h", "127.0.0.1", "-p", std::to_string( iPort ), "-n",
           std::to_string( iNr ), "-f", FORMATIONS, "-c", SHORT_WAIT };
}
}

TEST( PlayerMinisim, TwoPlayersPlayUntilTheServerStopsAndShutDownCleanly )
{
  const int iPort = freePortBase( );
  Program server( MINISIM_BIN, { "--port", std::to_string( iPort ), "--coach-port",
                                 std::to_string( iPort + 1 ), "--expect", "2",
                                 "--kickoff-wait", "5", "--max-cycles", "40" } );
  usleep( 300 * 1000 );   // let the server bind its ports
  Program goalie( PLAYER_BIN, playerArgs( iPort, 1 ) );
  Program defender( PLAYER_BIN, playerArgs( iPort, 2 ) );

  RunResult resultGoalie   = goalie.finish( );
  RunResult resultDefender = defender.finish( );
  RunResult resultServer   = server.finish( );

  EXPECT_NE( std::string::npos, resultServer.strOut.find( "stopped at cycle 40" ) )
    << resultServer.strOut << resultServer.strErr;
  const RunResult *results[] = { &resultGoalie, &resultDefender };
  for( int i = 0; i < 2; i++ )
  {
    SCOPED_TRACE( "player " + std::to_string( i + 1 ) );
    const RunResult &result = *results[i];
    EXPECT_EQ( 0, result.iStatus );
    EXPECT_EQ( "", result.strErr );   // nothing ignored, malformed or refused
    EXPECT_EQ( 0u, result.strOut.find( "Shutting down player " +
                                       std::to_string( i + 1 ) + "\n" ) )
      << result.strOut;
    for( const char *strLine : STATISTICS_LINES )
      EXPECT_NE( std::string::npos, result.strOut.find( strLine ) ) << strLine;
  }
}
