// The penalty shoot-out decisions on small hand-made pictures, and the
// player's console fed line by line on its own thread.

#include <cmath>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <sstream>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "CaptureStream.h"
#include "PlayerScene.h"

namespace
{

// One player of our (left) team with a command queue whose datagrams go to a
// socket of the test. The penalties are taken at the goal given by
// sidePenalty, with today's server's spot (42.5 m from the goal).
struct PenaltyScene : PlayerScene
{
  explicit PenaltyScene( int iNumber, SideT sidePenalty = SIDE_LEFT,
                         bool bMultKicks = true )
    : PlayerScene( iNumber )
  {
    s.scene.SS.setSimulatorStep( 1 );
    s.scene.SS.setPenDistX( 42.5 );
    s.scene.SS.setPenAllowMultKicks( bMultKicks );
    startPlayer( );
    s.scene.formations.setPlayerInFormation( iNumber - 1 );
    s.wm.setSidePenalty( sidePenalty );
  }

  // The body command queued in this play mode.
  SoccerCommand decide( PlayModeT pm )
  {
    s.wm.setPlayMode( pm );
    act.emptyQueue( );
    player->performPenalty( );
    return act.getPrimaryCommand( );
  }
};

bool isMove( const SoccerCommand &soc )
{
  return soc.commandType == CMD_DASH || soc.commandType == CMD_TURN;
}

// The penalty spot and the kicker's place 2 m behind it, in our frame, when
// the kicks go to our own goal (the left one).
const VecPosition SPOT( -10, 0 );
const VecPosition BEHIND_SPOT( -8, 0 );

} // namespace

// Our kicks go by shirt number: the first own setup makes 11 the kicker,
// then 10, 9, ..., the eleventh the goalkeeper, the twelfth 11 again. A
// setup that lasts several cycles counts once, and the opponents' setups do
// not count. The kicker waits behind the ball facing it (no command); anybody
// else walks to its own place.
TEST( Penalty, KickersGoByShirtNumberFromElevenDown )
{
  for( int iNumber : { 11, 10, 2, 1 } )
  {
    SCOPED_TRACE( "player " + std::to_string( iNumber ) );
    PenaltyScene p( iNumber );
    p.s.setAgent( BEHIND_SPOT, 180 );
    p.s.setBall( SPOT );
    std::vector<int> kicks;
    for( int iKick = 1; iKick <= 12; iKick++ )
    {
      bool bKicker = true;
      for( int iCycle = 0; iCycle < 3; iCycle++ )
        bKicker = p.decide( PM_PENALTY_SETUP_LEFT ).isIllegal( ) && bKicker;
      if( bKicker )
        kicks.push_back( iKick );
      // the opponents' kick in between
      EXPECT_TRUE( isMove( p.decide( PM_PENALTY_SETUP_RIGHT ) ) );
    }
    std::vector<int> expected = { 12 - iNumber };
    if( iNumber == 11 )
      expected.push_back( 12 );
    EXPECT_EQ( expected, kicks );
  }
}

