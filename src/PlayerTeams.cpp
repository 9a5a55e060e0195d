// The role behaviours of the team: the three field roles, which share one
// decision tree with a few role-specific steps, and the goalie. Each queues
// the body command of the cycle and, as a rule, a neck command, and returns
// the body command, which the main loop only uses to decide what to say.

#include <cmath>

#include "Logger.h"
#include "Player.h"
#include "FieldGeometry.h"

namespace
{

// Up to here, a little past halfway, a ball under pressure with nobody to
// pass to is kicked long into space upfield: a dribble there mostly ends
// with the opponent's ball and a counter-attack, a long ball at worst with
// theirs deep in their own half, and now and then with a loose ball in
// front of their goal. The pressure: an opponent this close to the ball.
const double CLEAR_ZONE_X = 10.0;
// An attacker kicks long only in our own third: up the pitch its dribble
// past its man is where many of our goals start, and a long ball from it
// mostly lands with their defenders.
const double ATTACKER_CLEAR_ZONE_X = -THIRD_LINE_X;
const double PRESSURE_DIST = 4.0;
// This close to the ball a defender challenges for it from any side.
const double CHALLENGE_DIST = 3.0;
// The cover goes for a carrier this close in front of it: from its place
// three metres goal-side of the ball it always does.
const double COVER_CHALLENGE_DIST = 4.5;
// Speed a clearance or a restart kick still has where it lands.
const double CLEAR_END_SPEED = 1.5;
// A restart this close to their goal without a pass goes into the box.
const double      CROSS_ZONE_X = 30.0;
const VecPosition POS_CROSS( 42.0, 0.0 );

// Before kick-off the players of our side stand in for the kick-off here
// while the goalie is not there yet.
const VecPosition POS_EARLY_START( -25, 0 );

// Further than this from its place the goalkeeper turns and runs; closer
// it steps there with its body across the ball's way.
const double GOALIE_TURN_DIST = 10.0;

// The goalie's restart after a catch, by the time since the catch.
const int CATCH_WALK_CYCLES = 60;
const int CATCH_TELEPORT_CYCLES = 62;

// Celebration spots of players 2 to 11, and the role each belongs to.
struct CelebrationSpot
{
  double dX, dY;
  int    iFirst, iLast;  // the numbers of the role that knows the spot
};

const CelebrationSpot CELEBRATION_SPOTS[10] = {
  { 0, -16, 2, 5 }, { 10, -12, 2, 5 }, { 15, -8, 2, 5 }, { 10, -4, 2, 5 },
  { 0, 0, 6, 8 },   { 0, -8, 6, 8 },   { 0, 4, 6, 8 },   { 0, 8, 9, 11 },
  { 0, 12, 9, 11 }, { 0, 16, 9, 11 },
};

}  // namespace

/*****************************************************************************/
/********************************* field roles *******************************/
/*****************************************************************************/

SoccerCommand Player::Quellor_attacker( )
{
  return fieldRole( ROLE_ATTACKER );
}

SoccerCommand Player::Quellor_midfielder( )
{
  return fieldRole( ROLE_MIDFIELDER );
}

SoccerCommand Player::Quellor_defender( )
{
  return fieldRole( ROLE_DEFENDER );
}

// The server takes a move only before kick-off and while a goal is
// announced; anywhere else the agent has to walk.
bool Player::isMoveAllowed( ) const
{
  PlayModeT pm = WM->getPlayMode( );
  return pm == PM_BEFORE_KICK_OFF || pm == PM_GOAL_LEFT || pm == PM_GOAL_RIGHT;
}

SoccerCommand Player::goToPlace( VecPosition pos )
{
  if( ( WM->getCurrentCycle( ) <= 49 && WM->getSide( ) == SIDE_LEFT ) ||
      ! isMoveAllowed( ) )
    return moveToPos( pos, 20, 0, false, 1 );
  return teleportToPos( pos );
}

SoccerCommand Player::queueWithNeckToBall( SoccerCommand soc )
{
  ACT->putCommandInQueue( soc );
  ACT->putCommandInQueue( turnNeckToObject( OBJECT_BALL, soc ) );
  return soc;
}

