// Moving the agent and the ball by the commands the server executed, between
// two visual messages.

#include "WorldModel.h"

#include <algorithm>
#include <cmath>

#include "LogLevels.h"
#include "Logger.h"

namespace
{

// The move of dynamic objects is bounded: after that many cycles the ball
// has stopped, and a count that jumped (a restarted server) must not run a
// long loop.
const int MAX_CYCLES_ADVANCE = 100;

// Whether a command of the queue was sent in the cycle before t or in the
// one before that (the server executes it at the step that follows).
bool isSentInCycleBefore( const SoccerCommand &com, Time t )
{
  int iCycle = com.time.getTime( );
  return iCycle >= 0 &&
         ( iCycle == t.getTime( ) || iCycle == t.getTime( ) - 1 );
}

}  // namespace

bool WorldModel::wasCollision( ) const
{
  return m_bWasCollision;
}

Time WorldModel::getTimeLastCollision( ) const
{
  return m_timeLastCollision;
}

bool WorldModel::isPerformedKick( ) const
{
  return m_bPerformedKick;
}

bool WorldModel::updateAgentAndBallAfterSense( )
{
  VecPosition pos = agentObject.getGlobalPosition( );
  VecPosition vel = agentObject.getGlobalVelocity( );
  AngDeg      angNeck = agentObject.getGlobalNeckAngle( );
  // Before the first visual message the agent does not know where it looks.
  bool bAngleKnown = ( angNeck != UnknownAngleValue );

  // Asked before the commands are applied, which marks them as done.
  bool bKickRefused = isKickRefused( );
  m_bPerformedKick = predictAgentAfterCommands( &pos, &vel, &angNeck );
  if( ! m_bPerformedKick )
    updateDynamicObjectForNextCycle( OBJECT_BALL, 1 );
  if( bKickRefused )
  {
    // The server found the ball out of reach: it is not where we believed
    // (an opponent took it, or it rolled off unseen). Looking for it beats
    // kicking at the same wrong place again cycle after cycle.
    Ball.setTimeLastSeen( TIME_NEVER );
    Log.log( LOG_NOT_AS_EXPECTED, "kick refused: ball position forgotten" );
  }

  VecPosition velNeck = agentObject.getSpeedRelToNeck( );
  if( bAngleKnown )
    velNeck.rotate( angNeck );  // now the sensed global velocity

  VecPosition velParticles;
  if( isCollisionAfterSense( pos, vel, velNeck ) )
  {
    processCollision( pos, vel, velNeck );
    vel = velNeck;
    velParticles = vel;
  }
  else
  {
    if( pos.getDistanceTo( getBallPos( ) ) < SS->getVisibleDistance( ) )
      Log.log( LOG_COLLISIONS,
               "No collision: dist: %f, velNeck (%f,%f), vel (%f,%f)",
               pos.getDistanceTo( getBallPos( ) ), velNeck.getX( ),
               velNeck.getY( ), vel.getX( ), vel.getY( ) );
    m_bWasCollision = false;
    velParticles = moveAgentBySensedVelocity( bAngleKnown, &pos, &vel,
                                              &angNeck );
  }

  updateParticlesAgent( velParticles, true );

  agentObject.setGlobalPosition( pos, getCurrentTime( ) );
  agentObject.setGlobalVelocity( vel, getCurrentTime( ) );
  if( bAngleKnown )
    agentObject.setGlobalNeckAngle( angNeck );
  return true;
}

// A kick sent for the last step that the server's kick counter did not
// take: it refuses kicks at a ball beyond the kickable distance. (In the
// play modes where kicks are not allowed at all it refuses them too, but
// the ball does not move then and is seen again at once.)
bool WorldModel::isKickRefused( ) const
{
  const SoccerCommand &kick = queuedCommands[CMD_KICK];
  return kick.time == getCurrentTime( ) - 1 && ! performedCommands[CMD_KICK];
}

