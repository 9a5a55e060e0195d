// The update cycle: which of the waiting messages are applied in which
// order, the restarts and teleports the referee causes, and the bookkeeping
// of holes and the send time.

#include "WorldModel.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "FieldGeometry.h"
#include "LogLevels.h"
#include "Logger.h"

namespace
{

// The send time is judged over this many cycles at a time: long enough that
// a few holes from a slow start do not count as a trend.
const int HOLE_INTERVAL_CYCLES = 400;

// More holes than this (percent of the interval's cycles) mean the commands
// arrive too late: the player sends earlier in the cycle ...
const double MAX_HOLE_PERCENTAGE = 1.0;

// ... by this share of a cycle each time, ...
const double SEND_TIME_STEP = 0.05;

// ... but not before this share of the cycle: earlier sends would often go
// out before the visual message of the cycle has arrived.
const double MIN_SEND_FRACTION = 0.7;

}  // namespace

bool WorldModel::updateAll( )
{
  auto lock = lockStore( );
  bool bSeeDone = false;
  bool bSenseDone = false;

  if( agentObject.getTimeGlobalPosition( ) < getCurrentTime( ) - 1 )
    Log.log( LOG_MAIN_LOOP, "(WorldModel::updateAll) missed a sense??" );

  bool bReturn = true;
  bool bFullState = isFullStateOn( SIDE_ILLEGAL );
  if( bFullState )
  {
    Log.log( LOG_MESSAGES, "full state is on" );
    updateRelativeFromGlobal( );
    timeLastSenseMessage = timeLastRecvSeeMessage;
    timeLastSeeMessage = timeLastRecvSeeMessage;
  }
  else
  {
    Log.log( LOG_MESSAGES, "full state is off" );
    bReturn = applyPendingMessages( &bSeeDone, &bSenseDone );
  }

  // Teammate message.
  if( m_timePlayerMsg != m_timeLastSayUpdate && ! bFullState )
  {
    Log.log( LOG_MAIN_LOOP, "update hear" );
    m_timeLastSayUpdate = m_timePlayerMsg;
    processPlayerMessage( );
  }

  if( ! bFullState )
    recordHole( );
  adaptSendTime( );
  countConfidentPlayers( bSenseDone );
  logUpdate( bSeeDone, bSenseDone );
  return bReturn;
}

bool WorldModel::applyPendingMessages( bool *bSeeDone, bool *bSenseDone )
{
  // A cycle that went back (a restarted server) must not leave a visual
  // message of the old count pending for ever: it is dropped.
  if( timeLastRecvSenseMessage < m_timeLastSenseUpdate &&
      timeLastRecvSeeMessage > timeLastRecvSenseMessage )
  {
    Log.log( LOG_TIMING,
             "(WorldModel::updateAll) time went back; see of %d dropped",
             timeLastRecvSeeMessage.getTime( ) );
    m_timeLastSeeUpdate = timeLastRecvSeeMessage;
  }

  // Pending means "not yet applied": a time that differs from the one
  // last applied, so that a cycle going back is still applied.
  bool bSeePending = timeLastRecvSeeMessage != m_timeLastSeeUpdate;
  bool bSensePending = timeLastRecvSenseMessage != m_timeLastSenseUpdate;

  auto runSense = [&]( ) {
    Log.log( LOG_MAIN_LOOP, "update sense" );
    timeLastSenseMessage = timeLastRecvSenseMessage;
    *bSenseDone = true;
    return updateAfterSenseMessage( );
  };
  auto runSee = [&]( ) {
    Log.log( LOG_MAIN_LOOP, "update see" );
    timeLastSeeMessage = timeLastRecvSeeMessage;
    *bSeeDone = true;
    return updateAfterSeeMessage( );
  };

  bool bReturn = true;
  if( bSeePending && bSensePending )
  {
    Log.log( LOG_MAIN_LOOP, "!!! Two updates !!! " );
    Log.log( LOG_MAIN_LOOP, "see: %d sense: %d",
             timeLastRecvSeeMessage.getTime( ),
             timeLastRecvSenseMessage.getTime( ) );
    if( timeLastRecvSeeMessage == timeLastRecvSenseMessage )
    {
      bool bSense = runSense( );
      updateRelativeFromGlobal( );
      bool bSee = runSee( );
      bReturn = bSense && bSee;
    }
    else if( timeLastRecvSeeMessage < timeLastRecvSenseMessage )
    {
      bool bSee = runSee( );
      bool bSense = runSense( );
      updateRelativeFromGlobal( );
      bReturn = bSense && bSee;
    }
    else
      bReturn = false;  // wait for the body message of the visual's time
    m_timeLastSenseUpdate = timeLastSenseMessage;
    m_timeLastSeeUpdate = timeLastSeeMessage;
  }
  else if( bSeePending )
  {
    bReturn = runSee( );
    m_timeLastSeeUpdate = timeLastSeeMessage;
  }
  else if( bSensePending )
  {
    bReturn = runSense( );
    m_timeLastSenseUpdate = timeLastSenseMessage;
    updateRelativeFromGlobal( );
  }
  return bReturn;
}