SoccerCommand Player::fieldRole( FieldRoleT role )
{
  if( WM->isBeforeKickOff( ) )
    return fieldBeforeKickOff( role );

  formations->setFormation(
      WM->getBallPos( ).getX( ) < -28 ? FT_OPEN_DEFENSIVE : FT_343_ATTACKING );
  SoccerCommand soc( CMD_ILLEGAL );

  if( WM->getConfidence( OBJECT_BALL ) < PS->getBallConfThr( ) )
  {
    soc = searchBall( );
    ACT->putCommandInQueue( soc );
    ACT->putCommandInQueue( alignNeckWithBody( ) );
    return soc;
  }

  if( WM->isBallKickable( ) )
    return fieldWithBall( role );

  if( role != ROLE_ATTACKER && canITackle( &soc ) )
    return queueWithNeckToBall( soc );

  if( WM->getFastestInSetTo( OBJECT_SET_TEAMMATES, OBJECT_BALL ) ==
          WM->getAgentObjectType( ) &&
      ! WM->isDeadBallThem( ) )
  {
    if( role != ROLE_ATTACKER && WM->getBallPos( ).getX( ) < 25 &&
        ! WM->isBallInOurPossesion( ) && ! isGoalSideOfBall( ) )
      soc = moveToPos( Block( ), 5, 0, false, 1 );
    else
      soc = intercept( false );

    Stamina sta = WM->getAgentStamina( );
    if( soc.commandType == CMD_DASH &&
        ( sta.getStamina( ) <
              SS->getStaminaMax( ) * SS->getRecoverDecThr( ) + 200 ||
          WM->isDeadBallUs( ) ) )
      soc.dPower = 30 * sta.getRecovery( );
    return queueWithNeckToBall( soc );
  }

  if( role != ROLE_ATTACKER && shouldCoverBall( ) )
  {
    // A carrier that comes at the cover, between it and the goal, is
    // challenged from the front too: a tackle or the ball itself.
    VecPosition posAgent = WM->getAgentGlobalPosition( );
    VecPosition posBall = WM->getBallPos( );
    if( posAgent.getX( ) < posBall.getX( ) &&
        posAgent.getDistanceTo( posBall ) < COVER_CHALLENGE_DIST )
      return queueWithNeckToBall( intercept( false ) );
    return queueWithNeckToBall( moveToPos( getCoverSpot( posBall ),
                                           PS->getPlayerWhenToTurnAngle( ), 0,
                                           false, 1 ) );
  }

  return fieldPositioning( role );
}

// Between the ball and the own goal, or right at the ball: close enough to
// go for the ball itself rather than run to where the carrier can be
// blocked.
bool Player::isGoalSideOfBall( ) const
{
  VecPosition posAgent = WM->getAgentGlobalPosition( );
  VecPosition posBall = WM->getBallPos( );
  return posAgent.getX( ) < posBall.getX( ) ||
         posAgent.getDistanceTo( posBall ) < CHALLENGE_DIST;
}

// Behind the teammate that goes for a ball of the opponents in the own
// half, the one nearest the way to the goal closes it.
bool Player::shouldCoverBall( ) const
{
  return WM->getBallPos( ).getX( ) < 0 && ! WM->isBallInOurPossesion( ) &&
         ! WM->isDeadBallThem( ) && ! WM->isDeadBallUs( ) && isCoverPlayer( );
}

