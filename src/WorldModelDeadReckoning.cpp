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

} // namespace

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
  ObjectT     objAgent = getAgentObjectType( );
  VecPosition pos      = agentObject.getGlobalPosition( );
  AngDeg      angNeck  = agentObject.getGlobalNeckAngle( );
  AngDeg      angBody  = agentObject.getGlobalBodyAngle( );
  Stamina     sta      = agentObject.getStamina( );
  VecPosition velNeck  = agentObject.getSpeedRelToNeck( );
  VecPosition vel      = agentObject.getGlobalVelocity( );
  Time        timePrev = getCurrentTime( ) - 1;
  // Before the first visual message the agent does not know where it looks.
  bool        bAngleKnown = ( angNeck != UnknownAngleValue );

  // The commands the server executed at the last step.
  bool bBallUpdated = false;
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
        predictStateAfterCommand( com, &pos, &vel, &angBody, &angNeck,
                                  objAgent, &sta );
        break;
      case CMD_KICK:
        updateBallAfterKick( com );
        bBallUpdated = true;
        com.time = TIME_NEVER;                  // applied once only
        break;
      case CMD_MOVE:
        pos = VecPosition( com.dX, com.dY );
        initParticlesAgent( pos );
        break;
      default:
        break;
    }
  }

  m_bPerformedKick = bBallUpdated;
  if( ! bBallUpdated )
    updateDynamicObjectForNextCycle( OBJECT_BALL, 1 );

  if( bAngleKnown )
    velNeck.rotate( angNeck );               // now the sensed global velocity
  double dDistBall  = pos.getDistanceTo( getBallPos( ) );
  double dSpeedNeck = velNeck.getMagnitude( );
  double dSpeed     = vel.getMagnitude( );

  if( dSpeedNeck < 0.0001 && dSpeed > 0.01 && dDistBall < 0.6 )
    Log.log( LOG_COLLISIONS, "I assume collision after kick" );

  // The server stopped an agent that was expected to move next to the ball,
  // or moves it much slower than and against the expected motion.
  bool bAgainstX = sign( vel.getX( ) ) != sign( velNeck.getX( ) ) ||
                   fabs( vel.getX( ) ) < 0.08;
  bool bAgainstY = sign( vel.getY( ) ) != sign( velNeck.getY( ) ) ||
                   fabs( vel.getY( ) ) < 0.08;
  bool bCollision =
      ( dSpeedNeck < 0.0001 && dSpeed > 0.01 && dDistBall < 0.8 ) ||
      ( dDistBall < SS->getBallSize( ) + SS->getPlayerSize( ) &&
        dSpeedNeck < 0.0001 ) ||
      ( dDistBall < SS->getMaximalKickDist( ) + 0.5 && dSpeedNeck > 0.0001 &&
        bAgainstX && bAgainstY && dSpeedNeck < 0.25 * dSpeed );

  bool        bMoved = false;
  VecPosition posMove;
  VecPosition velParticles;
  if( bCollision )
  {
    m_bWasCollision     = true;
    m_timeLastCollision = getCurrentTime( );
    double  dDistPlayer;
    ObjectT objPlayer = getClosestInSetTo( OBJECT_SET_PLAYERS, objAgent,
                                           &dDistPlayer );
    if( objPlayer != OBJECT_ILLEGAL && dDistPlayer <= dDistBall )
      Log.log( LOG_COLLISIONS, "COLLISION WITH PLAYER vel(%f,%f) velNeck(%f,%f)",
               vel.getX( ), vel.getY( ), velNeck.getX( ), velNeck.getY( ) );
    else
    {
      updateBallForCollision( pos );
      Log.log( LOG_COLLISIONS, "COLLISION WITH BALL %f, vel(%f,%f) velNeck(%f,%f)",
               dDistBall, vel.getX( ), vel.getY( ), velNeck.getX( ),
               velNeck.getY( ) );
    }
    vel = velNeck;
    velParticles = vel;
  }
  else
  {
    if( dDistBall < SS->getVisibleDistance( ) )
      Log.log( LOG_COLLISIONS, "No collision: dist: %f, velNeck (%f,%f), vel (%f,%f)",
               dDistBall, velNeck.getX( ), velNeck.getY( ), vel.getX( ),
               vel.getY( ) );
    m_bWasCollision = false;

    // The agent moves by its own sensed momentum; only the angles come
    // from the commands.
    angNeck = agentObject.getGlobalNeckAngle( );
    angBody = agentObject.getGlobalBodyAngle( );
    sta     = agentObject.getStamina( );
    VecPosition velSensed = agentObject.getSpeedRelToNeck( );
    if( SS->getPlayerDecay( ) > 0.0 )
      velSensed /= SS->getPlayerDecay( );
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
          predictStateAfterCommand( com, &posTurn, &velTurn, &angBody,
                                    &angNeck, objAgent, &staTurn );
        }
        else if( com.commandType == CMD_MOVE )
        {
          bMoved  = true;
          posMove = VecPosition( com.dX, com.dY );
          initParticlesAgent( posMove );
        }
      }
      com.time = TIME_NEVER;
    }

    // A move puts the agent at its target; the recorded position is from
    // before it.
    pos = bMoved ? posMove : agentObject.getGlobalPosition( );
    vel = velSensed;
    if( bAngleKnown )
      vel.rotate( angNeck );
    VecPosition posBefore = pos;
    predictStateAfterDash( 0.0, &pos, &vel, &sta, 0.0, objAgent );
    // The particles make the same move as the position: by the velocity
    // of the step, not by the decayed one that is left after it. (A visual
    // message of this cycle replaces this move; without one, moving by the
    // decayed velocity would leave the particles behind.)
    velParticles = pos - posBefore;
  }

  updateParticlesAgent( velParticles, true );

  agentObject.setGlobalPosition( pos, getCurrentTime( ) );
  agentObject.setGlobalVelocity( vel, getCurrentTime( ) );
  if( bAngleKnown )
    agentObject.setGlobalNeckAngle( angNeck );
  return true;
}