bool WorldModel::predictAgentAfterCommands( VecPosition *pos, VecPosition *vel,
                                            AngDeg *angNeck )
{
  ObjectT objAgent = getAgentObjectType( );
  AngDeg  angBody = agentObject.getGlobalBodyAngle( );
  Stamina sta = agentObject.getStamina( );
  Time    timePrev = getCurrentTime( ) - 1;
  bool    bBallUpdated = false;
  // The commands the server executed at the last step.
  for( int i = 0; i < CMD_MAX_COMMANDS; i++ )
  {
    SoccerCommand &com = queuedCommands[i];
    if( ! performedCommands[i] || ! isSentInCycleBefore( com, timePrev ) )
      continue;
    switch( com.commandType )
    {
      case CMD_DASH:
      case CMD_TURN:
      case CMD_TURNNECK:
      case CMD_TACKLE:
        predictStateAfterCommand( com, pos, vel, &angBody, angNeck, objAgent,
                                  &sta );
        break;
      case CMD_KICK:
        updateBallAfterKick( com );
        bBallUpdated = true;
        com.time = TIME_NEVER;  // applied once only
        break;
      case CMD_MOVE:
        *pos = VecPosition( com.dX, com.dY );
        initParticlesAgent( *pos );
        break;
      default: break;
    }
  }
  return bBallUpdated;
}

namespace
{

// Below this the sensed speed is none at all: the server stopped the agent.
const double SPEED_STOPPED = 0.0001;

// A predicted speed above this was a real move that the server stopped.
const double SPEED_MOVING = 0.01;

// A stopped agent this close to the ball has run into it (its centre within
// the two radii and the error of the estimates).
const double DIST_BALL_STOPPED = 0.8;

// A velocity component this small has no reliable sign.
const double SPEED_NO_SIGN = 0.08;

// The server moves colliding objects back at a tenth of their speed, far
// below a quarter of the predicted speed.
const double SPEED_SHARE_COLLISION = 0.25;

// Beyond the kickable distance by this much the ball cannot have been hit.
const double DIST_KICKABLE_MARGIN = 0.5;

}  // namespace

bool WorldModel::isCollisionAfterSense( VecPosition pos, VecPosition vel,
                                        VecPosition velNeck ) const
{
  double dDistBall = pos.getDistanceTo( getBallPos( ) );
  double dSpeedNeck = velNeck.getMagnitude( );
  double dSpeed = vel.getMagnitude( );

  if( dSpeedNeck < SPEED_STOPPED && dSpeed > SPEED_MOVING && dDistBall < 0.6 )
    Log.log( LOG_COLLISIONS, "I assume collision after kick" );

  // The server stopped an agent that was expected to move next to the ball,
  // or moves it much slower than and against the expected motion.
  bool bAgainstX = sign( vel.getX( ) ) != sign( velNeck.getX( ) ) ||
                   fabs( vel.getX( ) ) < SPEED_NO_SIGN;
  bool bAgainstY = sign( vel.getY( ) ) != sign( velNeck.getY( ) ) ||
                   fabs( vel.getY( ) ) < SPEED_NO_SIGN;
  return ( dSpeedNeck < SPEED_STOPPED && dSpeed > SPEED_MOVING &&
           dDistBall < DIST_BALL_STOPPED ) ||
         ( dDistBall < SS->getBallSize( ) + SS->getPlayerSize( ) &&
           dSpeedNeck < SPEED_STOPPED ) ||
         ( dDistBall < SS->getMaximalKickDist( ) + DIST_KICKABLE_MARGIN &&
           dSpeedNeck > SPEED_STOPPED && bAgainstX && bAgainstY &&
           dSpeedNeck < SPEED_SHARE_COLLISION * dSpeed );
}

void WorldModel::processCollision( VecPosition pos, VecPosition vel,
                                   VecPosition velNeck )
{
  m_bWasCollision = true;
  m_timeLastCollision = getCurrentTime( );
  double  dDistBall = pos.getDistanceTo( getBallPos( ) );
  double  dDistPlayer;
  ObjectT objPlayer = getClosestInSetTo( OBJECT_SET_PLAYERS,
                                         getAgentObjectType( ), &dDistPlayer );
  if( objPlayer != OBJECT_ILLEGAL && dDistPlayer <= dDistBall )
    Log.log( LOG_COLLISIONS, "COLLISION WITH PLAYER vel(%f,%f) velNeck(%f,%f)",
             vel.getX( ), vel.getY( ), velNeck.getX( ), velNeck.getY( ) );
  else
  {
    updateBallForCollision( pos );
    Log.log( LOG_COLLISIONS,
             "COLLISION WITH BALL %f, vel(%f,%f) velNeck(%f,%f)", dDistBall,
             vel.getX( ), vel.getY( ), velNeck.getX( ), velNeck.getY( ) );
  }
}

