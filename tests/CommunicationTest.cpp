// The coded say messages between teammates: what a speaker writes, what a
// hearing world model makes of it, and what it refuses to believe.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CaptureStream.h"
#include "Connection.h"
#include "PlayerScene.h"
#include "SenseHandler.h"

namespace
{

// A speaker of our team whose picture the test sets.
struct Speaker : PlayerScene
{
  // Starts a player whose world stands at iCycle. The say size and the cycle are set before
  // startPlayer, so the player starts with the ten-character limit and the right time in place.
  explicit Speaker( int iNumber, int iCycle ) : PlayerScene( iNumber )
  {
    s.scene.SS.setSayMsgSize( 10 );
    s.setNow( iCycle );
    startPlayer( );
  }

  // The text depends on the picture and on any command already queued, so a test sets the agent,
  // the ball and the command before it calls this. The returned string is a copy, as the buffer
  // ends with the call.
  std::string sayBall( )
  {
    char strMsg[Player::MAX_SAY_MSG];
    player->sayBallStatus( strMsg );
    return strMsg;
  }

  // The same for the attacker message. It may come back as two letters when there is no opponent
  // it can tell exactly.
  std::string sayAttacker( )
  {
    char strMsg[Player::MAX_SAY_MSG];
    player->sayOppAttackerStatus( strMsg );
    return strMsg;
  }
};

// A teammate that hears: the text as the reader stores it (the say text,
// then the hear message's closing quote and bracket), merged at iNow.
struct Listener
{
  // The scene is built with number 7 while messages come from sender 3 by default, so a heard text
  // does not carry the listener's own number.
  SkillScene s{ 7 };

  explicit Listener( int iNow ) { s.setNow( iNow ); }

  // Stores one message and merges it at once. iCycleInMsg is the cycle of the hear message; the
  // merge goes by it, by the letter inside the text and by the listener's own cycle. A true result
  // does not mean that the ball was replaced: a text whose ball loses against a fresher sight
  // still returns true.
  bool hear( const std::string &strSaid, int iCycleInMsg, int iSender = 3 )
  {
    std::string strStored = strSaid + "\")";
    s.wm.storePlayerMessage( iSender, strStored.c_str( ), iCycleInMsg );
    return s.wm.processPlayerMessage( );
  }
};

void expectNear( VecPosition expected, VecPosition actual, double dEps,
                 const std::string &strWhat )
{
  EXPECT_NEAR( expected.getX( ), actual.getX( ), dEps ) << strWhat;
  EXPECT_NEAR( expected.getY( ), actual.getY( ), dEps ) << strWhat;
}

} // namespace

/*****************************************************************************/
/*********************************** ball ************************************/
/*****************************************************************************/

