/*
 * Holds one agent's picture of a soccer match: raw messages, clock, play mode, command counters,
 * and records of ball, players, flags and lines. Lookups go from an object number through the
 * pointer table m_records, which fillRecordTable builds and which must be rebuilt when the agent's
 * own number changes. Most setters take the recursive store lock, while the getters read without
 * it. A separate mutex, flag and condition variable tell a waiting thread that a message has
 * arrived. Player types live in the table pt, and the agent's own type is also copied into the
 * shared settings SS.
 */
#include "WorldModel.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "Logger.h"
#include "LogLevels.h"

namespace
{

// One entry for each teammate slot, copied into m_colorPlayers by the constructor, so the list
// must keep MAX_TEAMMATES entries: a shorter one would leave null pointers for snprintf to print.
const char *const COLOR_PLAYERS[MAX_TEAMMATES] = { "ffb0b0", "ffb000", "00b000",
                                                   "00ffff", "ff00ff", "ffff00",
                                                   "ffffff", "0000ff", "00ff00",
                                                   "ff0000", "aaaaaa" };

// Lies further back than TIME_NEVER, so an age computed from it is larger: at cycle 100
// getTimeDifference gives 100 + 20 = 120 here, but 101 for TIME_NEVER. The getters below differ in
// which of the two they return for an object without a record.
const Time        TIME_UNKNOWN( UnknownTime, 0 );
// Both coordinates are -1000, an ordinary number as far as the arithmetic goes. A caller must
// compare with the marker before using the position, or distances and angles will be computed from
// a point far off the field.
const VecPosition POS_UNKNOWN( UnknownDoubleValue, UnknownDoubleValue );

// Guards the arrays indexed by command kind. CMD_ILLEGAL is 0 and passes, because it has a slot of
// its own; CMD_MAX_COMMANDS, which is 14, is the first value refused.
bool isValidCommand( CommandT c )
{
  return c >= 0 && c < CMD_MAX_COMMANDS;
}

// Guards the table pt, which has MAX_HETERO_PLAYERS entries; UnknownIntValue (-1000) fails here as
// well.
bool isValidHeteroType( int iIndex )
{
  return iIndex >= 0 && iIndex < MAX_HETERO_PLAYERS;
}

}  // namespace

/*****************************************************************************/
/******************************* construction ********************************/
/*****************************************************************************/

WorldModel::WorldModel( ServerSettings *ss, PlayerSettings *ps, Formations *fs )
  : SS( ss ), PS( ps ), formations( fs ), timeLastSenseMessage( 0, 1 ),
    agentObject( ss != nullptr ? ss->getStaminaMax( ) : 4000.0 )
{
  // Slot i is labelled with command kind i after the illegal command has been copied in, so the
  // index and commandType agree from the start. The label alone does not mean that a command was
  // queued; the time stamp tells that.
  for( int i = 0; i < CMD_MAX_COMMANDS; i++ )
  {
    queuedCommands[i] = SoccerCommand( CMD_ILLEGAL );
    queuedCommands[i].time = TIME_NEVER;
    queuedCommands[i].commandType = static_cast<CommandT>( i );
    performedCommands[i] = false;
    iCommandCounters[i] = 0;
  }

  bNewInfo = false;
  m_bHoldNewInfo = false;
  m_bNewInfoHeld = false;
  // Must come before setPlayMode, which compares the new mode with sideSide and would otherwise
  // read a member that has no value yet.
  setSide( SIDE_ILLEGAL );
  strTeamName[0] = '\0';
  iPlayerNumber = UnknownIntValue;
  setPlayMode( PM_BEFORE_KICK_OFF );
  iGoalDiff = 0;
  m_sidePenalty = SIDE_ILLEGAL;
  // Two teams share these tables in the layout of cardIndex: with 11 players a side, slots 0 to 10
  // are teammates and 11 to 21 are opponents.
  for( int i = 0; i < 2 * MAX_TEAMMATES; i++ )
  {
    m_bSentOff[i] = false;
    m_iNrYellowCards[i] = 0;
  }

  for( int i = 0; i < MAX_TEAMMATES; i++ )
    Teammates[i].setType( SoccerTypes::getTeammateObjectFromIndex( i ) );
  for( int i = 0; i < MAX_OPPONENTS; i++ )
    Opponents[i].setType( SoccerTypes::getOpponentObjectFromIndex( i ) );
  for( int i = 0; i < MAX_UNKNOWN_PLAYERS; i++ )
    UnknownPlayers[i].setType( OBJECT_ILLEGAL );
  for( int i = 0; i < MAX_FLAGS; i++ )
    Flags[i].setType( OBJECT_ILLEGAL );
  for( int i = 0; i < MAX_LINES; i++ )
    Lines[i].setType( OBJECT_ILLEGAL );
  Ball.setType( OBJECT_BALL );
  agentObject.setType( OBJECT_ILLEGAL );
  // Runs after agentObject has its type, since the table reads that type to decide whether a
  // teammate's entry must point to the agent's record. The type is still OBJECT_ILLEGAL here, so
  // the teammates keep their own slots until setAgentObjectType is called.
  fillRecordTable( );

  iNrUnknownPlayers = 0;
  m_iNrUnmatchedPlayers = 0;
  m_playModeLastSense = PM_BEFORE_KICK_OFF;
  m_bHoldingBall = false;
  iNrHoles = 0;
  iNrOpponentsSeen = 0;
  iNrTeammatesSeen = 0;
  for( int i = 0; i < MAX_TEAMMATES; i++ )
    m_timeTeammateAssumed[i] = TIME_NEVER;
  bsCheckBall = BS_ILLEGAL;
  m_bRecvThink = false;

  // Without types the predictions of every move would come to nothing.
  setTypesToDefaultPlayer( );
  // Needs the type table filled just before: getRestedStamina takes the maximum effort from it.
  agentObject.setStamina( getRestedStamina( ) );

  for( int i = 0; i < MAX_TEAMMATES; i++ )
    snprintf( m_colorPlayers[i], MAX_COLOR_STRING, "%s", COLOR_PLAYERS[i] );

  // Stamped before cycle 0, so that a cached answer which was never computed is not mistaken for
  // one belonging to the first messages.
  for( int i = 0; i < MAX_FEATURES; i++ )
  {
    m_features[i].setTimeSee( TIME_UNKNOWN );
    m_features[i].setTimeSense( TIME_UNKNOWN );
  }

  m_strPlayerMsg[0] = '\0';
  m_iCycleInMsg = UnknownIntValue;
  m_iMessageSender = UnknownIntValue;
  m_strCommunicate[0] = '\0';
  m_objFocus = OBJECT_ILLEGAL;
  m_dCommOffsideX = UnknownDoubleValue;
  m_timeHeardBall = TIME_UNKNOWN;
  m_iNrPlayerMsgsHeard = 0;
  m_bPerformedKick = false;
  m_bWasCollision = false;

  strLastSeeMessage[0] = '\0';
  strLastSenseMessage[0] = '\0';
  strLastHearMessage[0] = '\0';

  m_iNrHolesLastTime = 0;
  m_objOppGoalie = OBJECT_ILLEGAL;
}

// Hands the held lock over to the caller, who must keep it in a named variable; a discarded result
// would unlock again at once. The mutex is recursive because locked methods call each other, as
// setTimeLastSeeGlobalMessage calls setTimeLastSeeMessage.
std::unique_lock<std::recursive_mutex> WorldModel::lockStore( ) const
{
  return std::unique_lock<std::recursive_mutex>( mutex_store );
}

/*****************************************************************************/
/**************************** raw message texts ******************************/
/*****************************************************************************/

bool WorldModel::storeMessage( char *strBuf, const char *strMsg,
                               const char *strCaller )
{
  // The refusals leave the previous text in strBuf untouched, so a bad message does not wipe out
  // the last good one.
  if( strMsg == nullptr )
  {
    ErrorLine( strCaller ) << "no message given";
    return false;
  }
  // The search stops after MAX_MSG_WM characters, so a text without a terminator in that range is
  // not read further. Reaching the limit means there is no room for the terminating zero:
  // MAX_MSG_WM - 1 characters still fit, MAX_MSG_WM do not.
  size_t iLength = strnlen( strMsg, MAX_MSG_WM );
  if( iLength >= (size_t)MAX_MSG_WM )
  {
    ErrorLine( strCaller ) << "message longer than " << MAX_MSG_WM - 1
                           << " characters refused";
    return false;
  }
  // Taken only for the copy, as the checks above look at nothing but the caller's text. strBuf is
  // one of the three member buffers of MAX_MSG_WM characters.
  auto lock = lockStore( );
  memcpy( strBuf, strMsg, iLength );
  strBuf[iLength] = '\0';
  return true;
}

bool WorldModel::storeSeeMessage( const char *strMsg )
{
  return storeMessage( strLastSeeMessage, strMsg, __PRETTY_FUNCTION__ );
}