VecPosition WorldModel::moveAgentBySensedVelocity( bool         bAngleKnown,
                                                   VecPosition *pos,
                                                   VecPosition *vel,
                                                   AngDeg      *angNeck )
{
  // The agent moves by its own sensed momentum; only the angles come from
  // the commands.
  ObjectT     objAgent = getAgentObjectType( );
  Time        timePrev = getCurrentTime( ) - 1;
  AngDeg      angBody = agentObject.getGlobalBodyAngle( );
  Stamina     sta = agentObject.getStamina( );
  VecPosition velSensed = agentObject.getSpeedRelToNeck( );
  *angNeck = agentObject.getGlobalNeckAngle( );
  if( SS->getPlayerDecay( ) > 0.0 )
    velSensed /= SS->getPlayerDecay( );
  bool        bMoved = false;
  VecPosition posMove;
  for( int i = 0; i < CMD_MAX_COMMANDS; i++ )
  {
    SoccerCommand &com = queuedCommands[i];
    if( performedCommands[i] && isSentInCycleBefore( com, timePrev ) )
    {
      if( com.commandType == CMD_TURN || com.commandType == CMD_TURNNECK )
      {
        VecPosition posTurn = agentObject.getGlobalPosition( );
        VecPosition velTurn = velSensed;
        Stamina     staTurn = sta;
        predictStateAfterCommand( com, &posTurn, &velTurn, &angBody, angNeck,
                                  objAgent, &staTurn );
      }
      else if( com.commandType == CMD_MOVE )
      {
        bMoved = true;
        posMove = VecPosition( com.dX, com.dY );
        initParticlesAgent( posMove );
      }
    }
    com.time = TIME_NEVER;
  }

  // A move puts the agent at its target; the recorded position is from
  // before it.
  *pos = bMoved ? posMove : agentObject.getGlobalPosition( );
  *vel = velSensed;
  if( bAngleKnown )
    vel->rotate( *angNeck );
  VecPosition posBefore = *pos;
  predictStateAfterDash( 0.0, pos, vel, &sta, 0.0, objAgent );
  // The particles make the same move as the position: by the velocity of
  // the step, not by the decayed one that is left after it. (A visual
  // message of this cycle replaces this move; without one, moving by the
  // decayed velocity would leave the particles behind.)
  return *pos - posBefore;
}

bool WorldModel::updateBallAfterKick( SoccerCommand soc )
{
  double dDist = getRelativeDistance( OBJECT_BALL );
  if( ! ( dDist < SS->getMaximalKickDist( ) ) )
  {
    updateDynamicObjectForNextCycle( OBJECT_BALL, 1 );
    Log.log( LOG_NOT_AS_EXPECTED,
             "(WorldModel::%s) KICK command, but ball not kickable (%f)",
             "updateBallAfterKick", dDist );
    return true;
  }
  VecPosition pos, vel;
  predictBallInfoAfterCommand( soc, &pos, &vel );
  Ball.setGlobalPosition( pos, getCurrentTime( ) );
  Ball.setGlobalVelocity( vel, getCurrentTime( ) );
  return true;
}

bool WorldModel::updateBallForCollision( VecPosition posAgent )
{
  VecPosition posBall = Ball.getGlobalPosition( );
  VecPosition velOld = Ball.getGlobalVelocity( );
  VecPosition velNew = velOld * -0.1;
  Ball.setGlobalPosition( posAgent +
                              VecPosition::getVecPositionFromPolar(
                                  0.2, ( posBall - posAgent ).getDirection( ) ),
                          getCurrentTime( ) );
  Ball.setGlobalVelocity( velNew, getCurrentTime( ) );
  Log.log( LOG_COLLISIONS,
           "updateBallForCollision; vel from (%f,%f) to (%f,%f)",
           velOld.getX( ), velOld.getY( ), velNew.getX( ), velNew.getY( ) );
  return true;
}

