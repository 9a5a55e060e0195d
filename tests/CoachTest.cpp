// The online coach: the types it gives before kick-off, its console, and a
// short match on the stand-in and (label realserver) the real server in which
// the coach gives the field players their types and the players take them.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ActHandler.h"
#include "BasicCoach.h"
#include "CaptureStream.h"
#include "Connection.h"
#include "Formations.h"
#include "GameRecord.h"
#include "MatchServer.h"
#include "PlayerSettings.h"
#include "Program.h"
#include "ServerSettings.h"
#include "TempFile.h"
#include "UdpPeer.h"
#include "WorldModel.h"

namespace
{

// Types with the given top speeds, numbered as given (dashes strong enough
// that the speed limit is the top speed).
std::vector<HeteroPlayerSettings> typesWith( const std::vector<double> &speeds )
{
  std::vector<HeteroPlayerSettings> types( speeds.size( ) );
  for( size_t i = 0; i < speeds.size( ); i++ )
  {
    types[i].index           = (int) i;
    types[i].dPlayerSpeedMax = speeds[i];
    types[i].dDashPowerRate  = 0.01;
    types[i].dEffortMax      = 1.0;
    types[i].dPlayerDecay    = 0.4;
  }
  return types;
}

// The type each player number gets (0: keeps its own).
std::map<int, int> assign( const std::vector<HeteroPlayerSettings> &types,
                           int iPtMax, int iSubsLeft )
{
  std::vector<HeteroPlayerSettings> bySpeed = types;
  sortTypesByTopSpeed( bySpeed.data( ), (int) bySpeed.size( ), 100 );
  TypeChange changes[NR_SUBSTITUTED_PLAYERS];
  int iNr = assignTypesByRank( bySpeed.data( ), (int) types.size( ), iPtMax,
                               iSubsLeft, changes );
  std::map<int, int> result;
  int iLastPlayer = 0;
  for( int i = 0; i < iNr; i++ )
  {
    EXPECT_LT( iLastPlayer, changes[i].iPlayer ) << "sent in player order";
    iLastPlayer = changes[i].iPlayer;
    result[changes[i].iPlayer] = changes[i].iType;
  }
  return result;
}

} // namespace

// Seven announced types whose speeds rank them 4, 2, 6, 0, 1, 5, 3.
const std::vector<HeteroPlayerSettings> SEVEN =
  typesWith( { 0.90, 0.85, 0.95, 0.70, 1.00, 0.80, 0.92 } );
// Eighteen types whose speeds rank them 0, 1, ..., 17.
std::vector<HeteroPlayerSettings> eighteen( )
{
  std::vector<double> speeds;
  for( int i = 0; i < 18; i++ )
    speeds.push_back( 1.0 - 0.01 * i );
  return typesWith( speeds );
}

TEST( CoachTypes, TheFastestToDefendersFirstThenMidfieldersThenAttackers )
{
  struct Case
  {
    const char                        *strWhat;
    std::vector<HeteroPlayerSettings>  types;
    int                                iPtMax;
    int                                iSubsLeft;
    std::map<int, int>                 expected;   // player number -> type
  };
  const std::vector<Case> cases = {
    { "one of a type: each the next fastest", eighteen( ), 1, -1,
      { { 2, 0 }, { 3, 1 }, { 4, 2 }, { 5, 3 }, { 6, 4 }, { 7, 5 }, { 8, 6 },
        { 10, 7 }, { 11, 8 }, { 9, 9 } } },
    { "three of a type: the fastest by groups", SEVEN, 3, -1,
      { { 2, 4 }, { 3, 4 }, { 4, 4 }, { 5, 2 }, { 6, 2 }, { 7, 2 }, { 8, 6 },
        { 10, 6 }, { 11, 6 }, { 9, 0 } } },
    { "too few types: the attackers keep theirs", SEVEN, 1, -1,
      { { 2, 4 }, { 3, 2 }, { 4, 6 }, { 5, 0 }, { 6, 1 }, { 7, 5 }, { 8, 3 } } },
    { "two of a type: the attackers get the fastest left", SEVEN, 2, -1,
      { { 2, 4 }, { 3, 4 }, { 4, 2 }, { 5, 2 }, { 6, 6 }, { 7, 6 }, { 8, 0 },
        { 10, 0 }, { 11, 1 }, { 9, 1 } } },
    { "three substitutions left: the defenders first", eighteen( ), 1, 3,
      { { 2, 0 }, { 3, 1 }, { 4, 2 } } },
    { "no substitution left", eighteen( ), 1, 0, {} },
    { "equal types keep their order",
      typesWith( std::vector<double>( 11, 1.0 ) ), 1, -1,
      { { 2, 0 }, { 3, 1 }, { 4, 2 }, { 5, 3 }, { 6, 4 }, { 7, 5 }, { 8, 6 },
        { 10, 7 }, { 11, 8 }, { 9, 9 } } },
  };
  for( const Case &tc : cases )
  {
    SCOPED_TRACE( tc.strWhat );
    EXPECT_EQ( tc.expected, assign( tc.types, tc.iPtMax, tc.iSubsLeft ) );
  }
}