bool WorldModel::storeSenseMessage( const char *strMsg )
{
  return storeMessage( strLastSenseMessage, strMsg, __PRETTY_FUNCTION__ );
}

bool WorldModel::storeHearMessage( const char *strMsg )
{
  return storeMessage( strLastHearMessage, strMsg, __PRETTY_FUNCTION__ );
}

// Returns the buffer itself and not a copy, so the text changes under the caller when the next
// message is stored. To keep it, copy it while holding lockStore. The same goes for the sense and
// hear texts.
const char *WorldModel::getLastSeeMessage( ) const
{
  return strLastSeeMessage;
}

const char *WorldModel::getLastSenseMessage( ) const
{
  return strLastSenseMessage;
}

const char *WorldModel::getLastHearMessage( ) const
{
  return strLastHearMessage;
}

/*****************************************************************************/
/*************************** game state and time *****************************/
/*****************************************************************************/

Time WorldModel::getCurrentTime( ) const
{
  // Player number 0 is the coach, whose clock follows the visual messages; a player's clock
  // follows the body messages. Both use the time of receipt, which can run ahead of
  // timeLastSeeMessage and timeLastSenseMessage.
  if( iPlayerNumber == 0 )
    return timeLastRecvSeeMessage;
  return timeLastRecvSenseMessage;
}

int WorldModel::getCurrentCycle( ) const
{
  return getCurrentTime( ).getTime( );
}

bool WorldModel::isTimeStopped( ) const
{
  return getCurrentTime( ).isStopped( );
}

// Raises the flag under the same mutex that waitForNewInformation holds while testing it, so a
// signal cannot fall between its test and its sleep. While signals are held back, only the fact
// that one came is noted, and the waiting thread sleeps on.
void WorldModel::signalNewInformation( )
{
  std::lock_guard<std::mutex> lock( mutex_newInfo );
  if( m_bHoldNewInfo )
  {
    m_bNewInfoHeld = true;
    return;
  }
  bNewInfo = true;
  cond_newInfo.notify_one( );
}

// Starts or ends the holding back of signals. When it ends, any number of signals noted in the
// meantime are delivered as a single one; if none came, nobody is woken.
void WorldModel::holdNewInformation( bool bHold )
{
  std::lock_guard<std::mutex> lock( mutex_newInfo );
  m_bHoldNewInfo = bHold;
  if( bHold || ! m_bNewInfoHeld )
    return;
  m_bNewInfoHeld = false;
  bNewInfo = true;
  cond_newInfo.notify_one( );
}

// Records when a visual message arrived and wakes the waiting thread. In synchronous mode the
// arrival does not wake it, so the signal has to come from elsewhere. The time is set before the
// signal, so the woken thread finds the new clock.
bool WorldModel::setTimeLastSeeMessage( Time time )
{
  auto lock = lockStore( );
  timeLastRecvSeeMessage = time;
  if( ! SS->getSynchMode( ) )
    signalNewInformation( );
  return true;
}

Time WorldModel::getTimeLastSeeMessage( ) const
{
  return timeLastSeeMessage;
}

Time WorldModel::getTimeLastRecvSeeMessage( ) const
{
  return timeLastRecvSeeMessage;
}

bool WorldModel::setTimeLastSenseMessage( Time time )
{
  auto lock = lockStore( );
  timeLastRecvSenseMessage = time;
  if( ! SS->getSynchMode( ) )
    signalNewInformation( );
  return true;
}

Time WorldModel::getTimeLastSenseMessage( ) const
{
  return timeLastSenseMessage;
}

Time WorldModel::getTimeLastRecvSenseMessage( ) const
{
  return timeLastRecvSenseMessage;
}

// The relative positions are brought up to date from the global ones first, because
// setTimeLastSeeMessage may wake the thread that reads them. One lock spans both steps; the inner
// call takes it a second time.
bool WorldModel::setTimeLastSeeGlobalMessage( Time time )
{
  auto lock = lockStore( );
  updateRelativeFromGlobal( );
  return setTimeLastSeeMessage( time );
}

Time WorldModel::getTimeLastSeeGlobalMessage( ) const
{
  return timeLastRecvSeeMessage;
}

Time WorldModel::getTimeLastHearMessage( ) const
{
  return timeLastHearMessage;
}

bool WorldModel::setTimeLastHearMessage( Time time )
{
  timeLastHearMessage = time;
  return true;
}

Time WorldModel::getTimeLastRefereeMessage( ) const
{
  return timeLastRefMessage;
}

bool WorldModel::setTimeLastRefereeMessage( Time time )
{
  auto lock = lockStore( );
  timeLastRefMessage = time;
  return true;
}

// Compares cycle and stopped count of the two stamps: true when the latest visual and body
// information carry the same time, so that what was seen is not older than what was sensed.
bool WorldModel::isLastMessageSee( ) const
{
  return timeLastSeeMessage == timeLastSenseMessage;
}

bool WorldModel::setTimeLastCatch( Time time )
{
  auto lock = lockStore( );
  timeLastCatch = time;
  return true;
}

int WorldModel::getTimeSinceLastCatch( ) const
{
  // A cycle of -1 means that no catch is recorded. The answer 1000 stands for "long ago", so
  // callers can compare it with a waiting period without a special case. With a catch at cycle 115
  // and body information of cycle 120 the result is 5.
  if( timeLastCatch.getTime( ) == -1 )
    return 1000;
  int iCycles = timeLastSenseMessage - timeLastCatch;
  // A catch "in the future" belongs to a count that went back (a restarted
  // server): it would otherwise ban catching until the clock caught up.
  return iCycles < 0 ? 1000 : iCycles;
}

// Stores the mode and applies its side effects. A goal kick for the own side counts as a catch at
// the time of the last body information, so getTimeSinceLastCatch starts again from there. That
// test reads sideSide, so the side has to be set before the mode.
bool WorldModel::setPlayMode( PlayModeT pm )
{
  auto lock = lockStore( );
  playMode = pm;
  if( ( pm == PM_GOAL_KICK_LEFT && sideSide == SIDE_LEFT ) ||
      ( pm == PM_GOAL_KICK_RIGHT && sideSide == SIDE_RIGHT ) )
    timeLastCatch = timeLastSenseMessage;
  // no body message follows time over: whoever waits must hear of it now
  if( pm == PM_TIME_OVER )
    signalNewInformation( );
  return true;
}

PlayModeT WorldModel::getPlayMode( ) const
{
  return playMode;
}

int WorldModel::getGoalDiff( ) const
{
  return iGoalDiff;
}

int WorldModel::addOneToGoalDiff( )
{
  auto lock = lockStore( );
  return ++iGoalDiff;
}

int WorldModel::subtractOneFromGoalDiff( )
{
  auto lock = lockStore( );
  return --iGoalDiff;
}

// The two factors have opposite signs: a left team gets 1 and -1, a right team -1 and 1. An
// unknown side gets the factors of the right side, so they mean something only after the real side
// has been set.
bool WorldModel::setSide( SideT s )
{
  auto lock = lockStore( );
  sideSide = s;
  m_iMultX = ( s == SIDE_LEFT ) ? 1 : -1;
  m_iMultY = ( s == SIDE_LEFT ) ? -1 : 1;
  return true;
}

SideT WorldModel::getSide( ) const
{
  return sideSide;
}

int WorldModel::getPlayerNumber( ) const
{
  return iPlayerNumber;
}

bool WorldModel::setPlayerNumber( int i )
{
  // 0 is the coach; anything beyond 11 would index past the player slots.
  if( i < 0 || i > MAX_TEAMMATES )
  {
    ERROR_LINE << "illegal player number " << i;
    return false;
  }
  auto lock = lockStore( );
  iPlayerNumber = i;
  return true;
}

const char *WorldModel::getTeamName( ) const
{
  return strTeamName;
}

bool WorldModel::setTeamName( const char *str )
{
  if( str == nullptr )
    return false;
  auto lock = lockStore( );
  // snprintf returns the length the full name would have had, so a result of MAX_TEAM_NAME or more
  // reveals a cut. The shortened name is stored all the same; false tells the caller that it
  // differs from the one given.
  int  iWritten = snprintf( strTeamName, MAX_TEAM_NAME, "%s", str );
  if( iWritten >= MAX_TEAM_NAME )
  {
    ERROR_LINE << "team name cut to " << MAX_TEAM_NAME - 1 << " characters";
    return false;
  }
  return true;
}

bool WorldModel::setSidePenalty( SideT side )
{
  auto lock = lockStore( );
  m_sidePenalty = side;
  return true;
}

SideT WorldModel::getSidePenalty( ) const
{
  return m_sidePenalty;
}

bool WorldModel::setTimeCheckBall( Time time )
{
  auto lock = lockStore( );
  timeCheckBall = time;
  return true;
}

Time WorldModel::getTimeCheckBall( ) const
{
  return timeCheckBall;
}