bool WorldModel::updateDynamicObjectForNextCycle( ObjectT obj, int iCycles )
{
  DynamicObject *object = getDynamicPtrFromType( obj );
  if( object == nullptr )
    return false;
  VecPosition pos = object->getGlobalPosition( );
  VecPosition vel = object->getGlobalVelocity( );
  int         iNr = std::min( iCycles, MAX_CYCLES_ADVANCE );

  if( obj == OBJECT_BALL && isBallWaitingForRestart( ) )
    vel = VecPosition( 0, 0 );  // placed by the referee: it waits
  else if( obj == OBJECT_BALL )
  {
    for( int i = 0; i < iNr; i++ )
    {
      pos += vel;
      vel *= SS->getBallDecay( );
    }
    // Another player with the ball at his feet stops or kicks it: how it
    // rolls now says nothing about the next cycles. (The agent's own kicks
    // are applied as commands.)
    double  dDistOpp;
    ObjectT objOpp = getClosestInSetTo( OBJECT_SET_PLAYERS, pos, &dDistOpp );
    if( objOpp != OBJECT_ILLEGAL && objOpp != getAgentObjectType( ) &&
        dDistOpp < getMaximalKickDist( objOpp ) )
    {
      vel = VecPosition( 0, 0 );
      Log.log( LOG_OUT_OF_VIEW,
               "update dyn. obj; set ball velocity to 0, player has it" );
    }
  }
  else if( SoccerTypes::isTeammate( obj ) && obj != OBJECT_TEAMMATE_1 &&
           playMode == PM_PLAY_ON )
  {
    for( int i = 0; i < iNr; i++ )
    {
      pos += vel;
      vel *= SS->getPlayerDecay( );
    }
  }
  else if( SoccerTypes::isOpponent( obj ) && obj != getOppGoalieType( ) )
  {
    // The opponent fastest to the ball goes for it; the others shift with
    // the ball along the field.
    VecPosition velBall = getGlobalVelocity( OBJECT_BALL );
    VecPosition posBall = getBallPos( );
    bool bFastest = iNr > 0 && getFastestOpponentForDeadReckoning( ) == obj;
    bool        bDeadBall = isDeadBallUs( ) || isDeadBallThem( );
    for( int i = 0; i < iNr; i++ )
    {
      if( bFastest )
      {
        pos += VecPosition::getVecPositionFromPolar(
            0.3, ( posBall - object->getGlobalPosition( ) ).getDirection( ) );
        Log.log( LOG_OUT_OF_VIEW, "update fastest opp to (%f,%f) cyc %d",
                 pos.getX( ), pos.getY( ), i );
      }
      else if( velBall.getX( ) > 0 && ! bDeadBall && fabs( pos.getX( ) ) <= 41 )
        pos.setX( pos.getX( ) + ( velBall.getX( ) > 1 ? 0.5 : 0.25 ) );
      else if( ! bDeadBall && fabs( pos.getX( ) ) <= 41 )
        pos.setX( pos.getX( ) - ( velBall.getX( ) < -1 ? 0.5 : 0.25 ) );
      else
        continue;
      vel *= SS->getPlayerDecay( );
    }
  }

  object->setGlobalVelocity( vel, getCurrentTime( ) );
  object->setGlobalPosition( pos, getCurrentTime( ) );
  return true;
}

ObjectT WorldModel::getFastestOpponentForDeadReckoning( )
{
  // The last cycle's sweep will do: a sweep here would run on a picture only
  // half moved, and the decision sweeps again on the whole one. Only
  // without a recent sweep is one made now.
  const Feature &feature = m_features[FEATURE_FASTEST_OPPONENT_TO_BALL];
  int            iAge = getCurrentTime( ) - feature.getTimeSense( );
  if( feature.getTimeSense( ).getTime( ) >= 0 && iAge >= 0 && iAge <= 1 )
    return feature.getObject( );
  return getFastestInSetTo( OBJECT_SET_OPPONENTS, OBJECT_BALL );
}
