#include "BasicPlayer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Logger.h"
#include "FieldGeometry.h"
#include "LogLevels.h"

namespace
{

// Close interception: the body should face the attacking direction within
// this angle when the ball is taken; an opponent nearer than this is close.
const AngDeg INTERCEPT_ANG_TOLERANCE = 25.0;
const double INTERCEPT_OPP_CLOSE = 3.0;

// A rolling ball that nobody reaches within this many cycles is given up
// (only non-finite input gets there: the reach radius outgrows any
// finite distance long before).
const int MAX_PREDICT_CYCLES = 1000;

// A save is planned with the ball this much inside the catchable distance,
// for the noise in both positions; once this near its point the keeper
// stops dashing, or the run would carry it past.
const double SAVE_CATCH_MARGIN = 0.2;
const double SAVE_STOP_DIST = 0.3;
// A shot on target crosses the line well within this many cycles.
const int SAVE_CYCLES_MAX = 25;
// Besides a turn to the ball first and dashes towards it, a save tries full
// dashes in one fixed direction, every so many degrees round the body.
const AngDeg SAVE_DIRECTION_STEP = 15.0;
const int    SAVE_FIXED_DIRECTIONS = (int)( 360 / SAVE_DIRECTION_STEP );

// The dash direction, relative to the body, of fixed-direction run k.
AngDeg getSaveDirection( int k )
{
  return VecPosition::normalizeAngle( k * SAVE_DIRECTION_STEP );
}

// A dribble kick still rolls a little where the dribbler wants to meet it.
const double DRIBBLE_END_SPEED = 0.5;

// Length of a dribble: how far ahead the ball is kicked.
double getDribbleLength( DribbleT d )
{
  // An unlisted type gives length 0, which makes dribble() aim its kick at the agent's own
  // position.
  switch( d )
  {
    case DRIBBLE_WITHBALL: return 4.0;
    case DRIBBLE_SLOW: return 5.0;
    case DRIBBLE_FAST: return 10.0;
    default: return 0.0;
  }
}

}  // namespace

BasicPlayer::BasicPlayer( ActHandler *act, WorldModel *wm, ServerSettings *ss,
                          PlayerSettings *ps )
  : ACT( act ), WM( wm ), SS( ss ), PS( ps ), m_timeLastSearch( -1, 0 ),
    m_socLastSearch( CMD_ILLEGAL ), m_iSearchSign( 1 ), goal( false ), m( 0 ),
    Happy( 0 )
{
  // oppPlayers is only scratch space for AdvancedDribble(), which refills it from index 0 and
  // passes on how many entries are valid.
  for( int i = 0; i < MAX_OPP_PLAYERS; i++ )
    oppPlayers[i].setVecPosition( 0, 0 );
  for( int i = 0; i < MAX_OPP_MEMORY + 1; i++ )
    OppPosGoal[i].setVecPosition( 0, 0 );
  for( int i = 0; i < MAX_OPP_MEMORY; i++ )
  {
    // OBJECT_ILLEGAL marks a free slot of the opponent memory. UpdateGoalPos() looks for exactly
    // this value when it stores a new opponent, so without it no slot would ever be taken.
    OppObjGoal[i] = OBJECT_ILLEGAL;
    OppCheckGoal[i] = 0;
  }
  // no reachable cycle: the first goal of every difference counts
  for( int i = 0; i < MAX_GOAL_DIFF; i++ )
    GoalArr[i] = UnknownIntValue;
}

/*****************************************************************************/
/********************** body, neck and movement skills ***********************/
/*****************************************************************************/

SoccerCommand BasicPlayer::alignNeckWithBody( )
{
  return SoccerCommand( CMD_TURNNECK, WM->getAgentBodyAngleRelToNeck( ) );
}

SoccerCommand BasicPlayer::turnBodyToPoint( VecPosition pos, int iCycles )
{
  // Face the point from where the agent will have drifted to.
  VecPosition posGlobal = WM->predictAgentPos( iCycles, 0 );
  // Normalizing picks the short way round: with the body at 170 and the point at -170 degrees the
  // raw difference is -340, which becomes a turn of 20.
  AngDeg      angTurn = VecPosition::normalizeAngle(
           ( pos - posGlobal ).getDirection( ) - WM->getAgentGlobalBodyAngle( ) );
  return makeTurnCommand( angTurn );
}

// Same as turnBodyToPoint(), but it is the back that ends up facing the point. With the body at 0
// and the point at 170 degrees the turn is 170 - 180 = -10, which leaves the body at -10 and the
// back at 170.
SoccerCommand BasicPlayer::turnBackToPoint( VecPosition pos, int iCycles )
{
  VecPosition posGlobal = WM->predictAgentPos( iCycles, 0 );
  AngDeg      angTurn = VecPosition::normalizeAngle(
           ( pos - posGlobal ).getDirection( ) -
           ( WM->getAgentGlobalBodyAngle( ) + 180 ) );
  return makeTurnCommand( angTurn );
}

SoccerCommand BasicPlayer::makeTurnCommand( AngDeg angTurn )
{
  // The faster the agent moves, the less a turn turns it.
  return SoccerCommand( CMD_TURN,
                        WM->getAngleForTurn( angTurn, WM->getAgentSpeed( ),
                                             WM->getAgentObjectType( ) ) );
}

// The body command of the same cycle must be passed in as soc, because the neck turns along with
// the body. The neck limits apply to the angle between neck and body, so the wanted angle is
// clamped relative to the body first and only then converted into a turn from the present neck
// direction.
SoccerCommand BasicPlayer::turnNeckToPoint( VecPosition pos, SoccerCommand soc )
{
  // Look from where the body command of this cycle leaves the agent.
  VecPosition posMe, velMe;
  AngDeg      angBody, angNeck;
  Stamina     sta;
  WM->predictAgentStateAfterCommand( soc, &posMe, &velMe, &angBody, &angNeck,
                                     &sta );
  AngDeg angNeckRelToBody = VecPosition::normalizeAngle(
      ( pos - posMe ).getDirection( ) - angBody );
  angNeckRelToBody = std::max( (AngDeg)SS->getMinNeckAng( ),
                               std::min( (AngDeg)SS->getMaxNeckAng( ),
                                         angNeckRelToBody ) );
  AngDeg angBodyRelToNeck = VecPosition::normalizeAngle( angBody - angNeck );
  // Example: the body will be at 30, the neck at 50 and the point lies at 100 degrees. Relative to
  // the body that is 70, the body relative to the neck is -20, so the neck turns 50 and ends at
  // 100. With a limit of 90 a point at 150 degrees is clamped from 120 to 90, and the turn of 70
  // ends at 120.
  return SoccerCommand( CMD_TURNNECK, angNeckRelToBody + angBodyRelToNeck );
}

SoccerCommand BasicPlayer::turnBodyToObject( ObjectT o )
{
  return turnBodyToPoint( WM->predictPosAfterNrCycles( o, 1, 100 ), 1 );
}

SoccerCommand BasicPlayer::turnNeckToObject( ObjectT o, SoccerCommand soc )
{
  return turnNeckToPoint( WM->predictPosAfterNrCycles( o, 1, 100 ), soc );
}

// Repeated calls with the same time value return the stored command, so several callers in one
// cycle agree on the turn. The first call of a new cycle turns the body 60 degrees further to the
// chosen side. A gap of more than 3 cycles since the last search counts as a new search and
// chooses the side again; a shorter gap continues the old one.
SoccerCommand BasicPlayer::searchBall( )
{
  VecPosition posAgent = WM->getAgentGlobalPosition( );
  AngDeg      angBall = ( WM->getBallPos( ) - posAgent ).getDirection( );
  AngDeg      angBody = WM->getAgentGlobalBodyAngle( );
  Time        timeNow = WM->getCurrentTime( );

  if( timeNow.getTime( ) != m_timeLastSearch.getTime( ) )
  {
    // A new search turns towards the side where the ball was last believed;
    // a continuing one keeps its side, or it would swing back and forth.
    if( timeNow - m_timeLastSearch > 3 )
      m_iSearchSign = isAngInInterval( angBall, angBody,
                                       VecPosition::normalizeAngle( angBody +
                                                                    180 ) )
                          ? 1
                          : -1;
    // With the body at 0 and the ball believed at 90 degrees the sign is 1 and the aim is 60; once
    // the body has reached 60, the next aim is 120. If the ball was believed at -90, the aims run
    // to -60 and -120 instead.
    AngDeg angTo = VecPosition::normalizeAngle( angBody + m_iSearchSign * 60 );
    m_socLastSearch = turnBodyToPoint(
        posAgent + VecPosition::getVecPositionFromPolar( 1, angTo ), 1 );
    Log.log( LOG_OUT_OF_VIEW, "search ball: turn to %f s %d t(%d %d) %f", angTo,
             m_iSearchSign, timeNow.getTime( ), timeNow.getTimeStopped( ),
             m_socLastSearch.dAngle );
    m_timeLastSearch = timeNow;
  }
  return m_socLastSearch;
}

// The target is given relative to the present position, not to the predicted one, because the
// velocity is handed over as well. Using the drifted position here would count the drift twice.
SoccerCommand BasicPlayer::dashToPoint( VecPosition pos, int iCycles )
{
  double dPower = WM->getPowerForDash( pos - WM->getAgentGlobalPosition( ),
                                       WM->getAgentGlobalBodyAngle( ),
                                       WM->getAgentGlobalVelocity( ),
                                       WM->getAgentEffort( ), iCycles );
  return SoccerCommand( CMD_DASH, dPower );
}

// std::clamp needs the lower limit to be no greater than the upper one, so the two catch angles in
// the settings must be in order.
SoccerCommand BasicPlayer::catchBall( )
{
  // the server turns a catch no further than its limits
  return SoccerCommand( CMD_CATCH,
                        std::clamp( WM->getRelativeAngle( OBJECT_BALL, true ),
                                    SS->getMinCatchAngle( ),
                                    SS->getMaxCatchAngle( ) ) );
}

SoccerCommand BasicPlayer::communicate( const char *str )
{
  return SoccerCommand( CMD_SAY, str );
}

SoccerCommand BasicPlayer::teleportToPos( VecPosition pos )
{
  return SoccerCommand( CMD_MOVE, pos.getX( ), pos.getY( ) );
}

// The two numbers of the command are the side flag and the player number counted from 1. An
// opponent with index 6 gives (-1, 7). Anything that is not a known player gives (-1, -1), and the
// number -1 cannot collide with a real player because those start at 1.
SoccerCommand BasicPlayer::listenTo( ObjectT obj )
{
  if( ! SoccerTypes::isKnownPlayer( obj ) )
    return SoccerCommand( CMD_ATTENTIONTO, -1.0, -1.0 );
  // The side flag: 1 for our team, -1 for the opponents'.
  double dSide = SoccerTypes::isOpponent( obj ) ? -1.0 : 1.0;
  return SoccerCommand( CMD_ATTENTIONTO, dSide,
                        SoccerTypes::getIndex( obj ) + 1 );
}

SoccerCommand BasicPlayer::tackle( )
{
  return SoccerCommand( CMD_TACKLE, 100 );
}

// Counts how many turns it would take to face the point and decides from that. The three pointers
// may be null, in which case the agent's present state is used. They are only read: the simulation
// works on local copies, so the caller's values stay as they were.
SoccerCommand BasicPlayer::directTowards( VecPosition  posTurnTo,
                                          AngDeg       angWhenToTurn,
                                          VecPosition *pos, VecPosition *vel,
                                          AngDeg *angBody )
{
  VecPosition posAgent = ( pos != nullptr ) ? *pos
                                            : WM->getAgentGlobalPosition( );
  VecPosition velAgent = ( vel != nullptr ) ? *vel
                                            : WM->getAgentGlobalVelocity( );
  AngDeg      angBodyAgent = ( angBody != nullptr ) ? *angBody
                                                    : WM->getAgentGlobalBodyAngle( );
  VecPosition posStart = posAgent;
  AngDeg      angNeck = angBodyAgent;  // not needed, the turn moves it

  // The direction is fixed once, from the place where the agent comes to rest. It is not updated
  // in the loop, as turning does not change where the drift ends.
  AngDeg angTo = ( posTurnTo - WM->predictFinalAgentPos( ) ).getDirection( );
  AngDeg ang = VecPosition::normalizeAngle( angTo - angBodyAgent );
  int    iTurn = 0;
  // The simulated turns each start from the speed left by the one before, so later turns get
  // stronger as the agent slows down. The cap of 5 ends the loop even when the turns make no
  // headway.
  while( fabs( ang ) > angWhenToTurn && iTurn < 5 )
  {
    iTurn++;
    WM->predictStateAfterTurn(
        WM->getAngleForTurn( ang, velAgent.getMagnitude( ), OBJECT_ILLEGAL ),
        &posAgent, &velAgent, &angBodyAgent, &angNeck, OBJECT_ILLEGAL );
    ang = VecPosition::normalizeAngle( angTo - angBodyAgent );
  }
  Log.log( LOG_TURN_OPTIONS, "direct towards: %d turns", iTurn );

  if( iTurn == 0 )
  {
    std::cerr << "direct towards: 0 turns" << std::endl;
    return SoccerCommand( CMD_ILLEGAL );
  }
  // One or two turns are started at once. With three to five, the dash aims at the agent's own
  // starting point, which works against the present velocity.
  if( iTurn <= 2 )
    return turnBodyToPoint( posTurnTo, 2 );
  // Many turns: brake first, so that the speed does not weaken them.
  return dashToPoint( posStart, 1 );
}