void WorldModel::recordHole( )
{
  // A hole: a command queued for the previous cycle that was not executed.
  if( ! isQueuedActionPerformed( ) &&
      m_timeLastHoleRecorded != getCurrentTime( ) )
  {
    Log.log( LOG_TIMING, "HOLE recorded" );
    m_timeLastHoleRecorded = getCurrentTime( );
    iNrHoles++;
  }
}

void WorldModel::adaptSendTime( )
{
  int iCycles = getCurrentTime( ) - m_timeBeginInterval;
  if( iCycles < 0 )
  {
    // The cycle went back: start a new interval.
    m_timeBeginInterval = getCurrentTime( );
    m_iNrHolesLastTime = iNrHoles;
    return;
  }
  if( isLastMessageSee( ) || iCycles == 0 ||
      iCycles % HOLE_INTERVAL_CYCLES != 0 )
    return;
  double dPercentage = (double)( iNrHoles - m_iNrHolesLastTime ) / iCycles *
                       100.0;
  if( dPercentage > MAX_HOLE_PERCENTAGE &&
      PS->getFractionWaitSeeEnd( ) > MIN_SEND_FRACTION )
  {
    PS->setFractionWaitSeeEnd( PS->getFractionWaitSeeEnd( ) - SEND_TIME_STEP );
    m_timeBeginInterval = getCurrentTime( );
    std::cerr << getCurrentCycle( ) << ": lowered send time to "
              << PS->getFractionWaitSeeEnd( ) << " for player number "
              << iPlayerNumber << "; nr of holes is " << dPercentage << "%"
              << "( " << iNrHoles << ", " << m_iNrHolesLastTime << ")"
              << std::endl;
    m_iNrHolesLastTime = iNrHoles;
  }
}

int WorldModel::getNrPlayersSeen( ObjectSetT set ) const
{
  double dConfThr = PS->getPlayerConfThr( );
  int    iNr = 0;
  int    iIndex;
  for( ObjectT o = iterateObjectStart( iIndex, set, dConfThr );
       o != OBJECT_ILLEGAL; o = iterateObjectNext( iIndex, set, dConfThr ) )
  {
    if( o == getAgentObjectType( ) )
      continue;
    if( SoccerTypes::isTeammate( o ) &&
        getTimeLastSeen( o ) ==
            m_timeTeammateAssumed[SoccerTypes::getIndex( o )] )
      continue;
    iNr++;
  }
  iterateObjectDone( iIndex );
  return iNr;
}

void WorldModel::countConfidentPlayers( bool bSenseDone )
{
  // Once per cycle of play, after the body message moved everybody.
  if( bSenseDone && ! isTimeStopped( ) &&
      getCurrentTime( ) != m_timePlayersCounted )
  {
    iNrTeammatesSeen += getNrPlayersSeen( OBJECT_SET_TEAMMATES );
    iNrOpponentsSeen += getNrPlayersSeen( OBJECT_SET_OPPONENTS );
    m_timePlayersCounted = getCurrentTime( );
  }
}

