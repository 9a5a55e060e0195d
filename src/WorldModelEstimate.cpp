// Where the ball and the other players are: from sightings, their speeds,
// and the mapping of players seen without a number.

#include "WorldModel.h"

#include <algorithm>
#include <cmath>

#include "FieldGeometry.h"
#include "LogLevels.h"
#include "Logger.h"

VecPosition WorldModel::calculateVelocityDynamicObject( ObjectT o ) const
{
  const DynamicObject *object = getDynamicPtrFromType( o );
  if( object == nullptr )
    return VecPosition( UnknownDoubleValue, UnknownDoubleValue );

  // The distance change is the speed away from the agent, the direction
  // change the turning of the line of sight: together the velocity relative
  // to the agent's neck.
  double      dDist = object->getRelativeDistance( );
  AngDeg      ang = object->getRelativeAngle( );
  double      dDistChange = object->getRelativeDistanceChange( );
  AngRad      angChange = Deg2Rad( object->getRelativeAngleChange( ) );
  VecPosition vel(
      dDistChange * cosDeg( ang ) - angChange * dDist * sinDeg( ang ),
      dDistChange * sinDeg( ang ) + angChange * dDist * cosDeg( ang ) );
  return vel.relativeToGlobal( getAgentGlobalVelocity( ),
                               getAgentGlobalNeckAngle( ) );
}

VecPosition WorldModel::seenBallNearPrediction( VecPosition posSeen ) const
{
  // Only a prediction of this cycle from a recent sighting is worth more
  // than the reported place; an older one has drifted too far.
  const int MAX_CYCLES_PREDICTED = 3;
  if( Ball.getTimeGlobalPosition( ) != getCurrentTime( ) ||
      timeLastSeeMessage - Ball.getTimeGlobalPosDerivedFromSee( ) >
          MAX_CYCLES_PREDICTED ||
      Ball.getRelativeDistance( ) == UnknownDoubleValue )
    return posSeen;

  // The server rounds the distance on a logarithmic scale and the
  // direction to whole degrees: every place inside these bands fits the
  // sighting. A prediction inside them is moved only part of the way to
  // the reported place, which averages out the rounding of a far ball over
  // the sightings; one outside them is wrong and the sighting is taken.
  const double SEEN_WEIGHT = 0.3;
  VecPosition  posAgent = getAgentGlobalPosition( );
  // The agent's own correction at this sighting moved the frame in which
  // the ball was predicted.
  VecPosition posPredicted = Ball.getGlobalPosition( ) +
                             agentObject.getPositionDifference( );
  double dMin = 0, dMax = 0;
  getMinMaxDistQuantizeValue( Ball.getRelativeDistance( ), &dMin, &dMax,
                              SS->getQuantizeStep( ), QUANTIZE_STEP_DIST );
  double dDistPredicted = posAgent.getDistanceTo( posPredicted );
  double dDist = Ball.getRelativeDistance( );
  if( dDistPredicted >= dMin && dDistPredicted <= dMax )
    dDist = dDistPredicted + SEEN_WEIGHT * ( dDist - dDistPredicted );
  AngDeg angSeen = ( posSeen - posAgent ).getDirection( );
  AngDeg angDiff = VecPosition::normalizeAngle(
      ( posPredicted - posAgent ).getDirection( ) - angSeen );
  AngDeg ang = fabs( angDiff ) <= 0.5 ? angSeen + ( 1 - SEEN_WEIGHT ) * angDiff
                                      : angSeen;
  return posAgent + VecPosition::getVecPositionFromPolar( dDist, ang );
}