TEST( Penalty, KickerGoalieAndFieldPlayersInEachPhase )
{
  struct Case
  {
    const char *strName;
    int         iNumber;
    int         iOwnSetups;   // our setups seen before
    bool        bMultKicks;
    PlayModeT   pm;
    VecPosition posAgent;
    AngDeg      angBody;
    VecPosition posBall;
    CommandT    cmd;          // the command wanted
    VecPosition posToward;    // where a dash leads or a turn faces
  };
  const VecPosition NONE( 1000, 1000 );
  // the places on the centre circle, (20 number + 50) degrees mirrored
  const VecPosition CIRCLE_7  = VecPosition::getVecPositionFromPolar( 5, -190 );
  const VecPosition CIRCLE_11 = VecPosition::getVecPositionFromPolar( 5, -270 );
  const std::vector<Case> cases = {
    { "before our first setup nobody kicks", 11, 0, true, PM_PENALTY_READY_LEFT,
      { -10.6, 0 }, ( CIRCLE_11 - VecPosition( -10.6, 0 ) ).getDirection( ), SPOT,
      CMD_DASH, CIRCLE_11 },
    { "kicker 0.5 m from its place facing 30 degrees off turns to the spot",
      11, 1, true, PM_PENALTY_SETUP_LEFT, { -8, 0.5 },
      ( SPOT - VecPosition( -8, 0.5 ) ).getDirection( ) + 30, SPOT, CMD_TURN, SPOT },
    { "kicker far from the ball in setup walks behind it", 11, 1, true,
      PM_PENALTY_SETUP_LEFT, { 0, 5 }, ( BEHIND_SPOT - VecPosition( 0, 5 ) ).getDirection( ),
      SPOT, CMD_DASH, BEHIND_SPOT },
    { "kicker at the ball when ready shoots", 11, 1, true, PM_PENALTY_READY_LEFT,
      { -9.4, 0 }, 180, SPOT, CMD_KICK, NONE },
    { "kicker 2 m behind the ball when ready goes to it", 11, 1, true,
      PM_PENALTY_READY_LEFT, BEHIND_SPOT, 180, SPOT, CMD_DASH, SPOT },
    { "kicker follows its rolling ball when more kicks are allowed", 11, 1, true,
      PM_PENALTY_TAKEN_LEFT, { -12, 0 }, 180, { -25, 0 }, CMD_DASH, { -25, 0 } },
    { "goalie at their kick heads for its goal line", 1, 0, true,
      PM_PENALTY_SETUP_RIGHT, { -45, 10 }, ( VecPosition( -50.5, 0 ) -
      VecPosition( -45, 10 ) ).getDirection( ), SPOT, CMD_DASH, { -50.5, 0 } },
    { "goalie on its goal line turns to the centre", 1, 0, true,
      PM_PENALTY_READY_RIGHT, { -50.4, 0.3 }, 90, SPOT, CMD_TURN, { 0, 0 } },
    { "goalie catches a shot when only one kick is allowed", 1, 0, false,
      PM_PENALTY_TAKEN_RIGHT, { -50.5, 0 }, 0, { -49.8, 0.1 }, CMD_CATCH, NONE },
    { "goalie at our kick leaves the field beside the goal", 1, 1, true,
      PM_PENALTY_READY_LEFT, { -50.5, 0 }, ( VecPosition( -54.5, 25 ) -
      VecPosition( -50.5, 0 ) ).getDirection( ), SPOT, CMD_DASH, { -54.5, 25 } },
    { "field player at its circle place faces the spot", 7, 1, true,
      PM_PENALTY_TAKEN_LEFT, CIRCLE_7 + VecPosition( 0.3, 0.3 ), 90, SPOT, CMD_TURN,
      SPOT },
    { "field player away from its place walks there", 7, 1, true,
      PM_PENALTY_SETUP_RIGHT, { -20, 10 }, ( CIRCLE_7 - VecPosition( -20, 10 ) )
      .getDirection( ), SPOT, CMD_DASH, CIRCLE_7 },
  };
  for( const Case &k : cases )
  {
    SCOPED_TRACE( k.strName );
    PenaltyScene p( k.iNumber, SIDE_LEFT, k.bMultKicks );
    for( int i = 0; i < k.iOwnSetups; i++ )
      p.decide( PM_PENALTY_SETUP_LEFT );
    p.s.setAgent( k.posAgent, k.angBody );
    p.s.setBall( k.posBall );
    SoccerCommand soc = p.decide( k.pm );
    ASSERT_EQ( k.cmd, soc.commandType ) << p.s.text( soc );
    if( k.cmd == CMD_DASH )
      EXPECT_LT( p.s.agentAfter( soc ).getDistanceTo( k.posToward ),
                 k.posAgent.getDistanceTo( k.posToward ) - 0.3 ) << p.s.text( soc );
    else if( k.cmd == CMD_TURN )
      EXPECT_LT( fabs( VecPosition::normalizeAngle(
                   p.s.bodyAfter( soc ) -
                   ( k.posToward - k.posAgent ).getDirection( ) ) ), 10 )
        << p.s.text( soc );
    else if( k.cmd == CMD_KICK )
    {
      // at one of the posts of our goal, hard
      VecPosition vel;
      p.s.ballAfter( soc, &vel );
      AngDeg angUp   = ( VecPosition( -52.5, 5.9 ) - k.posBall ).getDirection( );
      AngDeg angDown = ( VecPosition( -52.5, -5.9 ) - k.posBall ).getDirection( );
      AngDeg angBall = vel.getDirection( );
      EXPECT_LT( std::min( fabs( VecPosition::normalizeAngle( angBall - angUp ) ),
                           fabs( VecPosition::normalizeAngle( angBall - angDown ) ) ),
                 3 ) << p.s.text( soc );
      EXPECT_GT( vel.getMagnitude( ), 1.5 ) << p.s.text( soc );
    }
  }
}

