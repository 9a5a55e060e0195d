// The small evaluation functions the role decisions are built from: how
// safe a pass or a dribble is, where the goalkeeper guards its goal, which
// teammate backs up the one going for the ball and where, and where a ball
// is cleared to. Each reads the world model only.

#include "BasicPlayer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "FieldGeometry.h"
#include "LogLevels.h"
#include "Logger.h"

namespace
{

// A pass is followed until it has covered its length or this many cycles.
const int MAX_PASS_CYCLES = 40;

// An opponent further from the pass line than this, plus what it can run
// while the ball rolls, never gets there: not worth predicting.
const double PASS_LANE_SLACK = 3.0;

// A receiver hears of the pass a cycle after the kick and starts to run
// the cycle after.
const int RECEIVER_REACTION_CYCLES = 2;

// A pass's value: a point for every few metres gained (a few lost ones
// count against it, up to a limit), one for every two metres between the
// receiver and its nearest opponent (up to ten), and bonuses for a
// receiver that can shoot and for a cross into the middle.
const double PASS_GAIN_PER_POINT = 5.0;
const double PASS_GAIN_MIN = -3.0;
const double PASS_GAIN_MAX = 6.0;
const double PASS_FREE_MAX = 10.0;
const double PASS_FREE_PER_POINT = 2.0;
const double PASS_SHOT_BONUS = 10.0;
const double PASS_CROSS_BONUS = 3.0;

// A dribble's ball is followed this many cycles at most: a dribbler that
// has not got it back by then has lost it. An opponent a cycle short of the
// ball still takes it with a tackle.
const int MAX_DRIBBLE_CYCLES = 20;
const int DRIBBLE_TACKLE_CYCLES = 1;

// A pass asks for at most this share of the speed one kick can give, and
// arrives with at least this speed (slower is a ball anybody runs down).
const double KICK_SPEED_SHARE = 0.95;
const double PASS_END_SPEED_MIN = 0.5;

// The goalkeeper's depth in front of its goal: a little more for every
// metre between the ball and the goal, from three metres out (a close shot
// arrives in three or four cycles: only a goalkeeper that has narrowed the
// angle reaches it) to six; never closer to the ball than a couple of
// metres.
const double GUARD_DEPTH_BASE = 2.0;
const double GUARD_DEPTH_MIN = 3.0;
const double GUARD_DEPTH_MAX = 6.0;
const double GUARD_DEPTH_PER_METRE = 0.12;
const double GUARD_BALL_GAP = 2.0;
const double GUARD_DEPTH_CLOSE = 1.0;
const double GUARD_MAX_Y = 6.0;
const double GUARD_MIN_X = -PITCH_HALF_LENGTH + 1.0;

// The covering player stands this far from the ball, towards the goal.
const double COVER_DIST = 3.0;
// A ball this close to the own byline and this far out beside the goal is
// covered on its way to the penalty spot, this far from the ball.
const double      CUTBACK_BALL_X = -42.0;
const double      CUTBACK_BALL_Y = 9.0;
const VecPosition CUTBACK_TARGET( -41.5, 0 );
const double      CUTBACK_COVER_DIST = 6.0;

// The goalkeeper turns to its stance across the ball's way when its body
// is further off it than this.
const AngDeg GUARD_STANCE_TOL = 20.0;

// A save by dashing is looked for this many cycles ahead at most (a shot
// from the edge of the box reaches the goal line in about seven).
const int DASH_SAVE_CYCLES_MAX = 15;

// A clearance: how far and how wide it may go.
const double CLEAR_DIST = 30.0;
const AngDeg CLEAR_ANG_MAX = 75.0;
const AngDeg CLEAR_ANG_STEP = 15.0;
// Our third, where a clearance goes only upfield or out to the ball's side.
const double CLEAR_OWN_THIRD_X = -THIRD_LINE_X;

VecPosition ownGoal( )
{
  return VecPosition( -PITCH_HALF_LENGTH, 0 );
}

bool isPlaceOnPitch( const WorldModel *WM, ObjectT o, VecPosition *pos )
{
  *pos = WM->getGlobalPosition( o );
  return WM->getConfidence( o ) > 0 && fabs( pos->getX( ) ) < 60.0 &&
         fabs( pos->getY( ) ) < 45.0;
}

}  // namespace