bool WorldModel::setCheckBallStatus( BallStatusT bs )
{
  auto lock = lockStore( );
  bsCheckBall = bs;
  return true;
}

BallStatusT WorldModel::getCheckBallStatus( ) const
{
  return bsCheckBall;
}

bool WorldModel::getRecvThink( ) const
{
  return m_bRecvThink;
}

bool WorldModel::setCommunicationString( const char *str )
{
  if( str == nullptr )
    return false;
  // A cut text would say something else than was meant (a cut number is
  // another number), so an over-long one is not said at all.
  size_t iMax = MAX_COMMUNICATE_STRING - 1;
  // The server's own limit can only lower the maximum set by the buffer. A negative size is
  // ignored, and without settings the buffer alone decides.
  if( SS != nullptr && SS->getSayMsgSize( ) >= 0 )
    iMax = std::min( iMax, (size_t)SS->getSayMsgSize( ) );
  // Looking one character past the limit is enough to tell "fits" from "too long". With a limit of
  // 10, a text of 10 characters gives 10 and is taken, while a longer one gives 11 and is refused;
  // the earlier text then stays in place.
  if( strnlen( str, iMax + 1 ) > iMax )
  {
    ERROR_LINE << "say text longer than " << iMax << " characters refused: \""
               << std::string( str, 0, 16 ) << "\"";
    return false;
  }
  snprintf( m_strCommunicate, MAX_COMMUNICATE_STRING, "%s", str );
  return true;
}

const char *WorldModel::getCommunicationString( ) const
{
  return m_strCommunicate;
}

bool WorldModel::setObjectFocus( ObjectT obj )
{
  m_objFocus = obj;
  return true;
}

ObjectT WorldModel::getObjectFocus( ) const
{
  return m_objFocus;
}

bool WorldModel::isFullStateOn( SideT s ) const
{
  // SIDE_ILLEGAL as argument asks for the own side. If that is not known yet either, both tests
  // below fail and the answer is false.
  if( s == SIDE_ILLEGAL )
    s = sideSide;
  if( s == SIDE_LEFT )
    return SS->getFullStateLeft( );
  if( s == SIDE_RIGHT )
    return SS->getFullStateRight( );
  return false;
}

int WorldModel::getNrHoles( ) const
{
  return iNrHoles;
}

int WorldModel::getNrTeammatesSeen( ) const
{
  return iNrTeammatesSeen;
}

int WorldModel::getNrOpponentsSeen( ) const
{
  return iNrOpponentsSeen;
}

/*****************************************************************************/
/********************************* commands **********************************/
/*****************************************************************************/

bool WorldModel::setNrOfCommands( CommandT c, int i )
{
  if( ! isValidCommand( c ) )
  {
    ERROR_LINE << "illegal command kind " << (int)c;
    return false;
  }
  auto lock = lockStore( );
  // Judges from the server's counter whether the command was carried out: a stored 5 followed by 6
  // means yes, a second 5 means no. Call it once per command kind for each body message, since
  // repeating the same count would turn a true flag back to false.
  performedCommands[c] = ( i != iCommandCounters[c] );
  iCommandCounters[c] = i;
  return true;
}

int WorldModel::getNrOfCommands( CommandT c ) const
{
  if( ! isValidCommand( c ) )
    return UnknownIntValue;
  return iCommandCounters[c];
}

// Looks at the commands stamped one cycle before the last body information and returns false at
// the first whose counter did not change. Commands from other cycles are ignored, and with none
// from that cycle the answer is true. The counters of the new body message must have gone through
// setNrOfCommands before this is asked.
bool WorldModel::isQueuedActionPerformed( ) const
{
  Time timePrevious = timeLastSenseMessage - 1;
  for( int i = 0; i < CMD_MAX_COMMANDS; i++ )
    if( queuedCommands[i].time == timePrevious && ! performedCommands[i] )
      return false;
  return true;
}

void WorldModel::showQueuedCommands( std::ostream &os ) const
{
  os << "Commands in queue:\n";
  for( int i = 0; i < CMD_MAX_COMMANDS; i++ )
    if( queuedCommands[i].commandType != CMD_ILLEGAL )
      queuedCommands[i].show( os );
}

/*****************************************************************************/
/******************************* object access *******************************/
/*****************************************************************************/

void WorldModel::fillRecordTable( )
{
  // Maps each object number to its record, or to null if there is none, so that lookups need no
  // tests of the kind. Goals and flags share one array through getIndex: OBJECT_GOAL_L has index
  // 0, OBJECT_FLAG_L_T has 8 - 8 + 2 = 2 and OBJECT_FLAG_C has 60 - 8 + 2 = 54.
  for( int i = 0; i < OBJECT_MAX_OBJECTS; i++ )
  {
    ObjectT o = static_cast<ObjectT>( i );
    int     iIndex = SoccerTypes::getIndex( o );
    m_records[i] = nullptr;
    if( SoccerTypes::isKnownPlayer( o ) )
      m_records[i] = SoccerTypes::isTeammate( o ) ? &Teammates[iIndex]
                                                  : &Opponents[iIndex];
    else if( SoccerTypes::isFlag( o ) && iIndex >= 0 && iIndex < MAX_FLAGS )
      m_records[i] = &Flags[iIndex];
    else if( SoccerTypes::isLine( o ) && iIndex >= 0 && iIndex < MAX_LINES )
      m_records[i] = &Lines[iIndex];
  }
  m_records[OBJECT_BALL] = &Ball;
  // The agent's entry is redirected last, overwriting the one for its teammate slot. From then on
  // a lookup of its number yields agentObject, and the slot in Teammates is bypassed. This is why
  // the table has to be filled again after a change of the agent's type.
  ObjectT objAgent = agentObject.getType( );
  if( SoccerTypes::isKnownPlayer( objAgent ) )
    m_records[objAgent] = &agentObject;
}

const Object *WorldModel::getObjectPtrFromType( ObjectT o ) const
{
  if( o < 0 || o >= OBJECT_MAX_OBJECTS )
    return nullptr;
  // The goalie names stand for whichever player is the goalie at the moment, so they are resolved
  // at each lookup and have no fixed entry in the table. Other numbers without a record,
  // OBJECT_ILLEGAL among them, give null.
  if( o == OBJECT_OPPONENT_GOALIE || o == OBJECT_TEAMMATE_GOALIE )
    return getPlayerPtrFromType( o );
  return m_records[o];
}

Object *WorldModel::getObjectPtrFromType( ObjectT o )
{
  // Lends the const version's lookup to callers that want to change the record. The cast is
  // allowed because this object itself is not const here.
  return const_cast<Object *>(
      static_cast<const WorldModel *>( this )->getObjectPtrFromType( o ) );
}

const PlayerObject *WorldModel::getPlayerPtrFromType( ObjectT o ) const
{
  // Turns a goalie name into a numbered player first. If no goalie can be told, the result is
  // OBJECT_ILLEGAL, which fails the next test and gives null, so callers must expect null for the
  // goalies even in the middle of a match.
  if( o == OBJECT_OPPONENT_GOALIE )
    o = getOppGoalieType( );
  else if( o == OBJECT_TEAMMATE_GOALIE )
    o = getOwnGoalieType( );
  // a player's record is one of the players' (or the agent's own)
  if( ! SoccerTypes::isKnownPlayer( o ) )
    return nullptr;
  return static_cast<const PlayerObject *>( m_records[o] );
}

PlayerObject *WorldModel::getPlayerPtrFromType( ObjectT o )
{
  return const_cast<PlayerObject *>(
      static_cast<const WorldModel *>( this )->getPlayerPtrFromType( o ) );
}

const DynamicObject *WorldModel::getDynamicPtrFromType( ObjectT o ) const
{
  // Only the ball and the players have velocities; flags, lines and unknown objects end up as null
  // through the player lookup.
  if( SoccerTypes::isBall( o ) )
    return &Ball;
  return getPlayerPtrFromType( o );
}

DynamicObject *WorldModel::getDynamicPtrFromType( ObjectT o )
{
  return const_cast<DynamicObject *>(
      static_cast<const WorldModel *>( this )->getDynamicPtrFromType( o ) );
}

VecPosition WorldModel::getGlobalPosition( ObjectT o ) const
{
  // Landmarks stand still, so their place is computed from the own side and the goal width instead
  // of being read from a record. It is therefore available before the flag has been seen, but it
  // depends on the side being set. Goals count as flags here.
  if( SoccerTypes::isFlag( o ) )
    return SoccerTypes::getGlobalPositionFlag( o, sideSide,
                                               SS->getGoalWidth( ) );
  const Object *object = getObjectPtrFromType( o );
  return object != nullptr ? object->getGlobalPosition( ) : POS_UNKNOWN;
}

VecPosition WorldModel::getGlobalVelocity( ObjectT o ) const
{
  const DynamicObject *object = getDynamicPtrFromType( o );
  return object != nullptr ? object->getGlobalVelocity( ) : POS_UNKNOWN;
}