TEST( BallMessage, RoundTripOfTheWorkedExampleAndTheClampedEnds )
{
  // A ball text is two letters and four pairs of digits. In eD58283724, e is the last digit of the
  // cycle (a is 0, so e is 4 for 1234) and D is the offside x, with a to z for 0 to 25 and A to Z
  // for 26 to 51, so 29. Then x is 58 - 48 = 10 and y is 28 - 34 = -6. The velocity is in tenths
  // with 27 added: 37 gives 1.0 and 24 gives -0.3.
  struct Case
  {
    const char *strName;
    VecPosition posBall, velBall;
    std::string strSaid;
    VecPosition posHeard, velHeard;
    double      dOffsideX;
  };
  // the offside line is the ball or opponent 4 at 30.2, less a metre
  const std::vector<Case> cases = {
    { "worked example", { 10.3, -5.6 }, { 1.05, -0.3 }, "eD58283724",
      { 10, -6 }, { 1.0, -0.3 }, 29 },
    { "beyond the far goal", { 60, 3 }, { 0, 0 }, "eZ99372727",
      { 51, 3 }, { 0, 0 }, 51 },
    { "beyond the own goal", { -50, 3 }, { 0, 0 }, "eD00372727",
      { -48, 3 }, { 0, 0 }, 29 },
    { "fast to the corner", { -20.4, 33.6 }, { -2.13, 1.66 }, "eD28680543",
      { -20, 34 }, { -2.2, 1.6 }, 29 },
  };
  // Positions are rounded to the metre, velocities cut down to the tenth. -20.4 + 48 = 27.6 is
  // written 28 and heard as -20, while -2.13 + 2.7 = 0.57 is written 05 and heard as -2.2, and
  // 1.66 becomes 1.6. An x outside the two digits is held at 00 or 99, which are heard as -48 and
  // 51.
  for( const Case &c : cases )
  {
    SCOPED_TRACE( c.strName );
    Speaker speaker( 8, 1234 );
    speaker.s.setAgent( VecPosition( -30, -20 ), 0 );
    speaker.s.setBall( c.posBall, c.velBall );
    speaker.s.setOpponent( 4, VecPosition( 30.2, 0 ) );   // the offside line
    std::string strSaid = speaker.sayBall( );
    EXPECT_EQ( c.strSaid, strSaid );

    // Speaker and listener share cycle 1234, so the ball is not advanced on the way in and the
    // decoded values can be compared almost exactly.
    Listener listener( 1234 );
    ASSERT_TRUE( listener.hear( strSaid, 1234 ) );
    WorldModel &wm = listener.s.wm;
    expectNear( c.posHeard, wm.getBallPos( ), 1e-9, "position" );
    expectNear( c.velHeard, wm.getGlobalVelocity( OBJECT_BALL ), 1e-9, "velocity" );
    // taken as a sight of one cycle ago, and the speaker's offside line with it
    EXPECT_NEAR( 0.99, wm.getConfidence( OBJECT_BALL ), 1e-9 );
    EXPECT_NEAR( c.dOffsideX, wm.getOffsideX( true ), 1e-9 );
  }
}

TEST( BallMessage, AKickAwayIsToldAsTheNextCycleABallKeptAsLyingStill )
{
  // Cycle 1238 gives the letter i and 1239 the letter j, so the first character shows which cycle
  // the speaker is telling of.
  Speaker speaker( 8, 1238 );
  speaker.s.setAgent( VecPosition( 0, 0 ), 0 );
  speaker.s.setBall( VecPosition( 0.5, 0 ), VecPosition( 0.2, 0.1 ) );

  // the ball stays at the agent: its place now, lying still
  EXPECT_EQ( "ia48342727", speaker.sayBall( ) );

  // a full kick ahead: the letter of cycle 1239, the ball where it will be
  SoccerCommand kick( CMD_KICK, 100, 0 );
  // The text changes because of this queued command alone; the picture of the ball is the same for
  // both calls of sayBall.
  speaker.act.putCommandInQueue( kick );
  VecPosition posAfter, velAfter;
  speaker.s.wm.predictBallInfoAfterCommand( kick, &posAfter, &velAfter );
  // Makes sure that the predicted kick really takes the ball away from the agent. A ball that
  // stayed close would be told as lying still, and the checks below would compare the wrong thing.
  ASSERT_GT( posAfter.getX( ), 1.5 );
  std::string strSaid = speaker.sayBall( );
  ASSERT_EQ( 10u, strSaid.size( ) );
  EXPECT_EQ( 'j', strSaid[0] );

  // heard in 1240, one cycle after the cycle it tells of
  Listener listener( 1240 );
  ASSERT_TRUE( listener.hear( strSaid, 1239 ) );
  VecPosition velHeard = listener.s.wm.getGlobalVelocity( OBJECT_BALL );
  // One cycle has passed since the told one, so the ball is expected one velocity further on. The
  // margin covers what the text loses: up to half a metre by rounding the position and up to a
  // tenth by cutting the velocity, on each axis.
  expectNear( posAfter + velAfter, listener.s.wm.getBallPos( ), 0.75, "position" );
  EXPECT_NEAR( velAfter.getX( ) * speaker.s.scene.SS.getBallDecay( ),
               velHeard.getX( ), 0.1 );
}