int BasicPlayer::getPassMargin( VecPosition posFrom, VecPosition posTo,
                                double dEndSpeed, ObjectT *objFirst,
                                ObjectT objReceiver ) const
{
  double      dDist = posFrom.getDistanceTo( posTo );
  double      dSpeed = std::min( WM->getKickSpeedToTravel( dDist, dEndSpeed ),
                                 SS->getBallSpeedMax( ) );
  VecPosition velBall = VecPosition::getVecPositionFromPolar(
      dSpeed, ( posTo - posFrom ).getDirection( ) );
  double dPlayerSpeed = SS->getPlayerSpeedMax( );
  Line   linePass = Line::makeLineFromTwoPoints( posFrom, posTo );

  // The ball's way, cycle by cycle, until it has covered the pass's length.
  std::array<VecPosition, MAX_PASS_CYCLES + 1> posPath;
  int                                          iNrCycles = 0;
  {
    VecPosition posBall = posFrom, vel = velBall;
    double      dCovered = 0;
    while( iNrCycles < MAX_PASS_CYCLES && dCovered < dDist )
    {
      posBall += vel;
      dCovered += vel.getMagnitude( );
      vel *= SS->getBallDecay( );
      posPath[++iNrCycles] = posBall;
    }
  }

  // A receiver that comes to meet the ball takes it where it gets to the
  // ball's way first: only the way up to there has to be safe.
  if( objReceiver != OBJECT_ILLEGAL )
    for( int iCycle = 1; iCycle <= iNrCycles; iCycle++ )
      if( WM->predictNrCyclesToPoint( objReceiver, posPath[iCycle] ) +
              RECEIVER_REACTION_CYCLES <=
          iCycle )
      {
        iNrCycles = iCycle;
        break;
      }

  int iMargin = PASS_MARGIN_NONE;
  if( objFirst != nullptr )
    *objFirst = OBJECT_ILLEGAL;
  for( int i = 0; i < MAX_OPPONENTS; i++ )
  {
    ObjectT     o = SoccerTypes::getOpponentObjectFromIndex( i );
    VecPosition posOpp;
    if( ! isPlaceOnPitch( WM, o, &posOpp ) )
      continue;
    VecPosition posOnLine = linePass.getPointOnLineClosestTo( posOpp );
    if( ! posOnLine.isBetweenX( posFrom, posTo ) &&
        ! posOnLine.isBetweenY( posFrom, posTo ) )
      posOnLine = posOpp.getDistanceTo( posFrom ) <
                          posOpp.getDistanceTo( posTo )
                      ? posFrom
                      : posTo;
    if( posOpp.getDistanceTo( posOnLine ) >
        MAX_PASS_CYCLES * dPlayerSpeed + PASS_LANE_SLACK )
      continue;

    for( int iCycle = 1; iCycle <= iNrCycles; iCycle++ )
    {
      VecPosition posBall = posPath[iCycle];
      // far from this point: cannot be there in time, no prediction needed
      if( posOpp.getDistanceTo( posBall ) >
          iCycle * dPlayerSpeed + PASS_LANE_SLACK )
        continue;
      int iLead = WM->predictNrCyclesToPoint( o, posBall ) - iCycle;
      if( iLead < iMargin )
      {
        iMargin = iLead;
        if( objFirst != nullptr )
          *objFirst = o;
      }
    }
  }
  return iMargin;
}

