// The picture advanced by one cycle after a body message: the agent by its
// sensed momentum and the commands the server executed, the ball by its
// velocity or the agent's kick, the other players by their drift; and the
// collisions the sensed speed gives away.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "PerceptionFixture.h"

namespace
{

// The agent at the centre spot looking along the x axis; the next body
// message is of the following cycle.
struct Scene : public Perception
{
  Scene( VecPosition velAgent = VecPosition( 0, 0 ), AngDeg angNeck = 0 )
  {
    placeAgent( VecPosition( 0, 0 ), angNeck, velAgent );
    wm.initParticlesAgent( VecPosition( 0, 0 ) );
  }

  // A command sent in this cycle that the server executed at the step.
  void sent( SoccerCommand soc )
  {
    wm.processQueuedCommands( &soc, 1 );
    wm.setNrOfCommands( soc.commandType,
                        wm.getNrOfCommands( soc.commandType ) + 1 );
  }

  // The next body message: speed relative to the neck, and the body's
  // angle relative to the neck (the negated head angle).
  void nextBody( double dSpeed, AngDeg angSpeed = 0, AngDeg angBodyRelNeck = 0 )
  {
    at( now( ) + 1 );
    wm.processNewAgentInfo( VQ_HIGH, VA_NORMAL, 8000, 1, dSpeed, angSpeed,
                            angBodyRelNeck, 0, 0, 0, VecPosition( 0, 0 ) );
    wm.updateAgentAndBallAfterSense( );
  }

