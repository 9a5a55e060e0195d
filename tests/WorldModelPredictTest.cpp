// The one-cycle motion model and its inverses against values worked out by
// hand from the server's formulas (today's server: stamina_max 8000), for
// the default type and a heterogeneous one; then the movement and
// interception prediction built on it.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CaptureStream.h"
#include "PredictionScene.h"

namespace
{

const double EPS = 1e-5;

void expectNear( VecPosition actual, VecPosition expected, double dTol,
                 const std::string &strWhat )
{
  EXPECT_NEAR( actual.getX( ), expected.getX( ), dTol ) << strWhat;
  EXPECT_NEAR( actual.getY( ), expected.getY( ), dTol ) << strWhat;
}

struct Predict : public ::testing::Test
{
  PredictionScene scene;
  WorldModel     &wm = scene.wm;

  void SetUp( ) override { scene.useServerDefaults( ); }
};

/*****************************************************************************/
/******************************** dash and turn ******************************/
/*****************************************************************************/

struct DashCase
{
  const char *strName;
  int         iType;
  VecPosition pos, vel;
  AngDeg      angBody;
  double      dPower, dEffort;
  VecPosition posExp, velExp;       // p + v', 0.4 v' (type 0)
  double      dStaminaExp;          // 8000 - power + stamina_inc_max
};

TEST_F( Predict, DashMovesAndTiresAsTheServer )
{
  const std::vector<DashCase> cases = {
    // The server's own numbers: +0.6 and speed 0.24, stamina 7945.
    { "from rest", 0, { 0, 0 }, { 0, 0 }, 0, 100, 1,
      { 0.6, 0 }, { 0.24, 0 }, 7945 },
    { "second dash", 0, { 0.6, 0 }, { 0.24, 0 }, 0, 100, 1,
      { 1.44, 0 }, { 0.336, 0 }, 7945 },
    { "cut to player_speed_max", 0, { 0, 0 }, { 1.0, 0 }, 0, 100, 1,
      { 1.05, 0 }, { 0.42, 0 }, 7945 },
    // v' = (0.724, 0.824) is 1.097 long: cut to 1.05 before moving.
    { "diagonal, cut", 0, { 0, 0 }, { 0.3, 0.4 }, 45, 100, 1,
      { 0.6930722, 0.7887655 }, { 0.2772289, 0.3155062 }, 7945 },
    { "across the drift", 0, { 1, 2 }, { 0.2, 0 }, 90, 50, 1,
      { 1.2, 2.3 }, { 0.08, 0.12 }, 7995 },
    { "effort scales the push", 0, { 0, 0 }, { 0, 0 }, 0, 100, 0.8,
      { 0.48, 0 }, { 0.192, 0 }, 7945 },
    // Type: rate 0.0055, decay 0.45, stamina_inc_max 48.
    { "hetero from rest", PredictionScene::HETERO, { 0, 0 }, { 0, 0 }, 0, 100,
      0.88, { 0.484, 0 }, { 0.2178, 0 }, 7948 },
    { "hetero moving", PredictionScene::HETERO, { -5, 3 }, { 0.1, -0.2 }, -30,
      80, 0.88, { -4.5646750, 2.6064 }, { 0.1958963, -0.17712 }, 7968 },
  };
  for( const DashCase &c : cases )
  {
    scene.useType( c.iType );
    VecPosition pos = c.pos, vel = c.vel;
    AngDeg      angBody = c.angBody, angNeck = c.angBody;
    Stamina     sta( 8000, c.dEffort, 1 );
    EXPECT_TRUE( wm.predictStateAfterCommand( SoccerCommand( CMD_DASH,
                                                             c.dPower ),
                                              &pos, &vel, &angBody, &angNeck,
                                              scene.objAgent, &sta ) );
    expectNear( pos, c.posExp, EPS, c.strName );
    expectNear( vel, c.velExp, EPS, c.strName );
    EXPECT_DOUBLE_EQ( angBody, c.angBody ) << c.strName;
    EXPECT_NEAR( sta.getStamina( ), c.dStaminaExp, 1e-9 ) << c.strName;
  }
}

// Today's server clamps a negative power to 0; the agent sends a backward
// dash as a dash towards 180 with power / back_dash_rate (at most maxpower),
// and the model predicts that command: the server's numbers are 0.42 back
// for (dash 100 180) and 0.24 sideways for (dash 100 90).
TEST_F( Predict, DashIsPredictedAsSentWithItsDirection )
{
  struct Case
  {
    const char   *strName;
    int           iType;
    SoccerCommand soc;
    double        dEffort;
    VecPosition   velExp;          // before the decay: the cycle's move
    double        dCost;
  };
  const double dHetero = 0.0055 * 0.88;   // dash rate times effort
  const std::vector<Case> cases = {
    { "backward -35", 0, SoccerCommand( CMD_DASH, -35 ), 1,
      { -0.21, 0 }, 50 },
    { "backward -100: push capped at 70", 0, SoccerCommand( CMD_DASH, -100 ),
      1, { -0.42, 0 }, 100 },
    { "100 towards 180", 0, SoccerCommand( CMD_DASH, 100, 180 ), 1,
      { -0.42, 0 }, 100 },
    { "100 towards 90", 0, SoccerCommand( CMD_DASH, 100, 90 ), 1,
      { 0, 0.24 }, 100 },
    { "50 towards -45", 0, SoccerCommand( CMD_DASH, 50, -45 ), 1,
      VecPosition::getVecPositionFromPolar( 50 * 0.006 * 0.7, -45 ), 50 },
    { "hetero backward", PredictionScene::HETERO, SoccerCommand( CMD_DASH, -35 ),
      0.88, { -35 * dHetero, 0 }, 50 },
    // -50 / 0.7 = 71.4: (dash 71 180) goes out, and that is what counts.
    { "backward, power cut as sent", 0, SoccerCommand( CMD_DASH, -50 ), 1,
      { -71 * 0.7 * 0.006, 0 }, 71 },
  };
  for( const Case &c : cases )
  {
    scene.useType( c.iType );
    double      dDecay = wm.getPlayerDecay( scene.objAgent );
    VecPosition pos( 0, 0 ), vel( 0, 0 );
    AngDeg      angBody = 0, angNeck = 0;
    Stamina     sta( 8000, c.dEffort, 1 );
    EXPECT_TRUE( wm.predictStateAfterCommand( c.soc, &pos, &vel, &angBody,
                                              &angNeck, scene.objAgent,
                                              &sta ) );
    expectNear( pos, c.velExp, EPS, c.strName );
    expectNear( vel, c.velExp * dDecay, EPS, c.strName );
    EXPECT_NEAR( sta.getStamina( ),
                 8000 - c.dCost + wm.getStaminaIncMax( scene.objAgent ), 1e-6 )
        << c.strName;
  }
}

TEST_F( Predict, BackDashRateComesFromTheSettings )
{
  scene.SS.setBackDashRate( 0.5 );
  VecPosition pos( 0, 0 ), vel( 0, 0 );
  wm.predictStateAfterDash( -40, &pos, &vel, nullptr, 0, scene.objAgent );
  expectNear( pos, VecPosition( -0.24, 0 ), EPS, "sent as (dash 80 180)" );
}

struct TurnCase
{
  const char *strName;
  int         iType;
  VecPosition vel;
  AngDeg      angBody, angNeck, angMoment;
  AngDeg      angBodyExp, angNeckExp;   // body + moment / (1 + inertia |v|)
  VecPosition posExp, velExp;           // the cycle's drift from (0, 0)
};

TEST_F( Predict, TurnIsSlowedByInertiaAndTakesTheNeckAlong )
{
  const std::vector<TurnCase> cases = {
    // The server turned 58.87 for this (at a speed rounded in its log).
    { "slow", 0, { 0.0038, 0 }, 0, 0, 60, 58.8812561, 58.8812561,
      { 0.0038, 0 }, { 0.00152, 0 } },
    { "across 180", 0, { 0, 0 }, 170, 140, 90, -100, -130, { 0, 0 }, { 0, 0 } },
    { "at speed 0.5", 0, { 0.3, 0.4 }, 0, 45, -180, -51.4285714, -6.4285714,
      { 0.3, 0.4 }, { 0.12, 0.16 } },
    { "hetero inertia 6.25", PredictionScene::HETERO, { 0.2, 0 }, 10, 10, 90,
      50, 50, { 0.2, 0 }, { 0.09, 0 } },
  };
  for( const TurnCase &c : cases )
  {
    scene.useType( c.iType );
    VecPosition pos( 0, 0 ), vel = c.vel;
    AngDeg      angBody = c.angBody, angNeck = c.angNeck;
    Stamina     sta( 8000, 1, 1 );
    EXPECT_TRUE( wm.predictStateAfterCommand(
        SoccerCommand( CMD_TURN, c.angMoment ), &pos, &vel, &angBody,
        &angNeck, scene.objAgent, &sta ) );
    EXPECT_NEAR( angBody, c.angBodyExp, EPS ) << c.strName;
    EXPECT_NEAR( angNeck, c.angNeckExp, EPS ) << c.strName;
    expectNear( pos, c.posExp, EPS, c.strName );
    expectNear( vel, c.velExp, EPS, c.strName );
    EXPECT_DOUBLE_EQ( sta.getStamina( ), 8000 ) << c.strName;
  }
}

TEST_F( Predict, TurnNeededForAnAngleIsTheInverseClippedToTheMoment )
{
  struct Case { int iType; AngDeg angWanted; double dSpeed; AngDeg angExp; };
  const std::vector<Case> cases = {
    { 0, 30, 0.2, 60 },
    { 0, -45, 0.1, -67.5 },
    { 0, 90, 0.5, 180 },      // asks for 315
    { 0, -90, 0.5, -180 },
    { PredictionScene::HETERO, 40, 0.2, 90 },
  };
  for( const Case &c : cases )
  {
    scene.useType( c.iType );
    AngDeg ang = wm.getAngleForTurn( c.angWanted, c.dSpeed, scene.objAgent );
    EXPECT_NEAR( ang, c.angExp, EPS ) << c.angWanted << " at " << c.dSpeed;
    if( fabs( c.angExp ) < 180 )   // unclipped: the turn gives what was asked
    {
      EXPECT_NEAR( wm.getActualTurnAngle( ang, c.dSpeed, scene.objAgent ),
                   c.angWanted, EPS );
    }
  }
}

TEST_F( Predict, CommandKindsThatDoNotDashLeaveTheRightThingsAlone )
{
  struct Case
  {
    SoccerCommand soc;
    bool          bResult;
    VecPosition   posExp, velExp;
    AngDeg        angNeckExp;
  };
  SoccerCommand socMove( CMD_MOVE, -10, 5 );
  // Start: (1, 1) moving (0.5, 0), body 0, neck 30.
  const std::vector<Case> cases = {
    { SoccerCommand( CMD_TURNNECK, 40 ), true, { 1, 1 }, { 0.5, 0 }, 70 },
    { SoccerCommand( CMD_CHANGEVIEW ), false, { 1, 1 }, { 0.5, 0 }, 30 },
    { SoccerCommand( CMD_SAY, "hi" ), false, { 1, 1 }, { 0.5, 0 }, 30 },
    { SoccerCommand( CMD_POINTTO, 10, 0 ), false, { 1, 1 }, { 0.5, 0 }, 30 },
    { socMove, true, { -10, 5 }, { 0, 0 }, 30 },
    // The player only drifts.
    { SoccerCommand( CMD_KICK, 100, 0 ), true, { 1.5, 1 }, { 0.2, 0 }, 30 },
    { SoccerCommand( CMD_CATCH, 0.0 ), true, { 1.5, 1 }, { 0.2, 0 }, 30 },
    { SoccerCommand( CMD_TACKLE, 100 ), true, { 1.5, 1 }, { 0.2, 0 }, 30 },
    // No command: a dash of 0.01 (0.00006 more speed).
    { SoccerCommand( CMD_ILLEGAL ), true, { 1.50006, 1 }, { 0.200024, 0 },
      30 },
  };
  for( const Case &c : cases )
  {
    VecPosition pos( 1, 1 ), vel( 0.5, 0 );
    AngDeg      angBody = 0, angNeck = 30;
    EXPECT_EQ( wm.predictStateAfterCommand( c.soc, &pos, &vel, &angBody,
                                            &angNeck, scene.objAgent ),
               c.bResult ) << "kind " << c.soc.commandType;
    expectNear( pos, c.posExp, 1e-9, "position" );
    expectNear( vel, c.velExp, 1e-9, "velocity" );
    EXPECT_DOUBLE_EQ( angBody, 0 );
    EXPECT_DOUBLE_EQ( angNeck, c.angNeckExp );
  }
}

TEST_F( Predict, NullStateIsRefusedNotDereferenced )
{
  VecPosition pos, vel;
  AngDeg      ang = 0;
  CaptureStream err( std::cerr );
  EXPECT_FALSE( wm.predictStateAfterCommand( SoccerCommand( CMD_DASH, 100 ),
                                             &pos, nullptr, &ang, &ang ) );
  EXPECT_FALSE( wm.predictStaminaAfterDash( 100, nullptr ) );
  EXPECT_NE( err.text( ).find( "(WorldModel::predictStateAfterCommand)" ),
             std::string::npos );
}

struct StaminaCase
{
  const char *strName;
  int         iType;
  Stamina     sta;
  double      dPower;
  double      dStaExp, dEffExp, dRecExp;
};

TEST_F( Predict, StaminaEffortAndRecoveryAfterADash )
{
  // Thresholds of 8000: recovery and effort fall at 2400, effort rises from
  // 4800; the recovery of this cycle is already the lowered one.
  const std::vector<StaminaCase> cases = {
    { "rested", 0, { 8000, 1, 1 }, 100, 7945, 1, 1 },
    { "capped at stamina_max", 0, { 7990, 1, 1 }, 0, 8000, 1, 1 },
    { "tired", 0, { 2400, 1, 1 }, 0, 2400 + 0.998 * 45, 0.995, 0.998 },
    { "exhausted at the minima", 0, { 100, 0.6, 0.5 }, 100, 22.5, 0.6, 0.5 },
    { "effort recovers", 0, { 5000, 0.9, 1 }, 100, 4945, 0.91, 1 },
    // Sent as (dash 50 180), which costs 50.
    { "backward costs the power sent", 0, { 8000, 1, 1 }, -35, 7995, 1, 1 },
    // Effort stays within the type's own range, as the server keeps it.
    { "hetero effort stops at its effort_max", PredictionScene::HETERO,
      { 8000, 0.875, 1 }, 100, 7948, 0.88, 1 },
    { "hetero effort falls to its effort_min", PredictionScene::HETERO,
      { 100, 0.482, 0.5 }, 100, 24, 0.48, 0.5 },
    // Recovery comes out of the capacity, and stops when it is used up.
    { "capacity limits recovery", 0, { 7000, 1, 1, 10 }, 0, 7010, 1, 1 },
    { "capacity used up", 0, { 7000, 1, 1, 0 }, 0, 7000, 1, 1 },
  };
  for( const StaminaCase &c : cases )
  {
    scene.useType( c.iType );
    Stamina sta = c.sta;
    EXPECT_TRUE( wm.predictStaminaAfterDash( c.dPower, &sta ) );
    EXPECT_NEAR( sta.getStamina( ), c.dStaExp, 1e-9 ) << c.strName;
    EXPECT_NEAR( sta.getEffort( ), c.dEffExp, 1e-9 ) << c.strName;
    EXPECT_NEAR( sta.getRecovery( ), c.dRecExp, 1e-9 ) << c.strName;
    if( c.sta.getCapacity( ) >= 0 )
    {
      EXPECT_NEAR( sta.getCapacity( ),
                   c.sta.getCapacity( ) - ( c.dStaExp - c.sta.getStamina( ) ),
                   1e-9 )
          << c.strName;
    }
  }
}

TEST_F( Predict, ExhaustedPlayerDashesWithItsExtraStamina )
{
  // Stamina 20 and extra_stamina 50 (type 0) or 80 (the hetero type): a
  // dash of 100 pushes with 70 or 100; effort 0.6 as the tired player has.
  struct Case
  {
    int    iType;
    double dStamina, dSpeedExp;
  };
  const std::vector<Case> cases = {
    { 0, 20, 0.006 * 70 * 0.6 },
    { PredictionScene::HETERO, 20, 0.0055 * 100 * 0.6 },
    { 0, 0, 0.006 * 50 * 0.6 },
  };
  for( const Case &c : cases )
  {
    scene.useType( c.iType );
    VecPosition pos( 0, 0 ), vel( 0, 0 );
    Stamina     sta( c.dStamina, 0.6, 0.5 );
    ASSERT_TRUE( wm.predictStateAfterDash( 100, &pos, &vel, &sta, 0,
                                           scene.objAgent ) );
    EXPECT_NEAR( pos.getX( ), c.dSpeedExp, 1e-9 ) << c.iType << " " << c.dStamina;
    EXPECT_DOUBLE_EQ( sta.getStamina( ),
                      0.5 * wm.getStaminaIncMax( scene.objAgent ) );
  }
}

TEST_F( Predict, RestedPlayerHasItsTypesEffortAndTheServersCapacity )
{
  scene.useType( PredictionScene::HETERO );
  Stamina sta = wm.getRestedStamina( scene.objAgent );
  EXPECT_DOUBLE_EQ( sta.getStamina( ), 8000 );
  EXPECT_DOUBLE_EQ( sta.getEffort( ), 0.88 );
  EXPECT_DOUBLE_EQ( sta.getCapacity( ), 130600 );
}

/*****************************************************************************/
/************************************ kick ***********************************/
/*****************************************************************************/

struct KickCase
{
  const char   *strName;
  int           iType;
  AngDeg        angBody;
  double        dBallDist;       // from the agent's centre
  AngDeg        angBallRel;      // relative to the body
  VecPosition   velBall;
  SoccerCommand soc;
  VecPosition   posExp, velExp;  // ball: p + v + a, 0.94 (v + a)
};

TEST_F( Predict, KickedBallAsTheServerMovesIt )
{
  // eff = power * 0.027 * (1 - 0.25 dir_diff/180 - 0.25 (dist - 0.385)/margin)
  const std::vector<KickCase> cases = {
    { "dead ahead", 0, 0, 0.6, 0, { 0, 0 }, SoccerCommand( CMD_KICK, 100, 0 ),
      { 3.0926786, 0 }, { 2.3431179, 0 } },
    { "arguments rounded as sent", 0, 0, 0.6, 0, { 0, 0 },
      SoccerCommand( CMD_KICK, 99.6, 0.4 ), { 3.0926786, 0 },
      { 2.3431179, 0 } },
    // What goes out: the power capped and the angle rounded to whole degrees.
    { "power capped as sent", 0, 0, 0.6, 0, { 0, 0 },
      SoccerCommand( CMD_KICK, 100.7, 0.4 ), { 3.0926786, 0 },
      { 2.3431179, 0 } },
    { "to the side", 0, 0, 0.8, 30, { 0, 0 },
      SoccerCommand( CMD_KICK, 50, 45 ), { 1.4661552, 1.1733349 },
      { 0.7269348, 0.7269348 } },
    { "from behind", 0, 0, 0.55, -170, { 0, 0 },
      SoccerCommand( CMD_KICK, 90, 10 ), { 1.1453842, 0.2019621 },
      { 1.5858067, 0.2796205 } },
    { "negative power", 0, 0, 0.7, 60, { 0, 0 },
      SoccerCommand( CMD_KICK, -40, 0 ), { -0.5185, 0.6062178 },
      { -0.81639, 0 } },
    { "cut to ball_speed_max", 0, 0, 0.6, 0, { 2.5, 0 },
      SoccerCommand( CMD_KICK, 100, 0 ), { 3.6, 0 }, { 2.82, 0 } },
    { "no kick: the ball rolls", 0, 0, 0.6, 0, { 1, 0 },
      SoccerCommand( CMD_DASH, 100 ), { 1.6, 0 }, { 0.94, 0 } },
    // Kickable margin 0.75.
    { "hetero, facing up", PredictionScene::HETERO, 90, 0.5, 0, { 0, 0 },
      SoccerCommand( CMD_KICK, 100, 0 ), { 0, 3.0965 }, { 0, 2.44071 } },
  };
  for( const KickCase &c : cases )
  {
    scene.useType( c.iType );
    scene.setAgent( VecPosition( 0, 0 ), VecPosition( 0, 0 ), c.angBody,
                    c.angBody );
    scene.setBall( VecPosition::getVecPositionFromPolar(
                       c.dBallDist, c.angBody + c.angBallRel ),
                   c.velBall );
    VecPosition pos, vel;
    EXPECT_TRUE( wm.predictBallInfoAfterCommand( c.soc, &pos, &vel ) );
    expectNear( pos, c.posExp, EPS, c.strName );
    expectNear( vel, c.velExp, EPS, c.strName );
  }
}

TEST_F( Predict, KickPowerRateByBallPlacement )
{
  struct Case { double dDist; AngDeg angRel; double dShare; };
  const std::vector<Case> cases = {
    { 0.385, 0, 1.0 },          // touching, in front
    { 0.385, 90, 0.875 },
    { 0.385, 180, 0.75 },       // touching, straight behind
    { 1.085, -180, 0.5 },       // behind, at the edge of the margin
    { 0.6, 0, 1 - 0.25 * 0.215 / 0.7 },
  };
  for( const Case &c : cases )
  {
    scene.setAgent( VecPosition( 3, 4 ), VecPosition( 0, 0 ), 120, 150 );
    scene.setBall( VecPosition( 3, 4 ) + VecPosition::getVecPositionFromPolar(
                                             c.dDist, 120 + c.angRel ),
                   VecPosition( 0, 0 ) );
    EXPECT_NEAR( wm.getActualKickPowerRate( ), 0.027 * c.dShare, 1e-9 )
        << c.dDist << " at " << c.angRel;
  }
  // The power that adds a speed of 1 to a ball touching the body behind.
  scene.setBall( VecPosition( 3, 4 ) + VecPosition::getVecPositionFromPolar(
                                           0.385, -60 ),
                 VecPosition( 0, 0 ) );
  EXPECT_NEAR( wm.getKickPowerForSpeed( 1.0 ), 1.0 / ( 0.027 * 0.75 ), 1e-6 );
}

TEST_F( Predict, KickPowerForABallOutOfReachIsReported )
{
  scene.setAgent( VecPosition( 0, 0 ), VecPosition( 0, 0 ), 0, 0 );
  scene.setBall( VecPosition( 10, 0 ), VecPosition( 0, 0 ) );
  CaptureStream err( std::cerr );
  EXPECT_DOUBLE_EQ( wm.getKickPowerForSpeed( 1.0 ), UnknownDoubleValue );
  EXPECT_NE( err.text( ).find( "(WorldModel::getKickPowerForSpeed)" ),
             std::string::npos );
}

TEST_F( Predict, BallSpeedsForDistancesAndCycles )
{
  // A ball kicked at u travels u / (1 - 0.94) in all.
  double dSpeed = wm.getKickSpeedToTravel( 10, 0 );
  EXPECT_NEAR( dSpeed, 0.6, 1e-9 );
  EXPECT_NEAR( Geometry::getSumInfGeomSeries( dSpeed, 0.94 ), 10, 1e-9 );

  // 10 m ending at speed 1 takes 7.98, so 8 cycles: 1 / 0.94^8.
  EXPECT_NEAR( wm.getKickSpeedToTravel( 10, 1 ), 1.6405035, 1e-6 );
  EXPECT_NEAR( wm.getFirstSpeedFromEndSpeed( 1, 2 ), 1.1317338, 1e-6 );

  double dFirst = wm.getFirstSpeedFromDist( 10, 5, 0.4 );
  EXPECT_NEAR( dFirst, 6.0620757, 1e-6 );
  EXPECT_NEAR( Geometry::getSumGeomSeries( dFirst, 0.4, 5 ), 10, 1e-9 );
  EXPECT_NEAR( Geometry::getSumGeomSeries( wm.getFirstSpeedFromDist( 10, 5 ),
                                           0.94, 5 ),
               10, 1e-9 );
}

/*****************************************************************************/
/************************* dash power and collisions *************************/
/*****************************************************************************/

struct PowerCase
{
  const char *strName;
  int         iType;
  VecPosition posRel;
  AngDeg      angBody;
  VecPosition vel;
  double      dEffort;
  int         iCycles;
  double      dPowerExp;
};

TEST_F( Predict, DashPowerToReachAPoint )
{
  const std::vector<PowerCase> cases = {
    { "0.3 ahead", 0, { 0.3, 0 }, 0, { 0, 0 }, 1, 1, 50 },
    { "speed already made", 0, { 0.3, 0 }, 0, { 0.1, 0 }, 1, 1, 100.0 / 3 },
    { "body turned", 0, { 0, 0.3 }, 90, { 0, 0 }, 1, 1, 50 },
    { "tired", 0, { 0.3, 0 }, 0, { 0, 0 }, 0.8, 1, 62.5 },
    { "no cycles means one", 0, { 0.3, 0 }, 0, { 0, 0 }, 1, 0, 50 },
    { "two cycles", 0, { 0.5, 0 }, 0, { 0, 0 }, 1, 2, 0.5 * 0.6 / 0.84 / 0.006 },
    { "too far: maxpower", 0, { 1, 0 }, 0, { 0, 0 }, 1, 1, 100 },
    { "behind: minpower", 0, { -2, 0 }, 0, { 0, 0 }, 1, 1, -100 },
    { "hetero", PredictionScene::HETERO, { 0.3, 0 }, 0, { 0, 0 }, 0.88, 1,
      0.3 / ( 0.0055 * 0.88 ) },
  };
  for( const PowerCase &c : cases )
  {
    scene.useType( c.iType );
    double dPower = wm.getPowerForDash( c.posRel, c.angBody, c.vel,
                                        c.dEffort, c.iCycles );
    EXPECT_NEAR( dPower, c.dPowerExp, 1e-6 ) << c.strName;
    if( c.iCycles <= 1 && fabs( dPower ) < 100 )
    {
      // Sent, the dash ends the cycle exactly on the point.
      VecPosition pos( 0, 0 ), vel = c.vel;
      Stamina     sta( 8000, c.dEffort, 1 );
      wm.predictStateAfterDash( dPower, &pos, &vel, &sta, c.angBody,
                                scene.objAgent );
      expectNear( pos, c.posRel, 1e-9, c.strName );
    }
  }
}

TEST_F( Predict, CollisionWithTheBallAfterACommand )
{
  struct Case
  {
    const char   *strName;
    VecPosition   posBall;
    SoccerCommand soc;
    bool          bCollision;
  };
  const std::vector<Case> cases = {
    { "runs into a resting ball", { 0.7, 0 }, SoccerCommand( CMD_DASH, 100 ),
      true },
    { "stops short of it", { 2, 0 }, SoccerCommand( CMD_DASH, 100 ), false },
    { "turns on the spot", { 0.7, 0 }, SoccerCommand( CMD_TURN, 90 ), false },
    { "kicks it away", { 0.5, 0 }, SoccerCommand( CMD_KICK, 100, 0 ), false },
    // A harder kick would take it through the body: only the end counts.
    { "kicks it into itself", { 0.5, 0 }, SoccerCommand( CMD_KICK, 20, 180 ),
      true },
    { "kicks it through itself", { 0.5, 0 },
      SoccerCommand( CMD_KICK, 100, 180 ), false },
  };
  for( const Case &c : cases )
  {
    scene.setAgent( VecPosition( 0, 0 ), VecPosition( 0, 0 ), 0, 0 );
    scene.setBall( c.posBall, VecPosition( 0, 0 ) );
    EXPECT_EQ( wm.isCollisionAfterCommand( c.soc ), c.bCollision )
        << c.strName;
  }
}

/*****************************************************************************/
/************************* several cycles ahead ******************************/
/*****************************************************************************/

TEST_F( Predict, PositionsAfterSeveralCycles )
{
  scene.setAgent( VecPosition( 0, 0 ), VecPosition( 0, 0 ), 90, 90 );
  scene.setBall( VecPosition( 1, 2 ), VecPosition( 1, 0 ) );
  scene.setPlayer( OBJECT_OPPONENT_3, VecPosition( 10, 10 ), 10, 90 );
  scene.setPlayer( OBJECT_OPPONENT_4, VecPosition( 20, 10 ), 5, 90 );

  struct Case
  {
    const char *strName;
    ObjectT     o;
    double      dCycles;
    int         iPower;
    VecPosition posExp;
  };
  const std::vector<Case> cases = {
    { "ball now", OBJECT_BALL, 0, 100, { 1, 2 } },
    { "ball in 3", OBJECT_BALL, 3, 100, { 1 + 2.8236, 2 } },
    { "ball in 2.5", OBJECT_BALL, 2.5, 100, { 1 + 2.3886336, 2 } },
    // Two whole dashes along its body (90).
    { "agent in 2.7", scene.objAgent, 2.7, 100, { 0, 1.44 } },
    { "agent drifting", scene.objAgent, 3, 0, { 0, 0 } },
    // Angles known this cycle: along its body.
    { "opponent seen now", OBJECT_OPPONENT_3, 1, 100, { 10, 10.6 } },
    // Angles five cycles old: direction 0, whatever the body was.
    { "opponent seen long ago", OBJECT_OPPONENT_4, 1, 100, { 20.6, 10 } },
    { "a flag does not move", OBJECT_FLAG_C, 5, 100, { 0, 0 } },
  };
  for( const Case &c : cases )
    expectNear( wm.predictPosAfterNrCycles( c.o, c.dCycles, c.iPower ),
                c.posExp, 1e-6, c.strName );

  // The start state is given and written back only when asked for.
  VecPosition pos( 0, 0 ), vel( 1, 0 );
  wm.predictPosAfterNrCycles( OBJECT_BALL, 1, 100, &pos, &vel, false );
  EXPECT_EQ( pos, VecPosition( 0, 0 ) );
  wm.predictPosAfterNrCycles( OBJECT_BALL, 1, 100, &pos, &vel, true );
  expectNear( pos, VecPosition( 1, 0 ), 1e-9, "written back" );
  expectNear( vel, VecPosition( 0.94, 0 ), 1e-9, "written back" );

  // Where the agent comes to rest: 0.6 / (1 - 0.4) further.
  VecPosition posFrom( 1, 1 ), velFrom( 0, 0.6 );
  expectNear( wm.predictFinalAgentPos( &posFrom, &velFrom ),
              VecPosition( 1, 2 ), 1e-9, "final position" );
}

/*****************************************************************************/
/************************ movement towards a point ***************************/
/*****************************************************************************/

TEST_F( Predict, FirstCommandTowardsAPoint )
{
  struct Case
  {
    const char *strName;
    VecPosition posTo;
    bool        bMoveBack;
    CommandT    cmdExp;
    double      dArgExp;     // turn angle or dash power
  };
  // The agent stands at (0, 0), body 0, at rest.
  const std::vector<Case> cases = {
    { "on the body line", { 20, 0 }, false, CMD_DASH, 100 },
    { "close, ahead", { 0.24, 0 }, false, CMD_DASH, 40 },
    { "straight behind", { -10, 0 }, false, CMD_TURN, 180 },
    { "behind, moving back", { -10, 0 }, true, CMD_DASH, -100 },
    { "to the side", { 0, 10 }, false, CMD_TURN, 90 },
    // 1.2 m off the body line: a turn within 10 m (ratio 0.9), none at 15.
    { "near, slightly off", { 5, 1.2 }, false, CMD_TURN, 13.4957 },
    { "far, as much off", { 15, 1.2 }, false, CMD_DASH, 100 },
    // 5 m off the line, but only 4.8 degrees: below player_when_to_turn.
    { "far, small angle", { 60, 5 }, false, CMD_DASH, 100 },
  };
  scene.setAgent( VecPosition( 0, 0 ), VecPosition( 0, 0 ), 0, 0 );
  for( const Case &c : cases )
  {
    SoccerCommand soc = wm.predictCommandToMoveToPos( scene.objAgent,
                                                      c.posTo, 1, 2.5,
                                                      c.bMoveBack );
    EXPECT_EQ( soc.commandType, c.cmdExp ) << c.strName;
    EXPECT_NEAR( c.cmdExp == CMD_TURN ? soc.dAngle : soc.dPower, c.dArgExp,
                 1e-3 ) << c.strName;
    EXPECT_EQ( wm.predictCommandTurnTowards( scene.objAgent, c.posTo, 1, 2.5,
                                             c.bMoveBack ).commandType,
               c.cmdExp == CMD_TURN ? CMD_TURN : CMD_ILLEGAL ) << c.strName;
  }
}

TEST_F( Predict, HypotheticalStartStateIsUsedAndLeftUntouched )
{
  scene.setAgent( VecPosition( 0, 0 ), VecPosition( 0, 0 ), 0, 0 );
  VecPosition pos( 10, 10 ), vel( 0, 0 );
  AngDeg      angBody = 180;
  SoccerCommand soc = wm.predictCommandToMoveToPos(
      scene.objAgent, VecPosition( 0, 10 ), 1, 2.5, false, &pos, &vel,
      &angBody );
  EXPECT_EQ( soc.commandType, CMD_DASH );    // already facing it from there
  EXPECT_EQ( pos, VecPosition( 10, 10 ) );
  EXPECT_EQ( vel, VecPosition( 0, 0 ) );
  EXPECT_DOUBLE_EQ( angBody, 180 );
}

/*****************************************************************************/
/***************************** cycles to a point *****************************/
/*****************************************************************************/

TEST_F( Predict, CyclesToRunAStraightDistance )
{
  struct Case { int iType; double dDist, dSpeed; int iExp; };
  // Full power from the given speed; the top speed (1.0 for both types, as
  // the effort is not counted) once it no longer grows.
  const std::vector<Case> cases = {
    { 0, 1.0, 0, 0 },              // within the kick distance
    { 0, 5, 0, 5 },
    { 0, 10, 0, 10 },
    { 0, 40, 0, 40 },
    { 0, 10, 0.5, 9 },
    { PredictionScene::HETERO, 20, 0, 20 },
  };
  for( const Case &c : cases )
  {
    scene.useType( c.iType );
    EXPECT_EQ( wm.predictNrCyclesForDistance( scene.objAgent, c.dDist,
                                              c.dSpeed ),
               c.iExp ) << c.dDist << " from " << c.dSpeed;
  }
}

TEST_F( Predict, CyclesToReachAPointWithTurns )
{
  struct Case
  {
    const char *strName;
    ObjectT     o;
    VecPosition posTo;
    int         iExp;
  };
  scene.setNow( 20 );
  scene.setAgent( VecPosition( 0, 0 ), VecPosition( 0, 0 ), 0, 0 );
  scene.setPlayer( OBJECT_TEAMMATE_7, VecPosition( 0, -20 ), 20 );
  scene.setPlayer( OBJECT_OPPONENT_7, VecPosition( 0, 20 ), 10 );
  scene.setPlayer( OBJECT_TEAMMATE_8, VecPosition( 0, 20 ), 10 );
  // A dash at full power from rest covers 0.6, 1.44, 2.376, 3.35, 4.34, ...
  // (about one metre a cycle), and the point counts as reached within the
  // kick distance of 1.085.
  const std::vector<Case> cases = {
    { "already there", scene.objAgent, { 0.5, 0.5 }, 0 },
    { "ahead", scene.objAgent, { 10, 0 }, 10 },
    { "behind: one turn first", scene.objAgent, { -10, 0 }, 11 },
    { "to the side", scene.objAgent, { 0, 10 }, 11 },
    // Facing 0 from (0, -20), the point 10 m ahead.
    { "teammate seen now", OBJECT_TEAMMATE_7, { 10, -20 }, 10 },
    { "teammate, behind", OBJECT_TEAMMATE_7, { -10, -20 }, 11 },
    // Seen ten cycles ago: assumed to face the point already (no turn), and
    // an opponent two cycles ahead of what is known.
    { "old teammate, behind", OBJECT_TEAMMATE_8, { -10, 20 }, 10 },
    { "old opponent, behind", OBJECT_OPPONENT_7, { -10, 20 }, 8 },
  };
  for( const Case &c : cases )
    EXPECT_EQ( wm.predictNrCyclesToPoint( c.o, c.posTo ), c.iExp )
        << c.strName;
}

TEST( PredictWithoutTypes, PlayerThatCannotMoveDoesNotHangThePrediction )
{
  // A type whose dash moves nothing: the point is never reached.
  PredictionScene scene;
  scene.wm.processNewHeteroPlayer( 0, 1.05, 45, 0.4, 5, 0, 0.3, 0.7, 0.1, 50,
                                   1, 0.6 );
  scene.setAgent( VecPosition( 0, 0 ), VecPosition( 0, 0 ), 0, 0 );
  scene.setBall( VecPosition( 20, 5 ), VecPosition( -1, 0 ) );
  CaptureStream err( std::cerr );
  int iCycles = scene.wm.predictNrCyclesToPoint( scene.objAgent,
                                                 VecPosition( 20, 5 ) );
  EXPECT_GT( iCycles, 100 );
  EXPECT_NE( err.text( ).find( "(WorldModel::predictNrCyclesToPoint)" ),
             std::string::npos );

  int iIntercept;
  scene.wm.predictCommandToInterceptBall( scene.objAgent,
                                          SoccerCommand( CMD_ILLEGAL ),
                                          &iIntercept );
  EXPECT_EQ( iIntercept, 100 );
  EXPECT_GE( scene.wm.predictNrCyclesForDistance( scene.objAgent, 20, 0 ),
             100 );
  // An absurd look-ahead is cut, not run.
  scene.wm.predictPosAfterNrCycles( scene.objAgent, 1e12 );
}

TEST( PredictWithoutTypes, BuiltInDefaultsMoveEveryPlayerAsTheDefaultType )
{
  // No server_param and no player_type: every player is the default type of
  // the built-in settings, so a point 20 m away is reached in about 20
  // cycles, and nothing is reported.
  PredictionScene scene;
  scene.setAgent( VecPosition( 0, 0 ), VecPosition( 0, 0 ), 0, 0 );
  scene.setPlayer( OBJECT_OPPONENT_3, VecPosition( 5, 5 ), 10 );
  CaptureStream err( std::cerr );
  for( ObjectT o : { scene.objAgent, OBJECT_OPPONENT_3 } )
  {
    EXPECT_DOUBLE_EQ( scene.wm.getDashPowerRate( o ),
                      scene.SS.getDashPowerRate( ) );
    int iCycles = scene.wm.predictNrCyclesToPoint( o, VecPosition( 20, 5 ) );
    EXPECT_GT( iCycles, 10 ) << o;
    EXPECT_LT( iCycles, 30 ) << o;
  }
  EXPECT_EQ( "", err.text( ) );
}

/*****************************************************************************/
/******************************** interception *******************************/
/*****************************************************************************/

struct InterceptCase
{
  const char *strName;
  VecPosition posBall, velBall;
  int         iLookAhead;
  int         iCyclesExp;
  VecPosition posExp;          // the ball after that many cycles
  CommandT    cmdExp;
  double      dArgExp;
};

TEST( Interception, WhereAndWhenTheAgentGetsTheBall )
{
  // The agent at (0, 0), body 0, at rest; s(n) = (1 - 0.94^n) / 0.06.
  const std::vector<InterceptCase> cases = {
    // 2.09 m after two cycles, where two full dashes (1.44 m) reach it.
    { "rolling at the agent", { 5, 0 }, { -1.5, 0 }, 30, 2, { 2.09, 0 },
      CMD_DASH, 100 },
    // Across the path at x = 3: in 4 cycles it would need a turn first, in
    // 5 it is 0.9 m off the body line and running suffices.
    { "rolling past", { 3, 8 }, { 0, -1.6 }, 30, 5, { 3, 0.9041073 },
      CMD_DASH, 100 },
    // The agent gains about 0.5 m a cycle once the ball has slowed down.
    { "rolling away", { 2, 0 }, { 1.5, 0 }, 30, 19, { 19.2844085, 0 }, CMD_DASH,
      100 },
    // Out of the field in 5 cycles: no point; heads for where it ends up.
    { "out before reached", { 40, 0 }, { 3, 0 }, 30, 100, { 89.8972563, 0 },
      CMD_DASH, 100 },
    // 35 m: 34 dashes end 1.67 m short, 35 within reach (n - 0.67 m after
    // n dashes); beyond a look-ahead of 30, within one of 40.
    { "beyond the look-ahead", { 35, 0 }, { 0, 0 }, 30, 100, { 35, 0 },
      CMD_DASH, 100 },
    { "within a longer look-ahead", { 35, 0 }, { 0, 0 }, 40, 35, { 35, 0 },
      CMD_DASH, 100 },
    { "at the feet", { 0.4, 0.1 }, { 0, 0 }, 30, 0, { 0.4, 0.1 }, CMD_ILLEGAL,
      UnknownDoubleValue },
  };
  for( const InterceptCase &c : cases )
  {
    PredictionScene scene;
    scene.useServerDefaults( );
    scene.PS.setValue( "player_when_to_intercept",
                       std::to_string( c.iLookAhead ).c_str( ) );
    scene.setAgent( VecPosition( 0, 0 ), VecPosition( 0, 0 ), 0, 0 );
    scene.setBall( c.posBall, c.velBall );

    int         iCycles = -1;
    VecPosition posIntercept;
    SoccerCommand soc = scene.wm.predictCommandToInterceptBall(
        scene.objAgent, SoccerCommand( CMD_ILLEGAL ), &iCycles,
        &posIntercept );
    EXPECT_EQ( iCycles, c.iCyclesExp ) << c.strName;
    expectNear( posIntercept, c.posExp, 1e-4, c.strName );
    EXPECT_EQ( soc.commandType, c.cmdExp ) << c.strName;
    EXPECT_NEAR( soc.dPower, c.dArgExp, 1e-6 ) << c.strName;
  }
}

// Where the agent at (0, 0), with the given velocity and body angle, gets a
// ball rolling along the x-axis, in the scene's world model (which
// remembers the point chosen). The hypothetical start state keeps the
// per-cycle cache out of the way.
int searchRollingBall( PredictionScene &scene, VecPosition velAgent,
                       AngDeg angBody, VecPosition posBall,
                       VecPosition velBall, VecPosition *posIntercept )
{
  scene.setAgent( VecPosition( 0, 0 ), velAgent, angBody, angBody );
  scene.setBall( posBall, velBall );
  VecPosition posAgent( 0, 0 );
  int         iCycles = -1;
  scene.wm.predictCommandToInterceptBall( scene.objAgent,
                                          SoccerCommand( CMD_ILLEGAL ),
                                          &iCycles, posIntercept, &posAgent,
                                          &velAgent, &angBody );
  return iCycles;
}

TEST( Interception, KeepsLastCyclesPointWhileTheBallStillPassesIt )
{
  PredictionScene scene;
  scene.useServerDefaults( );
  // Stepping back with the back to the ball, the agent has to stop and
  // turn first: it gets the ball in 6 cycles.
  VecPosition posFirst;
  int iFirst = searchRollingBall( scene, VecPosition( -0.3, 0 ), 180,
                                  VecPosition( 12, 0 ), VecPosition( -2, 0 ),
                                  &posFirst );
  // One cycle on, at rest and turned to the ball, it could get it in 4,
  // but the ball still passes the point it ran for, fast: it keeps that.
  scene.setNow( 11 );
  VecPosition posBall( 10, 0 ), velBall( -1.88, 0 );
  VecPosition posSecond, posFresh;
  int iSecond = searchRollingBall( scene, VecPosition( 0, 0 ), 0, posBall,
                                   velBall, &posSecond );
  PredictionScene fresh;  // the same state without a remembered point
  fresh.useServerDefaults( );
  fresh.setNow( 11 );
  int iFresh = searchRollingBall( fresh, VecPosition( 0, 0 ), 0, posBall,
                                  velBall, &posFresh );

  EXPECT_EQ( iFirst, 6 );
  EXPECT_EQ( iSecond, 5 );
  EXPECT_LT( posSecond.getDistanceTo( posFirst ), 0.01 );
  EXPECT_EQ( iFresh, 4 );
  EXPECT_GT( posFresh.getDistanceTo( posFirst ), 1.0 );
}

struct InterceptFixture : public Predict
{
  void SetUp( ) override
  {
    Predict::SetUp( );
    scene.setAgent( VecPosition( 0, 0 ), VecPosition( 0, 0 ), 0, 0 );
    scene.setBall( VecPosition( 5, 0 ), VecPosition( -1.5, 0 ) );
    scene.takeMessagesOfNow( );
  }
};

TEST_F( InterceptFixture, CloseInterceptionCommandIsUsedAndCachedOneCycleAhead )
{
  SoccerCommand socClose( CMD_TURN, 10 );
  int           iCycles;
  SoccerCommand soc = wm.predictCommandToInterceptBall( scene.objAgent,
                                                        socClose, &iCycles );
  EXPECT_EQ( iCycles, 2 );
  EXPECT_EQ( soc.commandType, CMD_TURN );
  EXPECT_DOUBLE_EQ( soc.dAngle, 10 );
  Feature f = wm.getFeature( FEATURE_INTERCEPTION_POINT_BALL );
  EXPECT_EQ( (int)f.getInfo( ), wm.getTimeLastSeeMessage( ).getTime( ) + 1 );
  EXPECT_EQ( f.getCommand( ).commandType, CMD_TURN );
}

TEST_F( InterceptFixture, SecondCallInTheSameCycleUsesTheCache )
{
  int           iFirst, iSecond;
  SoccerCommand socFirst = wm.predictCommandToInterceptBall(
      scene.objAgent, SoccerCommand( CMD_ILLEGAL ), &iFirst );

  // Without new information the moved ball is not searched for again.
  scene.setBall( VecPosition( -20, 0 ), VecPosition( 0, 0 ) );
  VecPosition   posIntercept;
  SoccerCommand socSecond = wm.predictCommandToInterceptBall(
      scene.objAgent, SoccerCommand( CMD_ILLEGAL ), &iSecond, &posIntercept );
  EXPECT_EQ( socSecond.commandType, socFirst.commandType );
  EXPECT_DOUBLE_EQ( socSecond.dPower, socFirst.dPower );
  EXPECT_EQ( iSecond, iFirst );
  EXPECT_EQ( posIntercept, VecPosition( -20, 0 ) );  // the ball, n cycles on
}

TEST_F( InterceptFixture, CacheOfTheAgentDoesNotAnswerForAnotherPlayer )
{
  int iAgent, iMate;
  wm.predictCommandToInterceptBall( scene.objAgent,
                                    SoccerCommand( CMD_ILLEGAL ), &iAgent );
  scene.setPlayer( OBJECT_TEAMMATE_9, VecPosition( 30, 0 ), 10 );
  VecPosition posIntercept;
  SoccerCommand soc = wm.predictCommandToInterceptBall(
      OBJECT_TEAMMATE_9, SoccerCommand( CMD_ILLEGAL ), &iMate, &posIntercept );
  EXPECT_EQ( iAgent, 2 );
  EXPECT_NE( iMate, iAgent );
  // The teammate gets the ball where it stops, far from the agent.
  EXPECT_GT( posIntercept.getDistanceTo( VecPosition( 0, 0 ) ), 5 );
  EXPECT_EQ( soc.commandType, CMD_TURN );    // facing 0, the ball behind
}

}  // namespace