double BasicPlayer::getPassValue( ObjectT o, int iArea, bool bCross ) const
{
  VecPosition posTo = WM->getGlobalPosition( o );
  double      dGain = posTo.getX( ) - WM->getBallPos( ).getX( );
  double      dFree = PASS_FREE_MAX;
  WM->getClosestInSetTo( OBJECT_SET_OPPONENTS, posTo, &dFree );
  double dValue = std::clamp( dGain / PASS_GAIN_PER_POINT, PASS_GAIN_MIN,
                              PASS_GAIN_MAX ) +
                  std::min( dFree, PASS_FREE_MAX ) / PASS_FREE_PER_POINT;
  if( iArea > 4 && getShootAngle( o ) > 0.5 )
    dValue += PASS_SHOT_BONUS;
  if( bCross && iArea == 6 )
    dValue += PASS_CROSS_BONUS;
  return dValue;
}

double BasicPlayer::getKickSpeedMax( AngDeg angTo ) const
{
  // One kick adds at most dAcc to the ball's velocity: of the ball's own
  // velocity the part across the wanted direction has to be cancelled, the
  // part along it is kept.
  double dAcc = std::min( SS->getBallAccelMax( ),
                          WM->getActualKickPowerRate( ) * SS->getMaxPower( ) ) *
                KICK_SPEED_SHARE;
  VecPosition vel = WM->getGlobalVelocity( OBJECT_BALL );
  VecPosition dir = VecPosition::getVecPositionFromPolar( 1, angTo );
  double      dAlong = vel.getX( ) * dir.getX( ) + vel.getY( ) * dir.getY( );
  double      dAcross = vel.getX( ) * dir.getY( ) - vel.getY( ) * dir.getX( );
  if( fabs( dAcross ) >= dAcc )
    return 0;
  double dSpeed = dAlong + sqrt( dAcc * dAcc - dAcross * dAcross );
  return std::clamp( dSpeed, 0.0, SS->getBallSpeedMax( ) );
}

double BasicPlayer::getPassEndSpeed( VecPosition posTo, double dWanted ) const
{
  // A rolling ball loses the share (1 - decay) of its speed every cycle,
  // so over a distance d it loses about (1 - decay) * d.
  VecPosition posBall = WM->getBallPos( );
  double      dDist = posBall.getDistanceTo( posTo );
  double      dFirst = getKickSpeedMax( ( posTo - posBall ).getDirection( ) );
  double      dEnd = dFirst - ( 1 - SS->getBallDecay( ) ) * dDist;
  return std::clamp( dEnd, PASS_END_SPEED_MIN, dWanted );
}

int BasicPlayer::getDribbleLead( SoccerCommand soc ) const
{
  VecPosition posBall, velBall;
  if( soc.commandType != CMD_KICK ||
      ! WM->predictBallInfoAfterCommand( soc, &posBall, &velBall ) )
    return DRIBBLE_LEAD_LOST;

  ObjectT objAgent = WM->getAgentObjectType( );
  int     iLead = DRIBBLE_LEAD_NONE;
  // The kick takes the cycle: the agent runs after the ball from the next.
  for( int iCycle = 1; iCycle <= MAX_DRIBBLE_CYCLES; iCycle++ )
  {
    if( fabs( posBall.getX( ) ) > PITCH_HALF_LENGTH ||
        fabs( posBall.getY( ) ) > PITCH_HALF_WIDTH )
      return DRIBBLE_LEAD_LOST;
    for( int i = 0; i < MAX_OPPONENTS; i++ )
    {
      ObjectT     o = SoccerTypes::getOpponentObjectFromIndex( i );
      VecPosition posOpp;
      if( ! isPlaceOnPitch( WM, o, &posOpp ) ||
          posOpp.getDistanceTo( posBall ) >
              iCycle * SS->getPlayerSpeedMax( ) + PASS_LANE_SLACK )
        continue;
      iLead = std::min( iLead, WM->predictNrCyclesToPoint( o, posBall ) -
                                   iCycle - DRIBBLE_TACKLE_CYCLES );
    }
    if( WM->predictNrCyclesToPoint( objAgent, posBall ) + 1 <= iCycle )
      return iLead;
    posBall += velBall;
    velBall *= SS->getBallDecay( );
  }
  return DRIBBLE_LEAD_LOST;
}