// Either dashes or turns, never both, so the caller repeats it cycle after cycle until the agent
// is there. With bMoveBack the back has to face the target and dDistBack plays no part. Without
// it, dDistBack is the distance below which a target behind the agent is reached by dashing
// without a turn.
SoccerCommand BasicPlayer::moveToPos( VecPosition posTo, AngDeg angWhenToTurn,
                                      double dDistBack, bool bMoveBack,
                                      int iCycles )
{
  // The angle is taken from the resting place, but the distance below from the present position.
  // For a target straight behind, angTo is 180 and angBackTo 0, so with dDistBack = 5 a target 3
  // metres away gets a dash and one 8 metres away a turn.
  VecPosition posPred = WM->predictFinalAgentPos( );
  AngDeg      angTo = VecPosition::normalizeAngle(
           ( posTo - posPred ).getDirection( ) - WM->getAgentGlobalBodyAngle( ) );
  AngDeg angBackTo = VecPosition::normalizeAngle( angTo + 180 );
  double dDist = WM->getAgentGlobalPosition( ).getDistanceTo( posTo );

  if( ! bMoveBack )
  {
    // Close behind: walking backwards beats turning around twice.
    if( fabs( angTo ) < angWhenToTurn ||
        ( fabs( angBackTo ) < angWhenToTurn && dDist < dDistBack ) )
      return dashToPoint( posTo, iCycles );
    return directTowards( posTo, angWhenToTurn, nullptr, nullptr, nullptr );
  }
  if( fabs( angBackTo ) >= angWhenToTurn )
    return turnBackToPoint( posTo, 1 );
  return dashToPoint( posTo, iCycles );
}

/*****************************************************************************/
/**************************** ball control skills ****************************/
/*****************************************************************************/

bool BasicPlayer::canKickBall( ) const
{
  // A ball out of reach has no positive kick power rate: no kick can be
  // computed for it, and the skills give the illegal command instead.
  return WM->getActualKickPowerRate( ) > EPSILON;
}

// Stops the ball with a kick against its own velocity, provided it then lies well within reach of
// where the agent will be next cycle. Otherwise the ball is moved to a nearer spot. This never
// calls kickBallCloseToBody(), which itself falls back on freezeBall(); a call in the other
// direction could loop without end.
SoccerCommand BasicPlayer::freezeBall( )
{
  if( ! canKickBall( ) )
    return SoccerCommand( CMD_ILLEGAL );

  VecPosition posAgentPred = WM->predictAgentPos( 1, 0 );
  double      dPower = WM->getKickPowerForSpeed( WM->getBallSpeed( ) );
  if( dPower > SS->getMaxPower( ) )
  {
    Log.log( LOG_FREEZE_BALL, "%d: freeze ball has to much power",
             WM->getCurrentCycle( ) );
    dPower = SS->getMaxPower( );
  }
  // The opposite of the ball's direction is global, while a kick angle is relative to the body, so
  // the body angle is taken off.
  AngDeg ang = VecPosition::normalizeAngle( WM->getBallDirection( ) + 180 -
                                            WM->getAgentGlobalBodyAngle( ) );
  SoccerCommand soc( CMD_KICK, dPower, ang );

  VecPosition posBall;
  WM->predictBallInfoAfterCommand( soc, &posBall, nullptr );
  double dKick = SS->getMaximalKickDist( );
  if( posBall.getDistanceTo( posAgentPred ) < 0.8 * dKick )
    return soc;

  // Stopped there, the ball would be out of reach: put it inside instead.
  Log.log( LOG_KICKING, "freeze ball will end up oustide -> accelerate" );
  VecPosition posBallNow = WM->getBallPos( );
  // The spot lies on the line from the agent's next position to the ball, at 0.7 of the kick
  // distance or 0.1 nearer than now, whichever is less. With a kick distance of 1.2 and the ball
  // at 1.0 the choice is between 0.84 and 0.9, so it goes to 0.84.
  double      dDist = std::min( 0.7 * dKick,
                                posAgentPred.getDistanceTo( posBallNow ) - 0.1 );
  VecPosition posTo = posAgentPred +
                      VecPosition::getVecPositionFromPolar(
                          dDist,
                          ( posBallNow - posAgentPred ).getDirection( ) );
  // The ball moves by its velocity in one cycle, so the displacement to the wanted spot is at the
  // same time the velocity to ask for.
  return accelerateBallToVelocity( posTo - posBallNow );
}

// Gives the ball exactly velDes when one kick can do it. The kick has to supply only the
// difference from the present velocity: for velDes (2, 0) and a ball moving at (0.5, 0) that is
// (1.5, 0). If the difference exceeds the acceleration or power limit, the direction is kept and
// the speed is given up.
SoccerCommand BasicPlayer::accelerateBallToVelocity( VecPosition velDes )
{
  if( ! canKickBall( ) )
    return SoccerCommand( CMD_ILLEGAL );

  AngDeg      angBody = WM->getAgentGlobalBodyAngle( );
  VecPosition velBall = WM->getGlobalVelocity( OBJECT_BALL );
  VecPosition accDes = velDes - velBall;

  if( accDes.getMagnitude( ) < SS->getBallAccelMax( ) )
  {
    double dPower = WM->getKickPowerForSpeed( accDes.getMagnitude( ) );
    if( dPower <= SS->getMaxPower( ) )
      return SoccerCommand( CMD_KICK, dPower,
                            VecPosition::normalizeAngle(
                                accDes.getDirection( ) - angBody ) );
  }
  return SoccerCommand( CMD_KICK, SS->getMaxPower( ),
                        VecPosition::normalizeAngle(
                            getFullKickDirection( velDes ) - angBody ) );
}

// The ball must be kickable, because the result divides by the speed a full kick adds; both
// callers test canKickBall() first. Example: velDes points along 0 degrees, the ball moves at (0,
// 0.5) and a full kick adds 1.0. The sideways part is 0.5, its arcsine 30 degrees, so the kick
// goes to -30 and its own sideways part of -0.5 cancels the ball's.
AngDeg BasicPlayer::getFullKickDirection( VecPosition velDes ) const
{
  // Kick at full power so that the ball's sideways motion is cancelled and
  // the resulting velocity points along velDes.
  double      dSpeed = WM->getActualKickPowerRate( ) * SS->getMaxPower( );
  VecPosition velBall = WM->getGlobalVelocity( OBJECT_BALL );
  double      dSide = velBall.rotate( -velDes.getDirection( ) ).getY( );
  return VecPosition::normalizeAngle( velDes.getDirection( ) -
                                      asinDeg( dSide / dSpeed ) );
}

SoccerCommand BasicPlayer::kickBallCloseToBody( AngDeg ang, double dKickRatio )
{
  if( ! canKickBall( ) )
    return SoccerCommand( CMD_ILLEGAL );

  AngDeg      angBody = WM->getAgentGlobalBodyAngle( );
  // The spot is built around the agent's next position, since the ball gets there one cycle from
  // now and the agent drifts meanwhile.
  VecPosition posAgent = WM->predictAgentPos( 1, 0 );
  double      dDist = SS->getPlayerSize( ) + SS->getBallSize( ) +
                 SS->getKickableMargin( ) * dKickRatio;
  AngDeg      angGlobal = VecPosition::normalizeAngle( angBody + ang );
  VecPosition posDesBall = posAgent +
                           VecPosition::getVecPositionFromPolar( dDist,
                                                                 angGlobal );
  if( fabs( posDesBall.getY( ) ) > PITCH_HALF_WIDTH ||
      fabs( posDesBall.getX( ) ) > PITCH_HALF_LENGTH )
    posDesBall = keepOnPitch( posAgent, angGlobal, posDesBall );

  VecPosition vecDesired = posDesBall - WM->getBallPos( );
  // The ball's own velocity already carries it part of the way or off course, so the kick supplies
  // the displacement minus that velocity.
  VecPosition vecShoot = vecDesired - WM->getGlobalVelocity( OBJECT_BALL );
  double      dPower = WM->getKickPowerForSpeed( vecShoot.getMagnitude( ) );
  AngDeg      angShoot = VecPosition::normalizeAngle( vecShoot.getDirection( ) -
                                                      angBody );

  // A moving ball is stopped first, which makes the same placement cheaper in the next cycle. A
  // ball at 0.1 or slower gains nothing from that and goes through the next branch.
  if( dPower > SS->getMaxPower( ) && WM->getBallSpeed( ) > 0.1 )
  {
    Log.log( LOG_CLOSE_KICK,
             "kickBallCloseToBody: cannot compensate ball speed, freeze" );
    Log.log( LOG_KICKING,
             "kickBallCloseToBody: cannot compensate ball speed, freeze" );
    return freezeBall( );
  }
  else if( dPower > SS->getMaxPower( ) )
  {
    if( WM->isDeadBallUs( ) &&
        fabs( WM->getRelativeAngle( OBJECT_BALL, false ) ) > 25 )
    {
      Log.log( LOG_KICKING, "dead ball situation, turn to ball" );
      return turnBodyToObject( OBJECT_BALL );
    }
    // The nearly still ball is too far for the wanted spot: as close as a
    // full kick brings it (the server refuses a larger power).
    Log.log( LOG_KICKING,
             "kickBallCloseToBody: ball has no speed, but far away" );
    dPower = SS->getMaxPower( );
  }
  else
    Log.log( LOG_KICKING, "(kick %f %f), vecDesired (%f,%f) %f posDes(%f,%f)",
             dPower, angShoot, vecDesired.getX( ), vecDesired.getY( ),
             vecDesired.getMagnitude( ), posDesBall.getX( ),
             posDesBall.getY( ) );
  return SoccerCommand( CMD_KICK, dPower, angShoot );
}

// Expects a wanted spot beyond a side or goal line and an agent position from which the ray along
// angGlobal was drawn. A spot beyond the side line is handled against that line, otherwise the
// goal line is used.
VecPosition BasicPlayer::keepOnPitch( VecPosition posAgent, AngDeg angGlobal,
                                      VecPosition posDesBall ) const
{
  // 0.2 inside the line that the wanted spot lies beyond, on the same ray.
  Line lineRay = Line::makeLineFromPositionAndAngle( posAgent, angGlobal );
  bool bSide = fabs( posDesBall.getY( ) ) > PITCH_HALF_WIDTH;
  // A ray parallel to the line has no single crossing point, so the intersection below would have
  // no usable answer.
  if( fabs( bSide ? sinDeg( angGlobal ) : cosDeg( angGlobal ) ) < EPSILON )
    return posDesBall;  // the ray runs along that line
  double dY = sign( posDesBall.getY( ) ) * PITCH_HALF_WIDTH;
  double dX = sign( posDesBall.getX( ) ) * PITCH_HALF_LENGTH;
  Line   lineSide =
      bSide
            ? Line::makeLineFromTwoPoints( VecPosition( -PITCH_HALF_LENGTH, dY ),
                                           VecPosition( PITCH_HALF_LENGTH, dY ) )
            : Line::makeLineFromTwoPoints( VecPosition( dX, -PITCH_HALF_WIDTH ),
                                           VecPosition( dX, PITCH_HALF_WIDTH ) );
  // Measured along the ray, so that an agent standing just outside the
  // line puts the ball back inside, not further out.
  VecPosition posCross = lineSide.getIntersection( lineRay );
  // Rotating by -angGlobal makes the ray the x axis, so x is the signed distance to the line. With
  // the line at y = 34, an agent at y = 34.1 and an angle of 90 degrees it is -0.1; minus 0.2
  // gives -0.3, and the ball goes to y = 33.8. An unsigned distance would have put it at 34.0.
  double      dAlong = ( posCross - posAgent ).rotate( -angGlobal ).getX( );
  return posAgent +
         VecPosition::getVecPositionFromPolar( dAlong - 0.2, angGlobal );
}