void WorldModel::logUpdate( bool bSeeDone, bool bSenseDone )
{
  if( Log.isInLogLevel( LOG_OBJECTS ) )
    logObjectInformation( LOG_OBJECTS, getAgentObjectType( ) );
  if( bSeeDone )
    Log.logWithTime( LOG_MAIN_LOOP,
                     "  finished update_all see; start determining action" );
  if( bSenseDone )
    Log.logWithTime( LOG_MAIN_LOOP,
                     "  finished update_all sense;start determining action" );
  if( Log.isInLogLevel( LOG_PLAYER_RECORDS ) )
  {
    Log.log( LOG_PLAYER_RECORDS, "%s%s", strLastSeeMessage,
             strLastSenseMessage );
    show( OBJECT_BALL, Log.getOutputStream( ) );
    show( OBJECT_SET_PLAYERS, Log.getOutputStream( ) );
  }
  if( Log.isInLogLevel( LOG_KICKING ) &&
      getRelativeDistance( OBJECT_BALL ) < 2.0 )
    show( OBJECT_BALL, Log.getOutputStream( ) );
  if( Log.isInLogLevel( LOG_OUT_OF_VIEW ) &&
      getRelativeDistance( OBJECT_BALL ) < SS->getVisibleDistance( ) )
  {
    Log.log( LOG_OUT_OF_VIEW, "%s", strLastSeeMessage );
    show( OBJECT_SET_PLAYERS, Log.getOutputStream( ) );
    show( OBJECT_BALL, Log.getOutputStream( ) );
  }
  drawUpdate( );
}

void WorldModel::drawUpdate( )
{
  // The fastest opponent and teammate to the ball, and where they get it.
  if( LogDraw.isInLogLevel( DRAW_FASTEST ) )
  {
    int     iCycles = 0;
    ObjectT objOpp = getFastestInSetTo( OBJECT_SET_OPPONENTS, OBJECT_BALL,
                                        &iCycles );
    logCircle( DRAW_FASTEST, getGlobalPosition( objOpp ), 1.5, false );
    logCircle( DRAW_FASTEST,
               predictPosAfterNrCycles( OBJECT_BALL, iCycles, 100 ), 0.5,
               false );
    ObjectT objTeam = getFastestInSetTo( OBJECT_SET_TEAMMATES_NO_GOALIE,
                                         OBJECT_BALL, &iCycles );
    logCircle( DRAW_FASTEST, getGlobalPosition( objTeam ), 1.5, false );
    logCircle( DRAW_FASTEST,
               predictPosAfterNrCycles( OBJECT_BALL, iCycles, 100 ), 0.75,
               false );
  }
  if( LogDraw.isInLogLevel( DRAW_SUPPORT ) )
    drawCoordinationGraph( );
  // The offside line across the field.
  if( LogDraw.isInLogLevel( DRAW_OFFSIDE_LINE ) )
  {
    double dOffsideX = getOffsideX( true );
    logLine( DRAW_OFFSIDE_LINE, VecPosition( dOffsideX, -PITCH_HALF_WIDTH ),
             VecPosition( dOffsideX, PITCH_HALF_WIDTH ), false );
  }
}

bool WorldModel::updateAfterSeeMessage( )
{
  processLastSeeMessage( );
  if( getCurrentCycle( ) != -1 )
    updateAgentObjectAfterSee( );
  mapUnknownPlayers( timeLastSeeMessage );
  forgetMovedOpponents( );

  int    iIndex;
  double dConfThr = PS->getPlayerConfThr( );
  for( ObjectT o = iterateObjectStart( iIndex, OBJECT_SET_PLAYERS, dConfThr );
       o != OBJECT_ILLEGAL;
       o = iterateObjectNext( iIndex, OBJECT_SET_PLAYERS, dConfThr ) )
  {
    if( getTimeLastSeen( o ) == timeLastSeeMessage &&
        o != getAgentObjectType( ) )
      updateDynamicObjectAfterSee( o );
    else
      updateObjectRelativeFromGlobal( o );
  }
  iterateObjectDone( iIndex );

  if( getTimeLastSeen( OBJECT_BALL ) == timeLastSeeMessage )
    updateDynamicObjectAfterSee( OBJECT_BALL );
  else
    updateObjectRelativeFromGlobal( OBJECT_BALL );

  if( Log.isInLogLevel( LOG_TIMING ) )
    show( OBJECT_BALL, Log.getOutputStream( ) );
  removeGhosts( );
  if( Log.isInLogLevel( LOG_TIMING ) )
    show( OBJECT_BALL, Log.getOutputStream( ) );
  return true;
}

