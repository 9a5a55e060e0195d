// The evaluation functions the decisions are built from, on small hand-made
// pictures: how safe a pass is, how far a dribble pushes the ball, where
// the goalkeeper stands, how it moves there and which shot it saves with a
// dash at once, who covers the ball and where, whether a ball goes into the
// own goal, and where a ball is cleared to.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SkillScene.h"

namespace
{

// Centre of the own goal line. The cover spot test uses it as the far end of the line from the
// ball.
const VecPosition OWN_GOAL( -52.5, 0 );

// Tests with a single picture use the shared scene s. The table tests build a new SkillScene k for
// every row, so that players and beliefs placed for one row cannot influence the next. The scenes
// here take 6, while the goalkeeper tests pass 1.
struct Evaluation : public ::testing::Test
{
  SkillScene s{ 6 };

  void setTeammate( int iNumber, VecPosition pos )
  {
    s.scene.setPlayer( SoccerTypes::getTeammateObjectFromIndex( iNumber - 1 ),
                       pos, s.wm.getCurrentCycle( ) );
  }
};

/*****************************************************************************/
/*********************************** passes **********************************/
/*****************************************************************************/

TEST_F( Evaluation, PassMarginSaysWhoGetsThereFirst )
{
  struct Case
  {
    const char *strName;
    VecPosition posOpp;
    AngDeg      angOpp;
    bool        bSafe;
  };
  // A 20 m pass along the x axis from (0, 0).
  const std::vector<Case> cases = {
    { "nobody near the lane", { 10, 15 }, 0, true },
    { "behind the passer", { -6, 1 }, 0, true },
    { "on the line half way", { 10, 0.5 }, 0, false },
    { "two metres beside the lane, facing it", { 12, 2 }, -90, false },
    // the fixed-speed estimate missed these: a real opponent covers about
    // a metre a cycle
    { "five metres beside the end, facing it", { 18, 5 }, -90, false },
    { "beside the receiver", { 21, 1.5 }, 180, false },
    { "far beside the lane", { 10, 14 }, 0, true },
  };
  for( const Case &c : cases )
  {
    SkillScene k{ 6 };
    k.setAgent( VecPosition( -0.5, 0 ), 0 );
    k.setBall( VecPosition( 0, 0 ) );
    k.setOpponent( 2, c.posOpp, c.angOpp );
    // Starts as an illegal object so that the check on the unsafe rows can only succeed if
    // getPassMargin itself wrote the opponent into it.
    ObjectT objFirst = OBJECT_ILLEGAL;
    int     iMargin = k.player.getPassMargin( VecPosition( 0, 0 ),
                                              VecPosition( 20, 0 ),
                                              k.scene.PS.getPassEndSpeed( ),
                                              &objFirst );
    // Both sides are booleans, so a margin that is too generous fails as surely as one that is too
    // strict.
    EXPECT_EQ( iMargin >= BasicPlayer::PASS_SAFE_MARGIN, c.bSafe )
        << c.strName << ": margin " << iMargin;
    // CanOppIntercept takes no end speed, yet it has to give the opposite verdict to the margin
    // computed with getPassEndSpeed. Changing how one of them judges a pass without the other
    // breaks this.
    EXPECT_EQ( k.player.CanOppIntercept( VecPosition( 0, 0 ),
                                         VecPosition( 20, 0 ) ),
               ! c.bSafe )
        << c.strName;
    // The object is checked only where the opponent wins the race; for the other rows the test
    // leaves its value open.
    if( ! c.bSafe )
    {
      EXPECT_EQ( objFirst, OBJECT_OPPONENT_2 ) << c.strName;
    }
  }
}

TEST_F( Evaluation, APassIsSafeUpToWhereTheReceiverMeetsIt )
{
  struct Case
  {
    const char *strName;
    VecPosition posReceiver;
    AngDeg      angReceiver;
    VecPosition posOpp;
    bool        bSafeToFeet;    // judged to the receiver's place
    bool        bSafeToMeet;    // judged up to where it meets the ball
  };
  // A 20 m pass along the x axis from (0, 0) to the receiver's place.
  const std::vector<Case> cases = {
    { "a marker behind the receiver: it comes off him to the ball",
      { 20, 0 }, 180, { 24, 2 }, false, true },
    { "a marker in front of the receiver gets there first", { 20, 0 }, 180,
      { 16, 1.5 }, false, false },
    { "an opponent in the lane stays in the lane", { 20, 0 }, 180,
      { 9, 0.5 }, false, false },
    { "nobody near", { 20, 0 }, 180, { 10, 15 }, true, true },
  };
  for( const Case &c : cases )
  {
    SkillScene k{ 6 };
    k.setAgent( VecPosition( -0.5, 0 ), 0 );
    k.setBall( VecPosition( 0, 0 ) );
    k.scene.setPlayer( OBJECT_TEAMMATE_9, c.posReceiver,
                       k.wm.getCurrentCycle( ), c.angReceiver );
    k.setOpponent( 2, c.posOpp, 180 );
    double dEnd = k.scene.PS.getPassEndSpeed( );
    int    iFeet = k.player.getPassMargin( VecPosition( 0, 0 ), c.posReceiver,
                                           dEnd, nullptr );
    int    iMeet = k.player.getPassMargin( VecPosition( 0, 0 ), c.posReceiver,
                                           dEnd, nullptr, OBJECT_TEAMMATE_9 );
    EXPECT_EQ( iFeet >= BasicPlayer::PASS_SAFE_MARGIN, c.bSafeToFeet )
        << c.strName << ": margin " << iFeet;
    EXPECT_EQ( iMeet >= BasicPlayer::PASS_SAFE_MARGIN, c.bSafeToMeet )
        << c.strName << ": margin " << iMeet;
  }
}

// No opponent is placed, so there is nobody to compute a margin for and the exact constant is
// expected. The call also shows that a caller who does not need the opponent may pass nullptr.
TEST_F( Evaluation, PassMarginWithNobodyAroundIsTheNoneValue )
{
  s.setAgent( VecPosition( -0.5, 0 ), 0 );
  s.setBall( VecPosition( 0, 0 ) );
  EXPECT_EQ( s.player.getPassMargin( VecPosition( 0, 0 ), VecPosition( 20, 0 ),
                                     1.2, nullptr ),
             BasicPlayer::PASS_MARGIN_NONE );
}

// The pass ends at y = 36, beyond the touch line at 34. With no opponent in the picture, the
// positive answer can only come from where the pass goes.
TEST_F( Evaluation, APassOverTheTouchLineIsNeverSafe )
{
  s.setAgent( VecPosition( -0.5, 30 ), 0 );
  s.setBall( VecPosition( 0, 30 ) );
  EXPECT_TRUE( s.player.CanOppIntercept( VecPosition( 0, 30 ),
                                         VecPosition( 10, 36 ) ) );
}

TEST_F( Evaluation, PassValueRanksGainFreedomAndAShotAtGoal )
{
  struct Receiver
  {
    const char *strName;
    VecPosition pos;
    VecPosition posOpp;  // its nearest opponent
  };
  // From the ball at (0, 0), best first.
  const std::vector<Receiver> ranking = {
    { "free before their goal", { 40, 3 }, { 48, 20 } },
    { "free far ahead", { 20, -15 }, { 30, -20 } },
    { "free a little ahead", { 8, 10 }, { 15, 18 } },
    { "marked a little ahead", { 8, -10 }, { 9, -11 } },
    { "marked behind", { -10, 5 }, { -11, 6 } },
  };
  // Higher than the pass values expected here, so the first receiver passes the comparison. After
  // that each value must be strictly below the one before it; a tie fails too.
  double dPrev = 1e9;
  for( size_t i = 0; i < ranking.size( ); i++ )
  {
    SkillScene k{ 6 };
    k.setAgent( VecPosition( -0.5, 0 ), 0 );
    k.setBall( VecPosition( 0, 0 ) );
    k.scene.setPlayer( OBJECT_TEAMMATE_9, ranking[i].pos,
                       k.wm.getCurrentCycle( ) );
    k.setOpponent( 4, ranking[i].posOpp );
    double dValue = k.player.getPassValue(
        OBJECT_TEAMMATE_9, k.wm.getSit( ranking[i].pos ), false );
    EXPECT_LT( dValue, dPrev ) << ranking[i].strName;
    // Even the marked receiver behind the ball must stay above the none value, so a poor pass
    // remains distinguishable from no pass at all.
    EXPECT_GT( dValue, BasicPlayer::PASS_VALUE_NONE ) << ranking[i].strName;
    dPrev = dValue;
  }
}

// A ball that comes at the kicker has to be stopped by the same kick that
// sends it away: it leaves much slower than a ball at rest, and a pass
// judged at a rested ball's speed is run down.
TEST_F( Evaluation, AKickGivesLessSpeedToABallComingAtTheKicker )
{
  struct Case
  {
    const char *strName;
    VecPosition velBall;
    bool        bSafe;  // a 20 m pass with an opponent 8 m beside its way
  };
  const std::vector<Case> cases = {
    { "ball at rest", { 0, 0 }, true },
    { "ball rolling away with the pass", { 0.8, 0 }, true },
    { "ball coming at the kicker", { -1.2, 0 }, false },
    { "ball crossing fast", { 0, 1.6 }, false },
  };
  double dAtRest = 0;
  for( const Case &c : cases )
  {
    SkillScene k{ 6 };
    k.setAgent( VecPosition( -0.5, 0 ), 0 );
    k.setBall( VecPosition( 0, 0 ), c.velBall );
    k.setOpponent( 2, VecPosition( 12, 8 ), -90 );
    double dMax = k.player.getKickSpeedMax( 0 );
    if( c.velBall.getMagnitude( ) < EPSILON )
      dAtRest = dMax;
    else if( c.velBall.getX( ) > 0 )
      EXPECT_GT( dMax, dAtRest ) << c.strName;
    else
      EXPECT_LT( dMax, dAtRest - 0.5 ) << c.strName;
    EXPECT_EQ( k.player.CanOppIntercept( VecPosition( 0, 0 ),
                                         VecPosition( 20, 0 ) ),
               ! c.bSafe )
        << c.strName << ": speed " << dMax;
  }
}

TEST_F( Evaluation, PassEndSpeedIsWhatOneKickCanGiveSoTheBallLeaves )
{
  struct Case
  {
    double dDist, dWanted;
    bool   bLowered;
  };
  const std::vector<Case> cases = {
    { 8, 1.8, false }, { 18, 1.8, true }, { 30, 1.2, true }, { 45, 1.2, true },
  };
  for( const Case &c : cases )
  {
    SkillScene k{ 6 };
    k.setAgent( VecPosition( 0, 0 ), 0 );
    k.setBall( VecPosition( 0.5, 0 ) );
    VecPosition posTo = VecPosition( 0.5, 0 ) +
                        VecPosition::getVecPositionFromPolar( c.dDist, 40 );
    double dEnd = k.player.getPassEndSpeed( posTo, c.dWanted );
    EXPECT_EQ( dEnd < c.dWanted, c.bLowered ) << c.dDist;
    EXPECT_GE( dEnd, 0.5 ) << c.dDist;
    // the kick for it sends the ball on its way at once (asking for more
    // than one kick gives only nudges the ball about)
    VecPosition vel;
    k.ballAfter( k.player.kickTo( posTo, dEnd ), &vel );
    EXPECT_GT( vel.getMagnitude( ), 1.5 ) << c.dDist;
    EXPECT_LT( fabs( VecPosition::normalizeAngle( vel.getDirection( ) - 40 ) ),
               5 )
        << c.dDist;
  }
}

/*****************************************************************************/
/********************************** dribbles *********************************/
/*****************************************************************************/

TEST_F( Evaluation, DribbleLeadSaysWhetherTheDribblerGetsTheBallBackFirst )
{
  enum Outcome
  {
    FIRST,  // the dribbler is back at the ball before anybody
    TAKEN,  // an opponent gets there first
    LOST,   // the dribbler does not get it back at all
  };
  struct Case
  {
    const char *strName;
    double      dAhead;  // the ball is kicked to this far ahead of the agent
    double      dEndSpeed;
    VecPosition posOpp;
    AngDeg      angOpp;
    Outcome     outcome;
  };
  // The dribbler at (0, 0) running along the x axis, the ball at its feet.
  const std::vector<Case> cases = {
    { "short, nobody near", 4, 0.5, { 30, 25 }, 0, FIRST },
    { "short, an opponent behind", 4, 0.5, { -5, 2 }, 180, FIRST },
    { "short, an opponent in the way", 4, 0.5, { 5, 0.5 }, 180, TAKEN },
    { "short, an opponent well beside the way", 4, 0.5, { 8, 7 }, -90, FIRST },
    { "long, the same opponent beside the way", 10, 0.5, { 8, 7 }, -90,
      TAKEN },
    { "long, nobody near", 10, 0.5, { 30, 25 }, 0, FIRST },
    { "far too long for the dribbler", 30, 1.5, { 30, 25 }, 0, LOST },
  };
  for( const Case &c : cases )
  {
    SkillScene k{ 6 };
    k.setAgent( VecPosition( 0, 0 ), 0, VecPosition( 0.4, 0 ) );
    k.setBall( VecPosition( 0.6, 0 ) );
    k.setOpponent( 3, c.posOpp, c.angOpp );
    SoccerCommand soc = k.player.kickTo( VecPosition( c.dAhead, 0 ),
                                         c.dEndSpeed );
    ASSERT_EQ( soc.commandType, CMD_KICK ) << c.strName;
    int     iLead = k.player.getDribbleLead( soc );
    Outcome outcome = iLead == BasicPlayer::DRIBBLE_LEAD_LOST ? LOST
                      : iLead >= 1                            ? FIRST
                                                              : TAKEN;
    EXPECT_EQ( outcome, c.outcome ) << c.strName << ": lead " << iLead;
  }
}

// In their half a free dribbler pushes the ball well ahead and runs after
// it; with an opponent that would get to such a ball first it keeps the
// ball close.
TEST( Dribble, PushesTheBallAheadOnlyWhereTheDribblerGetsItBackFirst )
{
  struct Case
  {
    const char *strName;
    VecPosition posOpp;
    AngDeg      angOpp;
    bool        bFar;
  };
  const std::vector<Case> cases = {
    { "free", { 40, 25 }, 180, true },
    { "an opponent ahead beside the way", { 24, 5 }, -120, false },
  };
  for( const Case &c : cases )
  {
    SkillScene k{ 10 };
    k.setAgent( VecPosition( 15, 0 ), 0, VecPosition( 0.4, 0 ) );
    k.setBall( VecPosition( 15.6, 0 ) );
    k.setOpponent( 5, c.posOpp, c.angOpp );
    SoccerCommand soc = k.player.AdvancedDribble( );
    ASSERT_EQ( soc.commandType, CMD_KICK ) << c.strName << k.text( soc );
    VecPosition vel;
    k.ballAfter( soc, &vel );
    // the long dribble's ball rolls more than ten metres, the short one's
    // stays within a few metres of the dribbler's stride
    EXPECT_EQ( vel.getMagnitude( ) > 0.9, c.bFar )
        << c.strName << ": " << k.text( soc ) << " " << vel;
  }
}

TEST_F( Evaluation, ADribbleOverTheTouchLineIsLost )
{
  s.setAgent( VecPosition( 0, 32 ), 90, VecPosition( 0, 0.4 ) );
  s.setBall( VecPosition( 0, 32.6 ) );
  EXPECT_EQ( s.player.getDribbleLead( s.player.kickTo( VecPosition( 0, 40 ),
                                                       0.5 ) ),
             BasicPlayer::DRIBBLE_LEAD_LOST );
}

TEST_F( Evaluation, ADribbleLeadNeedsAKick )
{
  s.setAgent( VecPosition( 0, 0 ), 0 );
  s.setBall( VecPosition( 0.6, 0 ) );
  EXPECT_EQ( s.player.getDribbleLead( SoccerCommand( CMD_DASH, 100 ) ),
             BasicPlayer::DRIBBLE_LEAD_LOST );
}

/*****************************************************************************/
/********************************* goalkeeper ********************************/
/*****************************************************************************/

// Inside the triangle of the ball and the two posts: on the way of a shot.
bool isInShotTriangle( VecPosition posBall, VecPosition pos )
{
  const VecPosition c[3] = { posBall, VecPosition( -52.5, -7.01 ),
                             VecPosition( -52.5, 7.01 ) };
  // Each edge adds 1 or -1 according to the side of it on which the point lies. A point inside is
  // on the same side of all three, giving 3 or -3 depending on the winding, hence the absolute
  // value at the end. For a ball at (0, 0) and a point at (-46.6, 0) all three cross products are
  // negative and the sum is -3.
  int iSigns = 0;
  for( int i = 0; i < 3; i++ )
  {
    VecPosition e = c[( i + 1 ) % 3] - c[i], p = pos - c[i];
    iSigns += ( e.getX( ) * p.getY( ) - e.getY( ) * p.getX( ) ) >= -1e-9 ? 1
                                                                         : -1;
  }
  return abs( iSigns ) == 3;
}

TEST( GoalieGuardPoint, InTheWayOfTheShotFurtherOutTheFurtherTheBall )
{
  struct Case
  {
    const char *strName;
    VecPosition posBall;
    double      dDepthMin, dDepthMax;  // distance from the goal line
  };
  const std::vector<Case> cases = {
    { "ball at the halfway line", { 0, 0 }, 5.9, 6.0 },
    { "ball at the edge of the area", { -36, 0 }, 3.8, 4.1 },
    { "ball at the penalty spot", { -41.5, 0 }, 3.2, 3.4 },
    { "ball ahead on the left", { -30, 15 }, 3.5, 5.5 },
    { "ball at an angle close in", { -49, -12 }, 1.0, 2.0 },
    { "ball just in front of the goal", { -48, 0 }, 2.4, 2.6 },
  };
  for( const Case &c : cases )
  {
    VecPosition posGuard = BasicPlayer::getGoalieGuardPoint( c.posBall );
    // Turns the x coordinate into the distance from the own goal line: x = -46.5 is a depth of 6.
    double      dDepth = posGuard.getX( ) + 52.5;
    EXPECT_GE( dDepth, c.dDepthMin ) << c.strName;
    EXPECT_LE( dDepth, c.dDepthMax ) << c.strName;
    EXPECT_TRUE( isInShotTriangle( c.posBall, posGuard ) ) << c.strName;
    // a centred ball is guarded from the middle, an angled one from the
    // near half of the goal
    if( fabs( c.posBall.getY( ) ) < EPSILON )
    {
      EXPECT_NEAR( posGuard.getY( ), 0, 1e-6 ) << c.strName;
    }
    else
    {
      // A positive product means the same sign: for a ball at y = -12 the guard point must have a
      // negative y as well.
      EXPECT_GT( posGuard.getY( ) * c.posBall.getY( ), 0 ) << c.strName;
    }
  }
}

TEST( GoalieGuardPoint, StaysInFrontOfTheGoalForABallBesideIt )
{
  // The last ball lies exactly on the centre of the goal line, where the direction from the goal
  // to the ball has no length to be computed from.
  for( VecPosition posBall : { VecPosition( -52, 25 ), VecPosition( -50, -30 ),
                               VecPosition( -52.5, 0 ) } )
  {
    VecPosition posGuard = BasicPlayer::getGoalieGuardPoint( posBall );
    EXPECT_GE( posGuard.getX( ), -51.5 ) << posBall;
    EXPECT_LE( fabs( posGuard.getY( ) ), 6.0 ) << posBall;
    // An infinite x would satisfy the lower bound above, so it needs a check of its own.
    EXPECT_TRUE( std::isfinite( posGuard.getX( ) ) ) << posBall;
  }
}

TEST_F( Evaluation, ABallIntoTheGoalIsToldFromOneThatMissesOrStops )
{
  struct Case
  {
    const char *strName;
    VecPosition posBall, velBall;
    bool        bIn;
  };
  // A ball rolls about its speed divided by 0.06 in all: 0.8 gives some 13 m, short of the 22.5 m
  // to the line, while 2.8 gives over 46 m. The post decides the others: from (-35, 10), the
  // velocity (-2.5, -1.9) crosses the line near y = -3.3, inside 7.01, and (-2.5, 0.2) crosses
  // near y = 11.4, outside it.
  const std::vector<Case> cases = {
    { "hard shot at the centre", { -30, 0 }, { -2.8, 0 }, true },
    { "shot at the far post", { -35, 10 }, { -2.5, -1.9 }, true },
    { "shot wide of the post", { -35, 10 }, { -2.5, 0.2 }, false },
    { "slow ball that stops short", { -30, 0 }, { -0.8, 0 }, false },
    { "ball going upfield", { -45, 0 }, { 2.0, 0 }, false },
    { "ball across the area", { -45, -15 }, { 0, 2.5 }, false },
  };
  for( const Case &c : cases )
  {
    SkillScene k{ 1 };
    // The agent stands in the path of the central shot, and that row still expects true: the
    // answer is about the ball's path, not about whether somebody stops it.
    k.setAgent( VecPosition( -50, 0 ), 0 );
    k.setBall( c.posBall, c.velBall );
    EXPECT_EQ( k.player.isBallHeadingIntoOwnGoal( ), c.bIn ) << c.strName;
  }
}

TEST( GoalieMove, StepsSidewaysFacingTheBallAndTurnsToItWhenThere )
{
  SkillScene s{ 1 };
  VecPosition posBall( -30, 10 );
  // two metres to the side of its place, facing the ball
  VecPosition posGuard = BasicPlayer::getGoalieGuardPoint( posBall );
  VecPosition posAgent = posGuard + VecPosition( 0, -2 );
  AngDeg      angBall = ( posBall - posAgent ).getDirection( );
  s.setAgent( posAgent, angBall );
  s.setBall( posBall );
  SoccerCommand soc = s.player.moveFacingBall( posGuard, 4.0 );
  ASSERT_EQ( soc.commandType, CMD_DASH );
  // The dash must leave the body pointing at the ball although the place to reach is off to the
  // side. Turning towards the place first would lose sight of that aim, and the assertion on the
  // command type rules it out.
  EXPECT_NEAR( s.bodyAfter( soc ), angBall, 1e-6 );
  // The agent starts 2 m away, so one cycle has to gain more than 0.2 m.
  EXPECT_LT( s.agentAfter( soc ).getDistanceTo( posGuard ), 2.0 - 0.2 );

  // there: turns to face the ball
  angBall = ( posBall - posGuard ).getDirection( );
  // Already in place but 60 degrees off: position no longer calls for a dash, and a single turn
  // must bring the body within 5 degrees.
  s.setAgent( posGuard, angBall + 60 );
  s.setBall( posBall );
  soc = s.player.moveFacingBall( posGuard, 4.0 );
  ASSERT_EQ( soc.commandType, CMD_TURN );
  EXPECT_LT( fabs( VecPosition::normalizeAngle( s.bodyAfter( soc ) -
                                                angBall ) ),
             5 );
}

/*****************************************************************************/
/*********************************** defence *********************************/
/*****************************************************************************/

// Across the ball's way, a step to the side is a full dash forwards or a
// backward one; facing the ball it is a sideways dash at less than half
// the push.
TEST( GoalieMove, AcrossTheBallsWayASideStepIsAFullDash )
{
  SkillScene  s{ 1 };
  VecPosition posBall( -25, 0 );
  VecPosition posGuard = BasicPlayer::getGoalieGuardPoint( posBall );
  for( double dSide : { -2.0, 2.0 } )
  {
    VecPosition posAgent = posGuard + VecPosition( 0, dSide );
    AngDeg      angBall = ( posBall - posAgent ).getDirection( );
    s.setAgent( posAgent, angBall + 90 );
    s.setBall( posBall );
    EXPECT_NEAR( s.player.getGuardBodyAngle( ), angBall + 90, 1e-6 );
    SoccerCommand soc = s.player.moveAcrossBall( posGuard, 10.0 );
    ASSERT_EQ( soc.commandType, CMD_DASH ) << dSide;
    EXPECT_NEAR( s.bodyAfter( soc ), angBall + 90, 1e-6 ) << dSide;
    double dAcross = 2.0 - s.agentAfter( soc ).getDistanceTo( posGuard );
    // facing the ball, the same step
    s.setAgent( posAgent, angBall );
    s.setBall( posBall );
    double dFacing = 2.0 - s.agentAfter( s.player.moveFacingBall( posGuard, 10.0 ) )
                               .getDistanceTo( posGuard );
    EXPECT_GT( dAcross, 0.4 ) << dSide;
    EXPECT_GT( dAcross, 1.5 * dFacing ) << dSide;
  }

  // Facing the ball at its place: it turns across the ball's way, to the
  // side nearer its body, and stays there.
  s.setAgent( posGuard, 30 );
  s.setBall( posBall );
  SoccerCommand soc = s.player.moveAcrossBall( posGuard, 10.0 );
  ASSERT_EQ( soc.commandType, CMD_TURN );
  EXPECT_NEAR( s.bodyAfter( soc ), 90, 5 );
  EXPECT_LT( s.agentAfter( soc ).getDistanceTo( posGuard ), 0.1 );
  // far from its place it turns and runs as before
  s.setAgent( posGuard + VecPosition( 12, 0 ), 90 );
  s.setBall( posBall );
  EXPECT_EQ( s.text( s.player.moveAcrossBall( posGuard, 10.0 ) ),
             s.text( s.player.moveFacingBall( posGuard, 10.0 ) ) );
}

// A shot the goalkeeper gets to by dashing at once in one direction; none
// when no dash without a turn brings the ball into its catch area before
// the goal line.
TEST( GoalieSave, ADashAtOnceWhereItReachesTheShot )
{
  struct Case
  {
    const char *strName;
    AngDeg      angBody;
    VecPosition posAim;  // where on the goal line the shot goes
    bool        bSave;
  };
  const VecPosition posKeeper( -48, 0 ), posShot( -34, 0 );
  const std::vector<Case> cases = {
    { "at the keeper", 90, { -52.5, 0 }, true },
    { "to its front side, across the way", 90, { -52.5, 5.5 }, true },
    { "to its back side, across the way", 90, { -52.5, -5 }, true },
    { "facing the shot, the same ball aside", 0, { -52.5, 5.5 }, false },
    { "into the far corner", 90, { -52.5, -6.9 }, false },
  };
  for( const Case &c : cases )
  {
    SkillScene s{ 1 };
    s.setAgent( posKeeper, c.angBody );
    s.setBall( posShot, ( c.posAim - posShot ).setMagnitude( 2.7 ) );
    SoccerCommand soc = s.player.getDashSave( );
    EXPECT_EQ( ! soc.isIllegal( ), c.bSave ) << c.strName;
    if( soc.isIllegal( ) )
      continue;
    ASSERT_EQ( soc.commandType, CMD_DASH ) << c.strName;
    // Dashing so every cycle brings the ball into the catch area, before
    // it crosses the line.
    VecPosition pos = posKeeper, vel( 0, 0 );
    VecPosition posBall = posShot;
    VecPosition velBall = ( c.posAim - posShot ).setMagnitude( 2.7 );
    bool        bCaught = false;
    for( int i = 0; i < 15 && ! bCaught && posBall.getX( ) > -52.5; i++ )
    {
      s.wm.predictStateAfterDash( soc.dPower, &pos, &vel, nullptr, c.angBody,
                                  OBJECT_ILLEGAL, soc.dAngle );
      posBall += velBall;
      velBall *= s.scene.SS.getBallDecay( );
      bCaught = s.wm.isInCatchArea( posBall, pos, c.angBody );
    }
    EXPECT_TRUE( bCaught ) << c.strName;
  }
}

// Shots from the edge of the box at a goalkeeper on its guard point with
// its body across the ball's way, followed cycle by cycle: its save
// catches each before the line. The hands reach only in front of its body
// line, so a run that ends beside a ball behind that line is no save.
TEST( GoalieSave, RunsToACatchInFrontOfItsBody )
{
  struct Case
  {
    VecPosition posShot;
    double      dAimY;    // where the shot crosses the goal line
    AngDeg      angBody;  // relative to the direction to the shot
  };
  const std::vector<Case> cases = {
    { { -42, 0 }, 3.5, -90 },
    { { -42, 5 }, -2.5, 90 },
    { { -38, 5 }, -4.5, 90 },
  };
  for( const Case &c : cases )
  {
    SkillScene  s{ 1 };
    VecPosition pos = BasicPlayer::getGoalieGuardPoint( c.posShot ), vel;
    AngDeg angBody = ( c.posShot - pos ).getDirection( ) + c.angBody;
    AngDeg angNeck = angBody;
    VecPosition posBall = c.posShot;
    VecPosition velBall =
        ( VecPosition( -52.5, c.dAimY ) - c.posShot ).setMagnitude( 2.8 );
    bool bCaught = false;
    for( int i = 1; i < 20 && ! bCaught && posBall.getX( ) > -52.5; i++ )
    {
      s.setNow( i );
      s.setAgent( pos, angBody, vel );
      s.setBall( posBall, velBall );
      bCaught = s.wm.isInCatchArea( posBall, pos, angBody );
      SoccerCommand soc = s.player.saveShot( );
      ASSERT_TRUE( soc.commandType == CMD_DASH || soc.commandType == CMD_TURN )
          << c.posShot;
      s.wm.predictAgentStateAfterCommand( soc, &pos, &vel, &angBody,
                                          &angNeck );
      posBall += velBall;
      velBall *= s.scene.SS.getBallDecay( );
    }
    EXPECT_TRUE( bCaught ) << c.posShot << " aimed at " << c.dAimY;
  }
}

// How far a ball lies outside the catch area: in front within reach it is
// inside, beside the body just behind its line still inside, further
// behind or further out outside.
TEST_F( Evaluation, TheCatchGapCountsOnlyTheHandsReach )
{
  struct Case
  {
    const char *strName;
    VecPosition posRel;  // the ball, in the frame of the body
    double      dGap;
  };
  const std::vector<Case> cases = {
    { "straight ahead within reach", { 0.7, 0 }, -0.5 },
    { "ahead, just beyond reach", { 1.5, 0 }, 0.3 },
    { "beside the body", { 0, 1.0 }, -0.2 },
    { "just behind the body line, beside it", { -0.3, 1.0 }, -0.2 },
    { "behind the body line", { -1.0, 0.3 }, 0.5 },
  };
  for( const Case &c : cases )
  {
    SkillScene s{ 1 };
    VecPosition posKeeper( -50, 0 );
    AngDeg      angBody = 30;
    VecPosition posBall = posKeeper + VecPosition( c.posRel ).rotate( angBody );
    EXPECT_NEAR( s.player.getCatchGap( posBall, posKeeper, angBody ), c.dGap,
                 0.02 ) << c.strName;
  }
}

TEST( CoverSpot, BetweenTheBallAndTheGoalAtMostThreeMetresOut )
{
  struct Case
  {
    VecPosition posBall;
    double      dFromBall;
  };
  // The last ball is only 2 m from the goal, so the spot lies 1 m from it, midway, instead of at
  // the full 3 m.
  const std::vector<Case> cases = {
    { { -20, 10 }, 3.0 }, { { -40, -5 }, 3.0 }, { { -50.5, 0 }, 1.0 } };
  for( const Case &c : cases )
  {
    VecPosition posCover = BasicPlayer::getCoverSpot( c.posBall );
    EXPECT_NEAR( posCover.getDistanceTo( c.posBall ), c.dFromBall, 1e-6 )
        << c.posBall;
    // The two distances add up to the direct one only if the spot lies on the segment between ball
    // and goal; a detour to either side makes the sum larger.
    EXPECT_NEAR( posCover.getDistanceTo( c.posBall ) +
                     posCover.getDistanceTo( OWN_GOAL ),
                 c.posBall.getDistanceTo( OWN_GOAL ), 1e-6 )
        << c.posBall;
  }
}

// Beside the goal near the byline the cover stands in the way of the pass
// back across the box, towards the penalty spot; just inside that corner
// or further out it still covers the way to goal.
TEST( CoverSpot, BesideTheGoalAtTheBylineInTheWayOfThePassBack )
{
  struct Case
  {
    VecPosition posBall;
    bool        bCutBack;
  };
  const VecPosition posSpot( -41.5, 0 );
  const std::vector<Case> cases = {
    { { -51, 22 }, true },  { { -50, -13 }, true }, { { -44, 25 }, true },
    { { -51, 8 }, false },  { { -38, 20 }, false },
  };
  for( const Case &c : cases )
  {
    VecPosition posCover = BasicPlayer::getCoverSpot( c.posBall );
    VecPosition posTowards = c.bCutBack ? posSpot : OWN_GOAL;
    // on the way from the ball to where it is covered against
    EXPECT_NEAR( posCover.getDistanceTo( c.posBall ) +
                     posCover.getDistanceTo( posTowards ),
                 c.posBall.getDistanceTo( posTowards ), 1e-6 )
        << c.posBall;
    if( c.bCutBack )
    {
      EXPECT_NEAR( posCover.getDistanceTo( c.posBall ), 6.0, 1e-6 ) << c.posBall;
    }
  }
}

TEST_F( Evaluation, TheFieldPlayerNearestTheWayToGoalCovers )
{
  struct Case
  {
    const char              *strName;
    VecPosition              posAgent;
    std::vector<VecPosition> teammates;  // numbers 2, 3, ...
    VecPosition              posGoalie;
    bool                     bCover;
  };
  // The ball at (-20, 0): the cover spot is (-23, 0).
  const std::vector<Case> cases = {
    { "first at the ball itself", { -19, 0 }, { { -35, 0 } }, { -50, 0 },
      false },
    { "nearest the spot after the one at the ball", { -27, 0 },
      { { -20.5, 1 }, { -10, 5 } }, { -50, 0 }, true },
    { "another one nearer the spot", { -27, 0 },
      { { -20.5, 1 }, { -24, 0 } }, { -50, 0 }, false },
    { "the goalkeeper nearer the spot does not count", { -27, 0 },
      { { -20.5, 1 }, { -10, 5 } }, { -24, 0 }, true },
  };
  // The agent at (-27, 0) is 4 m from the spot. The teammate at (-20.5, 1) is only about 2.7 m
  // from it but is the one going to the ball, so it does not compete. A teammate at (-24, 0), 1 m
  // away, takes the job; a goalkeeper at the same place does not.
  for( const Case &c : cases )
  {
    SkillScene k{ 6 };
    k.setAgent( c.posAgent, 0 );
    k.setBall( VecPosition( -20, 0 ) );
    // Indices count from zero and index 0 is the goalkeeper, placed separately below, so the first
    // entry goes to index 1, which is number 2.
    for( size_t i = 0; i < c.teammates.size( ); i++ )
      k.scene.setPlayer( SoccerTypes::getTeammateObjectFromIndex( (int)i + 1 ),
                         c.teammates[i], k.wm.getCurrentCycle( ), 180 );
    k.scene.setPlayer( OBJECT_TEAMMATE_1, c.posGoalie, k.wm.getCurrentCycle( ) );
    EXPECT_EQ( k.player.isCoverPlayer( ), c.bCover ) << c.strName;
  }
}

TEST_F( Evaluation, AClearanceGoesWhereTheOpponentsAreNot )
{
  s.setAgent( VecPosition( -40.5, 10 ), 0 );
  s.setBall( VecPosition( -40, 10 ) );
  // opponents ahead and to the middle
  s.setOpponent( 9, VecPosition( -30, 10 ) );
  s.setOpponent( 10, VecPosition( -28, 2 ) );
  s.setOpponent( 11, VecPosition( -25, -6 ) );
  s.setOpponent( 8, VecPosition( -15, 14 ) );
  VecPosition posTo = s.player.getClearanceTarget( );
  // Together the bounds leave a strip on the wing: further out than the opponent at y = 14, yet at
  // least 2 m inside the touch line.
  EXPECT_GT( posTo.getX( ), -40 );               // upfield
  EXPECT_GT( posTo.getY( ), 14 );                // out to the wing
  EXPECT_LT( fabs( posTo.getY( ) ), 34 - 2 + 1e-6 );  // on the pitch
  // The target must also pass the margin test used for passes, here with an end speed of 1.5, so
  // being away from the opponents' positions is not enough if one of them can reach the lane in
  // time.
  EXPECT_GE( s.player.getPassMargin( s.wm.getBallPos( ), posTo, 1.5, nullptr ),
             BasicPlayer::PASS_SAFE_MARGIN );
}

// In our third a clearance goes upfield or out to the ball's side, even
// where the way across the face of the goal is the freer one; further up
// it may go across.
TEST( Clearance, InOurThirdNeverAcrossTheFaceOfTheGoal )
{
  struct Case
  {
    const char *strName;
    VecPosition posBall;
    bool        bAcrossAllowed;
  };
  const std::vector<Case> cases = {
    { "in our third", { -40, 10 }, false },
    { "in our third, the other wing", { -38, -12 }, false },
    { "in midfield", { 0, 10 }, true },
  };
  for( const Case &c : cases )
  {
    SkillScene  s{ 6 };
    double      dSide = c.posBall.getY( ) >= 0 ? 1.0 : -1.0;
    VecPosition posB = c.posBall;
    s.setAgent( posB - VecPosition( 0.5, 0 ), 0 );
    s.setBall( posB );
    // the ball's wing crowded ahead, the middle and the far side free
    const VecPosition crowd[] = { { 8, 2 }, { 10, 9 }, { 14, 15 }, { 18, 5 },
                                  { 24, 12 }, { 26, 0 } };
    int iNr = 2;
    for( VecPosition rel : crowd )
      s.setOpponent( iNr++, posB + VecPosition( rel.getX( ), dSide * rel.getY( ) ) );
    VecPosition posTo = s.player.getClearanceTarget( );
    double      dAcross = -dSide * ( posTo.getY( ) - posB.getY( ) );
    EXPECT_GT( posTo.getX( ), posB.getX( ) ) << c.strName;
    if( c.bAcrossAllowed )
      EXPECT_GT( dAcross, 1.0 ) << c.strName << " " << posTo;
    else
      EXPECT_LE( dAcross, 1e-6 ) << c.strName << " " << posTo;
  }
}

}  // namespace