// Kicks the ball so that it still has dEndSpeed at posTarget. One kick may not be enough, in which
// case the answer is a preparing command: freeze the ball, place it closer to the body or even
// turn to it. Callers therefore must not take a legal result as proof that the ball is on its way.
SoccerCommand BasicPlayer::kickTo( VecPosition posTarget, double dEndSpeed )
{
  if( ! canKickBall( ) )
    return SoccerCommand( CMD_ILLEGAL );

  VecPosition posBall = WM->getBallPos( );
  VecPosition velBall = WM->getGlobalVelocity( OBJECT_BALL );
  VecPosition posAgent = WM->getAgentGlobalPosition( );
  VecPosition posTraj = posTarget - posBall;
  VecPosition velDes = VecPosition::getVecPositionFromPolar(
      WM->getKickSpeedToTravel( posTraj.getMagnitude( ), dEndSpeed ),
      posTraj.getDirection( ) );
  double dSize = SS->getPlayerSize( ) + SS->getBallSize( );

  if( ( posBall + velDes ).getDistanceTo( WM->predictAgentPos( 1, 0 ) ) <
      dSize )
  {
    // The ball would hit the agent: let it stop short of or pass the body.
    Line        line = Line::makeLineFromPositionAndAngle( posBall,
                                                           velDes.getDirection( ) );
    VecPosition posBodyProj = line.getPointOnLineClosestTo( posAgent );
    double      dDist = posBall.getDistanceTo( posBodyProj );
    // The body's projection on the ball's path decides which side of the body the ball stops on.
    // At a projection distance of 0.6 and a size sum of 0.385, a wanted speed of 0.5 does not get
    // past the body and is cut to 0.215, while a speed of 0.7 is raised to 0.985 so that the ball
    // clears it. The direction stays the same.
    dDist += ( dDist <= velDes.getMagnitude( ) ) ? dSize : -dSize;
    Log.log( LOG_KICKING,
             "kick results in collision, change velDes from (%f,%f)",
             velDes.getX( ), velDes.getY( ) );
    velDes.setMagnitude( std::max( 0.0, dDist ) );
  }

  Log.log( LOG_KICKING, "ball (%f,%f), agent (%f,%f), to (%f,%f) ang %f %f",
           posBall.getX( ), posBall.getY( ), posAgent.getX( ), posAgent.getY( ),
           posTarget.getX( ), posTarget.getY( ), WM->getAgentGlobalBodyAngle( ),
           WM->getAgentGlobalNeckAngle( ) );
  VecPosition posRel = WM->getRelativePosition( OBJECT_BALL );
  Log.log( LOG_KICKING,
           "relpos body (%f,%f), vel. ball:(%f,%f) dist: %f (%f,%f,%f)",
           posRel.getX( ), posRel.getY( ), velBall.getX( ), velBall.getY( ),
           posRel.getMagnitude( ), SS->getMaximalKickDist( ),
           SS->getPlayerSize( ), SS->getBallSize( ) );
  double dDistOpp = 1000;
  WM->getClosestInSetTo( OBJECT_SET_OPPONENTS, OBJECT_BALL, &dDistOpp );

  double dRate = WM->getActualKickPowerRate( );
  // No single kick gives more than the maximum ball speed, so the choice is between kicking as
  // hard as possible and preparing a better kick. The order matters: a full kick that is already
  // good enough is taken, then a well placed ball is frozen, and a badly placed one is moved.
  if( velDes.getMagnitude( ) > SS->getBallSpeedMax( ) )
  {
    // The point cannot be reached with that end speed from here.
    AngDeg angFull = getFullKickDirection( velDes );
    double dSpeedPred = ( velBall + VecPosition::getVecPositionFromPolar(
                                        dRate * SS->getMaxPower( ), angFull ) )
                            .getMagnitude( );
    // getPlayerWhenToKick() is used as a fraction twice: here of the largest ball acceleration,
    // and below of the best kick power rate. Raising it makes the agent prepare longer before it
    // lets the ball go.
    if( dSpeedPred > PS->getPlayerWhenToKick( ) * SS->getBallAccelMax( ) )
    {
      Log.log( LOG_KICKING,
               "pos (%f,%f) too far, but can acc ball good to %f k=%f,%f",
               posTarget.getX( ), posTarget.getY( ), dSpeedPred, dRate,
               SS->getKickPowerRate( ) );
      return accelerateBallToVelocity( velDes );
    }
    else if( dRate > PS->getPlayerWhenToKick( ) * SS->getKickPowerRate( ) )
    {
      Log.log( LOG_KICKING, "point too far, freeze ball" );
      return freezeBall( );
    }
    Log.log( LOG_KICKING, "point too far, reposition ball (k_r = %f)",
             dRate / SS->getKickPowerRate( ) );
    return kickBallCloseToBody( 0, 0.16 );
  }

  // The needed power may exceed what the server allows, because accelerateBallToVelocity() falls
  // back on a full kick. With a maximum of 100, a need of 103 is kicked anyway and 125 only if an
  // opponent is within 2 metres of the ball; a need of 140 leads to repositioning.
  double dPower = WM->getKickPowerForSpeed(
      ( velDes - velBall ).getMagnitude( ) );
  // With an opponent at the ball a slightly short kick beats losing it.
  if( dPower <= 1.05 * SS->getMaxPower( ) ||
      ( dDistOpp < 2 && dPower <= 1.3 * SS->getMaxPower( ) ) )
  {
    Log.log( LOG_KICKING, "point good and can reach point %f", dPower );
    return accelerateBallToVelocity( velDes );
  }
  Log.log( LOG_KICKING, "point good, but reposition ball since need %f",
           dPower );
  return kickBallCloseToBody( 0, 0.16 );
}

// Turns the agent towards the global angle ang without losing the ball. The options are tried in
// order of urgency: shield the ball from an opponent, turn, use a collision, stop the ball, and
// finally push it to the side the agent wants to face. Only the second is the wanted turn itself,
// so several cycles may pass before it is done.
SoccerCommand BasicPlayer::turnWithBallTo( AngDeg ang, AngDeg, double )
{
  VecPosition   posAgent = WM->getAgentGlobalPosition( );
  VecPosition   posBall = WM->getBallPos( );
  AngDeg        angBody = WM->getAgentGlobalBodyAngle( );
  double        dKick = SS->getMaximalKickDist( );
  SoccerCommand socTurn = turnBodyToPoint(
      posAgent + VecPosition::getVecPositionFromPolar( 1.0, ang ), 1 );

  double  dDistOpp = 1000;
  ObjectT objOpp = WM->getClosestInSetTo( OBJECT_SET_OPPONENTS,
                                          WM->getAgentObjectType( ),
                                          &dDistOpp );
  if( objOpp != OBJECT_ILLEGAL && dDistOpp < 2.5 )
  {
    AngDeg angOpp =
        ( WM->getGlobalPosition( objOpp ) - posAgent ).getDirection( );
    AngDeg angBallRel = ( posBall - posAgent ).getDirection( );
    // Less than 90 degrees between ball and opponent, seen from the agent, means the ball lies on
    // the opponent's side. It is then kicked to the opposite side of the body: with the opponent
    // at 30 and the body at 10 degrees the angle is 200, normalized to -160.
    if( fabs( VecPosition::normalizeAngle( angBallRel - angOpp ) ) < 90 )
    {
      Log.log( LOG_KICKING, "turnWithBall: kick ball away from opp at ang %f",
               angOpp );
      return kickBallCloseToBody(
          VecPosition::normalizeAngle( angOpp + 180 - angBody ), 0.16 );
    }
  }

  // Both positions are those after the turn command, so this asks whether the ball is still
  // kickable once the turn is done. A ball slower than 0.1 may lie farther out, at up to 0.9 of
  // the kick distance.
  double dDistAfterTurn = WM->predictPosAfterNrCycles( OBJECT_BALL, 1 )
                              .getDistanceTo(
                                  WM->predictAgentPosAfterCommand( socTurn ) );
  if( dDistAfterTurn < 0.8 * dKick ||
      ( dDistAfterTurn < 0.9 * dKick && WM->getBallSpeed( ) < 0.1 ) )
  {
    Log.log( LOG_KICKING,
             "turnWithBall: turn since ball will be kickable in t+1" );
    return socTurn;
  }

  SoccerCommand socCollide = collideWithBall( );
  if( ! socCollide.isIllegal( ) )
  {
    Log.log( LOG_KICKING, "turnWithBall: collide with ball" );
    return socCollide;
  }

  if( posBall.getDistanceTo( WM->predictAgentPos( 1, 0 ) ) < 0.8 * dKick &&
      WM->getBallSpeed( ) > 0.1 )
  {
    Log.log( LOG_KICKING, "turnWithBall: freeze ball" );
    return freezeBall( );
  }

  // Put the ball in the wanted direction, so that the turn can follow.
  AngDeg angRel = VecPosition::normalizeAngle( ang - angBody );
  Log.log( LOG_KICKING, "turnWithBall: kick ball close to desired turnangle %f",
           angRel );
  return kickBallCloseToBody( angRel, 0.16 );
}

// Looks for a command whose predicted agent position overlaps the ball's next position. The turn
// is tried before the dash because it needs no dash power. CMD_ILLEGAL means that neither of them
// touches the ball.
SoccerCommand BasicPlayer::collideWithBall( )
{
  // In one cycle the gap closes by no more than the agent's top speed plus the ball's speed. With
  // 1 and 2 a ball beyond 3 metres is dropped here without any prediction.
  if( WM->getRelativeDistance( OBJECT_BALL ) >
      SS->getPlayerSpeedMax( ) + WM->getBallSpeed( ) )
    return SoccerCommand( CMD_ILLEGAL );

  VecPosition posBallPred = WM->predictPosAfterNrCycles( OBJECT_BALL, 1, 100 );
  double      dSize = SS->getPlayerSize( ) + SS->getBallSize( );

  // Only drifting (a turn changes no position) may already hit the ball.
  SoccerCommand socTurn = turnBodyToPoint(
      WM->getAgentGlobalPosition( ) + VecPosition( 1, 0 ), 1 );
  if( WM->predictAgentPosAfterCommand( socTurn ).getDistanceTo( posBallPred ) <
      dSize )
  {
    Log.log( LOG_BALL_COLLISION, "can collide with ball by turning" );
    return socTurn;
  }

  SoccerCommand socDash = dashToPoint( posBallPred, 1 );
  if( WM->predictAgentPosAfterCommand( socDash ).getDistanceTo( posBallPred ) <
      dSize )
  {
    Log.log( LOG_BALL_COLLISION, "can collide with ball by dashing %f",
             socDash.dPower );
    return socDash;
  }
  return SoccerCommand( CMD_ILLEGAL );
}

/*****************************************************************************/
/***************************** close interception ****************************/
/*****************************************************************************/

SoccerCommand BasicPlayer::interceptClose( )
{
  // The answer is kept as a feature and given again while it is still relevant. An illegal answer
  // is stored too, so a failed search is not repeated either.
  if( WM->isFeatureRelevant( FEATURE_INTERCEPT_CLOSE ) )
    return WM->getFeature( FEATURE_INTERCEPT_CLOSE ).getCommand( );

  // The candidates look no further than this many cycles of running, so
  // no candidate brings a ball farther than dReach within reach.
  const int iRunCycles = 3;
  // Example with a kick distance of 1, a player speed of 1, a ball speed of 3 and a decay of 0.94:
  // 1 + 3 + 3 * 1.94 = 9.82. The ball part covers two cycles of the fastest ball. If the
  // candidates ever look further ahead, this bound has to grow with them or it will cut off balls
  // they could reach.
  double    dReach = SS->getMaximalKickDist( ) +
                  iRunCycles * SS->getPlayerSpeedMax( ) +
                  SS->getBallSpeedMax( ) * ( 1 + SS->getBallDecay( ) );
  SoccerCommand socFinal( CMD_ILLEGAL );
  if( WM->getRelativeDistance( OBJECT_BALL ) <= dReach )
    socFinal = chooseCloseInterception( );

  // The feature carries the times of the last see, sense and hear messages, which tie the stored
  // command to the information it was based on.
  WM->setFeature( FEATURE_INTERCEPT_CLOSE,
                  Feature( WM->getTimeLastSeeMessage( ),
                           WM->getTimeLastSenseMessage( ),
                           WM->getTimeLastHearMessage( ), OBJECT_ILLEGAL, -1,
                           VecPosition( 0, 0 ), socFinal ) );
  return socFinal;
}

// Finds one dash after which the ball, expected at posBall1, is kickable. The body direction is
// not changed, so only points on the body line can be reached. Each candidate power is checked by
// prediction before it is returned, as the power that was computed for a point does not prove that
// the agent gets there.
SoccerCommand BasicPlayer::findCloseDash( VecPosition posBall1 )
{
  // A dash is aimed a sixth of the kickable margin into the reach, so that
  // the ball stays kickable when it falls a little short, and counts when
  // it brings the ball well inside the reach.
  const double dAimMarginDivisor = 6.0;
  const double dReachPart = 0.95;  // of the kick distance
  VecPosition  posAgent = WM->getAgentGlobalPosition( );
  VecPosition  velAgent = WM->getAgentGlobalVelocity( );
  AngDeg       angBody = WM->getAgentGlobalBodyAngle( );
  double       dKick = SS->getMaximalKickDist( );

  // Where the body line crosses a circle just inside the reach around the
  // ball: one dash along the body may get there.
  Line   line = Line::makeLineFromPositionAndAngle( WM->predictAgentPos( 1, 0 ),
                                                    angBody );
  Circle circle( posBall1, SS->getPlayerSize( ) + SS->getBallSize( ) +
                               SS->getKickableMargin( ) / dAimMarginDivisor );
  VecPosition s[2];
  int         iSol = line.getCircleIntersectionPoints( circle, &s[0], &s[1] );
  // With two crossings the one with the larger x, nearer to the opponents' goal line, is tried
  // first, so the agent prefers to end up farther forward.
  if( iSol == 2 && s[1].getX( ) > s[0].getX( ) )
    std::swap( s[0], s[1] );
  for( int i = 0; i < 2 && iSol > 0; i++ )
  {
    double dPower = WM->getPowerForDash( s[i] - posAgent, angBody, velAgent,
                                         WM->getAgentEffort( ), 1 );
    if( WM->predictAgentPos( 1, (int)dPower ).getDistanceTo( posBall1 ) <
        dReachPart * dKick )
    {
      Log.log( LOG_DASH_OPTIONS, "dash 1x possible at s%d", i + 1 );
      return SoccerCommand( CMD_DASH, dPower );
    }
  }

  // The body line may miss the circle, or its crossings may be out of range of one dash. A dash
  // aimed at the ball itself can still end close enough.
  SoccerCommand soc = dashToPoint( posBall1, 1 );
  if( WM->predictAgentPosAfterCommand( soc ).getDistanceTo( posBall1 ) <
      dReachPart * dKick )
  {
    Log.log( LOG_DASH_OPTIONS, "dash 1x possible (special)" );
    return soc;
  }
  return SoccerCommand( CMD_ILLEGAL );
}

