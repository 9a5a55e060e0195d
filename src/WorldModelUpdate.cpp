#include "WorldModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Logger.h"
#include "Parse.h"
#include "FieldGeometry.h"
#include "LogLevels.h"

namespace
{

const Time TIME_NEVER( -1, 0 );

// Identity order of the players in a visual message: the left team first,
// each team by number. The order wraps from the last player to the first.
ObjectT getSuccessorPlayer( ObjectT o )
{
  if( o == OBJECT_TEAMMATE_11 )
    return OBJECT_OPPONENT_1;
  if( o == OBJECT_OPPONENT_11 )
    return OBJECT_TEAMMATE_1;
  if( ! SoccerTypes::isKnownPlayer( o ) )
    return o;
  return static_cast<ObjectT>( o + 1 );
}

ObjectT getPredecessorPlayer( ObjectT o )
{
  if( o == OBJECT_TEAMMATE_1 )
    return OBJECT_OPPONENT_11;
  if( o == OBJECT_OPPONENT_1 )
    return OBJECT_TEAMMATE_11;
  if( ! SoccerTypes::isKnownPlayer( o ) )
    return o;
  return static_cast<ObjectT>( o - 1 );
}

// Whether o lies in the identity range objMin ... objMax of the message
// order (an unset range admits everybody).
bool isInIdentityRange( ObjectT o, ObjectT objMin, ObjectT objMax )
{
  if( ! SoccerTypes::isKnownPlayer( objMin ) ||
      ! SoccerTypes::isKnownPlayer( objMax ) )
    return true;
  ObjectT obj = objMin;
  for( int i = 0; i < MAX_TEAMMATES + MAX_OPPONENTS; i++ )
  {
    if( obj == o )
      return true;
    if( obj == objMax )
      return false;
    obj = getSuccessorPlayer( obj );
  }
  return false;
}

// Steps the cursor over at most iNr characters, never past the end.
void advanceCursor( char **str, int iNr )
{
  for( int i = 0; i < iNr && **str != '\0'; i++ )
    (*str)++;
}

// The character after the one under the cursor, or the end of the text.
char nextChar( const char *str )
{
  return *str == '\0' ? '\0' : str[1];
}

bool isNumberStart( char c )
{
  return ( c >= '0' && c <= '9' ) || c == '-' || c == '.' || c == 'n' ||
         c == 'N';
}

// Whether a seen object's distance and direction are values a server sends:
// a finite distance (or none) and a direction within a half turn. Anything
// else is not a place, and a direction beyond the int range could not even
// be converted.
bool isSeenPlace( double dDist, double dDir )
{
  return ( dDist == UnknownDoubleValue || std::isfinite( dDist ) ) &&
         dDir >= -180.0 && dDir <= 180.0;
}

} // namespace

/*****************************************************************************/
/******************************** update cycle *******************************/
/*****************************************************************************/