bool WorldModel::updateAgentObjectAfterSee( )
{
  VecPosition pos, vel;
  AngDeg      angNeck = agentObject.getGlobalNeckAngle( );
  calculateStateAgent( &pos, &vel, &angNeck );

  agentObject.setTimeLastSeen( timeLastSeeMessage );
  agentObject.setPositionDifference( pos - agentObject.getGlobalPosition( ) );
  agentObject.setGlobalPosition( pos, timeLastSeeMessage );
  agentObject.setGlobalPositionLastSee( pos, timeLastSeeMessage );
  agentObject.setGlobalNeckAngle( angNeck );
  agentObject.setGlobalVelocity( vel, timeLastSeeMessage );
  return true;
}

bool WorldModel::updateDynamicObjectAfterSee( ObjectT o )
{
  VecPosition pos, vel;
  if( o == OBJECT_BALL )
  {
    calculateStateBall( &pos, &vel );
    Ball.setGlobalVelocity( vel, timeLastSeeMessage );
    Ball.setGlobalPosition( pos, timeLastSeeMessage );
    Ball.setGlobalPositionLastSee( pos, timeLastSeeMessage );
    return true;
  }
  if( ! SoccerTypes::isKnownPlayer( o ) )
    return false;
  PlayerObject *player = getPlayerPtrFromType( o );
  if( player == nullptr )
    return false;

  calculateStatePlayer( o, &pos, &vel );
  player->setGlobalVelocity( vel, timeLastSeeMessage );
  player->setGlobalPosition( pos, timeLastSeeMessage );
  player->setGlobalPositionLastSee( pos, timeLastSeeMessage );
  if( player->getTimeRelativeAngles( ) == timeLastSeeMessage )
  {
    AngDeg angNeckAgent = getAgentGlobalNeckAngle( );
    AngDeg angBody = VecPosition::normalizeAngle(
        player->getRelativeBodyAngle( ) + angNeckAgent );
    player->setGlobalBodyAngle( angBody, timeLastSeeMessage );
    player->setGlobalBodyAngleLastSee( angBody );
    player->setGlobalNeckAngle( VecPosition::normalizeAngle(
                                    player->getRelativeNeckAngle( ) +
                                    angNeckAgent ),
                                timeLastSeeMessage );
    player->setGlobalVelocityLastSee( vel );
  }
  return true;
}

bool WorldModel::updateAfterSenseMessage( )
{
  auto lock = lockStore( );
  processLastSenseMessage( );
  updateAgentAndBallAfterSense( );

  int    iIndex;
  double dConfThr = PS->getPlayerConfThr( );
  // Before the kick-off players stand where their move commands put
  // them; in every other mode, the goal pause and the kick-off included,
  // they walk and are followed as in play.
  if( playMode != PM_BEFORE_KICK_OFF )
  {
    m_bPlayersHalfUpdated = true;
    for( ObjectT o = iterateObjectStart( iIndex, OBJECT_SET_PLAYERS, dConfThr );
         o != OBJECT_ILLEGAL;
         o = iterateObjectNext( iIndex, OBJECT_SET_PLAYERS, dConfThr ) )
    {
      Time timePos = getTimeGlobalPosition( o );
      if( o != getAgentObjectType( ) && timePos.getTime( ) > 0 )
        updateDynamicObjectForNextCycle( o, getCurrentTime( ) - timePos );
    }
    iterateObjectDone( iIndex );
    m_bPlayersHalfUpdated = false;
    // A sweep made on the way served the steps; the cycle's questions get
    // one of the picture after all have moved.
    for( int i = 0; i < MAX_FEATURES; i++ )
      if( m_iFeaturesHalfUpdated & ( 1u << i ) )
        m_features[i].setTimeSee( Time( UnknownTime, 0 ) );
    m_iFeaturesHalfUpdated = 0;
  }
  else
  {
    for( ObjectT o = iterateObjectStart( iIndex, OBJECT_SET_TEAMMATES, 0.0 );
         o != OBJECT_ILLEGAL;
         o = iterateObjectNext( iIndex, OBJECT_SET_TEAMMATES, 0.0 ) )
    {
      if( o == getAgentObjectType( ) )
        continue;
      int         iPlayer = SoccerTypes::getIndex( o );
      VecPosition pos = getStrategicPosition( iPlayer, FT_ILLEGAL );
      if( pos.getX( ) == UnknownDoubleValue )
        continue;  // no formation to take the position from
      PlayerObject *player = getPlayerPtrFromType( o );
      if( player == nullptr )
        continue;
      player->setGlobalVelocity( VecPosition( 0, 0 ), timeLastSenseMessage );
      player->setGlobalPosition( pos, timeLastSenseMessage );
      player->setGlobalPositionLastSee( pos, timeLastSenseMessage );
      player->setTimeLastSeen( timeLastSenseMessage - 2 );
      m_timeTeammateAssumed[iPlayer] = timeLastSenseMessage - 2;
      updateObjectRelativeFromGlobal( o );
      Log.log( LOG_PLAYER_RECORDS, "set info %d (%f,%f)", iPlayer, pos.getX( ),
               pos.getY( ) );
    }
    iterateObjectDone( iIndex );
    Ball.setGlobalPosition( VecPosition( 0, 0 ), timeLastSenseMessage );
    Ball.setGlobalVelocity( VecPosition( 0, 0 ), timeLastSenseMessage );
  }
  // The ball waits on the centre spot until the kick-off is taken; during
  // the goal pause it lies where it went in.
  if( isKickOffUs( ) || isKickOffThem( ) )
  {
    Ball.setGlobalPosition( VecPosition( 0, 0 ), timeLastSenseMessage );
    Ball.setGlobalVelocity( VecPosition( 0, 0 ), timeLastSenseMessage );
  }
  if( ( isKickOffUs( ) || isKickOffThem( ) ) &&
      m_playModeLastSense != playMode &&
      m_playModeLastSense != PM_BEFORE_KICK_OFF )
    placePlayersForKickOff( );
  if( m_playModeLastSense != playMode )
    placeBallForRestart( );
  m_playModeLastSense = playMode;
  updateGoalieHeldBall( );
  return true;
}

