// The team's decisions on small hand-made pictures: shots, passes, marking,
// tackles, the opponent memory and the celebration of the field players,
// and the goalkeeper's place off its line, its going for shots and its
// restart after a catch.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ActHandler.h"
#include "FieldGeometry.h"
#include "Connection.h"
#include "Player.h"
#include "SkillScene.h"
#include "UdpPeer.h"

namespace
{

// The analysis operations, reachable from a test.
struct AnalysisPlayer : public BasicPlayer
{
  using BasicPlayer::BasicPlayer;
  using BasicPlayer::goal;
  using BasicPlayer::OppCheckGoal;
};

struct RoleScene : public SkillScene
{
  AnalysisPlayer analyst{ nullptr, &scene.wm, &scene.SS, &scene.PS };

  explicit RoleScene( int iNumber = 5 ) : SkillScene( iNumber ) { }

  void setTeammate( int iNumber, VecPosition pos )
  {
    scene.setPlayer( SoccerTypes::getTeammateObjectFromIndex( iNumber - 1 ),
                     pos, wm.getCurrentCycle( ) );
  }
};

/*****************************************************************************/
/*********************************** shots ***********************************/
/*****************************************************************************/

TEST( Shoot, AFreeShotIsTakenABlockedOneIsNot )
{
  struct Case
  {
    const char              *strName;
    VecPosition              posAgent;
    std::vector<VecPosition> opponents;
    bool                     bShoot;
  };
  // A wall of opponents 1.3 m apart right in front of the goal leaves
  // no target through which the ball gets past them.
  std::vector<VecPosition> wall;
  for( int i = 0; i < 11; i++ )
    wall.push_back( VecPosition( 47, -6.5 + 1.3 * i ) );
  const std::vector<Case> cases = {
    { "nobody in front", { 40, 0 }, { }, true },
    { "opponent far aside", { 40, 0 }, { { 40, 25 } }, true },
    { "a wall in front of the goal", { 40, 0 }, wall, false },
    { "too far to shoot", { 34.4, 0 }, { }, false },
  };
  for( const Case &c : cases )
  {
    RoleScene s( 9 );
    s.setAgent( c.posAgent, 0 );
    s.setBall( c.posAgent + VecPosition( 0.5, 0 ) );
    for( size_t i = 0; i < c.opponents.size( ) && i < 11; i++ )
      s.setOpponent( (int)i + 1, c.opponents[i], 180 );
    bool          isShoot = ! c.bShoot;
    SoccerCommand soc     = s.analyst.shoot( &isShoot );
    EXPECT_EQ( isShoot, c.bShoot ) << c.strName;
    EXPECT_EQ( soc.commandType == CMD_KICK || soc.commandType == CMD_TURN ||
                   soc.commandType == CMD_DASH,
               c.bShoot )
        << c.strName;
    if( c.bShoot && soc.commandType == CMD_KICK )
    {
      // the ball heads for the goal mouth, never straight at a post
      VecPosition vel;
      VecPosition pos = s.ballAfter( soc, &vel );
      Line        l   = Line::makeLineFromPositionAndAngle( pos, vel.getDirection( ) );
      double      y   = l.getYGivenX( 52.5 );
      EXPECT_LT( fabs( y ), 6.5 ) << c.strName;
    }
  }
}

// From the side of the box the shot goes for the far corner, away from a
// goalkeeper that stands at its near post.
TEST( Shoot, GoesForTheCornerAwayFromTheGoalkeeper )
{
  struct Case
  {
    const char *strName;
    VecPosition posAgent;
    VecPosition posGoalie;
    AngDeg      angNeck;  // relative to the body: where the agent looks
    bool        bLeftCorner;  // at negative y
  };
  const std::vector<Case> cases = {
    { "from the right, keeper at the near post", { 42, 10 }, { 51, 5 }, 0,
      true },
    { "looking at the near post", { 42, 10 }, { 51, 5 }, 45, true },
    { "from the left, keeper at the near post", { 42, -10 }, { 51, -5 }, 0,
      false },
    { "in front, keeper off to one side", { 40, 0 }, { 51, -4 }, -45, false },
  };
  for( const Case &c : cases )
  {
    RoleScene s( 9 );
    s.setAgent( c.posAgent, 0, VecPosition( 0, 0 ), c.angNeck );
    s.setBall( c.posAgent + VecPosition( 0.5, 0 ) );
    s.setOpponent( 1, c.posGoalie, 180 );
    bool          isShoot = false;
    SoccerCommand soc     = s.analyst.shoot( &isShoot );
    ASSERT_TRUE( isShoot ) << c.strName;
    ASSERT_EQ( soc.commandType, CMD_KICK ) << c.strName;
    VecPosition vel;
    VecPosition pos = s.ballAfter( soc, &vel );
    double      y   = Line::makeLineFromPositionAndAngle( pos, vel.getDirection( ) )
                   .getYGivenX( 52.5 );
    EXPECT_EQ( y < 0, c.bLeftCorner ) << c.strName << ": y " << y;
    EXPECT_GT( fabs( y - c.posGoalie.getY( ) ), 4.0 ) << c.strName << ": y " << y;
  }
}

/*****************************************************************************/
/*********************************** passes **********************************/
/*****************************************************************************/

TEST( Pass, GoesToTheFreeTeammateNotToTheMarkedOne )
{
  RoleScene s( 6 );
  s.setAgent( VecPosition( 0, 0 ), 0 );
  s.setBall( VecPosition( 0.5, 0 ) );
  s.setTeammate( 9, VecPosition( 15, -12 ) );   // marked closely
  s.setTeammate( 10, VecPosition( 14, 12 ) );   // free
  s.setOpponent( 3, VecPosition( 14, -11 ) );
  s.setOpponent( 4, VecPosition( 15.5, -13 ) );
  s.setOpponent( 5, VecPosition( 35, 0 ) );     // the last defenders far back
  s.setOpponent( 1, VecPosition( 50, 0 ) );
  bool        found = false;
  VecPosition pos   = s.analyst.getBestPass( found, false, 1, 6 );
  EXPECT_TRUE( found );
  EXPECT_LT( pos.getDistanceTo( VecPosition( 14, 12 ) ), 0.01 );
}

TEST( Pass, NotThroughAnOpponentStandingInTheWay )
{
  RoleScene s( 6 );
  s.setAgent( VecPosition( 0, 0 ), 0 );
  s.setBall( VecPosition( 0.5, 0 ) );
  s.setTeammate( 10, VecPosition( 20, 0 ) );
  s.setOpponent( 3, VecPosition( 8, 0.5 ) );    // on the pass line
  s.setOpponent( 1, VecPosition( 50, 0 ) );
  s.setOpponent( 5, VecPosition( 35, 0 ) );
  EXPECT_TRUE( s.analyst.CanOppIntercept( VecPosition( 0.5, 0 ),
                                          VecPosition( 20, 0 ) ) );
  bool found = true;
  s.analyst.getBestPass( found, false, 1, 6 );
  EXPECT_FALSE( found );
}

TEST( Pass, NeverToTheAgentItselfNorBackwardsWithoutBackPass )
{
  RoleScene s( 6 );
  s.setAgent( VecPosition( 10, 0 ), 0 );
  s.setBall( VecPosition( 10.5, 0 ) );
  s.setTeammate( 7, VecPosition( 0, 10 ) );      // behind the ball
  s.setOpponent( 1, VecPosition( 50, 0 ) );
  s.setOpponent( 5, VecPosition( 35, 0 ) );
  bool found = true;
  s.analyst.getBestPass( found, false, 1, 6 );
  EXPECT_FALSE( found );
}

/*****************************************************************************/
/******************************* set plays ***********************************/
/*****************************************************************************/

TEST( SetPlay, TheOwnRestartsAreSetPlaysTheOpponentsAreNot )
{
  struct Case
  {
    PlayModeT pm;
    bool      bOwn;
  };
  // We play on the left: a fault named after the left side was ours.
  const std::vector<Case> cases = {
    { PM_FREE_KICK_LEFT, true },       { PM_FREE_KICK_RIGHT, false },
    { PM_KICK_IN_LEFT, true },         { PM_CORNER_KICK_LEFT, true },
    { PM_OFFSIDE_RIGHT, true },        { PM_OFFSIDE_LEFT, false },
    { PM_BACK_PASS_RIGHT, true },      { PM_BACK_PASS_LEFT, false },
    { PM_FREE_KICK_FAULT_RIGHT, true }, { PM_FREE_KICK_FAULT_LEFT, false },
    { PM_INDIRECT_FREE_KICK_LEFT, true }, { PM_KICK_IN_RIGHT, false },
    { PM_PLAY_ON, false },
  };
  for( const Case &c : cases )
  {
    RoleScene s;
    s.wm.setPlayMode( c.pm );
    EXPECT_EQ( s.analyst.isPlayOn( ), c.bOwn ) << c.pm;
  }
}

/*****************************************************************************/
/********************************** defence **********************************/
/*****************************************************************************/

TEST( Marking, TheDefenderMarksTheNearestOpponentInItsBox )
{
  RoleScene s( 4 );
  s.setAgent( VecPosition( -30, 5 ), 0 );
  s.setBall( VecPosition( 10, 0 ) );
  s.setOpponent( 11, VecPosition( 30, 0 ) );    // keeps the offside line
  VecPosition Home = s.wm.getStrategicPosition( -1, FT_ILLEGAL );
  // the defender stands at its place; the nearest opponent to it counts
  s.setAgent( Home, 0 );
  s.setBall( VecPosition( 10, 0 ) );
  Home = s.wm.getStrategicPosition( -1, FT_ILLEGAL );
  // Without an opponent near the place the defender keeps it.
  EXPECT_LT( s.analyst.AdvancedDefense( ).getDistanceTo( Home ), 1e-6 );

  s.setOpponent( 9, Home + VecPosition( -3, 2 ) );   // in the box, nearer
  s.setOpponent( 8, Home + VecPosition( -4, -5 ) );  // in the box, further
  s.setOpponent( 7, Home + VecPosition( 1.5, 0 ) );  // ahead of the box
  Home = s.wm.getStrategicPosition( -1, FT_ILLEGAL );
  VecPosition posOpp  = s.wm.getGlobalPosition( OBJECT_OPPONENT_9 );
  VecPosition posMark = s.analyst.AdvancedDefense( );
  EXPECT_NEAR( posMark.getDistanceTo( posOpp ), 1.5, 1e-6 );
  // between the opponent and the ball
  EXPECT_NEAR( posMark.getDistanceTo( s.wm.getBallPos( ) ),
               posOpp.getDistanceTo( s.wm.getBallPos( ) ) - 1.5, 1e-6 );
}

TEST( Tackle, OnlyFacingTheOpponentsHalfWhenAnOpponentIsFirstAtTheBall )
{
  struct Case
  {
    const char *strName;
    AngDeg      angBody;
    bool        bTackle;
  };
  const std::vector<Case> cases = {
    { "facing forward", 0, true },
    { "facing backward: the server takes no backward power", 120, false },
  };
  for( const Case &c : cases )
  {
    RoleScene s( 3 );
    VecPosition posAgent( -20, 0 );
    s.setAgent( posAgent, c.angBody );
    // the ball just out of kicking reach in front, an opponent on it
    VecPosition posBall = posAgent + VecPosition::getVecPositionFromPolar( 1.2, c.angBody );
    s.setBall( posBall );
    s.setOpponent( 9, posBall + VecPosition::getVecPositionFromPolar( 0.6, c.angBody ) );
    SoccerCommand soc;
    ASSERT_GT( s.wm.getProbTackleSucceeds( OBJECT_ILLEGAL, 0, nullptr ), 0.9 ) << c.strName;
    EXPECT_EQ( s.analyst.canITackle( &soc ), c.bTackle ) << c.strName;
    if( c.bTackle )
    {
      EXPECT_EQ( s.text( soc ), "(tackle 100)" ) << c.strName;
    }
  }
  RoleScene s;
  EXPECT_FALSE( s.analyst.canITackle( nullptr ) );
}

TEST( OpponentMemory, KeepsTheFourthSightingForTheRestOfTheMatch )
{
  RoleScene s;
  s.setAgent( VecPosition( 0, 0 ), 0 );
  s.setBall( VecPosition( 1, 0 ) );
  for( int i = 1; i <= 5; i++ )
  {
    s.setOpponent( 7, VecPosition( 10 + i, 5 ) );
    s.analyst.UpdateGoalPos( OBJECT_OPPONENT_7 );
  }
  EXPECT_EQ( s.analyst.SearchGoalPos( OBJECT_OPPONENT_7 ), VecPosition( 14, 5 ) );
  // one without a slot is where it is now
  s.setOpponent( 8, VecPosition( -3, 2 ) );
  EXPECT_EQ( s.analyst.SearchGoalPos( OBJECT_OPPONENT_8 ), VecPosition( -3, 2 ) );
}

TEST( Celebration, OnlyTheOwnGoalOnceAndTheGoalDifferenceIsTheReferees )
{
  struct Case
  {
    SideT     side;
    PlayModeT pm;
    bool      bCelebrate;
  };
  const std::vector<Case> cases = {
    { SIDE_LEFT, PM_GOAL_LEFT, true },   { SIDE_LEFT, PM_GOAL_RIGHT, false },
    { SIDE_RIGHT, PM_GOAL_RIGHT, true }, { SIDE_RIGHT, PM_GOAL_LEFT, false },
  };
  for( const Case &c : cases )
  {
    RoleScene s;
    s.wm.setSide( c.side );
    s.wm.setPlayMode( c.pm );
    int iDiff = s.wm.getGoalDiff( );
    s.analyst.getHappy( );
    EXPECT_EQ( s.analyst.goal, c.bCelebrate );
    EXPECT_EQ( s.wm.getGoalDiff( ), iDiff );
  }
  // The celebration ends on the 30th call.
  RoleScene s;
  s.wm.setPlayMode( PM_GOAL_LEFT );
  for( int i = 1; i < 30; i++ )
    s.analyst.getHappy( );
  EXPECT_TRUE( s.analyst.goal );
  EXPECT_EQ( s.analyst.getHappy( ), 0 );
  EXPECT_FALSE( s.analyst.goal );
}

/*****************************************************************************/
/*********************************** goalie **********************************/
/*****************************************************************************/

// Our goalie, with a command queue whose datagrams go to a socket of the
// test.
struct GoalieScene : public ::testing::Test
{
  SkillScene  s{ 1 };
  UdpPeer     server;
  Connection  c{ "127.0.0.1", server.port( ), 4096 };
  ActHandler  act{ &c, &s.wm, &s.scene.SS };
  std::unique_ptr<Player> goalie;

