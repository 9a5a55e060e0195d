// replay: feeds a recording of the real server through the player's own
// parsers and world model, and measures the world model's estimates against
// the server's truth.
//
//   replay <folder> <name> [--client C] [--seed N] [--formations FILE]
//                          [--verbose]
//
// Reads <folder>/<name>.msgs and <folder>/<name>.truth (the format is
// described in the README next to the recordings). Every datagram the
// recorded player received goes, in recorded order, through
// SenseHandler::analyzeMessage; after each body and visual message
// WorldModel::updateAll runs, as in the player's main loop. Every command
// the recorded player sent (its S lines) is handed to the world model at
// that point of the recording, as the command sender does. After every
// update the estimates are compared with the truth row of the world
// model's current time; the last output line holds the error statistics as
// key=value pairs.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "Connection.h"
#include "Formations.h"
#include "PlayerSettings.h"
#include "SenseHandler.h"
#include "ServerSettings.h"
#include "WorldModel.h"

namespace
{

// Only balls this close to the agent count: farther ones are seen too
// coarsely for their error to say much about the estimation.
const double BALL_RANGE = 20.0;

// Flags of a player's state in the truth: collided with the ball, with a
// player.
const unsigned long STATE_BALL_COLLISION   = 0x400;
const unsigned long STATE_PLAYER_COLLISION = 0x800;

// One datagram of a .msgs file.
struct MsgLine
{
  long        iTimeMs;
  bool        bReceived;
  std::string strClient;
  std::string strText;
};

// One object of one simulation step of a .truth file, in the server's
// absolute frame.
struct TruthRow
{
  double dX, dY, dVelX, dVelY, dBody, dNeck;
  bool   bCollision;        // the ball or a player collided with it
};

typedef std::tuple<int, int, std::string> TruthKey;  // cycle, stopped, object

bool readMessages( const std::string &strFile, std::vector<MsgLine> *lines )
{
  std::ifstream in( strFile );
  if( ! in )
    return false;
  std::string strLine;
  while( std::getline( in, strLine ) )
  {
    std::istringstream is( strLine );
    MsgLine     line;
    int         iCycle;
    std::string strDir;
    if( ! ( is >> line.iTimeMs >> iCycle >> strDir >> line.strClient ) )
      continue;
    is.get( );                                  // the blank before the text
    std::getline( is, line.strText );
    // a line feed inside a datagram is written as the two characters \n
    for( size_t i = line.strText.find( "\\n" ); i != std::string::npos;
         i = line.strText.find( "\\n", i + 1 ) )
      line.strText.replace( i, 2, "\n" );
    line.bReceived = ( strDir == "R" );
    lines->push_back( line );
  }
  return true;
}

bool readTruth( const std::string &strFile,
                std::map<TruthKey, TruthRow> *truth )
{
  std::ifstream in( strFile );
  if( ! in )
    return false;
  std::string strLine;
  while( std::getline( in, strLine ) )
  {
    std::istringstream is( strLine );
    int         iCycle, iStopped;
    std::string strObject, strBody, strNeck, strStamina, strType, strState;
    TruthRow    row;
    if( ! ( is >> iCycle >> iStopped >> strObject ) )
      continue;
    // Only the ball and the players: other rows (such as the stand-in
    // server's "m" row with the play mode and the score) are skipped.
    if( strObject != "b" &&
        ( strObject.size( ) < 2 ||
          ( strObject[0] != 'l' && strObject[0] != 'r' ) ) )
      continue;
    if( ! ( is >> row.dX >> row.dY >> row.dVelX >> row.dVelY >> strBody >>
            strNeck ) )
      continue;
    is >> strStamina >> strType >> strState;
    row.bCollision = ( std::strtoul( strState.c_str( ), nullptr, 16 ) &
                       ( STATE_BALL_COLLISION | STATE_PLAYER_COLLISION ) ) != 0;
    row.dBody = ( strObject == "b" ) ? 0.0 : std::atof( strBody.c_str( ) );
    row.dNeck = ( strObject == "b" ) ? 0.0 : std::atof( strNeck.c_str( ) );
    ( *truth )[TruthKey( iCycle, iStopped, strObject )] = row;
  }
  return true;
}

// A command text of the recorded player as the queue of the command sender
// holds it. Kinds the world model does not track are CMD_ILLEGAL.
SoccerCommand commandFromText( const std::string &strText )
{
  SoccerCommand soc;
  char strName[32] = "";
  double d[3] = { 0, 0, 0 };
  int iNr = sscanf( strText.c_str( ), "(%31[a-z_] %lf %lf %lf", strName,
                    &d[0], &d[1], &d[2] );
  std::string strKind( strName );
  if( strKind == "dash" && iNr >= 2 )
    soc.makeCommand( CMD_DASH, d[0], iNr >= 3 ? d[1] : UnknownDoubleValue );
  else if( strKind == "turn" && iNr >= 2 )
    soc.makeCommand( CMD_TURN, d[0] );
  else if( strKind == "turn_neck" && iNr >= 2 )
    soc.makeCommand( CMD_TURNNECK, d[0] );
  else if( strKind == "kick" && iNr >= 3 )
    soc.makeCommand( CMD_KICK, d[0], d[1] );
  else if( strKind == "catch" && iNr >= 2 )
    soc.makeCommand( CMD_CATCH, d[0] );
  else if( strKind == "move" && iNr >= 3 )
    soc.makeCommand( CMD_MOVE, d[0], d[1] );
  else if( strKind == "tackle" && iNr >= 2 )
    soc.makeCommand( CMD_TACKLE, d[0] );
  else if( strKind == "change_view" )
  {
    char strWidth[16] = "", strQuality[16] = "high";
    sscanf( strText.c_str( ), "(change_view %15[a-z] %15[a-z]", strWidth,
            strQuality );
    soc.makeCommand( CMD_CHANGEVIEW, SoccerTypes::getViewAngleFromStr( strWidth ),
                     SoccerTypes::getViewQualityFromStr( strQuality ) );
  }
  else if( strKind == "say" )
    soc.makeCommand( CMD_SAY, "" );
  return soc;
}

// Errors collected over the updates.
class Errors
{
  std::vector<double> m_values;

public:
  void   add    ( double d ) { m_values.push_back( d ); }
  size_t count  ( ) const    { return m_values.size( ); }
  double mean   ( ) const
  {
    if( m_values.empty( ) )
      return NAN;
    double dSum = 0;
    for( double d : m_values )
      dSum += d;
    return dSum / m_values.size( );
  }
  // The quantile q, linearly between the two nearest ranks.
  double quantile( double q ) const
  {
    if( m_values.empty( ) )
      return NAN;
    std::vector<double> v( m_values );
    std::sort( v.begin( ), v.end( ) );
    double dRank = q * ( v.size( ) - 1 );
    size_t i     = (size_t)dRank;
    if( i + 1 >= v.size( ) )
      return v.back( );
    return v[i] + ( dRank - i ) * ( v[i + 1] - v[i] );
  }
  double median ( ) const { return quantile( 0.5 ); }
  double p95    ( ) const { return quantile( 0.95 ); }
};

struct Statistics
{
  Errors errAgent, errNeck, errBallPos, errBallVel, errPlayers;
  Errors errAgentHigh, errAgentLow;      // by the view quality of the update
  Errors errBallPlayOn;                  // the ball while the play mode is play_on
  int    iNrUpdates        = 0;
  int    iNrBallForgotten  = 0;          // in range, but not believed known
  int    iNrPlayersNoTruth = 0;          // a slot of a player not connected
  int    iNrNeckUnknown    = 0;
  int    iNrCollisionsSeen = 0;          // body updates that detected one
  int    iNrCollisionsTrue = 0;          // steps in which the agent collided
};

struct Options
{
  std::string strFolder, strName, strClient, strFormations;
  unsigned    iSeed    = 1;
  bool        bVerbose = false;
};

void printUsage( )
{
  std::cerr << "usage: replay <folder> <name> [--client C] [--seed N]"
               " [--formations FILE] [--verbose]\n";
}

bool readOptions( int argc, char **argv, Options *options )
{
  std::vector<std::string> positional;
  for( int i = 1; i < argc; i++ )
  {
    std::string strArg( argv[i] );
    bool bHasValue = i + 1 < argc;
    if( strArg == "--client" && bHasValue )
      options->strClient = argv[++i];
    else if( strArg == "--seed" && bHasValue )
      options->iSeed = (unsigned)std::strtoul( argv[++i], nullptr, 10 );
    else if( strArg == "--formations" && bHasValue )
      options->strFormations = argv[++i];
    else if( strArg == "--verbose" )
      options->bVerbose = true;
    else if( strArg.compare( 0, 2, "--" ) == 0 )
      return false;
    else
      positional.push_back( strArg );
  }
  if( positional.size( ) != 2 )
    return false;
  options->strFolder = positional[0];
  options->strName   = positional[1];
  return true;
}

// The first player client of the recording: the main client.
std::string findMainClient( const std::vector<MsgLine> &lines )
{
  for( const MsgLine &line : lines )
    if( ! line.strClient.empty( ) &&
        ( line.strClient[0] == 'P' || line.strClient[0] == 'O' ) )
      return line.strClient;
  return "";
}

// Positions and angles of the server's absolute frame in the agent's frame:
// the right team's frame is the absolute one turned by 180 degrees.
VecPosition toOwnFrame( double dX, double dY, SideT side )
{
  return side == SIDE_RIGHT ? VecPosition( -dX, -dY ) : VecPosition( dX, dY );
}

AngDeg toOwnFrame( AngDeg ang, SideT side )
{
  return VecPosition::normalizeAngle( side == SIDE_RIGHT ? ang + 180.0 : ang );
}

const TruthRow *findTruth( const std::map<TruthKey, TruthRow> &truth,
                           Time time, const std::string &strObject )
{
  auto it = truth.find( TruthKey( time.getTime( ), time.getTimeStopped( ),
                                  strObject ) );
  return it == truth.end( ) ? nullptr : &it->second;
}

// Compares the world model after one update with the truth of its time.
void compare( const WorldModel &wm, const std::map<TruthKey, TruthRow> &truth,
              const char *strKind, bool bVerbose, Statistics *stats )
{
  Time  time = wm.getCurrentTime( );
  SideT side = wm.getSide( );
  // Before the kick-off the truth describes the scene only from the
  // trainer's last move on, and the world model puts the ball and the
  // teammates on their kick-off places by design: not compared.
  if( time.getTime( ) < 1 || ( side != SIDE_LEFT && side != SIDE_RIGHT ) )
    return;
  char   cOwn = side == SIDE_LEFT ? 'l' : 'r';
  char   cOpp = side == SIDE_LEFT ? 'r' : 'l';
  const TruthRow *rowAgent = findTruth(
      truth, time, std::string( 1, cOwn ) + std::to_string( wm.getPlayerNumber( ) ) );
  const TruthRow *rowBall = findTruth( truth, time, "b" );
  if( rowAgent == nullptr || rowBall == nullptr )
    return;
  stats->iNrUpdates++;
  if( strcmp( strKind, "sense" ) == 0 )
  {
    stats->iNrCollisionsSeen += wm.wasCollision( ) ? 1 : 0;
    stats->iNrCollisionsTrue += rowAgent->bCollision ? 1 : 0;
  }

  VecPosition posAgent = toOwnFrame( rowAgent->dX, rowAgent->dY, side );
  double dErrAgent = wm.getAgentGlobalPosition( ).getDistanceTo( posAgent );
  stats->errAgent.add( dErrAgent );
  if( wm.getAgentViewQuality( ) == VQ_LOW )
    stats->errAgentLow.add( dErrAgent );
  else
    stats->errAgentHigh.add( dErrAgent );

  double dErrNeck = NAN;
  if( wm.getAgentGlobalNeckAngle( ) == UnknownAngleValue )
    stats->iNrNeckUnknown++;
  else
  {
    AngDeg angNeck = toOwnFrame( rowAgent->dBody + rowAgent->dNeck, side );
    dErrNeck = fabs( VecPosition::normalizeAngle( wm.getAgentGlobalNeckAngle( ) -
                                                  angNeck ) );
    stats->errNeck.add( dErrNeck );
  }

  double      dErrBall = NAN;
  VecPosition posBall = toOwnFrame( rowBall->dX, rowBall->dY, side );
  if( posBall.getDistanceTo( posAgent ) < BALL_RANGE )
  {
    if( wm.getConfidence( OBJECT_BALL ) > 0.0 )
    {
      VecPosition velBall = toOwnFrame( rowBall->dVelX, rowBall->dVelY, side );
      dErrBall = wm.getBallPos( ).getDistanceTo( posBall );
      stats->errBallPos.add( dErrBall );
      if( wm.getPlayMode( ) == PM_PLAY_ON )
        stats->errBallPlayOn.add( dErrBall );
      stats->errBallVel.add(
          wm.getGlobalVelocity( OBJECT_BALL ).getDistanceTo( velBall ) );
    }
    else
      stats->iNrBallForgotten++;
  }

  for( int i = 0; i < 2 * MAX_TEAMMATES; i++ )
  {
    bool    bTeammate = i < MAX_TEAMMATES;
    int     iIndex    = i % MAX_TEAMMATES;
    ObjectT o = bTeammate ? SoccerTypes::getTeammateObjectFromIndex( iIndex )
                          : SoccerTypes::getOpponentObjectFromIndex( iIndex );
    if( o == wm.getAgentObjectType( ) || ! wm.isConfidenceGood( o ) )
      continue;
    const TruthRow *row = findTruth(
        truth, time, std::string( 1, bTeammate ? cOwn : cOpp ) +
                     std::to_string( iIndex + 1 ) );
    if( row == nullptr )
    {
      stats->iNrPlayersNoTruth++;
      continue;
    }
    stats->errPlayers.add( wm.getGlobalPosition( o ).getDistanceTo(
        toOwnFrame( row->dX, row->dY, side ) ) );
  }

  if( bVerbose )
    printf( "%d,%d %-5s %s agent %.3f neck %.2f ball %.3f\n", time.getTime( ),
            time.getTimeStopped( ), strKind,
            wm.getAgentViewQuality( ) == VQ_LOW ? "low " : "high", dErrAgent,
            dErrNeck, dErrBall );
}

void printStatistics( const Options &options, const std::string &strClient,
                      const Statistics &stats )
{
  printf( "agent position error, high quality view: mean %.3f median %.3f "
          "p95 %.3f (%zu updates)\n", stats.errAgentHigh.mean( ),
          stats.errAgentHigh.median( ), stats.errAgentHigh.p95( ),
          stats.errAgentHigh.count( ) );
  printf( "agent position error, low quality view:  mean %.3f median %.3f "
          "p95 %.3f (%zu updates)\n", stats.errAgentLow.mean( ),
          stats.errAgentLow.median( ), stats.errAgentLow.p95( ),
          stats.errAgentLow.count( ) );
  printf( "ball within %.0f m not believed known in %d updates; %d tracked "
          "player estimates of players not in the recording\n", BALL_RANGE,
          stats.iNrBallForgotten, stats.iNrPlayersNoTruth );
  printf( "collisions detected after %d body messages; the agent collided "
          "in %d steps\n", stats.iNrCollisionsSeen, stats.iNrCollisionsTrue );
  printf( "ball position error while playing on: median %.3f p95 %.3f "
          "(%zu updates)\n", stats.errBallPlayOn.median( ),
          stats.errBallPlayOn.p95( ), stats.errBallPlayOn.count( ) );
  printf( "scenario=%s client=%s updates=%d"
          " agent_pos_mean=%.4f agent_pos_median=%.4f agent_pos_p95=%.4f"
          " agent_pos_high_mean=%.4f agent_pos_high_p95=%.4f"
          " agent_pos_low_mean=%.4f agent_pos_low_p95=%.4f"
          " neck_mean=%.4f neck_median=%.4f neck_p95=%.4f neck_unknown=%d"
          " ball_n=%zu ball_pos_median=%.4f ball_pos_p95=%.4f"
          " ball_vel_median=%.4f ball_vel_p95=%.4f"
          " players_n=%zu players_mean=%.4f players_median=%.4f"
          " players_p95=%.4f\n",
          options.strName.c_str( ), strClient.c_str( ), stats.iNrUpdates,
          stats.errAgent.mean( ), stats.errAgent.median( ),
          stats.errAgent.p95( ), stats.errAgentHigh.mean( ),
          stats.errAgentHigh.p95( ), stats.errAgentLow.mean( ),
          stats.errAgentLow.p95( ), stats.errNeck.mean( ), stats.errNeck.median( ),
          stats.errNeck.p95( ), stats.iNrNeckUnknown, stats.errBallPos.count( ),
          stats.errBallPos.median( ), stats.errBallPos.p95( ),
          stats.errBallVel.median( ), stats.errBallVel.p95( ),
          stats.errPlayers.count( ), stats.errPlayers.mean( ),
          stats.errPlayers.median( ), stats.errPlayers.p95( ) );
}

// The number in "(init l 2 ..." or 0.
int playerNumberOfInit( const std::vector<MsgLine> &lines,
                        const std::string &strClient )
{
  for( const MsgLine &line : lines )
    if( line.bReceived && line.strClient == strClient &&
        line.strText.compare( 0, 6, "(init " ) == 0 )
      return std::atoi( line.strText.c_str( ) + 8 );
  return 0;
}

// The team name of the player's own "(init TEAM ..." or "".
std::string teamNameOfInit( const std::vector<MsgLine> &lines,
                            const std::string &strClient )
{
  for( const MsgLine &line : lines )
    if( ! line.bReceived && line.strClient == strClient &&
        line.strText.compare( 0, 6, "(init " ) == 0 )
    {
      std::string strRest = line.strText.substr( 6 );
      return strRest.substr( 0, strRest.find_first_of( " ()" ) );
    }
  return "";
}

} // namespace