bool WorldModel::updateAll( )
{
  auto lock = lockStore( );
  bool bReturn      = true;
  bool bSeeDone     = false;
  bool bSenseDone   = false;

  if( agentObject.getTimeGlobalPosition( ) < getCurrentTime( ) - 1 )
    Log.log( LOG_MAIN_LOOP, "(WorldModel::updateAll) missed a sense??" );

  bool bFullState = isFullStateOn( SIDE_ILLEGAL );
  if( bFullState )
  {
    Log.log( LOG_MESSAGES, "full state is on" );
    updateRelativeFromGlobal( );
    timeLastSenseMessage = timeLastRecvSeeMessage;
    timeLastSeeMessage   = timeLastRecvSeeMessage;
  }
  else
  {
    Log.log( LOG_MESSAGES, "full state is off" );

    // A cycle that went back (a restarted server) must not leave a visual
    // message of the old count pending for ever: it is dropped.
    if( timeLastRecvSenseMessage < m_timeLastSenseUpdate &&
        timeLastRecvSeeMessage > timeLastRecvSenseMessage )
    {
      Log.log( LOG_TIMING, "(WorldModel::updateAll) time went back; see of %d dropped",
               timeLastRecvSeeMessage.getTime( ) );
      m_timeLastSeeUpdate = timeLastRecvSeeMessage;
    }

    // Pending means "not yet applied": a time that differs from the one
    // last applied, so that a cycle going back is still applied.
    bool bSeePending   = timeLastRecvSeeMessage   != m_timeLastSeeUpdate;
    bool bSensePending = timeLastRecvSenseMessage != m_timeLastSenseUpdate;

    auto runSense = [&]( ) {
      Log.log( LOG_MAIN_LOOP, "update sense" );
      timeLastSenseMessage = timeLastRecvSenseMessage;
      bSenseDone = true;
      return updateAfterSenseMessage( );
    };
    auto runSee = [&]( ) {
      Log.log( LOG_MAIN_LOOP, "update see" );
      timeLastSeeMessage = timeLastRecvSeeMessage;
      bSeeDone = true;
      return updateAfterSeeMessage( );
    };

    if( bSeePending && bSensePending )
    {
      Log.log( LOG_MAIN_LOOP, "!!! Two updates !!! " );
      Log.log( LOG_MAIN_LOOP, "see: %d sense: %d", timeLastRecvSeeMessage.getTime( ),
               timeLastRecvSenseMessage.getTime( ) );
      if( timeLastRecvSeeMessage == timeLastRecvSenseMessage )
      {
        bool bSense = runSense( );
        updateRelativeFromGlobal( );
        bool bSee   = runSee( );
        bReturn = bSense && bSee;
      }
      else if( timeLastRecvSeeMessage < timeLastRecvSenseMessage )
      {
        bool bSee   = runSee( );
        bool bSense = runSense( );
        updateRelativeFromGlobal( );
        bReturn = bSense && bSee;
      }
      else
        bReturn = false;   // wait for the body message of the visual's time
      m_timeLastSenseUpdate = timeLastSenseMessage;
      m_timeLastSeeUpdate   = timeLastSeeMessage;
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
  }

  // Teammate message.
  if( m_timePlayerMsg != m_timeLastSayUpdate && ! bFullState )
  {
    Log.log( LOG_MAIN_LOOP, "update hear" );
    m_timeLastSayUpdate = m_timePlayerMsg;
    processPlayerMessage( );
  }

  // Holes: a command queued for the previous cycle that was not executed.
  if( ! isQueuedActionPerformed( ) &&
      m_timeLastHoleRecorded != getCurrentTime( ) && ! bFullState )
  {
    Log.log( LOG_TIMING, "HOLE recorded" );
    m_timeLastHoleRecorded = getCurrentTime( );
    iNrHoles++;
  }

  // Adapting the send time to the share of holes.
  int iCycles = getCurrentTime( ) - m_timeBeginInterval;
  if( iCycles < 0 )
  {
    // The cycle went back: start a new interval.
    m_timeBeginInterval = getCurrentTime( );
    m_iNrHolesLastTime  = iNrHoles;
  }
  else if( ! isLastMessageSee( ) && iCycles > 0 && iCycles % 400 == 0 )
  {
    double dPercentage =
        (double)( iNrHoles - m_iNrHolesLastTime ) / iCycles * 100.0;
    if( dPercentage > 1.0 && PS->getFractionWaitSeeEnd( ) > 0.7 )
    {
      PS->setFractionWaitSeeEnd( PS->getFractionWaitSeeEnd( ) - 0.05 );
      m_timeBeginInterval = getCurrentTime( );
      std::cerr << getCurrentCycle( ) << ": lowered send time to "
                << PS->getFractionWaitSeeEnd( ) << " for player number "
                << iPlayerNumber << "; nr of holes is " << dPercentage << "%"
                << "( " << iNrHoles << ", " << m_iNrHolesLastTime << ")"
                << std::endl;
      m_iNrHolesLastTime = iNrHoles;
    }
  }

  // Counting the confident players, once per cycle.
  if( bSenseDone && ! isTimeStopped( ) &&
      getCurrentTime( ) != m_timePlayersCounted )
  {
    iNrTeammatesSeen += getNrInSetInRectangle( OBJECT_SET_TEAMMATES );
    iNrOpponentsSeen += getNrInSetInRectangle( OBJECT_SET_OPPONENTS );
    m_timePlayersCounted = getCurrentTime( );
  }

  // Debug output.
  if( Log.isInLogLevel( LOG_OBJECTS ) )
    logObjectInformation( LOG_OBJECTS, getAgentObjectType( ) );
  if( bSeeDone )
    Log.logWithTime( LOG_MAIN_LOOP, "  finished update_all see; start determining action" );
  if( bSenseDone )
    Log.logWithTime( LOG_MAIN_LOOP, "  finished update_all sense;start determining action" );
  if( Log.isInLogLevel( LOG_PLAYER_RECORDS ) )
  {
    Log.log( LOG_PLAYER_RECORDS, "%s%s", strLastSeeMessage, strLastSenseMessage );
    show( OBJECT_BALL, Log.getOutputStream( ) );
    show( OBJECT_SET_PLAYERS, Log.getOutputStream( ) );
  }
  if( Log.isInLogLevel( LOG_KICKING ) && getRelativeDistance( OBJECT_BALL ) < 2.0 )
    show( OBJECT_BALL, Log.getOutputStream( ) );
  if( Log.isInLogLevel( LOG_OUT_OF_VIEW ) &&
      getRelativeDistance( OBJECT_BALL ) < SS->getVisibleDistance( ) )
  {
    Log.log( LOG_OUT_OF_VIEW, "%s", strLastSeeMessage );
    show( OBJECT_SET_PLAYERS, Log.getOutputStream( ) );
    show( OBJECT_BALL, Log.getOutputStream( ) );
  }
  // The fastest opponent and teammate to the ball, and where they get it.
  if( LogDraw.isInLogLevel( DRAW_FASTEST ) )
  {
    int     iCycles = 0;
    ObjectT objOpp  = getFastestInSetTo( OBJECT_SET_OPPONENTS, OBJECT_BALL,
                                         &iCycles );
    logCircle( DRAW_FASTEST, getGlobalPosition( objOpp ), 1.5, false );
    logCircle( DRAW_FASTEST, predictPosAfterNrCycles( OBJECT_BALL, iCycles, 100 ), 0.5,
               false );
    ObjectT objTeam = getFastestInSetTo( OBJECT_SET_TEAMMATES_NO_GOALIE,
                                         OBJECT_BALL, &iCycles );
    logCircle( DRAW_FASTEST, getGlobalPosition( objTeam ), 1.5, false );
    logCircle( DRAW_FASTEST, predictPosAfterNrCycles( OBJECT_BALL, iCycles, 100 ), 0.75,
               false );
  }
  if( LogDraw.isInLogLevel( DRAW_SUPPORT ) )
    drawCoordinationGraph( );
  // The offside line across the field.
  if( LogDraw.isInLogLevel( DRAW_OFFSIDE_LINE ) )
  {
    double dOffsideX = getOffsideX( true );
    logLine( DRAW_OFFSIDE_LINE, VecPosition( dOffsideX, -PITCH_HALF_WIDTH ),
             VecPosition( dOffsideX, PITCH_HALF_WIDTH ),
             false );
  }

  return bReturn;
}

bool WorldModel::updateAfterSeeMessage( )
{
  processLastSeeMessage( );
  if( getCurrentCycle( ) != -1 )
    updateAgentObjectAfterSee( );
  mapUnknownPlayers( timeLastSeeMessage );
  forgetMovedOpponents( );

  int iIndex;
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
        player->getRelativeNeckAngle( ) + angNeckAgent ), timeLastSeeMessage );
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
      int iPlayer = SoccerTypes::getIndex( o );
      VecPosition pos = getStrategicPosition( iPlayer, FT_ILLEGAL );
      if( pos.getX( ) == UnknownDoubleValue )
        continue;   // no formation to take the position from
      PlayerObject *player = getPlayerPtrFromType( o );
      if( player == nullptr )
        continue;
      player->setGlobalVelocity( VecPosition( 0, 0 ), timeLastSenseMessage );
      player->setGlobalPosition( pos, timeLastSenseMessage );
      player->setGlobalPositionLastSee( pos, timeLastSenseMessage );
      player->setTimeLastSeen( timeLastSenseMessage - 2 );
      updateObjectRelativeFromGlobal( o );
      Log.log( LOG_PLAYER_RECORDS, "set info %d (%f,%f)", iPlayer, pos.getX( ), pos.getY( ) );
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
      m_playModeLastSense != playMode && m_playModeLastSense != PM_BEFORE_KICK_OFF )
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
  const double dClear  = CENTRE_CIRCLE_RADIUS;
  bool         bUsKick = isKickOffUs( );
  for( int i = 0; i < 1 + MAX_TEAMMATES + MAX_OPPONENTS; i++ )
  {
    ObjectT o = i == 0 ? getAgentObjectType( )
              : i <= MAX_TEAMMATES
                ? SoccerTypes::getTeammateObjectFromIndex( i - 1 )
                : SoccerTypes::getOpponentObjectFromIndex( i - 1 - MAX_TEAMMATES );
    if( i > 0 && ( o == getAgentObjectType( ) || getConfidence( o ) <= 0.0 ) )
      continue;
    bool bOwn = SoccerTypes::isTeammate( o ) || i == 0;
    double dSize = getPlayerSize( i == 0 ? OBJECT_ILLEGAL : o );
    if( dSize <= 0 || dSize == UnknownDoubleValue )
      dSize = SS->getPlayerSize( );
    VecPosition pos  = i == 0 ? getAgentGlobalPosition( ) : getGlobalPosition( o );
    VecPosition posNew = pos;
    if( bOwn && pos.getX( ) > 0 )
      posNew.setX( -dSize );
    else if( ! bOwn && pos.getX( ) < 0 )
      posNew.setX( dSize );
    if( bOwn != bUsKick && posNew.getMagnitude( ) < dClear + dSize )
      posNew = posNew.getMagnitude( ) > 0
               ? posNew * ( ( dClear + dSize ) / posNew.getMagnitude( ) )
               : VecPosition( bOwn ? -( dClear + dSize ) : dClear + dSize, 0 );
    if( posNew == pos )
      continue;
    Log.log( LOG_PLAYER_RECORDS, "kick-off: %d from (%f,%f) to (%f,%f)", o, pos.getX( ),
             pos.getY( ), posNew.getX( ), posNew.getY( ) );
    if( i == 0 )
    {
      agentObject.setGlobalPosition( posNew, timeLastSenseMessage );
      initParticlesAgent( posNew );
    }
    else
    {
      PlayerObject *player =
          dynamic_cast<PlayerObject *>( getObjectPtrFromType( o ) );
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
  double dSignY = pos.getY( ) >= 0 ? 1.0 : -1.0;
  double dCorner = SS->getCkickMargin( );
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
  VecPosition pos = getAgentGlobalPosition( ) + VecPosition::getVecPositionFromPolar(
      getPlayerSize( ) + SS->getBallSize( ), getAgentGlobalBodyAngle( ) );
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
      ERROR_LINE << "illegal command kind "
                 << (int)kind;
      continue;
    }
    commands[i].time     = timeNow;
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
  if( ( rm == REFC_GOALIE_CATCH_BALL_LEFT  && sideSide == SIDE_LEFT  ) ||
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
  double dSign  = ( sideScored == sideSide ) ? 1.0 : -1.0;
  VecPosition pos = Ball.getGlobalPosition( );
  double dHalfGoal = SS->getGoalWidth( ) / 2.0;
  pos.setX( dSign * std::max( dSign * pos.getX( ), PITCH_HALF_LENGTH +
                                                   SS->getBallSize( ) ) );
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
    player->setGlobalNeckAngle( VecPosition::normalizeAngle( angBody + angNeck ),
                                time );
    player->setIsKnownPlayer( true );
  }
  else if( o == OBJECT_BALL )
  {
    Ball.setTimeLastSeen( time );
    Ball.setGlobalPosition( pos, time );
    Ball.setGlobalVelocity( vel, time );
  }
}

/*****************************************************************************/
/******************* decoding of visual and body messages ********************/
/*****************************************************************************/

// Reads the numbers of one object of a visual message, from the bracket that
// closes its name on, up to iMaxValues of them. Stops at the first thing
// that is not a number, so that a damaged object never eats the values of
// the next one. Sets *bTackle when a "t" follows the numbers.
int WorldModel::decodeSeeValues( char **strCursor, double *dValues,
                                 int iMaxValues, bool *bTackle )
{
  char *str = *strCursor;
  *bTackle = false;
  if( *str == ')' )
    str++;
  int iNr = 0;
  while( iNr < iMaxValues )
  {
    while( *str == ' ' )
      str++;
    if( ! isNumberStart( *str ) )
      break;
    char *strBefore = str;
    dValues[iNr++] = Parse::parseFirstDouble( &str );
    if( str == strBefore )      // a lone sign or mark: nothing was read
      advanceCursor( &str, 1 );
  }
  while( *str == ' ' )
    str++;
  if( *str == 't' && ( nextChar( str ) == ')' || nextChar( str ) == ' ' ) )
    *bTackle = true;
  *strCursor = str;
  return iNr;
}