TEST( BallMessage, AMessageTwoCyclesOldEntersAdvancedWithItsAge )
{
  // Letter a fits cycle 500 and the listener stands at 502, so the ball is moved on by two cycles.
  Listener listener( 502 );
  ASSERT_TRUE( listener.hear( "aD58283724", 500 ) );
  WorldModel &wm = listener.s.wm;
  double dDecay = listener.s.scene.SS.getBallDecay( );
  VecPosition vel( 1.0, -0.3 );
  // Each cycle moves the ball by its velocity and then decays that velocity. Two cycles therefore
  // add vel and vel * dDecay to the position and leave vel * dDecay * dDecay as the speed.
  VecPosition pos = VecPosition( 10, -6 ) + vel + vel * dDecay;
  expectNear( pos, wm.getBallPos( ), 1e-9, "position" );
  expectNear( vel * dDecay * dDecay, wm.getGlobalVelocity( OBJECT_BALL ), 1e-9,
              "velocity" );
  // The told cycle counts as a sight of the cycle before it: 499 is three cycles before 502, and
  // each cycle costs a hundredth of confidence, hence 0.97.
  EXPECT_NEAR( 0.97, wm.getConfidence( OBJECT_BALL ), 1e-9 );
  EXPECT_EQ( 499, wm.getTimeLastSeen( OBJECT_BALL ).getTime( ) );
}

TEST( BallMessage, ABallSeenNearAndFreshIsKeptOverAHeardOne )
{
  Listener listener( 500 );
  listener.s.setAgent( VecPosition( 0, 0 ), 0 );
  listener.s.setBall( VecPosition( 2, 0 ) );   // seen now, within 3 m
  // The time of the last motion information is set apart from the sight itself and belongs to
  // DynamicObject, hence the cast. With it the ball's velocity counts as fresh too.
  dynamic_cast<DynamicObject *>( listener.s.wm.getObjectPtrFromType( OBJECT_BALL ) )
    ->setTimeChangeInformation( Time( 500, 0 ) );
  ASSERT_TRUE( listener.hear( "aD58283724", 500 ) );
  EXPECT_EQ( VecPosition( 2, 0 ), listener.s.wm.getBallPos( ) );
}

/*****************************************************************************/
/***************************** opponent attacker *****************************/
/*****************************************************************************/

TEST( AttackerMessage, RoundTripOfTheWorkedExample )
{
  // The text to expect is hki400 -50: h for a cycle ending in 7, k for the offside line at 10, i
  // for opponent 9 (a is opponent 1), 400 for x = -40.0 with its sign left off, and -50 for y =
  // -5.0 in tenths.
  Speaker speaker( 6, 77 );
  speaker.s.setAgent( VecPosition( -30, 0 ), 180 );
  speaker.s.setBall( VecPosition( 10, 0 ) );              // offside line 10
  speaker.s.setOpponent( 9, VecPosition( -40, -5 ) );
  std::string strSaid = speaker.sayAttacker( );
  EXPECT_EQ( "hki400 -50", strSaid );

  Listener listener( 78 );
  // This older place must be set while the listener is still at 78. Moving on to 128 makes the
  // record fifty cycles old, weak enough for the heard 0.99 to replace it. The text spoken in 77
  // still fits 127, since the letter holds just the last digit of the cycle.
  listener.s.setOpponent( 9, VecPosition( -20, 10 ) );
  listener.s.setNow( 128 );                                // seen long ago
  ASSERT_TRUE( listener.hear( strSaid, 127 ) );
  WorldModel &wm = listener.s.wm;
  expectNear( VecPosition( -40, -5 ), wm.getGlobalPosition( OBJECT_OPPONENT_9 ),
              1e-9, "opponent 9" );
  EXPECT_NEAR( 0.99, wm.getConfidence( OBJECT_OPPONENT_9 ), 1e-9 );
  // The message carries no velocity, so a heard opponent is taken as standing still.
  EXPECT_EQ( VecPosition( 0, 0 ), wm.getGlobalVelocity( OBJECT_OPPONENT_9 ) );
  EXPECT_NEAR( 10.0, wm.getOffsideX( true ), 1e-9 );
}