// With the kicks at the other goal everything is mirrored: the spot lies
// 10 m into the opponents' half.
TEST( Penalty, KicksAtTheOtherGoalAreMirrored )
{
  PenaltyScene p( 11, SIDE_RIGHT );
  p.decide( PM_PENALTY_SETUP_LEFT );
  p.s.setAgent( { 8, 0.5 }, ( VecPosition( 10, 0 ) - VecPosition( 8, 0.5 ) )
                                .getDirection( ) + 40 );
  p.s.setBall( { 10, 0 } );
  SoccerCommand soc = p.decide( PM_PENALTY_SETUP_LEFT );
  ASSERT_EQ( CMD_TURN, soc.commandType );
  EXPECT_LT( fabs( VecPosition::normalizeAngle(
               p.s.bodyAfter( soc ) -
               ( VecPosition( 10, 0 ) - VecPosition( 8, 0.5 ) ).getDirection( ) ) ), 10 );

  PenaltyScene g( 1, SIDE_RIGHT );
  g.s.setAgent( { 45, 0 }, 0 );
  g.s.setBall( { 10, 0 } );
  soc = g.decide( PM_PENALTY_SETUP_RIGHT );
  ASSERT_EQ( CMD_DASH, soc.commandType );
  EXPECT_GT( g.s.agentAfter( soc ).getX( ), 45.3 );
}

/*****************************************************************************/
/********************************** console **********************************/
/*****************************************************************************/

namespace
{

// Input that hands out one line when the test gives it, and tells the test
// when the reader asks for the next one, so that the line before has been
// carried out by then. close() ends the input.
class GatedLines : public std::streambuf
{
  std::mutex              m_mutex;
  std::condition_variable m_cond;
  std::deque<std::string> m_lines;
  std::string             m_strCurrent;
  bool                    m_bClosed  = false;
  int                     m_iAsked   = 0;    // reads that found no line left

protected:
  int_type underflow( ) override
  {
    std::unique_lock<std::mutex> lock( m_mutex );
    m_iAsked++;
    m_cond.notify_all( );
    m_cond.wait( lock, [this] { return ! m_lines.empty( ) || m_bClosed; } );
    if( m_lines.empty( ) )
      return traits_type::eof( );
    m_strCurrent = m_lines.front( );
    m_lines.pop_front( );
    setg( &m_strCurrent[0], &m_strCurrent[0],
          &m_strCurrent[0] + m_strCurrent.size( ) );
    return traits_type::to_int_type( m_strCurrent[0] );
  }

public:
  // Waits until the reader asks for its first line.
  void waitForReader( )
  {
    std::unique_lock<std::mutex> lock( m_mutex );
    m_cond.wait_for( lock, std::chrono::seconds( 30 ),
                     [this] { return m_iAsked > 0; } );
  }

  // Gives the line and waits until it is used up and the next is asked for
  // (unless it is the last one the reader takes).
  void type( const std::string &strLine, bool bWait = true )
  {
    std::unique_lock<std::mutex> lock( m_mutex );
    int iAsked = m_iAsked;
    m_lines.push_back( strLine + "\n" );
    m_cond.notify_all( );
    if( bWait )
      m_cond.wait_for( lock, std::chrono::seconds( 30 ),
                       [&] { return m_iAsked > iAsked; } );
  }

  void close( )
  {
    std::lock_guard<std::mutex> lock( m_mutex );
    m_bClosed = true;
    m_cond.notify_all( );
  }
};

// A player at the console, its input typed by the test, which also plays
// the part of the alarm that sends the queue once per cycle.
struct ConsoleScene
{
  PenaltyScene     p{ 5 };
  GatedLines       lines;
  std::istream     in{ &lines };
  std::thread      console;
  int              iCycle = 10;

  ConsoleScene( )
  {
    p.s.setAgent( { -10, 0 }, 0 );
    p.s.setBall( { -9.3, 0 } );
    std::string strInit;
    p.server.receive( &strInit, 5000 );      // the init message
    console = std::thread( [this] { stdin_callback( p.player.get( ), in ); } );
    lines.waitForReader( );
  }
  ~ConsoleScene( )
  {
    lines.close( );
    if( console.joinable( ) )
      console.join( );
  }