VecPosition BasicPlayer::getGoalieGuardPoint( VecPosition posBall )
{
  // The foot of the bisector of the angle the ball sees the goal under:
  // for a ball at an angle it lies towards the near post, which then is
  // covered first.
  VecPosition posPostL( -PITCH_HALF_LENGTH, -GOAL_POST_FLAG_Y );
  VecPosition posPostR( -PITCH_HALF_LENGTH, GOAL_POST_FLAG_Y );
  double      dToL = posBall.getDistanceTo( posPostL );
  double      dToR = posBall.getDistanceTo( posPostR );
  VecPosition posFoot = ownGoal( );
  if( dToL + dToR > EPSILON )
    posFoot.setY( -GOAL_POST_FLAG_Y +
                  2 * GOAL_POST_FLAG_Y * dToL / ( dToL + dToR ) );

  double dBall = posBall.getDistanceTo( ownGoal( ) );
  double dDepth = std::clamp( GUARD_DEPTH_BASE + GUARD_DEPTH_PER_METRE * dBall,
                              GUARD_DEPTH_MIN, GUARD_DEPTH_MAX );
  dDepth = std::min( dDepth,
                     std::max( GUARD_DEPTH_CLOSE, dBall - GUARD_BALL_GAP ) );
  VecPosition posGuard = posFoot;
  if( posBall.getDistanceTo( posFoot ) > EPSILON )
    posGuard += ( posBall - posFoot ).setMagnitude( dDepth );
  posGuard.setX( std::max( GUARD_MIN_X, posGuard.getX( ) ) );
  posGuard.setY( std::clamp( posGuard.getY( ), -GUARD_MAX_Y, GUARD_MAX_Y ) );
  return posGuard;
}

bool BasicPlayer::isBallHeadingIntoOwnGoal( ) const
{
  VecPosition posBall = WM->getBallPos( );
  VecPosition velBall = WM->getGlobalVelocity( OBJECT_BALL );
  if( velBall.getX( ) >= -EPSILON )
    return false;
  // where it rolls to, and where its line crosses the goal line
  double dDecay = SS->getBallDecay( );
  double dReach = velBall.getMagnitude( ) / ( 1 - dDecay );
  double dToLine = posBall.getX( ) + PITCH_HALF_LENGTH;
  double dAlong = dToLine * velBall.getMagnitude( ) / -velBall.getX( );
  if( dReach < dAlong )
    return false;
  double dY = posBall.getY( ) + velBall.getY( ) * dToLine / -velBall.getX( );
  return fabs( dY ) < GOAL_POST_FLAG_Y + 1.0;
}

VecPosition BasicPlayer::getCoverSpot( VecPosition posBall )
{
  // Beside the goal near the byline the carrier has no way to goal but the
  // pass back across the box: the cover stands in that pass's way.
  if( posBall.getX( ) < CUTBACK_BALL_X &&
      fabs( posBall.getY( ) ) > CUTBACK_BALL_Y )
    return posBall +
           ( CUTBACK_TARGET - posBall ).setMagnitude( CUTBACK_COVER_DIST );
  VecPosition posGoal = ownGoal( );
  double      dDist = posBall.getDistanceTo( posGoal );
  if( dDist < EPSILON )
    return posBall;
  return posBall + ( posGoal - posBall )
                       .setMagnitude( std::min( COVER_DIST, dDist / 2 ) );
}