void WorldModel::processLastSeeMessage( )
{
  // The buffer always holds a zero-terminated text (storeSeeMessage), and no
  // step below moves the cursor past that zero.
  char *strMsg = strLastSeeMessage;
  static const int MAX_SEE_VALUES = 9;   // distance, direction and 7 more

  Parse::parseFirstInt( &strMsg );       // the time
  ObjectT objMin = OBJECT_ILLEGAL;
  ObjectT objMax = OBJECT_ILLEGAL;
  char    strRest[MAX_MSG_WM];

  while( *strMsg != ')' && *strMsg != '\0' )
  {
    double dDist = UnknownDoubleValue, dDistChange = UnknownDoubleValue;
    double dDirChange = UnknownDoubleValue, dPointDir = UnknownDoubleValue;
    AngDeg angBody = UnknownAngleValue, angNeck = UnknownAngleValue;
    int    iDir = UnknownIntValue;
    bool   isGoalie = false, isTackling = false;

    advanceCursor( &strMsg, 2 );
    if( *strMsg == '\0' )
      break;
    ObjectT o = SoccerTypes::getObjectFromStr( &strMsg, &isGoalie,
                                               strTeamName );
    bool bUnknownPlayer = SoccerTypes::isPlayer( o ) &&
                          ! SoccerTypes::isKnownPlayer( o );
    if( o == OBJECT_ILLEGAL )
    {
      Log.log( LOG_MESSAGES, "Illegal object in: %s", strLastSeeMessage );
      Log.log( LOG_MESSAGES, "rest of message: %s", strMsg );
    }
    else if( SoccerTypes::isKnownPlayer( o ) )
      objMin = o;
    else if( bUnknownPlayer )
    {
      if( o == OBJECT_TEAMMATE_UNKNOWN &&
          ( objMin == OBJECT_ILLEGAL || SoccerTypes::isOpponent( objMin ) ) )
        objMin = OBJECT_TEAMMATE_1;
      else if( o == OBJECT_OPPONENT_UNKNOWN &&
               ( objMin == OBJECT_ILLEGAL || SoccerTypes::isTeammate( objMin ) ) )
        objMin = OBJECT_OPPONENT_1;
      else if( objMin == OBJECT_ILLEGAL )
        objMin = ( sideSide == SIDE_LEFT ) ? OBJECT_TEAMMATE_1
                                           : OBJECT_OPPONENT_1;
      else
        objMin = getSuccessorPlayer( objMin );
      if( objMin == getAgentObjectType( ) )
        objMin = getSuccessorPlayer( objMin );
      snprintf( strRest, sizeof( strRest ), "%s", strMsg );
      objMax = getMaxRangeUnknownPlayer( objMin, strRest );
    }

    double dValues[MAX_SEE_VALUES];
    int iNrValues = decodeSeeValues( &strMsg, dValues, MAX_SEE_VALUES,
                                     &isTackling );
    double dDir = UnknownDoubleValue;
    if( iNrValues == 1 )
      dDir = dValues[0];
    else if( iNrValues >= 2 )
    {
      dDist = dValues[0];
      dDir  = dValues[1];
      int iExtra = iNrValues - 2;
      double *dExtra = dValues + 2;
      switch( iExtra )
      {
        case 0:
          break;
        case 1:
          dPointDir = dExtra[0];
          break;
        case 2:
          dDistChange = dExtra[0];
          dDirChange  = dExtra[1];
          break;
        case 4:
        case 5:
          dDistChange = dExtra[0];
          dDirChange  = dExtra[1];
          angBody     = dExtra[2];
          angNeck     = dExtra[3];
          if( iExtra == 5 )
            dPointDir = dExtra[4];
          break;
        default:
          ERROR_LINE << "wrong param nr "
                     << iExtra;
          break;
      }
    }

    // Past the bracket that closes the object.
    Parse::gotoFirstOccurenceOf( ')', &strMsg );
    advanceCursor( &strMsg, 1 );

    if( iNrValues > 0 && ! isSeenPlace( dDist, dDir ) )
    {
      Log.log( LOG_MESSAGES, "(WorldModel::processLastSeeMessage) object %d at distance "
               "%g, direction %g left out", (int)o, dDist, dDir );
      continue;
    }
    if( iNrValues > 0 )
      iDir = (int)dDir;

    if( bUnknownPlayer && objMin != OBJECT_ILLEGAL )
    {
      if( objMin == objMax )
      {
        Log.log( LOG_PLAYER_RECORDS, "range, only %d left", objMin );
        o = objMin;
      }
      else if( SoccerTypes::isTeammate( objMin ) &&
               SoccerTypes::isTeammate( objMax ) )
        o = OBJECT_TEAMMATE_UNKNOWN;
      else if( SoccerTypes::isOpponent( objMin ) &&
               SoccerTypes::isOpponent( objMax ) )
        o = OBJECT_OPPONENT_UNKNOWN;
    }

    processNewObjectInfo( o, timeLastSeeMessage, dDist, iDir, dDistChange,
                          dDirChange, angBody, angNeck, isGoalie, objMin,
                          objMax, dPointDir, isTackling );
  }
}

ObjectT WorldModel::getMaxRangeUnknownPlayer( ObjectT obj, char *strMsg )
{
  (void)obj;
  static const int MAX_COLLECTED = 128;
  ObjectT objMax = ( sideSide == SIDE_LEFT ) ? OBJECT_OPPONENT_11
                                             : OBJECT_TEAMMATE_11;
  if( strMsg == nullptr )
    return objMax;

  ObjectT players[MAX_COLLECTED];
  int     iNrPlayers = 0;
  char   *str = strMsg;
  while( Parse::gotoFirstOccurenceOf( '(', &str ) != -1 )
  {
    char c = nextChar( str );
    if( c != 'p' && c != 'P' )
    {
      str++;
      continue;
    }
    bool    isGoalie;
    ObjectT o = SoccerTypes::getObjectFromStr( &str, &isGoalie, strTeamName );
    if( SoccerTypes::isPlayer( o ) && iNrPlayers < MAX_COLLECTED )
      players[iNrPlayers++] = o;
    if( *str != '\0' )
      str++;
  }
  Log.log( LOG_PLAYER_RECORDS, "list size %d", iNrPlayers );

  for( int i = iNrPlayers - 1; i >= 0; i-- )
  {
    ObjectT o = players[i];
    if( SoccerTypes::isKnownPlayer( o ) )
      objMax = o;
    else if( SoccerTypes::isOpponent( o ) && SoccerTypes::isTeammate( objMax ) )
      objMax = OBJECT_OPPONENT_11;
    else if( SoccerTypes::isTeammate( o ) && SoccerTypes::isOpponent( objMax ) )
      objMax = OBJECT_TEAMMATE_11;

    if( objMax == getAgentObjectType( ) )
      objMax = getPredecessorPlayer( objMax );
    objMax = getPredecessorPlayer( objMax );
    Log.log( LOG_PLAYER_RECORDS, "processs %d new obj_max: %d", o, objMax );
  }
  // The agent never appears in its own visual message.
  if( objMax == getAgentObjectType( ) )
    objMax = getPredecessorPlayer( objMax );
  return objMax;
}

void WorldModel::processNewObjectInfo( ObjectT o, Time time, double dDist,
                                       int iDir, double dDistChange,
                                       double dDirChange, AngDeg angRelBodyAng,
                                       AngDeg angRelNeckAng, bool isGoalie,
                                       ObjectT objMin, ObjectT objMax,
                                       double dPointDir, bool isTackling )
{
  if( o == OBJECT_ILLEGAL || dDist == UnknownDoubleValue )
    return;

  if( SoccerTypes::isFlag( o ) || SoccerTypes::isLine( o ) )
  {
    Object *object = getObjectPtrFromType( o );
    if( object == nullptr )
      return;
    AngDeg ang = iDir;
    if( SoccerTypes::isLine( o ) )
      ang = ( iDir < 0 ) ? iDir + 90.0 : iDir - 90.0;
    object->setRelativePosition( dDist, ang, time );
    object->setTimeLastSeen( time );
    object->setType( o );
    return;
  }

  bool bPlayer = SoccerTypes::isPlayer( o );
  if( ! bPlayer && o != OBJECT_BALL )
    return;                       // objects felt behind the back: (F), (G)
  if( o == getAgentObjectType( ) )
    return;                       // the agent never sees itself

  DynamicObject *object = nullptr;
  PlayerObject  *player = nullptr;
  if( bPlayer && ! SoccerTypes::isKnownPlayer( o ) )
  {
    if( iNrUnknownPlayers >= MAX_UNKNOWN_PLAYERS )
    {
      Log.log( LOG_MESSAGES, "(WorldModel::processNewObjectInfo) more than %d players "
               "of unknown number; dropped", MAX_UNKNOWN_PLAYERS );
      return;
    }
    player = &UnknownPlayers[iNrUnknownPlayers++];
    player->setIsKnownPlayer( false );
    player->setPossibleRange( objMin, objMax );
    object = player;
  }
  else
  {
    object = getDynamicPtrFromType( o );
    player = getPlayerPtrFromType( o );
    if( object == nullptr )
      return;
    if( player != nullptr )
      player->setIsKnownPlayer( true );
  }

  object->setRelativePosition( dDist, iDir, time );
  if( dDistChange != UnknownDoubleValue )
    object->setRelativeDistanceChange( dDistChange, time );
  if( dDirChange != UnknownDoubleValue )
    object->setRelativeAngleChange( dDirChange, time );
  object->setTimeLastSeen( time );

  if( player == nullptr )
    return;
  if( angRelBodyAng != UnknownAngleValue )
    player->setRelativeBodyAngle( angRelBodyAng, time );
  if( angRelNeckAng != UnknownAngleValue )
    player->setRelativeNeckAngle( angRelNeckAng, time );
  player->setIsGoalie( isGoalie );
  player->setType( o );
  if( isTackling )
  {
    if( player->getTimeTackle( ) + SS->getTackleCycles( ) < getCurrentTime( ) )
      player->setTimeTackle( getCurrentTime( ) - 1 );
  }
  else
    player->setTimeTackle( TIME_NEVER );
  if( dPointDir != UnknownDoubleValue )
    player->setGlobalArm( dPointDir, getCurrentTime( ) );

  if( ! SoccerTypes::isKnownPlayer( o ) )
    return;

  // The same player may still be tracked under a guessed identity: forget
  // the guess when it stands where this one was seen.
  ObjectSetT set = SoccerTypes::isTeammate( o ) ? OBJECT_SET_TEAMMATES
                                                : OBJECT_SET_OPPONENTS;
  double  dConfThr = PS->getPlayerConfThr( );
  double  dMinDist = 1000.0;
  ObjectT objClosest = OBJECT_ILLEGAL;
  int     iIndex;
  for( ObjectT obj = iterateObjectStart( iIndex, set, dConfThr );
       obj != OBJECT_ILLEGAL;
       obj = iterateObjectNext( iIndex, set, dConfThr ) )
  {
    if( obj == getAgentObjectType( ) || isKnownPlayer( obj ) )
      continue;
    double dDistObj = getRelativePosition( obj ).getDistanceTo(
                                          player->getRelativePosition( ) );
    if( dDistObj < dMinDist )
    {
      dMinDist   = dDistObj;
      objClosest = obj;
    }
  }
  iterateObjectDone( iIndex );

  if( objClosest != OBJECT_ILLEGAL &&
      dMinDist < PS->getPlayerDistTolerance( ) &&
      dMinDist < getMaxTraveledDistance( objClosest ) )
  {
    Log.log( LOG_PLAYER_MAPPING, "set time objMin %d to -1 mapped to  player %d %f %f",
             objClosest, o, dMinDist, getMaxTraveledDistance( objClosest ) );
    setTimeLastSeen( objClosest, TIME_NEVER );
  }
  else
    Log.log( LOG_PLAYER_MAPPING, "don't set time objMin %d to -1  player %d dist %f",
             objClosest, o, dMinDist );
}