void WorldModel::forgetMovedOpponents( )
{
  // Before the kick-off and in the goal pause the opponents may move to
  // any place at once: where one was seen earlier says nothing about now.
  if( playMode != PM_BEFORE_KICK_OFF && playMode != PM_GOAL_LEFT &&
      playMode != PM_GOAL_RIGHT )
    return;
  for( int i = 0; i < MAX_OPPONENTS; i++ )
  {
    ObjectT o = SoccerTypes::getOpponentObjectFromIndex( i );
    if( getTimeLastSeen( o ) != timeLastSeeMessage )
      setTimeLastSeen( o, TIME_NEVER );
  }
}

void WorldModel::placePlayersForKickOff( )
{
  // What the server does when a kick-off follows a goal or the half time:
  // a player in the other team's half steps back onto the halfway line,
  // and a player of the side not kicking off leaves the centre circle.
  const double dClear = CENTRE_CIRCLE_RADIUS;
  bool         bUsKick = isKickOffUs( );
  for( int i = 0; i < 1 + MAX_TEAMMATES + MAX_OPPONENTS; i++ )
  {
    ObjectT o = i == 0 ? getAgentObjectType( )
                : i <= MAX_TEAMMATES
                    ? SoccerTypes::getTeammateObjectFromIndex( i - 1 )
                    : SoccerTypes::getOpponentObjectFromIndex( i - 1 -
                                                               MAX_TEAMMATES );
    if( i > 0 && ( o == getAgentObjectType( ) || getConfidence( o ) <= 0.0 ) )
      continue;
    bool   bOwn = SoccerTypes::isTeammate( o ) || i == 0;
    double dSize = getPlayerSize( i == 0 ? OBJECT_ILLEGAL : o );
    if( dSize <= 0 || dSize == UnknownDoubleValue )
      dSize = SS->getPlayerSize( );
    VecPosition pos = i == 0 ? getAgentGlobalPosition( )
                             : getGlobalPosition( o );
    VecPosition posNew = pos;
    if( bOwn && pos.getX( ) > 0 )
      posNew.setX( -dSize );
    else if( ! bOwn && pos.getX( ) < 0 )
      posNew.setX( dSize );
    if( bOwn != bUsKick && posNew.getMagnitude( ) < dClear + dSize )
      posNew = posNew.getMagnitude( ) > 0
                   ? posNew * ( ( dClear + dSize ) / posNew.getMagnitude( ) )
                   : VecPosition( bOwn ? -( dClear + dSize ) : dClear + dSize,
                                  0 );
    if( posNew == pos )
      continue;
    Log.log( LOG_PLAYER_RECORDS, "kick-off: %d from (%f,%f) to (%f,%f)", o,
             pos.getX( ), pos.getY( ), posNew.getX( ), posNew.getY( ) );
    if( i == 0 )
    {
      agentObject.setGlobalPosition( posNew, timeLastSenseMessage );
      initParticlesAgent( posNew );
    }
    else
    {
      PlayerObject *player = dynamic_cast<PlayerObject *>(
          getObjectPtrFromType( o ) );
      if( player != nullptr )
        player->setGlobalPosition( posNew, timeLastSenseMessage );
      updateObjectRelativeFromGlobal( o );
    }
  }
}