VecPosition WorldModel::getRelativePosition( ObjectT o ) const
{
  const Object *object = getObjectPtrFromType( o );
  return object != nullptr ? object->getRelativePosition( ) : POS_UNKNOWN;
}

VecPosition WorldModel::getGlobalPositionLastSee( ObjectT o ) const
{
  const Object *object = getObjectPtrFromType( o );
  return object != nullptr ? object->getGlobalPositionLastSee( ) : POS_UNKNOWN;
}

VecPosition WorldModel::getGlobalVelocityLastSee( ObjectT o ) const
{
  const DynamicObject *object = getDynamicPtrFromType( o );
  return object != nullptr ? object->getGlobalVelocityLastSee( ) : POS_UNKNOWN;
}

double WorldModel::getRelativeDistance( ObjectT o ) const
{
  const Object *object = getObjectPtrFromType( o );
  return object != nullptr ? object->getRelativeDistance( )
                           : UnknownDoubleValue;
}

AngDeg WorldModel::getRelativeAngle( ObjectT o, bool bWithBody ) const
{
  const Object *object = getObjectPtrFromType( o );
  if( object == nullptr )
    return UnknownAngleValue;
  // The stored angle is relative to the neck. Subtracting the body's angle relative to the neck
  // makes it relative to the body: an object at 30 with the body at -20 lies at 30 + 20 = 50. The
  // difference can leave the normal range, hence the normalization.
  AngDeg ang = object->getRelativeAngle( );
  if( bWithBody )
    ang -= agentObject.getBodyAngleRelToNeck( );
  return VecPosition::normalizeAngle( ang );
}

AngDeg WorldModel::getGlobalBodyAngle( ObjectT o ) const
{
  const PlayerObject *object = getPlayerPtrFromType( o );
  return object != nullptr ? object->getGlobalBodyAngle( ) : UnknownAngleValue;
}

AngDeg WorldModel::getGlobalNeckAngle( ObjectT o ) const
{
  const PlayerObject *object = getPlayerPtrFromType( o );
  return object != nullptr ? object->getGlobalNeckAngle( ) : UnknownAngleValue;
}

AngDeg WorldModel::getGlobalBodyAngleLastSee( ObjectT o ) const
{
  const PlayerObject *object = getPlayerPtrFromType( o );
  return object != nullptr ? object->getGlobalBodyAngleLastSee( )
                           : UnknownAngleValue;
}

AngDeg WorldModel::getGlobalArmDirection( ObjectT o ) const
{
  const PlayerObject *object = getPlayerPtrFromType( o );
  return object != nullptr ? object->getGlobalArm( ) : UnknownAngleValue;
}

AngDeg WorldModel::getGlobalAngle( ObjectT o ) const
{
  // Only lines have a direction of their own here; a player's angles come from getGlobalBodyAngle
  // and getGlobalNeckAngle.
  if( SoccerTypes::isLine( o ) )
    return SoccerTypes::getGlobalAngleLine( o, sideSide );
  return UnknownAngleValue;
}

Time WorldModel::getTimeGlobalPosition( ObjectT o ) const
{
  const Object *object = getObjectPtrFromType( o );
  return object != nullptr ? object->getTimeGlobalPosition( ) : TIME_UNKNOWN;
}

Time WorldModel::getTimeGlobalVelocity( ObjectT o ) const
{
  const DynamicObject *object = getDynamicPtrFromType( o );
  return object != nullptr ? object->getTimeGlobalVelocity( ) : TIME_UNKNOWN;
}

Time WorldModel::getTimeGlobalPositionLastSee( ObjectT o ) const
{
  const Object *object = getObjectPtrFromType( o );
  return object != nullptr ? object->getTimeGlobalPosDerivedFromSee( )
                           : TIME_UNKNOWN;
}

Time WorldModel::getTimeLastSeen( ObjectT o ) const
{
  const Object *object = getObjectPtrFromType( o );
  return object != nullptr ? object->getTimeLastSeen( ) : TIME_NEVER;
}

Time WorldModel::getTimeChangeInformation( ObjectT o ) const
{
  const DynamicObject *object = getDynamicPtrFromType( o );
  return object != nullptr ? object->getTimeChangeInformation( ) : TIME_NEVER;
}

Time WorldModel::getTimeGlobalAngles( ObjectT o ) const
{
  const PlayerObject *object = getPlayerPtrFromType( o );
  return object != nullptr ? object->getTimeGlobalAngles( ) : TIME_NEVER;
}

Time WorldModel::getTimeGlobalArmDirection( ObjectT o ) const
{
  const PlayerObject *object = getPlayerPtrFromType( o );
  return object != nullptr ? object->getTimeGlobalArm( ) : TIME_NEVER;
}

double WorldModel::getConfidence( ObjectT o ) const
{
  const Object *object = getObjectPtrFromType( o );
  // Confidence is worked out for the present moment from the record, so the same record can give
  // another answer in a later cycle. Objects without a record count as 0.0, which fails any
  // positive threshold.
  return object != nullptr ? object->getConfidence( getCurrentTime( ) ) : 0.0;
}

bool WorldModel::isKnownPlayer( ObjectT o ) const
{
  const PlayerObject *object = getPlayerPtrFromType( o );
  return object != nullptr && object->getIsKnownPlayer( );
}

bool WorldModel::setIsKnownPlayer( ObjectT o, bool b )
{
  PlayerObject *object = getPlayerPtrFromType( o );
  return object != nullptr && object->setIsKnownPlayer( b );
}

bool WorldModel::setTimeLastSeen( ObjectT o, Time time )
{
  Object *object = getObjectPtrFromType( o );
  return object != nullptr && object->setTimeLastSeen( time );
}

VecPosition WorldModel::getBallPos( ) const
{
  return getGlobalPosition( OBJECT_BALL );
}

double WorldModel::getBallSpeed( ) const
{
  return Ball.getSpeed( );
}

AngDeg WorldModel::getBallDirection( ) const
{
  return Ball.getGlobalVelocity( ).getDirection( );
}

VecPosition WorldModel::getPosOpponentGoal( ) const
{
  // During penalty modes the goal follows m_sidePenalty, whichever team is shooting, instead of
  // the own side. A penalty side that is still SIDE_ILLEGAL selects OBJECT_GOAL_R.
  if( isPenaltyUs( ) || isPenaltyThem( ) )
    return getGlobalPosition( m_sidePenalty != SIDE_LEFT ? OBJECT_GOAL_R
                                                         : OBJECT_GOAL_L );
  return getGlobalPosition( SoccerTypes::getGoalOpponent( sideSide ) );
}

/*****************************************************************************/
/********************************* the agent *********************************/
/*****************************************************************************/

ObjectT WorldModel::getAgentObjectType( ) const
{
  return agentObject.getType( );
}

bool WorldModel::setAgentObjectType( ObjectT o )
{
  // The agent is one of the own team's numbered players, or not yet known.
  if( o != OBJECT_ILLEGAL &&
      ! ( SoccerTypes::isKnownPlayer( o ) && SoccerTypes::isTeammate( o ) ) )
  {
    ERROR_LINE << "illegal agent object " << (int)o;
    return false;
  }
  auto lock = lockStore( );
  agentObject.setType( o );
  // Keeps the table in step with the new type: the old number falls back to its slot in Teammates
  // and the new one points to agentObject. Without it, lookups of the agent would return a
  // teammate slot that its own updates do not reach.
  fillRecordTable( );
  return true;
}

int WorldModel::getAgentIndex( ) const
{
  return SoccerTypes::getIndex( getAgentObjectType( ) );
}

AngDeg WorldModel::getAgentBodyAngleRelToNeck( ) const
{
  return agentObject.getBodyAngleRelToNeck( );
}

AngDeg WorldModel::getAgentGlobalNeckAngle( ) const
{
  return agentObject.getGlobalNeckAngle( );
}

AngDeg WorldModel::getAgentGlobalBodyAngle( ) const
{
  return agentObject.getGlobalBodyAngle( );
}

Stamina WorldModel::getAgentStamina( ) const
{
  return agentObject.getStamina( );
}

double WorldModel::getAgentEffort( ) const
{
  return agentObject.getStamina( ).getEffort( );
}

VecPosition WorldModel::getAgentGlobalVelocity( ) const
{
  return agentObject.getGlobalVelocity( );
}

double WorldModel::getAgentSpeed( ) const
{
  return agentObject.getSpeed( );
}

VecPosition WorldModel::getAgentGlobalPosition( ) const
{
  return agentObject.getGlobalPosition( );
}

bool WorldModel::setAgentViewAngle( ViewAngleT va )
{
  return agentObject.setViewAngle( va );
}

ViewAngleT WorldModel::getAgentViewAngle( ) const
{
  return agentObject.getViewAngle( );
}

bool WorldModel::setAgentViewQuality( ViewQualityT vq )
{
  return agentObject.setViewQuality( vq );
}