// Weighs a quick touch against a good body direction. A close opponent makes any working dash win
// at once. Otherwise ways that end facing the attacking direction come first: one turn, two turns,
// a deliberate collision, then stopping to turn. A turn that keeps the ball in reach but faces
// elsewhere, and then the dash, are kept as fallbacks. Changing this order changes how the agent
// plays.
SoccerCommand BasicPlayer::chooseCloseInterception( )
{
  // Beyond this x the ball is taken facing the opponents' goal, not the
  // attacking direction.
  const double dFacingGoalX = 31.0;
  // After turns or a stop the ball must pass farther inside the reach than
  // after a dash: the agent no longer moves towards it.
  const double  dTurnReachPart = 0.8;  // of the kick distance
  SoccerCommand socCollide = collideWithBall( );

  VecPosition posAgent = WM->getAgentGlobalPosition( );
  AngDeg      angBody = WM->getAgentGlobalBodyAngle( );
  double      dKick = SS->getMaximalKickDist( );
  VecPosition posPred1 = WM->predictAgentPos( 1, 0 );
  VecPosition posBall1 = WM->predictPosAfterNrCycles( OBJECT_BALL, 1 );
  VecPosition posBall2 = WM->predictPosAfterNrCycles( OBJECT_BALL, 2 );
  VecPosition posBall3 = WM->predictPosAfterNrCycles( OBJECT_BALL, 3 );
  double      dist1 = posBall1.getDistanceTo( posPred1 );
  double      dist2 = posBall2.getDistanceTo( WM->predictAgentPos( 2, 0 ) );
  double      dist3 = posBall3.getDistanceTo( WM->predictAgentPos( 3, 0 ) );
  Log.log( LOG_DASH_OPTIONS, "dist 1: %f, 2: %f 3: %f, 0.6: %f", dist1, dist2,
           dist3, 0.7 * dKick );

  double  dDistOpp = 1000;
  ObjectT objOpp = WM->getClosestInSetTo( OBJECT_SET_OPPONENTS,
                                          WM->getAgentObjectType( ), &dDistOpp,
                                          PS->getPlayerConfThr( ) );
  bool bOppClose = objOpp != OBJECT_ILLEGAL && dDistOpp < INTERCEPT_OPP_CLOSE;
  // Take the ball facing the attacking direction; near the goal, the goal.
  AngDeg angTurn =
      ( posAgent.getX( ) > dFacingGoalX )
          ? ( WM->getPosOpponentGoal( ) - posAgent ).getDirection( )
          : 0.0;
  // How far the body is off now, before any command. The collision and the stop are considered
  // only when this is above the tolerance.
  AngDeg ang = VecPosition::normalizeAngle( angTurn - angBody );

  SoccerCommand socDash1 = findCloseDash( posBall1 );
  if( bOppClose && ! socDash1.isIllegal( ) )
  {
    Log.log( LOG_DASH_OPTIONS, "do dash 1x, opponent close" );
    return socDash1;
  }

  // One turn, then (simulated) a second one.
  SoccerCommand socTurn( CMD_ILLEGAL );
  SoccerCommand soc = turnBodyToPoint(
      posPred1 + VecPosition::getVecPositionFromPolar( 1.0, angTurn ), 1 );
  VecPosition posMe, velMe;
  AngDeg      angBodyMe, angNeckMe;
  Stamina     sta;
  WM->predictAgentStateAfterCommand( soc, &posMe, &velMe, &angBodyMe,
                                     &angNeckMe, &sta );
  if( posBall1.getDistanceTo( posMe ) < dTurnReachPart * dKick )
  {
    // Remembered even if the angle turns out too large, because the turn keeps the ball within
    // reach and serves as a fallback further down.
    socTurn = soc;
    if( fabs( VecPosition::normalizeAngle( angTurn - angBodyMe ) ) <
        INTERCEPT_ANG_TOLERANCE )
    {
      Log.log( LOG_DASH_OPTIONS, "turn 1x, dist %f, angle %f, opp %f", dist1,
               ang, dDistOpp );
      return logChosen( soc );
    }
  }

  // The second turn starts from the state the first one left in posMe, velMe and angBodyMe, so
  // this block must stay behind the first prediction. Only the first turn is ever returned, since
  // one command is given per cycle and the next cycle decides again.
  AngDeg angRemain = VecPosition::normalizeAngle( angTurn - angBodyMe );
  WM->predictStateAfterTurn(
      WM->getAngleForTurn( angRemain, velMe.getMagnitude( ), OBJECT_ILLEGAL ),
      &posMe, &velMe, &angBodyMe, &angNeckMe, WM->getAgentObjectType( ), &sta );
  if( posBall2.getDistanceTo( posMe ) < dTurnReachPart * dKick )
  {
    socTurn = soc;
    if( fabs( VecPosition::normalizeAngle( angTurn - angBodyMe ) ) <
        INTERCEPT_ANG_TOLERANCE )
    {
      Log.log( LOG_DASH_OPTIONS, "turn 2x, dist %f, angle %f, opp %f", dist2,
               ang, dDistOpp );
      return logChosen( soc );
    }
  }

  if( ! socCollide.isIllegal( ) && fabs( ang ) > INTERCEPT_ANG_TOLERANCE )
  {
    Log.log( LOG_DASH_OPTIONS, "collide with ball on purpose" );
    return logChosen( socCollide );
  }

  if( fabs( ang ) > INTERCEPT_ANG_TOLERANCE )
  {
    // Stop, so that the turn next cycle turns fully.
    soc = dashToPoint( posAgent, 1 );
    if( posBall2.getDistanceTo( WM->predictAgentPosAfterCommand( soc ) ) <
        dTurnReachPart * dKick )
    {
      Log.log( LOG_DASH_OPTIONS,
               "dash 1x (stop), turn 1x, dist %f, angle %f, opp %f", dist2, ang,
               dDistOpp );
      return logChosen( soc );
    }
  }

  if( ! socTurn.isIllegal( ) )
  {
    Log.log( LOG_DASH_OPTIONS, "can do turn" );
    return logChosen( socTurn );
  }
  if( ! socDash1.isIllegal( ) )
  {
    Log.log( LOG_DASH_OPTIONS, "do dash 1x" );
    return logChosen( socDash1 );
  }
  return SoccerCommand( CMD_ILLEGAL );
}

SoccerCommand BasicPlayer::logChosen( SoccerCommand soc ) const
{
  WM->logCircle( DRAW_DASH_OPTIONS, WM->predictAgentPosAfterCommand( soc ),
                 SS->getMaximalKickDist( ) );
  return soc;
}

// Looks for a catch within two cycles, first with one dash along the body, then with a dash or a
// turn followed by a dash. A legal result is the command for this cycle only. CMD_ILLEGAL sends
// intercept() on to its general search.
SoccerCommand BasicPlayer::interceptCloseGoalie( )
{
  double      dCatch = SS->getCatchableAreaL( );
  double      dDist = WM->getRelativeDistance( OBJECT_BALL );
  VecPosition posAgent = WM->getAgentGlobalPosition( );
  VecPosition posPred = WM->predictAgentPos( 1, 0 );
  VecPosition velMe = WM->getAgentGlobalVelocity( );
  AngDeg      angBody = WM->getAgentGlobalBodyAngle( );
  VecPosition posBall = WM->predictPosAfterNrCycles( OBJECT_BALL, 1 );

  // The farthest ball that one cycle can bring into the catch area. With a catch length of 2, a
  // ball speed of 3 and a player speed of 1 the limit is 6 metres; the two-cycle limit below, with
  // a decay of 0.94, is 2 + 5.82 + 2 = 9.82.
  if( dDist < dCatch + SS->getBallSpeedMax( ) + SS->getPlayerSpeedMax( ) )
  {
    // One dash along the body to the point of the body line nearest to the
    // ball. The dash is measured from where the agent is: its drift is
    // already in the power.
    Line lineGoalie = Line::makeLineFromPositionAndAngle( posPred, angBody );
    VecPosition q = lineGoalie.getPointOnLineClosestTo( posBall );
    double      dPower = WM->getPowerForDash( q - posAgent, angBody, velMe,
                                              WM->getAgentEffort( ), 1 );
    if( posBall.getDistanceTo( WM->predictAgentPos( 1, (int)dPower ) ) <
        dCatch )
      return SoccerCommand( CMD_DASH, dPower );
  }

  if( dDist < dCatch + SS->getBallSpeedMax( ) * ( 1 + SS->getBallDecay( ) ) +
                  2 * SS->getPlayerSpeedMax( ) )
  {
    posBall = WM->predictPosAfterNrCycles( OBJECT_BALL, 2 );
    SoccerCommand soc = dashToPoint( posBall, 1 );
    if( isCatchableAfterDash( soc, posBall, WM->getAgentObjectType( ) ) )
      return soc;

    // Turning costs the cycle in which the agent could have dashed, so it is tried only if the
    // ball, seen from where the agent drifts to, is far enough off the body direction.
    VecPosition posPred2 = WM->predictAgentPos( 2, 0 );
    if( fabs( VecPosition::normalizeAngle(
            ( posBall - posPred2 ).getDirection( ) - angBody ) ) >
        PS->getPlayerWhenToTurnAngle( ) )
    {
      soc = turnBodyToPoint( posBall, 2 );
      if( isCatchableAfterDash( soc, posBall, OBJECT_ILLEGAL ) )
        return soc;
    }
  }
  return SoccerCommand( CMD_ILLEGAL );
}

SoccerCommand BasicPlayer::saveShot( )
{
  // A dash at once beats a turn first, when it gets there in time.
  SoccerCommand socDash = getDashSave( );
  if( ! socDash.isIllegal( ) )
    return socDash;
  // Else the earliest cycle at which the ball can be in the keeper's hands:
  // running with directional dashes (the body, and the view, stay where
  // they are) or after one turn to run forwards. The hands reach only in
  // front of the body line, so a run that ends beside a ball behind it is
  // no save. One it cannot make in time is still tried: the run that ends
  // nearest to the ball's catch area.
  SoccerCommand socBest( CMD_ILLEGAL );
  double        dBestGap = 0;
  auto          isSave = [&]( SoccerCommand soc, double dGap ) {
    if( socBest.isIllegal( ) || dGap < dBestGap )
    {
      socBest = soc;
      dBestGap = dGap;
    }
    return dGap <= -SAVE_CATCH_MARGIN;
  };
  // The fixed-direction runs do not depend on the ball: each is one dash
  // longer at every cycle looked at.
  ObjectT     objAgent = WM->getAgentObjectType( );
  AngDeg      angBody = WM->getAgentGlobalBodyAngle( );
  VecPosition posRun[SAVE_FIXED_DIRECTIONS], velRun[SAVE_FIXED_DIRECTIONS];
  for( int k = 0; k < SAVE_FIXED_DIRECTIONS; k++ )
  {
    posRun[k] = WM->getAgentGlobalPosition( );
    velRun[k] = WM->getAgentGlobalVelocity( );
  }
  for( int i = 1; i <= SAVE_CYCLES_MAX; i++ )
  {
    VecPosition posBall = WM->predictPosAfterNrCycles( OBJECT_BALL, i );
    if( posBall.getX( ) < -PITCH_HALF_LENGTH )
      break;
    for( int k = 0; k < SAVE_FIXED_DIRECTIONS; k++ )
      WM->predictStateAfterDash( SS->getMaxPower( ), &posRun[k], &velRun[k],
                                 nullptr, angBody, objAgent,
                                 getSaveDirection( k ) );
    if( ! WM->isInOwnPenaltyArea( posBall ) )
      continue;
    for( bool bTurnFirst : { true, false } )
    {
      SoccerCommand soc;
      double        dGap = getRunGapTo( posBall, i, bTurnFirst, &soc );
      if( isSave( soc, dGap ) )
        return soc;
    }
    for( int k = 0; k < SAVE_FIXED_DIRECTIONS; k++ )
    {
      SoccerCommand soc( CMD_DASH, SS->getMaxPower( ), getSaveDirection( k ) );
      if( isSave( soc, getCatchGap( posBall, posRun[k], angBody ) ) )
        return soc;
    }
  }
  if( socBest.isIllegal( ) )
    return intercept( true );
  return socBest;
}

