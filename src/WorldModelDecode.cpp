// Reading the visual and body messages into the objects of the world model.

#include "WorldModel.h"

#include <cmath>
#include <cstdio>

#include "LogLevels.h"
#include "Logger.h"
#include "Parse.h"

namespace
{

// Steps the cursor over at most iNr characters, never past the end.
void advanceCursor( char **str, int iNr )
{
  for( int i = 0; i < iNr && **str != '\0'; i++ )
    ( *str )++;
}

// The character after the one under the cursor, or the end of the text.
char nextChar( const char *str )
{
  return *str == '\0' ? '\0' : str[1];
}

// The letters n and N count as a start too, so a word beginning with one goes to the number parser
// instead of ending the list. A plus sign does not.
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
  // A NaN direction fails both comparisons and is refused without a test of its own. The unknown
  // distance is let through first because a sighting may carry a direction alone.
  return ( dDist == UnknownDoubleValue || std::isfinite( dDist ) ) &&
         dDir >= -180.0 && dDir <= 180.0;
}

}  // namespace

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
  // For ") 12.5 -30 t)" the loop stores 12.5 and -30, stops at the t with iNr at 2, and the check
  // below sets *bTackle.
  while( iNr < iMaxValues )
  {
    while( *str == ' ' )
      str++;
    if( ! isNumberStart( *str ) )
      break;
    char *strBefore = str;
    // The slot is filled and counted even when the parser does not advance. The extra step below
    // then keeps the loop from meeting the same character again.
    dValues[iNr++] = Parse::parseFirstDouble( &str );
    if( str == strBefore )  // a lone sign or mark: nothing was read
      advanceCursor( &str, 1 );
  }
  while( *str == ' ' )
    str++;
  // The following bracket or space proves that the t stands alone; a longer word starting with t
  // is no tackle mark.
  if( *str == 't' && ( nextChar( str ) == ')' || nextChar( str ) == ' ' ) )
    *bTackle = true;
  *strCursor = str;
  return iNr;
}