SoccerCommand Player::fieldBeforeKickOff( FieldRoleT role )
{
  SoccerCommand soc( CMD_ILLEGAL );
  int           numb = WM->getPlayerNumber( );
  VecPosition   posAgent = WM->getAgentGlobalPosition( );
  getHappy( );

  // Celebrate an own goal on the role's spots, until the opponents kick
  // off again.
  if( goal && ! WM->isKickOffThem( ) && m <= 89 )
  {
    m++;
    VecPosition posSpot( 0, 0 );
    if( numb >= 2 && numb <= 11 )
    {
      const CelebrationSpot &spot = CELEBRATION_SPOTS[numb - 2];
      int                    iFirst = ( role == ROLE_DEFENDER )     ? 2
                                      : ( role == ROLE_MIDFIELDER ) ? 6
                                                                    : 9;
      if( spot.iFirst == iFirst )
        posSpot.setVecPosition( spot.dX, spot.dY );
    }
    soc = teleportToPos( posSpot );
    ACT->putCommandInQueue( soc );
    if( m == 90 )
      goal = false;
    if( goal )
      return soc;
  }

  int    iEarlyLimit = ( role == ROLE_ATTACKER ) ? 9 : 0;
  double dlol = VecPosition( POS_EARLY_START )
                    .getDistanceTo(
                        WM->getGlobalPosition( OBJECT_TEAMMATE_1 ) );
  if( WM->getCurrentCycle( ) <= iEarlyLimit && WM->getSide( ) == SIDE_LEFT &&
      dlol > 1 && isMoveAllowed( ) )
  {
    soc = teleportToPos( POS_EARLY_START );
    ACT->putCommandInQueue( soc );
    return soc;
  }

  // The kick-off taker goes to the ball from wherever it stands: sending
  // it back to its place first would keep it from ever getting there.
  bool bTaker = WM->isKickOffUs( ) &&
                WM->getClosestInSetTo( OBJECT_SET_TEAMMATES, OBJECT_BALL,
                                       nullptr,
                                       -1 ) == WM->getAgentObjectType( ) &&
                WM->getCurrentCycle( ) > 57;

  VecPosition posHome = WM->getStrategicPosition( -1, FT_ILLEGAL );
  if( ! bTaker && ( formations->getFormation( ) != FT_INITIAL ||
                    posAgent.getDistanceTo( posHome ) > 2 ) )
  {
    formations->setFormation( FT_INITIAL );
    soc = goToPlace( WM->getStrategicPosition( -1, FT_ILLEGAL ) );
    ACT->putCommandInQueue( soc );
    return soc;
  }

  if( bTaker )
  {
    goal = false;
    m = 0;
    if( WM->isBallKickable( ) )
      soc = kickOffPass( );
    else
      soc = intercept( false );
    return queueWithNeckToBall( soc );
  }

  soc = turnBodyToPoint( VecPosition( 0, 0 ), 0 );
  ACT->putCommandInQueue( soc );
  ACT->putCommandInQueue( cycleNeck( ) );
  return soc;
}

SoccerCommand Player::fieldWithBall( FieldRoleT role )
{
  VecPosition posAgent = WM->getAgentGlobalPosition( );
  VecPosition posBall = WM->getBallPos( );

  SoccerCommand DS = AdvancedDribble( );
  // Under pressure any free teammate will do, behind as well; near their
  // goal the ball goes back only to where a shot or cross can follow.
  bool          bNearGoal = posBall.getX( ) > 36;
  bool          PassBack = bNearGoal || isUnderPressure( );
  int           minArea = bNearGoal ? 4 : 1;
  bool          CanPass = false;
  VecPosition   posPass = getBestPass( CanPass, PassBack, minArea, 6 );
  bool          isShoot = false;
  SoccerCommand shootSoc = shoot( &isShoot );

  // A close-range shot past a well-seen goalie with an opponent in the way
  // is ruled out.
  bool    bShotRuledOut = false;
  ObjectT objGoalie = WM->getOppGoalieType( );
  if( role == ROLE_ATTACKER && posAgent.getX( ) > 34 &&
      fabs( posAgent.getY( ) ) < 18 && objGoalie != OBJECT_ILLEGAL &&
      WM->getConfidence( objGoalie ) > 0.97 &&
      ( WM->getNrInSetInCone( OBJECT_SET_OPPONENTS, 0.35, posAgent,
                              VecPosition( PITCH_HALF_LENGTH, 6 ) ) > 0 ||
        WM->getNrInSetInCone( OBJECT_SET_OPPONENTS, 0.35, posAgent,
                              VecPosition( PITCH_HALF_LENGTH, -6 ) ) > 0 ) )
    bShotRuledOut = true;

  SoccerCommand soc( CMD_ILLEGAL );
  VecPosition   PosTo;
  if( isShoot && ! bShotRuledOut )
    soc = shootSoc;
  else if( role == ROLE_MIDFIELDER && PassCanShoot( &PosTo ) )
    soc = kickTo( PosTo, 2.5 );
  else if( WM->isGoalKickUs( ) )
    soc = moveToPos( WM->getStrategicPosition( -1, FT_ILLEGAL ), 20, 0, false,
                     1 );
  else if( isTakingRestart( ) )
  {
    soc = restartKick( );
    if( soc.commandType == CMD_KICK )
      m_iCycleRestartKick = WM->getCurrentCycle( );
  }
  else if( CanPass )
    soc = passTo( posPass, PS->getPassEndSpeed( ) );
  else if( shouldClear( role ) )
    soc = passTo( getClearanceTarget( ), CLEAR_END_SPEED );
  else if( role == ROLE_ATTACKER && NoAttackers( ) )
    soc = holdBall( );
  else if( ! DS.isIllegal( ) )
    soc = DS;
  else
    soc = turnBodyToObject( OBJECT_BALL );

  ACT->putCommandInQueue( soc );
  ACT->putCommandInQueue( turnNeckToPoint( getNeckAngle( ), soc ) );
  return soc;
}