bool BasicPlayer::isCoverPlayer( ) const
{
  // the one going for the ball does not cover, nor the goalkeeper (number
  // 1 in our formations), who keeps its goal
  ObjectT objChaser = WM->getFastestInSetTo( OBJECT_SET_TEAMMATES,
                                             OBJECT_BALL );
  ObjectT objAgent = WM->getAgentObjectType( );
  if( objChaser == objAgent )
    return false;
  VecPosition posCover = getCoverSpot( WM->getBallPos( ) );
  double      dMine = WM->getAgentGlobalPosition( ).getDistanceTo( posCover );
  int         iIndex;
  bool        bNearest = true;
  for( ObjectT o = WM->iterateObjectStart(
           iIndex, OBJECT_SET_TEAMMATES_NO_GOALIE, PS->getPlayerConfThr( ) );
       o != OBJECT_ILLEGAL && bNearest;
       o = WM->iterateObjectNext( iIndex, OBJECT_SET_TEAMMATES_NO_GOALIE,
                                  PS->getPlayerConfThr( ) ) )
  {
    bool bGoalie = o == OBJECT_TEAMMATE_1 || o == WM->getOwnGoalieType( );
    if( o != objAgent && o != objChaser && ! bGoalie &&
        WM->getGlobalPosition( o ).getDistanceTo( posCover ) < dMine )
      bNearest = false;
  }
  WM->iterateObjectDone( iIndex );
  return bNearest;
}

AngDeg BasicPlayer::getGuardBodyAngle( ) const
{
  AngDeg angBall =
      ( WM->getBallPos( ) - WM->getAgentGlobalPosition( ) ).getDirection( );
  AngDeg angBody = WM->getAgentGlobalBodyAngle( );
  AngDeg angAcross = VecPosition::normalizeAngle( angBall + 90 );
  if( fabs( VecPosition::normalizeAngle( angAcross - angBody ) ) > 90 )
    angAcross = VecPosition::normalizeAngle( angBall - 90 );
  return angAcross;
}

SoccerCommand BasicPlayer::moveAcrossBall( VecPosition posTo, double dDistTurn )
{
  VecPosition posAgent = WM->getAgentGlobalPosition( );
  if( posAgent.getDistanceTo( posTo ) > dDistTurn )
    return moveFacingBall( posTo, dDistTurn );
  AngDeg      angBody = WM->getAgentGlobalBodyAngle( );
  AngDeg      angAcross = getGuardBodyAngle( );
  VecPosition posPred = WM->predictFinalAgentPos( );
  if( fabs( VecPosition::normalizeAngle( angAcross - angBody ) ) >
          GUARD_STANCE_TOL ||
      posPred.getDistanceTo( posTo ) < GUARD_ARRIVED_DIST )
    return turnBodyToPoint(
        posAgent + VecPosition::getVecPositionFromPolar( 10, angAcross ), 1 );
  // Whole degrees, as sent; the power that covers the rest at the
  // direction's rate, at most the maximum.
  AngDeg angDir = std::round( VecPosition::normalizeAngle(
      ( posTo - posPred ).getDirection( ) - angBody ) );
  double dRate = SoccerCommand::getDashDirectionRate( SS, angDir );
  double dPower = std::min( (double)SS->getMaxPower( ),
                            SS->getMaxPower( ) *
                                posPred.getDistanceTo( posTo ) /
                                std::max( dRate, 0.1 ) );
  return SoccerCommand( CMD_DASH, dPower, angDir );
}