  void SetUp( ) override
  {
    s.scene.formations.setPlayerInFormation( 0 );
    s.scene.SS.setSimulatorStep( 1 );
    goalie = std::make_unique<Player>( &act, &s.wm, &s.scene.SS, &s.scene.PS,
                                       &s.scene.formations, "Us", 9, -1 );
  }

  // The body command the goalie queues in this picture.
  SoccerCommand decide( )
  {
    act.emptyQueue( );
    goalie->Quellor_goalie( false );
    return act.getPrimaryCommand( );
  }
};

TEST_F( GoalieScene, GuardsItsGoalOffTheLineAcrossTheBallsWay )
{
  struct Case
  {
    const char *strName;
    VecPosition posBall;
  };
  const std::vector<Case> cases = {
    { "ball wide on the left", { -30, 20 } },
    { "ball ahead", { -20, -3 } },
    { "ball on the right before the area", { -33, -12 } },
  };
  for( const Case &k : cases )
  {
    VecPosition posStand = BasicPlayer::getGoalieGuardPoint( k.posBall );
    AngDeg      angBall = ( k.posBall - posStand ).getDirection( );
    // already there, half turned away: turns across the ball's way
    s.setAgent( posStand, angBall + 45 );
    s.setBall( k.posBall );
    SoccerCommand soc = decide( );
    EXPECT_EQ( soc.commandType, CMD_TURN ) << k.strName;
    EXPECT_LT( fabs( VecPosition::normalizeAngle( s.bodyAfter( soc ) -
                                                  ( angBall + 90 ) ) ),
               5 )
        << k.strName;

    // a few metres away, across the ball's way: heads there
    VecPosition posAway = posStand + VecPosition( 2, 2.5 );
    s.setAgent( posAway, ( k.posBall - posAway ).getDirection( ) + 90 );
    s.setBall( k.posBall );
    soc = decide( );
    ASSERT_EQ( soc.commandType, CMD_DASH ) << k.strName;
    // the first step of a side or back dash from rest is short
    EXPECT_LT( s.agentAfter( soc ).getDistanceTo( posStand ),
               posAway.getDistanceTo( posStand ) - 0.2 )
        << k.strName << " " << s.text( soc );
  }
}

TEST_F( GoalieScene, GoesForAShotOnTargetEvenWithADefenderNearer )
{
  VecPosition posGuard = BasicPlayer::getGoalieGuardPoint( VecPosition( -35, 8 ) );
  s.setAgent( posGuard, 0 );
  s.setBall( VecPosition( -35, 8 ), VecPosition( -2.6, -1.0 ) );
  // a defender closer to the ball's path than the goalkeeper
  s.scene.setPlayer( OBJECT_TEAMMATE_3, VecPosition( -40, 5.5 ),
                     s.wm.getCurrentCycle( ) );
  // the save by a dash at once where one gets there, else the planned
  // save of the shot; not the step back to its place
  std::string   strDecided = s.text( decide( ) );
  SoccerCommand socSave = s.player.getDashSave( );
  EXPECT_EQ( strDecided, s.text( socSave.isIllegal( ) ? s.player.saveShot( )
                                                      : socSave ) );
  EXPECT_NE( strDecided, s.text( s.player.moveFacingBall( posGuard, 4.0 ) ) );
}

// Goals of played matches, a cycle after the shot, that passed a metre or
// two beside the goalkeeper while it turned towards where the ball would
// stop behind the line. Played out in the world model's own physics (no
// noise), the goalkeeper's decisions get each ball into its catch area
// before the line.
TEST_F( GoalieScene, CatchesShotsThatPassBesideIt )
{
  struct Case
  {
    const char *strName;
    VecPosition posAgent, velAgent;
    AngDeg      angBody;
    VecPosition posBall, velBall;
  };
  const std::vector<Case> cases = {
    { "from the right, past it towards the far post",
      { -50.75, 5.91 }, { 0.11, -0.03 }, 45.3, { -47.81, 7.98 }, { -1.41, -2.48 } },
    { "from eleven metres, wide of it on the left",
      { -47.87, -1.62 }, { -0.06, -0.04 }, -17.4, { -36.61, -6.16 }, { -2.69, 0.09 } },
    { "from the right, across it",
      { -48.13, 2.62 }, { 0, 0 }, 26.8, { -39.86, 7.20 }, { -2.77, -0.42 } },
  };
  for( const Case &k : cases )
  {
    SCOPED_TRACE( k.strName );
    VecPosition posAgent = k.posAgent, velAgent = k.velAgent;
    VecPosition posBall = k.posBall, velBall = k.velBall;
    AngDeg      angBody = k.angBody, angNeck = k.angBody;
    bool        bCatchable = false;
    for( int i = 0; i < 12 && ! bCatchable &&
                    posBall.getX( ) > -PITCH_HALF_LENGTH;
         i++ )
    {
      s.setNow( 100 + i );
      s.setAgent( posAgent, angBody, velAgent,
                  VecPosition::normalizeAngle( angNeck - angBody ) );
      s.setBall( posBall, velBall );
      bCatchable = s.wm.isBallCatchable( );
      if( bCatchable )
        break;
      SoccerCommand soc = decide( );
      s.wm.predictBallInfoAfterCommand( soc, &posBall, &velBall );
      s.wm.predictAgentStateAfterCommand( soc, &posAgent, &velAgent, &angBody,
                                          &angNeck );
    }
    EXPECT_TRUE( bCatchable );
  }
}

TEST_F( GoalieScene, RestartAfterACatchWalksMovesWithinTheAreaAndKicksOut )
{
  // The catch near the lower corner of the penalty area at cycle 100.
  s.wm.setPlayMode( PM_FREE_KICK_LEFT );
  s.wm.setTimeLastCatch( Time( 100, 0 ) );
  VecPosition posAgent( -46, -16 );

  struct Step
  {
    int      iSince;
    CommandT cmd;
  };
  const std::vector<Step> steps = {
    { 1, CMD_ILLEGAL }, { 30, CMD_ILLEGAL }, { 60, CMD_ILLEGAL },
    { 61, CMD_MOVE },   { 62, CMD_MOVE },    { 63, CMD_KICK },
  };
  for( const Step &st : steps )
  {
    s.setNow( 100 + st.iSince );
    s.setAgent( posAgent, 90 );
    s.setBall( posAgent + VecPosition( 0, 0.4 ) );
    SoccerCommand soc = decide( );
    if( st.iSince <= 60 )
    {
      // walking to the nearer corner spot (-43, -19)
      ASSERT_TRUE( soc.commandType == CMD_DASH || soc.commandType == CMD_TURN )
          << st.iSince;
      VecPosition posNext = s.agentAfter( soc );
      AngDeg      angNext = s.bodyAfter( soc );
      AngDeg angTo = ( VecPosition( -43, -19 ) - posNext ).getDirection( );
      EXPECT_TRUE( posNext.getDistanceTo( VecPosition( -43, -19 ) ) <
                       posAgent.getDistanceTo( VecPosition( -43, -19 ) ) ||
                   fabs( VecPosition::normalizeAngle( angNext - angTo ) ) < 20 )
          << st.iSince;
      continue;
    }
    ASSERT_EQ( soc.commandType, st.cmd ) << st.iSince;
    if( st.cmd == CMD_MOVE )
    {
      // the spot on the other side, inside the own penalty area
      EXPECT_EQ( s.text( soc ), "(move -37 19)" );
      VecPosition posTo( soc.dX, soc.dY );
      EXPECT_TRUE( s.wm.isInOwnPenaltyArea( posTo ) );
      EXPECT_LE( posTo.getX( ), -36.0 );
      EXPECT_LE( fabs( posTo.getY( ) ), 20.16 );
    }
    else
    {
      // out towards the halfway line, on the goalie's side
      VecPosition vel;
      s.ballAfter( soc, &vel );
      EXPECT_GT( vel.getX( ), 0 );
      EXPECT_LT( vel.getY( ), 0 );
    }
  }
}

TEST_F( GoalieScene, InterceptsTheBallAtAnOwnGoalKick )
{
  s.wm.setPlayMode( PM_GOAL_KICK_LEFT );
  s.setAgent( VecPosition( -50, 0 ), 0 );
  s.setBall( VecPosition( -47, 9.16 ) );
  SoccerCommand soc = decide( );
  EXPECT_TRUE( soc.commandType == CMD_DASH || soc.commandType == CMD_TURN );
  EXPECT_LT( s.agentAfter( soc ).getDistanceTo( VecPosition( -47, 9.16 ) ),
             VecPosition( -50, 0 ).getDistanceTo( VecPosition( -47, 9.16 ) ) + 0.01 );
}

}  // namespace

