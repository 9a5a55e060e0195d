// Records a short match of the stand-in server (its truth and every datagram
// of the player) and runs the replay tool on that recording: the comparison
// of the world model with the truth works end to end on the stand-in's
// records, and the standing player's self-localisation is close to the truth.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Program.h"

namespace
{
const std::string DATA       = TEST_DATA_DIR;
const std::string FORMATIONS = std::string( SOURCE_DIR ) + "/formations.conf";
const std::string SHORT_WAIT = DATA + "/client_time_out_1.conf";

// A UDP port on 127.0.0.1 that was free a moment ago.
int freeUdpPort( )
{
  int iFd = socket( AF_INET, SOCK_DGRAM, 0 );
  if( iFd < 0 )
    return -1;
  sockaddr_in addr{ };
  addr.sin_family      = AF_INET;
  addr.sin_addr.s_addr = htonl( INADDR_LOOPBACK );
  addr.sin_port        = 0;
  socklen_t len = sizeof( addr );
  int iPort = -1;
  if( bind( iFd, reinterpret_cast<sockaddr *>( &addr ), sizeof( addr ) ) == 0 &&
      getsockname( iFd, reinterpret_cast<sockaddr *>( &addr ), &len ) == 0 )
    iPort = ntohs( addr.sin_port );
  close( iFd );
  return iPort;
}

// The key=value pairs of the last line of a text.
std::map<std::string, std::string> lastLinePairs( const std::string &strText )
{
  std::string strLine;
  std::istringstream in( strText );
  for( std::string str; std::getline( in, str ); )
    if( ! str.empty( ) )
      strLine = str;
  std::map<std::string, std::string> pairs;
  std::istringstream words( strLine );
  for( std::string strWord; words >> strWord; )
  {
    size_t i = strWord.find( '=' );
    if( i != std::string::npos )
      pairs[strWord.substr( 0, i )] = strWord.substr( i + 1 );
  }
  return pairs;
}

std::vector<std::string> readLines( const std::string &strFile )
{
  std::vector<std::string> lines;
  std::ifstream in( strFile );
  for( std::string str; std::getline( in, str ); )
    lines.push_back( str );
  return lines;
}
}

TEST( ReplayMinisim, ReplayOfAStandInRecordingMatchesItsTruth )
{
  char strDir[] = "/tmp/replay_minisim_XXXXXX";
  ASSERT_NE( nullptr, mkdtemp( strDir ) );
  const std::string DIR = strDir;
  const int iPort = freeUdpPort( );
  ASSERT_GT( iPort, 0 );

  Program server( MINISIM_BIN, { "--port", std::to_string( iPort ), "--coach-port", "0",
                                 "--expect", "1", "--kickoff-wait", "5",
                                 "--max-cycles", "150",
                                 "--record", DIR + "/mini.truth",
                                 "--record-msgs", DIR + "/mini.msgs" } );
  usleep( 300 * 1000 );   // let the server bind its ports
  Program player( PLAYER_BIN, { "-h", "127.0.0.1", "-p", std::to_string( iPort ), "-n", "2",
                                "-f", FORMATIONS, "-c", SHORT_WAIT } );
  RunResult resultPlayer = player.finish( );
  RunResult resultServer = server.finish( );
  ASSERT_NE( std::string::npos, resultServer.strOut.find( "stopped at cycle 150" ) )
    << resultServer.strOut << resultServer.strErr;
  EXPECT_EQ( 0, resultPlayer.iStatus ) << resultPlayer.strErr;

  // The record is in the .msgs form: the player's init first, then what it got.
  std::vector<std::string> lines = readLines( DIR + "/mini.msgs" );
  ASSERT_GT( lines.size( ), 150u );
  long lPrevMs = -1;
  int  iPrevCycle = -1, iSenseBodies = 0;
  for( const std::string &strLine : lines )
  {
    long lMs;
    int  iCycle, iChars = 0;
    char strWay[2], strClient[8];
    ASSERT_EQ( 4, sscanf( strLine.c_str( ), "%ld %d %1s %7s %n", &lMs, &iCycle, strWay,
                          strClient, &iChars ) ) << strLine;
    ASSERT_GE( lMs, lPrevMs ) << strLine;
    ASSERT_GE( iCycle, iPrevCycle ) << strLine;
    EXPECT_STREQ( "P1", strClient ) << strLine;
    std::string strText = strLine.substr( iChars );
    ASSERT_EQ( '(', strText[0] ) << strLine;
    ASSERT_EQ( ')', strText.back( ) ) << strLine;   // no NUL written
    if( strText.compare( 0, 12, "(sense_body " ) == 0 )
    {
      EXPECT_EQ( atoi( strText.c_str( ) + 12 ), iCycle ) << strLine;
      iSenseBodies++;
    }
    lPrevMs    = lMs;
    iPrevCycle = iCycle;
  }
  EXPECT_NE( std::string::npos, lines[0].find( " -1 S P1 (init " ) ) << lines[0];
  EXPECT_NE( std::string::npos, lines[1].find( " -1 R P1 (init l 1 before_kick_off)" ) )
    << lines[1];
  EXPECT_GE( iSenseBodies, 150 );

  RunResult resultReplay = Program( REPLAY_BIN, { DIR, "mini" } ).finish( );
  ASSERT_EQ( 0, resultReplay.iStatus ) << resultReplay.strOut << resultReplay.strErr;
  std::map<std::string, std::string> pairs = lastLinePairs( resultReplay.strOut );
  ASSERT_EQ( "P1", pairs["client"] ) << resultReplay.strOut;
  // Most of the 150 cycles of play were compared: 150 body and about 100
  // visual updates.
  EXPECT_GE( atoi( pairs["updates"].c_str( ) ), 200 ) << resultReplay.strOut;
  ASSERT_TRUE( pairs.count( "agent_pos_mean" ) && pairs.count( "neck_median" ) )
    << resultReplay.strOut;
  EXPECT_LT( atof( pairs["agent_pos_mean"].c_str( ) ), 0.5 ) << resultReplay.strOut;
  EXPECT_LT( atof( pairs["neck_median"].c_str( ) ), 2.0 ) << resultReplay.strOut;
  std::printf( "%s", resultReplay.strOut.c_str( ) );

  std::remove( ( DIR + "/mini.msgs" ).c_str( ) );
  std::remove( ( DIR + "/mini.truth" ).c_str( ) );
  rmdir( DIR.c_str( ) );
}
