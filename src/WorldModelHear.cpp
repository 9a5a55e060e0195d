// What teammates say: reading their coded messages and merging them into
// the world model.

#include "WorldModel.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "FieldGeometry.h"
#include "LogLevels.h"
#include "Logger.h"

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
                       codedDigit( str, 8 ) + codedDigit( str, 9 ) / 10.0 -
                           2.7 );
  return true;
}

// The integer written in str[iFrom] up to str[iTo - 1], with an optional
// minus sign when bSigned; nothing else may stand there.
bool decodeCodedInt( const char *str, int iFrom, int iTo, bool bSigned, int *i )
{
  bool bNegative = bSigned && str[iFrom] == '-';
  int  k = bNegative ? iFrom + 1 : iFrom;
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
  if( ! hasCodedLength( str ) || str[2] < 'a' || str[2] > 'k' || str[6] != ' ' )
    return false;
  int iX, iY;
  if( ! decodeCodedInt( str, 3, 6, false, &iX ) ||
      ! decodeCodedInt( str, 7, 10, true, &iY ) )
    return false;
  *obj = SoccerTypes::getOpponentObjectFromIndex( str[2] - 'a' );
  pos->setVecPosition( -iX / 10.0, iY / 10.0 );
  return true;
}

}  // namespace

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
  m_iCycleInMsg = iCycle;
  m_timePlayerMsg = getCurrentTime( );
  m_iMessageSender = iPlayer;
  m_iNrPlayerMsgsHeard++;
  return true;
}

bool WorldModel::processPlayerMessage( )
{
  // the receiving side checked the sender and the cycle letter; the rest of
  // the text is checked here, and whatever fails a check is dropped
  int iDiff = getCurrentCycle( ) - m_iCycleInMsg;
  if( iDiff < 0 || iDiff >= COMM_MAX_AGE )
  {
    Log.log( LOG_COMMUNICATION, "drop comm msg of cycle %d at %d",
             m_iCycleInMsg, getCurrentCycle( ) );
    return false;
  }
  double dAge = iDiff / 100.0;

  double dOffsideX;
  if( strnlen( m_strPlayerMsg, 2 ) < 2 ||
      ! decodeOffsideLetter( m_strPlayerMsg[1], &dOffsideX ) )
    return false;
  m_dCommOffsideX = dOffsideX;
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
    Log.log( LOG_COMMUNICATION, "drop comm ball (%1.2f,%1.2f)(%1.2f,%1.2f)",
             pos.getX( ), pos.getY( ), vel.getX( ), vel.getY( ) );
    return;
  }
  for( int i = 0; i < iDiff; i++ )
  {
    pos += vel;
    vel *= SS->getBallDecay( );
  }

  int    iTimeChange = getTimeChangeInformation( OBJECT_BALL ).getTime( );
  int    iSinceChange = getCurrentCycle( ) - iTimeChange;
  bool   bFar = getRelativeDistance( OBJECT_BALL ) > SS->getVisibleDistance( );
  double dVelDiff = ( vel - getGlobalVelocity( OBJECT_BALL ) ).getMagnitude( );
  int    iLastSeen = getTimeLastSeen( OBJECT_BALL ).getTime( );
  bool   bNeverSeen = iLastSeen < 0;

  if( bNeverSeen || ( iSinceChange > 3 && bFar ) ||
      ( iSinceChange > iDiff && dVelDiff > 0.3 && bFar ) )
  {
    Log.log( LOG_COMMUNICATION,
             "update ball comm. (%1.2f,%1.2f)(%1.2f,%1.2f) diff %d, last %d",
             pos.getX( ), pos.getY( ), vel.getX( ), vel.getY( ), iDiff,
             iLastSeen );
    Log.log( LOG_HEARD_BALL,
             "update ball from comm (%1.2f,%1.2f)(%1.2f,%1.2f) diff %d",
             pos.getX( ), pos.getY( ), vel.getX( ), vel.getY( ), iDiff );
    processPerfectHearInfoBall( pos, vel, 1.0 - dAge - 0.01 );
  }
  else
    Log.log( LOG_COMMUNICATION,
             "do not update ball time_change %d, now %d, diff %d, d %f",
             iTimeChange, getCurrentCycle( ), iDiff, dVelDiff );
}

bool WorldModel::processPerfectHearInfoBall( VecPosition posGlobal,
                                             VecPosition vel, double dConf )
{
  if( ! isInField( posGlobal, -COMM_FIELD_MARGIN ) || dConf > 1.0 )
    return false;
  Log.log( LOG_INTERCEPT_STEPS, "ball conf: %f %d",
           getConfidence( OBJECT_BALL ),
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
  m_timeHeardBall = getCurrentTime( );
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
  PlayerObject *player = dynamic_cast<PlayerObject *>(
      getObjectPtrFromType( o ) );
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

bool WorldModel::processUnsureHearInfo( ObjectT o, VecPosition pos,
                                        double dConf )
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
  bool    bNear = dDist < PS->getPlayerDistTolerance( );
  if( objClosest == getAgentObjectType( ) && bNear )
    return false;  // the message was about the agent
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
