// The low-level skills: turning body and neck, moving, searching the ball,
// and handling a ball within reach. Each situation is set up directly in a
// world model; the outcome of the chosen command is read from the world
// model's own one-cycle prediction (which is checked against the real
// server elsewhere) or from the text that would go to the server.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CaptureStream.h"
#include "SkillScene.h"

namespace
{

// The server gets whole numbers: a kick's power and direction are cut to
// integers, which moves the kicked ball by up to a few centimetres.
const double KICK_TOL = 0.06;

AngDeg angleDiff( AngDeg a1, AngDeg a2 )
{
  return fabs( VecPosition::normalizeAngle( a1 - a2 ) );
}

struct Skills : public ::testing::Test, public SkillScene
{
};

/*****************************************************************************/
/************************* body, neck and movement ***************************/
/*****************************************************************************/

TEST_F( Skills, TurnBodyToPointFacesThePointFromWhereTheAgentDrifts )
{
  struct Case
  {
    const char *strName;
    int         iType;
    VecPosition vel;
    AngDeg      angBody;
    VecPosition posTo;
    double      dTurnExp;     // the argument, where it is worth knowing
  };
  const double NONE = UnknownDoubleValue;
  const std::vector<Case> cases = {
    { "straight ahead", 0, { 0, 0 }, 0, { 10, 0 }, 0 },
    { "90 to the side at rest", 0, { 0, 0 }, 0, { 0, 10 }, 90 },
    { "across 180", 0, { 0, 0 }, 170, { -10, -3.527 }, NONE },
    { "moving: inertia and drift", 0, { 0.3, 0 }, 0, { 5, 5 }, NONE },
    // inertia 6.25 of the type: 1 + 6.25 * 0.2 times the wanted turn
    { "heterogeneous type", PredictionScene::HETERO, { 0.2, 0 }, 0,
      { 10, 5 }, NONE },
  };
  for( const Case &c : cases )
  {
    scene.useType( c.iType );
    setAgent( VecPosition( 0, 0 ), c.angBody, c.vel );
    SoccerCommand soc = player.turnBodyToPoint( c.posTo, 1 );
    ASSERT_EQ( soc.commandType, CMD_TURN ) << c.strName;
    if( c.dTurnExp != NONE )
    {
      EXPECT_NEAR( soc.dAngle, c.dTurnExp, 1e-9 ) << c.strName;
    }
    VecPosition posAfter = agentAfter( soc );
    EXPECT_LT( angleDiff( bodyAfter( soc ),
                          ( c.posTo - posAfter ).getDirection( ) ), 1e-6 )
        << c.strName;
  }
  scene.useType( 0 );
}

TEST_F( Skills, TurnsThatTheInertiaMakesTooLargeAreClippedToMaxMoment )
{
  // 90 degrees at speed 0.5 would need 315.
  setAgent( VecPosition( 0, 0 ), 0, VecPosition( 0.5, 0 ) );
  EXPECT_EQ( text( player.turnBodyToPoint( VecPosition( 0.5, 10 ), 1 ) ),
             "(turn 180)" );
}

TEST_F( Skills, TurnBackToPointPointsTheBackAtIt )
{
  setAgent( VecPosition( 3, 4 ), 20 );
  VecPosition   posTo( 3, 14 );
  SoccerCommand soc = player.turnBackToPoint( posTo, 1 );
  EXPECT_LT( angleDiff( bodyAfter( soc ) + 180,
                        ( posTo - agentAfter( soc ) ).getDirection( ) ), 1e-6 );
}

TEST_F( Skills, TurnNeckToPointLooksAtItOrAsFarAsTheNeckGoes )
{
  struct Case
  {
    const char   *strName;
    AngDeg        angNeckRel;
    VecPosition   posLook;
    SoccerCommand socBody;
    AngDeg        angNeckRelExp;     // after both commands
  };
  const std::vector<Case> cases = {
    { "to the left", 0, { 5, 5 }, SoccerCommand( CMD_ILLEGAL ), 45 },
    { "from a turned neck", -60, { 5, 5 }, SoccerCommand( CMD_ILLEGAL ), 45 },
    { "behind, left", 0, { -5, 1 }, SoccerCommand( CMD_ILLEGAL ), 90 },
    { "behind, right", 30, { -5, -1 }, SoccerCommand( CMD_ILLEGAL ), -90 },
    // The body turns by 90 this cycle: the neck looks straight on.
    { "after a turn", 0, { 0, 5 }, SoccerCommand( CMD_TURN, 90 ), 0 },
  };
  for( const Case &c : cases )
  {
    setAgent( VecPosition( 0, 0 ), 0, VecPosition( 0, 0 ), c.angNeckRel );
    SoccerCommand soc = player.turnNeckToPoint( c.posLook, c.socBody );
    ASSERT_EQ( soc.commandType, CMD_TURNNECK ) << c.strName;
    // The server adds the moment to the neck relative to the body, which
    // a body turn does not change.
    EXPECT_NEAR( c.angNeckRel + soc.dAngle, c.angNeckRelExp, 1e-3 )
        << c.strName;
    EXPECT_FALSE( text( soc ).empty( ) ) << c.strName;
  }
}

TEST_F( Skills, SearchBallKeepsTurningToOneSideAndChoosesAnewAfterAPause )
{
  auto turnOf = []( SoccerCommand soc )
  { return soc.commandType == CMD_TURN ? soc.dAngle : UnknownDoubleValue; };

  // The ball was last believed on the left: a search turns left by 60.
  setAgent( VecPosition( 0, 0 ), 0 );
  setBall( VecPosition( 5, 3 ) );
  EXPECT_NEAR( turnOf( player.searchBall( ) ), 60, 1e-6 );
  // The second call in the same cycle gives the same command.
  setBall( VecPosition( 5, -3 ) );
  EXPECT_NEAR( turnOf( player.searchBall( ) ), 60, 1e-6 );

  // Next cycle: the picture now puts the ball on the right, yet the search
  // goes on to the left.
  setNow( 11 );
  setAgent( VecPosition( 0, 0 ), 60 );
  setBall( VecPosition( 5, -3 ) );
  EXPECT_NEAR( turnOf( player.searchBall( ) ), 60, 1e-6 );

  // After more than three cycles without searching, the side is chosen
  // again: now to the right.
  setNow( 15 );
  setAgent( VecPosition( 0, 0 ), 0 );
  setBall( VecPosition( 5, -3 ) );
  EXPECT_NEAR( turnOf( player.searchBall( ) ), -60, 1e-6 );
}

TEST_F( Skills, MoveToPosWalksBackwardsToAPointCloseBehind )
{
  struct Case
  {
    const char *strName;
    int         iType;
    VecPosition posTo;
    double      dDistBack;
    bool        bMoveBack;
    CommandT    comExp;
  };
  const std::vector<Case> cases = {
    { "2 behind, back distance 3", 0, { -2, 0 }, 3, false, CMD_DASH },
    { "heterogeneous type", PredictionScene::HETERO, { -2, 0 }, 3, false,
      CMD_DASH },
    { "2 behind, back distance 1: turn", 0, { -2, 0 }, 1, false, CMD_TURN },
    { "ahead", 0, { 2, 0 }, 0, false, CMD_DASH },
    { "move back, point ahead: turn the back", 0, { 2, 0 }, 0, true, CMD_TURN },
    { "move back, point behind", 0, { -2, 0 }, 0, true, CMD_DASH },
  };
  for( const Case &c : cases )
  {
    scene.useType( c.iType );
    setAgent( VecPosition( 0, 0 ), 0 );
    SoccerCommand soc = player.moveToPos( c.posTo, 10, c.dDistBack,
                                          c.bMoveBack, 1 );
    ASSERT_EQ( soc.commandType, c.comExp ) << c.strName;
    if( soc.commandType != CMD_DASH )
      continue;
    // The dash goes out with a positive power (the server ignores negative
    // ones) and moves the agent the right way, at the type's own rate.
    std::string strText = text( soc );
    double dPower = 0, dDir = 0;
    int iNr = sscanf( strText.c_str( ), "(dash %lf %lf", &dPower, &dDir );
    EXPECT_GE( dPower, 0 ) << c.strName << " " << strText;
    double dMove = agentAfter( soc ).getX( );
    if( c.posTo.getX( ) < 0 )
    {
      EXPECT_EQ( iNr, 2 ) << strText;
      EXPECT_EQ( dDir, 180 ) << strText;
      // As far as the type's rate, effort and back_dash_rate allow.
      double dRate = wm.getDashPowerRate( scene.objAgent ) *
                     wm.getAgentEffort( );
      EXPECT_NEAR( dMove, -std::min( 2.0, 100 * 0.7 * dRate ), 1e-9 )
          << c.strName;
    }
    else
      EXPECT_GT( dMove, 0 ) << c.strName;
  }
  scene.useType( 0 );
}

TEST_F( Skills, DirectTowardsBrakesBeforeManyTurns )
{
  // Fast along the body with the point behind: the turns would be weak, so
  // the agent first brakes with a dash towards its own position.
  setAgent( VecPosition( 0, 0 ), 0, VecPosition( 0.8, 0 ) );
  SoccerCommand soc = player.directTowards( VecPosition( -20, 0 ), 10 );
  ASSERT_EQ( soc.commandType, CMD_DASH );
  EXPECT_LT( soc.dPower, 0 );
  EXPECT_EQ( text( soc ), "(dash 100 180)" );
  VecPosition pos, vel;
  AngDeg      angBody, angNeck;
  wm.predictAgentStateAfterCommand( soc, &pos, &vel, &angBody, &angNeck );
  EXPECT_LT( vel.getMagnitude( ), 0.8 * 0.4 - 0.1 );

  // At rest one turn does: it turns towards the point.
  setAgent( VecPosition( 0, 0 ), 0 );
  soc = player.directTowards( VecPosition( 0, 20 ), 10 );
  EXPECT_EQ( text( soc ), "(turn 90)" );

  // Already facing it: nothing to do.
  CerrCapture err;
  EXPECT_TRUE( player.directTowards( VecPosition( 20, 0 ), 10 ).isIllegal( ) );
  EXPECT_EQ( err.text( ), "direct towards: 0 turns\n" );
}

TEST_F( Skills, CommandsOfSimpleIntentionsAsTheServerGetsThem )
{
  setAgent( VecPosition( -40, 0 ), 90 );
  setBall( VecPosition( -39, 1 ) );
  struct Case
  {
    SoccerCommand soc;
    const char   *strText;
  };
  const std::vector<Case> cases = {
    { player.listenTo( OBJECT_BALL ), "(attentionto off)" },
    { player.listenTo( OBJECT_TEAMMATE_7 ), "(attentionto our 7)" },
    { player.listenTo( OBJECT_OPPONENT_3 ), "(attentionto opp 3)" },
    { player.teleportToPos( VecPosition( -10.5, 3.9 ) ), "(move -11 4)" },  // rounded
    { player.tackle( ), "(tackle 100)" },
    { player.communicate( "abc" ), "(say \"abc\")" },
  };
  for( const Case &c : cases )
    EXPECT_EQ( text( c.soc ), c.strText );
  // The catch goes towards the ball, relative to the body.
  SoccerCommand soc = player.catchBall( );
  EXPECT_EQ( soc.commandType, CMD_CATCH );
  EXPECT_NEAR( soc.dAngle, -45, 1e-6 );
}

/*****************************************************************************/
/******************************** ball control *******************************/
/*****************************************************************************/

TEST_F( Skills, FreezeBallStopsABallWithinReach )
{
  struct Case
  {
    const char *strName;
    int         iType;
    VecPosition posBall, velBall;
  };
  const std::vector<Case> cases = {
    { "rolling past in front", 0, { 0.6, 0.2 }, { 0, 0.6 } },
    { "coming in from the side", 0, { 0.1, -0.7 }, { 0.2, 0.8 } },
    { "rolling away", 0, { 0.5, 0 }, { 0.3, 0 } },
    { "heterogeneous type", PredictionScene::HETERO, { -0.4, 0.8 },
      { 0.5, 0 } },
  };
  for( const Case &c : cases )
  {
    scene.useType( c.iType );
    setAgent( VecPosition( 0, 0 ), 0 );
    setBall( c.posBall, c.velBall );
    SoccerCommand soc = player.freezeBall( );
    ASSERT_EQ( soc.commandType, CMD_KICK ) << c.strName;
    EXPECT_FALSE( text( soc ).empty( ) ) << c.strName;
    VecPosition vel;
    VecPosition pos = ballAfter( soc, &vel );
    EXPECT_LT( vel.getMagnitude( ), 0.1 ) << c.strName;
    EXPECT_LT( pos.getDistanceTo( wm.predictAgentPos( 1, 0 ) ),
               0.8 * kickDist( ) ) << c.strName;
  }
  scene.useType( 0 );
}

TEST_F( Skills, FreezeBallTooFastKicksAtFullPowerAndKeepsTheBallInReach )
{
  // Behind the agent at the edge of reach and fast: 100 cannot stop it,
  // but it stays within reach.
  setAgent( VecPosition( 0, 0 ), 0 );
  setBall( VecPosition( -0.3, 0.9 ), VecPosition( 0, -2.0 ) );
  SoccerCommand soc = player.freezeBall( );
  ASSERT_EQ( soc.commandType, CMD_KICK );
  EXPECT_EQ( soc.dPower, 100 );
  VecPosition vel;
  VecPosition pos = ballAfter( soc, &vel );
  EXPECT_GT( vel.getMagnitude( ), 0.1 );
  EXPECT_LT( pos.getDistanceTo( wm.predictAgentPos( 1, 0 ) ),
             0.8 * kickDist( ) );
}

TEST_F( Skills, FreezeBallPutsABallThatWouldStopOutOfReachInsideIt )
{
  // The agent drifts away from a ball at the edge of its reach: stopped,
  // the ball would be left behind; instead it goes along at most 0.7 of the
  // reach from where the agent will be.
  setAgent( VecPosition( 0, 0 ), 0, VecPosition( 0.8, 0 ) );
  setBall( VecPosition( -0.9, 0.3 ), VecPosition( 0, 0 ) );
  VecPosition posAgentNext = wm.predictAgentPos( 1, 0 );
  SoccerCommand soc = player.freezeBall( );
  ASSERT_EQ( soc.commandType, CMD_KICK );
  VecPosition pos = ballAfter( soc );
  EXPECT_LE( pos.getDistanceTo( posAgentNext ), 0.7 * kickDist( ) + KICK_TOL );
}

TEST_F( Skills, AccelerateBallToVelocityGivesTheVelocityOrItsDirection )
{
  struct Case
  {
    const char *strName;
    VecPosition velBall, velDes;
    bool        bExact;     // else only the direction is kept
  };
  const std::vector<Case> cases = {
    { "from rest", { 0, 0 }, { 1.5, 0.5 }, true },
    { "against the roll", { 0.5, 0 }, { -1.0, 0.4 }, true },
    { "too fast: full power, same direction", { 0, 0.8 }, { 3.0, 0 },
      false },
  };
  for( const Case &c : cases )
  {
    setAgent( VecPosition( 0, 0 ), 30 );
    setBall( VecPosition( 0.5, 0.2 ), c.velBall );
    SoccerCommand soc = player.accelerateBallToVelocity( c.velDes );
    ASSERT_EQ( soc.commandType, CMD_KICK ) << c.strName;
    VecPosition vel;
    ballAfter( soc, &vel );
    vel /= scene.SS.getBallDecay( );    // the kicked velocity
    if( c.bExact )
      EXPECT_LT( vel.getDistanceTo( c.velDes ), KICK_TOL ) << c.strName;
    else
    {
      EXPECT_EQ( soc.dPower, 100 ) << c.strName;
      EXPECT_LT( angleDiff( vel.getDirection( ), c.velDes.getDirection( ) ),
                 1.0 ) << c.strName;
    }
  }
}

TEST_F( Skills, KickBallCloseToBodyPutsTheBallNextToTheBody )
{
  struct Case
  {
    const char *strName;
    VecPosition posAgent;
    AngDeg      angBody, angKick;
    VecPosition posBall, velBall;
    VecPosition posExp;
  };
  // 0.3 + 0.085 + 0.16 * 0.7 from the agent.
  const double D = 0.497;
  const std::vector<Case> cases = {
    { "to the left", { 0, 0 }, 0, 90, { 0.6, 0 }, { 0, 0 }, { 0, D } },
    { "rolling ball", { 10, 5 }, 45, -90, { 10.5, 5.3 }, { 0.2, -0.1 },
      VecPosition( 10, 5 ) + VecPosition::getVecPositionFromPolar( D, -45 ) },
    // The spot would lie over the side line: 0.2 inside it on the same ray.
    { "over the side line", { 0, 33.6 }, 90, 0, { 0.5, 33.6 }, { 0, 0 },
      { 0, 33.8 } },
    { "over the goal line", { 52.2, 0 }, 0, 0, { 52.0, 0.5 }, { 0, 0 },
      { 52.3, 0 } },
  };
  for( const Case &c : cases )
  {
    setAgent( c.posAgent, c.angBody );
    setBall( c.posBall, c.velBall );
    SoccerCommand soc = player.kickBallCloseToBody( c.angKick, 0.16 );
    ASSERT_EQ( soc.commandType, CMD_KICK ) << c.strName;
    ASSERT_LE( soc.dPower, 100 ) << c.strName;
    VecPosition pos = ballAfter( soc );
    EXPECT_LT( pos.getDistanceTo( c.posExp ), KICK_TOL ) << c.strName;
  }
}

TEST_F( Skills, KickBallCloseToBodyNeverAsksForMoreThanMaxPower )
{
  // A still ball in front, wanted at the edge of the reach behind: too far
  // for one kick. A full kick, also during our own dead ball when the
  // agent looks at the ball.
  for( PlayModeT pm : { PM_PLAY_ON, PM_FREE_KICK_LEFT } )
  {
    wm.setPlayMode( pm );
    setAgent( VecPosition( 0, 0 ), 0 );
    setBall( VecPosition( 1.0, 0.3 ) );
    SoccerCommand soc = player.kickBallCloseToBody( 180, 1.0 );
    ASSERT_EQ( soc.commandType, CMD_KICK ) << (int)pm;
    EXPECT_EQ( soc.dPower, 100 ) << (int)pm;
    EXPECT_FALSE( text( soc ).empty( ) ) << (int)pm;
  }
  // During our own dead ball with the ball out of view, turn to it first.
  setAgent( VecPosition( 0, 0 ), 0, VecPosition( 0, 0 ), -90 );
  setBall( VecPosition( 1.0, 0.3 ) );
  EXPECT_EQ( player.kickBallCloseToBody( 180, 1.0 ).commandType, CMD_TURN );
}

// The power a ball at rest at posBall (agent at the origin, body 0) needs to
// be kicked towards posTarget with end speed 0.5.
double neededPower( WorldModel &wm, VecPosition posBall, VecPosition posTarget )
{
  double dSpeed = wm.getKickSpeedToTravel( posBall.getDistanceTo( posTarget ),
                                           0.5 );
  return wm.getKickPowerForSpeed( dSpeed );
}

TEST_F( Skills, KickToAcceptsAShortKickOnlyWithAnOpponentAtTheBall )
{
  // The ball behind the agent at the edge of its reach has a poor kick
  // rate; choose targets that need 1.0, 1.15 and 1.4 times maxpower.
  VecPosition posBall( -0.95, 0.2 );
  setAgent( VecPosition( 0, 0 ), 0 );
  setBall( posBall );
  struct Case
  {
    const char *strName;
    double      dFactor;
    bool        bOpponent;
    bool        bFullKick;   // else the ball is put next to the body
  };
  const std::vector<Case> cases = {
    { "needs 1.0", 1.0, false, true },
    { "needs 1.15, nobody near", 1.15, false, false },
    { "needs 1.15, opponent at the ball", 1.15, true, true },
    { "needs 1.4, opponent at the ball", 1.4, true, false },
  };
  for( const Case &c : cases )
  {
    // The target straight along the kick, as far as the factor asks.
    double dDist = 1.0;
    while( dDist < 60 &&
           neededPower( wm, posBall, posBall + VecPosition( 0, dDist ) ) <
               c.dFactor * 100 )
      dDist += 0.01;
    VecPosition posTarget = posBall + VecPosition( 0, dDist );
    ASSERT_LT( dDist, 60 ) << c.strName;

    SkillScene s;
    s.setAgent( VecPosition( 0, 0 ), 0 );
    if( c.bOpponent )
      s.setOpponent( 4, posBall + VecPosition( -1.5, 0 ) );
    s.setBall( posBall );
    SoccerCommand soc = s.player.kickTo( posTarget, 0.5 );
    ASSERT_EQ( soc.commandType, CMD_KICK ) << c.strName;
    VecPosition vel;
    VecPosition pos = s.ballAfter( soc, &vel );
    if( c.bFullKick )
    {
      EXPECT_GE( soc.dPower, 99.99 ) << c.strName;
      EXPECT_LT( angleDiff( vel.getDirection( ), 90 ), 0.5 ) << c.strName;
    }
    else
      EXPECT_NEAR( pos.getDistanceTo( s.wm.predictAgentPos( 1, 0 ) ), 0.497,
                   KICK_TOL ) << c.strName;
  }
}

TEST_F( Skills, KickToAPointTooFarAcceleratesFreezesOrRepositions )
{
  // 60 m with end speed 1.5 needs more than ball_speed_max.
  struct Case
  {
    const char *strName;
    VecPosition posBall, velBall;
    const char *strChoice;
  };
  const std::vector<Case> cases = {
    // Kick rate near the full one: 100 gives more than 0.85 * 2.7.
    { "well placed", { 0.45, 0 }, { 0, 0 }, "accelerate" },
    // Good rate, but the ball rolls against the kick: stop it first.
    { "rolling back", { 0.45, 0 }, { -0.8, 0 }, "freeze" },
    // Poor rate: put the ball in front first.
    { "behind at the edge", { -0.95, 0.2 }, { 0, 0 }, "reposition" },
  };
  for( const Case &c : cases )
  {
    setAgent( VecPosition( 0, 0 ), 0 );
    setBall( c.posBall, c.velBall );
    VecPosition   posTarget = c.posBall + VecPosition( 60, 0 );
    SoccerCommand soc = player.kickTo( posTarget, 1.5 );
    ASSERT_EQ( soc.commandType, CMD_KICK ) << c.strName;
    std::string strChoice;
    VecPosition vel;
    VecPosition pos = ballAfter( soc, &vel );
    if( soc.dPower >= 99.99 && angleDiff( vel.getDirection( ), 0 ) < 0.5 )
      strChoice = "accelerate";
    else if( vel.getMagnitude( ) < 0.1 )
      strChoice = "freeze";
    else if( fabs( pos.getDistanceTo( wm.predictAgentPos( 1, 0 ) ) - 0.497 ) <
             KICK_TOL )
      strChoice = "reposition";
    EXPECT_EQ( strChoice, c.strChoice ) << c.strName;
  }
}

TEST_F( Skills, KickToAvoidsKickingTheBallIntoTheAgent )
{
  // The ball in front, the target behind the agent: the ball must pass the
  // body, not end in it.
  setAgent( VecPosition( 0, 0 ), 0 );
  setBall( VecPosition( 0.5, 0 ) );
  SoccerCommand soc = player.kickTo( VecPosition( -1.0, 0.1 ), 0 );
  ASSERT_EQ( soc.commandType, CMD_KICK );
  EXPECT_GT( ballAfter( soc ).getDistanceTo( wm.predictAgentPos( 1, 0 ) ),
             scene.SS.getPlayerSize( ) + scene.SS.getBallSize( ) - 1e-6 );
}

TEST_F( Skills, CollideWithBallTurnsOrDashesIntoTheBallOrGivesUp )
{
  struct Case
  {
    const char *strName;
    VecPosition posBall, velBall;
    CommandT    comExp;
  };
  const std::vector<Case> cases = {
    { "rolling into the agent", { 1.2, 0 }, { -1.0, 0 }, CMD_TURN },
    { "half a metre ahead", { 0.5, 0 }, { 0, 0 }, CMD_DASH },
    { "out of range for one cycle", { 3, 0 }, { 0.5, 0 }, CMD_ILLEGAL },
    { "beside, moving away", { 0, 0.8 }, { 0, 0.5 }, CMD_ILLEGAL },
  };
  for( const Case &c : cases )
  {
    setAgent( VecPosition( 0, 0 ), 0 );
    setBall( c.posBall, c.velBall );
    SoccerCommand soc = player.collideWithBall( );
    EXPECT_EQ( soc.commandType, c.comExp ) << c.strName;
    if( ! soc.isIllegal( ) )
    {
      EXPECT_LT( agentAfter( soc ).getDistanceTo(
                     wm.predictPosAfterNrCycles( OBJECT_BALL, 1 ) ),
                 scene.SS.getPlayerSize( ) + scene.SS.getBallSize( ) )
          << c.strName;
    }
  }
}

TEST_F( Skills, TurnWithBallTurnsKicksAwayStopsOrPutsTheBallFirst )
{
  struct Case
  {
    const char *strName;
    VecPosition posBall, velBall;
    bool        bOpponent;
    const char *strChoice;
  };
  const std::vector<Case> cases = {
    { "ball still kickable after the turn", { 0.5, 0.2 }, { 0, 0 }, false,
      "turn" },
    { "opponent on the ball's side", { 0.5, 0.2 }, { 0, 0 }, true, "away" },
    { "ball rolling out of reach", { 0.6, 0 }, { 0.5, 0 }, false, "stop" },
    { "still ball behind, too far for the turn", { -0.9, -0.4 }, { 0, 0 },
      false, "put" },
  };
  for( const Case &c : cases )
  {
    SkillScene s;
    s.setAgent( VecPosition( 0, 0 ), 0 );
    if( c.bOpponent )
      s.setOpponent( 2, VecPosition( 1.8, 0.5 ) );
    s.setBall( c.posBall, c.velBall );
    SoccerCommand soc = s.player.turnWithBallTo( 120, 45, 0.2 );
    VecPosition   vel;
    VecPosition   pos = s.ballAfter( soc, &vel );
    VecPosition   posAgent = s.wm.predictAgentPos( 1, 0 );
    std::string   strChoice;
    if( soc.commandType == CMD_TURN &&
        angleDiff( s.bodyAfter( soc ), 120 ) < 1e-6 )
      strChoice = "turn";
    else if( soc.commandType == CMD_KICK && pos.getX( ) < -0.3 &&
             c.bOpponent )
      strChoice = "away";                  // to the side away from it
    else if( soc.commandType == CMD_KICK && vel.getMagnitude( ) < 0.1 )
      strChoice = "stop";
    else if( soc.commandType == CMD_KICK &&
             pos.getDistanceTo( posAgent + VecPosition::getVecPositionFromPolar(
                                    0.497, 120 ) ) < KICK_TOL )
      strChoice = "put";                   // where the body will face
    EXPECT_EQ( strChoice, c.strChoice ) << c.strName;
  }
}

TEST_F( Skills, TurnWithBallUsesTheKickableMarginOfTheAgentsType )
{
  // The ball rolls to 0.89 from the agent: within 0.8 of the reach of the
  // heterogeneous type (margin 0.75), so it turns; not of type 0 (margin
  // 0.7), which runs into the ball first.
  struct Case
  {
    int      iType;
    CommandT comExp;
  };
  for( Case c : { Case{ 0, CMD_DASH }, Case{ PredictionScene::HETERO,
                                            CMD_TURN } } )
  {
    SkillScene s;
    s.scene.useType( c.iType );
    s.setAgent( VecPosition( 0, 0 ), 0 );
    s.setBall( VecPosition( 0.69, 0 ), VecPosition( 0.2, 0 ) );
    EXPECT_EQ( s.player.turnWithBallTo( 90, 45, 0.2 ).commandType, c.comExp )
        << "type " << c.iType;
  }
}

TEST_F( Skills, BallSkillsGiveNothingForABallFarOutOfReach )
{
  // No kick rate, no kick: the server would refuse a kick anyway.
  setAgent( VecPosition( 0, 0 ), 0 );
  setBall( VecPosition( 10, 0 ) );
  EXPECT_TRUE( player.freezeBall( ).isIllegal( ) );
  EXPECT_TRUE( player.kickTo( VecPosition( 30, 0 ), 1 ).isIllegal( ) );
  EXPECT_TRUE( player.kickBallCloseToBody( 0, 0.16 ).isIllegal( ) );
  EXPECT_TRUE( player.accelerateBallToVelocity( VecPosition( 1, 0 ) )
                   .isIllegal( ) );
}

}  // namespace
