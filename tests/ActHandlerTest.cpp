// The command queue and the one datagram of commands per cycle.

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ActHandler.h"
#include "Connection.h"
#include "Formations.h"
#include "PlayerSettings.h"
#include "ServerSettings.h"
#include "UdpPeer.h"
#include "WorldModel.h"
#include "WorldModelTestPeer.h"

namespace
{

// A command handler whose connection leads to a socket of the test.
struct Link
{
  ServerSettings ss;
  PlayerSettings ps;
  Formations     fs{ SOURCE_DIR "/formations.conf", FT_433_OFFENSIVE, 1 };
  WorldModel     wm{ &ss, &ps, &fs };
  UdpPeer        server;
  Connection     c{ "127.0.0.1", server.port( ), 4096 };
  ActHandler     act{ &c, &wm, &ss };

  Link( ) { ss.setSimulatorStep( 1 ); }

  void setCycle( int iCycle ) { wm.setTimeLastSenseMessage( Time( iCycle, 0 ) ); }

  // The next datagram that reached the server, "" when none came.
  std::string sent( int iTimeoutMs = 1000 )
  {
    std::string str;
    return server.receive( &str, iTimeoutMs ) ? str : "";
  }
  // A datagram that is there already; sending is done when the call
  // returns, so there is no need to wait for it.
  std::string sentNow( )
  {
    std::string str;
    return server.receive( &str, 50 ) ? str : "";
  }
};

SoccerCommand changeView( ViewAngleT va, ViewQualityT vq )
{
  return SoccerCommand( CMD_CHANGEVIEW, va, vq );
}

} // namespace

TEST( ActHandler, DatagramHoldsPrimaryThenSecondariesThenSay )
{
  struct Case
  {
    const char                *strWhat;
    std::vector<SoccerCommand> commands;
    const char                *strSay;
    const char                *strExpected;
  };
  const std::vector<Case> cases = {
    { "a later body command replaces the earlier one",
      { SoccerCommand( CMD_DASH, 50 ), SoccerCommand( CMD_KICK, 100, 0 ) },
      "", "(kick 100 0)" },
    { "a second neck turn replaces the first",
      { SoccerCommand( CMD_TURNNECK, 10 ), SoccerCommand( CMD_TURNNECK, 20 ) },
      "", "(turn_neck 20)" },
    { "secondary commands of different kinds keep their order",
      { changeView( VA_WIDE, VQ_HIGH ), SoccerCommand( CMD_TURNNECK, 10 ) },
      "", "(change_view wide high)(turn_neck 10)" },
    { "the body command leads, the say message closes",
      { SoccerCommand( CMD_TURNNECK, 10 ), SoccerCommand( CMD_DASH, 50 ) },
      "abc", "(dash 50)(turn_neck 10)(say \"abc\")" },
    { "a say message alone", {}, "abc", "(say \"abc\")" },
    { "a command that cannot be rendered is left out",
      { SoccerCommand( CMD_DASH, 150 ), SoccerCommand( CMD_TURNNECK, 30 ) },
      "", "(turn_neck 30)" },
  };

  for( const Case &test : cases )
  {
    SCOPED_TRACE( test.strWhat );
    Link link;
    link.setCycle( 1 );
    for( const SoccerCommand &soc : test.commands )
      EXPECT_TRUE( link.act.putCommandInQueue( soc ) );
    link.wm.setCommunicationString( test.strSay );

    EXPECT_TRUE( link.act.sendCommands( ) );
    EXPECT_EQ( test.strExpected, link.sent( ) );
    EXPECT_STREQ( "", link.wm.getCommunicationString( ) );
    EXPECT_TRUE( link.act.isQueueEmpty( ) );
  }
}

TEST( ActHandler, SendsAtMostOneDatagramPerCycle )
{
  Link link;
  link.setCycle( 7 );
  link.act.putCommandInQueue( SoccerCommand( CMD_DASH, 50 ) );
  ASSERT_TRUE( link.act.sendCommands( ) );
  EXPECT_EQ( "(dash 50)", link.sent( ) );

  // a command queued later in the same cycle waits for the next one
  link.act.putCommandInQueue( SoccerCommand( CMD_TURN, 30 ) );
  EXPECT_FALSE( link.act.sendCommands( ) );
  EXPECT_EQ( "", link.sentNow( ) );

  // a stopped clock still makes a new cycle
  link.wm.setTimeLastSenseMessage( Time( 7, 1 ) );
  EXPECT_TRUE( link.act.sendCommands( ) );
  EXPECT_EQ( "(turn 30)", link.sent( ) );

  // nothing queued: nothing to send
  link.setCycle( 8 );
  EXPECT_FALSE( link.act.sendCommands( ) );
  EXPECT_EQ( "", link.sentNow( ) );
}

TEST( ActHandler, SentCommandsAreHandedToTheWorldModel )
{
  Link link;
  link.setCycle( 3 );
  link.act.putCommandInQueue( SoccerCommand( CMD_TURNNECK, 10 ) );
  link.act.putCommandInQueue( SoccerCommand( CMD_DASH, 40 ) );
  ASSERT_TRUE( link.act.sendCommands( ) );

  // the server's counters of the next body message did not move: the
  // world model reports the commands of cycle 3 as not executed
  WorldModelTestPeer::setTimeLastSenseMessage( link.wm, Time( 4, 0 ) );
  EXPECT_FALSE( link.wm.isQueuedActionPerformed( ) );
}