bool WorldModel::isBallWaitingForRestart( ) const
{
  // Every restart but a goal kick and a penalty changes to play on with
  // the first kick; in those two the ball may roll while the mode lasts.
  return playMode != PM_PLAY_ON && ! isGoalKickUs( ) && ! isGoalKickThem( ) &&
         ! isPenaltyUs( ) && ! isPenaltyThem( );
}

void WorldModel::placeBallForRestart( )
{
  // The referee stops the ball where the restart is taken. Corners and
  // goal kicks have fixed places; a kick-in is taken on the touch line.
  if( playMode == PM_PLAY_ON || isPenaltyUs( ) || isPenaltyThem( ) ||
      getConfidence( OBJECT_BALL ) <= 0.0 )
    return;
  VecPosition pos = getBallPos( );
  double      dSignY = pos.getY( ) >= 0 ? 1.0 : -1.0;
  double      dCorner = SS->getCkickMargin( );
  if( isCornerKickUs( ) || isCornerKickThem( ) )
    pos = VecPosition( ( isCornerKickUs( ) ? 1 : -1 ) *
                           ( PITCH_HALF_LENGTH - dCorner ),
                       dSignY * ( PITCH_HALF_WIDTH - dCorner ) );
  else if( isGoalKickUs( ) || isGoalKickThem( ) )
    pos = VecPosition( ( isGoalKickUs( ) ? -1 : 1 ) *
                           ( PITCH_HALF_LENGTH - GOAL_AREA_LENGTH ),
                       dSignY * GOAL_AREA_HALF_WIDTH );
  else if( isKickInUs( ) || isKickInThem( ) )
    pos = VecPosition( std::max( -PITCH_HALF_LENGTH,
                                 std::min( PITCH_HALF_LENGTH, pos.getX( ) ) ),
                       dSignY * PITCH_HALF_WIDTH );
  Ball.setGlobalPosition( pos, timeLastSenseMessage );
  Ball.setGlobalVelocity( VecPosition( 0, 0 ), timeLastSenseMessage );
  updateObjectRelativeFromGlobal( OBJECT_BALL );
}

void WorldModel::updateGoalieHeldBall( )
{
  // While the agent, a goalie, holds the ball after a catch, the server
  // keeps the ball in front of its body, also after a move.
  if( ! isFreeKickUs( ) || m_bPerformedKick )
    m_bHoldingBall = false;
  if( ! m_bHoldingBall )
    return;
  VecPosition pos = getAgentGlobalPosition( ) +
                    VecPosition::getVecPositionFromPolar(
                        getPlayerSize( ) + SS->getBallSize( ),
                        getAgentGlobalBodyAngle( ) );
  Ball.setGlobalPosition( pos, timeLastSenseMessage );
  Ball.setGlobalVelocity( VecPosition( 0, 0 ), timeLastSenseMessage );
  updateObjectRelativeFromGlobal( OBJECT_BALL );
}

bool WorldModel::updateRelativeFromGlobal( )
{
  int    iIndex;
  double dConfThr = PS->getPlayerConfThr( );
  for( ObjectT o = iterateObjectStart( iIndex, OBJECT_SET_PLAYERS, dConfThr );
       o != OBJECT_ILLEGAL;
       o = iterateObjectNext( iIndex, OBJECT_SET_PLAYERS, dConfThr ) )
    if( o != getAgentObjectType( ) )
      updateObjectRelativeFromGlobal( o );
  iterateObjectDone( iIndex );

  if( isConfidenceGood( OBJECT_BALL ) )
    updateObjectRelativeFromGlobal( OBJECT_BALL );
  return true;
}