TEST( AttackerMessage, OnlyTheLettersWhenThereIsNothingExactToTell )
{
  struct Case
  {
    const char *strName;
    VecPosition posOpp;
    std::string strSaid;
  };
  // The opponent is described when it is near our goal, in depth and in width, and when the text
  // fits. With y = -10 it would be hki450 -100, eleven characters, so the speaker falls back to
  // the two letters.
  const std::vector<Case> cases = {
    { "far from the goal", { -10, 0 }, "hk" },
    { "wide of the goal", { -45, 12 }, "hk" },
    // y exactly -10 takes eleven characters; cut, it would say y = -1
    { "too long to say", { -45, -10 }, "hk" },
    { "positive y", { -45, 5 }, "hki450 50" },
  };
  for( const Case &c : cases )
  {
    SCOPED_TRACE( c.strName );
    Speaker speaker( 6, 77 );
    speaker.s.setAgent( VecPosition( -30, 0 ), 180 );
    speaker.s.setBall( VecPosition( 10, 0 ) );
    speaker.s.setOpponent( 9, c.posOpp );
    std::string strSaid = speaker.sayAttacker( );
    EXPECT_EQ( c.strSaid, strSaid );
    // Whatever the speaker writes has to pass the length check that guards the say text, otherwise
    // it would never be sent.
    EXPECT_TRUE( speaker.s.wm.setCommunicationString( strSaid.c_str( ) ) );

    // a short text gives the offside line only
    Listener listener( 78 );
    // The nine characters of hki450 50 count as short here as well: the offside line is taken and
    // opponent 9 stays unknown.
    ASSERT_TRUE( listener.hear( strSaid, 77 ) );
    EXPECT_EQ( 0.0, listener.s.wm.getConfidence( OBJECT_OPPONENT_9 ) );
    EXPECT_NEAR( 10.0, listener.s.wm.getOffsideX( true ), 1e-9 );
  }
}

/*****************************************************************************/
/********************************* refusals **********************************/
/*****************************************************************************/

// Whatever a message says, nothing is moved that it does not describe
// exactly, and no record outside the teams is ever touched.
TEST( HeardMessage, CorruptedOrImpossibleValuesMoveNoRecord )
{
  // bOffsideTaken tells how far a damaged text still counts. The offside letter is judged apart
  // from what follows it, so D gives 29 even when the digits behind it are refused. A bad second
  // letter, a cycle that does not fit or an empty text gives nothing.
  struct Case
  {
    const char *strName;
    std::string strSaid;
    int         iCycleInMsg;     // heard at cycle 300
    bool        bOffsideTaken;
  };
  // Some texts are well formed and fail by their values: y 99 means 65 m, the velocity 9999 means
  // 7.2 on both axes, the letter l means opponent 12, and 999 means 99.9 m. Others fail by their
  // length, nine or eleven characters where ten are needed.
  const std::vector<Case> cases = {
    { "offside not a letter", "a358283724", 300, false },
    { "offside a blank", "a 58283724", 300, false },
    { "letter in the digits", "aD5828x724", 300, true },
    { "y far beyond the line", "aD58993724", 300, true },
    { "faster than any ball", "aD58289999", 300, true },
    { "a digit missing", "aD5828372", 300, true },
    { "a digit too many", "aD582837240", 300, true },
    { "opponent 12", "aDl400 -50", 300, true },
    { "opponent beyond the goal", "aDi999 -50", 300, true },
    { "opponent far beyond the line", "aDi400 999", 300, true },
    { "opponent without a number", "aDi4x0 -50", 300, true },
    { "opponent with two signs", "aDi400 --5", 300, true },
    { "from the future", "aD58283724", 301, false },
    { "older than any picture", "aD58283724", 100, false },
    { "empty", "", 300, false },
  };
  for( const Case &c : cases )
  {
    SCOPED_TRACE( c.strName );
    Listener listener( 300 );
    WorldModel &wm = listener.s.wm;
    // The places are kept from before the message, since a record with zero confidence could still
    // have been overwritten. Position and confidence are therefore both compared.
    std::vector<VecPosition> before;
    for( int i = 0; i < 11; i++ )
      before.push_back( wm.getGlobalPosition( SoccerTypes::getOpponentObjectFromIndex( i ) ) );
    // The result is not checked, because a text may be accepted for its offside line and still be
    // refused for the rest. What counts is the state of the records.
    listener.hear( c.strSaid, c.iCycleInMsg );
    EXPECT_EQ( 0.0, wm.getConfidence( OBJECT_BALL ) );
    for( int i = 0; i < 11; i++ )
    {
      ObjectT o = SoccerTypes::getOpponentObjectFromIndex( i );
      EXPECT_EQ( before[i], wm.getGlobalPosition( o ) ) << i;
      EXPECT_EQ( 0.0, wm.getConfidence( o ) ) << i;
    }
    EXPECT_EQ( c.bOffsideTaken, wm.getOffsideX( true ) == 29.0 );
  }
}