double BasicPlayer::getRunGapTo( VecPosition posTarget, int iCycles,
                                 bool           bTurnFirst,
                                 SoccerCommand *socFirst ) const
{
  ObjectT     objAgent = WM->getAgentObjectType( );
  VecPosition pos = WM->getAgentGlobalPosition( );
  VecPosition vel = WM->getAgentGlobalVelocity( );
  AngDeg      angBody = WM->getAgentGlobalBodyAngle( );
  AngDeg      angNeck = WM->getAgentGlobalNeckAngle( );
  for( int i = 0; i < iCycles; i++ )
  {
    VecPosition   posRel = posTarget - pos;
    AngDeg        angTo = VecPosition::normalizeAngle( posRel.getDirection( ) -
                                                       angBody );
    SoccerCommand soc;
    if( i == 0 && bTurnFirst )
    {
      soc = SoccerCommand( CMD_TURN,
                           WM->getAngleForTurn( angTo, vel.getMagnitude( ),
                                                objAgent ) );
      WM->predictStateAfterTurn( soc.dAngle, &pos, &vel, &angBody, &angNeck,
                                 objAgent );
    }
    else
    {
      double dPower = posRel.getMagnitude( ) < SAVE_STOP_DIST
                          ? 0.0
                          : (double)SS->getMaxPower( );
      soc = SoccerCommand( CMD_DASH, dPower, angTo );
      WM->predictStateAfterDash( dPower, &pos, &vel, nullptr, angBody, objAgent,
                                 angTo );
    }
    if( i == 0 )
      *socFirst = soc;
  }
  return getCatchGap( posTarget, pos, angBody );
}

double BasicPlayer::getCatchGap( VecPosition posBall, VecPosition posKeeper,
                                 AngDeg angBody ) const
{
  // In the frame of the catch the server would aim at the ball.
  VecPosition posRel = ( posBall - posKeeper ).rotate( -angBody );
  AngDeg angCatch = std::clamp( posRel.getDirection( ), SS->getMinCatchAngle( ),
                                SS->getMaxCatchAngle( ) );
  posRel.rotate( -angCatch );
  double dLength = SS->getCatchableAreaL( );
  double dHalfWidth = SS->getCatchableAreaW( ) / 2;
  double dOutX = std::max( { 0.0, posRel.getX( ) - dLength, -posRel.getX( ) } );
  double dOutY = std::max( 0.0, fabs( posRel.getY( ) ) - dHalfWidth );
  if( dOutX > 0 || dOutY > 0 )
    return std::hypot( dOutX, dOutY );
  return std::max( posRel.getX( ) - dLength,
                   fabs( posRel.getY( ) ) - dHalfWidth );
}

bool BasicPlayer::isCatchableAfterDash( SoccerCommand soc, VecPosition posBall,
                                        ObjectT obj ) const
{
  // soc this cycle, then the dash to the ball the next one.
  VecPosition pos, vel;
  AngDeg      angBody, angNeck;
  Stamina     sta;
  WM->predictAgentStateAfterCommand( soc, &pos, &vel, &angBody, &angNeck,
                                     &sta );
  // The second dash must be computed from the state after soc, including the changed effort, and
  // not from the agent's present state. The prediction that follows then updates pos and vel in
  // place.
  double dPower = WM->getPowerForDash( posBall - pos, angBody, vel,
                                       sta.getEffort( ), 1 );
  WM->predictStateAfterDash( dPower, &pos, &vel, &sta, angBody, obj );
  return posBall.getDistanceTo( pos ) < SS->getCatchableAreaL( );
}

/*****************************************************************************/
/****************************** tactical skills ******************************/
/*****************************************************************************/

SoccerCommand BasicPlayer::intercept( bool isGoalie )
{
  // A goalie that can catch soon acts at once. A field player's close result is not final: it goes
  // into the general prediction as an input, and so does the illegal command when nothing close
  // was found.
  SoccerCommand soc = isGoalie ? interceptCloseGoalie( ) : interceptClose( );
  if( isGoalie && ! soc.isIllegal( ) )
  {
    Log.log( LOG_CLOSE_INTERCEPT, "intercept in two cycles" );
    return soc;
  }

  Log.log( LOG_INTERCEPT_START, "start intercept, obj %d",
           (int)WM->getAgentObjectType( ) );
  SoccerCommand soc2 = WM->predictCommandToInterceptBall(
      WM->getAgentObjectType( ), soc );
  // Nothing reaches the ball, so the agent turns towards larger x. The method therefore returns a
  // usable command even without an interception.
  if( soc2.isIllegal( ) )
    return turnBodyToPoint( WM->getAgentGlobalPosition( ) + VecPosition( 1, 0 ),
                            1 );
  return soc2;
}

SoccerCommand BasicPlayer::dribble( AngDeg ang, DribbleT d )
{
  AngDeg angBody = WM->getAgentGlobalBodyAngle( );
  AngDeg angDiff = VecPosition::normalizeAngle( ang - angBody );
  if( fabs( angDiff ) > PS->getDribbleAngThr( ) )
    return turnWithBallTo( ang, PS->getTurnWithBallAngThr( ),
                           PS->getTurnWithBallFreezeThr( ) );

  VecPosition posDribble = WM->getAgentGlobalPosition( ) +
                           VecPosition::getVecPositionFromPolar(
                               getDribbleLength( d ), angBody );
  // Keep the point on the pitch.
  if( fabs( posDribble.getY( ) ) > 31 )
    posDribble.setY( sign( posDribble.getY( ) ) * 31 );
  if( fabs( posDribble.getX( ) ) > 49.5 )
    posDribble.setX( sign( posDribble.getX( ) ) * 49.5 );

  SoccerCommand soc = kickTo( posDribble, DRIBBLE_END_SPEED );
  SoccerCommand soc2 = intercept( false );
  // A tiny tap achieves nothing: go after the ball instead.
  bool bSmallKick = soc.isIllegal( ) ||
                    ( soc.commandType == CMD_KICK && soc.dPower < 7 );
  if( bSmallKick && ! WM->isCollisionAfterCommand( soc2 ) )
  {
    Log.log( LOG_ATTACK, "wanted to dribble, but only small kick %f",
             soc.dPower );
    return soc2;
  }
  return soc;
}

// Only the end speed differs between the pass types. A type other than normal and fast gives the
// illegal command. The result may also be one of the preparing commands of kickTo().
SoccerCommand BasicPlayer::directPass( VecPosition pos, PassT passType )
{
  if( passType == PASS_NORMAL )
    return kickTo( pos, PS->getPassEndSpeed( ) );
  if( passType == PASS_FAST )
    return kickTo( pos, PS->getFastPassEndSpeed( ) );
  return SoccerCommand( CMD_ILLEGAL );
}

// Keeps the ball on the side turned away from the nearest opponent, provided one is within 5
// metres of it; otherwise the ball goes in front of the body. The confidence of -1 differs from
// the other opponent searches here, which leave it at its default or ask for more.
SoccerCommand BasicPlayer::holdBall( )
{
  VecPosition posAgent = WM->getAgentGlobalPosition( );
  AngDeg      angBody = WM->getAgentGlobalBodyAngle( );
  double      dDist = 1000;
  ObjectT     objOpp = WM->getClosestInSetTo( OBJECT_SET_OPPONENTS, OBJECT_BALL,
                                              &dDist, -1 );
  AngDeg      ang = 0;  // relative to the body
  if( objOpp != OBJECT_ILLEGAL && dDist < 5 )
  {
    // 45 degrees off the line from the opponent, away from where it faces.
    AngDeg angOpp = WM->getGlobalBodyAngle( objOpp );
    ang = ( posAgent - WM->getGlobalPosition( objOpp ) ).getDirection( );
    // Example: the agent stands due +x of the opponent, so ang is 0, and the opponent faces 20
    // degrees. The sign becomes -1 and the ball goes to -45; with the agent's body at 10 that is
    // -55 relative to it.
    int iSign = -sign( VecPosition::normalizeAngle( angOpp - ang ) );
    ang = VecPosition::normalizeAngle( ang + 45 * iSign - angBody );
    Log.log( LOG_HOLD_BALL, "hold ball: opp close shoot to ang %f", ang );
  }
  else
    Log.log( LOG_HOLD_BALL, "hold ball: in direction body: %f", ang );

  // The ball already lies where it would be put: turn to the goal instead,
  // if it stays kickable.
  VecPosition posWanted = posAgent + VecPosition::getVecPositionFromPolar(
                                         0.7, VecPosition::normalizeAngle(
                                                  angBody + ang ) );
  if( WM->getBallPos( ).getDistanceTo( posWanted ) < 0.3 )
  {
    SoccerCommand soc = turnBodyToPoint( WM->getPosOpponentGoal( ), 1 );
    VecPosition   posBall = WM->predictPosAfterNrCycles( OBJECT_BALL, 1, 100,
                                                         nullptr, nullptr, true );
    if( WM->predictAgentPosAfterCommand( soc ).getDistanceTo( posBall ) <
        0.85 * SS->getMaximalKickDist( ) )
    {
      Log.log( LOG_HOLD_BALL,
               "hold ball: turn body to goal, ball remains still" );
      return soc;
    }
  }
  // The ratio 0.7 puts the ball much farther from the body than the 0.16 used to prepare a kick,
  // which keeps it away from an opponent but still within the margin.
  return kickBallCloseToBody( ang, 0.7 );
}

SoccerCommand BasicPlayer::cycleNeck( )
{
  // Sweep the view in steps of 60 degrees, back to the far side at the
  // limit. The neck is compared relative to the body, so that the sweep
  // also wraps around when the body faces near 180.
  AngDeg angBody = WM->getAgentGlobalBodyAngle( );
  AngDeg angNeckRel = VecPosition::normalizeAngle(
      WM->getAgentGlobalNeckAngle( ) - angBody );
  // Starting at -80 the aims are -20, 40 and 100; turnNeckToPoint() clamps the last one to the
  // neck limit, and from 80 upwards the sweep restarts at -80. This relies on a neck limit of at
  // least 80: with a smaller one the neck would stay at the limit and never go back.
  angNeckRel = ( angNeckRel >= 80 ) ? -80 : angNeckRel + 60;
  VecPosition posNeck = WM->getAgentGlobalPosition( ) +
                        VecPosition::getVecPositionFromPolar(
                            2.0, VecPosition::normalizeAngle( angBody +
                                                              angNeckRel ) );
  return turnNeckToPoint( posNeck, SoccerCommand( CMD_ILLEGAL ) );
}

VecPosition BasicPlayer::getInterceptionPointBall( int *iMinCyclesBall,
                                                   bool isGoalie )
{
  int iCycles = 100;
  if( iMinCyclesBall == nullptr )
    iMinCyclesBall = &iCycles;
  *iMinCyclesBall = 100;
  return getActiveInterceptionPointBall( iMinCyclesBall, isGoalie );
}

// Finds the first cycle in which the agent can be at the ball and returns the ball's place then.
// Success is told by the cycle count alone: on failure *iCyclesBall is -1 and the returned point
// is (0, 0) or the last ball position tried. The pointer may be null if the count is not needed.
VecPosition BasicPlayer::getActiveInterceptionPointBall( int *iCyclesBall,
                                                         bool isGoalie )
{
  // The goalie goes for balls that come to rest in its penalty area: after
  // this many cycles a ball has lost nearly all its speed.
  const int iBallRestCycles = 45;
  // A few turns face any direction; the cap ends the prediction when a
  // turn achieves nothing.
  const int iMaxTurns = 4;
  int       iCycles = -1;
  if( iCyclesBall == nullptr )
    iCyclesBall = &iCycles;

  // The goalie only goes for balls that end up in its penalty area.
  if( isGoalie && ! WM->isInOwnPenaltyArea( WM->predictPosAfterNrCycles(
                      OBJECT_BALL, iBallRestCycles ) ) )
  {
    *iCyclesBall = -1;
    return VecPosition( 0, 0 );
  }

  double dMaxDist = isGoalie ? SS->getCatchableAreaL( )
                             : SS->getMaximalKickDist( );
  // Where the agent comes to rest without any command.
  VecPosition velAgent = WM->getAgentGlobalVelocity( );
  // The velocity shrinks by the decay each cycle, so the way to rest is a geometric series. A
  // speed of 0.3 with a decay of 0.4 adds up to 0.3 / 0.6 = 0.5 metres.
  VecPosition posPred = WM->getAgentGlobalPosition( ) +
                        VecPosition::getVecPositionFromPolar(
                            Geometry::getSumInfGeomSeries(
                                WM->getAgentSpeed( ), SS->getPlayerDecay( ) ),
                            velAgent.getDirection( ) );
  VecPosition posBall( 0, 0 );

  for( int i = 0; i <= PS->getPlayerWhenToIntercept( ); i++ )
  {
    // The simulated agent is reset for each cycle count, because the number of turns and dashes
    // depends on where the ball is by then.
    VecPosition velMe = velAgent;
    VecPosition posMe = WM->getAgentGlobalPosition( );
    AngDeg      angBody = WM->getAgentGlobalBodyAngle( );
    AngDeg      angNeck = WM->getAgentGlobalNeckAngle( );
    Stamina     sta = WM->getAgentStamina( );
    posBall = WM->predictPosAfterNrCycles( OBJECT_BALL, i + 1, 100, nullptr,
                                           nullptr, true );

    AngDeg ang = VecPosition::normalizeAngle(
        ( posBall - posPred ).getDirection( ) - angBody );
    int iTurn = 0;
    while( fabs( ang ) > PS->getPlayerWhenToTurnAngle( ) && iTurn <= iMaxTurns )
    {
      iTurn++;
      WM->predictStateAfterTurn(
          WM->getAngleForTurn( ang, velMe.getMagnitude( ), OBJECT_ILLEGAL ),
          &posMe, &velMe, &angBody, &angNeck, OBJECT_ILLEGAL, &sta );
      ang = VecPosition::normalizeAngle( ( posBall - posPred ).getDirection( ) -
                                         angBody );
    }
    if( iTurn > 1 )
      Log.log( LOG_CLOSE_INTERCEPT, "nr of turns needed: %d", iTurn );
    // Cycles not spent on turning are spent on full dashes. For i = 6 with 2 turns there are 4
    // dashes, compared with the ball 7 cycles from now. For i no larger than the number of turns
    // there is no dash at all.
    for( ; iTurn < i; iTurn++ )
      WM->predictStateAfterDash( SS->getMaxPower( ), &posMe, &velMe, &sta,
                                 angBody, OBJECT_ILLEGAL );

    // Within reach, or already run past the ball.
    if( posMe.getDistanceTo( posBall ) < dMaxDist ||
        posMe.getDistanceTo( posPred ) >
            posBall.getDistanceTo( posPred ) + dMaxDist )
    {
      WM->logCircle( DRAW_INTERCEPTION, posMe, 2 );
      WM->logCircle( DRAW_INTERCEPTION, posBall, 1 );
      *iCyclesBall = i;
      Log.log( LOG_INTERCEPT_STEPS, "intercept ball in %d cycles", i );
      return posBall;
    }
  }
  *iCyclesBall = -1;
  return posBall;
}

