// The last metres of an interception: which command interceptClose and the
// goalie's interceptCloseGoalie choose, and that the chosen command gets the
// ball within reach by the world model's own one-cycle prediction.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SkillScene.h"

namespace
{

struct CloseInterception : public ::testing::Test, public SkillScene
{
  // Distance between the ball and the agent after the agent's command,
  // both one cycle on.
  double distAfter( SoccerCommand soc ) const
  {
    return agentAfter( soc ).getDistanceTo(
        wm.predictPosAfterNrCycles( OBJECT_BALL, 1 ) );
  }
};

TEST_F( CloseInterception, AFarBallGivesNothingAndThatIsCached )
{
  setAgent( VecPosition( 0, 0 ), 0 );
  setBall( VecPosition( 12, 0 ), VecPosition( -1, 0 ) );
  EXPECT_TRUE( player.interceptClose( ).isIllegal( ) );
  EXPECT_TRUE( wm.isFeatureRelevant( FEATURE_INTERCEPT_CLOSE ) );
  EXPECT_TRUE( wm.getFeature( FEATURE_INTERCEPT_CLOSE ).getCommand( )
                   .isIllegal( ) );
}

TEST_F( CloseInterception, TheAnswerIsCachedForTheCycle )
{
  setAgent( VecPosition( 0, 0 ), 60 );
  setBall( VecPosition( 0.9, 0.3 ), VecPosition( -0.2, 0 ) );
  SoccerCommand soc = player.interceptClose( );
  ASSERT_FALSE( soc.isIllegal( ) );
  // The picture changes within the cycle (no new message): same answer.
  setBall( VecPosition( 12, 0 ) );
  EXPECT_EQ( text( player.interceptClose( ) ), text( soc ) );
  // A new cycle computes anew.
  setNow( 11 );
  setAgent( VecPosition( 0, 0 ), 60 );
  setBall( VecPosition( 12, 0 ) );
  EXPECT_TRUE( player.interceptClose( ).isIllegal( ) );
}

TEST_F( CloseInterception, ChoosesTheCommandByTheSituation )
{
  struct Case
  {
    const char *strName;
    VecPosition posAgent;
    AngDeg      angBody;
    VecPosition velAgent;
    VecPosition posBall, velBall;
    bool        bOpponent;      // an opponent 2 m from the agent
    CommandT    comExp;
    double      dArgExp;        // the turn angle or the sign of the power
  };
  const double ANY = UnknownDoubleValue;
  const std::vector<Case> cases = {
    // The ball comes slowly to the agent's feet: one turn faces the
    // attacking direction and keeps the ball.
    { "turn to face the attack", { 0, 0 }, 60, { 0, 0 }, { 0.9, 0.3 },
      { -0.2, 0 }, false, CMD_TURN, -60 },
    // The same with an opponent close: take the ball with one dash, facing
    // whichever way.
    { "opponent close: dash", { 0, 0 }, 60, { 0, 0 }, { 0.9, 0.3 },
      { -0.2, 0 }, true, CMD_DASH, ANY },
    // Near the opponents' goal the wanted direction is the goal's centre.
    { "x > 31: towards the goal", { 40, 10 }, 0, { 0, 0 }, { 40.5, 10.3 },
      { -0.1, 0 }, false, CMD_TURN,
      atan2( -10, 12.5 ) * 180 / M_PI },
    { "x < 31: straight ahead", { 20, 10 }, 30, { 0, 0 }, { 20.5, 10.3 },
      { -0.1, 0 }, false, CMD_TURN, -30 },
  };
  for( const Case &c : cases )
  {
    SkillScene s;
    s.setAgent( c.posAgent, c.angBody, c.velAgent );
    if( c.bOpponent )
      s.setOpponent( 9, c.posAgent + VecPosition( 2, 0 ) );
    s.setBall( c.posBall, c.velBall );
    SoccerCommand soc = s.player.interceptClose( );
    ASSERT_EQ( soc.commandType, c.comExp ) << c.strName;
    if( c.dArgExp != ANY )
    {
      EXPECT_NEAR( soc.dAngle, c.dArgExp, 0.1 ) << c.strName;
    }
    // Whichever it is, the ball is within reach next cycle.
    EXPECT_LT( s.wm.predictAgentPosAfterCommand( soc ).getDistanceTo(
                   s.wm.predictPosAfterNrCycles( OBJECT_BALL, 1 ) ),
               s.kickDist( ) ) << c.strName;
  }
}

TEST_F( CloseInterception, PrefersRunningIntoTheBallToADashWhenFacingAway )
{
  // Running away from the attacking direction, too fast for a turn to face
  // it in time; the ball rolls towards the agent. A dash into the ball
  // beats both braking and the plain one-dash interception.
  setAgent( VecPosition( 0, 0 ), 180, VecPosition( -0.5, 0 ) );
  setBall( VecPosition( -2.0, 0 ), VecPosition( 1.0, 0 ) );
  SoccerCommand soc = player.interceptClose( );
  ASSERT_EQ( soc.commandType, CMD_DASH );
  EXPECT_GT( soc.dPower, 0 );          // not the braking dash
  EXPECT_LT( distAfter( soc ),
             scene.SS.getPlayerSize( ) + scene.SS.getBallSize( ) );
}

TEST_F( CloseInterception, BrakesWithABackwardDashThatTheServerCarriesOut )
{
  // Facing away from the attack and moving on, the ball coming slowly: the
  // agent stops (a dash towards 180 on the wire) and turns next cycle.
  setAgent( VecPosition( 0, 0 ), 180, VecPosition( -0.6, 0 ) );
  setBall( VecPosition( 0, 1.8 ), VecPosition( 0, -0.55 ) );
  SoccerCommand soc = player.interceptClose( );
  ASSERT_EQ( soc.commandType, CMD_DASH ) << text( soc );
  EXPECT_LT( soc.dPower, 0 );
  EXPECT_EQ( text( soc ), "(dash 100 180)" );
  VecPosition pos, vel;
  AngDeg      angBody, angNeck;
  wm.predictAgentStateAfterCommand( soc, &pos, &vel, &angBody, &angNeck );
  EXPECT_LT( vel.getMagnitude( ), 0.6 * 0.4 ) << "it brakes";
}

TEST_F( CloseInterception, GoalieDashesOrTurnsToCatchOrGivesUp )
{
  struct Case
  {
    const char *strName;
    AngDeg      angBody;
    VecPosition posBall, velBall;
    CommandT    comExp;
  };
  const std::vector<Case> cases = {
    // The ball crosses the goalie's body line 1.5 m ahead: one dash there.
    { "across in front", 90, { -49.3, 2.5 }, { 0, -1.5 }, CMD_DASH },
    // Too far for two cycles.
    { "far", 0, { -40, 0 }, { -0.5, 0 }, CMD_ILLEGAL },
    // Passing too fast beside the goalie.
    { "out of reach in two cycles", 0, { -50, 4.0 }, { 0, 2.5 },
      CMD_ILLEGAL },
  };
  for( const Case &c : cases )
  {
    SkillScene s( 1 );
    s.setAgent( VecPosition( -50, 0 ), c.angBody );
    s.setBall( c.posBall, c.velBall );
    SoccerCommand soc = s.player.interceptCloseGoalie( );
    ASSERT_EQ( soc.commandType, c.comExp ) << c.strName;
    if( soc.isIllegal( ) )
      continue;
    EXPECT_LT( s.wm.predictAgentPosAfterCommand( soc ).getDistanceTo(
                   s.wm.predictPosAfterNrCycles( OBJECT_BALL, 1 ) ),
               s.scene.SS.getCatchableAreaL( ) ) << c.strName;
  }
}

TEST_F( CloseInterception, GoalieTurnsFirstWhenTheBallIsBesideHim )
{
  // The ball will lie beside the goalie in two cycles; the body faces away
  // from it: turn now, dash next cycle.
  SkillScene s( 1 );
  s.setAgent( VecPosition( -50, 0 ), 0 );
  s.setBall( VecPosition( -50, 2.8 ), VecPosition( 0, -0.6 ) );
  SoccerCommand soc = s.player.interceptCloseGoalie( );
  ASSERT_EQ( soc.commandType, CMD_TURN ) << s.text( soc );
  EXPECT_GT( soc.dAngle, 45 );
}

}  // namespace