TEST( HeardMessage, TheMergeRefusesObjectsAndPlacesItCannotStore )
{
  Listener listener( 300 );
  WorldModel &wm = listener.s.wm;
  listener.s.setAgent( VecPosition( 0, 0 ), 0 );
  // The ball is refused here because it has a merge of its own, processPerfectHearInfoBall.
  // Teammate 7 has the number this listener's scene is built with, and a flag is no moving object.
  EXPECT_FALSE( wm.processPerfectHearInfo( OBJECT_BALL, VecPosition( 1, 1 ), 0.99 ) );
  EXPECT_FALSE( wm.processPerfectHearInfo( OBJECT_TEAMMATE_7, VecPosition( 1, 1 ), 0.99 ) );
  EXPECT_FALSE( wm.processPerfectHearInfo( OBJECT_ILLEGAL, VecPosition( 1, 1 ), 0.99 ) );
  EXPECT_FALSE( wm.processPerfectHearInfo( OBJECT_FLAG_C, VecPosition( 1, 1 ), 0.99 ) );
  // From here on the object is acceptable but the place is not: x = 100, y = -60 and the ball's x
  // = -70 all lie well outside a pitch that ends at 52.5 and 34.
  EXPECT_FALSE( wm.processPerfectHearInfo( OBJECT_OPPONENT_3, VecPosition( 100, 0 ), 0.99 ) );
  EXPECT_FALSE( wm.processPerfectHearInfo( OBJECT_OPPONENT_3, VecPosition( 0, -60 ), 0.99 ) );
  EXPECT_FALSE( wm.processPerfectHearInfoBall( VecPosition( -70, 0 ), VecPosition( 0, 0 ), 0.99 ) );
  // The unsure merge refuses even a numbered opponent at a place on the pitch, so a caller cannot
  // use it in place of the perfect one.
  EXPECT_FALSE( wm.processUnsureHearInfo( OBJECT_OPPONENT_3, VecPosition( 1, 1 ), 0.99 ) );
  EXPECT_EQ( 0.0, wm.getConfidence( OBJECT_OPPONENT_3 ) );
  EXPECT_EQ( 0.0, wm.getConfidence( OBJECT_BALL ) );
}