// Finds the first cycle in which one of the given players can reach a freely rolling ball. The
// players are not moved; a circle around the ball grows instead, and the first player inside it
// ends the search. finishTime is at least 1. Without players it becomes 1000 and finalX and finalY
// are left alone, so the caller has to initialize them.
void BasicPlayer::Predict( VecPosition ballPos, VecPosition ballVel,
                           int playerNums, VecPosition *predictPlayers,
                           int &finishTime, float &finalX, float &finalY )
{
  if( playerNums <= 0 || predictPlayers == nullptr )
  {
    finishTime = 1000;
    return;
  }

  // Single precision, as the estimate has always been made.
  float x = (float)ballPos.getX( ), y = (float)ballPos.getY( );
  float vx = (float)ballVel.getX( ), vy = (float)ballVel.getY( );
  float r = 1.0f;
  for( int t = 1; t <= MAX_PREDICT_CYCLES; t++ )
  {
    // Example: a ball at 0 moves at 1.4 straight to a player 10 metres away. After 5 cycles it is
    // at 6.21, and the gap of 3.79 is more than the radius of 3.4. After 6 cycles it is at 7.24,
    // the gap is 2.76 and the radius 4.4, so finishTime is 6.
    x += vx;
    y += vy;
    vx *= 0.94f;
    vy *= 0.94f;
    // A player's reach grows by about a metre per cycle after the start.
    if( t == 3 )
      r += 0.6f;
    else if( t == 4 )
      r += 0.84f;
    else if( t == 5 )
      r += 0.96f;
    else if( t > 5 )
      r += 1.0f;
    for( int i = 0; i < playerNums; i++ )
    {
      float dx = (float)predictPlayers[i].getX( ) - x;
      float dy = (float)predictPlayers[i].getY( ) - y;
      if( r >= std::sqrt( dx * dx + dy * dy ) )
      {
        finishTime = t;
        finalX = x;
        finalY = y;
        return;
      }
    }
  }
  // Comparisons with NaN are false, so without the cap a non-finite position would keep the loop
  // running for ever.
  finishTime = MAX_PREDICT_CYCLES;
  finalX = x;
  finalY = y;
}

/*****************************************************************************/
/****************************** attack analysis ******************************/
/*****************************************************************************/

namespace
{

// The opponents' goal: its centre, the points the free angle is measured
// between, and the span the shot targets cover.
const double GOAL_LINE_X = PITCH_HALF_LENGTH;
const double SHOOT_ANGLE_POST_Y = 5.9;
const int    NR_SHOOT_TARGETS = 30;
const double SHOOT_TARGET_Y = 6.0;
const double SHOOT_INSIDE_POST_Y = 5.8;
// Shots are looked for from this line on.
const double SHOOT_FROM_X = 35.0;
// A shot is on when every well-seen opponent gets to the ball's way at most
// one cycle before the ball (a ball that arrives with a cycle to spare is
// caught or blocked); a lead of a few cycles is as good as any more.
const double SHOT_OPP_CONF_THR = 0.9;
const int    SHOT_SAFE_MARGIN = -1;
const int    SHOT_MARGIN_ENOUGH = 3;
const double SHOT_POINTS_PER_CYCLE = 20.0;

// A dribble pushes the ball further ahead only when the agent gets back to
// it at least this many cycles before any opponent.
const int DRIBBLE_SAFE_LEAD = 1;

}  // namespace

SoccerCommand BasicPlayer::AdvancedDribble( )
{
  VecPosition posAgent = WM->getAgentGlobalPosition( );
  VecPosition posBall = WM->getBallPos( );
  VecPosition posGoal( GOAL_LINE_X, 0 );
  // far from the goal the dribble goes straight up the field
  if( posBall.getX( ) < PENALTY_AREA_X )
    posGoal.setY( posAgent.getY( ) );
  VecPosition relativeToGoal = posGoal - posAgent;
  AngDeg      angGoal = relativeToGoal.getDirection( );

  int     numOfOpps = 0;
  bool    isGoalie = false;
  ObjectT objGoalie = WM->getOppGoalieType( );
  int     iIndex;
  for( ObjectT o = WM->iterateObjectStart( iIndex, OBJECT_SET_OPPONENTS, -1 );
       o != OBJECT_ILLEGAL;
       o = WM->iterateObjectNext( iIndex, OBJECT_SET_OPPONENTS, -1 ) )
  {
    VecPosition pos = WM->getGlobalPosition( o );
    double      dDist = pos.getDistanceTo( posAgent );
    if( numOfOpps < MAX_OPP_PLAYERS && dDist < 10 )
      oppPlayers[numOfOpps++] = pos;
    if( o == objGoalie && dDist < 12 )
      isGoalie = true;
  }
  WM->iterateObjectDone( iIndex );

  double      dBest = -1000;
  VecPosition bestPoint = posAgent +
                          VecPosition::getVecPositionFromPolar( 10, angGoal );
  int bestTime = 1000;
  for( int virCount = 0; virCount <= 12; virCount++ )
  {
    int    addingAngle = 15 * virCount - 90;
    AngDeg virDeg = VecPosition::normalizeAngle( angGoal - addingAngle );
    float  isMyWay = fabs( (float)VecPosition::normalizeAngle(
                         WM->getAgentGlobalBodyAngle( ) - virDeg ) ) < 15
                         ? 1
                         : 0;
    AngDeg tarDel = fabs( VecPosition::normalizeAngle( angGoal - virDeg ) );
    VecPosition vPoint = posAgent +
                         VecPosition::getVecPositionFromPolar( 10, virDeg );
    VecPosition ballVel = VecPosition::getVecPositionFromPolar( 1.4, virDeg );

    int   finishTime = 1000;
    float finalX = 0, finalY = 0;
    Predict( posBall, ballVel, numOfOpps, oppPlayers, finishTime, finalX,
             finalY );
    double DR = ( finishTime <= 0 )
                    ? -1000
                    : 0.5 * finishTime + 3 * isMyWay - tarDel / 10;
    // do not dribble towards a goalie close by
    if( isGoalie && abs( addingAngle ) < 60 )
      DR -= 100;
    if( DR > dBest )
    {
      dBest = DR;
      bestPoint = vPoint;
      bestTime = finishTime;
    }
  }

  // The longest dribble the place allows (the ball close in the own half,
  // before their goal and when tired), shortened until the agent gets back
  // to the ball before any opponent: a ball pushed too far ahead is the
  // opponents' ball.
  DribbleT d;
  if( posBall.getX( ) < 0 || WM->getAgentStamina( ).getStamina( ) < 1800 ||
      ( posBall.getX( ) > 38 && fabs( posBall.getY( ) ) < 18 ) )
    d = DRIBBLE_WITHBALL;
  else if( posBall.getX( ) < 6 || posBall.getX( ) > 34 )
    d = DRIBBLE_SLOW;
  else
    d = DRIBBLE_FAST;
  AngDeg        angDribble = ( bestPoint - posAgent ).getDirection( );
  SoccerCommand soc = dribble( angDribble, d );
  while( d != DRIBBLE_WITHBALL && getDribbleLead( soc ) < DRIBBLE_SAFE_LEAD )
  {
    d = ( d == DRIBBLE_FAST ) ? DRIBBLE_SLOW : DRIBBLE_WITHBALL;
    soc = dribble( angDribble, d );
  }
  Log.log( LOG_ATTACK, "advanced dribble: best %f, first opponent in %d", dBest,
           bestTime );
  return soc;
}

int BasicPlayer::getShotMargin( VecPosition posBall, VecPosition velBall ) const
{
  int iMargin = PASS_MARGIN_NONE;
  // once the shot is off, how far off does not matter
  for( int cycle = 1; velBall.getMagnitude( ) > 0.1 && posBall.getX( ) < 54 &&
                      iMargin >= SHOT_SAFE_MARGIN;
       cycle++ )
  {
    for( int i = 0; i < MAX_OPPONENTS; i++ )
    {
      ObjectT o = SoccerTypes::getOpponentObjectFromIndex( i );
      if( WM->getConfidence( o ) >= SHOT_OPP_CONF_THR )
        iMargin = std::min( iMargin,
                            WM->predictNrCyclesToPoint( o, posBall ) - cycle );
    }
    posBall += velBall;
    velBall *= SS->getBallDecay( );
  }
  return iMargin;
}

SoccerCommand BasicPlayer::shoot( bool *isShoot )
{
  bool bDummy;
  if( isShoot == nullptr )
    isShoot = &bDummy;
  *isShoot = false;
  if( WM->getBallPos( ).getX( ) < SHOOT_FROM_X )
    return SoccerCommand( CMD_ILLEGAL );

  // The target the opponents reach latest; of equally good ones the one
  // furthest from the goalkeeper, whose reach the prediction knows least.
  ObjectT     objGoalie = WM->getOppGoalieType( );
  VecPosition posGoalie = objGoalie == OBJECT_ILLEGAL
                              ? VecPosition( GOAL_LINE_X, 0 )
                              : WM->getGlobalPosition( objGoalie );
  VecPosition posChosen;
  double      dBestScore = -1e9;
  for( int p = 0; p < NR_SHOOT_TARGETS; p++ )
  {
    VecPosition   target( GOAL_LINE_X,
                          -SHOOT_TARGET_Y +
                              p * 2 * SHOOT_TARGET_Y / ( NR_SHOOT_TARGETS - 1 ) );
    SoccerCommand kickTmp = kickTo( target, 2.7 );
    VecPosition   posBall, velBall;
    WM->predictBallInfoAfterCommand( kickTmp, &posBall, &velBall );
    int iMargin = getShotMargin( posBall, velBall );
    if( iMargin < SHOT_SAFE_MARGIN )
      continue;
    double dScore = std::min( iMargin, SHOT_MARGIN_ENOUGH ) *
                        SHOT_POINTS_PER_CYCLE +
                    fabs( target.getY( ) - posGoalie.getY( ) );
    if( dScore > dBestScore )
    {
      dBestScore = dScore;
      posChosen = target;
      *isShoot = true;
    }
  }
  if( ! *isShoot )
    return SoccerCommand( CMD_ILLEGAL );
  // not straight at the post
  posChosen.setY( std::clamp( posChosen.getY( ), -SHOOT_INSIDE_POST_Y,
                              SHOOT_INSIDE_POST_Y ) );
  Log.log( LOG_KICKING, "shoot at (%f,%f)", posChosen.getX( ),
           posChosen.getY( ) );
  return kickTo( posChosen, SS->getBallSpeedMax( ) );
}