// An opponent close enough to the ball to take it next cycle or the one
// after.
bool Player::isUnderPressure( ) const
{
  double dDist = 1000;
  WM->getClosestInSetTo( OBJECT_SET_OPPONENTS, OBJECT_BALL, &dDist );
  return dDist < PRESSURE_DIST;
}

// In our half or the middle with an opponent at hand and nobody to pass
// to: the ball long into space rather than a dribble into the presser.
bool Player::shouldClear( FieldRoleT role ) const
{
  double dZoneX = ( role == ROLE_ATTACKER ) ? ATTACKER_CLEAR_ZONE_X
                                            : CLEAR_ZONE_X;
  return WM->getBallPos( ).getX( ) < dZoneX && isUnderPressure( );
}

// An own restart, or the kicker still at the ball it took it with (the
// restart's first kick, often one that only places the ball, starts play):
// until the ball has gone the taker plays the restart out, for once it has
// run after the ball it may not touch it again before somebody else has.
bool Player::isTakingRestart( ) const
{
  return isPlayOn( ) || m_iCycleRestartKick == WM->getCurrentCycle( ) - 1;
}

// An own restart: a pass to a free teammate; without one a cross into
// the box near their goal, a clearance into space anywhere else.
SoccerCommand Player::restartKick( )
{
  bool        bFound = false;
  VecPosition posPass = getBestPass( bFound, true, 1, 6 );
  if( bFound )
    return passTo( posPass, PS->getFastPassEndSpeed( ) );
  if( WM->getBallPos( ).getX( ) > CROSS_ZONE_X )
    return passTo( POS_CROSS, CLEAR_END_SPEED );
  return passTo( getClearanceTarget( ), CLEAR_END_SPEED );
}

// A kick to posTo that one kick can give: the end speed lowered where
// dEndSpeed would need more.
SoccerCommand Player::passTo( VecPosition posTo, double dEndSpeed )
{
  return kickTo( posTo, getPassEndSpeed( posTo, dEndSpeed ) );
}

// The kick-off goes to a free teammate, who keeps the ball for us.
SoccerCommand Player::kickOffPass( )
{
  bool        bFound = false;
  VecPosition posPass = getBestPass( bFound, true, 1, 6 );
  if( bFound )
    return passTo( posPass, PS->getPassEndSpeed( ) );
  return SoccerCommand( CMD_KICK, 100, 180 );
}