bool WorldModel::calculateStateBall( VecPosition *posGlobal,
                                     VecPosition *velGlobal )
{
  if( posGlobal == nullptr || velGlobal == nullptr )
  {
    ERROR_LINE << "null result pointer";
    return false;
  }

  VecPosition posAgent = getAgentGlobalPosition( );
  VecPosition pos = posAgent +
                    VecPosition::getVecPositionFromPolar(
                        Ball.getRelativeDistance( ),
                        Ball.getRelativeAngle( ) + getAgentGlobalNeckAngle( ) );

  // The ball lies on the centre spot until the kick-off; in the goal pause
  // it lies where it went in, and is seen there.
  if( playMode == PM_BEFORE_KICK_OFF || isKickOffUs( ) || isKickOffThem( ) )
  {
    *posGlobal = VecPosition( 0, 0 );
    *velGlobal = VecPosition( 0, 0 );
    return true;
  }

  pos = seenBallNearPrediction( pos );

  VecPosition velPredicted = Ball.getGlobalVelocity( );
  VecPosition vel = velPredicted;
  double      dBallDecay = SS->getBallDecay( );

  bool bVelocitySeen = Ball.getTimeChangeInformation( ) ==
                       Ball.getTimeLastSeen( );
  if( bVelocitySeen )
  {
    vel = calculateVelocityDynamicObject( OBJECT_BALL );
    Log.log( LOG_BALL_VELOCITY, "vel based on change info: (%f,%f)",
             vel.getX( ), vel.getY( ) );
    // When the seen change agrees with the prediction within the noise,
    // both are worth the same.
    double dTolerance = 2.0 * SS->getBallRand( ) * velPredicted.getMagnitude( );
    if( fabs( vel.getX( ) - velPredicted.getX( ) ) <= dTolerance &&
        fabs( vel.getY( ) - velPredicted.getY( ) ) <= dTolerance )
    {
      vel = ( vel + velPredicted ) / 2.0;
      Log.log( LOG_BALL_VELOCITY, "average ball vel to (%f,%f)", vel.getX( ),
               vel.getY( ) );
    }
  }
  else if( Ball.getRelativeDistance( ) < SS->getVisibleDistance( ) )
  {
    int iCyclesBetween = timeLastSeeMessage -
                         Ball.getTimeGlobalPosDerivedFromSee( );
    if( iCyclesBetween >= 1 && iCyclesBetween <= 2 )
    {
      // The agent's own localisation jump is no motion of the ball.
      VecPosition posPrev = Ball.getGlobalPositionLastSee( );
      VecPosition posDiff = agentObject.getPositionDifference( );
      VecPosition velDiff = pos - posPrev - posDiff;
      Log.log( LOG_KICKING,
               "2 pos: ball(%f,%f), ball_prev(%f,%f), agentdiff(%f,%f)",
               pos.getX( ), pos.getY( ), posPrev.getX( ), posPrev.getY( ),
               posDiff.getX( ), posDiff.getY( ) );
      if( iCyclesBetween == 1 && ! m_bWasCollision )
      {
        vel = velDiff * dBallDecay;
        Log.log( LOG_BALL_VELOCITY, "vel based on 2 pos: (%f,%f)", vel.getX( ),
                 vel.getY( ) );
        Log.log( LOG_KICKING, "vel based on 2 pos: (%f,%f)", vel.getX( ),
                 vel.getY( ) );
      }
      else if( iCyclesBetween == 2 && ! m_bWasCollision )
      {
        VecPosition velFirst = velDiff / ( 1.0 + dBallDecay );
        VecPosition velSecond = velFirst * dBallDecay;
        VecPosition posBetween = pos - velSecond;
        double      dDistPlayer;
        getClosestInSetTo( OBJECT_SET_PLAYERS, posBetween, &dDistPlayer );
        // Only when nobody can have touched the ball in between.
        if( dDistPlayer > SS->getMaximalKickDist( ) && ! m_bPerformedKick &&
            getCurrentTime( ) - m_timeLastCollision >= 4 )
        {
          vel = velSecond * dBallDecay;
          Log.log( LOG_BALL_VELOCITY, "vel based on 3 pos: (%f,%f)",
                   vel.getX( ), vel.getY( ) );
        }
      }
    }
  }
  else
    Log.log( LOG_BALL_VELOCITY, "vel ball not updated" );

  // The rules of the game and the server's limits.
  double dKickDist = SS->getMaximalKickDist( );
  if( getTimeSinceLastCatch( ) < 2 || isBallWaitingForRestart( ) )
    vel = VecPosition( 0, 0 );
  // An opponent next to the ball may have stopped it, unless the ball was
  // seen rolling on.
  else if( ! bVelocitySeen &&
           getNrInSetInCircle( OBJECT_SET_OPPONENTS,
                               Circle( pos, dKickDist ) ) > 0 &&
           Ball.getRelativeDistance( ) > dKickDist )
    vel = VecPosition( 0, 0 );
  else if( vel.getMagnitude( ) >
           SS->getBallSpeedMax( ) * ( 1.0 + SS->getBallRand( ) ) )
    vel.setMagnitude( SS->getBallSpeedMax( ) );

  // Dead balls lie where the rules put them.
  double dSignY = sign( pos.getY( ) );
  if( isKickInUs( ) || isKickInThem( ) )
    pos.setY( dSignY * PITCH_HALF_WIDTH );
  else if( ( isBackPassUs( ) || isBackPassThem( ) ) &&
           fabs( pos.getX( ) ) >= PITCH_HALF_LENGTH - GOAL_AREA_LENGTH &&
           fabs( pos.getY( ) ) <= GOAL_AREA_HALF_WIDTH )
    // the free kick after a back pass is taken where the goalie caught
    // the ball, only not inside the goal area
    pos.setX( sign( pos.getX( ) ) * ( PITCH_HALF_LENGTH - GOAL_AREA_LENGTH ) );

  Log.log( LOG_BALL_VELOCITY, "final ball vel: (%f,%f)", vel.getX( ),
           vel.getY( ) );
  if( Ball.getRelativeDistance( ) < SS->getVisibleDistance( ) )
    Log.log( LOG_KICKING, "direction old: %f, new: %f",
             ( Ball.getGlobalPositionLastSee( ) - posAgent ).getDirection( ),
             ( pos - posAgent ).getDirection( ) );

  *posGlobal = pos;
  *velGlobal = vel;
  return true;
}