TEST( HeardMessage, AHeardPlayerReplacesOnlyAWeakerRecord )
{
  Listener listener( 300 );
  WorldModel &wm = listener.s.wm;
  listener.s.setAgent( VecPosition( 0, 0 ), 0 );
  listener.s.setOpponent( 2, VecPosition( -30, 0 ) );              // seen now
  // Last seen in 250, fifty cycles ago, this record is weaker than the heard 0.99, whereas
  // opponent 2, seen in the current cycle, is stronger.
  listener.s.scene.setPlayer( OBJECT_OPPONENT_3, VecPosition( -20, 5 ), 250 );

  EXPECT_FALSE( wm.processPerfectHearInfo( OBJECT_OPPONENT_2, VecPosition( -35, 2 ), 0.99 ) );
  EXPECT_EQ( VecPosition( -30, 0 ), wm.getGlobalPosition( OBJECT_OPPONENT_2 ) );

  EXPECT_TRUE( wm.processPerfectHearInfo( OBJECT_OPPONENT_3, VecPosition( -35, 2 ), 0.99 ) );
  EXPECT_EQ( VecPosition( -35, 2 ), wm.getGlobalPosition( OBJECT_OPPONENT_3 ) );
  EXPECT_NEAR( 0.99, wm.getConfidence( OBJECT_OPPONENT_3 ), 1e-9 );
  EXPECT_EQ( VecPosition( 0, 0 ), wm.getGlobalVelocity( OBJECT_OPPONENT_3 ) );

  // a teammate of unknown number 3 m from the agent is the agent itself
  EXPECT_FALSE( wm.processPerfectHearInfo( OBJECT_TEAMMATE_UNKNOWN, VecPosition( 3, 0 ), 0.99 ) );
  // The refused teammate must not have landed in another teammate's record either. The agent's own
  // record is left out, as it is known from setAgent.
  for( int i = 0; i < 11; i++ )
  {
    ObjectT o = SoccerTypes::getTeammateObjectFromIndex( i );
    if( o != wm.getAgentObjectType( ) )
    {
      EXPECT_EQ( 0.0, wm.getConfidence( o ) ) << i;
    }
  }
  // an opponent of unknown number near a known one is that one
  EXPECT_TRUE( wm.processPerfectHearInfo( OBJECT_OPPONENT_UNKNOWN, VecPosition( -34, 3 ), 0.995 ) );
  // Opponent 3 was put at (-35, 2), about 1.4 m from the heard place, while opponent 2 at (-30, 0)
  // is 5 m away. The confidence of 0.995 is needed to beat the 0.99 that opponent 3 has just been
  // given.
  EXPECT_EQ( VecPosition( -34, 3 ), wm.getGlobalPosition( OBJECT_OPPONENT_3 ) );
}

/*****************************************************************************/
/********************************* the road **********************************/
/*****************************************************************************/

// The reader on the receiving side: only fresh messages of the own team's
// players get through to the world model.
TEST( HeardMessage, OnlyFreshTeammateMessagesReachThePicture )
{
  // The age of a message is the distance between its letter and the cycle of the hear message.
  // Letter c fits 302, so a hear of 304 is two cycles late and still taken, and one of 305 is too
  // late.
  struct Case
  {
    const char *strName;
    std::string strHear;
    bool        bTaken;
  };
  const std::vector<Case> cases = {
    { "teammate", "(hear 302 -30 our 3 \"cD58283724\")", true },
    { "teammate, two cycles old", "(hear 304 -30 our 3 \"cD58283724\")", true },
    { "teammate, three cycles old", "(hear 305 -30 our 3 \"cD58283724\")", false },
    { "opponent", "(hear 302 -30 opp \"cD58283724\")", false },
    { "online coach", "(hear 302 online_coach_left (freeform \"cD58283724\"))", false },
    { "trainer", "(hear 302 coach \"cD58283724\")", false },
    { "own message", "(hear 302 self \"cD58283724\")", false },
    { "player 0", "(hear 302 -30 our 0 \"cD58283724\")", false },
    { "player 12", "(hear 302 -30 our 12 \"cD58283724\")", false },
    { "player -1", "(hear 302 -30 our -1 \"cD58283724\")", false },
  };
  for( const Case &c : cases )
  {
    SCOPED_TRACE( c.strName );
    Listener    listener( 302 );
    // This connection is never opened; the text is handed straight to the reader.
    Connection  conn;
    SenseHandler sh( &conn, &listener.s.wm, &listener.s.scene.SS,
                     &listener.s.scene.PS );
    // analyzeMessage wants a writable, terminated buffer, which the constant string of the case
    // cannot give.
    std::vector<char> buf( c.strHear.begin( ), c.strHear.end( ) );
    buf.push_back( '\0' );
    sh.analyzeMessage( buf.data( ) );
    // Moves the world past every cycle used in the cases, so that the hear messages of 304 and 305
    // do not count as coming from the future.
    listener.s.setNow( 306 );
    listener.s.wm.processPlayerMessage( );
    EXPECT_EQ( c.bTaken ? 1 : 0, listener.s.wm.getNrPlayerMessagesHeard( ) );
    EXPECT_EQ( c.bTaken, listener.s.wm.getConfidence( OBJECT_BALL ) > 0 );
  }
}