SoccerCommand Player::fieldPositioning( FieldRoleT role )
{
  VecPosition posAgent = WM->getAgentGlobalPosition( );
  VecPosition posBall = WM->getBallPos( );
  VecPosition Home = WM->getStrategicPosition( -1, FT_ILLEGAL );
  VecPosition tm;
  bool        bis = false;
  bool        bAttack = role == ROLE_ATTACKER || role == ROLE_MIDFIELDER;

  if( bAttack && posBall.getX( ) > 25 )
    Home = AdvancedAttack( );
  if( role == ROLE_MIDFIELDER && posBall.getX( ) < -20 )
    Home = AdvancedDefense( );
  if( role == ROLE_DEFENDER && posBall.getX( ) < 10 )
    Home = AdvancedDefense( );
  if( bAttack && posBall.getX( ) > 38 && fabs( posBall.getY( ) ) < 20 &&
      WM->isFreeKickThem( ) && MarkerAnalyze( &tm ) && tm.getX( ) > 5 &&
      tm.getDistanceTo( posAgent ) < 10 )
  {
    bis = true;
    Home = tm;
  }
  if( posBall.getX( ) < -38 && fabs( posBall.getY( ) ) < 20 &&
      WM->isFreeKickUs( ) )
    Home = AdvancedPositioning( );

  SoccerCommand soc( CMD_ILLEGAL );
  Stamina       sta = WM->getAgentStamina( );
  // the further the ball, the looser the place
  if( posAgent.getDistanceTo( Home ) >
      fabs( posAgent.getX( ) - posBall.getX( ) ) / 10 + 1.5 )
  {
    if( sta.getStamina( ) >
        SS->getStaminaMax( ) * SS->getRecoverDecThr( ) + 800 )
    {
      soc = moveToPos( Home, PS->getPlayerWhenToTurnAngle( ), 0, false, 1 );
      ACT->putCommandInQueue( soc );
      ACT->putCommandInQueue( bis ? turnNeckToPoint( tm, soc )
                                  : turnNeckToObject( OBJECT_BALL, soc ) );
      return soc;
    }
    return queueWithNeckToBall( turnBodyToObject( OBJECT_BALL ) );
  }
  if( fabs( WM->getRelativeAngle( OBJECT_BALL, false ) ) > 1 )
    return queueWithNeckToBall( turnBodyToObject( OBJECT_BALL ) );
  // In place and facing the ball: a body command all the same, so that the
  // server's picture of the agent stays as fresh as when it moves.
  soc = turnBodyToObject( OBJECT_BALL );
  ACT->putCommandInQueue( soc );
  ACT->putCommandInQueue( SoccerCommand( CMD_TURNNECK, 0.0 ) );
  return soc;
}

/*****************************************************************************/
/*********************************** goalie **********************************/
/*****************************************************************************/

SoccerCommand Player::Quellor_goalie( bool )
{
  SoccerCommand soc( CMD_ILLEGAL );
  VecPosition   posAgent = WM->getAgentGlobalPosition( );

  if( WM->isBeforeKickOff( ) )
  {
    int iCycle = WM->getCurrentCycle( );
    if( WM->getSide( ) == SIDE_LEFT && iCycle <= 9 )
    {
      if( iCycle <= 0 )
        soc = teleportToPos( VecPosition( -38, 0 ) );
      else
        soc = moveToPos( POS_EARLY_START, 20, 0, false, 1 );
      ACT->putCommandInQueue( soc );
      return soc;
    }
    VecPosition posHome = WM->getStrategicPosition( -1, FT_ILLEGAL );
    if( formations->getFormation( ) != FT_INITIAL ||
        posAgent.getDistanceTo( posHome ) > 2 )
    {
      formations->setFormation( FT_INITIAL );
      posHome = WM->getStrategicPosition( -1, FT_ILLEGAL );
      if( ( iCycle > 30 || WM->getSide( ) == SIDE_RIGHT ) && isMoveAllowed( ) )
        soc = teleportToPos( posHome );
      else
        soc = moveToPos( posHome, 20, 0, false, 1 );
      ACT->putCommandInQueue( soc );
      return soc;
    }
    soc = turnBodyToPoint( VecPosition( 0, 0 ), 0 );
    ACT->putCommandInQueue( soc );
    ACT->putCommandInQueue( alignNeckWithBody( ) );
    return soc;
  }

  if( WM->getConfidence( OBJECT_BALL ) < PS->getBallConfThr( ) )
  {
    soc = searchBall( );
    ACT->putCommandInQueue( soc );
    ACT->putCommandInQueue( alignNeckWithBody( ) );
    return soc;
  }

  if( WM->getPlayMode( ) == PM_PLAY_ON || WM->isFreeKickThem( ) ||
      WM->isCornerKickThem( ) )
    return goalieOpenPlay( );
  if( WM->isFreeKickUs( ) || WM->isGoalKickUs( ) )
    return goalieRestart( );
  // Other restarts: keep the goal, facing the ball.
  return goalieGuard( );
}