void WorldModel::processLastSenseMessage( )
{
  // The buffer always holds a zero-terminated text (storeSenseMessage); the
  // scanning functions stop at its end.
  char *strStart = strLastSenseMessage;
  char *strMsg   = strStart;

  Parse::parseFirstInt( &strMsg );                    // the time
  Parse::gotoFirstOccurenceOf( ' ', &strMsg );        // " (view_mode"
  advanceCursor( &strMsg, 1 );
  Parse::gotoFirstOccurenceOf( ' ', &strMsg );        // " high normal)"
  Parse::gotoFirstNonSpace( &strMsg );
  ViewQualityT vq = SoccerTypes::getViewQualityFromStr( strMsg );
  Parse::gotoFirstSpaceOrClosingBracket( &strMsg );
  Parse::gotoFirstNonSpace( &strMsg );
  ViewAngleT   va = SoccerTypes::getViewAngleFromStr( strMsg );

  double dStamina = Parse::parseFirstDouble( &strMsg );
  double dEffort  = Parse::parseFirstDouble( &strMsg );
  double dSpeed   = Parse::parseFirstDouble( &strMsg );
  AngDeg angSpeed = Parse::parseFirstDouble( &strMsg );
  AngDeg angHead  = -Parse::parseFirstInt( &strMsg );

  static const CommandT COUNTERS[] = { CMD_KICK, CMD_DASH, CMD_TURN, CMD_SAY,
                                       CMD_TURNNECK, CMD_CATCH, CMD_MOVE,
                                       CMD_CHANGEVIEW };
  for( CommandT c : COUNTERS )
    setNrOfCommands( c, Parse::parseFirstInt( &strMsg ) );

  int    iArmMovable = Parse::parseFirstInt( &strMsg );
  int    iArmExpires = Parse::parseFirstInt( &strMsg );
  double dArmDist    = Parse::parseFirstDouble( &strMsg );
  AngDeg angArm      = Parse::parseFirstDouble( &strMsg );
  setNrOfCommands( CMD_POINTTO, Parse::parseFirstInt( &strMsg ) );

  // Focus: "(target l 10) (count 4)" or "(target none) (count 4)". The first
  // number is the target's when a team letter stands before it.
  int n = Parse::parseFirstInt( &strMsg );
  int iBack = ( n >= 10 && n <= 99 ) ? 4 : 3;
  if( strMsg - strStart >= iBack )
  {
    char cTeam = *( strMsg - iBack );
    Log.log( LOG_FOCUS, "focus %d |%c|", n, cTeam );
    if( cTeam == 'l' || cTeam == 'r' )
    {
      Log.log( LOG_FOCUS, "set focus: %d", n );
      if( n >= 1 && n <= MAX_TEAMMATES )
        setObjectFocus( SoccerTypes::getTeammateObjectFromIndex( n - 1 ) );
      n = Parse::parseFirstInt( &strMsg );
    }
  }
  setNrOfCommands( CMD_ATTENTIONTO, n );

  int iTackleExpires = Parse::parseFirstInt( &strMsg );
  setNrOfCommands( CMD_TACKLE, Parse::parseFirstInt( &strMsg ) );

  VecPosition posArm = VecPosition::getVecPositionFromPolar(
      dArmDist, VecPosition::normalizeAngle( angArm ) );
  processNewAgentInfo( vq, va, dStamina, dEffort, dSpeed, angSpeed, angHead,
                       iTackleExpires, iArmMovable, iArmExpires, posArm );
}

bool WorldModel::processNewAgentInfo( ViewQualityT vq, ViewAngleT va,
                                      double dStamina, double dEffort,
                                      double dSpeed, AngDeg angSpeed,
                                      AngDeg angHeadAngle, int iTackleExpires,
                                      int iArmMovable, int iArmExpires,
                                      VecPosition posArm )
{
  auto lock = lockStore( );
  Stamina stamina = agentObject.getStamina( );
  stamina.setStamina( dStamina );
  stamina.setEffort( dEffort );
  agentObject.setStamina( stamina );

  if( vq != VQ_ILLEGAL )
    agentObject.setViewQuality( vq );
  if( va != VA_ILLEGAL )
    agentObject.setViewAngle( va );

  agentObject.setSpeedRelToNeck(
      VecPosition::getVecPositionFromPolar( dSpeed, angSpeed ) );
  agentObject.setBodyAngleRelToNeck( angHeadAngle );
  agentObject.setTackleExpires( iTackleExpires );
  agentObject.setArmMovable( iArmMovable == 0 );
  agentObject.setArmExpires( iArmExpires );
  agentObject.setGlobalArmPosition( agentObject.getGlobalPosition( ) + posArm );
  return true;
}

/*****************************************************************************/
/************************** agent self-localisation **************************/
/*****************************************************************************/

namespace
{

// The final rounding of every seen distance.
const double QUANTIZE_STEP_DIST = 0.1;

// Particles are dropped when a flag's direction differs by more than this:
// the server rounds directions to whole degrees, and the neck angle taken
// from a line is rounded as well.
const double PARTICLE_MAX_ANGLE_DIFF = 1.0;

// The move of dynamic objects is bounded: after that many cycles the ball
// has stopped, and a count that jumped (a restarted server) must not run a
// long loop.
const int MAX_CYCLES_ADVANCE = 100;

// A uniform number in [0, 1): the generator's 32 bits divided by 2^32.
double drawUniform( std::mt19937 &rng )
{
  return rng( ) / 4294967296.0;
}

// Whether a command of the queue was sent in the cycle before t or in the
// one before that (the server executes it at the step that follows).
bool isSentInCycleBefore( const SoccerCommand &com, Time t )
{
  int iCycle = com.time.getTime( );
  return iCycle >= 0 &&
         ( iCycle == t.getTime( ) || iCycle == t.getTime( ) - 1 );
}

} // namespace

void WorldModel::setRandomSeed( unsigned int iSeed )
{
  m_rngParticles.seed( iSeed );
}

const VecPosition *WorldModel::getParticlesAgent( ) const
{
  return particlesPosAgent;
}

double WorldModel::invQuantizeMin( double dOutput, double dQuantizeStep ) const
{
  // A step of 0 (or less) means that the value is not quantised.
  if( ! ( dQuantizeStep > 0.0 ) )
    return std::max( 1.0e-10, dOutput );
  double dMin = ( rint( dOutput / dQuantizeStep ) - 0.5 ) * dQuantizeStep;
  return std::max( 1.0e-10, dMin );
}

double WorldModel::invQuantizeMax( double dOutput, double dQuantizeStep ) const
{
  if( ! ( dQuantizeStep > 0.0 ) )
    return dOutput;
  return ( rint( dOutput / dQuantizeStep ) + 0.5 ) * dQuantizeStep;
}

bool WorldModel::getMinMaxDistQuantizeValue( double dOutput, double *dMin,
                                             double *dMax, double x1,
                                             double x2 ) const
{
  if( dMin == nullptr || dMax == nullptr )
    return false;
  // The small offsets keep a reported value that lies exactly on a step
  // edge inside its own step.
  double dOutputBelow = dOutput - 1.0e-10;
  if( dOutputBelow < 0 )
    *dMin = 0.0;
  else
  {
    // The lower edge of the logarithm's step is not floored at zero as a
    // distance is: below 1 m the logarithm is negative, and a floor would
    // put the band's lower edge at 1 m, above the true distance.
    double dLog = log( invQuantizeMin( dOutputBelow, x2 ) );
    if( x1 > 0.0 )
      dLog = ( rint( dLog / x1 ) - 0.5 ) * x1;
    *dMin = exp( dLog );
  }
  *dMax = exp( invQuantizeMax( log( invQuantizeMax( dOutput + 1.0e-10, x2 ) ),
                               x1 ) );
  return true;
}