bool WorldModel::calculateStatePlayer( ObjectT o, VecPosition *posGlobal,
                                       VecPosition *velGlobal )
{
  const PlayerObject *player = getPlayerPtrFromType( o );
  if( player == nullptr || posGlobal == nullptr || velGlobal == nullptr )
    return false;

  *posGlobal = getAgentGlobalPosition( ) +
               VecPosition::getVecPositionFromPolar(
                   player->getRelativeDistance( ),
                   player->getRelativeAngle( ) + getAgentGlobalNeckAngle( ) );
  *velGlobal = player->getGlobalVelocity( );
  if( player->getTimeChangeInformation( ) == player->getTimeLastSeen( ) )
    *velGlobal = calculateVelocityDynamicObject( o );
  if( velGlobal->getMagnitude( ) >=
      SS->getPlayerSpeedMax( ) * ( 1.0 + SS->getPlayerRand( ) ) )
    velGlobal->setMagnitude( SS->getPlayerSpeedMax( ) );
  return true;
}

void WorldModel::mapUnknownPlayers( Time time )
{
  m_iNrUnmatchedPlayers = 0;
  VecPosition posAgent = getAgentGlobalPosition( );
  AngDeg      angNeck = getAgentGlobalNeckAngle( );
  double      dTolerance = PS->getPlayerDistTolerance( );

  for( int j = 0; j < iNrUnknownPlayers && j < MAX_UNKNOWN_PLAYERS; j++ )
  {
    PlayerObject &unknown = UnknownPlayers[j];
    ObjectT       objKind = unknown.getType( );
    VecPosition   pos = posAgent +
                      VecPosition::getVecPositionFromPolar(
                          unknown.getRelativeDistance( ),
                          VecPosition::normalizeAngle(
                              unknown.getRelativeAngle( ) + angNeck ) );
    Log.log( LOG_PLAYER_MAPPING, "map unknown player: %d %f %f (%f,%f) neck %f",
             objKind, unknown.getRelativeDistance( ),
             unknown.getRelativeAngle( ), pos.getX( ), pos.getY( ), angNeck );

    // The nearest tracked player of the team(s) it can belong to that was
    // not seen in this message and whose number the message order allows.
    ObjectT objNearest = OBJECT_ILLEGAL;
    double  dNearest = 1000.0;
    for( int iTeam = 0; iTeam < 2; iTeam++ )
    {
      bool bTeammates = ( iTeam == 0 );
      if( bTeammates ? SoccerTypes::isOpponent( objKind )
                     : SoccerTypes::isTeammate( objKind ) )
        continue;
      ObjectSetT set = bTeammates ? OBJECT_SET_TEAMMATES : OBJECT_SET_OPPONENTS;
      int        iIndex;
      for( ObjectT o = iterateObjectStart( iIndex, set, 0.0 );
           o != OBJECT_ILLEGAL; o = iterateObjectNext( iIndex, set, 0.0 ) )
      {
        VecPosition posObj = getGlobalPosition( o );
        if( ! isConfidenceGood( o ) || getTimeLastSeen( o ) == time ||
            ! SoccerTypes::isInIdentityRange( o, unknown.getMinRange( ),
                                              unknown.getMaxRange( ) ) )
        {
          if( o != getAgentObjectType( ) )
            Log.log( LOG_PLAYER_MAPPING,
                     "not possible: distance with %d (%f,%f) conf %d  "
                     "                         last_seen (%d,%d), now (%d,%d)",
                     o, posObj.getX( ), posObj.getY( ),
                     (int)isConfidenceGood( o ),
                     getTimeLastSeen( o ).getTime( ),
                     getTimeLastSeen( o ).getTimeStopped( ), time.getTime( ),
                     time.getTimeStopped( ) );
          continue;
        }
        double dDist = posObj.getDistanceTo( pos );
        Log.log( LOG_PLAYER_MAPPING, "distance with %d %f (%f,%f)", o, dDist,
                 posObj.getX( ), posObj.getY( ) );
        if( dDist < dNearest )
        {
          dNearest = dDist;
          objNearest = o;
        }
      }
      iterateObjectDone( iIndex );
    }
    double dMaxMove = getMaxTraveledDistance( objNearest );
    Log.log( LOG_PLAYER_MAPPING,
             "closest obj %d, found %f, max_move %f rel_dist %f type %d",
             objNearest, dNearest, dMaxMove, unknown.getRelativeDistance( ),
             objKind );

    // A player that no tracked one can have walked to is somebody else, and
    // a free slot would give it a number it most likely does not have: it
    // is kept apart instead, until its number is seen.
    if( objNearest == OBJECT_ILLEGAL || dNearest >= dTolerance ||
        dNearest >= dMaxMove + 2.0 )
    {
      Log.log( LOG_PLAYER_MAPPING, "keep unknown player %d apart", objKind );
      if( m_iNrUnmatchedPlayers < MAX_UNKNOWN_PLAYERS )
      {
        unknown.setGlobalPosition( pos, time );
        m_unmatchedPlayers[m_iNrUnmatchedPlayers++] = unknown;
      }
      continue;
    }
    ObjectT objSlot = objNearest;
    if( SoccerTypes::isTeammate( objSlot ) )
      Log.log( LOG_PLAYER_MAPPING, "map to known teammate %d (%f,%f) conf %f",
               objSlot, pos.getX( ), pos.getY( ), getConfidence( objSlot ) );
    else
      Log.log( LOG_PLAYER_MAPPING, "map to known opponent %d (time %d)",
               objSlot, getTimeLastSeen( objSlot ).getTime( ) );

    PlayerObject *slot = getPlayerPtrFromType( objSlot );
    if( slot == nullptr || objSlot == getAgentObjectType( ) )
      continue;
    unknown.setHeteroPlayerType( slot->getHeteroPlayerType( ) );
    unknown.setType( objSlot );
    *slot = unknown;
  }
  Log.log( LOG_PLAYER_MAPPING, "end map unknown player" );
  iNrUnknownPlayers = 0;
}

