// The server's parameter messages arrive between the body messages while the
// main loop runs and reads the same settings (its pauses, the cycle's
// decision, the drawing period): each change is taken, the last one holds.
// The player receives on its loop's own thread; run under the thread
// sanitizer (./run-tests --tsan) this shows that no other thread of the
// player touches them.

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "CaptureStream.h"
#include "Formations.h"
#include "Player.h"
#include "PlayerSettings.h"
#include "ServerSettings.h"
#include "UdpPeer.h"

namespace
{
std::string senseBody( int iCycle )
{
  return "(sense_body " + std::to_string( iCycle ) +
         " (view_mode high normal) (stamina 8000 1) (speed 0 0) "
         "(head_angle 0) (kick 0) (dash 0) (turn 0) (say 0) (turn_neck 0) "
         "(catch 0) (move 0) (change_view 0))";
}

std::string serverParam( int iStep, int iHalfTime )
{
  return "(server_param (simulator_step " + std::to_string( iStep ) +
         ")(half_time " + std::to_string( iHalfTime ) +
         ")(synch_mode 0)(visible_distance 3)(maxpower 100)(minpower -100))";
}
}

TEST(ThreadedServerParams, ArriveWhileTheMainLoopRunsWithoutARace )
{
  ServerSettings ss;
  PlayerSettings ps;
  ps.setServerTimeOut( 1 );
  ss.setSimulatorStep( 20 );
  Formations fs( SOURCE_DIR "/formations.conf",
                 (FormationT) ps.getInitialFormation( ), 1 );

  UdpPeer peerInit, peerClient;
  std::atomic<bool> bJoined{ false };
  std::thread server( [&]( ) {
    std::string strInit;
    if( ! peerInit.receive( &strInit, 10000 ) )
      return;
    struct sockaddr_in addrClient = peerInit.peer( );
    peerClient.sendToAddress( "(init l 2 before_kick_off)", addrClient );
    bJoined = true;
    // the first body message wakes the main loop, which then pauses for
    // the answer to its coach-language message while the parameters change
    for( int iCycle = 1; iCycle <= 25; iCycle++ )
    {
      peerClient.sendToAddress( senseBody( iCycle ), addrClient );
      for( int i = 0; i < 3; i++ )
      {
        std::this_thread::sleep_for( std::chrono::milliseconds( 5 ) );
        peerClient.sendToAddress( serverParam( 10 + iCycle % 7, 300 + iCycle ),
                                  addrClient );
      }
      std::this_thread::sleep_for( std::chrono::milliseconds( 20 ) );
    }
  } );

  int iResult = -1;
  {
    CaptureStream out( std::cout );
    CaptureStream err( std::cerr );   // the partial parameter messages
    PlayerAgent agent( &ss, &ps, &fs, "127.0.0.1", peerInit.port( ), "Quellor",
                       9.3, -1 );
    iResult = agent.run( );           // returns once the server is silent
  }
  server.join( );

  EXPECT_TRUE( bJoined );
  EXPECT_EQ( 0, iResult );
  EXPECT_EQ( 10 + 25 % 7, ss.getSimulatorStep( ) );
  EXPECT_EQ( 325, ss.getHalfTime( ) );
}