ViewQualityT WorldModel::getAgentViewQuality( ) const
{
  return agentObject.getViewQuality( );
}

double WorldModel::getAgentViewFrequency( ViewAngleT va, ViewQualityT vq ) const
{
  // An illegal angle or quality means the agent's present one, so a caller can ask about a change
  // of just one of the two.
  if( va == VA_ILLEGAL )
    va = getAgentViewAngle( );
  if( vq == VQ_ILLEGAL )
    vq = getAgentViewQuality( );

  double dWidth = 0.0;
  switch( va )
  {
    case VA_NARROW: dWidth = 0.5; break;
    case VA_NORMAL: dWidth = 1.0; break;
    case VA_WIDE: dWidth = 2.0; break;
    default: dWidth = 0.0; break;
  }
  double dQuality = 0.0;
  switch( vq )
  {
    case VQ_HIGH: dQuality = 1.0; break;
    case VQ_LOW: dQuality = 0.5; break;
    default: dQuality = 0.0; break;
  }
  // The product of the two factors: narrow and high give 0.5 * 1.0 = 0.5, wide and low give 2.0 *
  // 0.5 = 1.0. A value that is still illegal after the substitution makes the result 0, so check
  // before dividing by it.
  return dWidth * dQuality;
}

/*****************************************************************************/
/*************************** play-mode predicates ****************************/
/*****************************************************************************/

namespace
{

// True when pm is the mode of the given side's team: pmLeft for a team on
// the left side, pmRight for one on the right.
bool isModeOfSide( SideT side, PlayModeT pm, PlayModeT pmLeft,
                   PlayModeT pmRight )
{
  return ( side == SIDE_LEFT && pm == pmLeft ) ||
         ( side == SIDE_RIGHT && pm == pmRight );
}

// An unknown side stays unknown. As isModeOfSide accepts only left or right, both the "Us" and the
// "Them" predicates are false until the side is set.
SideT otherSide( SideT side )
{
  if( side == SIDE_LEFT )
    return SIDE_RIGHT;
  if( side == SIDE_RIGHT )
    return SIDE_LEFT;
  return SIDE_ILLEGAL;
}

}  // namespace

// Generates a pair of predicates, in which PM_ILLEGAL as argument stands for the present play
// mode. For a team on the left, PM_KICK_IN_RIGHT makes isKickInUs false and isKickInThem true. The
// argument order matters: the left mode comes first, and swapped modes would exchange the two
// teams without any compiler error.
#define WM_PLAYMODE_PREDICATES( NAME, LEFT, RIGHT )                            \
  bool WorldModel::is##NAME##Us( PlayModeT pm ) const                          \
  {                                                                            \
    if( pm == PM_ILLEGAL )                                                     \
      pm = playMode;                                                           \
    return isModeOfSide( sideSide, pm, LEFT, RIGHT );                          \
  }                                                                            \
  bool WorldModel::is##NAME##Them( PlayModeT pm ) const                        \
  {                                                                            \
    if( pm == PM_ILLEGAL )                                                     \
      pm = playMode;                                                           \
    return isModeOfSide( otherSide( sideSide ), pm, LEFT, RIGHT );             \
  }

WM_PLAYMODE_PREDICATES( KickOff, PM_KICK_OFF_LEFT, PM_KICK_OFF_RIGHT )
WM_PLAYMODE_PREDICATES( KickIn, PM_KICK_IN_LEFT, PM_KICK_IN_RIGHT )
WM_PLAYMODE_PREDICATES( CornerKick, PM_CORNER_KICK_LEFT, PM_CORNER_KICK_RIGHT )
WM_PLAYMODE_PREDICATES( GoalKick, PM_GOAL_KICK_LEFT, PM_GOAL_KICK_RIGHT )
WM_PLAYMODE_PREDICATES( FreeKickFault, PM_FREE_KICK_FAULT_LEFT,
                        PM_FREE_KICK_FAULT_RIGHT )
WM_PLAYMODE_PREDICATES( BackPass, PM_BACK_PASS_LEFT, PM_BACK_PASS_RIGHT )
WM_PLAYMODE_PREDICATES( Offside, PM_OFFSIDE_LEFT, PM_OFFSIDE_RIGHT )
WM_PLAYMODE_PREDICATES( CatchFault, PM_CATCH_FAULT_LEFT, PM_CATCH_FAULT_RIGHT )
WM_PLAYMODE_PREDICATES( IllegalDefense, PM_ILLEGAL_DEFENSE_LEFT,
                        PM_ILLEGAL_DEFENSE_RIGHT )

#undef WM_PLAYMODE_PREDICATES

bool WorldModel::isFoulChargeUs( PlayModeT pm ) const
{
  if( pm == PM_ILLEGAL )
    pm = playMode;
  // A charge and a push are treated alike, which is why this pair is written out instead of coming
  // from the macro. The side in the mode is the one that committed the foul, so true means that
  // the own team is at fault.
  return isModeOfSide( sideSide, pm, PM_FOUL_CHARGE_LEFT,
                       PM_FOUL_CHARGE_RIGHT ) ||
         isModeOfSide( sideSide, pm, PM_FOUL_PUSH_LEFT, PM_FOUL_PUSH_RIGHT );
}

bool WorldModel::isFoulChargeThem( PlayModeT pm ) const
{
  if( pm == PM_ILLEGAL )
    pm = playMode;
  SideT side = otherSide( sideSide );
  return isModeOfSide( side, pm, PM_FOUL_CHARGE_LEFT, PM_FOUL_CHARGE_RIGHT ) ||
         isModeOfSide( side, pm, PM_FOUL_PUSH_LEFT, PM_FOUL_PUSH_RIGHT );
}

bool WorldModel::isFaultUs( PlayModeT pm ) const
{
  if( pm == PM_ILLEGAL )
    pm = playMode;
  // pm has been resolved before the calls, so the whole chain judges one and the same mode, even
  // if playMode changes in between.
  return isOffsideUs( pm ) || isFreeKickFaultUs( pm ) || isBackPassUs( pm ) ||
         isFoulChargeUs( pm ) || isCatchFaultUs( pm ) ||
         isIllegalDefenseUs( pm );
}

bool WorldModel::isFaultThem( PlayModeT pm ) const
{
  if( pm == PM_ILLEGAL )
    pm = playMode;
  return isOffsideThem( pm ) || isFreeKickFaultThem( pm ) ||
         isBackPassThem( pm ) || isFoulChargeThem( pm ) ||
         isCatchFaultThem( pm ) || isIllegalDefenseThem( pm );
}

bool WorldModel::isFreeKickUs( PlayModeT pm ) const
{
  if( pm == PM_ILLEGAL )
    pm = playMode;
  // Direct and indirect free kicks count alike. The enumeration lists the indirect pair with RIGHT
  // before LEFT, so the modes are passed by name; deriving one from the other by adding 1 would
  // mix up the sides.
  return isModeOfSide( sideSide, pm, PM_FREE_KICK_LEFT, PM_FREE_KICK_RIGHT ) ||
         isModeOfSide( sideSide, pm, PM_INDIRECT_FREE_KICK_LEFT,
                       PM_INDIRECT_FREE_KICK_RIGHT );
}

bool WorldModel::isFreeKickThem( PlayModeT pm ) const
{
  if( pm == PM_ILLEGAL )
    pm = playMode;
  SideT side = otherSide( sideSide );
  return isModeOfSide( side, pm, PM_FREE_KICK_LEFT, PM_FREE_KICK_RIGHT ) ||
         isModeOfSide( side, pm, PM_INDIRECT_FREE_KICK_LEFT,
                       PM_INDIRECT_FREE_KICK_RIGHT );
}

namespace
{

// Joins the three stages of one penalty (setup, ready, taken), so the predicates stay true from
// the placing of the ball until the kick is over.
bool isPenaltyOfSide( SideT side, PlayModeT pm )
{
  return isModeOfSide( side, pm, PM_PENALTY_SETUP_LEFT,
                       PM_PENALTY_SETUP_RIGHT ) ||
         isModeOfSide( side, pm, PM_PENALTY_READY_LEFT,
                       PM_PENALTY_READY_RIGHT ) ||
         isModeOfSide( side, pm, PM_PENALTY_TAKEN_LEFT,
                       PM_PENALTY_TAKEN_RIGHT );
}

}  // namespace

bool WorldModel::isPenaltyUs( PlayModeT pm ) const
{
  if( pm == PM_ILLEGAL )
    pm = playMode;
  return isPenaltyOfSide( sideSide, pm );
}

bool WorldModel::isPenaltyThem( PlayModeT pm ) const
{
  if( pm == PM_ILLEGAL )
    pm = playMode;
  return isPenaltyOfSide( otherSide( sideSide ), pm );
}