VecPosition BasicPlayer::getBestPass( bool &found, bool BackPass, int minArea,
                                      int maxArea )
{
  found = false;
  VecPosition posBall = WM->getBallPos( );
  bool        cross = posBall.getX( ) >= 38 && posBall.getY( ) > 15;
  double      dOffsideX = WM->getOffsideX( true );
  ObjectT     objOwnGoalie = WM->getOwnGoalieType( );
  VecPosition posOppGoalie = WM->getGlobalPosition( OBJECT_OPPONENT_GOALIE );
  bool        bOppGoalie = WM->getConfidence( OBJECT_OPPONENT_GOALIE ) > 0;
  if( ! bOppGoalie && WM->getOppGoalieType( ) != OBJECT_ILLEGAL )
  {
    posOppGoalie = WM->getGlobalPosition( WM->getOppGoalieType( ) );
    bOppGoalie = true;
  }

  ObjectT objs[MAX_TEAMMATES];
  double  rate[MAX_TEAMMATES];
  for( int i = 0; i < MAX_TEAMMATES; i++ )
  {
    ObjectT     o = SoccerTypes::getTeammateObjectFromIndex( i );
    VecPosition Tmmpos = WM->getGlobalPosition( o );
    objs[i] = o;
    rate[i] = PASS_VALUE_NONE;
    // the goalie would catch a back pass; the agent cannot pass to itself
    if( o == WM->getAgentObjectType( ) || o == objOwnGoalie ||
        o == OBJECT_TEAMMATE_GOALIE || ! WM->isConfidenceVeryGood( o ) )
      continue;
    int    area = WM->getSit( Tmmpos );
    double distance = posBall.getDistanceTo( Tmmpos );
    Line   lineBall = Line::makeLineFromTwoPoints( posBall, Tmmpos );
    if( ( ! BackPass && Tmmpos.getX( ) < posBall.getX( ) ) || area < minArea ||
        area > maxArea || distance > 35 ||
        ( bOppGoalie && lineBall.getDistanceWithPoint( posOppGoalie ) < 2 &&
          posOppGoalie.isBetweenY( posBall, Tmmpos ) ) ||
        ( Tmmpos.getX( ) > dOffsideX && posBall.getX( ) < dOffsideX ) ||
        ( WM->isInTheirPenaltyArea( posBall ) && area != 6 ) ||
        ( posBall.getX( ) < -26 && Tmmpos.getX( ) < posBall.getX( ) + 10 ) )
      continue;

    rate[i] = getPassValue( o, area, cross );
  }

  WM->sort( objs, rate, MAX_TEAMMATES );
  for( int i = 0; i < MAX_TEAMMATES; i++ )
  {
    if( rate[i] <= PASS_VALUE_NONE )
      break;
    VecPosition pos = WM->getGlobalPosition( objs[i] );
    if( ! CanOppIntercept( posBall, pos, objs[i] ) )
    {
      found = true;
      Log.log( LOG_KICKING, "pass to %d at (%f,%f), rate %f", objs[i],
               pos.getX( ), pos.getY( ), rate[i] );
      return pos;
    }
  }
  return WM->getGlobalPosition( objs[0] );
}

// Gives the widest free gap as a share of the whole angle the goal takes up from this position. If
// the goal spans 40 degrees and the widest gap is 10, the result is 0.25. A share is easier to
// compare between positions than the angle, which shrinks with distance.
double BasicPlayer::getShootAngle( ObjectT agent ) const
{
  VecPosition pos = WM->getGlobalPosition( agent );
  AngDeg      right =
      ( VecPosition( GOAL_LINE_X, SHOOT_ANGLE_POST_Y ) - pos ).getDirection( );
  AngDeg left =
      ( VecPosition( GOAL_LINE_X, -SHOOT_ANGLE_POST_Y ) - pos ).getDirection( );
  double tmp = fabs( right - left );
  // on the goal line beside the goal nothing of it is seen
  if( tmp < EPSILON )
    return 0;
  AngDeg largest = 0;
  WM->getDirectionOfWidestAngle( pos, left, right, &largest,
                                 GOAL_LINE_X - pos.getX( ) );
  return largest / tmp;
}

bool BasicPlayer::CanOppIntercept( VecPosition start, VecPosition end,
                                   ObjectT objReceiver ) const
{
  // Off the pitch the pass is lost whoever gets there.
  if( end.getX( ) > GOAL_LINE_X || fabs( end.getY( ) ) > PITCH_HALF_WIDTH )
    return true;
  // Judged at the speed this kick can really give: a ball that comes at
  // the agent or lies off its foot leaves slower, and a slow pass is the
  // one they run down.
  double dEnd = getPassEndSpeed( end, PS->getPassEndSpeed( ) );
  return getPassMargin( start, end, dEnd, nullptr, objReceiver ) <
         PASS_SAFE_MARGIN;
}

// Answers whether a teammate waits in front of the goal while the ball is beside it. It takes the
// first match in iteration order, not the best one. *PosTo is written only when the result is
// true, and it may be null.
bool BasicPlayer::PassCanShoot( VecPosition *PosTo ) const
{
  VecPosition posBall = WM->getBallPos( );
  if( ! ( posBall.getX( ) > PENALTY_AREA_X && fabs( posBall.getY( ) ) > 7 &&
          fabs( posBall.getY( ) ) < 16 ) )
    return false;
  int iIndex;
  for( ObjectT o = WM->iterateObjectStart( iIndex, OBJECT_SET_TEAMMATES, 0.92 );
       o != OBJECT_ILLEGAL;
       o = WM->iterateObjectNext( iIndex, OBJECT_SET_TEAMMATES, 0.92 ) )
  {
    if( o == WM->getAgentObjectType( ) )
      continue;
    VecPosition Pos = WM->getGlobalPosition( o );
    if( Pos.getX( ) > 35 && Pos.getX( ) < 50 && fabs( Pos.getY( ) ) < 10 )
    {
      // The iteration has to be closed on this early return as well as after the loop.
      WM->iterateObjectDone( iIndex );
      if( PosTo != nullptr )
        *PosTo = Pos + VecPosition( 2, 2 );
      return true;
    }
  }
  WM->iterateObjectDone( iIndex );
  return false;
}

// True when the ball is at the side of their penalty area, the nearest teammate is closer to the
// agent than the nearest opponent, and fewer teammates than opponents stand before the goal.
// Players seen with a confidence below 0.9 are not asked for, so an unseen one can tip the count.
bool BasicPlayer::NoAttackers( ) const
{
  VecPosition posBall = WM->getBallPos( );
  ObjectT     objAgent = WM->getAgentObjectType( );
  double      dOppdist = 1000, dTmmdist = 1000;
  WM->getClosestInSetTo( OBJECT_SET_OPPONENTS, objAgent, &dOppdist );
  WM->getClosestInSetTo( OBJECT_SET_TEAMMATES_NO_GOALIE, objAgent, &dTmmdist );
  if( ! ( posBall.getX( ) > PENALTY_AREA_X && fabs( posBall.getY( ) ) > 10 &&
          fabs( posBall.getY( ) ) < 16 ) )
    return false;

  int numOfOpps = 0, numOfTmms = 0;
  int iIndex;
  for( ObjectT o = WM->iterateObjectStart( iIndex, OBJECT_SET_PLAYERS, 0.9 );
       o != OBJECT_ILLEGAL;
       o = WM->iterateObjectNext( iIndex, OBJECT_SET_PLAYERS, 0.9 ) )
  {
    VecPosition pos = WM->getGlobalPosition( o );
    if( pos.getX( ) > 35 && fabs( pos.getY( ) ) < 10 )
    {
      if( SoccerTypes::isOpponent( o ) )
        numOfOpps++;
      else
        numOfTmms++;
    }
  }
  WM->iterateObjectDone( iIndex );
  return dOppdist > dTmmdist && numOfTmms < numOfOpps;
}

bool BasicPlayer::isPlayOn( ) const
{
  // The own side's restarts; a fault of the opponents gives us the ball.
  return WM->isFreeKickUs( ) || WM->isCornerKickUs( ) || WM->isOffsideThem( ) ||
         WM->isKickInUs( ) || WM->isFreeKickFaultThem( ) ||
         WM->isKickOffUs( ) || WM->isBackPassThem( ) ||
         WM->isBeforeKickOff( ) || WM->isDeadBallUs( ) || WM->isPenaltyUs( ) ||
         WM->isFullStateOn( SIDE_ILLEGAL );
}

float BasicPlayer::PlayOnShootAngle( ) const
{
  AngDeg angGoal = ( VecPosition( GOAL_LINE_X, 0 ) -
                     WM->getAgentGlobalPosition( ) )
                       .getDirection( );
  // The minus sign turns the difference round to goal minus body, the turn that would make the
  // body face the goal. With the body at 30 and the goal at 10 degrees the result is -20.
  return -(float)VecPosition::normalizeAngle( WM->getAgentGlobalBodyAngle( ) -
                                              angGoal );
}

// Returns a point one metre from the agent, not an angle. Over three cycles it moves from 90
// degrees on one side of the body to straight ahead and then to the other side, without any stored
// state.
VecPosition BasicPlayer::getNeckAngle( ) const
{
  AngDeg a = WM->getAgentGlobalBodyAngle( );
  int    iCycle = WM->getCurrentCycle( ) % 3;
  if( iCycle == 0 )
    a -= 90;
  else if( iCycle == 2 )
    a += 90;
  return WM->getAgentGlobalPosition( ) +
         VecPosition::getVecPositionFromPolar( 1, VecPosition::normalizeAngle(
                                                      a ) );
}

/*****************************************************************************/
/********************* positioning and defence analysis **********************/
/*****************************************************************************/

namespace
{

// A defender marks opponents from this far behind its place (towards the
// own goal) and this far to either side.
const double MARK_BOX_BEHIND = 8.0;
const double MARK_BOX_HALF_WIDTH = 8.0;

// With the ball this deep in the own half a marker stands goal-side of its
// opponent rather than in the passing lane.
const double MARK_GOAL_SIDE_X = -25.0;

// The point a marker keeps its opponent from: the ball, or near the own
// goal the middle between ball and goal.
VecPosition getMarkSide( VecPosition posBall )
{
  // Example for the deep case: a ball at (-40, 10) and a goal centre at (-52.5, 0) give (-46.25,
  // 5), so the marker shifts towards its own goal. At exactly -25 the deep case already applies.
  if( posBall.getX( ) > MARK_GOAL_SIDE_X )
    return posBall;
  return ( posBall + VecPosition( -PITCH_HALF_LENGTH, 0 ) ) / 2;
}

}  // namespace

// The spot next to the nearest opponent in the box around the formation
// place: between it and the ball when defending, on its far side from the
// ball when getting free in attack. The formation place when there is none.
VecPosition BasicPlayer::getMarkSpot( double dConfThr, bool bDefend ) const
{
  // Starts from the formation place and replaces it each time a nearer matching opponent turns up,
  // so the agent keeps its place when nobody is in the box. Nearness is measured from the agent,
  // while the box is measured from the formation place.
  VecPosition Home = WM->getStrategicPosition( -1, FT_ILLEGAL );
  VecPosition posBall = WM->getBallPos( );
  VecPosition posAgent = WM->getAgentGlobalPosition( );
  ObjectT     objGoalie = WM->getOppGoalieType( );
  float       minDist = 100;
  VecPosition posSpot = Home;
  int         iIndex;
  for( ObjectT o =
           WM->iterateObjectStart( iIndex, OBJECT_SET_OPPONENTS, dConfThr );
       o != OBJECT_ILLEGAL;
       o = WM->iterateObjectNext( iIndex, OBJECT_SET_OPPONENTS, dConfThr ) )
  {
    VecPosition pos = WM->getGlobalPosition( o );
    double      dx = Home.getX( ) - pos.getX( );
    bool        bInBox;
    // For a place at x = -20 the defending box reaches from x = -28 to -19. The attacking box is
    // open towards the opponents' goal, is only 6 to either side, needs x above 25 and leaves out
    // the goalie.
    if( bDefend )
      bInBox = dx > -1 && dx < MARK_BOX_BEHIND &&
               fabs( Home.getY( ) - pos.getY( ) ) < MARK_BOX_HALF_WIDTH;
    else
      bInBox = pos.getX( ) > 25 && o != objGoalie && dx < 1 &&
               fabs( Home.getY( ) - pos.getY( ) ) < 6;
    double dDist = pos.getDistanceTo( posAgent );
    if( ! bInBox || dDist >= minDist )
      continue;
    minDist = dDist;
    VecPosition posToBall = posBall - pos;
    posSpot = bDefend
                  ? pos + ( getMarkSide( posBall ) - pos ).setMagnitude( 1.5 )
                  : pos - posToBall.setMagnitude( 0.75 );
  }
  WM->iterateObjectDone( iIndex );
  return posSpot;
}

VecPosition BasicPlayer::AdvancedDefense( )
{
  return getMarkSpot( -1, true );
}

VecPosition BasicPlayer::AdvancedAttack( )
{
  return getMarkSpot( 0.9, false );
}

VecPosition BasicPlayer::AdvancedPositioning( ) const
{
  // By player number: the spot with the ball on the left (y > 0) and on
  // the right.
  static const double spots[10][4] = {
    { -32, 3, -32, 23 },    // 2
    { -33, -8, -33, 16 },   // 3
    { -33, -16, -33, 8 },   // 4
    { -32, -23, -32, -3 },  // 5
    { -20, -10, -20, -5 },  // 6
    { -20, -25, -20, 25 },  // 7
    { -25, 5, -25, 10 },    // 8
    { -10, 5, -10, 10 },    // 9
    { -10, -25, -10, 25 },  // 10
    { -10, -10, -10, -5 },  // 11
  };
  // Row 0 belongs to player 2, hence the offset of 2 below. Numbers outside 2 to 11 get (0, 0) and
  // must not reach the table.
  int iNr = WM->getPlayerNumber( );
  if( iNr < 2 || iNr > 11 )
    return VecPosition( 0, 0 );
  const double *spot = spots[iNr - 2];
  return WM->getBallPos( ).getY( ) > 0 ? VecPosition( spot[0], spot[1] )
                                       : VecPosition( spot[2], spot[3] );
}