bool WorldModel::updateObjectRelativeFromGlobal( ObjectT o )
{
  Object *object = getObjectPtrFromType( o );
  if( object == nullptr )
    return false;
  VecPosition posRel = getGlobalPosition( o );
  posRel.globalToRelative( getAgentGlobalPosition( ),
                           getAgentGlobalNeckAngle( ) );
  object->setRelativePosition( posRel, object->getTimeGlobalPosition( ) );
  return true;
}

void WorldModel::processQueuedCommands( SoccerCommand *commands, int n )
{
  if( n > CMD_MAX_COMMANDS )
  {
    ERROR_LINE << "queuedCommands array cannot "
               << "contain so many commands!";
    return;
  }
  if( commands == nullptr || n <= 0 )
    return;

  auto lock = lockStore( );
  Time timeNow = getCurrentTime( );
  for( int i = 0; i < n; i++ )
  {
    CommandT kind = commands[i].commandType;
    if( kind < 0 || kind >= CMD_MAX_COMMANDS )
    {
      ERROR_LINE << "illegal command kind " << (int)kind;
      continue;
    }
    commands[i].time = timeNow;
    queuedCommands[kind] = commands[i];
  }
}

bool WorldModel::processRecvThink( bool b )
{
  auto lock = lockStore( );
  m_bRecvThink = b;
  if( b && SS->getSynchMode( ) )
    signalNewInformation( );
  return true;
}

void WorldModel::processCatchedBall( RefereeMessageT rm, Time time )
{
  auto lock = lockStore( );
  if( ( rm == REFC_GOALIE_CATCH_BALL_LEFT && sideSide == SIDE_LEFT ) ||
      ( rm == REFC_GOALIE_CATCH_BALL_RIGHT && sideSide == SIDE_RIGHT ) )
  {
    timeLastCatch = time;
    // the catch was the agent's own when it sent one in the last cycles
    Time timeCatch = queuedCommands[CMD_CATCH].time;
    m_bHoldingBall = timeCatch.getTime( ) >= 0 &&
                     time.getTimeDifference( timeCatch ) <= 2;
  }
  Ball.setGlobalVelocity( VecPosition( 0, 0 ), getCurrentTime( ) );
}

void WorldModel::processGoal( SideT sideScored )
{
  auto lock = lockStore( );
  // The server stops the ball where it crossed into the goal and leaves it
  // there for the goal pause: behind the goal line, between the posts.
  double      dSign = ( sideScored == sideSide ) ? 1.0 : -1.0;
  VecPosition pos = Ball.getGlobalPosition( );
  double      dHalfGoal = SS->getGoalWidth( ) / 2.0;
  pos.setX( dSign * std::max( dSign * pos.getX( ),
                              PITCH_HALF_LENGTH + SS->getBallSize( ) ) );
  pos.setY( std::max( -dHalfGoal, std::min( dHalfGoal, pos.getY( ) ) ) );
  Ball.setGlobalPosition( pos, getCurrentTime( ) );
  Ball.setGlobalVelocity( VecPosition( 0, 0 ), getCurrentTime( ) );
}

void WorldModel::processSeeGlobalInfo( ObjectT o, Time time, VecPosition pos,
                                       VecPosition vel, AngDeg angBody,
                                       AngDeg angNeck )
{
  auto lock = lockStore( );
  if( SoccerTypes::isKnownPlayer( o ) )
  {
    PlayerObject *player = getPlayerPtrFromType( o );
    if( player == nullptr )
      return;
    player->setTimeLastSeen( time );
    player->setGlobalPositionLastSee( pos, time );
    player->setTimeChangeInformation( time );
    player->setGlobalPosition( pos, time );
    player->setGlobalVelocity( vel, time );
    player->setGlobalBodyAngle( angBody, time );
    // the movement predictions start from the body of the last sighting
    player->setGlobalBodyAngleLastSee( angBody );
    player->setGlobalNeckAngle(
        VecPosition::normalizeAngle( angBody + angNeck ), time );
    player->setIsKnownPlayer( true );
  }
  else if( o == OBJECT_BALL )
  {
    Ball.setTimeLastSeen( time );
    Ball.setGlobalPosition( pos, time );
    Ball.setGlobalVelocity( vel, time );
  }
}