// Walks the message object by object: name, numbers, closing bracket, then processNewObjectInfo.
// Along the way objMin remembers the last player placed in the message order, which gives a player
// without a full identity its lower bound; getMaxRangeUnknownPlayer finds the upper bound from the
// objects still to come.
void WorldModel::processLastSeeMessage( )
{
  // The buffer always holds a zero-terminated text (storeSeeMessage), and no
  // step below moves the cursor past that zero.
  char            *strMsg = strLastSeeMessage;
  static const int MAX_SEE_VALUES = 9;  // distance, direction and 7 more

  // The number is read just to move the cursor past it; the sightings are stamped with
  // timeLastSeeMessage.
  Parse::parseFirstInt( &strMsg );  // the time
  ObjectT objMin = OBJECT_ILLEGAL;
  ObjectT objMax = OBJECT_ILLEGAL;

  while( *strMsg != ')' && *strMsg != '\0' )
  {
    // These start as unknown for each object, so a short object cannot inherit values from the one
    // before it.
    double dDist = UnknownDoubleValue, dDistChange = UnknownDoubleValue;
    double dDirChange = UnknownDoubleValue, dPointDir = UnknownDoubleValue;
    AngDeg angBody = UnknownAngleValue, angNeck = UnknownAngleValue;
    int    iDir = UnknownIntValue;
    bool   isGoalie = false, isTackling = false;

    // At " ((f c) 20 5)" this passes the space and the outer bracket, leaving the cursor on the
    // bracket that opens the name.
    advanceCursor( &strMsg, 2 );
    if( *strMsg == '\0' )
      break;
    ObjectT o = SoccerTypes::getObjectFromStr( &strMsg, &isGoalie,
                                               strTeamName );
    bool    bUnknownPlayer = SoccerTypes::isPlayer( o ) &&
                          ! SoccerTypes::isKnownPlayer( o );
    // An illegal object is still read to its end, which keeps the cursor in step with the message;
    // processNewObjectInfo then ignores it.
    if( o == OBJECT_ILLEGAL )
    {
      Log.log( LOG_MESSAGES, "Illegal object in: %s", strLastSeeMessage );
      Log.log( LOG_MESSAGES, "rest of message: %s", strMsg );
    }
    else if( SoccerTypes::isKnownPlayer( o ) )
      objMin = o;
    else if( bUnknownPlayer )
    {
      // A bound from the other team, or none at all, restarts the count at number 1 of the seen
      // team. Otherwise the successor of the last bound is taken: after teammate 3, two unknown
      // teammates in a row start from 4 and 5. With no team seen either, the side decides which
      // team comes first.
      if( o == OBJECT_TEAMMATE_UNKNOWN &&
          ( objMin == OBJECT_ILLEGAL || SoccerTypes::isOpponent( objMin ) ) )
        objMin = OBJECT_TEAMMATE_1;
      else if( o == OBJECT_OPPONENT_UNKNOWN &&
               ( objMin == OBJECT_ILLEGAL ||
                 SoccerTypes::isTeammate( objMin ) ) )
        objMin = OBJECT_OPPONENT_1;
      else if( objMin == OBJECT_ILLEGAL )
        objMin = ( sideSide == SIDE_LEFT ) ? OBJECT_TEAMMATE_1
                                           : OBJECT_OPPONENT_1;
      else
        objMin = SoccerTypes::getSuccessorPlayer( objMin );
      // The agent takes up no place in the message, so its own identity is stepped over.
      if( objMin == getAgentObjectType( ) )
        objMin = SoccerTypes::getSuccessorPlayer( objMin );
      // the rest of the message is only read there, not changed
      objMax = getMaxRangeUnknownPlayer( objMin, strMsg );
    }

    double dValues[MAX_SEE_VALUES];
    int    iNrValues = decodeSeeValues( &strMsg, dValues, MAX_SEE_VALUES,
                                        &isTackling );
    double dDir = UnknownDoubleValue;
    // A single number is a direction, and dDist stays unknown; processNewObjectInfo uses such a
    // sighting for lines alone.
    if( iNrValues == 1 )
      dDir = dValues[0];
    else if( iNrValues >= 2 )
    {
      dDist = dValues[0];
      dDir = dValues[1];
      int     iExtra = iNrValues - 2;
      double *dExtra = dValues + 2;
      // What the numbers mean depends on how many there are. Seven in all give iExtra 5: both
      // changes, body, neck and pointing direction. With three in all, the one extra is the
      // pointing direction, not a distance change.
      switch( iExtra )
      {
        case 0: break;
        case 1: dPointDir = dExtra[0]; break;
        case 2:
          dDistChange = dExtra[0];
          dDirChange = dExtra[1];
          break;
        case 4:
        case 5:
          dDistChange = dExtra[0];
          dDirChange = dExtra[1];
          angBody = dExtra[2];
          angNeck = dExtra[3];
          if( iExtra == 5 )
            dPointDir = dExtra[4];
          break;
        // Distance and direction have been set by now, so the object is still processed, without
        // its extra values.
        default: ERROR_LINE << "wrong param nr " << iExtra; break;
      }
    }

    // Past the bracket that closes the object.
    Parse::gotoFirstOccurenceOf( ')', &strMsg );
    advanceCursor( &strMsg, 1 );

    // The cursor is already past this object, so the continue below goes on with the next one.
    if( iNrValues > 0 && ! isSeenPlace( dDist, dDir ) )
    {
      Log.log( LOG_MESSAGES,
               "(WorldModel::processLastSeeMessage) object %d at distance "
               "%g, direction %g left out",
               (int)o, dDist, dDir );
      continue;
    }
    // The cast drops the fraction, so -30.7 becomes -30. It relies on the range check above.
    if( iNrValues > 0 )
      iDir = (int)dDir;

    if( bUnknownPlayer && objMin != OBJECT_ILLEGAL )
    {
      // When both bounds meet, one identity is left: an unknown player between teammates 4 and 6
      // gets 5 from either side. When they only agree on the team, the player gets at least that.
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

// Finds the highest identity a player can have, given the players named in strMsg after it. They
// are collected front to back and then walked back to front, each lowering the bound by one place.
// With one unknown player and then teammate 8 to come, the bound goes from 7 to 6, provided the
// agent is neither.
ObjectT WorldModel::getMaxRangeUnknownPlayer( ObjectT obj, char *strMsg )
{
  (void)obj;
  static const int MAX_COLLECTED = 128;
  // This is the far end of the same team order that processLastSeeMessage uses for its lower
  // bound: teammates first on the left side, opponents first otherwise.
  ObjectT          objMax = ( sideSide == SIDE_LEFT ) ? OBJECT_OPPONENT_11
                                                      : OBJECT_TEAMMATE_11;
  if( strMsg == nullptr )
    return objMax;

  ObjectT players[MAX_COLLECTED];
  int     iNrPlayers = 0;
  char   *str = strMsg;
  while( Parse::gotoFirstOccurenceOf( '(', &str ) != -1 )
  {
    char c = nextChar( str );
    // An outer bracket is followed by another bracket, not a p, so it is skipped here along with
    // flags, lines and the ball.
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
    // A known player replaces the bound outright; the predecessor taken below turns it into the
    // limit for whoever stands before it.
    if( SoccerTypes::isKnownPlayer( o ) )
      objMax = o;
    else if( SoccerTypes::isOpponent( o ) && SoccerTypes::isTeammate( objMax ) )
      objMax = OBJECT_OPPONENT_11;
    else if( SoccerTypes::isTeammate( o ) && SoccerTypes::isOpponent( objMax ) )
      objMax = OBJECT_TEAMMATE_11;

    if( objMax == getAgentObjectType( ) )
      objMax = SoccerTypes::getPredecessorPlayer( objMax );
    objMax = SoccerTypes::getPredecessorPlayer( objMax );
    Log.log( LOG_PLAYER_RECORDS, "processs %d new obj_max: %d", o, objMax );
  }
  // The agent never appears in its own visual message.
  if( objMax == getAgentObjectType( ) )
    objMax = SoccerTypes::getPredecessorPlayer( objMax );
  return objMax;
}

// Files one sighting by kind. Flags and lines get a relative position, the ball and numbered
// players update their own objects, and other players wait in UnknownPlayers until
// mapUnknownPlayers assigns them or sets them apart.
void WorldModel::processNewObjectInfo( ObjectT o, Time time, double dDist,
                                       int iDir, double dDistChange,
                                       double dDirChange, AngDeg angRelBodyAng,
                                       AngDeg angRelNeckAng, bool isGoalie,
                                       ObjectT objMin, ObjectT objMax,
                                       double dPointDir, bool isTackling )
{
  if( o == OBJECT_ILLEGAL )
    return;
  // A line's direction is turned by 90 degrees towards the other side, which keeps it within -90
  // to 90: 30 becomes -60 and -30 becomes 60.
  AngDeg angLine = ( iDir < 0 ) ? iDir + 90.0 : iDir - 90.0;
  if( dDist == UnknownDoubleValue )
  {
    if( SoccerTypes::isLine( o ) )
    {
      // One such line is remembered; a later one in the message replaces it.
      m_objLineNoDist = o;
      m_angLineNoDist = angLine;
      m_timeLineNoDist = time;
    }
    return;
  }

  if( SoccerTypes::isFlag( o ) || SoccerTypes::isLine( o ) )
  {
    Object *object = getObjectPtrFromType( o );
    if( object == nullptr )
      return;
    AngDeg ang = SoccerTypes::isLine( o ) ? angLine : iDir;
    object->setRelativePosition( dDist, ang, time );
    object->setTimeLastSeen( time );
    object->setType( o );
    return;
  }

  bool bPlayer = SoccerTypes::isPlayer( o );
  if( ! bPlayer && o != OBJECT_BALL )
    return;  // objects felt behind the back: (F), (G)
  if( o == getAgentObjectType( ) )
    return;  // the agent never sees itself

  DynamicObject *object = nullptr;
  PlayerObject  *player = nullptr;
  if( bPlayer && ! SoccerTypes::isKnownPlayer( o ) )
  {
    // The count is tested before a slot is taken, so the array cannot overflow. mapUnknownPlayers
    // sets it back to zero.
    if( iNrUnknownPlayers >= MAX_UNKNOWN_PLAYERS )
    {
      Log.log( LOG_MESSAGES,
               "(WorldModel::processNewObjectInfo) more than %d players "
               "of unknown number; dropped",
               MAX_UNKNOWN_PLAYERS );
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
  // A missing change is not stored, so the old one keeps its old time. The velocity calculations
  // compare that time with the last sighting to tell whether a change is fresh.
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
    // The start is recorded once per tackle. With 10 tackle cycles, a tackle first seen at 50 is
    // set to 49 and stays there when seen again at 55, as 49 + 10 is not below 55.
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
  double     dConfThr = PS->getPlayerConfThr( );
  double     dMinDist = 1000.0;
  ObjectT    objClosest = OBJECT_ILLEGAL;
  int        iIndex;
  for( ObjectT obj = iterateObjectStart( iIndex, set, dConfThr );
       obj != OBJECT_ILLEGAL; obj = iterateObjectNext( iIndex, set, dConfThr ) )
  {
    // The player just seen was marked as known above, so it cannot be matched with itself.
    if( obj == getAgentObjectType( ) || isKnownPlayer( obj ) )
      continue;
    double dDistObj = getRelativePosition( obj ).getDistanceTo(
        player->getRelativePosition( ) );
    if( dDistObj < dMinDist )
    {
      dMinDist = dDistObj;
      objClosest = obj;
    }
  }
  iterateObjectDone( iIndex );

  if( objClosest != OBJECT_ILLEGAL &&
      dMinDist < PS->getPlayerDistTolerance( ) &&
      dMinDist < getMaxTraveledDistance( objClosest ) )
  {
    Log.log( LOG_PLAYER_MAPPING,
             "set time objMin %d to -1 mapped to  player %d %f %f", objClosest,
             o, dMinDist, getMaxTraveledDistance( objClosest ) );
    // Its position is left in place; the last-seen time alone marks the guess as forgotten.
    setTimeLastSeen( objClosest, TIME_NEVER );
  }
  else
    Log.log( LOG_PLAYER_MAPPING,
             "don't set time objMin %d to -1  player %d dist %f", objClosest, o,
             dMinDist );
}

void WorldModel::processLastSenseMessage( )
{
  // The buffer always holds a zero-terminated text (storeSenseMessage); the
  // scanning functions stop at its end.
  char *strStart = strLastSenseMessage;
  char *strMsg = strStart;

  Parse::parseFirstInt( &strMsg );              // the time
  Parse::gotoFirstOccurenceOf( ' ', &strMsg );  // " (view_mode"
  // Without this step the next search would stop at the same space again.
  advanceCursor( &strMsg, 1 );
  Parse::gotoFirstOccurenceOf( ' ', &strMsg );  // " high normal)"
  Parse::gotoFirstNonSpace( &strMsg );
  ViewQualityT vq = SoccerTypes::getViewQualityFromStr( strMsg );
  Parse::gotoFirstSpaceOrClosingBracket( &strMsg );
  Parse::gotoFirstNonSpace( &strMsg );
  ViewAngleT va = SoccerTypes::getViewAngleFromStr( strMsg );

  double dStamina = Parse::parseFirstDouble( &strMsg );
  double dEffort = Parse::parseFirstDouble( &strMsg );
  // Newer protocols add the stamina capacity as a third value.
  bool   bCapacity = false;
  double dCapacity = -1;
  Parse::gotoFirstNonSpace( &strMsg );
  // A closing bracket here means there is no third value. Reading on regardless would take the
  // speed for the capacity and shift every later field.
  if( *strMsg != ')' && *strMsg != '\0' )
  {
    dCapacity = Parse::parseFirstDouble( &strMsg );
    bCapacity = true;
  }
  double dSpeed = Parse::parseFirstDouble( &strMsg );
  AngDeg angSpeed = Parse::parseFirstDouble( &strMsg );
  // The sign is turned because the agent stores the body relative to the neck: a reported 30 is
  // kept as -30.
  AngDeg angHead = -Parse::parseFirstInt( &strMsg );

  // The counts carry no check of their names, so this order must match the order in the message.
  static const CommandT COUNTERS[] = { CMD_KICK, CMD_DASH,      CMD_TURN,
                                       CMD_SAY,  CMD_TURNNECK,  CMD_CATCH,
                                       CMD_MOVE, CMD_CHANGEVIEW };
  for( CommandT c : COUNTERS )
    setNrOfCommands( c, Parse::parseFirstInt( &strMsg ) );

  int    iArmMovable = Parse::parseFirstInt( &strMsg );
  int    iArmExpires = Parse::parseFirstInt( &strMsg );
  double dArmDist = Parse::parseFirstDouble( &strMsg );
  AngDeg angArm = Parse::parseFirstDouble( &strMsg );
  setNrOfCommands( CMD_POINTTO, Parse::parseFirstInt( &strMsg ) );

  // Focus: "(target l 10) (count 4)" or "(target none) (count 4)". The first
  // number is the target's when a team letter stands before it.
  int n = Parse::parseFirstInt( &strMsg );
  // The cursor stands behind the number. In "l 10" the letter is four characters back, in "l 7"
  // three; in "(target none) (count 4)" the same step lands on the t of count, so the 4 is taken
  // as the count.
  int iBack = ( n >= 10 && n <= 99 ) ? 4 : 3;
  if( strMsg - strStart >= iBack )
  {
    char cTeam = *( strMsg - iBack );
    Log.log( LOG_FOCUS, "focus %d |%c|", n, cTeam );
    if( cTeam == 'l' || cTeam == 'r' )
    {
      Log.log( LOG_FOCUS, "set focus: %d", n );
      // A number out of range leaves the focus as it was, but the count after it is still read.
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
  // The -1 stands for no capacity and is not passed on.
  if( bCapacity )
    setAgentStaminaCapacity( dCapacity );
}

bool WorldModel::processNewAgentInfo( ViewQualityT vq, ViewAngleT va,
                                      double dStamina, double dEffort,
                                      double dSpeed, AngDeg angSpeed,
                                      AngDeg angHeadAngle, int iTackleExpires,
                                      int iArmMovable, int iArmExpires,
                                      VecPosition posArm )
{
  // Held until the method returns, so the fields below change together for others that take this
  // lock.
  auto    lock = lockStore( );
  // The copy is changed and written back, which preserves whatever else the stamina object holds.
  Stamina stamina = agentObject.getStamina( );
  stamina.setStamina( dStamina );
  stamina.setEffort( dEffort );
  agentObject.setStamina( stamina );

  // An unreadable view quality or angle keeps the previous setting.
  if( vq != VQ_ILLEGAL )
    agentObject.setViewQuality( vq );
  if( va != VA_ILLEGAL )
    agentObject.setViewAngle( va );

  agentObject.setSpeedRelToNeck(
      VecPosition::getVecPositionFromPolar( dSpeed, angSpeed ) );
  agentObject.setBodyAngleRelToNeck( angHeadAngle );
  agentObject.setTackleExpires( iTackleExpires );
  // The message gives the cycles until the arm can move, so zero means it can move now.
  agentObject.setArmMovable( iArmMovable == 0 );
  agentObject.setArmExpires( iArmExpires );
  // The arm offset is added to the agent position stored at this moment.
  agentObject.setGlobalArmPosition( agentObject.getGlobalPosition( ) + posArm );
  return true;
}