SoccerCommand Player::goalieOpenPlay( )
{
  if( WM->isBallCatchable( ) )
    return queueWithNeckToBall( catchBall( ) );
  if( WM->isBallKickable( ) )
    return queueWithNeckToBall( goalieKickOut( ) );
  // Any shot it can reach, and a loose ball in its area it is first to.
  if( isBallHeadingIntoOwnGoal( ) )
    return queueWithNeckToBall( saveShot( ) );

  int         i;
  VecPosition posIntercept = getInterceptionPointBall( &i, true );
  if( WM->isInOwnPenaltyArea( posIntercept ) &&
      WM->getFastestInSetTo( OBJECT_SET_PLAYERS, OBJECT_BALL, &i ) ==
          WM->getAgentObjectType( ) )
    return queueWithNeckToBall( intercept( true ) );
  return goalieGuard( );
}

// The ball out of the goalkeeper's hands or feet: to a free teammate, else
// into the space the opponents reach last.
SoccerCommand Player::goalieKickOut( )
{
  bool        bFound = false;
  VecPosition posPass = getBestPass( bFound, true, 1, 6 );
  if( bFound )
    return passTo( posPass, PS->getFastPassEndSpeed( ) );
  return passTo( getClearanceTarget( ), CLEAR_END_SPEED );
}

// Stands off its line between the ball and the goal, across the ball's way.
SoccerCommand Player::goalieGuard( )
{
  VecPosition posGuard = getGoalieGuardPoint( WM->getBallPos( ) );
  return queueWithNeckToBall( moveAcrossBall( posGuard, GOALIE_TURN_DIST ) );
}

// Holding the ball after a catch: walk to the nearer corner spot, move to
// the spot on the other side of the penalty area, then kick out.
SoccerCommand Player::goalieRestart( )
{
  VecPosition   posAgent = WM->getAgentGlobalPosition( );
  SoccerCommand soc( CMD_ILLEGAL );
  if( ! WM->isBallKickable( ) )
  {
    if( WM->isGoalKickUs( ) )
      return queueWithNeckToBall( intercept( true ) );
    ACT->putCommandInQueue( turnNeckToObject( OBJECT_BALL, soc ) );
    return soc;
  }

  double dist1 = posAgent.getDistanceTo( VecPosition( -45, -19 ) );
  double dist2 = posAgent.getDistanceTo( VecPosition( -45, 19 ) );
  int    time = WM->getTimeSinceLastCatch( );
  if( time <= CATCH_WALK_CYCLES )
  {
    if( dist2 > dist1 )
    {
      v1.setVecPosition( -43, -19 );
      v2.setVecPosition( -37, 19 );
    }
    else if( dist1 > dist2 )
    {
      v1.setVecPosition( -43, 19 );
      v2.setVecPosition( -37, -19 );
    }
  }

  if( time <= CATCH_TELEPORT_CYCLES && WM->isFreeKickUs( ) )
  {
    if( time <= CATCH_WALK_CYCLES )
    {
      if( posAgent.getDistanceTo( v1 ) > 1 )
        soc = moveToPos( v1, 15, 0, false, 1 );
    }
    else
      soc = teleportToPos( v2 );
    ACT->putCommandInQueue( soc );
    return soc;
  }
  if( time > CATCH_TELEPORT_CYCLES )
  {
    soc = goalieKickOut( );
    v1.setVecPosition( 0, 0 );
    ACT->putCommandInQueue( soc );
    return soc;
  }
  if( time <= 2 )
  {
    VecPosition posSide( 0, posAgent.getY( ) );
    if( fabs( ( posSide - posAgent ).getDirection( ) -
              WM->getAgentGlobalBodyAngle( ) ) > 10 )
    {
      soc = turnBodyToPoint( posSide, 1 );
      ACT->putCommandInQueue( soc );
    }
    ACT->putCommandInQueue( turnNeckToObject( OBJECT_BALL, soc ) );
  }
  return soc;
}