  // The datagram of the next cycle's sending, "" when there was nothing to
  // send. Two cycles on, the last sending counts as carried out.
  std::string sent( )
  {
    iCycle += 2;
    p.s.setNow( iCycle );
    if( ! p.act.sendCommands( ) )
      return "";
    std::string strMsg;
    p.server.receive( &strMsg, 5000 );
    return strMsg;
  }

  // What the typed line makes the next sending send.
  std::string typed( const std::string &strLine )
  {
    lines.type( strLine );
    return sent( );
  }
};

} // namespace

TEST( ThreadedConsole, TypedCommandsAreQueuedAndSent )
{
  ConsoleScene con;
  struct Case
  {
    const char *strLine;
    std::string strSent;
  };
  const std::vector<Case> cases = {
    { "d 100", "(dash 100)" },
    { "d 100 0", "(dash 100)" },
    { "k 50 -30", "(kick 50 -30)" },
    { "c 45", "(catch 45)" },
    { "t 30", "(turn 30)" },
    { "n -20", "(turn_neck -20)" },
    { "s hi there", "(say \"hi there\")" },
    { "v narrow high", "(change_view narrow high)" },
    { "h", "" },
    { "w", "" },
  };
  for( const Case &k : cases )
    EXPECT_EQ( k.strSent, con.typed( k.strLine ) ) << k.strLine;

  // a say text that does not fit is refused with a message
  {
    CaptureStream err( std::cerr );
    EXPECT_EQ( "", con.typed( "s this text is too long for a say" ) );
    EXPECT_NE( std::string::npos, err.text( ).find( "longer than 9 characters refused" ) )
      << err.text( );
  }

  // a dash with a count goes out in that many cycles
  EXPECT_EQ( "(dash 80)", con.typed( "d 80 3" ) );
  EXPECT_EQ( "(dash 80)", con.sent( ) );
  EXPECT_EQ( "(dash 80)", con.sent( ) );
  EXPECT_EQ( "", con.sent( ) );

  // a kick to a point: the ball at the agent's feet leaves towards it
  con.p.s.setAgent( { 5, 3 }, 20 );
  con.p.s.setBall( { 5.6, 3.2 } );
  con.lines.type( "ka 10 5 1.2" );
  SoccerCommand soc = con.p.act.getPrimaryCommand( );
  ASSERT_EQ( CMD_KICK, soc.commandType );
  VecPosition vel;
  con.p.s.ballAfter( soc, &vel );
  EXPECT_LT( fabs( VecPosition::normalizeAngle(
               vel.getDirection( ) -
               ( VecPosition( 10, 5 ) - VecPosition( 5.6, 3.2 ) ).getDirection( ) ) ), 5 );
  EXPECT_EQ( 0u, con.sent( ).find( "(kick " ) );

  // lines that are no command go to the server as typed, with the line end
  for( const char *strLine : { "(turn 30)", "x" } )
  {
    con.lines.type( strLine );
    std::string strMsg;
    ASSERT_TRUE( con.p.server.receive( &strMsg, 5000 ) ) << strLine;
    EXPECT_EQ( std::string( strLine ) + "\n", strMsg );
    EXPECT_EQ( "", con.sent( ) ) << strLine;
  }

  // q ends the console after that line, with nothing queued
  con.lines.type( "q", false );
  con.console.join( );
  EXPECT_EQ( "", con.sent( ) );
}

TEST( ThreadedConsole, OverlongLineIsRefusedWholeAndTheInputsEndStopsIt )
{
  ConsoleScene con;
  {
    CaptureStream err( std::cerr );
    // 5000 characters that would be a dash: none of it is taken
    EXPECT_EQ( "", con.typed( "d 7" + std::string( 4997, '0' ) ) );
    EXPECT_NE( std::string::npos,
               err.text( ).find( "line longer than 4095 characters refused" ) )
      << err.text( );
  }
  EXPECT_EQ( "(dash 50)", con.typed( "d 50" ) );

  // the end of the input ends the console; nothing is acted on again
  con.lines.close( );
  con.console.join( );
  EXPECT_EQ( "", con.sent( ) );
}