bool WorldModel::isBeforeKickOff( PlayModeT pm ) const
{
  if( pm == PM_ILLEGAL )
    pm = playMode;
  // Besides the wait before the match this covers the pause after a goal and the kick-off itself,
  // for either side. So isKickOffUs and this predicate can be true together, and the order in
  // which a caller tests them matters.
  return pm == PM_BEFORE_KICK_OFF || pm == PM_GOAL_LEFT ||
         pm == PM_GOAL_RIGHT || pm == PM_KICK_OFF_LEFT ||
         pm == PM_KICK_OFF_RIGHT;
}

bool WorldModel::isDeadBallUs( PlayModeT pm ) const
{
  if( pm == PM_ILLEGAL )
    pm = playMode;
  // True when the own team is to put the ball back into play. Fault modes name the offender, so
  // the other team's fault belongs here: for a team on the left, PM_OFFSIDE_RIGHT makes this true.
  // isDeadBallThem mirrors it with the own faults.
  return isKickInUs( pm ) || isFreeKickUs( pm ) || isCornerKickUs( pm ) ||
         isKickOffUs( pm ) || isGoalKickUs( pm ) || isFaultThem( pm );
}

bool WorldModel::isDeadBallThem( PlayModeT pm ) const
{
  if( pm == PM_ILLEGAL )
    pm = playMode;
  return isFreeKickThem( pm ) || isKickInThem( pm ) || isCornerKickThem( pm ) ||
         isKickOffThem( pm ) || isGoalKickThem( pm ) || isFaultUs( pm );
}

/*****************************************************************************/
/************************* iteration over object sets ************************/
/*****************************************************************************/

ObjectT WorldModel::iterateObjectStart( int &iIndex, ObjectSetT g, double dConf,
                                        bool bForward ) const
{
  // A negative index means "not started" in both directions; iterateObjectNext turns it into the
  // right end of the range. The caller keeps the index, so several loops can run at the same time.
  iIndex = -1;
  return iterateObjectNext( iIndex, g, dConf, bForward );
}

// The first and last index of the objects a set can hold.
void WorldModel::getIndexSpan( ObjectSetT g, int *piFirst, int *piLast )
{
  // The players' span runs from 61 to 83 and includes number 72, the unnumbered teammate, which
  // has no record and is skipped by the loop. The spans rely on the order of ObjectT, so inserting
  // an enumerator can break them.
  switch( g )
  {
    case OBJECT_SET_TEAMMATES:
    case OBJECT_SET_TEAMMATES_NO_GOALIE:
      *piFirst = OBJECT_TEAMMATE_1;
      *piLast = OBJECT_TEAMMATE_11;
      break;
    case OBJECT_SET_OPPONENTS:
      *piFirst = OBJECT_OPPONENT_1;
      *piLast = OBJECT_OPPONENT_11;
      break;
    case OBJECT_SET_PLAYERS:
      *piFirst = OBJECT_TEAMMATE_1;
      *piLast = OBJECT_OPPONENT_11;
      break;
    case OBJECT_SET_FLAGS:
      *piFirst = OBJECT_GOAL_L;
      *piLast = OBJECT_FLAG_C;
      break;
    case OBJECT_SET_LINES:
      *piFirst = OBJECT_LINE_L;
      *piLast = OBJECT_LINE_T;
      break;
    default:
      *piFirst = 0;
      *piLast = OBJECT_MAX_OBJECTS - 1;
      break;
  }
}

// Returns the next object of the set after iIndex whose confidence is high enough, or
// OBJECT_ILLEGAL at the end. Sent-off players are passed over. Stop at OBJECT_ILLEGAL: a further
// forward call returns it again, but a backward loop leaves -1 in the index and would start over.
ObjectT WorldModel::iterateObjectNext( int &iIndex, ObjectSetT g, double dConf,
                                       bool bForward ) const
{
  // Used only for the set without goalie. If the goalie cannot be told, objGoalie becomes
  // OBJECT_ILLEGAL, which equals no teammate, and nobody is left out.
  ObjectT objGoalie = OBJECT_TEAMMATE_1;
  if( g == OBJECT_SET_TEAMMATES_NO_GOALIE )
    objGoalie = getOwnGoalieType( );

  if( iIndex < 0 )
    iIndex = bForward ? -1 : OBJECT_MAX_OBJECTS;

  // -1.0 asks for the usual threshold from the player settings. It is replaced for these three
  // sets only; the others, the set without goalie included, keep -1.0 as their limit.
  if( dConf == -1.0 &&
      ( g == OBJECT_SET_TEAMMATES || g == OBJECT_SET_OPPONENTS ||
        g == OBJECT_SET_PLAYERS ) )
    dConf = PS->getPlayerConfThr( );

  // only the span of indices the set can hold is looked at: the players'
  // loops, run for every step of every prediction, skip the landmarks
  int iFirst = 0, iLast = OBJECT_MAX_OBJECTS - 1;
  getIndexSpan( g, &iFirst, &iLast );
  int iStep = bForward ? 1 : -1;
  // Moves one step on and then clamps to the span. A new forward loop over teammates goes from -1
  // to 0 and is lifted to 61; a new backward loop over opponents goes from 90 to 89 and is lowered
  // to 83. A running loop is already inside and is not moved.
  int iStart = iIndex + iStep;
  if( bForward && iStart < iFirst )
    iStart = iFirst;
  else if( ! bForward && iStart > iLast )
    iStart = iLast;
  // Within a players' span every record is a numbered player of the set
  // (the gap between the teams has none), so the set's test is left out.
  bool bPlayerSpan = g == OBJECT_SET_TEAMMATES || g == OBJECT_SET_OPPONENTS ||
                     g == OBJECT_SET_PLAYERS;
  Time timeNow = getCurrentTime( );
  for( int i = iStart; i >= iFirst && i <= iLast; i += iStep )
  {
    ObjectT o = static_cast<ObjectT>( i );
    const Object *object = m_records[i];
    if( object == nullptr ||
        ( ! bPlayerSpan && ! SoccerTypes::isInSet( o, g, objGoalie ) ) ||
        isSentOff( o ) )
      continue;
    // A limit of exactly 1.0 asks for what is in view now. Confidence is measured at the current
    // time, which may be later than the last visual information, so an object in that view is also
    // accepted by comparing its time of sighting.
    if( object->getConfidence( timeNow ) >= dConf ||
        ( dConf == 1.0 && object->getTimeLastSeen( ) == timeLastSeeMessage ) )
    {
      iIndex = i;
      return o;
    }
  }
  iIndex = bForward ? OBJECT_MAX_OBJECTS : -1;
  return OBJECT_ILLEGAL;
}

void WorldModel::iterateObjectDone( int &iIndex ) const
{
  iIndex = -1;
}

/*****************************************************************************/
/****************************** debug print-outs *****************************/
/*****************************************************************************/

void WorldModel::show( ObjectSetT s, std::ostream &os ) const
{
  int iIndex;
  for( ObjectT o = iterateObjectStart( iIndex, s, -1.0 ); o != OBJECT_ILLEGAL;
       o = iterateObjectNext( iIndex, s, -1.0 ) )
    show( o, os );
  iterateObjectDone( iIndex );
  os << "\n";
}

void WorldModel::show( ObjectT o, std::ostream &os ) const
{
  const Object *object = getObjectPtrFromType( o );
  if( object == nullptr )
    return;
  // The record's real class decides how it is printed: only players take a team name. The cast
  // gives null for the ball and the landmarks, which then use the general print-out.
  const PlayerObject *player = dynamic_cast<const PlayerObject *>( object );
  if( player != nullptr )
    player->show( SoccerTypes::isTeammate( o ) ? strTeamName : "Opponent", os );
  else
    object->show( os );
}

void WorldModel::show( std::ostream &os ) const
{
  os << "Worldmodel (" << getCurrentTime( ) << ")\n"
     << "========================\n";
  os << "Teamname: " << strTeamName << "\n";
  // Cycle -1 marks a ball that has not been seen, and its line is left out.
  if( Ball.getTimeLastSeen( ).getTime( ) != -1 )
    Ball.show( os );
  os << "Teammates: "
     << "\n";
  for( int i = 0; i < MAX_TEAMMATES; i++ )
    if( isConfidenceGood( Teammates[i].getType( ) ) )
      Teammates[i].show( strTeamName, os );
  os << "Opponents: "
     << "\n";
  for( int i = 0; i < MAX_OPPONENTS; i++ )
    if( isConfidenceGood( Opponents[i].getType( ) ) )
      Opponents[i].show( "Team_R", os );
  os << "Agent: "
     << "\n";
  agentObject.show( strTeamName, os );
  os << "General Info: "
     << "\n"
     << "side: " << SoccerTypes::getSideStr( sideSide ) << "\n"
     << "kicks: " << iCommandCounters[CMD_KICK] << "\n"
     << "turns: " << iCommandCounters[CMD_TURN] << "\n"
     << "dashes: " << iCommandCounters[CMD_DASH] << "\n"
     << "turnnecks: " << iCommandCounters[CMD_TURNNECK] << "\n"
     << "says: " << iCommandCounters[CMD_SAY] << "\n"
     << "playmode: " << SoccerTypes::getPlayModeStr( playMode ) << "\n"
     << "===================================="
     << "\n";
}

