// The tactical skills: intercepting, dribbling, passing, holding the ball,
// sweeping the view, the goalie's interception point and the race to a
// rolling ball. Decisions are checked on hand-made pictures; interception
// is also followed cycle by cycle through the world model's own motion
// model.

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FieldGeometry.h"
#include "SkillScene.h"

namespace
{

AngDeg angleDiff( AngDeg a1, AngDeg a2 )
{
  return fabs( VecPosition::normalizeAngle( a1 - a2 ) );
}

bool sameCommand( const SoccerCommand &soc1, const SoccerCommand &soc2 )
{
  return soc1.commandType == soc2.commandType && soc1.dPower == soc2.dPower &&
         soc1.dAngle == soc2.dAngle;
}

struct Tactics : public ::testing::Test, public SkillScene
{
};

/*****************************************************************************/
/**************************** dribble and pass *******************************/
/*****************************************************************************/

TEST_F( Tactics, DribbleTurnsWithTheBallWhenTheDirectionIsTooFarOff )
{
  scene.PS.setDribbleAngThr( 30 );
  setAgent( VecPosition( 0, 0 ), 0 );
  setBall( VecPosition( 0.5, 0.1 ) );
  SoccerCommand soc = player.dribble( 40, DRIBBLE_FAST );
  EXPECT_TRUE( sameCommand( soc, player.turnWithBallTo( 40, 45, 0.2 ) ) );
  // Within the threshold it kicks ahead.
  EXPECT_EQ( player.dribble( 25, DRIBBLE_FAST ).commandType, CMD_KICK );
}

TEST_F( Tactics, DribbleKicksAheadAlongTheBodyAndStaysOnThePitch )
{
  struct Case
  {
    const char *strName;
    VecPosition posAgent;
    AngDeg      angBody;
    DribbleT    d;
    VecPosition posAim;
  };
  const std::vector<Case> cases = {
    { "slow", { 0, 0 }, 0, DRIBBLE_SLOW, { 5, 0 } },
    { "with the ball", { -10, 3 }, -90, DRIBBLE_WITHBALL, { -10, -1 } },
    { "fast to the goal line", { 45, 25 }, 0, DRIBBLE_FAST, { 49.5, 25 } },
    { "fast to the side line", { 45, 25 }, 90, DRIBBLE_FAST, { 45, 31 } },
  };
  for( const Case &c : cases )
  {
    SkillScene s;
    s.setAgent( c.posAgent, c.angBody );
    s.setBall( c.posAgent +
               VecPosition::getVecPositionFromPolar( 0.5, c.angBody + 10 ) );
    SoccerCommand soc = s.player.dribble( c.angBody, c.d );
    ASSERT_EQ( soc.commandType, CMD_KICK ) << c.strName;
    EXPECT_TRUE( sameCommand( soc, s.player.kickTo( c.posAim, 0.5 ) ) )
        << c.strName;
  }
}

TEST_F( Tactics, DribbleGoesAfterTheBallRatherThanTapIt )
{
  // The ball already rolls to the dribble point: the kick would be a tap,
  // so the agent runs after the ball.
  setAgent( VecPosition( 0, 0 ), 0 );
  double dSpeed = wm.getKickSpeedToTravel( 3.4, 0.5 );
  setBall( VecPosition( 0.6, 0 ), VecPosition( dSpeed - 0.01, 0 ) );
  SoccerCommand socKick = player.kickTo( VecPosition( 4, 0 ), 0.5 );
  ASSERT_EQ( socKick.commandType, CMD_KICK );
  ASSERT_LT( socKick.dPower, 7 );
  SoccerCommand soc = player.dribble( 0, DRIBBLE_WITHBALL );
  EXPECT_NE( soc.commandType, CMD_KICK );
  EXPECT_FALSE( soc.isIllegal( ) );
}

TEST_F( Tactics, DirectPassKicksWithTheEndSpeedOfItsKind )
{
  setAgent( VecPosition( 0, 0 ), 0 );
  setBall( VecPosition( 0.5, 0 ) );
  VecPosition posTo( 15, 8 );
  EXPECT_TRUE( sameCommand( player.directPass( posTo, PASS_NORMAL ),
                            player.kickTo( posTo, 1.2 ) ) );
  EXPECT_TRUE( sameCommand( player.directPass( posTo, PASS_FAST ),
                            player.kickTo( posTo, 1.8 ) ) );
  EXPECT_TRUE( player.directPass( posTo, PASS_ILLEGAL ).isIllegal( ) );
}

/*****************************************************************************/
/******************************* hold the ball *******************************/
/*****************************************************************************/

TEST_F( Tactics, HoldBallTurnsToGoalWhenTheBallLiesWhereItWouldBePut )
{
  struct Case
  {
    const char *strName;
    AngDeg      angBody;
  };
  // The ball 0.7 straight ahead of the body, nobody near.
  for( Case c : { Case{ "facing 0", 0 }, Case{ "facing 90", 90 } } )
  {
    SkillScene s;
    VecPosition posAgent( 30, 20 );
    s.setAgent( posAgent, c.angBody );
    s.setBall( posAgent + VecPosition::getVecPositionFromPolar( 0.7,
                                                                c.angBody ) );
    SoccerCommand soc = s.player.holdBall( );
    ASSERT_EQ( soc.commandType, CMD_TURN ) << c.strName;
    EXPECT_LT( angleDiff( s.bodyAfter( soc ),
                          ( VecPosition( 52.5, 0 ) - posAgent ).getDirection( ) ),
               1e-6 ) << c.strName;
  }
}

TEST_F( Tactics, HoldBallKeepsTheBallAwayFromACloseOpponent )
{
  // The opponent stands to the right front, facing the agent's left: the
  // ball goes 45 degrees off the line from it, away from where it faces.
  VecPosition posAgent( 0, 0 ), posOpp( 2, -2 );
  setAgent( posAgent, 0 );
  setOpponent( 6, posOpp, 135 );
  setBall( VecPosition( 0.5, 0.2 ) );
  SoccerCommand soc = player.holdBall( );
  ASSERT_EQ( soc.commandType, CMD_KICK );
  VecPosition posBall = ballAfter( soc );
  AngDeg angAway = ( posAgent - posOpp ).getDirection( );    // 135
  // (135 - 135) is not positive: the sign is -(-1), the ball goes to 180.
  EXPECT_LT( angleDiff( ( posBall - posAgent ).getDirection( ), angAway + 45 ),
             5 );
  EXPECT_NEAR( posBall.getDistanceTo( posAgent ), 0.3 + 0.085 + 0.7 * 0.7,
               0.06 );
}

/*****************************************************************************/
/******************************** sweep the view *****************************/
/*****************************************************************************/

TEST_F( Tactics, CycleNeckSweepsInStepsOf60AndWrapsAtTheLimit )
{
  for( AngDeg angBody : { 0.0, 170.0, -100.0 } )
  {
    AngDeg angNeckRel = -80;
    std::vector<AngDeg> gazes;
    for( int i = 0; i < 5; i++ )
    {
      setNow( 20 + i );
      setAgent( VecPosition( 10, -5 ), angBody, VecPosition( 0, 0 ),
                angNeckRel );
      SoccerCommand soc = player.cycleNeck( );
      ASSERT_EQ( soc.commandType, CMD_TURNNECK );
      // The server keeps the neck within 90 of the body.
      angNeckRel = std::max( -90.0, std::min( 90.0, angNeckRel + soc.dAngle ) );
      gazes.push_back( std::round( angNeckRel ) );
    }
    EXPECT_EQ( gazes, ( std::vector<AngDeg>{ -20, 40, 90, -80, -20 } ) )
        << "body " << angBody;
  }
}

/*****************************************************************************/
/************************ the race to a rolling ball *************************/
/*****************************************************************************/

TEST_F( Tactics, PredictFindsTheFirstCycleAPlayerReachesTheBall )
{
  struct Case
  {
    const char *strName;
    VecPosition posBall, velBall;
    std::vector<VecPosition> players;
    int         iFinishExp;
  };
  const std::vector<Case> cases = {
    // Radius 2.44 at cycle 4 is short of 3, 3.4 at cycle 5 reaches.
    { "ball at rest 3 away", { 0, 0 }, { 0, 0 }, { { 3, 0 } }, 5 },
    { "ball at the feet", { 0, 0 }, { 0, 0 }, { { 0.5, 0 } }, 1 },
    // The ball comes to the second player: 1 at cycle 1 reaches it.
    { "rolling to the nearer", { 0, 0 }, { 2, 0 }, { { -5, 0 }, { 2.5, 0 } },
      1 },
  };
  for( const Case &c : cases )
  {
    std::vector<VecPosition> players = c.players;
    int   iFinish = -1;
    float fX = 77, fY = 77;
    player.Predict( c.posBall, c.velBall, (int)players.size( ),
                    players.data( ), iFinish, fX, fY );
    EXPECT_EQ( iFinish, c.iFinishExp ) << c.strName;
  }

  int   iFinish = -1;
  float fX = 77, fY = 77;
  player.Predict( VecPosition( 0, 0 ), VecPosition( 1, 0 ), 0, nullptr,
                  iFinish, fX, fY );
  EXPECT_EQ( iFinish, 1000 );
  EXPECT_EQ( fX, 77 );      // nothing else is set
}

TEST_F( Tactics, PredictEndsForAPlayerAtAnUnknownPlace )
{
  // Broken input must not keep the agent in the loop.
  VecPosition players[1] = { VecPosition( NAN, 0 ) };
  int   iFinish = -1;
  float fX = 0, fY = 0;
  player.Predict( VecPosition( 0, 0 ), VecPosition( 1, 0 ), 1, players,
                  iFinish, fX, fY );
  EXPECT_EQ( iFinish, 1000 );
}

/*****************************************************************************/
/***************************** interception point ****************************/
/*****************************************************************************/

TEST_F( Tactics, GoalieInterceptionPointOnlyForBallsIntoThePenaltyArea )
{
  // A goalie of ours in front of the goal.
  SkillScene s( 1 );
  s.setAgent( VecPosition( -50, 0 ), 0 );

  // The ball stays outside the penalty area.
  s.setBall( VecPosition( -20, 5 ), VecPosition( -0.5, 0 ) );
  int iCycles = 77;
  VecPosition pos = s.player.getActiveInterceptionPointBall( &iCycles, true );
  EXPECT_EQ( iCycles, -1 );
  EXPECT_EQ( pos, VecPosition( 0, 0 ) );

  // A shot towards the goal: the goalie gets it within its catch range.
  s.setBall( VecPosition( -35, 4 ), VecPosition( -2.5, -0.3 ) );
  pos = s.player.getInterceptionPointBall( &iCycles, true );
  ASSERT_GE( iCycles, 0 );
  EXPECT_TRUE( s.wm.isInOwnPenaltyArea( pos ) );
  EXPECT_EQ( pos, s.wm.predictPosAfterNrCycles( OBJECT_BALL, iCycles + 1 ) );
  EXPECT_NO_FATAL_FAILURE( s.player.getInterceptionPointBall( nullptr, true ) );
}

/*****************************************************************************/
/*************************** intercept, cycle by cycle ***********************/
/*****************************************************************************/

// Plays a skill out in the world model's own physics, without noise: the
// cycles until the ball is within dReach of the agent, -1 when it is not
// after 40 or once it is in the goal behind x = -52.5.
int followSkill( SkillScene &s, const std::function<SoccerCommand( )> &skill,
                 double dReach, VecPosition posAgent, AngDeg angBody,
                 VecPosition posBall, VecPosition velBall,
                 const std::function<void( )> &afterFirst = nullptr )
{
  VecPosition velAgent( 0, 0 );
  AngDeg      angNeck = angBody;
  Stamina     sta( 8000, 1, 1 );
  for( int i = 0; i <= 40 && posBall.getX( ) > -PITCH_HALF_LENGTH; i++ )
  {
    s.setNow( 100 + i );
    s.setAgent( posAgent, angBody, velAgent,
                VecPosition::normalizeAngle( angNeck - angBody ), sta );
    s.setBall( posBall, velBall );
    if( posAgent.getDistanceTo( posBall ) < dReach )
      return i;
    SoccerCommand soc = skill( );
    if( i == 0 && afterFirst )
      afterFirst( );
    s.wm.predictBallInfoAfterCommand( soc, &posBall, &velBall );
    s.wm.predictAgentStateAfterCommand( soc, &posAgent, &velAgent, &angBody,
                                        &angNeck, &sta );
  }
  return -1;
}

// The interception played out until the ball is kickable (catchable for the
// goalie); iPredicted the cycles it predicted at first.
int followIntercept( SkillScene &s, bool bGoalie, VecPosition posAgent,
                     AngDeg angBody, VecPosition posBall, VecPosition velBall,
                     int *iPredicted )
{
  double dReach = bGoalie ? s.scene.SS.getCatchableAreaL( ) : s.kickDist( );
  return followSkill(
      s, [&] { return s.player.intercept( bGoalie ); }, dReach, posAgent,
      angBody, posBall, velBall, [&] {
        *iPredicted = std::max(
            0, (int)s.wm.getFeature( FEATURE_INTERCEPTION_POINT_BALL ).getInfo( ) -
                   s.wm.getCurrentCycle( ) );
      } );
}

TEST_F( Tactics, InterceptGetsRollingBallsWithinReachInThePredictedTime )
{
  struct Case
  {
    const char *strName;
    AngDeg      angBody;
    VecPosition posBall, velBall;
  };
  const std::vector<Case> cases = {
    { "head-on", 0, { 15, 0 }, { -1.5, 0 } },
    { "crossing in front", 0, { 8, 10 }, { 0, -1.6 } },
    { "from behind, overtaking", 0, { -6, 1 }, { 1.8, 0 } },
    { "away, slow", 90, { 3, 3 }, { 0.6, 0.4 } },
    { "passing behind the back", 180, { 4, -6 }, { -0.2, 1.5 } },
    { "close, rolling past", 45, { 1.5, -2 }, { 0, 1.2 } },
  };
  for( const Case &c : cases )
  {
    SkillScene s;
    int iPredicted = -1;
    int iCycles = followIntercept( s, false, VecPosition( 0, 0 ), c.angBody,
                                   c.posBall, c.velBall, &iPredicted );
    ASSERT_GE( iCycles, 0 ) << c.strName;
    EXPECT_LE( iCycles, iPredicted + 2 ) << c.strName << " predicted "
                                         << iPredicted;
  }
}

TEST_F( Tactics, InterceptWithTheHeterogeneousType )
{
  SkillScene s;
  s.scene.useType( PredictionScene::HETERO );
  int iPredicted = -1;
  int iCycles = followIntercept( s, false, VecPosition( 0, 0 ), 0,
                                 VecPosition( 8, 10 ), VecPosition( 0, -1.6 ),
                                 &iPredicted );
  ASSERT_GE( iCycles, 0 );
  EXPECT_LE( iCycles, iPredicted + 2 );
}

TEST_F( Tactics, GoalieInterceptCatchesShotsOnTarget )
{
  struct Case
  {
    const char *strName;
    VecPosition posBall, velBall;
  };
  const std::vector<Case> cases = {
    { "straight", { -38, 0 }, { -2.5, 0 } },
    { "to the far post", { -36, -8 }, { -2.4, 0.8 } },
    { "slow from the side", { -45, 10 }, { -0.5, -1.2 } },
  };
  for( const Case &c : cases )
  {
    SkillScene s( 1 );
    int iPredicted = -1;
    int iCycles = followIntercept( s, true, VecPosition( -50, 0 ), 0,
                                   c.posBall, c.velBall, &iPredicted );
    EXPECT_GE( iCycles, 0 ) << c.strName;
  }
}

// The keeper in its guard place, facing the ball, against shots at the
// posts from the edge of the area or further, played out with the skill in
// the world model's own physics (from cycle 0, the kick's): each shot is
// within its catch before the line. Closer in, some shots at the far post
// are beyond any keeper.
void expectCatchesOfShotsAtThePosts(
    const std::function<SoccerCommand( SkillScene & )> &skill )
{
  struct Case
  {
    const char *strName;
    VecPosition posBall;
    double      dAimY, dSpeed;
  };
  const std::vector<Case> cases = {
    { "centre, to the left post", { -36, 0 }, -6.5, 2.7 },
    { "centre, to the right post", { -36, 0 }, 6.5, 2.7 },
    { "wide, across to the far post", { -40, -12 }, 6.5, 2.7 },
    { "wide, to the near post", { -40, -12 }, -6.5, 2.7 },
    { "from the right, across to the far post", { -34, 10 }, -6.5, 2.9 },
  };
  for( const Case &c : cases )
  {
    SkillScene  s( 1 );
    VecPosition posGuard = BasicPlayer::getGoalieGuardPoint( c.posBall );
    VecPosition velBall( c.dSpeed,
                         ( VecPosition( -PITCH_HALF_LENGTH, c.dAimY ) - c.posBall )
                             .getDirection( ),
                         POLAR );
    int iCycles = followSkill(
        s, [&] { return skill( s ); }, s.scene.SS.getCatchableAreaL( ),
        posGuard, ( c.posBall - posGuard ).getDirection( ), c.posBall, velBall );
    EXPECT_GE( iCycles, 0 ) << c.strName;
  }
}

TEST_F( Tactics, GoalieInterceptReachesShotsAtThePostsFromItsGuardPlace )
{
  expectCatchesOfShotsAtThePosts(
      []( SkillScene &s ) { return s.player.intercept( true ); } );
}

// The keeper's save gives up none of the interception's catches from its
// guard place.
TEST_F( Tactics, GoalieSaveReachesShotsAtThePostsFromItsGuardPlace )
{
  expectCatchesOfShotsAtThePosts(
      []( SkillScene &s ) { return s.player.saveShot( ); } );
}

TEST_F( Tactics, InterceptOfABallAtTheFeetTurnsToFaceTheAttack )
{
  // The ball rests at the agent's feet: the close interception only turns
  // the body to the opponents' goal line, keeping the ball.
  setAgent( VecPosition( 0, 0 ), 120 );
  setBall( VecPosition( 0.2, 0.25 ) );
  SoccerCommand soc = player.intercept( false );
  ASSERT_EQ( soc.commandType, CMD_TURN );
  EXPECT_LT( angleDiff( bodyAfter( soc ), 0 ), 1e-6 );
}

}  // namespace
