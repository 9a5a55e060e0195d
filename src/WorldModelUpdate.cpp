#include "WorldModel.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Logger.h"
#include "Parse.h"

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
    Log.log( 3, "(WorldModel::updateAll) missed a sense??" );

  bool bFullState = isFullStateOn( SIDE_ILLEGAL );
  if( bFullState )
  {
    Log.log( 4, "full state is on" );
    updateRelativeFromGlobal( );
    timeLastSenseMessage = timeLastRecvSeeMessage;
    timeLastSeeMessage   = timeLastRecvSeeMessage;
  }
  else
  {
    Log.log( 4, "full state is off" );

    // A cycle that went back (a restarted server) must not leave a visual
    // message of the old count pending for ever: it is dropped.
    if( timeLastRecvSenseMessage < m_timeLastSenseUpdate &&
        timeLastRecvSeeMessage > timeLastRecvSenseMessage )
    {
      Log.log( 2, "(WorldModel::updateAll) time went back; see of %d dropped",
               timeLastRecvSeeMessage.getTime( ) );
      m_timeLastSeeUpdate = timeLastRecvSeeMessage;
    }

    // Pending means "not yet applied": a time that differs from the one
    // last applied, so that a cycle going back is still applied.
    bool bSeePending   = timeLastRecvSeeMessage   != m_timeLastSeeUpdate;
    bool bSensePending = timeLastRecvSenseMessage != m_timeLastSenseUpdate;

    auto runSense = [&]( ) {
      Log.log( 3, "update sense" );
      timeLastSenseMessage = timeLastRecvSenseMessage;
      bSenseDone = true;
      return updateAfterSenseMessage( );
    };
    auto runSee = [&]( ) {
      Log.log( 3, "update see" );
      timeLastSeeMessage = timeLastRecvSeeMessage;
      bSeeDone = true;
      return updateAfterSeeMessage( );
    };

    if( bSeePending && bSensePending )
    {
      Log.log( 3, "!!! Two updates !!! " );
      Log.log( 3, "see: %d sense: %d", timeLastRecvSeeMessage.getTime( ),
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
    Log.log( 3, "update hear" );
    m_timeLastSayUpdate = m_timePlayerMsg;
    processPlayerMessage( );
  }

  // Holes: a command queued for the previous cycle that was not executed.
  if( ! isQueuedActionPerformed( ) &&
      m_timeLastHoleRecorded != getCurrentTime( ) && ! bFullState )
  {
    Log.log( 2, "HOLE recorded" );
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
  if( Log.isInLogLevel( 456 ) )
    logObjectInformation( 456, getAgentObjectType( ) );
  if( bSeeDone )
    Log.logWithTime( 3, "  finished update_all see; start determining action" );
  if( bSenseDone )
    Log.logWithTime( 3, "  finished update_all sense;start determining action" );
  if( Log.isInLogLevel( 459 ) )
  {
    Log.log( 459, "%s%s", strLastSeeMessage, strLastSenseMessage );
    show( OBJECT_BALL, Log.getOutputStream( ) );
    show( OBJECT_SET_PLAYERS, Log.getOutputStream( ) );
  }
  if( Log.isInLogLevel( 101 ) && getRelativeDistance( OBJECT_BALL ) < 2.0 )
    show( OBJECT_BALL, Log.getOutputStream( ) );
  if( Log.isInLogLevel( 556 ) &&
      getRelativeDistance( OBJECT_BALL ) < SS->getVisibleDistance( ) )
  {
    Log.log( 556, "%s", strLastSeeMessage );
    show( OBJECT_SET_PLAYERS, Log.getOutputStream( ) );
    show( OBJECT_BALL, Log.getOutputStream( ) );
  }
  // The drawings of the fastest players and of the offside line come with
  // the prediction and positioning queries they draw.
  if( LogDraw.isInLogLevel( 701 ) )
    drawCoordinationGraph( );

  return bReturn;
}

bool WorldModel::updateAfterSeeMessage( )
{
  processLastSeeMessage( );
  if( getCurrentCycle( ) != -1 )
    updateAgentObjectAfterSee( );
  mapUnknownPlayers( timeLastSeeMessage );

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

  if( Log.isInLogLevel( 2 ) )
    show( OBJECT_BALL, Log.getOutputStream( ) );
  removeGhosts( );
  if( Log.isInLogLevel( 2 ) )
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
  PlayerObject *player =
      dynamic_cast<PlayerObject *>( getObjectPtrFromType( o ) );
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
  if( ! isBeforeKickOff( ) )
  {
    for( ObjectT o = iterateObjectStart( iIndex, OBJECT_SET_PLAYERS, dConfThr );
         o != OBJECT_ILLEGAL;
         o = iterateObjectNext( iIndex, OBJECT_SET_PLAYERS, dConfThr ) )
    {
      Time timePos = getTimeGlobalPosition( o );
      if( o != getAgentObjectType( ) && timePos.getTime( ) > 0 )
        updateDynamicObjectForNextCycle( o, getCurrentTime( ) - timePos );
    }
    iterateObjectDone( iIndex );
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
      PlayerObject *player =
          dynamic_cast<PlayerObject *>( getObjectPtrFromType( o ) );
      if( player == nullptr )
        continue;
      player->setGlobalVelocity( VecPosition( 0, 0 ), timeLastSenseMessage );
      player->setGlobalPosition( pos, timeLastSenseMessage );
      player->setGlobalPositionLastSee( pos, timeLastSenseMessage );
      player->setTimeLastSeen( timeLastSenseMessage - 2 );
      updateObjectRelativeFromGlobal( o );
      Log.log( 459, "set info %d (%f,%f)", iPlayer, pos.getX( ), pos.getY( ) );
    }
    iterateObjectDone( iIndex );
    Ball.setGlobalPosition( VecPosition( 0, 0 ), timeLastSenseMessage );
    Ball.setGlobalVelocity( VecPosition( 0, 0 ), timeLastSenseMessage );
  }
  return true;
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
    std::cerr << "(WorldModel::setQueuedCommands) queuedCommands array cannot "
              << "contain so many commands!\n";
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
      std::cerr << "(WorldModel::setQueuedCommands) illegal command kind "
                << (int)kind << "\n";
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
    timeLastCatch = time;
  Ball.setGlobalVelocity( VecPosition( 0, 0 ), getCurrentTime( ) );
}

void WorldModel::processSeeGlobalInfo( ObjectT o, Time time, VecPosition pos,
                                       VecPosition vel, AngDeg angBody,
                                       AngDeg angNeck )
{
  auto lock = lockStore( );
  if( SoccerTypes::isKnownPlayer( o ) )
  {
    PlayerObject *player =
        dynamic_cast<PlayerObject *>( getObjectPtrFromType( o ) );
    if( player == nullptr )
      return;
    player->setTimeLastSeen( time );
    player->setGlobalPositionLastSee( pos, time );
    player->setTimeChangeInformation( time );
    player->setGlobalPosition( pos, time );
    player->setGlobalVelocity( vel, time );
    player->setGlobalBodyAngle( angBody, time );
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
      Log.log( 4, "Illegal object in: %s", strLastSeeMessage );
      Log.log( 4, "rest of message: %s", strMsg );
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
    if( iNrValues == 1 )
      iDir = (int)dValues[0];
    else if( iNrValues >= 2 )
    {
      dDist = dValues[0];
      iDir  = (int)dValues[1];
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
          std::cerr << "(WorldModelUpdate::analyzeSee) wrong param nr "
                    << iExtra << std::endl;
          break;
      }
    }

    // Past the bracket that closes the object.
    Parse::gotoFirstOccurenceOf( ')', &strMsg );
    advanceCursor( &strMsg, 1 );

    if( bUnknownPlayer && objMin != OBJECT_ILLEGAL )
    {
      if( objMin == objMax )
      {
        Log.log( 459, "range, only %d left", objMin );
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
  Log.log( 459, "list size %d", iNrPlayers );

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
    Log.log( 459, "processs %d new obj_max: %d", o, objMax );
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
      Log.log( 4, "(WorldModel::processNewObjectInfo) more than %d players "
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
    object = dynamic_cast<DynamicObject *>( getObjectPtrFromType( o ) );
    player = dynamic_cast<PlayerObject *>( object );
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
    Log.log( 464, "set time objMin %d to -1 mapped to  player %d %f %f",
             objClosest, o, dMinDist, getMaxTraveledDistance( objClosest ) );
    setTimeLastSeen( objClosest, TIME_NEVER );
  }
  else
    Log.log( 464, "don't set time objMin %d to -1  player %d dist %f",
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
    Log.log( 602, "focus %d |%c|", n, cTeam );
    if( cTeam == 'l' || cTeam == 'r' )
    {
      Log.log( 602, "set focus: %d", n );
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
/************* steps that later work replaces with full estimates ************/
/*****************************************************************************/

bool WorldModel::calculateStateAgent( VecPosition *posGlobal,
                                      VecPosition *velGlobal,
                                      AngDeg *angGlobal )
{
  // Interim estimate: neck from the furthest line, position as the mean of
  // what the flags say; the particle filter comes with the localisation work.
  AngDeg angNeck  = getAgentGlobalNeckAngle( );
  double dMaxDist = -1.0;
  int    iIndex;
  for( ObjectT o = iterateObjectStart( iIndex, OBJECT_SET_LINES, 1.0 );
       o != OBJECT_ILLEGAL;
       o = iterateObjectNext( iIndex, OBJECT_SET_LINES, 1.0 ) )
    if( getRelativeDistance( o ) > dMaxDist )
    {
      dMaxDist = getRelativeDistance( o );
      angNeck  = VecPosition::normalizeAngle( getGlobalAngle( o ) -
                                              getRelativeAngle( o ) );
    }
  iterateObjectDone( iIndex );
  if( dMaxDist < 0 )
    Log.log( 21, "(WorldModel::calculateStateAgent) no line in last see "
             "message" );

  VecPosition posSum( 0, 0 );
  int iNrFlags = 0;
  for( ObjectT o = iterateObjectStart( iIndex, OBJECT_SET_FLAGS, 1.0 );
       o != OBJECT_ILLEGAL;
       o = iterateObjectNext( iIndex, OBJECT_SET_FLAGS, 1.0 ) )
  {
    posSum += getGlobalPosition( o ) - VecPosition::getVecPositionFromPolar(
        getRelativeDistance( o ), getRelativeAngle( o ) + angNeck );
    iNrFlags++;
  }
  iterateObjectDone( iIndex );

  *posGlobal = ( iNrFlags > 0 ) ? posSum / iNrFlags
                                : agentObject.getGlobalPosition( );
  *angGlobal = angNeck;
  *velGlobal = agentObject.getSpeedRelToNeck( );
  velGlobal->rotate( angNeck );
  return iNrFlags > 0;
}

void WorldModel::initParticlesAgent( VecPosition posInitial )
{
  for( int i = 0; i < NR_PARTICLES_AGENT; i++ )
    particlesPosAgent[i] = posInitial;
}

bool WorldModel::calculateStateBall( VecPosition *posGlobal,
                                     VecPosition *velGlobal )
{
  // Interim estimate: the seen position, the velocity as predicted; the
  // velocity estimate comes with the ball-estimation work.
  VecPosition posRel = getRelativePosition( OBJECT_BALL );
  *posGlobal = posRel.relativeToGlobal( getAgentGlobalPosition( ),
                                        getAgentGlobalNeckAngle( ) );
  *velGlobal = Ball.getGlobalVelocity( );
  return true;
}

bool WorldModel::calculateStatePlayer( ObjectT o, VecPosition *posGlobal,
                                       VecPosition *velGlobal )
{
  // Interim estimate: the seen position, the velocity as before; the full
  // estimate comes with the player-tracking work.
  const DynamicObject *object =
      dynamic_cast<const DynamicObject *>( getObjectPtrFromType( o ) );
  if( object == nullptr )
    return false;
  VecPosition posRel = object->getRelativePosition( );
  *posGlobal = posRel.relativeToGlobal( getAgentGlobalPosition( ),
                                        getAgentGlobalNeckAngle( ) );
  *velGlobal = object->getGlobalVelocity( );
  return true;
}

void WorldModel::mapUnknownPlayers( Time time )
{
  // Interim: players of unknown number are not mapped onto slots yet (that
  // comes with the player-tracking work); the slots are emptied.
  (void)time;
  iNrUnknownPlayers = 0;
}

void WorldModel::removeGhosts( )
{
  // Interim: ghosts are removed with the player-tracking work.
}

bool WorldModel::updateAgentAndBallAfterSense( )
{
  // Interim dead reckoning: the agent moves by its sensed momentum, the ball
  // on its free path; commands and collisions come with the dead-reckoning
  // work.
  m_bPerformedKick = false;
  m_bWasCollision  = false;
  updateDynamicObjectForNextCycle( OBJECT_BALL, 1 );

  AngDeg      angNeck = getAgentGlobalNeckAngle( );
  VecPosition pos     = getAgentGlobalPosition( );
  VecPosition vel     = agentObject.getSpeedRelToNeck( );
  if( SS->getPlayerDecay( ) > 0 )
    vel /= SS->getPlayerDecay( );
  if( angNeck != UnknownAngleValue )
    vel.rotate( angNeck );

  const SoccerCommand &move = queuedCommands[CMD_MOVE];
  int iCycle = getCurrentCycle( ) - 1;
  if( performedCommands[CMD_MOVE] && ( move.time.getTime( ) == iCycle ||
                                       move.time.getTime( ) == iCycle - 1 ) )
  {
    pos = VecPosition( move.dX, move.dY );
    initParticlesAgent( pos );
  }
  for( int i = 0; i < CMD_MAX_COMMANDS; i++ )
    queuedCommands[i].time = TIME_NEVER;

  pos += vel;
  vel *= SS->getPlayerDecay( );
  agentObject.setGlobalPosition( pos, getCurrentTime( ) );
  agentObject.setGlobalVelocity( vel, getCurrentTime( ) );
  if( angNeck != UnknownAngleValue )
    agentObject.setGlobalNeckAngle( angNeck );
  return true;
}

bool WorldModel::updateDynamicObjectForNextCycle( ObjectT obj, int iCycles )
{
  // Interim: the ball follows its free path, players stay; the opponents'
  // drift comes with the dead-reckoning work.
  DynamicObject *object =
      dynamic_cast<DynamicObject *>( getObjectPtrFromType( obj ) );
  if( object == nullptr )
    return false;
  VecPosition pos = object->getGlobalPosition( );
  VecPosition vel = object->getGlobalVelocity( );
  // After 100 cycles the ball has stopped; the bound also keeps a count
  // that jumped from running a long loop.
  if( obj == OBJECT_BALL )
    for( int i = 0; i < iCycles && i < 100; i++ )
    {
      pos += vel;
      vel *= SS->getBallDecay( );
    }
  object->setGlobalVelocity( vel, getCurrentTime( ) );
  object->setGlobalPosition( pos, getCurrentTime( ) );
  return true;
}

bool WorldModel::storePlayerMessage( int iPlayer, const char *strMsg,
                                     int iCycle )
{
  if( strMsg == nullptr || strnlen( strMsg, MAX_MSG_WM ) >= (size_t)MAX_MSG_WM )
  {
    std::cerr << "(WorldModel::storePlayerMessage) message missing or longer "
              << "than " << MAX_MSG_WM - 1 << " characters; refused\n";
    return false;
  }
  auto lock = lockStore( );
  snprintf( m_strPlayerMsg, MAX_MSG_WM, "%s", strMsg );
  m_iCycleInMsg    = iCycle;
  m_timePlayerMsg  = getCurrentTime( );
  m_iMessageSender = iPlayer;
  return true;
}

bool WorldModel::processPlayerMessage( )
{
  // Interim: teammate messages are merged with the heard-information work.
  return false;
}

void WorldModel::logObjectInformation( int iLogLevel, ObjectT obj )
{
  // Interim: the numeric line comes with the debug-output work.
  (void)iLogLevel;
  (void)obj;
}

void WorldModel::drawCoordinationGraph( )
{
  // Interim: the drawing comes with the debug-output work.
}