// A teammate's words of the last cycle (a kick it made, say) come right
// behind the body message; the update that the body message starts must
// have them, and the datagrams of what comes after them must wait.
TEST( HeardMessage, TheWordsBehindABodyMessageGoIntoItsUpdate )
{
  const std::string strBody =
    "(sense_body 302 (view_mode high normal) (stamina 8000 1) (speed 0 0) "
    "(head_angle 0) (kick 0) (dash 0) (turn 0) (say 0) (turn_neck 0) "
    "(catch 0) (move 0) (change_view 0) (arm (movable 0) (expires 0) "
    "(target 0 0) (count 0)) (focus (target none) (count 0)) "
    "(tackle (expires 0) (count 0)))";
  const std::string strHear = "(hear 302 -30 our 3 \"cD58283724\")";
  const std::string strSee  = "(see 302 ((f c) 10 0))";
  // iNrHeard also selects the flood: a case that expects MAX_BURST_HEAR gets three times as many
  // hear messages added to its datagrams.
  struct Case
  {
    const char              *strName;
    std::vector<std::string> datagrams;
    int                      iNrHeard;   // teammate messages stored by one call
  };
  // In the second case the hear message waits behind the visual one, so a single call has to stop
  // before it and store nothing.
  const std::vector<Case> cases = {
    { "two hear messages", { strBody, strHear, strHear }, 2 },
    { "a visual message ends the run", { strBody, strSee, strHear }, 0 },
    { "only a body message", { strBody }, 0 },
    { "a flood is cut off", { strBody }, MAX_BURST_HEAR },
  };
  for( const Case &c : cases )
  {
    SCOPED_TRACE( c.strName );
    // The listener stands one cycle before the body message, so reading 302 is visible as an
    // advance.
    Listener     listener( 301 );
    UdpPeer      server;
    Connection   conn( "127.0.0.1", server.port( ), 4096 );
    SenseHandler sh( &conn, &listener.s.wm, &listener.s.scene.SS,
                     &listener.s.scene.PS );
    std::string strInit;
    // The client has to speak first: the server side learns the port to reply to from this
    // datagram.
    ASSERT_TRUE( conn.sendMessage( "(init Us)" ) );
    ASSERT_TRUE( server.receive( &strInit, 2000 ) );
    // the join's answer, taken before the cycle's datagrams come
    char strAnswer[64];
    ASSERT_TRUE( server.reply( "(init l 3 play_on)" ) );
    ASSERT_TRUE( conn.waitForMessage( 2000 ) );
    ASSERT_EQ( 1, conn.receiveMessage( strAnswer, sizeof( strAnswer ) ) );
    // The whole sequence is sent before the first read, so the result depends on what is already
    // waiting and not on how fast the two sides run.
    for( const std::string &strDatagram : c.datagrams )
      ASSERT_TRUE( server.reply( strDatagram ) );
    if( c.iNrHeard == MAX_BURST_HEAR )
    {
      for( int i = 0; i < 3 * MAX_BURST_HEAR; i++ )
        ASSERT_TRUE( server.reply( strHear ) );
    }

    char strBuf[MAX_MSG_SENSE];
    ASSERT_TRUE( conn.waitForMessage( 2000 ) );
    ASSERT_TRUE( sh.receiveAndAnalyze( strBuf ) );
    EXPECT_EQ( 302, listener.s.wm.getTimeLastRecvSenseMessage( ).getTime( ) );
    // Counted after one call and before any merge, so the number shows what the reader stored in
    // that run.
    EXPECT_EQ( c.iNrHeard, listener.s.wm.getNrPlayerMessagesHeard( ) );
    // one signal for the whole run, given when it is read
    EXPECT_TRUE( listener.s.wm.waitForNewInformation( ) );
  }
}

