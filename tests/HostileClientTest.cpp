// The stand-in server against hostile clients on loopback: mutated recordings
// of what real clients sent, and crafted extremes, on the players' and the
// online coach's ports. It must neither crash nor trip a sanitizer and must
// play on to its last cycle.

#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Mutations.h"
#include "Program.h"
#include "Trace.h"
#include "UdpPeer.h"

namespace
{
const std::string TRACES = TEST_DATA_DIR "/traces/";
const int         GUARD_MS = 30000;

// Ports of their own per test process, apart from the other tests' ranges.
int freePortBase( )
{
  return 24000 + ( getpid( ) % 2000 ) * 4;
}

void pauseMs( int iMs )
{
  std::this_thread::sleep_for( std::chrono::milliseconds( iMs ) );
}

// A client that joined: it sends to the port the server answered from.
struct Client
{
  UdpPeer     peer;
  std::string strAnswer;

  // Joins with strInit at iPort; false when no answer came.
  bool join( int iPort, const std::string &strInit )
  {
    for( int iTry = 0; iTry < 20 && strAnswer.empty( ); iTry++ )
    {
      peer.sendTo( strInit, iPort );
      if( peer.receive( &strAnswer, 250 ) )
        break;
    }
    return ! strAnswer.empty( );
  }

  void send( const std::string &str ) { peer.reply( str ); }
};

std::vector<std::string> recordedSentBy( const std::string &strFile,
                                         const std::string &strClient )
{
  std::vector<TraceLine> lines;
  readTrace( TRACES + strFile, &lines );
  std::vector<std::string> messages;
  for( const TraceLine &line : lines )
    if( ! line.bReceived && line.strClient == strClient )
      messages.push_back( line.strText );
  return messages;
}

}

TEST( HostileClient, StandInSurvivesMutatedCommandsAndCraftedExtremes )
{
  const int iPort = freePortBase( );
  Program server( MINISIM_BIN,
                  { "--port", std::to_string( iPort ), "--coach-port",
                    std::to_string( iPort + 1 ), "--expect", "2",
                    "--kickoff-wait", "20", "--connect-wait", "40",
                    "--max-cycles", "40", "--seed", "5" },
                  GUARD_MS );
  pauseMs( 300 );   // let the server bind its ports

  Client player1, player2, coach;
  ASSERT_TRUE( player1.join( iPort, "(init A (version 9.3) (goalie))" ) );
  ASSERT_TRUE( player2.join( iPort, "(init A (version 9.3))" ) );
  ASSERT_TRUE( coach.join( iPort + 1, "(init A (version 9))" ) );

  // before the kick-off: the coach's extremes, the substitution among them
  const std::vector<std::string> coachExtremes = {
    "(change_player_type 1e300 1)", "(change_player_type 1 1e300)",
    "(change_player_type -1e300 nan)", "(change_player_type 99999999999 -1)",
    "(change_player_type 2.5 1)", "(change_player_type inf 1)",
    "(change_player_type 2 99999999999)",
  };
  for( const std::string &str : coachExtremes )
    coach.send( str );

  const std::vector<std::string> playerExtremes = {
    "(dash 1e300)", "(dash -1e300 99999999999)", "(turn nan)", "(turn 1e400)",
    "(turn_neck -99999999999)", "(kick 1e300 -1e300)", "(kick nan nan)",
    "(move 1e300 -1e300)", "(move nan 0)", "(catch 99999999999)",
    "(tackle -1e300)", "(change_view wide 1e300)", "(pointto 1e300 1e300)",
    "(attentionto our 99999999999)", "(say \"" + std::string( 5000, 'a' ) + "\")",
    "(init A (version 1e300))", "(init A (version nan))",
    "(reconnect A 99999999999)",
  };
  for( const std::string &str : playerExtremes )
  {
    player1.send( str );
    player2.peer.sendTo( str, iPort );   // on the init port as well
  }

  // mutated recordings of what players, the coach and the trainer sent
  std::vector<std::string> corpus = recordedSentBy( "walk.msgs", "P2" );
  for( const char *strClient : { "C", "T" } )
    for( const std::string &str : recordedSentBy( "coach.msgs", strClient ) )
      corpus.push_back( str );
  for( const std::string &str : recordedSentBy( "goalie.msgs", "P1" ) )
    corpus.push_back( str );
  ASSERT_GT( corpus.size( ), 300u );

  Mutator mutator( 20240616 );
  Client *clients[] = { &player1, &player2, &coach };
  for( int i = 0; i < 3000; i++ )
  {
    std::string str = mutator.mutate( corpus[mutator.pick( corpus.size( ) )] );
    size_t iTo = mutator.pick( 4 );
    if( iTo < 3 )
      clients[iTo]->send( str );
    else
      player2.peer.sendTo( str, iPort + mutator.pick( 2 ) );
    if( i % 4 == 0 )
      pauseMs( 1 );
  }

  RunResult result = server.finish( );
  EXPECT_EQ( 0, result.iStatus ) << result.strErr.substr( 0, 4000 );
  EXPECT_NE( std::string::npos, result.strOut.find( "stopped at cycle 40" ) )
    << result.strOut << result.strErr.substr( 0, 4000 );
  expectNoSanitizerReport( result );
}