int main( int argc, char **argv )
{
  Options options;
#ifdef REPLAY_FORMATIONS_FILE
  options.strFormations = REPLAY_FORMATIONS_FILE;
#endif
  if( ! readOptions( argc, argv, &options ) )
  {
    printUsage( );
    return 1;
  }

  std::string strBase = options.strFolder + "/" + options.strName;
  std::vector<MsgLine> lines;
  std::map<TruthKey, TruthRow> truth;
  if( ! readMessages( strBase + ".msgs", &lines ) )
  {
    std::cerr << "(replay) cannot read " << strBase << ".msgs\n";
    return 1;
  }
  if( ! readTruth( strBase + ".truth", &truth ) )
  {
    std::cerr << "(replay) cannot read " << strBase << ".truth\n";
    return 1;
  }
  std::string strClient = options.strClient.empty( ) ? findMainClient( lines )
                                                     : options.strClient;
  int iNumber = playerNumberOfInit( lines, strClient );
  if( strClient.empty( ) || iNumber < 1 || iNumber > MAX_TEAMMATES )
  {
    std::cerr << "(replay) no player client with an init answer in "
              << strBase << ".msgs\n";
    return 1;
  }
  std::string strTeam = teamNameOfInit( lines, strClient );

  ServerSettings ss;
  PlayerSettings ps;
  Formations     fs( options.strFormations.c_str( ), FT_433_OFFENSIVE,
                     iNumber - 1 );
  WorldModel     wm( &ss, &ps, &fs );
  Connection     connection;                  // never opened: no network
  SenseHandler   sh( &connection, &wm, &ss, &ps );
  wm.setRandomSeed( options.iSeed );
  wm.setTeamName( strTeam.empty( ) ? "Probe" : strTeam.c_str( ) );

  Statistics       stats;
  std::vector<char> buf;
  for( const MsgLine &line : lines )
  {
    if( line.strClient != strClient )
      continue;
    if( ! line.bReceived )
    {
      SoccerCommand soc = commandFromText( line.strText );
      if( ! soc.isIllegal( ) )
        wm.processQueuedCommands( &soc, 1 );
      continue;
    }
    buf.assign( line.strText.begin( ), line.strText.end( ) );
    buf.push_back( '\0' );
    sh.analyzeMessage( buf.data( ) );
    bool bSee   = line.strText.compare( 0, 5, "(see " ) == 0;
    bool bSense = line.strText.compare( 0, 12, "(sense_body " ) == 0;
    if( bSee || bSense )
    {
      wm.updateAll( );
      compare( wm, truth, bSee ? "see" : "sense", options.bVerbose, &stats );
    }
  }

  if( stats.iNrUpdates == 0 )
  {
    std::cerr << "(replay) no update could be compared with the truth\n";
    return 2;
  }
  printStatistics( options, strClient, stats );
  return 0;
}
