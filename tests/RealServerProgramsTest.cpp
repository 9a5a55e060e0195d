// The player and the coach against the real match server: they join, the
// server answers each from a port of its own, and every message it sends
// from there is heard (none is dropped as a stranger's), until the server
// ends and the programs shut down cleanly.

#include <algorithm>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Program.h"
#include "TempFile.h"

namespace
{
const std::string DATA       = TEST_DATA_DIR;
const std::string FORMATIONS = std::string( SOURCE_DIR ) + "/formations.conf";
const std::string SHORT_WAIT = DATA + "/client_time_out_1.conf";

// The real server: $RCSSSERVER, else rcssserver on the PATH; "" when neither.
std::string findServer( )
{
  const char *strEnv = getenv( "RCSSSERVER" );
  if( strEnv != nullptr && access( strEnv, X_OK ) == 0 )
    return strEnv;
  const char *strPath = getenv( "PATH" );
  std::stringstream ss( strPath != nullptr ? strPath : "" );
  std::string strDir;
  while( std::getline( ss, strDir, ':' ) )
    if( ! strDir.empty( ) && access( ( strDir + "/rcssserver" ).c_str( ), X_OK ) == 0 )
      return strDir + "/rcssserver";
  return "";
}

// A port range of its own per test process.
int freePortBase( )
{
  return 26000 + ( getpid( ) % 2000 ) * 4;
}
}

TEST( RealServer, PlayerAndCoachHearTheServerOnItsOwnPortsAndShutDownCleanly )
{
  const std::string strServer = findServer( );
  if( strServer.empty( ) )
    GTEST_SKIP( ) << "no real server: build it with /work/shared/rcssserver/build "
                     "(or get rcssserver 19) and set RCSSSERVER to its path";

  std::string strDir = testing::TempDir( ) + "realserverXXXXXX";
  ASSERT_NE( nullptr, mkdtemp( &strDir[0] ) );
  setenv( "RCSS_CONF_DIR", strDir.c_str( ), 1 );   // the server writes there
  const int iPort = freePortBase( );
  // a match of one second of simulated time, started 2 s after the first
  // player joined; the server ends by itself soon after
  Program server( strServer,
                  { "server::port=" + std::to_string( iPort ),
                    "server::coach_port=" + std::to_string( iPort + 1 ),
                    "server::olcoach_port=" + std::to_string( iPort + 2 ),
                    "server::synch_mode=false", "server::auto_mode=true",
                    "server::half_time=1", "server::nr_normal_halfs=1",
                    "server::nr_extra_halfs=0", "server::penalty_shoot_outs=false",
                    "server::kick_off_wait=1", "server::connect_wait=20",
                    "server::game_over_wait=1", "server::game_logging=false",
                    "server::text_logging=false", "server::game_log_dir=" + strDir,
                    "server::text_log_dir=" + strDir },
                  60000 );
  usleep( 1000 * 1000 );   // let it bind its ports

  // the player names the server by another loopback address than the one
  // it answers from
  const std::string strLogPlayer = strDir + "/player.log";
  const std::string strLogCoach  = strDir + "/coach.log";
  Program player( PLAYER_BIN, { "-h", "127.0.1.1", "-p", std::to_string( iPort ),
                                "-n", "2", "-t", "Quellor", "-c", SHORT_WAIT,
                                "-f", FORMATIONS, "-l", "1", "-o", strLogPlayer } );
  usleep( 1500 * 1000 );   // the coach needs its team on the field
  Program coach( COACH_BIN, { "-h", "localhost", "-p", std::to_string( iPort + 2 ),
                              "-t", "Quellor", "-c", SHORT_WAIT, "-f", FORMATIONS,
                              "-l", "1", "-o", strLogCoach } );

  RunResult resultPlayer = player.finish( );
  RunResult resultCoach  = coach.finish( );
  RunResult resultServer = server.finish( );
  const std::string strPlayerLog = readFile( strLogPlayer );
  const std::string strCoachLog  = readFile( strLogCoach );

  EXPECT_EQ( 0, resultPlayer.iStatus );
  EXPECT_EQ( "", resultPlayer.strErr );   // nothing dropped, refused or ignored
  // it leaves at time over by itself
  EXPECT_EQ( 0u, resultPlayer.strOut.find( "Time over: leaving the match\n"
                                           "Shutting down player 1\n" ) )
    << resultPlayer.strOut;
  // the first player of its team gets number 1, whatever its place
  EXPECT_NE( std::string::npos, strPlayerLog.find( "(init l 1 before_kick_off)" ) )
    << strPlayerLog.substr( 0, 3000 );
  EXPECT_NE( std::string::npos, strPlayerLog.find( "(server_param " ) );
  // it followed the match to its end (time over comes before the last body
  // message, and then it leaves)
  EXPECT_NE( std::string::npos, strPlayerLog.find( "(sense_body 9 " ) );
  EXPECT_NE( std::string::npos, strPlayerLog.find( "(hear 10 referee time_over)" ) )
    << strPlayerLog.substr( strPlayerLog.size( ) -
                            std::min<size_t>( 3000, strPlayerLog.size( ) ) );

  EXPECT_EQ( 0, resultCoach.iStatus );
  // the rest of the coach's init answer goes to the error stream; with one
  // player on the field nothing is substituted, refused or ignored
  EXPECT_EQ( "ok)\n", resultCoach.strErr );
  EXPECT_NE( std::string::npos, strCoachLog.find( "(init l ok)" ) )
    << strCoachLog.substr( 0, 3000 );
  EXPECT_NE( std::string::npos, strCoachLog.find( "(server_param " ) );
  EXPECT_NE( std::string::npos, strCoachLog.find( "time_over" ) );

  EXPECT_EQ( 0, resultServer.iStatus ) << resultServer.strErr;
  std::filesystem::remove_all( strDir );
}
