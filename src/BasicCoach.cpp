// The online coach: its loop, the choice of types before kick-off and its
// console.

#include "BasicCoach.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <cstring>
#include <algorithm>
#include <limits>
#include <thread>
#include <utility>

#include "Logger.h"
#include "Parse.h"
#include "LogLevels.h"

namespace
{
const int MAX_MSG = 4096;  // longest console line and message

void sleepMs( int iMs )
{
  std::this_thread::sleep_for( std::chrono::milliseconds( iMs ) );
}

// The field players in the order in which they choose a type.
const int CHOOSING_ORDER[NR_SUBSTITUTED_PLAYERS] = {
  2,  3,  4, 5,  // the defenders
  6,  7,  8,     // the midfielders
  10, 11, 9,     // the attackers
};
}

// The count is clamped at zero because a negative one would put the end of the range before its
// start. The comparison must stay strict: with >= two equal speeds would each come before the
// other, which std::stable_sort does not allow.
void sortTypesByTopSpeed( HeteroPlayerSettings types[], int iNrTypes,
                          int iMaxPower )
{
  std::stable_sort( types, types + std::max( iNrTypes, 0 ),
                    [iMaxPower]( const HeteroPlayerSettings &a,
                                 const HeteroPlayerSettings &b ) {
                      return a.getTopSpeed( iMaxPower ) >
                             b.getTopSpeed( iMaxPower );
                    } );
}

// Greedy: each player in CHOOSING_ORDER takes the best ranked type with a place left. With 3 types
// and iPtMax 3, players 2, 3, 4 get the fastest, 5, 6, 7 the next and 8, 10, 11 the last; player 9
// finds none, keeps its type, and 9 is returned.
int assignTypesByRank( const HeteroPlayerSettings bySpeed[], int iNrTypes,
                       int iPtMax, int iSubsLeft,
                       TypeChange changes[NR_SUBSTITUTED_PLAYERS] )
{
  // Counted by type index, not by rank, since sorting has separated the two.
  int aiUsed[MAX_HETERO_PLAYERS] = { };
  int aiTypeOf[MAX_TEAMMATES + 1];  // by player number; -1: keeps its type
  for( int &i : aiTypeOf )
    i = -1;
  if( iNrTypes > MAX_HETERO_PLAYERS )
    iNrTypes = MAX_HETERO_PLAYERS;

  int iLeft = iSubsLeft;
  for( int iPlayer : CHOOSING_ORDER )
  {
    // Only a positive count is decremented below, so -1 never reaches zero and means no limit,
    // while 0 stops before the first choice.
    if( iLeft == 0 )
      break;
    int iRank = 0;
    // Entries whose index lies outside 0 to iNrTypes - 1 are passed over; this check has to come
    // before aiUsed is read with that index.
    while( iRank < iNrTypes &&
           ( bySpeed[iRank].index < 0 || bySpeed[iRank].index >= iNrTypes ||
             aiUsed[bySpeed[iRank].index] >= iPtMax ) )
      iRank++;
    if( iRank == iNrTypes )
      break;  // every type is taken
    aiTypeOf[iPlayer] = bySpeed[iRank].index;
    aiUsed[bySpeed[iRank].index]++;
    if( iLeft > 0 )
      iLeft--;
  }

  // A second pass, because the choices were made in another order than that of the player numbers.
  int iNr = 0;
  for( int iPlayer = 2; iPlayer <= MAX_TEAMMATES; iPlayer++ )
    if( aiTypeOf[iPlayer] >= 0 )
      changes[iNr++] = { iPlayer, aiTypeOf[iPlayer] };
  return iNr;
}

// Blocks for the pauses that sendMessage makes around the init message. A trainer's init carries
// no team name.
BasicCoach::BasicCoach( ActHandler *act, WorldModel *wm, ServerSettings *ss,
                        const char *strTeamName, double dVersion,
                        bool isTrainer )
  : ACT( act ), WM( wm ), SS( ss ), bContLoop( true ), m_iNrRefused( 0 )
{
  WM->setTeamName( strTeamName );
  char strMsg[MAX_MSG];
  if( isTrainer )
    snprintf( strMsg, sizeof( strMsg ), "(init (version %f))", dVersion );
  else
    snprintf( strMsg, sizeof( strMsg ), "(init %s (version %f))", strTeamName,
              dVersion );
  ACT->sendMessage( strMsg );
}

bool BasicCoach::mainLoopNormal( )
{
  sleepMs( 1000 );
  // The direct form does not pause by itself, hence the waits on both sides.
  ACT->sendMessageDirect( "(eye on)" );
  sleepMs( 1000 );

  bool bSubstituted = false;
  while( WM->getPlayMode( ) != PM_TIME_OVER && bContLoop )
  {
    Log.log( LOG_STARTUP, "in loop %d %d %f",
             WM->getTimeLastSeeGlobalMessage( ).getTime( ), bSubstituted,
             WM->isConfidenceGood( OBJECT_TEAMMATE_11 ) ? 1.0 : 0.0 );
    if( ! WM->waitForNewInformation( ) )
    {
      std::cout << "Shutting down coach"
                << "\n";
      bContLoop = false;
    }
    // only before the first kick-off, once all eleven players are on the
    // field: later changes count against the team's substitutions
    else if( WM->getTimeLastSeeGlobalMessage( ).getTime( ) == 0 &&
             ! bSubstituted && WM->isConfidenceGood( OBJECT_TEAMMATE_11 ) )
    {
      substitutePlayers( );
      // Set whatever the server answers, so the types are handed out in one attempt only.
      bSubstituted = true;
    }
    if( Log.isInLogLevel( LOG_OBJECTS ) )
      WM->logObjectInformation( LOG_OBJECTS, OBJECT_ILLEGAL );
    // Comes after the substitutions, so that in synchronous mode they leave before the cycle is
    // declared finished.
    if( SS->getSynchMode( ) )
      ACT->sendMessageDirect( "(done)" );
  }
  return false;
}