bool WorldModel::calculateStateAgent( VecPosition *posGlobal,
                                      VecPosition *velGlobal,
                                      AngDeg *angGlobal )
{
  if( posGlobal == nullptr || velGlobal == nullptr || angGlobal == nullptr )
  {
    ERROR_LINE << "null result pointer";
    return false;
  }

  // The neck angle from the line that is furthest away.
  AngDeg  angNeck = getAgentGlobalNeckAngle( );
  ObjectT objLine = getFurthestRelativeInSet( OBJECT_SET_LINES );
  if( objLine == OBJECT_ILLEGAL )
    Log.log( LOG_NOT_AS_EXPECTED, "(WorldModel::calculateStateAgent) no line in last see "
             "message" );
  else
    angNeck = VecPosition::normalizeAngle( getGlobalAngle( objLine ) -
                                           getRelativeAngle( objLine ) );

  // Without a line and without a neck angle from before, no particle can
  // be checked by direction: only the pairs of flags can tell.
  if( angNeck == UnknownAngleValue )
  {
    calculateStateAgent2( posGlobal, velGlobal, angGlobal );
    initParticlesAgent( *posGlobal );
    return false;
  }

  // Replace the particles' move after the body message by the velocity in
  // this better neck direction.
  VecPosition vel = agentObject.getSpeedRelToNeck( );
  vel.rotate( angNeck );
  if( SS->getPlayerDecay( ) > 0.0 )
    vel /= SS->getPlayerDecay( );
  updateParticlesAgent( vel, false );

  int iNrLeft = checkParticlesAgent( angNeck );
  if( iNrLeft == 0 )
  {
    initParticlesAgent( angNeck );
    iNrLeft = checkParticlesAgent( angNeck );
  }
  if( iNrLeft == 0 )
  {
    calculateStateAgent2( posGlobal, velGlobal, angGlobal );
    initParticlesAgent( *posGlobal );
    return false;
  }

  *posGlobal = averageParticles( particlesPosAgent, iNrLeft );
  resampleParticlesAgent( iNrLeft );

  AngDeg ang = calculateAngleAgentWithPos( *posGlobal );
  if( ang != UnknownAngleValue )
    angNeck = ang;
  *angGlobal = angNeck;
  *velGlobal = agentObject.getSpeedRelToNeck( );
  velGlobal->rotate( angNeck );
  return true;
}

void WorldModel::initParticlesAgent( AngDeg angGlobal )
{
  ObjectT objFlag = getClosestRelativeInSet( OBJECT_SET_FLAGS );
  if( objFlag == OBJECT_ILLEGAL )
  {
    Log.log( LOG_NOT_AS_EXPECTED, "(WorldModel::%s) no flag in last see message",
             "initParticlesAgent" );
    return;
  }

  double dMin, dMax;
  getMinMaxDistQuantizeValue( getRelativeDistance( objFlag ), &dMin, &dMax,
                              SS->getQuantizeStepL( ), QUANTIZE_STEP_DIST );
  AngDeg      angToAgent = getRelativeAngle( objFlag ) + 180.0 + angGlobal;
  VecPosition posFlag    = getGlobalPosition( objFlag );
  for( int i = 0; i < NR_PARTICLES_AGENT; i++ )
  {
    double dDist = dMin + drawUniform( m_rngParticles ) * ( dMax - dMin );
    AngDeg ang   = VecPosition::normalizeAngle(
        angToAgent - PARTICLE_MAX_ANGLE_DIFF +
        2.0 * PARTICLE_MAX_ANGLE_DIFF * drawUniform( m_rngParticles ) );
    particlesPosAgent[i] = posFlag +
                           VecPosition::getVecPositionFromPolar( dDist, ang );
  }
}

void WorldModel::initParticlesAgent( VecPosition posInitial )
{
  for( int i = 0; i < NR_PARTICLES_AGENT; i++ )
    particlesPosAgent[i] = posInitial;
}

int WorldModel::checkParticlesAgent( AngDeg angGlobalNeck )
{
  int iNrLeft = NR_PARTICLES_AGENT;
  int iIndex;
  for( ObjectT o = iterateObjectStart( iIndex, OBJECT_SET_FLAGS, 1.0 );
       o != OBJECT_ILLEGAL;
       o = iterateObjectNext( iIndex, OBJECT_SET_FLAGS, 1.0 ) )
  {
    double dMin, dMax;
    getMinMaxDistQuantizeValue( getRelativeDistance( o ), &dMin, &dMax,
                                SS->getQuantizeStepL( ), QUANTIZE_STEP_DIST );
    VecPosition posFlag = getGlobalPosition( o );
    AngDeg      angFlag = getRelativeAngle( o ) + angGlobalNeck;
    int iNrKept = 0;
    for( int i = 0; i < iNrLeft; i++ )
    {
      VecPosition posDiff = posFlag - particlesPosAgent[i];
      double      dDist   = posDiff.getMagnitude( );
      // the direction (an arc tangent) only for particles at the distance
      if( ! ( dDist > dMin && dDist < dMax ) )
        continue;
      AngDeg      angDiff = VecPosition::normalizeAngle(
                              posDiff.getDirection( ) - angFlag );
      if( fabs( angDiff ) <= PARTICLE_MAX_ANGLE_DIFF )
        particlesPosAgent[iNrKept++] = particlesPosAgent[i];
    }
    iNrLeft = iNrKept;
  }
  iterateObjectDone( iIndex );
  return iNrLeft;
}

void WorldModel::updateParticlesAgent( VecPosition vel, bool bAfterSense )
{
  for( int i = 0; i < NR_PARTICLES_AGENT; i++ )
  {
    if( ! bAfterSense )
      particlesPosAgent[i] -= m_velParticlesPrev;
    particlesPosAgent[i] += vel;
  }
  m_velParticlesPrev = vel;
}

VecPosition WorldModel::averageParticles( const VecPosition *posArray,
                                          int iLength ) const
{
  if( posArray == nullptr || iLength <= 0 )
    return VecPosition( UnknownDoubleValue, UnknownDoubleValue );
  VecPosition posSum( 0, 0 );
  for( int i = 0; i < iLength; i++ )
    posSum += posArray[i];
  return posSum / iLength;
}

void WorldModel::resampleParticlesAgent( int iLeft )
{
  if( iLeft <= 0 || iLeft > NR_PARTICLES_AGENT )
    return;
  for( int i = iLeft; i < NR_PARTICLES_AGENT; i++ )
  {
    int iFrom = (int)( drawUniform( m_rngParticles ) * iLeft );
    particlesPosAgent[i] = particlesPosAgent[std::min( iFrom, iLeft - 1 )];
  }
}

bool WorldModel::calculateStateAgent2( VecPosition *posGlobal,
                                       VecPosition *velGlobal,
                                       AngDeg *angGlobal )
{
  if( posGlobal == nullptr || velGlobal == nullptr || angGlobal == nullptr )
  {
    ERROR_LINE << "null result pointer";
    return false;
  }

  // Fuse the positions from every pair of flags, each weighted by the width
  // of the two distance bands (the variance of a uniform distribution).
  double dX = 0.0, dY = 0.0, dVar = UnknownDoubleValue;
  double dStepL = SS->getQuantizeStepL( );
  int    iIndex1, iIndex2;
  for( ObjectT o1 = iterateObjectStart( iIndex1, OBJECT_SET_FLAGS, 1.0 );
       o1 != OBJECT_ILLEGAL;
       o1 = iterateObjectNext( iIndex1, OBJECT_SET_FLAGS, 1.0 ) )
  {
    double dMin1, dMax1;
    getMinMaxDistQuantizeValue( getRelativeDistance( o1 ), &dMin1, &dMax1,
                                dStepL, QUANTIZE_STEP_DIST );
    iIndex2 = iIndex1;
    for( ObjectT o2 = iterateObjectNext( iIndex2, OBJECT_SET_FLAGS, 1.0 );
         o2 != OBJECT_ILLEGAL;
         o2 = iterateObjectNext( iIndex2, OBJECT_SET_FLAGS, 1.0 ) )
    {
      double dMin2, dMax2;
      getMinMaxDistQuantizeValue( getRelativeDistance( o2 ), &dMin2, &dMax2,
                                  dStepL, QUANTIZE_STEP_DIST );
      VecPosition pos = calculatePosAgentWith2Flags( o1, o2 );
      double dVarPair = ( dMax1 - dMin1 ) * ( dMax1 - dMin1 ) / 12.0 +
                        ( dMax2 - dMin2 ) * ( dMax2 - dMin2 ) / 12.0;
      if( pos.getX( ) == UnknownDoubleValue )
        continue;
      if( dVar == UnknownDoubleValue )
      {
        dX   = pos.getX( );
        dY   = pos.getY( );
        dVar = dVarPair;
      }
      else if( dVarPair + dVar > 0.0 )
      {
        double dK = dVar / ( dVarPair + dVar );
        dX   += dK * ( pos.getX( ) - dX );
        dY   += dK * ( pos.getY( ) - dY );
        dVar -= dK * dVar;
      }
    }
  }
  iterateObjectDone( iIndex1 );

  *posGlobal = VecPosition( dX, dY );
  *angGlobal = calculateAngleAgentWithPos( *posGlobal );
  *velGlobal = agentObject.getSpeedRelToNeck( );
  if( *angGlobal != UnknownAngleValue )
    velGlobal->rotate( *angGlobal );
  return true;
}