  bool particlesAt( VecPosition pos )
  {
    for( int i = 0; i < NR_PARTICLES_AGENT; i++ )
      if( wm.getParticlesAgent( )[i].getDistanceTo( pos ) > 1e-9 )
        return false;
    return true;
  }
};

struct DeadReckoning : public ::testing::Test, public Scene
{
};

void expectNear( VecPosition p, VecPosition q, const char *strName )
{
  EXPECT_NEAR( p.getX( ), q.getX( ), 1e-9 ) << strName;
  EXPECT_NEAR( p.getY( ), q.getY( ), 1e-9 ) << strName;
}

TEST_F( DeadReckoning, SensedSpeedGivesCollisionsAway )
{
  struct Case
  {
    const char *strName;
    VecPosition posBall;                 // moving at (0.3, 0) to +0.3
    double      dSpeedSensed;
    bool        bTeammateNear;
    bool        bCollision;
    VecPosition posBallAfter, velBallAfter;
  };
  // The agent was expected to move at 0.5 along x.
  const std::vector<Case> cases = {
    { "stopped next to the ball: the ball bounced off", VecPosition( 0.2, 0 ),
      0.0, false, true, VecPosition( 0.2, 0 ), VecPosition( -0.0282, 0 ) },
    { "stopped, a player nearer than the ball: the ball rolls on",
      VecPosition( 0.2, 0 ), 0.0, true, true, VecPosition( 0.5, 0 ),
      VecPosition( 0.282, 0 ) },
    { "moving as expected: no collision", VecPosition( 0.2, 0 ), 0.2, false,
      false, VecPosition( 0.5, 0 ), VecPosition( 0.282, 0 ) },
    { "stopped far from the ball: no collision", VecPosition( 5, 0 ), 0.0,
      false, false, VecPosition( 5.3, 0 ), VecPosition( 0.282, 0 ) },
  };
  for( const Case &c : cases )
  {
    Scene f( VecPosition( 0.5, 0 ) );
    f.believe( OBJECT_BALL, c.posBall, 0, VecPosition( 0.3, 0 ) );
    if( c.bTeammateNear )
      f.believe( OBJECT_TEAMMATE_3, VecPosition( 0, 0.4 ) );
    f.nextBody( c.dSpeedSensed );
    EXPECT_EQ( f.wm.wasCollision( ), c.bCollision ) << c.strName;
    expectNear( f.wm.getBallPos( ), c.posBallAfter, c.strName );
    expectNear( f.wm.getGlobalVelocity( OBJECT_BALL ), c.velBallAfter, c.strName );
  }
}

TEST_F( DeadReckoning, AgentAndParticlesMoveByTheStepsVelocity )
{
  struct Case
  {
    const char *strName;
    AngDeg      angNeck;
    double      dSpeedSensed;            // decay 0.4: 2.5 times this moved
    VecPosition posAfter;
  };
  const std::vector<Case> cases = {
    { "along the neck", 0, 0.4, VecPosition( 1.0, 0 ) },
    { "neck turned", 90, 0.2, VecPosition( 0, 0.5 ) },
    { "at rest", 30, 0.0, VecPosition( 0, 0 ) },
  };
  for( const Case &c : cases )
  {
    Scene f( VecPosition( 0, 0 ), c.angNeck );
    f.nextBody( c.dSpeedSensed );
    expectNear( f.wm.getAgentGlobalPosition( ), c.posAfter, c.strName );
    expectNear( f.wm.getAgentGlobalVelocity( ), c.posAfter * 0.4, c.strName );
    // The particles make the same move, not the decayed one, so that a
    // cycle without a visual message leaves them with the agent.
    EXPECT_TRUE( f.particlesAt( c.posAfter ) ) << c.strName;
  }
}

TEST_F( DeadReckoning, MoveTargetIsWhereTheAgentStands )
{
  sent( SoccerCommand( CMD_MOVE, -10, 5 ) );
  nextBody( 0.0 );
  expectNear( wm.getAgentGlobalPosition( ), VecPosition( -10, 5 ), "move" );
  EXPECT_TRUE( particlesAt( VecPosition( -10, 5 ) ) );
  // The command slots are cleared: nothing is missing at the next check.
  EXPECT_TRUE( wm.isQueuedActionPerformed( ) );
}

TEST_F( DeadReckoning, TurnsFollowTheSensedSpeed )
{
  struct Case
  {
    const char   *strName;
    SoccerCommand soc;
    double        dSpeedSensed;
    AngDeg        angBodyRelNeck;       // as the body message reports it
    AngDeg        angNeck, angBody;
  };
  // Inertia moment 5: a turn of 60 at a speed of 0.5 turns 60 / 3.5.
  const std::vector<Case> cases = {
    { "turn at rest", SoccerCommand( CMD_TURN, 60 ), 0.0, 0, 60, 60 },
    { "turn while moving", SoccerCommand( CMD_TURN, 60 ), 0.2, 0,
      60 / 3.5, 60 / 3.5 },
    { "turn of the neck", SoccerCommand( CMD_TURNNECK, 30 ), 0.0, -30, 30, 0 },
  };
  for( const Case &c : cases )
  {
    Scene f;
    f.sent( c.soc );
    f.nextBody( c.dSpeedSensed, 0, c.angBodyRelNeck );
    EXPECT_NEAR( f.wm.getAgentGlobalNeckAngle( ), c.angNeck, 1e-9 ) << c.strName;
    EXPECT_NEAR( f.wm.getAgentGlobalBodyAngle( ), c.angBody, 1e-9 ) << c.strName;
  }
}

TEST_F( DeadReckoning, KickMovesTheBallOnlyWhenItWasKickable )
{
  struct Case
  {
    const char *strName;
    VecPosition posBall, velBall;
    VecPosition posBallAfter;
  };
  // Kick 100 straight ahead, the ball 0.115 beyond the body's edge: rate
  // 0.027 * (1 - 0.25 * 0.115 / 0.7).
  const double dAccel = 100 * 0.027 * ( 1 - 0.25 * ( 0.5 - 0.385 ) / 0.7 );
  const std::vector<Case> cases = {
    { "kickable", VecPosition( 0.5, 0 ), VecPosition( 0, 0 ),
      VecPosition( 0.5 + dAccel, 0 ) },
    { "out of reach: on its free path", VecPosition( 3, 0 ),
      VecPosition( 0.5, 0 ), VecPosition( 3.5, 0 ) },
  };
  for( const Case &c : cases )
  {
    Scene f;
    f.believe( OBJECT_BALL, c.posBall, 0, c.velBall );
    f.sent( SoccerCommand( CMD_KICK, 100, 0 ) );
    f.nextBody( 0.0 );
    expectNear( f.wm.getBallPos( ), c.posBallAfter, c.strName );
    EXPECT_TRUE( f.wm.isPerformedKick( ) ) << c.strName;
    // Applied once: the next cycle only rolls the ball on.
    VecPosition velAfter = f.wm.getGlobalVelocity( OBJECT_BALL );
    f.nextBody( 0.0 );
    EXPECT_FALSE( f.wm.isPerformedKick( ) ) << c.strName;
    expectNear( f.wm.getBallPos( ), c.posBallAfter + velAfter, c.strName );
  }
}

TEST_F( DeadReckoning, BallStopsAtAnOpponent )
{
  believe( OBJECT_BALL, VecPosition( 5, 0 ), 0, VecPosition( 1, 0 ) );
  believe( OBJECT_OPPONENT_3, VecPosition( 6.5, 0 ) );
  ASSERT_TRUE( wm.updateDynamicObjectForNextCycle( OBJECT_BALL, 1 ) );
  expectNear( wm.getBallPos( ), VecPosition( 6, 0 ), "ball" );
  EXPECT_EQ( wm.getGlobalVelocity( OBJECT_BALL ), VecPosition( 0, 0 ) );
}

TEST_F( DeadReckoning, OtherPlayersDrift )
{
  struct Case
  {
    const char *strName;
    ObjectT     o;
    VecPosition pos;
    double      dBallVelX;
    PlayModeT   pm;
    VecPosition posAfter;
  };
  // Opponent 1 stands at the ball: it is the one fastest to it.
  const std::vector<Case> cases = {
    { "opponent, ball fast forward", OBJECT_OPPONENT_2, VecPosition( 20, 10 ),
      1.5, PM_PLAY_ON, VecPosition( 20.5, 10 ) },
    { "opponent, ball slowly forward", OBJECT_OPPONENT_2, VecPosition( 20, 10 ),
      0.5, PM_PLAY_ON, VecPosition( 20.25, 10 ) },
    { "opponent, ball fast back", OBJECT_OPPONENT_2, VecPosition( 20, 10 ),
      -1.5, PM_PLAY_ON, VecPosition( 19.5, 10 ) },
    { "opponent beyond the penalty area's line", OBJECT_OPPONENT_2,
      VecPosition( 42, 10 ), 1.5, PM_PLAY_ON, VecPosition( 42, 10 ) },
    { "opponent at a dead ball", OBJECT_OPPONENT_2, VecPosition( 20, 10 ), 1.5,
      PM_FREE_KICK_LEFT, VecPosition( 20, 10 ) },
    { "opponent fastest to the ball: 0.3 towards it", OBJECT_OPPONENT_1,
      VecPosition( -9, 0 ), 1.5, PM_PLAY_ON, VecPosition( -9.3, 0 ) },
    { "teammate, by its velocity", OBJECT_TEAMMATE_3, VecPosition( 0, 5 ), 1.5,
      PM_PLAY_ON, VecPosition( 0.5, 5 ) },
    { "teammate outside play-on: stays", OBJECT_TEAMMATE_3, VecPosition( 0, 5 ),
      1.5, PM_KICK_IN_LEFT, VecPosition( 0, 5 ) },
  };
  for( const Case &c : cases )
  {
    Scene f;
    f.wm.setPlayMode( c.pm );
    f.believe( OBJECT_BALL, VecPosition( -10, 0 ), 0,
               VecPosition( c.dBallVelX, 0 ) );
    if( c.o != OBJECT_OPPONENT_1 )
      f.believe( OBJECT_OPPONENT_1, VecPosition( -9, 0 ) );
    f.believe( c.o, c.pos, 0, VecPosition( 0.5, 0 ) );
    f.at( f.now( ) + 1 );
    ASSERT_TRUE( f.wm.updateDynamicObjectForNextCycle( c.o, 1 ) );
    expectNear( f.wm.getGlobalPosition( c.o ), c.posAfter, c.strName );
    EXPECT_EQ( f.wm.getTimeGlobalPosition( c.o ), f.now( ) ) << c.strName;
  }
}

} // namespace