// The result of getBlockPosition() is not passed on: if no opponent is found, the agent is sent to
// (0, 0).
VecPosition BasicPlayer::Block( )
{
  VecPosition pos( 0, 0 );
  ObjectT     opp = WM->getFastestInSetTo( OBJECT_SET_OPPONENTS, OBJECT_BALL );
  getBlockPosition( WM->getAgentObjectType( ), opp, &pos );
  return pos;
}

// Finds where agent should stand to stop opp on its way to the own goal. It returns false and
// leaves *blockpos alone unless agent is not an opponent and opp is one. True does not promise
// that the point can be reached in time, since getBlockPoint()'s own answer is not looked at.
bool BasicPlayer::getBlockPosition( ObjectT agent, ObjectT opp,
                                    VecPosition *blockpos )
{
  if( blockpos == nullptr || SoccerTypes::isOpponent( agent ) ||
      ! SoccerTypes::isOpponent( opp ) )
    return false;
  int         cycles = 0;
  VecPosition posAgent = WM->getGlobalPosition( agent );
  VecPosition posOpp = WM->getGlobalPosition( opp );
  // not at the ball yet: block where it will take it
  if( posOpp.getDistanceTo( WM->getBallPos( ) ) >
      WM->getMaximalKickDist( opp ) )
  {
    // cycles stays 0 for an opponent that already has the ball in reach. Otherwise it is the time
    // until the ball is taken, which the agent can use to run. A negative count is raised to 0 for
    // the prediction.
    WM->getFastestInSetTo( OBJECT_SET_OPPONENTS, OBJECT_BALL, &cycles );
    posOpp = WM->predictPosAfterNrCycles( OBJECT_BALL, std::max( cycles, 0 ),
                                          100, nullptr, nullptr, true );
  }
  float my_block_speed = (float)SS->getPlayerSpeedMax( );
  float their_block_speed = 0.8f * my_block_speed;
  getBlockPoint( posOpp, posAgent, (float)cycles, my_block_speed,
                 their_block_speed, blockpos );

  // Almost facing the point: run through it rather than turn.
  if( agent == WM->getAgentObjectType( ) )
  {
    AngDeg angBody = WM->getAgentGlobalBodyAngle( );
    float  angTo = (float)( *blockpos - posAgent ).getDirection( );
    // The point is moved 2 metres further along the body direction, so that a dash is enough and
    // no cycle goes into a small turn.
    if( fabs( VecPosition::normalizeAngle( angTo - angBody ) ) < 25 )
      *blockpos = posAgent +
                  VecPosition::getVecPositionFromPolar(
                      posAgent.getDistanceTo( *blockpos ) + 2, angBody );
  }
  return true;
}

bool BasicPlayer::getBlockPoint( VecPosition posOpp, VecPosition posAgent,
                                 float cycles, float my_block_speed,
                                 float        their_block_speed,
                                 VecPosition *blockpos ) const
{
  // The way the agent can run before the opponent starts to move, with a minimum of 1 metre. The
  // minimum also covers a cycle count of zero or below.
  float predis = std::max( my_block_speed * cycles, 1.0f );
  // the point of the own goal line that splits the goal by the opponent's
  // distances to the posts
  double disleft = posOpp.getDistanceTo(
      VecPosition( -PITCH_HALF_LENGTH, -GOAL_POST_FLAG_Y ) );
  double disright = posOpp.getDistanceTo(
      VecPosition( -PITCH_HALF_LENGTH, GOAL_POST_FLAG_Y ) );
  // The target shifts towards the nearer post. At 30 metres from the post with negative y and 10
  // from the other the ratio is 0.75, which puts it halfway from the centre to the post with
  // positive y. The fallback of 0.5 avoids dividing by zero.
  double ratio = ( disleft + disright > 0 ) ? disleft / ( disleft + disright )
                                            : 0.5;
  VecPosition opttarget( -PITCH_HALF_LENGTH,
                         ( ratio - 0.5 ) * 2 * GOAL_POST_FLAG_Y );
  VecPosition opponent_pos = posOpp;
  if( posOpp != opttarget )
    opponent_pos += ( opttarget - posOpp ).setMagnitude( 1 );

  float dis_me_opt = (float)posAgent.getDistanceTo( opponent_pos );
  // Either the agent gets in front of the opponent before it starts, or the opponent hardly moves.
  // The second test also keeps the speed ratio below from dividing by nearly zero.
  if( predis >= dis_me_opt || their_block_speed < 0.01f )
  {
    *blockpos = opponent_pos;
    return true;
  }
  return getBlockSubPoint( opttarget, opponent_pos, posAgent,
                           my_block_speed / their_block_speed, predis,
                           blockpos );
}

// Finds the point on the opponent's way to opttarget where both arrive together. If the opponent
// has gone the distance c, the agent must have gone predis + ratio_speed * c. Put into the law of
// cosines this gives a quadratic equation in c with the angle between the two directions at the
// opponent. Without a usable solution the middle of the way is set and false returned.
bool BasicPlayer::getBlockSubPoint( VecPosition opttarget,
                                    VecPosition opponent_pos,
                                    VecPosition selfpos, float ratio_speed,
                                    float predis, VecPosition *blockpos ) const
{
  float dis_me_opt = (float)selfpos.getDistanceTo( opponent_pos );
  float interangle = (float)( ( selfpos - opponent_pos ).getDirection( ) -
                              ( opttarget - opponent_pos ).getDirection( ) );
  float tempa = 1 - ratio_speed * ratio_speed;
  float cosAngle = (float)cos( Deg2Rad( interangle ) );
  float tempc = 0;
  bool  bFound = false;
  // At equal speeds the square term vanishes and the equation is linear. Solving it as a quadratic
  // would divide by nearly zero.
  if( fabs( tempa ) < 0.01f )
  {
    float tempf = cosAngle * dis_me_opt + predis;
    if( tempf > 0.01f )
    {
      tempc = 0.5f * ( dis_me_opt * dis_me_opt - predis * predis ) / tempf;
      bFound = true;
    }
  }
  else
  {
    float tempf = 2 * dis_me_opt * cosAngle + 2 * predis * ratio_speed;
    // Example: distance 5, right angle, predis 1 and ratio 1.25. Then tempa is -0.5625, tempf 2.5
    // and tempz 60.25, with the roots 4.68 and -9.12. The choice is 4.68: the agent runs 6.85
    // metres, which is 1 + 1.25 * 4.68.
    float tempz = tempf * tempf -
                  4 * tempa * ( dis_me_opt * dis_me_opt - predis * predis );
    if( tempz >= 0 )
    {
      float tempx1 = ( tempf - std::sqrt( tempz ) ) / ( 2 * tempa );
      float tempx2 = ( tempf + std::sqrt( tempz ) ) / ( 2 * tempa );
      if( tempx1 >= 0 || tempx2 >= 0 )
      {
        // Two positive roots mean two meeting points, and the nearer one stops the opponent
        // earlier. With only one positive root the larger value is that root; a negative one would
        // lie behind the opponent.
        tempc = ( tempx1 > 0 && tempx2 > 0 ) ? std::min( tempx1, tempx2 )
                                             : std::max( tempx1, tempx2 );
        bFound = true;
      }
    }
  }

  float odist = (float)opponent_pos.getDistanceTo( opttarget );
  // A meeting point beyond the goal line target comes too late and is refused. Otherwise the point
  // is mixed from both ends: at 4 of 20 metres it is 0.2 of the target and 0.8 of the opponent's
  // position.
  if( bFound && odist > 0 && tempc < odist + 0.01f )
  {
    *blockpos = opttarget * ( tempc / odist ) +
                opponent_pos * ( 1 - tempc / odist );
    return true;
  }
  *blockpos = ( opponent_pos + opttarget ) / 2;
  return false;
}

// *soc is written only when the answer is true, so the caller's command survives a refusal. A
// tackle needs a chance above 0.9, a ball at x of 30 or less, and an opponent as the fastest
// player to the ball.
bool BasicPlayer::canITackle( SoccerCommand *soc )
{
  if( soc == nullptr || WM->getBallPos( ).getX( ) > 30 ||
      WM->getProbTackleSucceeds( OBJECT_ILLEGAL, 0, nullptr ) <= 0.9 )
    return false;
  // Today's server takes no backward tackle power: facing the own goal a
  // tackle would only freeze the agent for its cycles.
  if( fabs( WM->getAgentGlobalBodyAngle( ) ) >= 85 )
    return false;
  // the costly question last: who gets to the ball first
  ObjectT objFastest = WM->getFastestInSetTo( OBJECT_SET_PLAYERS, OBJECT_BALL );
  if( ! SoccerTypes::isOpponent( objFastest ) )
    return false;
  Log.log( LOG_KICKING, "tackle the ball away" );
  soc->makeCommand( CMD_TACKLE, 100 );
  return true;
}

// Finds an opponent for which this agent is the nearest teammate and gives its remembered
// position. Since positions are compared rather than assigned, the agents divide the opponents
// among themselves without talking. The first match ends the search, and v may be null.
bool BasicPlayer::MarkerAnalyze( VecPosition *v )
{
  int iIndex;
  for( ObjectT o = WM->iterateObjectStart( iIndex, OBJECT_SET_OPPONENTS, -1 );
       o != OBJECT_ILLEGAL;
       o = WM->iterateObjectNext( iIndex, OBJECT_SET_OPPONENTS, -1 ) )
  {
    // Only a well-seen opponent changes the memory, and this has to come before the lookup so that
    // the lookup finds the new entry.
    if( WM->getConfidence( o ) > 0.94 )
      UpdateGoalPos( o );
    VecPosition pos = SearchGoalPos( o );
    if( WM->getClosestInSetTo( OBJECT_SET_TEAMMATES, pos, nullptr, -1 ) ==
        WM->getAgentObjectType( ) )
    {
      WM->iterateObjectDone( iIndex );
      if( v != nullptr )
        *v = pos;
      return true;
    }
  }
  WM->iterateObjectDone( iIndex );
  return false;
}

// Remembers where an opponent was in its first four well-seen updates and then keeps the fourth
// position for good. The memory thus holds an early place of the opponent, not its present one.
// Entries are matched by object, so an opponent takes one slot.
void BasicPlayer::UpdateGoalPos( ObjectT o )
{
  int iFree = -1;
  for( int i = 0; i < MAX_OPP_MEMORY; i++ )
  {
    if( OppObjGoal[i] == o )
    {
      if( OppCheckGoal[i] < 4 )
      {
        OppCheckGoal[i]++;
        OppPosGoal[i] = WM->getGlobalPosition( o );
      }
      return;
    }
    if( iFree == -1 && OppObjGoal[i] == OBJECT_ILLEGAL )
      iFree = i;
  }
  // With a full table the opponent is not remembered, and SearchGoalPos() then answers with its
  // present position.
  if( iFree == -1 )
    return;
  OppObjGoal[iFree] = o;
  OppPosGoal[iFree] = WM->getGlobalPosition( o );
  OppCheckGoal[iFree] = 1;
}

VecPosition BasicPlayer::SearchGoalPos( ObjectT o ) const
{
  for( int i = 0; i < MAX_OPP_MEMORY; i++ )
    if( OppObjGoal[i] == o )
      return OppPosGoal[i];
  return WM->getGlobalPosition( o );
}

/*****************************************************************************/
/****************************** goal celebration *****************************/
/*****************************************************************************/

int BasicPlayer::getHappy( )
{
  // Only the own goals are celebrated; the referee's goal message already
  // keeps the goal difference. Time stands still while the goal is
  // announced, so the cycle tells one goal from the next.
  if( WM->getPlayMode( ) ==
      ( WM->getSide( ) == SIDE_RIGHT ? PM_GOAL_RIGHT : PM_GOAL_LEFT ) )
  {
    int  iDiff = WM->getGoalDiff( );
    bool bKnown = iDiff >= 0 && iDiff < MAX_GOAL_DIFF;
    // The announcement lasts for many calls in the same cycle, and the stored cycle keeps them
    // from counting as new goals. A difference outside the table, such as a negative one when the
    // team is behind, cannot be stored, so it sets the flag on each call.
    if( ! bKnown || GoalArr[iDiff] != WM->getCurrentCycle( ) )
    {
      goal = true;
      if( bKnown )
        GoalArr[iDiff] = WM->getCurrentCycle( );
    }
  }
  // Counts calls, not cycles, and returns 0 to 29. The flag is cleared when the counter wraps,
  // wherever it stood when the goal fell: at a count of 25 the celebration ends after 5 calls, at
  // 0 after 30.
  Happy++;
  if( Happy % 30 == 0 )
  {
    Happy = 0;
    goal = false;
  }
  return Happy;
}