// The speed a type keeps running at: its limit, or where full dashes just
// make up for its decay.
TEST( CoachTypes, TheTopSpeedIsTheLimitOrWhereDashesMakeUpForTheDecay )
{
  struct Case
  {
    double dSpeedMax, dDashPowerRate, dEffortMax, dDecay, dTop;
  };
  const std::vector<Case> cases = {
    { 1.05, 0.006, 1.0, 0.4, 1.0 },      // today's default type
    { 1.05, 0.00512, 0.96, 0.44, 0.8777 },
    { 1.05, 0.0066, 1.0, 0.5, 1.05 },    // the limit
    { 1.05, 0.006, 1.0, 1.0, 1.05 },     // no decay at all
  };
  for( const Case &c : cases )
  {
    HeteroPlayerSettings type;
    type.dPlayerSpeedMax = c.dSpeedMax;
    type.dDashPowerRate  = c.dDashPowerRate;
    type.dEffortMax      = c.dEffortMax;
    type.dPlayerDecay    = c.dDecay;
    EXPECT_NEAR( c.dTop, type.getTopSpeed( 100 ), 1e-4 ) << c.dDashPowerRate;
  }
}

// Type records the server never announced are all zero; a type number
// beyond the announced ones is never given.
TEST( CoachTypes, OnlyAnnouncedTypesAreGiven )
{
  std::vector<HeteroPlayerSettings> types = SEVEN;
  types.resize( MAX_HETERO_PLAYERS );   // zero records, index 0
  for( int i = 7; i < MAX_HETERO_PLAYERS; i++ )
    types[i].index = i;
  std::vector<HeteroPlayerSettings> bySpeed = types;
  sortTypesByTopSpeed( bySpeed.data( ), MAX_HETERO_PLAYERS, 100 );
  TypeChange changes[NR_SUBSTITUTED_PLAYERS];
  int iNr = assignTypesByRank( bySpeed.data( ), 7, 1, -1, changes );
  ASSERT_EQ( 7, iNr );
  for( int i = 0; i < iNr; i++ )
    EXPECT_LT( changes[i].iType, 7 );
}

// The console: a move with its numbers reordered, q ends the loop, other
// lines go out as typed, and a line too long for the buffer is refused.
TEST( CoachConsole, SendsWhatIsTypedAndRefusesOverlongLines )
{
  // The peer comes first because the connection below needs its port.
  UdpPeer        server;
  ServerSettings ss;
  PlayerSettings ps;
  Formations     fs( SOURCE_DIR "/formations.conf",
                     (FormationT) ps.getInitialFormation( ), 0 );
  WorldModel     wm( &ss, &ps, &fs );
  Connection     c( "127.0.0.1", server.port( ), 4096 );
  ActHandler     a( &c, &wm, &ss );
  ss.setSimulatorStep( 1 );   // no long pauses around the messages
  BasicCoach     coach( &a, &wm, &ss, "Quellor", 9.3, false );
  std::string    strMsg;
  // The init message is taken off the socket here, so that the list of sent messages further down
  // holds console output alone.
  ASSERT_TRUE( server.receive( &strMsg, 2000 ) );
  EXPECT_EQ( "(init Quellor (version 9.300000))", strMsg );

  // Four kinds of line in one input: a move, 5000 characters against a limit of 4095, a plain
  // command, and a line after q. The command behind the long line shows that the rest of that line
  // is discarded and reading goes on.
  std::istringstream in( "m 10 20 3\n" + std::string( 5000, 'x' ) +
                         "\n(eye on)\nq\n(never sent)\n" );
  std::string strOut, strErr;
  {
    CaptureStream out( std::cout );
    CaptureStream err( std::cerr );
    coach.handleStdin( in );
    // The texts are copied out inside the block, since both captures end with it.
    strOut = out.text( );
    strErr = err.text( );
  }
  std::vector<std::string> sent;
  // The loop ends once 500 ms pass without a message, so a message sent by mistake has time to
  // arrive and fail the comparison.
  while( server.receive( &strMsg, 500 ) )
    sent.push_back( strMsg );
  // The typed 10 20 3 comes out as 3 20 10. The move is built anew and has no newline, while the
  // plain line keeps the one it was typed with.
  EXPECT_EQ( ( std::vector<std::string>{ "(move 3 20.000000 10.000000)",
                                         "(eye on)\n" } ), sent );
  EXPECT_NE( std::string::npos, strErr.find( "line longer than 4095 characters refused" ) )
    << strErr;
  EXPECT_NE( std::string::npos, strOut.find( "after fgets: m 10 20 3\n"
                                              "send: (move 3 20.000000 10.000000)\n" ) )
    << strOut;
  EXPECT_EQ( std::string::npos, strOut.find( "xxxx" ) );
  EXPECT_EQ( std::string::npos, strOut.find( "never" ) );
}