VecPosition WorldModel::calculatePosAgentWith2Flags( ObjectT objFlag1,
                                                     ObjectT objFlag2 ) const
{
  const VecPosition posUnknown( UnknownDoubleValue, UnknownDoubleValue );
  if( getObjectPtrFromType( objFlag1 ) == nullptr ||
      getObjectPtrFromType( objFlag2 ) == nullptr )
    return posUnknown;

  VecPosition posA = getGlobalPosition( objFlag1 );
  VecPosition posB = getGlobalPosition( objFlag2 );
  double dRA = getRelativeDistance( objFlag1 );
  double dRB = getRelativeDistance( objFlag2 );
  AngDeg angA = getRelativeAngle( objFlag1 );
  AngDeg angB = getRelativeAngle( objFlag2 );

  // Of the two intersections of the distance circles, the one from which
  // the flags appear in the seen order.
  double dSign = ( angB - angA > 0 ) ? 1.0 : -1.0;
  double dL    = posA.getDistanceTo( posB );
  if( ! ( dL > EPSILON ) )
    return posUnknown;
  double dDx   = ( posB.getX( ) - posA.getX( ) ) / dL;
  double dDy   = ( posB.getY( ) - posA.getY( ) ) / dL;
  double dPar  = ( dRA * dRA + dL * dL - dRB * dRB ) / ( 2.0 * dL );
  double dOrth2 = dRA * dRA - dPar * dPar;
  double dOrth = dOrth2 > 0 ? sqrt( dOrth2 ) : 0.0;
  return VecPosition( posA.getX( ) + dPar * dDx - dSign * dOrth * dDy,
                      posA.getY( ) + dPar * dDy + dSign * dOrth * dDx );
}

AngDeg WorldModel::calculateAngleAgentWithPos( VecPosition pos ) const
{
  double dCos = 0.0, dSin = 0.0;
  int    iNrFlags = 0;
  int    iIndex;
  for( ObjectT o = iterateObjectStart( iIndex, OBJECT_SET_FLAGS, 1.0 );
       o != OBJECT_ILLEGAL;
       o = iterateObjectNext( iIndex, OBJECT_SET_FLAGS, 1.0 ) )
  {
    AngDeg ang = VecPosition::normalizeAngle(
        ( getGlobalPosition( o ) - pos ).getDirection( ) -
        getRelativeAngle( o ) );
    dCos += cosDeg( ang );
    dSin += sinDeg( ang );
    iNrFlags++;
  }
  iterateObjectDone( iIndex );
  if( iNrFlags == 0 )
    return UnknownAngleValue;
  return VecPosition::normalizeAngle( atan2Deg( dSin / iNrFlags,
                                                dCos / iNrFlags ) );
}

/*****************************************************************************/
/****************************** ball estimation ******************************/
/*****************************************************************************/