void WorldModel::removeGhosts( )
{
  AngDeg angHalfView = SoccerTypes::getHalfViewAngleValue(
      agentObject.getViewAngle( ) );
  AngDeg      angCone = 0.65 * angHalfView;  // the reliable part
  VecPosition posAgent = getAgentGlobalPosition( );
  AngDeg      angNeck = getAgentGlobalNeckAngle( );
  double      dVisible = SS->getVisibleDistance( );
  Time        timeNow = getCurrentTime( );

  // The ball: where it should have been seen or felt but was not, an
  // opponent close to it may hide it; otherwise it is gone.
  bool bBallSeen = Ball.getTimeLastSeen( ) == timeLastSeeMessage;
  for( int iCase = 0; iCase < 2 && ! bBallSeen; iCase++ )
  {
    bool bInCone = ( iCase == 0 );
    if( bInCone ? ! ( fabs( getRelativeAngle( OBJECT_BALL ) ) < angCone )
                : ! ( fabs( getRelativeDistance( OBJECT_BALL ) ) <
                      0.9 * dVisible ) )
      continue;
    double  dDistOpp;
    ObjectT objOpp = getClosestInSetTo( OBJECT_SET_OPPONENTS, OBJECT_BALL,
                                        &dDistOpp );
    bool    bOppHasIt = objOpp != OBJECT_ILLEGAL && dDistOpp < 2.0;
    if( bInCone && bOppHasIt )
      bOppHasIt = getRelativeDistance( objOpp ) < 4.5 &&
                  getTimeLastSeen( objOpp ) != timeLastSeeMessage;
    if( bOppHasIt )
    {
      Ball.setGlobalPosition( getGlobalPosition( objOpp ),
                              Ball.getTimeGlobalPosition( ) );
      Log.log( LOG_OUT_OF_VIEW,
               "ball not seen, but opp close, set ball to that pos" );
    }
    else
    {
      Ball.setTimeLastSeen( TIME_NEVER );
      Log.log( LOG_OUT_OF_VIEW,
               bInCone ? "ball not in cone: set time ball at -1 %f %f"
                       : "ball not in vis. dist: set time ball at -1 %f %f",
               getRelativeDistance( OBJECT_BALL ),
               getRelativeAngle( OBJECT_BALL ) );
    }
  }

  // Opponents: one that should be in the cone is at its edge, if it can
  // have walked there, or gone when it stood well inside; one that should
  // have been felt stands just beyond the feeling distance.
  ObjectT objOppGoalie = getOppGoalieType( );
  int     iIndex;
  for( ObjectT o = iterateObjectStart( iIndex, OBJECT_SET_OPPONENTS );
       o != OBJECT_ILLEGAL;
       o = iterateObjectNext( iIndex, OBJECT_SET_OPPONENTS ) )
  {
    Object *object = getObjectPtrFromType( o );
    if( object == nullptr )
      continue;
    bool   bSeen = object->getTimeLastSeen( ) == timeLastSeeMessage;
    AngDeg angRel = getRelativeAngle( o );
    if( fabs( angRel ) < angCone && ! bSeen && o != objOppGoalie )
    {
      Log.log( LOG_OUT_OF_VIEW,
               "opponent %d not in cone: (angle %f>%f) see (%d,%d)", o, angRel,
               angCone, timeLastSeeMessage.getTime( ),
               timeLastSeeMessage.getTimeStopped( ) );
      VecPosition posOpp = getGlobalPosition( o );
      AngDeg      ang = ( posOpp - posAgent ).getDirection( );
      if( fabs( VecPosition::normalizeAngle( ang - angNeck ) ) < 10.0 &&
          timeNow - getTimeGlobalAngles( o ) <= 3 )
        ang = ( posOpp +
                VecPosition::getVecPositionFromPolar( 2.0, getGlobalBodyAngle(
                                                               o ) ) -
                posAgent )
                  .getDirection( );
      AngDeg angEdge = VecPosition::normalizeAngle(
          VecPosition::normalizeAngle( ang - angNeck ) > 0
              ? angNeck + angHalfView
              : angNeck - angHalfView );
      if( fabs( angRel ) + 20.0 <= angCone )
      {
        object->setTimeLastSeen( TIME_NEVER );
        Log.log( LOG_OUT_OF_VIEW,
                 "remove opponent not in cone at angle %f %f %f", angRel,
                 angCone, angEdge );
      }
      else
      {
        VecPosition posNew = posAgent + VecPosition::getVecPositionFromPolar(
                                            getRelativeDistance( o ), angEdge );
        double dMove = posNew.getDistanceTo( posOpp );
        if( dMove < getMaxTraveledDistance( o ) )
        {
          object->setGlobalPosition( posNew, timeNow );
          updateObjectRelativeFromGlobal( o );
          Log.log( LOG_OUT_OF_VIEW, "set opp at angle %f", angEdge );
        }
        else
          Log.log( LOG_OUT_OF_VIEW, "do not reposition opp too far dist %f",
                   dMove );
      }
    }
    if( getRelativeDistance( o ) < dVisible && ! bSeen )
    {
      AngDeg angOpp = ( getGlobalPosition( o ) - posAgent ).getDirection( );
      object->setGlobalPosition(
          posAgent + VecPosition::getVecPositionFromPolar( dVisible, angOpp ),
          timeNow );
      updateObjectRelativeFromGlobal( o );
      Log.log( LOG_OUT_OF_VIEW, "opp %d not felt, place him outside vis. dist",
               o );
    }
  }
  iterateObjectDone( iIndex );

  // Teammates that should be in the cone are gone.
  for( ObjectT o = iterateObjectStart( iIndex, OBJECT_SET_TEAMMATES );
       o != OBJECT_ILLEGAL;
       o = iterateObjectNext( iIndex, OBJECT_SET_TEAMMATES ) )
  {
    if( o == getAgentObjectType( ) ||
        getTimeLastSeen( o ) == timeLastSeeMessage )
      continue;
    AngDeg angRel = getRelativeAngle( o );
    if( fabs( angRel ) < angCone )
    {
      Log.log( LOG_OUT_OF_VIEW,
               "teammate %d not in cone: (angle %f>%f) see (%d,%d)", o, angRel,
               angCone, timeLastSeeMessage.getTime( ),
               timeLastSeeMessage.getTimeStopped( ) );
      setTimeLastSeen( o, TIME_NEVER );
    }
  }
  iterateObjectDone( iIndex );
}