SoccerCommand BasicPlayer::getDashSave( ) const
{
  VecPosition posAgent = WM->getAgentGlobalPosition( );
  VecPosition velAgent = WM->getAgentGlobalVelocity( );
  AngDeg      angBody = WM->getAgentGlobalBodyAngle( );
  VecPosition posBall = WM->getBallPos( );
  VecPosition velBall = WM->getGlobalVelocity( OBJECT_BALL );
  VecPosition posDrift = WM->predictFinalAgentPos( );
  for( int iCycle = 1; iCycle <= DASH_SAVE_CYCLES_MAX; iCycle++ )
  {
    VecPosition posBallThen = WM->predictPosAfterNrCycles( OBJECT_BALL, iCycle,
                                                           0, &posBall,
                                                           &velBall, false );
    if( posBallThen.getX( ) < -PITCH_HALF_LENGTH )
      break;
    // One direction for the whole run: from where the keeper drifts to
    // towards where the ball then is, in whole degrees as sent.
    AngDeg      angDir = std::round( VecPosition::normalizeAngle(
             ( posBallThen - posDrift ).getDirection( ) - angBody ) );
    VecPosition pos = posAgent, vel = velAgent;
    Stamina     sta = WM->getAgentStamina( );
    for( int i = 0; i < iCycle; i++ )
      WM->predictStateAfterDash( SS->getMaxPower( ), &pos, &vel, &sta, angBody,
                                 WM->getAgentObjectType( ), angDir );
    if( WM->isInCatchArea( posBallThen, pos, angBody ) )
      return SoccerCommand( CMD_DASH, SS->getMaxPower( ), angDir );
  }
  return SoccerCommand( CMD_ILLEGAL );
}

VecPosition BasicPlayer::getClearanceTarget( ) const
{
  VecPosition posBall = WM->getBallPos( );
  // Towards the touch line of the ball's side first: a clearance through
  // the middle of the own half is the one that comes straight back.
  double      dSide = posBall.getY( ) >= 0 ? 1.0 : -1.0;
  VecPosition posBest = posBall + VecPosition( CLEAR_DIST, 0 );
  int         iBest = -PASS_MARGIN_NONE;
  // In our third never across the face of the goal: a ball into the middle
  // there is the one that comes straight back as a shot.
  AngDeg angMin = ( posBall.getX( ) < CLEAR_OWN_THIRD_X ) ? 0.0
                                                          : -CLEAR_ANG_MAX;
  for( AngDeg ang = CLEAR_ANG_MAX; ang >= angMin; ang -= CLEAR_ANG_STEP )
  {
    VecPosition posTo = posBall +
                        VecPosition::getVecPositionFromPolar( CLEAR_DIST,
                                                              dSide * ang );
    if( fabs( posTo.getY( ) ) > PITCH_HALF_WIDTH - 2 ||
        posTo.getX( ) > PITCH_HALF_LENGTH - 2 )
      continue;
    double dEnd = getPassEndSpeed( posTo, SS->getBallSpeedMax( ) / 2 );
    int    iMargin = getPassMargin( posBall, posTo, dEnd, nullptr );
    Log.log( LOG_KICKING, "clearance at %f: margin %d", ang, iMargin );
    if( iMargin > iBest )
    {
      iBest = iMargin;
      posBest = posTo;
    }
  }
  Log.log( LOG_KICKING, "clear to (%f,%f), margin %d", posBest.getX( ),
           posBest.getY( ), iBest );
  return posBest;
}

SoccerCommand BasicPlayer::moveFacingBall( VecPosition posTo, double dDistTurn )
{
  VecPosition posAgent = WM->getAgentGlobalPosition( );
  double      dDist = posAgent.getDistanceTo( posTo );
  if( dDist < GUARD_ARRIVED_DIST )
    return turnBodyToObject( OBJECT_BALL );
  if( dDist > dDistTurn )
    return moveToPos( posTo, PS->getPlayerWhenToTurnAngle( ), 0, false, 1 );
  // Close by: dash in the direction of the point, keeping the body (and
  // the view) on the ball.
  VecPosition posPred = WM->predictFinalAgentPos( );
  AngDeg      angDir = VecPosition::normalizeAngle(
           ( posTo - posPred ).getDirection( ) - WM->getAgentGlobalBodyAngle( ) );
  double dPower = SS->getMaxPower( ) *
                  std::min( 1.0, posPred.getDistanceTo( posTo ) );
  if( posPred.getDistanceTo( posTo ) < GUARD_ARRIVED_DIST )
    return turnBodyToObject( OBJECT_BALL );
  return SoccerCommand( CMD_DASH, dPower, angDir );
}