namespace
{

using Clock = std::chrono::steady_clock;

// Everything before the last slash of the coach's path, which start-team receives with -b.
const std::string BUILD_DIR = std::string( COACH_BIN ).substr(
  0, std::string( COACH_BIN ).rfind( '/' ) );
const std::string MATCH_END = std::string( TEST_DATA_DIR ) + "/client_time_out_3.conf";
// the level at which a player logs the type its world model takes
const char *const TYPE_LOG_LEVEL = "105";

// the order in which the field players choose their types by top speed
const int BY_SPEED[] = { 2, 3, 4, 5, 6, 7, 8, 10, 11, 9 };

std::string findFileEndingIn( const std::string &strDir, const std::string &strEnd )
{
  // Returns an empty string when the folder cannot be opened or nothing matches. If several names
  // match, the last one readdir yields wins, so the folder should hold a single such file.
  DIR *dir = opendir( strDir.c_str( ) );
  if( dir == nullptr )
    return "";
  std::string strFound;
  while( dirent *entry = readdir( dir ) )
  {
    std::string strName = entry->d_name;
    // The length test comes first because the subtraction after it is unsigned and would wrap
    // around for a name shorter than the ending.
    if( strName.size( ) > strEnd.size( ) &&
        strName.compare( strName.size( ) - strEnd.size( ), strEnd.size( ), strEnd ) == 0 )
      strFound = strDir + "/" + strName;
  }
  closedir( dir );
  return strFound;
}

// A type's kickable margin and top speed.
struct TypeFigures
{
  double dMargin = -1, dTopSpeed = -1;
};

// The real server's type table from its game log.
std::map<int, TypeFigures> typeTableOf( const std::string &strRcg )
{
  std::map<int, TypeFigures> table;
  std::ifstream in( strRcg );
  std::string strLine;
  auto value = [&strLine]( const char *strName, double *d ) {
    size_t iPos = strLine.find( std::string( "(" ) + strName + " " );
    return iPos != std::string::npos &&
           sscanf( strLine.c_str( ) + iPos + strlen( strName ) + 2, "%lf", d ) == 1;
  };
  while( std::getline( in, strLine ) )
  {
    int iId = -1;
    HeteroPlayerSettings type;
    if( sscanf( strLine.c_str( ), "(player_type (id %d)", &iId ) == 1 &&
        value( "kickable_margin", &type.dKickableMargin ) &&
        value( "player_speed_max", &type.dPlayerSpeedMax ) &&
        value( "dash_power_rate", &type.dDashPowerRate ) &&
        value( "effort_max", &type.dEffortMax ) &&
        value( "player_decay", &type.dPlayerDecay ) )
      table[iId] = { type.dKickableMargin, type.getTopSpeed( 100 ) };
  }
  return table;
}

// What a player's world model took last: its type, margin and top speed.
int typeTaken( const std::string &strLog, TypeFigures *figures )
{
  int iType = -1;
  std::istringstream lines( strLog );
  std::string strLine;
  while( std::getline( lines, strLine ) )
  {
    size_t iPos = strLine.find( "my player type " );
    int    iT   = -1;
    double dM = -1, dS = -1;
    if( iPos != std::string::npos &&
        sscanf( strLine.c_str( ) + iPos,
                "my player type %d, kickable margin %lf, top speed %lf",
                &iT, &dM, &dS ) == 3 )
    {
      iType   = iT;
      *figures = { dM, dS };
    }
  }
  return iType;
}

// One team's side of the match: what the coach gave, and what each player's
// world model took last (type, kickable margin and top speed).
void checkTeam( const std::string &strDir, SideT side, const GameRecord &record,
                const std::map<int, TypeFigures> &table )
{
  const std::string strCoach = readFile( strDir + "/coach.log" );
  EXPECT_EQ( std::string::npos, strCoach.find( "refused" ) ) << strCoach;
  std::map<int, int> given;
  std::set<int>      types;
  int iNrGiven = 0;
  std::istringstream coachLines( strCoach );
  std::string strLine;
  while( std::getline( coachLines, strLine ) )
  {
    int iPlayer = 0, iType = 0;
    if( sscanf( strLine.c_str( ), "coachmsg: changed player %d to type %d",
                &iPlayer, &iType ) != 2 )
      continue;
    iNrGiven++;
    given[iPlayer] = iType;
    types.insert( iType );
  }
  // once, to each field player, each type once
  ASSERT_EQ( 10, iNrGiven ) << strCoach;
  EXPECT_EQ( 10u, given.size( ) );
  EXPECT_EQ( 0u, given.count( 1 ) );
  EXPECT_EQ( 10u, types.size( ) ) << strCoach;

  const RecordedCycle &last = record.cycles( ).back( );
  std::map<int, TypeFigures> taken;   // by player number
  for( const auto &entry : given )
  {
    int iNr = entry.first;
    SCOPED_TRACE( "player " + std::to_string( iNr ) );
    TypeFigures figures;
    int iType = typeTaken( readFile( strDir + "/player-" + std::to_string( iNr ) + ".log" ),
                           &figures );
    EXPECT_EQ( entry.second, iType ) << "the world model took the type given";
    const RecordedPlayer *p = last.player( side, iNr );
    ASSERT_NE( nullptr, p );
    EXPECT_EQ( entry.second, p->iType ) << "the server played it";
    if( ! table.empty( ) )
    {
      ASSERT_EQ( 1u, table.count( iType ) );
      EXPECT_NEAR( table.at( iType ).dMargin, figures.dMargin, 1e-4 ) << "the server's table";
      EXPECT_NEAR( table.at( iType ).dTopSpeed, figures.dTopSpeed, 1e-4 );
    }
    taken[iNr] = figures;
  }
  // each chooser the fastest type that is left
  double dLastSpeed = 1e9;
  for( int iNr : BY_SPEED )
  {
    EXPECT_LE( taken[iNr].dTopSpeed, dLastSpeed + 1e-9 ) << "player " << iNr;
    dLastSpeed = taken[iNr].dTopSpeed;
  }
  for( const auto &type : table )
  {
    if( types.count( type.first ) == 0 )
    {
      EXPECT_LE( type.second.dTopSpeed, dLastSpeed + 1e-9 ) << "type " << type.first;
    }
  }
}

void playWithCoaches( const std::vector<std::string> &serverArgs, bool bRealServer )
{
  std::string strDir = tempDir( "coach" );
  const std::string strTeam = "\"$QUELLOR/start-team\" -h $HOST -p $PORT -c $COACH_PORT "
                              "-o \"$LOGDIR\" -b " + BUILD_DIR + " -t ";
  const std::string strPlayerArgs = " -- -c " + MATCH_END + " -l " + TYPE_LOG_LEVEL;
  std::vector<std::string> args = { "--half", "50", "--halves", "1", "--logs", strDir,
                                    strTeam + "Quellor" + strPlayerArgs,
                                    strTeam + "Rivals" + strPlayerArgs };
  args.insert( args.begin( ), serverArgs.begin( ), serverArgs.end( ) );
  RunResult result = Program( RUN_MATCH_BIN, args, 120000 ).finish( );
  ASSERT_EQ( 0, result.iStatus ) << result.strOut << result.strErr;

  std::string strRecord = findFileEndingIn( strDir, bRealServer ? ".rcg" : ".truth" );
  ASSERT_FALSE( strRecord.empty( ) ) << "no game record in " << strDir;
  GameRecord  record;
  std::string strError;
  ASSERT_TRUE( record.read( strRecord, &strError ) ) << strError;
  ASSERT_FALSE( record.cycles( ).empty( ) );
  std::map<int, TypeFigures> table;
  if( bRealServer )
  {
    table = typeTableOf( strRecord );
    ASSERT_EQ( 18u, table.size( ) );
  }
  {
    SCOPED_TRACE( "left" );
    checkTeam( strDir + "/left", SIDE_LEFT, record, table );
  }
  {
    SCOPED_TRACE( "right" );
    checkTeam( strDir + "/right", SIDE_RIGHT, record, table );
  }
}

} // namespace

TEST( CoachOnTheStandIn, GivesTheFieldPlayersDistinctTypesAtKickOff )
{
  playWithCoaches( { "--minisim" }, false );
}

TEST( RealServerCoach, GivesTheFieldPlayersDistinctTypesAtKickOff )
{
  // An empty path means no real server was found, and the test is skipped, not failed.
  std::string strServer = findRealServer( );
  if( strServer.empty( ) )
    GTEST_SKIP( ) << REAL_SERVER_HINT;
  playWithCoaches( { "--server", strServer }, true );
}