// The say text leaves whole with the cycle's commands; one that the server
// would drop is refused with a message, never cut.
TEST( SayText, TenCharactersAreSentWholeLongerOnesAreRefused )
{
  Speaker speaker( 8, 400 );
  // Takes the datagram the player sent on starting; otherwise the next receive would return it in
  // place of the commands.
  std::string strInit;
  ASSERT_TRUE( speaker.server.receive( &strInit, 1000 ) );

  ASSERT_TRUE( speaker.s.wm.setCommunicationString( "eD58283724" ) );
  // The say text travels along with a queued command, so the cycle gets a turn to send.
  speaker.act.putCommandInQueue( SoccerCommand( CMD_TURN, 30 ) );
  ASSERT_TRUE( speaker.act.sendCommands( ) );
  std::string strSent;
  ASSERT_TRUE( speaker.server.receive( &strSent, 1000 ) );
  EXPECT_NE( std::string::npos, strSent.find( "(say \"eD58283724\")" ) ) << strSent;
  // Sending empties the text, so the same words are not said again in the next cycle.
  EXPECT_STREQ( "", speaker.s.wm.getCommunicationString( ) );

  for( const char *strLong : { "hki400 -100", "a very long text that goes on" } )
  {
    // Each round captures the error output anew, so the word refused must come from this text. The
    // first one has eleven characters, just one more than allowed.
    CerrCapture err;
    EXPECT_FALSE( speaker.s.wm.setCommunicationString( strLong ) );
    EXPECT_NE( std::string::npos, err.text( ).find( "refused" ) ) << strLong;
    EXPECT_STREQ( "", speaker.s.wm.getCommunicationString( ) );
  }

  // today's server takes ten; a server that takes fewer is respected too
  speaker.s.scene.SS.setSayMsgSize( 4 );
  // Five characters are over the limit of four and are refused; exactly four pass, so the limit
  // itself is allowed.
  CerrCapture err;
  EXPECT_FALSE( speaker.s.wm.setCommunicationString( "eD582" ) );
  EXPECT_TRUE( speaker.s.wm.setCommunicationString( "eD58" ) );
}

/*****************************************************************************/
/****************************** who speaks when ******************************/
/*****************************************************************************/

TEST( Speaking, TheAgentSeeingTheBallSpeaksUnlessATeammateIsAtIt )
{
  struct Case
  {
    const char *strName;
    VecPosition posBall;
    VecPosition posTeammate;     // teammate 9
    bool        bSeenNow;
    bool        bSpeaks;
  };
  const std::vector<Case> cases = {
    { "ball seen close", { 2, 0 }, { 40, 0 }, true, true },
    { "ball seen 15 m off with its motion", { 15, 0 }, { 40, 0 }, true, true },
    { "ball seen 25 m off", { 25, 0 }, { 40, 0 }, true, false },
    { "ball close but not seen now", { 2, 0 }, { 40, 0 }, false, false },
    { "a teammate is at the ball", { 10, 0 }, { 11, 0 }, true, false },
  };
  // The agent stands at the origin, so the ball's x is its distance. In the last case the teammate
  // is 1 m from the ball and the agent 10 m; in the others the teammate is at least 15 m from it.
  for( const Case &c : cases )
  {
    SCOPED_TRACE( c.strName );
    Speaker speaker( 8, 500 );
    speaker.s.setAgent( VecPosition( 0, 0 ), 0 );
    speaker.s.setBall( c.posBall, VecPosition( 0.5, 0 ) );
    // Marks the ball's motion as known in the current cycle, which the case at 15 m relies on.
    dynamic_cast<DynamicObject *>( speaker.s.wm.getObjectPtrFromType( OBJECT_BALL ) )
      ->setTimeChangeInformation( Time( 500, 0 ) );
    speaker.s.scene.setPlayer( OBJECT_TEAMMATE_9, c.posTeammate, 500 );
    // Must follow setBall, which records a sight in the current cycle; this puts the sight back by
    // one.
    if( ! c.bSeenNow )
      speaker.s.wm.setTimeLastSeen( OBJECT_BALL, Time( 499, 0 ) );
    SoccerCommand soc( CMD_TURN, 10 );
    EXPECT_EQ( c.bSpeaks, speaker.player->shallISaySomething( soc ) );
  }
}