/*****************************************************************************/
/********************** players and heterogeneous types **********************/
/*****************************************************************************/

PlayerT WorldModel::getPlayerType( ObjectT o ) const
{
  // OBJECT_ILLEGAL is passed on as index -1, with which the formation object is asked without
  // naming a place. Another object for which getIndex has no index, such as the ball, yields
  // PT_ILLEGAL instead.
  int iIndex = ( o == OBJECT_ILLEGAL ) ? -1 : SoccerTypes::getIndex( o );
  if( formations == nullptr || ( o != OBJECT_ILLEGAL && iIndex < 0 ) )
    return PT_ILLEGAL;
  return formations->getPlayerType( iIndex, FT_ILLEGAL );
}

bool WorldModel::processNewHeteroPlayer(
    int iIndex, double dPlayerSpeedMax, double dStaminaIncMax,
    double dPlayerDecay, double dInertiaMoment, double dDashPowerRate,
    double dPlayerSize, double dKickableMargin, double dKickRand,
    double dExtraStamina, double dEffortMax, double dEffortMin )
{
  // Checked before the lock and before any write, so a refused type leaves the table as it was.
  if( ! isValidHeteroType( iIndex ) )
  {
    ERROR_LINE << "illegal player type " << iIndex;
    return false;
  }
  auto                  lock = lockStore( );
  HeteroPlayerSettings &type = pt[iIndex];
  type.index = iIndex;
  type.dPlayerSpeedMax = dPlayerSpeedMax;
  type.dStaminaIncMax = dStaminaIncMax;
  type.dPlayerDecay = dPlayerDecay;
  type.dInertiaMoment = dInertiaMoment;
  type.dDashPowerRate = dDashPowerRate;
  type.dPlayerSize = dPlayerSize;
  type.dKickableMargin = dKickableMargin;
  type.dKickRand = dKickRand;
  type.dExtraStamina = dExtraStamina;
  type.dEffortMax = dEffortMax;
  type.dEffortMin = dEffortMin;
  // The kick distance runs from centre to centre, so it adds both radii and the margin: a ball of
  // 0.085, a margin of 0.7 and a player of 0.3 give 1.085. It is stored with the type and has to
  // be computed again if one of the three changes.
  type.dMaximalKickDist = SS->getBallSize( ) + dKickableMargin + dPlayerSize;
  return true;
}

HeteroPlayerSettings WorldModel::getInfoHeteroPlayer( int iIndex ) const
{
  if( ! isValidHeteroType( iIndex ) )
  {
    ERROR_LINE << "illegal player type " << iIndex;
    return HeteroPlayerSettings( );
  }
  return pt[iIndex];
}

HeteroPlayerSettings WorldModel::getHeteroInfoPlayer( ObjectT o ) const
{
  return heteroInfoOf( o );
}

// The type of o without a copy: the predictions ask for one value of it
// many times a cycle.
const HeteroPlayerSettings &WorldModel::heteroInfoOf( ObjectT o ) const
{
  // Anything that is not a numbered player means the agent, so the getters below can be asked
  // without naming anyone. The result refers into pt and therefore shows later changes of that
  // type.
  if( ! SoccerTypes::isKnownPlayer( o ) )
    o = getAgentObjectType( );
  const PlayerObject *player = getPlayerPtrFromType( o );
  // Before the init answer the agent has no record: its type is the default.
  int iType = player != nullptr ? player->getHeteroPlayerType( )
                                : agentObject.getHeteroPlayerType( );
  if( ! isValidHeteroType( iType ) )
  {
    ERROR_LINE << "illegal player type " << iType;
    // Static, because the function returns a reference: a local object would be gone when the
    // caller reads it.
    static const HeteroPlayerSettings unknownType;
    return unknownType;
  }
  return pt[iType];
}

bool WorldModel::setHeteroPlayerType( ObjectT o, int iIndex )
{
  if( ! isValidHeteroType( iIndex ) )
  {
    ERROR_LINE << "illegal player type " << iIndex;
    return false;
  }
  auto          lock = lockStore( );
  PlayerObject *player = getPlayerPtrFromType( o );
  if( player == nullptr )
    return false;
  // For the agent the type's values also go into SS, since code that reads SS directly would
  // otherwise go on using the earlier ones. Other players change only their own record. The lock
  // covers both steps.
  if( o == getAgentObjectType( ) )
  {
    updateSSToHeteroPlayerType( iIndex );
    // what the skills now use, to be checked against the server's table
    double dTopSpeed = getInfoHeteroPlayer( iIndex ).getTopSpeed(
        SS->getMaxPower( ) );
    Log.log( LOG_PLAYER_TYPE,
             "my player type %d, kickable margin %.6f, top speed %.6f", iIndex,
             SS->getKickableMargin( ), dTopSpeed );
  }
  return player->setHeteroPlayerType( iIndex );
}

bool WorldModel::updateSSToHeteroPlayerType( int iIndex )
{
  if( ! isValidHeteroType( iIndex ) )
  {
    ERROR_LINE << "illegal player "
               << "type " << iIndex;
    return false;
  }
  // SS holds one set of player values, namely the agent's; calling this with another player's type
  // would change how the agent judges itself. Values of others are read through the getters that
  // take an object.
  const HeteroPlayerSettings &type = pt[iIndex];
  SS->setPlayerSpeedMax( type.dPlayerSpeedMax );
  SS->setStaminaIncMax( type.dStaminaIncMax );
  SS->setPlayerDecay( type.dPlayerDecay );
  SS->setInertiaMoment( type.dInertiaMoment );
  SS->setDashPowerRate( type.dDashPowerRate );
  SS->setPlayerSize( type.dPlayerSize );
  SS->setKickableMargin( type.dKickableMargin );
  SS->setKickRand( type.dKickRand );
  SS->setExtraStamina( type.dExtraStamina );
  SS->setEffortMax( type.dEffortMax );
  SS->setEffortMin( type.dEffortMin );
  return true;
}

int WorldModel::getHeteroPlayerType( ObjectT o ) const
{
  const PlayerObject *player = getPlayerPtrFromType( o );
  return player != nullptr ? player->getHeteroPlayerType( ) : UnknownIntValue;
}

double WorldModel::getDashPowerRate( ObjectT o ) const
{
  return heteroInfoOf( o ).dDashPowerRate;
}

double WorldModel::getPlayerSpeedMax( ObjectT o ) const
{
  return heteroInfoOf( o ).dPlayerSpeedMax;
}

double WorldModel::getPlayerDecay( ObjectT o ) const
{
  return heteroInfoOf( o ).dPlayerDecay;
}

double WorldModel::getMaximalKickDist( ObjectT o ) const
{
  return heteroInfoOf( o ).dMaximalKickDist;
}

double WorldModel::getStaminaIncMax( ObjectT o ) const
{
  return heteroInfoOf( o ).dStaminaIncMax;
}

double WorldModel::getPlayerSize( ObjectT o ) const
{
  return heteroInfoOf( o ).dPlayerSize;
}

double WorldModel::getInertiaMoment( ObjectT o ) const
{
  return heteroInfoOf( o ).dInertiaMoment;
}

double WorldModel::getEffortMax( ObjectT o ) const
{
  return heteroInfoOf( o ).dEffortMax;
}

double WorldModel::getEffortMin( ObjectT o ) const
{
  return heteroInfoOf( o ).dEffortMin;
}

double WorldModel::getExtraStamina( ObjectT o ) const
{
  return heteroInfoOf( o ).dExtraStamina;
}

Stamina WorldModel::getRestedStamina( ObjectT o ) const
{
  if( SS == nullptr )
    return Stamina( );
  // Starts from full stamina, the highest effort of the player's type and a recovery of 1.0. The
  // effort is read from the type table, so the result changes when the type of the player does.
  return Stamina( SS->getStaminaMax( ), getEffortMax( o ), 1.0,
                  SS->getStaminaCapacity( ) );
}

void WorldModel::setAgentStaminaCapacity( double dCapacity )
{
  auto    lock = lockStore( );
  // Works on a copy: the new capacity takes effect only when the copy is written back. The lock
  // keeps another locked update from slipping in between reading and writing and being
  // overwritten.
  Stamina stamina = agentObject.getStamina( );
  stamina.setCapacity( dCapacity );
  agentObject.setStamina( stamina );
}

void WorldModel::setTypesToDefaultPlayer( )
{
  if( SS == nullptr )
    return;
  // Gives every type the player values that SS holds at this moment. updateSSToHeteroPlayerType
  // overwrites those values, so after such a call this would spread the agent's own type and not
  // the defaults.
  for( int i = 0; i < MAX_HETERO_PLAYERS; i++ )
    processNewHeteroPlayer( i, SS->getPlayerSpeedMax( ),
                            SS->getStaminaIncMax( ), SS->getPlayerDecay( ),
                            SS->getInertiaMoment( ), SS->getDashPowerRate( ),
                            SS->getPlayerSize( ), SS->getKickableMargin( ),
                            SS->getKickRand( ), SS->getExtraStamina( ),
                            SS->getEffortMax( ), SS->getEffortMin( ) );
}