double WorldModel::getProbTackleSucceeds( ObjectT o, int iExtraCycles,
                                          VecPosition *pos )
{
  if( o == OBJECT_ILLEGAL )
    o = getAgentObjectType( );
  VecPosition posBall = ( pos != nullptr ) ? *pos : getBallPos( );
  VecPosition posObj = getGlobalPosition( o );
  AngDeg      angBody = getGlobalBodyAngle( o );

  // The goalie can catch instead.
  if( o == getOppGoalieType( ) && posBall.getDistanceTo( posObj ) < 3.0 )
    return 1.0;

  double dDist = posObj.getDistanceTo( posBall );
  int    iExtra = iExtraCycles;
  if( o != getAgentObjectType( ) )
  {
    // The player may have come closer since it was seen, facing the ball.
    Time   timeNow = getCurrentTime( );
    AngDeg angBall = ( posBall - posObj ).getDirection( );
    iExtra += timeNow - getTimeLastSeen( o );
    if( timeNow - getTimeGlobalAngles( o ) < 2 )
    {
      if( fabs( VecPosition::normalizeAngle( angBall - angBody ) ) > 35.0 )
        iExtra--;  // it must turn first
      if( getGlobalVelocity( o ).getMagnitude( ) < 0.2 )
        iExtra--;
    }
    double dExtra = std::max( 0, iExtra ) * 0.7;
    if( getTimeLastSeen( o ) != timeLastSeeMessage &&
        timeLastSeeMessage == timeNow &&
        dDist - dExtra < SS->getVisibleDistance( ) )
    {
      dExtra = dDist - SS->getVisibleDistance( );  // it would have been felt
      Log.log( LOG_ATTACK, "prob tackle succeeds: opp not seen raise dExtra" );
    }
    posObj += VecPosition::getVecPositionFromPolar(
        std::min( 4.0, std::min( dDist - 0.2, dExtra ) ), angBall );
    angBody = angBall;
  }

  VecPosition posRel = posBall - posObj;
  posRel.rotate( -angBody );
  double dReach = ( posRel.getX( ) > 0 ) ? SS->getTackleDist( )
                                         : SS->getTackleBackDist( );
  double dExp = SS->getTackleExponent( );
  // Without reach in that direction the ball cannot be tackled at all.
  double dPartX = ( posRel.getX( ) == 0.0 ) ? 0.0
                  : ( dReach > 0.0 )
                      ? pow( fabs( posRel.getX( ) ) / dReach, dExp )
                      : HUGE_VAL;
  double dPartY = ( SS->getTackleWidth( ) > 0.0 )
                      ? pow( fabs( posRel.getY( ) ) / SS->getTackleWidth( ),
                             dExp )
                      : HUGE_VAL;
  double dProb = std::max( 0.0, 1.0 - ( dPartX + dPartY ) );
  Log.log( LOG_OUT_OF_VIEW,
           "tackle relpos o %d: (%f,%f) dist %f body %f extra %d %d: "
           "prob %f",
           o, posRel.getX( ), posRel.getY( ), dDist, angBody, iExtra,
           iExtraCycles, dProb );
  return dProb;
}