void BasicCoach::substitutePlayers( )
{
  int iNrTypes = SS->getPlayerTypes( );
  if( iNrTypes > MAX_HETERO_PLAYERS )
    iNrTypes = MAX_HETERO_PLAYERS;
  for( int i = 0; i < MAX_HETERO_PLAYERS; i++ )
  {
    m_player_types[i] = WM->getInfoHeteroPlayer( i );
    // The sorted copy loses the array position, so each type must carry its own number for the
    // change command.
    m_player_types[i].index = i;
  }
  HeteroPlayerSettings bySpeed[MAX_HETERO_PLAYERS];
  std::copy( m_player_types, m_player_types + MAX_HETERO_PLAYERS, bySpeed );
  sortTypesByTopSpeed( bySpeed, iNrTypes, SS->getMaxPower( ) );

  // before the first kick-off the server counts no substitutions
  TypeChange changes[NR_SUBSTITUTED_PLAYERS];
  int        iNr = assignTypesByRank( bySpeed, iNrTypes, SS->getPtMax( ), -1,
                                      changes );
  for( int i = 0; i < iNr; i++ )
    substitutePlayer( changes[i].iPlayer, changes[i].iType );
}

void BasicCoach::substitutePlayer( int iPlayer, int iPlayerType )
{
  SoccerCommand soc( CMD_CHANGEPLAYER, iPlayer, iPlayerType );
  // Sent directly: with sendCommand each of up to ten changes would pause before and after.
  ACT->sendCommandDirect( soc );
  std::cerr << "coachmsg: changed player " << iPlayer << " to type "
            << iPlayerType << std::endl;
}

void BasicCoach::handleAnswer( const char *strMsg )
{
  // Anything that does not begin with "(ok " counts as refused, warnings included.
  if( strncmp( strMsg, "(ok ", 4 ) == 0 )
  {
    Log.log( LOG_STARTUP, "%.*s", MAX_MSG, strMsg );
    return;
  }
  m_iNrRefused++;
  ERROR_LINE << "the server refused: " << strMsg;
}

int BasicCoach::getNrRefused( ) const
{
  return m_iNrRefused;
}

// bContLoop is looked at between lines only, so a stop from elsewhere takes effect once the
// pending read returns.
void BasicCoach::handleStdin( std::istream &in )
{
  char strLine[MAX_MSG];
  while( bContLoop )
  {
    if( ! in.getline( strLine, sizeof( strLine ) ) )
    {
      // A last line without a line end is still executed; the read after it fails and ends the
      // loop.
      if( in.eof( ) || in.bad( ) )
        break;  // nothing more will come
      // a line that does not fit is refused whole, not sent in pieces
      in.clear( );
      // Works only after clear, as a stream in a failed state ignores nothing.
      in.ignore( std::numeric_limits<std::streamsize>::max( ), '\n' );
      ERROR_LINE << "line longer than " << MAX_MSG - 1 << " characters refused";
      continue;
    }
    std::cout << "after fgets: " << strLine << "\n";
    executeStringCommand( strLine );
  }
}

void BasicCoach::showStringCommands( std::ostream &out )
{
  out << "Basic commands:"
      << "\n"
      << " m(ove) player_nr x y"
      << "\n"
      << " q(uit)"
      << "\n";
}

// Only the first character selects the command, and the result is true in every case, after a quit
// too.
bool BasicCoach::executeStringCommand( const char *str )
{
  // Two characters more than a console line can need: 4095 characters, the added line end and the
  // terminator make 4097.
  char strMsg[MAX_MSG + 2];
  char strCopy[MAX_MSG];
  snprintf( strCopy, sizeof( strCopy ), "%s", str );
  char *strCursor = strCopy;
  switch( str[0] )
  {
    case 'm':
    {
      double dX = Parse::parseFirstDouble( &strCursor );
      double dY = Parse::parseFirstDouble( &strCursor );
      int    iNr = Parse::parseFirstInt( &strCursor );
      snprintf( strMsg, sizeof( strMsg ), "(move %d %f %f)", iNr, dY, dX );
      std::cout << "send: " << strMsg << "\n";
      ACT->sendMessage( strMsg );
      break;
    }
    // Ends the console loop and the coach's main loop, each at its next check of the flag.
    case 'q': bContLoop = false; break;
    default:
      // sent as typed, with its line end
      snprintf( strMsg, sizeof( strMsg ), "%s\n", str );
      std::cout << "send: " << strMsg << "\n";
      ACT->sendMessage( strMsg );
      break;
  }
  return true;
}