VecPosition WorldModel::calculateVelocityDynamicObject( ObjectT o ) const
{
  const DynamicObject *object = getDynamicPtrFromType( o );
  if( object == nullptr )
    return VecPosition( UnknownDoubleValue, UnknownDoubleValue );

  // The distance change is the speed away from the agent, the direction
  // change the turning of the line of sight: together the velocity relative
  // to the agent's neck.
  double dDist       = object->getRelativeDistance( );
  AngDeg ang         = object->getRelativeAngle( );
  double dDistChange = object->getRelativeDistanceChange( );
  AngRad angChange   = Deg2Rad( object->getRelativeAngleChange( ) );
  VecPosition vel( dDistChange * cosDeg( ang ) -
                     angChange * dDist * sinDeg( ang ),
                   dDistChange * sinDeg( ang ) +
                     angChange * dDist * cosDeg( ang ) );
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
  VecPosition posAgent = getAgentGlobalPosition( );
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
  VecPosition pos = posAgent + VecPosition::getVecPositionFromPolar(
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
  VecPosition vel          = velPredicted;
  double      dBallDecay   = SS->getBallDecay( );

  bool bVelocitySeen = Ball.getTimeChangeInformation( ) == Ball.getTimeLastSeen( );
  if( bVelocitySeen )
  {
    vel = calculateVelocityDynamicObject( OBJECT_BALL );
    Log.log( LOG_BALL_VELOCITY, "vel based on change info: (%f,%f)", vel.getX( ),
             vel.getY( ) );
    // When the seen change agrees with the prediction within the noise,
    // both are worth the same.
    double dTolerance = 2.0 * SS->getBallRand( ) * velPredicted.getMagnitude( );
    if( fabs( vel.getX( ) - velPredicted.getX( ) ) <= dTolerance &&
        fabs( vel.getY( ) - velPredicted.getY( ) ) <= dTolerance )
    {
      vel = ( vel + velPredicted ) / 2.0;
      Log.log( LOG_BALL_VELOCITY, "average ball vel to (%f,%f)", vel.getX( ), vel.getY( ) );
    }
  }
  else if( Ball.getRelativeDistance( ) < SS->getVisibleDistance( ) )
  {
    int iCyclesBetween =
        timeLastSeeMessage - Ball.getTimeGlobalPosDerivedFromSee( );
    if( iCyclesBetween >= 1 && iCyclesBetween <= 2 )
    {
      // The agent's own localisation jump is no motion of the ball.
      VecPosition posPrev = Ball.getGlobalPositionLastSee( );
      VecPosition posDiff = agentObject.getPositionDifference( );
      VecPosition velDiff = pos - posPrev - posDiff;
      Log.log( LOG_KICKING, "2 pos: ball(%f,%f), ball_prev(%f,%f), agentdiff(%f,%f)",
               pos.getX( ), pos.getY( ), posPrev.getX( ), posPrev.getY( ),
               posDiff.getX( ), posDiff.getY( ) );
      if( iCyclesBetween == 1 && ! m_bWasCollision )
      {
        vel = velDiff * dBallDecay;
        Log.log( LOG_BALL_VELOCITY, "vel based on 2 pos: (%f,%f)", vel.getX( ), vel.getY( ) );
        Log.log( LOG_KICKING, "vel based on 2 pos: (%f,%f)", vel.getX( ), vel.getY( ) );
      }
      else if( iCyclesBetween == 2 && ! m_bWasCollision )
      {
        VecPosition velFirst  = velDiff / ( 1.0 + dBallDecay );
        VecPosition velSecond = velFirst * dBallDecay;
        VecPosition posBetween = pos - velSecond;
        double dDistPlayer;
        getClosestInSetTo( OBJECT_SET_PLAYERS, posBetween, &dDistPlayer );
        // Only when nobody can have touched the ball in between.
        if( dDistPlayer > SS->getMaximalKickDist( ) && ! m_bPerformedKick &&
            getCurrentTime( ) - m_timeLastCollision >= 4 )
        {
          vel = velSecond * dBallDecay;
          Log.log( LOG_BALL_VELOCITY, "vel based on 3 pos: (%f,%f)", vel.getX( ),
                   vel.getY( ) );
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
  else if( ! bVelocitySeen && getNrInSetInCircle( OBJECT_SET_OPPONENTS,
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

  Log.log( LOG_BALL_VELOCITY, "final ball vel: (%f,%f)", vel.getX( ), vel.getY( ) );
  if( Ball.getRelativeDistance( ) < SS->getVisibleDistance( ) )
    Log.log( LOG_KICKING, "direction old: %f, new: %f",
             ( Ball.getGlobalPositionLastSee( ) - posAgent ).getDirection( ),
             ( pos - posAgent ).getDirection( ) );

  *posGlobal = pos;
  *velGlobal = vel;
  return true;
}

/*****************************************************************************/
/****************************** player tracking ******************************/
/*****************************************************************************/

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
  AngDeg      angNeck  = getAgentGlobalNeckAngle( );
  double      dTolerance = PS->getPlayerDistTolerance( );

  for( int j = 0; j < iNrUnknownPlayers && j < MAX_UNKNOWN_PLAYERS; j++ )
  {
    PlayerObject &unknown = UnknownPlayers[j];
    ObjectT objKind = unknown.getType( );
    VecPosition pos = posAgent + VecPosition::getVecPositionFromPolar(
        unknown.getRelativeDistance( ),
        VecPosition::normalizeAngle( unknown.getRelativeAngle( ) + angNeck ) );
    Log.log( LOG_PLAYER_MAPPING, "map unknown player: %d %f %f (%f,%f) neck %f", objKind,
             unknown.getRelativeDistance( ), unknown.getRelativeAngle( ),
             pos.getX( ), pos.getY( ), angNeck );

    // The nearest tracked player of the team(s) it can belong to that was
    // not seen in this message and whose number the message order allows.
    ObjectT objNearest = OBJECT_ILLEGAL;
    double  dNearest   = 1000.0;
    for( int iTeam = 0; iTeam < 2; iTeam++ )
    {
      bool bTeammates = ( iTeam == 0 );
      if( bTeammates ? SoccerTypes::isOpponent( objKind )
                     : SoccerTypes::isTeammate( objKind ) )
        continue;
      ObjectSetT set = bTeammates ? OBJECT_SET_TEAMMATES : OBJECT_SET_OPPONENTS;
      int iIndex;
      for( ObjectT o = iterateObjectStart( iIndex, set, 0.0 );
           o != OBJECT_ILLEGAL;
           o = iterateObjectNext( iIndex, set, 0.0 ) )
      {
        VecPosition posObj = getGlobalPosition( o );
        if( ! isConfidenceGood( o ) || getTimeLastSeen( o ) == time ||
            ! isInIdentityRange( o, unknown.getMinRange( ),
                                 unknown.getMaxRange( ) ) )
        {
          if( o != getAgentObjectType( ) )
            Log.log( LOG_PLAYER_MAPPING, "not possible: distance with %d (%f,%f) conf %d  "
                     "                         last_seen (%d,%d), now (%d,%d)",
                     o, posObj.getX( ), posObj.getY( ),
                     (int)isConfidenceGood( o ),
                     getTimeLastSeen( o ).getTime( ),
                     getTimeLastSeen( o ).getTimeStopped( ), time.getTime( ),
                     time.getTimeStopped( ) );
          continue;
        }
        double dDist = posObj.getDistanceTo( pos );
        Log.log( LOG_PLAYER_MAPPING, "distance with %d %f (%f,%f)", o, dDist, posObj.getX( ),
                 posObj.getY( ) );
        if( dDist < dNearest )
        {
          dNearest   = dDist;
          objNearest = o;
        }
      }
      iterateObjectDone( iIndex );
    }
    double dMaxMove = getMaxTraveledDistance( objNearest );
    Log.log( LOG_PLAYER_MAPPING, "closest obj %d, found %f, max_move %f rel_dist %f type %d",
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
      Log.log( LOG_PLAYER_MAPPING, "map to known teammate %d (%f,%f) conf %f", objSlot,
               pos.getX( ), pos.getY( ), getConfidence( objSlot ) );
    else
      Log.log( LOG_PLAYER_MAPPING, "map to known opponent %d (time %d)", objSlot,
               getTimeLastSeen( objSlot ).getTime( ) );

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
  AngDeg      angHalfView = SoccerTypes::getHalfViewAngleValue(
                              agentObject.getViewAngle( ) );
  AngDeg      angCone     = 0.65 * angHalfView;   // the reliable part
  VecPosition posAgent    = getAgentGlobalPosition( );
  AngDeg      angNeck     = getAgentGlobalNeckAngle( );
  double      dVisible    = SS->getVisibleDistance( );
  Time        timeNow     = getCurrentTime( );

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
    bool bOppHasIt = objOpp != OBJECT_ILLEGAL && dDistOpp < 2.0;
    if( bInCone && bOppHasIt )
      bOppHasIt = getRelativeDistance( objOpp ) < 4.5 &&
                  getTimeLastSeen( objOpp ) != timeLastSeeMessage;
    if( bOppHasIt )
    {
      Ball.setGlobalPosition( getGlobalPosition( objOpp ),
                              Ball.getTimeGlobalPosition( ) );
      Log.log( LOG_OUT_OF_VIEW, "ball not seen, but opp close, set ball to that pos" );
    }
    else
    {
      Ball.setTimeLastSeen( TIME_NEVER );
      Log.log( LOG_OUT_OF_VIEW, bInCone ? "ball not in cone: set time ball at -1 %f %f"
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
    bool   bSeen  = object->getTimeLastSeen( ) == timeLastSeeMessage;
    AngDeg angRel = getRelativeAngle( o );
    if( fabs( angRel ) < angCone && ! bSeen && o != objOppGoalie )
    {
      Log.log( LOG_OUT_OF_VIEW, "opponent %d not in cone: (angle %f>%f) see (%d,%d)", o,
               angRel, angCone, timeLastSeeMessage.getTime( ),
               timeLastSeeMessage.getTimeStopped( ) );
      VecPosition posOpp = getGlobalPosition( o );
      AngDeg      ang    = ( posOpp - posAgent ).getDirection( );
      if( fabs( VecPosition::normalizeAngle( ang - angNeck ) ) < 10.0 &&
          timeNow - getTimeGlobalAngles( o ) <= 3 )
        ang = ( posOpp + VecPosition::getVecPositionFromPolar(
                  2.0, getGlobalBodyAngle( o ) ) - posAgent ).getDirection( );
      AngDeg angEdge = VecPosition::normalizeAngle(
          VecPosition::normalizeAngle( ang - angNeck ) > 0
            ? angNeck + angHalfView : angNeck - angHalfView );
      if( fabs( angRel ) + 20.0 <= angCone )
      {
        object->setTimeLastSeen( TIME_NEVER );
        Log.log( LOG_OUT_OF_VIEW, "remove opponent not in cone at angle %f %f %f", angRel,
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
          Log.log( LOG_OUT_OF_VIEW, "do not reposition opp too far dist %f", dMove );
      }
    }
    if( getRelativeDistance( o ) < dVisible && ! bSeen )
    {
      AngDeg angOpp = ( getGlobalPosition( o ) - posAgent ).getDirection( );
      object->setGlobalPosition( posAgent +
          VecPosition::getVecPositionFromPolar( dVisible, angOpp ), timeNow );
      updateObjectRelativeFromGlobal( o );
      Log.log( LOG_OUT_OF_VIEW, "opp %d not felt, place him outside vis. dist", o );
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
      Log.log( LOG_OUT_OF_VIEW, "teammate %d not in cone: (angle %f>%f) see (%d,%d)", o,
               angRel, angCone, timeLastSeeMessage.getTime( ),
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
  VecPosition posObj  = getGlobalPosition( o );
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
        iExtra--;                                   // it must turn first
      if( getGlobalVelocity( o ).getMagnitude( ) < 0.2 )
        iExtra--;
    }
    double dExtra = std::max( 0, iExtra ) * 0.7;
    if( getTimeLastSeen( o ) != timeLastSeeMessage &&
        timeLastSeeMessage == timeNow &&
        dDist - dExtra < SS->getVisibleDistance( ) )
    {
      dExtra = dDist - SS->getVisibleDistance( );   // it would have been felt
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
  double dExp   = SS->getTackleExponent( );
  // Without reach in that direction the ball cannot be tackled at all.
  double dPartX = ( posRel.getX( ) == 0.0 ) ? 0.0
                : ( dReach > 0.0 ) ? pow( fabs( posRel.getX( ) ) / dReach, dExp )
                                   : HUGE_VAL;
  double dPartY = ( SS->getTackleWidth( ) > 0.0 )
                ? pow( fabs( posRel.getY( ) ) / SS->getTackleWidth( ), dExp )
                : HUGE_VAL;
  double dProb  = std::max( 0.0, 1.0 - ( dPartX + dPartY ) );
  Log.log( LOG_OUT_OF_VIEW, "tackle relpos o %d: (%f,%f) dist %f body %f extra %d %d: "
           "prob %f", o, posRel.getX( ), posRel.getY( ), dDist, angBody,
           iExtra, iExtraCycles, dProb );
  return dProb;
}

/*****************************************************************************/
/******************* dead reckoning after a body message *********************/
/*****************************************************************************/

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

/*****************************************************************************/
/*************************** heard information *******************************/
/*****************************************************************************/

namespace
{

// A stored teammate message: the ten characters of a coded say text, then
// the hear message's closing quote and bracket.
const int COMM_MSG_LENGTH = 12;

// Heard positions farther than this outside the field are not believed:
// the speaker's own picture never puts a ball or a player there.
const double COMM_FIELD_MARGIN = 5.0;

// Heard ball speeds may exceed the server's limit by the truncation of the
// coding and the noise of the speaker's estimate, but not by more.
const double COMM_SPEED_MARGIN = 0.5;

// A message this many cycles old or older describes a ball long gone.
const int COMM_MAX_AGE = 100;

// A coded digit is "0" to "9", or a few places below "0" where the
// speaker's arithmetic went below zero (a ball a little beyond a line).
bool isCodedDigit( char c )
{
  return c >= '0' - 9 && c <= '9';
}

int codedDigit( const char *str, int i )
{
  return str[i] - '0';
}

bool isDecimalDigit( char c )
{
  return c >= '0' && c <= '9';
}

// The offside letter: "a" to "z" for 0 to 25 metres, "A" to "Z" for 26 to 51.
bool decodeOffsideLetter( char c, double *dX )
{
  if( c >= 'a' && c <= 'z' )
    *dX = c - 'a';
  else if( c >= 'A' && c <= 'Z' )
    *dX = 26 + ( c - 'A' );
  else
    return false;
  return true;
}

// Every coded message ends where the hear message closes its text.
bool hasCodedLength( const char *str )
{
  return strnlen( str, COMM_MSG_LENGTH + 1 ) == (size_t)COMM_MSG_LENGTH &&
         str[COMM_MSG_LENGTH - 2] == '"' && str[COMM_MSG_LENGTH - 1] == ')';
}

// Ball: two digits each for x + 48, y + 34, and vx + 2.7 and vy + 2.7 in
// tenths.
bool decodeBallMessage( const char *str, VecPosition *pos, VecPosition *vel )
{
  if( ! hasCodedLength( str ) || ! isDecimalDigit( str[2] ) )
    return false;
  for( int i = 3; i < 10; i++ )
    if( ! isCodedDigit( str[i] ) )
      return false;
  pos->setVecPosition( 10 * codedDigit( str, 2 ) + codedDigit( str, 3 ) - 48,
                       10 * codedDigit( str, 4 ) + codedDigit( str, 5 ) - 34 );
  vel->setVecPosition( codedDigit( str, 6 ) + codedDigit( str, 7 ) / 10.0 - 2.7,
                       codedDigit( str, 8 ) + codedDigit( str, 9 ) / 10.0 - 2.7 );
  return true;
}

// The integer written in str[iFrom] up to str[iTo - 1], with an optional
// minus sign when bSigned; nothing else may stand there.
bool decodeCodedInt( const char *str, int iFrom, int iTo, bool bSigned, int *i )
{
  bool bNegative = bSigned && str[iFrom] == '-';
  int  k         = bNegative ? iFrom + 1 : iFrom;
  if( k >= iTo )
    return false;
  int iValue = 0;
  for( ; k < iTo; k++ )
  {
    if( ! isDecimalDigit( str[k] ) )
      return false;
    iValue = 10 * iValue + ( str[k] - '0' );
  }
  *i = bNegative ? -iValue : iValue;
  return true;
}

// Opponent attacker: its letter "a" to "k", |x| in tenths, a blank, y in
// tenths (the attacker stands in the own half, so x is negative).
bool decodeOpponentMessage( const char *str, ObjectT *obj, VecPosition *pos )
{
  if( ! hasCodedLength( str ) || str[2] < 'a' || str[2] > 'k' ||
      str[6] != ' ' )
    return false;
  int iX, iY;
  if( ! decodeCodedInt( str, 3, 6, false, &iX ) ||
      ! decodeCodedInt( str, 7, 10, true, &iY ) )
    return false;
  *obj = SoccerTypes::getOpponentObjectFromIndex( str[2] - 'a' );
  pos->setVecPosition( -iX / 10.0, iY / 10.0 );
  return true;
}

} // namespace

bool WorldModel::storePlayerMessage( int iPlayer, const char *strMsg,
                                     int iCycle )
{
  if( strMsg == nullptr || strnlen( strMsg, MAX_MSG_WM ) >= (size_t)MAX_MSG_WM )
  {
    ERROR_LINE << "message missing or longer "
               << "than " << MAX_MSG_WM - 1 << " characters; refused";
    return false;
  }
  auto lock = lockStore( );
  snprintf( m_strPlayerMsg, MAX_MSG_WM, "%s", strMsg );
  m_iCycleInMsg    = iCycle;
  m_timePlayerMsg  = getCurrentTime( );
  m_iMessageSender = iPlayer;
  m_iNrPlayerMsgsHeard++;
  return true;
}

bool WorldModel::processPlayerMessage( )
{
  // the sensing thread checked the sender and the cycle letter; the rest of
  // the text is checked here, and whatever fails a check is dropped
  int iDiff = getCurrentCycle( ) - m_iCycleInMsg;
  if( iDiff < 0 || iDiff >= COMM_MAX_AGE )
  {
    Log.log( LOG_COMMUNICATION, "drop comm msg of cycle %d at %d", m_iCycleInMsg,
             getCurrentCycle( ) );
    return false;
  }
  double dAge = iDiff / 100.0;

  double dOffsideX;
  if( strnlen( m_strPlayerMsg, 2 ) < 2 ||
      ! decodeOffsideLetter( m_strPlayerMsg[1], &dOffsideX ) )
    return false;
  m_dCommOffsideX    = dOffsideX;
  m_timeCommOffsideX = getCurrentTime( ) - 1;

  VecPosition pos, vel;
  ObjectT     obj;
  if( decodeBallMessage( m_strPlayerMsg, &pos, &vel ) )
    processHeardBall( pos, vel, iDiff, dAge );
  else if( decodeOpponentMessage( m_strPlayerMsg, &obj, &pos ) )
    processPerfectHearInfo( obj, pos, 0.99 );
  return true;
}

// Takes a heard ball where the agent's own picture of it is weaker: never
// seen, or not seen near for a while, or older than the message and moving
// otherwise.
void WorldModel::processHeardBall( VecPosition pos, VecPosition vel, int iDiff,
                                   double dAge )
{
  if( ! isInField( pos, -COMM_FIELD_MARGIN ) ||
      vel.getMagnitude( ) > SS->getBallSpeedMax( ) + COMM_SPEED_MARGIN )
  {
    Log.log( LOG_COMMUNICATION, "drop comm ball (%1.2f,%1.2f)(%1.2f,%1.2f)", pos.getX( ),
             pos.getY( ), vel.getX( ), vel.getY( ) );
    return;
  }
  for( int i = 0; i < iDiff; i++ )
  {
    pos += vel;
    vel *= SS->getBallDecay( );
  }

  int    iTimeChange = getTimeChangeInformation( OBJECT_BALL ).getTime( );
  int    iSinceChange = getCurrentCycle( ) - iTimeChange;
  bool   bFar        = getRelativeDistance( OBJECT_BALL ) > SS->getVisibleDistance( );
  double dVelDiff    = ( vel - getGlobalVelocity( OBJECT_BALL ) ).getMagnitude( );
  int    iLastSeen   = getTimeLastSeen( OBJECT_BALL ).getTime( );
  bool   bNeverSeen  = iLastSeen < 0;

  if( bNeverSeen ||
      ( iSinceChange > 3 && bFar ) ||
      ( iSinceChange > iDiff && dVelDiff > 0.3 && bFar ) )
  {
    Log.log( LOG_COMMUNICATION, "update ball comm. (%1.2f,%1.2f)(%1.2f,%1.2f) diff %d, last %d",
             pos.getX( ), pos.getY( ), vel.getX( ), vel.getY( ), iDiff,
             iLastSeen );
    Log.log( LOG_HEARD_BALL, "update ball from comm (%1.2f,%1.2f)(%1.2f,%1.2f) diff %d",
             pos.getX( ), pos.getY( ), vel.getX( ), vel.getY( ), iDiff );
    processPerfectHearInfoBall( pos, vel, 1.0 - dAge - 0.01 );
  }
  else
    Log.log( LOG_COMMUNICATION, "do not update ball time_change %d, now %d, diff %d, d %f",
             iTimeChange, getCurrentCycle( ), iDiff, dVelDiff );
}

bool WorldModel::processPerfectHearInfoBall( VecPosition posGlobal,
                                             VecPosition vel, double dConf )
{
  if( ! isInField( posGlobal, -COMM_FIELD_MARGIN ) || dConf > 1.0 )
    return false;
  Log.log( LOG_INTERCEPT_STEPS, "ball conf: %f %d", getConfidence( OBJECT_BALL ),
           getTimeLastSeen( OBJECT_BALL ).getTime( ) );
  if( getConfidence( OBJECT_BALL ) >= dConf &&
      ( vel - getGlobalVelocity( OBJECT_BALL ) ).getMagnitude( ) <= 0.3 )
    return false;

  Time time = getTimeFromConfidence( dConf );
  Ball.setGlobalPosition( posGlobal, time );
  Ball.setGlobalVelocity( vel, time );
  Ball.setTimeLastSeen( time );
  updateObjectRelativeFromGlobal( OBJECT_BALL );
  timeLastHearMessage = getCurrentTime( );
  m_timeHeardBall     = getCurrentTime( );
  return true;
}

bool WorldModel::processPerfectHearInfo( ObjectT o, VecPosition posGlobal,
                                         double dConf, bool bIsGoalie )
{
  if( o == OBJECT_BALL || o == getAgentObjectType( ) ||
      ! isInField( posGlobal, -COMM_FIELD_MARGIN ) || dConf > 1.0 )
    return false;
  if( ! SoccerTypes::isKnownPlayer( o ) )
    return processUnsureHearInfo( o, posGlobal, dConf );
  PlayerObject *player = dynamic_cast<PlayerObject *>( getObjectPtrFromType( o ) );
  if( player == nullptr )
    return false;
  if( getConfidence( o ) >= dConf && player->getIsKnownPlayer( ) )
    return false;

  Time time = getTimeFromConfidence( dConf );
  player->setGlobalPosition( posGlobal, time );
  player->setTimeLastSeen( time );
  player->setGlobalVelocity( VecPosition( 0, 0 ), time );
  player->setIsKnownPlayer( true );
  player->setIsGoalie( bIsGoalie );
  updateObjectRelativeFromGlobal( o );
  timeLastHearMessage = getCurrentTime( );
  return true;
}

bool WorldModel::processUnsureHearInfo( ObjectT o, VecPosition pos, double dConf )
{
  ObjectSetT set;
  if( o == OBJECT_TEAMMATE_UNKNOWN )
    set = OBJECT_SET_TEAMMATES;
  else if( o == OBJECT_OPPONENT_UNKNOWN )
    set = OBJECT_SET_OPPONENTS;
  else
    return false;
  if( ! isInField( pos, -COMM_FIELD_MARGIN ) )
    return false;

  double  dDist;
  ObjectT objClosest = getClosestInSetTo( set, pos, &dDist );
  bool    bNear      = dDist < PS->getPlayerDistTolerance( );
  if( objClosest == getAgentObjectType( ) && bNear )
    return false;                         // the message was about the agent
  if( SoccerTypes::isKnownPlayer( objClosest ) && bNear )
  {
    processPerfectHearInfo( objClosest, pos, dConf );
    return true;
  }

  // a player nobody knows of: the first free slot, its number guessed
  ObjectT objSlot = getFirstEmptySpotInSet( set );
  if( objSlot == OBJECT_ILLEGAL )
    return true;
  processPerfectHearInfo( objSlot, pos, dConf );
  setIsKnownPlayer( objSlot, false );
  return true;
}

int WorldModel::getNrPlayerMessagesHeard( ) const
{
  return m_iNrPlayerMsgsHeard;
}

Time WorldModel::getTimeHeardBall( ) const
{
  return m_timeHeardBall;
}