bool WorldModel::updateBallAfterKick( SoccerCommand soc )
{
  double dDist = getRelativeDistance( OBJECT_BALL );
  if( ! ( dDist < SS->getMaximalKickDist( ) ) )
  {
    updateDynamicObjectForNextCycle( OBJECT_BALL, 1 );
    Log.log( LOG_NOT_AS_EXPECTED, "(WorldModel::%s) KICK command, but ball not kickable (%f)",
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
  VecPosition velOld  = Ball.getGlobalVelocity( );
  VecPosition velNew  = velOld * -0.1;
  Ball.setGlobalPosition( posAgent + VecPosition::getVecPositionFromPolar(
                            0.2, ( posBall - posAgent ).getDirection( ) ),
                          getCurrentTime( ) );
  Ball.setGlobalVelocity( velNew, getCurrentTime( ) );
  Log.log( LOG_COLLISIONS, "updateBallForCollision; vel from (%f,%f) to (%f,%f)",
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
  int iNr = std::min( iCycles, MAX_CYCLES_ADVANCE );

  if( obj == OBJECT_BALL && isBallWaitingForRestart( ) )
    vel = VecPosition( 0, 0 );          // placed by the referee: it waits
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
      Log.log( LOG_OUT_OF_VIEW, "update dyn. obj; set ball velocity to 0, player has it" );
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
    VecPosition velBall  = getGlobalVelocity( OBJECT_BALL );
    VecPosition posBall  = getBallPos( );
    bool        bFastest = iNr > 0 &&
        getFastestInSetTo( OBJECT_SET_OPPONENTS, OBJECT_BALL ) == obj;
    bool        bDeadBall = isDeadBallUs( ) || isDeadBallThem( );
    for( int i = 0; i < iNr; i++ )
    {
      if( bFastest )
      {
        pos += VecPosition::getVecPositionFromPolar( 0.3,
                 ( posBall - object->getGlobalPosition( ) ).getDirection( ) );
        Log.log( LOG_OUT_OF_VIEW, "update fastest opp to (%f,%f) cyc %d", pos.getX( ),
                 pos.getY( ), i );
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