bool WorldModel::setSubstitutedOpp( ObjectT obj )
{
  if( ! ( SoccerTypes::isKnownPlayer( obj ) &&
          SoccerTypes::isOpponent( obj ) ) )
  {
    ERROR_LINE << "illegal opponent " << (int)obj;
    return false;
  }
  auto lock = lockStore( );
  // A set, so reporting the same opponent twice changes nothing. Entries are only added here.
  m_setSubstitutedOpp.insert( obj );
  return true;
}

const std::set<ObjectT> &WorldModel::getSubstitutedOpp( ) const
{
  return m_setSubstitutedOpp;
}

namespace
{

// The place of a known player in the card tables: teammates first, then
// opponents; -1 for anything else.
int cardIndex( ObjectT o )
{
  // The test comes first because getIndex also numbers flags and lines: a flag with index 2 would
  // otherwise be taken for a player. With 11 players a side, teammate 3 gets 2 and opponent 3 gets
  // 11 + 2 = 13.
  if( ! SoccerTypes::isKnownPlayer( o ) )
    return -1;
  int iIndex = SoccerTypes::getIndex( o );
  return SoccerTypes::isTeammate( o ) ? iIndex : MAX_TEAMMATES + iIndex;
}

}  // namespace

bool WorldModel::processCard( SideT sideCard, int iNumber, bool bRed )
{
  // Without the own side a card cannot be assigned to a team, so it is refused rather than booked
  // on the wrong one. The number counts from 1, while the tables count from 0.
  if( ( sideCard != SIDE_LEFT && sideCard != SIDE_RIGHT ) || iNumber < 1 ||
      iNumber > MAX_TEAMMATES || sideSide == SIDE_ILLEGAL )
  {
    ERROR_LINE << "card for no player: side " << (int)sideCard << " number "
               << iNumber;
    return false;
  }
  auto    lock = lockStore( );
  // The side of the card against the own side decides the team: with the own side left, a card for
  // right number 3 goes to opponent index 2. The object is always a numbered player here, so
  // cardIndex cannot give -1.
  ObjectT o = sideCard == sideSide
                  ? SoccerTypes::getTeammateObjectFromIndex( iNumber - 1 )
                  : SoccerTypes::getOpponentObjectFromIndex( iNumber - 1 );
  int     i = cardIndex( o );
  // the server announces a second yellow card as a red one as well
  if( bRed )
    m_bSentOff[i] = true;
  else if( m_iNrYellowCards[i] < 2 )
    m_iNrYellowCards[i]++;
  Log.log( LOG_MESSAGES, "%s card for %s %d", bRed ? "red" : "yellow",
           SoccerTypes::isTeammate( o ) ? "teammate" : "opponent", iNumber );
  return true;
}

bool WorldModel::isSentOff( ObjectT o ) const
{
  int i = cardIndex( o );
  return i >= 0 && m_bSentOff[i];
}

bool WorldModel::isAgentSentOff( ) const
{
  return isSentOff( getAgentObjectType( ) );
}

int WorldModel::getNrYellowCards( ObjectT o ) const
{
  int i = cardIndex( o );
  return i >= 0 ? m_iNrYellowCards[i] : 0;
}

int WorldModel::getNrPlayersOnField( ObjectSetT set ) const
{
  // The opponents occupy the second half of the card table. Any other set counts the own team, so
  // ask with one of the two team sets. With one opponent sent off, 10 of 11 remain.
  int iFirst = ( set == OBJECT_SET_OPPONENTS ) ? MAX_TEAMMATES : 0;
  int iNr = 0;
  for( int i = iFirst; i < iFirst + MAX_TEAMMATES; i++ )
    if( ! m_bSentOff[i] )
      iNr++;
  return iNr;
}

ObjectT WorldModel::getOppGoalieType( ) const
{
  // The remembered goalie is used only while its position is still trusted and its number is
  // certain; otherwise the search below runs again. The memory is changed even though the method
  // is const.
  if( m_objOppGoalie != OBJECT_ILLEGAL && isConfidenceGood( m_objOppGoalie ) &&
      isKnownPlayer( m_objOppGoalie ) )
    return m_objOppGoalie;

  ObjectT objBest = OBJECT_ILLEGAL;
  double  dBestX = -100.0, dBestY = 0.0;
  // A player known to be the goalie ends the search at once and is remembered. Otherwise the loop
  // keeps the opponent with the largest x, the one nearest to its own goal line.
  for( int i = 0; i < MAX_OPPONENTS; i++ )
  {
    ObjectT o = SoccerTypes::getOpponentObjectFromIndex( i );
    if( ! isConfidenceGood( o ) )
      continue;
    if( Opponents[i].getIsGoalie( ) )
    {
      m_objOppGoalie = o;
      return o;
    }
    VecPosition pos = Opponents[i].getGlobalPosition( );
    if( pos.getX( ) > dBestX )
    {
      dBestX = pos.getX( );
      dBestY = pos.getY( );
      objBest = o;
    }
  }

  // A guess from position, not remembered since it may be wrong next time. Number 1 needs x above
  // 40. Any other number must be beyond 46.5 and between the posts: with a goal width of 14.02,
  // opponent 7 at (48, 3) qualifies because 3 < 7.01, but at (45, 3) it does not.
  if( ( objBest == OBJECT_OPPONENT_1 && dBestX > 40.0 ) ||
      ( dBestX > 46.5 && std::fabs( dBestY ) < SS->getGoalWidth( ) / 2.0 ) )
    return objBest;
  return OBJECT_ILLEGAL;
}

// The mirror image of getOppGoalieType: the smallest x is sought and the limits are negative.
// Nothing is remembered, so the search runs at each call.
ObjectT WorldModel::getOwnGoalieType( ) const
{
  ObjectT objBest = OBJECT_ILLEGAL;
  double  dBestX = 100.0, dBestY = 0.0;
  for( int i = 0; i < MAX_TEAMMATES; i++ )
  {
    ObjectT o = SoccerTypes::getTeammateObjectFromIndex( i );
    if( ! isConfidenceGood( o ) )
      continue;
    // Fetched through the table and not from Teammates, so that the agent, if it is one of them,
    // is judged by its own record.
    const PlayerObject *player = getPlayerPtrFromType( o );
    if( player == nullptr )
      continue;
    if( player->getIsGoalie( ) )
      return o;
    VecPosition pos = player->getGlobalPosition( );
    if( pos.getX( ) < dBestX )
    {
      dBestX = pos.getX( );
      dBestY = pos.getY( );
      objBest = o;
    }
  }

  if( ( objBest == OBJECT_TEAMMATE_1 && dBestX < -40.0 ) ||
      ( dBestX < -46.5 && std::fabs( dBestY ) < SS->getGoalWidth( ) / 2.0 ) )
    return objBest;
  return OBJECT_ILLEGAL;
}

/*****************************************************************************/
/************************ waiting for new information ************************/
/*****************************************************************************/

bool WorldModel::takeNewInformation( )
{
  std::lock_guard<std::mutex> lock( mutex_newInfo );
  bool                        bNew = bNewInfo;
  bNewInfo = false;
  return bNew;
}

// Sleeps until a signal comes or the server time-out has passed; false means that nothing arrived.
// A signal given before the call is still in the flag and returns at once. Several signals before
// one call count as one, so the caller must look at the stored times to see what is new.
bool WorldModel::waitForNewInformation( )
{
  std::unique_lock<std::mutex> lock( mutex_newInfo );
  bool                         bReturn = true;
  if( bNewInfo )
    Log.logWithTime( LOG_TIMING, "already new info waiting" );
  else
  {
    // A steady clock, so that a change of the wall clock cannot stretch or
    // cut the time-out.
    auto deadline = std::chrono::steady_clock::now( ) +
                    std::chrono::seconds( PS->getServerTimeOut( ) );
    Log.logWithTime( LOG_TIMING, "go into conditional wait" );
    // A condition variable may wake without a signal, so the flag decides and not the waking. The
    // deadline is fixed before the loop, so such wake-ups do not lengthen the total wait.
    while( ! bNewInfo )
    {
      if( cond_newInfo.wait_until( lock, deadline ) == std::cv_status::timeout )
      {
        // The flag is read once more after the time-out, because a signal may have come just as
        // the time ran out while this thread was getting the mutex back.
        bReturn = bNewInfo;
        break;
      }
    }
    Log.logWithTime( LOG_TIMING, "go out of conditional wait" );
  }
  // Cleared while the mutex is still held, so the signal is used up exactly once and a later one
  // is not lost.
  bNewInfo = false;
  return bReturn;
}