TEST( ActHandler, UnconfirmedCommandsHoldBackAllButACatch )
{
  struct Case
  {
    SoccerCommand socNext;
    const char   *strExpected;
  };
  const std::vector<Case> cases = {
    { SoccerCommand( CMD_DASH, 60 ), "" },
    { SoccerCommand( CMD_CATCH, 30 ), "(catch 30)" },
  };
  for( const Case &test : cases )
  {
    Link link;
    link.setCycle( 5 );
    link.act.putCommandInQueue( SoccerCommand( CMD_DASH, 50 ) );
    ASSERT_TRUE( link.act.sendCommands( ) );
    ASSERT_EQ( "(dash 50)", link.sent( ) );

    // the body message of cycle 6 did not confirm the dash of cycle 5
    WorldModelTestPeer::setTimeLastSenseMessage( link.wm, Time( 6, 0 ) );
    link.setCycle( 6 );
    link.act.putCommandInQueue( test.socNext );
    EXPECT_EQ( test.strExpected[0] != '\0', link.act.sendCommands( ) );
    EXPECT_EQ( test.strExpected, link.sentNow( ) );
  }
}

TEST( ActHandler, MessagesOutsideTheQueue )
{
  Link link;
  link.setCycle( 2 );
  link.act.putCommandInQueue( SoccerCommand( CMD_DASH, 50 ) );

  // a message whose answer is awaited empties the queue
  EXPECT_TRUE( link.act.sendMessage( "(clang (ver 8 8))" ) );
  EXPECT_EQ( "(clang (ver 8 8))", link.sent( ) );
  EXPECT_TRUE( link.act.isQueueEmpty( ) );

  EXPECT_FALSE( link.act.sendCommandDirect( SoccerCommand( CMD_ILLEGAL ) ) );
  EXPECT_EQ( "", link.sentNow( ) );
  EXPECT_TRUE( link.act.sendCommandDirect( SoccerCommand( CMD_TURN, 30 ) ) );
  EXPECT_EQ( "(turn 30)", link.sent( ) );
}

TEST( ActHandler, EverySecondaryKindFitsTheQueue )
{
  // one of each secondary kind, each queued twice: none is refused and
  // every kind leaves once
  Link link;
  link.setCycle( 1 );
  const std::vector<SoccerCommand> commands = {
    SoccerCommand( CMD_TURNNECK, 10 ), changeView( VA_NARROW, VQ_LOW ),
    SoccerCommand( CMD_SENSEBODY ), SoccerCommand( CMD_SAY, "hi" ),
    SoccerCommand( CMD_CHANGEPLAYER, 2, 3 ),
    SoccerCommand( CMD_ATTENTIONTO, 1, 4 ), SoccerCommand( CMD_POINTTO, 3, 20 ),
  };
  for( int iRound = 0; iRound < 2; iRound++ )
    for( const SoccerCommand &soc : commands )
      EXPECT_TRUE( link.act.putCommandInQueue( soc ) );
  EXPECT_FALSE( link.act.putCommandInQueue( SoccerCommand( CMD_ILLEGAL ) ) );

  ASSERT_TRUE( link.act.sendCommands( ) );
  EXPECT_EQ( "(turn_neck 10)(change_view narrow low)(sense_body)(say \"hi\")"
             "(change_player_type 2 3)(attentionto our 4)(pointto 3.00 20.00)",
             link.sent( ) );
}

// The main thread and the alarm's sender thread may both try to send in one
// cycle; exactly one datagram may leave, whole.
TEST(ThreadedActHandler, ConcurrentSendersSendOneDatagramPerCycle )
{
  Link link;
  const int iCycles  = 20;
  const int iSenders = 3;
  for( int iCycle = 1; iCycle <= iCycles; iCycle++ )
  {
    link.setCycle( iCycle );
    link.act.putCommandInQueue( SoccerCommand( CMD_TURN, iCycle ) );

    std::atomic<int>  iReady( 0 );
    std::atomic<int>  iSent( 0 );
    std::vector<std::thread> threads;
    for( int i = 0; i < iSenders; i++ )
      threads.emplace_back( [&]( ) {
        iReady++;
        while( iReady < iSenders + 1 )
          std::this_thread::yield( );
        if( link.act.sendCommands( ) )
          iSent++;
      } );
    // queueing goes on while the senders run
    iReady++;
    link.act.putCommandInQueue( SoccerCommand( CMD_TURNNECK, 5 ) );
    for( std::thread &t : threads )
      t.join( );

    EXPECT_EQ( 1, iSent.load( ) );
    std::string strSent = link.sent( );
    EXPECT_EQ( 0u, strSent.find( "(turn " + std::to_string( iCycle ) + ")" ) )
      << strSent;
    EXPECT_EQ( "", link.sentNow( ) ) << "second datagram in cycle " << iCycle;
    link.act.emptyQueue( );
  }
}
