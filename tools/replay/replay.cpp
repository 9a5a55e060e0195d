// replay: feeds a recording of the real server through the player's own
// parsers and world model, and measures the world model's estimates against
// the server's truth.
//
//   replay <folder> <name> [--client C] [--seed N] [--formations FILE]
//                          [--verbose]
//   replay --msgs FILE --truth FILE [--client C] ...
//   replay --match DIR [--seed N] ...
//
// Reads <folder>/<name>.msgs and <folder>/<name>.truth (the format is
// described in the README next to the recordings), or any recording with
// the real server's game log (.rcg, text versions 4 to 6) as the truth. The
// third form takes a match played with recording switched on (run-match
// --record): DIR/match.rcg and every DIR/left/player-N.msgs and
// DIR/right/player-N.msgs, and prints the statistics of each player and,
// last, over all of them. Every datagram the
// recorded player received goes, in recorded order, through
// SenseHandler::analyzeMessage; after each body and visual message
// WorldModel::updateAll runs, as in the player's main loop (the hear
// messages received within BURST_WAIT_MS behind a body message first, at
// most MAX_BURST_HEAR, as the sensing thread takes them). Every command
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

#include <dirent.h>

#include "Connection.h"
#include "Formations.h"
#include "GameRecord.h"
#include "Recording.h"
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
const unsigned STATE_BALL_COLLISION = 0x400;
const unsigned STATE_PLAYER_COLLISION = 0x800;

// A command text of the recorded player as the queue of the command sender
// holds it. Kinds the world model does not track are CMD_ILLEGAL.
SoccerCommand commandFromText( const std::string &strText )
{
  SoccerCommand soc;
  char          strName[32] = "";
  double        d[3] = { 0, 0, 0 };
  int iNr = sscanf( strText.c_str( ), "(%31[a-z_] %lf %lf %lf", strName, &d[0],
                    &d[1], &d[2] );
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
    soc.makeCommand( CMD_CHANGEVIEW,
                     SoccerTypes::getViewAngleFromStr( strWidth ),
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
  void add( double d ) { m_values.push_back( d ); }
  void add( const Errors &e )
  {
    m_values.insert( m_values.end( ), e.m_values.begin( ), e.m_values.end( ) );
  }
  size_t count( ) const { return m_values.size( ); }
  double mean( ) const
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
    size_t i = (size_t)dRank;
    if( i + 1 >= v.size( ) )
      return v.back( );
    return v[i] + ( dRank - i ) * ( v[i + 1] - v[i] );
  }
  double median( ) const { return quantile( 0.5 ); }
  double p95( ) const { return quantile( 0.95 ); }
};

struct Statistics
{
  Errors errAgent, errNeck, errBallPos, errBallVel, errPlayers;
  Errors errAgentHigh, errAgentLow;  // by the view quality of the update
  Errors errBallPlayOn;              // the ball while the play mode is play_on
  Errors errTeammatesNear, errOpponentsNear;  // truly within BALL_RANGE
  int    iNrUpdates = 0;
  int    iNrBallForgotten = 0;   // in range, but not believed known
  int    iNrPlayersNoTruth = 0;  // a slot of a player not connected
  int    iNrNeckUnknown = 0;
  int    iNrCollisionsSeen = 0;  // body updates that detected one
  int    iNrCollisionsTrue = 0;  // steps in which the agent collided

  void add( const Statistics &s )
  {
    errAgent.add( s.errAgent );
    errNeck.add( s.errNeck );
    errBallPos.add( s.errBallPos );
    errBallVel.add( s.errBallVel );
    errPlayers.add( s.errPlayers );
    errAgentHigh.add( s.errAgentHigh );
    errAgentLow.add( s.errAgentLow );
    errBallPlayOn.add( s.errBallPlayOn );
    errTeammatesNear.add( s.errTeammatesNear );
    errOpponentsNear.add( s.errOpponentsNear );
    iNrUpdates += s.iNrUpdates;
    iNrBallForgotten += s.iNrBallForgotten;
    iNrPlayersNoTruth += s.iNrPlayersNoTruth;
    iNrNeckUnknown += s.iNrNeckUnknown;
    iNrCollisionsSeen += s.iNrCollisionsSeen;
    iNrCollisionsTrue += s.iNrCollisionsTrue;
  }
};

struct Options
{
  std::string strFolder, strName, strClient, strFormations;
  std::string strMsgs, strTruth, strMatch;
  unsigned    iSeed = 1;
  bool        bVerbose = false;
};

void printUsage( )
{
  std::cerr
      << "usage: replay <folder> <name> [--client C] [--seed N]"
         " [--formations FILE] [--verbose]\n"
         "       replay --msgs FILE --truth FILE.rcg|FILE.truth"
         " [--client C] ...\n"
         "       replay --match DIR ...   (DIR/match.rcg, DIR/left/player-N.msgs,"
         " DIR/right/player-N.msgs)\n";
}

bool readOptions( int argc, char **argv, Options *options )
{
  std::vector<std::string> positional;
  for( int i = 1; i < argc; i++ )
  {
    std::string strArg( argv[i] );
    bool        bHasValue = i + 1 < argc;
    if( strArg == "--client" && bHasValue )
      options->strClient = argv[++i];
    else if( strArg == "--seed" && bHasValue )
      options->iSeed = (unsigned)std::strtoul( argv[++i], nullptr, 10 );
    else if( strArg == "--formations" && bHasValue )
      options->strFormations = argv[++i];
    else if( strArg == "--msgs" && bHasValue )
      options->strMsgs = argv[++i];
    else if( strArg == "--truth" && bHasValue )
      options->strTruth = argv[++i];
    else if( strArg == "--match" && bHasValue )
      options->strMatch = argv[++i];
    else if( strArg == "--verbose" )
      options->bVerbose = true;
    else if( strArg.compare( 0, 2, "--" ) == 0 )
      return false;
    else
      positional.push_back( strArg );
  }
  if( ! options->strMatch.empty( ) )
    return positional.empty( ) && options->strMsgs.empty( ) &&
           options->strTruth.empty( );
  if( ! options->strMsgs.empty( ) || ! options->strTruth.empty( ) )
  {
    options->strName = options->strMsgs;
    return positional.empty( ) && ! options->strMsgs.empty( ) &&
           ! options->strTruth.empty( );
  }
  if( positional.size( ) != 2 )
    return false;
  options->strFolder = positional[0];
  options->strName = positional[1];
  options->strMsgs = options->strFolder + "/" + options->strName + ".msgs";
  options->strTruth = options->strFolder + "/" + options->strName + ".truth";
  return true;
}

// The first player client of the recording: the main client.
std::string findMainClient( const std::vector<RecordedDatagram> &lines )
{
  for( const RecordedDatagram &line : lines )
    if( ! line.strClient.empty( ) &&
        ( line.strClient[0] == 'P' || line.strClient[0] == 'O' ) )
      return line.strClient;
  return "";
}

bool hasCollided( const RecordedPlayer &p )
{
  return ( p.uState & ( STATE_BALL_COLLISION | STATE_PLAYER_COLLISION ) ) != 0;
}

// Compares the world model after one update with the truth of its time.
void compare( const WorldModel &wm, const GameRecord &truth,
              const char *strKind, bool bVerbose, Statistics *stats )
{
  Time  time = wm.getCurrentTime( );
  SideT side = wm.getSide( );
  // Before the kick-off the truth describes the scene only from the
  // trainer's last move on, and the world model puts the ball and the
  // teammates on their kick-off places by design: not compared.
  if( time.getTime( ) < 1 || ( side != SIDE_LEFT && side != SIDE_RIGHT ) )
    return;
  const RecordedCycle *recorded = truth.at( time.getTime( ),
                                            time.getTimeStopped( ) );
  if( recorded == nullptr )
    return;
  RecordedCycle         cycle = inTeamFrame( *recorded, side );
  const RecordedPlayer *rowAgent = cycle.player( side, wm.getPlayerNumber( ) );
  if( rowAgent == nullptr )
    return;
  SideT sideOpp = side == SIDE_LEFT ? SIDE_RIGHT : SIDE_LEFT;
  stats->iNrUpdates++;
  if( strcmp( strKind, "sense" ) == 0 )
  {
    stats->iNrCollisionsSeen += wm.wasCollision( ) ? 1 : 0;
    stats->iNrCollisionsTrue += hasCollided( *rowAgent ) ? 1 : 0;
  }

  VecPosition posAgent = rowAgent->pos;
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
    AngDeg angNeck = VecPosition::normalizeAngle( rowAgent->angBody +
                                                  rowAgent->angNeck );
    dErrNeck = fabs( VecPosition::normalizeAngle(
        wm.getAgentGlobalNeckAngle( ) - angNeck ) );
    stats->errNeck.add( dErrNeck );
  }

  double dErrBall = NAN, dErrBallVel = NAN;
  if( cycle.posBall.getDistanceTo( posAgent ) < BALL_RANGE )
  {
    if( wm.getConfidence( OBJECT_BALL ) > 0.0 )
    {
      dErrBall = wm.getBallPos( ).getDistanceTo( cycle.posBall );
      stats->errBallPos.add( dErrBall );
      if( wm.getPlayMode( ) == PM_PLAY_ON )
        stats->errBallPlayOn.add( dErrBall );
      dErrBallVel =
          wm.getGlobalVelocity( OBJECT_BALL ).getDistanceTo( cycle.velBall );
      stats->errBallVel.add( dErrBallVel );
    }
    else
      stats->iNrBallForgotten++;
  }

  for( int i = 0; i < 2 * MAX_TEAMMATES; i++ )
  {
    bool    bTeammate = i < MAX_TEAMMATES;
    int     iIndex = i % MAX_TEAMMATES;
    ObjectT o = bTeammate ? SoccerTypes::getTeammateObjectFromIndex( iIndex )
                          : SoccerTypes::getOpponentObjectFromIndex( iIndex );
    if( o == wm.getAgentObjectType( ) || ! wm.isConfidenceGood( o ) )
      continue;
    const RecordedPlayer *row = cycle.player( bTeammate ? side : sideOpp,
                                              iIndex + 1 );
    if( row == nullptr )
    {
      stats->iNrPlayersNoTruth++;
      continue;
    }
    double dErr = wm.getGlobalPosition( o ).getDistanceTo( row->pos );
    stats->errPlayers.add( dErr );
    if( row->pos.getDistanceTo( posAgent ) < BALL_RANGE )
      ( bTeammate ? stats->errTeammatesNear : stats->errOpponentsNear )
          .add( dErr );
  }

  if( bVerbose )
    printf( "%d,%d %-5s %s agent %.3f neck %.2f ball %.3f ball_seen %d"
            " ball_dist %.1f mode %s ball_vel %.3f\n",
            time.getTime( ), time.getTimeStopped( ), strKind,
            wm.getAgentViewQuality( ) == VQ_LOW ? "low " : "high", dErrAgent,
            dErrNeck, dErrBall, time - wm.getTimeLastSeen( OBJECT_BALL ),
            cycle.posBall.getDistanceTo( posAgent ),
            SoccerTypes::getPlayModeStr( wm.getPlayMode( ) ), dErrBallVel );
}

void printSummary( const Statistics &stats )
{
  printf( "agent position error, high quality view: mean %.3f median %.3f "
          "p95 %.3f (%zu updates)\n",
          stats.errAgentHigh.mean( ), stats.errAgentHigh.median( ),
          stats.errAgentHigh.p95( ), stats.errAgentHigh.count( ) );
  printf( "agent position error, low quality view:  mean %.3f median %.3f "
          "p95 %.3f (%zu updates)\n",
          stats.errAgentLow.mean( ), stats.errAgentLow.median( ),
          stats.errAgentLow.p95( ), stats.errAgentLow.count( ) );
  printf( "ball within %.0f m not believed known in %d updates; %d tracked "
          "player estimates of players not in the recording\n",
          BALL_RANGE, stats.iNrBallForgotten, stats.iNrPlayersNoTruth );
  printf( "collisions detected after %d body messages; the agent collided "
          "in %d steps\n",
          stats.iNrCollisionsSeen, stats.iNrCollisionsTrue );
  printf( "ball position error while playing on: median %.3f p95 %.3f "
          "(%zu updates)\n",
          stats.errBallPlayOn.median( ), stats.errBallPlayOn.p95( ),
          stats.errBallPlayOn.count( ) );
}

// The machine-readable line.
void printFigures( const std::string &strScenario, const std::string &strClient,
                   const Statistics &stats )
{
  Errors errNear;
  errNear.add( stats.errTeammatesNear );
  errNear.add( stats.errOpponentsNear );
  printf( "scenario=%s client=%s updates=%d"
          " agent_pos_mean=%.4f agent_pos_median=%.4f agent_pos_p95=%.4f"
          " agent_pos_high_mean=%.4f agent_pos_high_p95=%.4f"
          " agent_pos_low_mean=%.4f agent_pos_low_p95=%.4f"
          " neck_mean=%.4f neck_median=%.4f neck_p95=%.4f neck_unknown=%d"
          " ball_n=%zu ball_pos_median=%.4f ball_pos_p95=%.4f"
          " ball_vel_median=%.4f ball_vel_p95=%.4f"
          " players_n=%zu players_mean=%.4f players_median=%.4f"
          " players_p95=%.4f"
          " near_n=%zu near_median=%.4f near_p95=%.4f"
          " near_teammates_median=%.4f near_teammates_p95=%.4f"
          " near_opponents_median=%.4f near_opponents_p95=%.4f\n",
          strScenario.c_str( ), strClient.c_str( ), stats.iNrUpdates,
          stats.errAgent.mean( ), stats.errAgent.median( ),
          stats.errAgent.p95( ), stats.errAgentHigh.mean( ),
          stats.errAgentHigh.p95( ), stats.errAgentLow.mean( ),
          stats.errAgentLow.p95( ), stats.errNeck.mean( ),
          stats.errNeck.median( ), stats.errNeck.p95( ), stats.iNrNeckUnknown,
          stats.errBallPos.count( ), stats.errBallPos.median( ),
          stats.errBallPos.p95( ), stats.errBallVel.median( ),
          stats.errBallVel.p95( ), stats.errPlayers.count( ),
          stats.errPlayers.mean( ), stats.errPlayers.median( ),
          stats.errPlayers.p95( ), errNear.count( ), errNear.median( ),
          errNear.p95( ), stats.errTeammatesNear.median( ),
          stats.errTeammatesNear.p95( ), stats.errOpponentsNear.median( ),
          stats.errOpponentsNear.p95( ) );
}

// The number in "(init l 2 ..." or 0.
int playerNumberOfInit( const std::vector<RecordedDatagram> &lines,
                        const std::string                   &strClient )
{
  for( const RecordedDatagram &line : lines )
    if( line.bReceived && line.strClient == strClient &&
        line.strText.compare( 0, 6, "(init " ) == 0 &&
        line.strText.size( ) > 8 )
      return std::atoi( line.strText.c_str( ) + 8 );
  return 0;
}

// The team name of the player's own "(init TEAM ..." or "".
std::string teamNameOfInit( const std::vector<RecordedDatagram> &lines,
                            const std::string                   &strClient )
{
  for( const RecordedDatagram &line : lines )
    if( ! line.bReceived && line.strClient == strClient &&
        line.strText.compare( 0, 6, "(init " ) == 0 )
    {
      std::string strRest = line.strText.substr( 6 );
      return strRest.substr( 0, strRest.find_first_of( " ()" ) );
    }
  return "";
}

// Runs one recorded player's traffic through a world model of its own and
// compares it with the truth after every update; false, with the reason on
// the error stream, when the recording holds no such player.
bool replayPlayer( const std::vector<RecordedDatagram> &lines,
                   const std::string &strClientWanted, const GameRecord &truth,
                   const Options &options, std::string *pstrClient,
                   Statistics *stats )
{
  std::string strClient = strClientWanted.empty( ) ? findMainClient( lines )
                                                   : strClientWanted;
  int         iNumber = playerNumberOfInit( lines, strClient );
  if( strClient.empty( ) || iNumber < 1 || iNumber > MAX_TEAMMATES )
  {
    std::cerr << "(replay) no player client with an init answer in "
              << options.strMsgs << "\n";
    return false;
  }
  *pstrClient = strClient;
  std::string strTeam = teamNameOfInit( lines, strClient );

  ServerSettings ss;
  PlayerSettings ps;
  Formations     fs( options.strFormations.c_str( ), FT_433_OFFENSIVE,
                     iNumber - 1 );
  WorldModel     wm( &ss, &ps, &fs );
  Connection     connection;  // never opened: no network
  SenseHandler   sh( &connection, &wm, &ss, &ps );
  wm.setRandomSeed( options.iSeed );
  wm.setTeamName( strTeam.empty( ) ? "Probe" : strTeam.c_str( ) );

  std::vector<char> buf;
  auto              analyze = [&]( const RecordedDatagram &line ) {
    buf.assign( line.strText.begin( ), line.strText.end( ) );
    buf.push_back( '\0' );
    sh.analyzeMessage( buf.data( ) );
  };
  std::vector<bool> bTaken( lines.size( ), false );
  for( size_t iLine = 0; iLine < lines.size( ); iLine++ )
  {
    const RecordedDatagram &line = lines[iLine];
    if( line.strClient != strClient || bTaken[iLine] )
      continue;
    if( ! line.bReceived )
    {
      // a datagram may hold several commands: each one goes to its slot
      for( size_t i = line.strText.find( '(' ); i != std::string::npos;
           i = line.strText.find( "(", line.strText.find( ')', i ) ) )
      {
        SoccerCommand soc = commandFromText( line.strText.substr( i ) );
        if( ! soc.isIllegal( ) )
          wm.processQueuedCommands( &soc, 1 );
        if( line.strText.find( ')', i ) == std::string::npos )
          break;
      }
      continue;
    }
    analyze( line );
    bool bSee = line.strText.compare( 0, 5, "(see " ) == 0;
    bool bSense = line.strText.compare( 0, 12, "(sense_body " ) == 0;
    // the hear messages that came right behind a body message go into the
    // update it starts, as on the sensing thread
    long iTimeLast = line.iTimeMs;
    int  iNrTaken = 0;
    for( size_t j = iLine + 1;
         bSense && iNrTaken < MAX_BURST_HEAR && j < lines.size( ); j++ )
    {
      const RecordedDatagram &next = lines[j];
      if( next.strClient != strClient )
        continue;
      if( ! next.bReceived || next.strText.compare( 0, 6, "(hear " ) != 0 ||
          next.iTimeMs - iTimeLast > BURST_WAIT_MS )
        break;
      analyze( next );
      bTaken[j] = true;
      iTimeLast = next.iTimeMs;
      iNrTaken++;
    }
    if( bSee || bSense )
    {
      wm.updateAll( );
      compare( wm, truth, bSee ? "see" : "sense", options.bVerbose, stats );
    }
  }
  return true;
}

bool readTruthFile( const std::string &strFile, GameRecord *truth )
{
  std::string strError;
  if( truth->read( strFile, &strError ) )
    return true;
  std::cerr << "(replay) " << strError << "\n";
  return false;
}

// The player recordings of one team's folder, by number.
std::vector<std::string> recordingsIn( const std::string &strDir )
{
  std::vector<std::string> files;
  for( int i = 1; i <= MAX_TEAMMATES; i++ )
  {
    std::string   strFile = strDir + "/player-" + std::to_string( i ) + ".msgs";
    std::ifstream in( strFile );
    if( in )
      files.push_back( strFile );
  }
  return files;
}

int replayMatch( Options options )
{
  GameRecord truth;
  if( ! readTruthFile( options.strMatch + "/match.rcg", &truth ) )
    return 1;
  Statistics all;
  int        iPlayers = 0;
  for( const char *strSide : { "left", "right" } )
    for( const std::string &strFile :
         recordingsIn( options.strMatch + "/" + strSide ) )
    {
      std::vector<RecordedDatagram> lines;
      std::string                   strError, strClient;
      Statistics                    stats;
      options.strMsgs = strFile;
      if( ! readRecording( strFile, &lines, &strError ) )
      {
        std::cerr << "(replay) " << strError << "\n";
        continue;
      }
      if( ! replayPlayer( lines, "", truth, options, &strClient, &stats ) ||
          stats.iNrUpdates == 0 )
        continue;
      printFigures( std::string( strSide ) + "/" + strClient, strClient,
                    stats );
      all.add( stats );
      iPlayers++;
    }
  if( iPlayers == 0 )
  {
    std::cerr << "(replay) no player recording of " << options.strMatch
              << " could be compared with its game log\n";
    return 2;
  }
  printf( "players replayed: %d\n", iPlayers );
  printSummary( all );
  printFigures( "match", "all", all );
  return 0;
}

}  // namespace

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
  if( ! options.strMatch.empty( ) )
    return replayMatch( options );

  std::vector<RecordedDatagram> lines;
  std::string                   strError;
  if( ! readRecording( options.strMsgs, &lines, &strError ) )
  {
    std::cerr << "(replay) " << strError << "\n";
    return 1;
  }
  GameRecord truth;
  if( ! readTruthFile( options.strTruth, &truth ) )
    return 1;

  Statistics  stats;
  std::string strClient;
  if( ! replayPlayer( lines, options.strClient, truth, options, &strClient,
                      &stats ) )
    return 1;
  if( stats.iNrUpdates == 0 )
  {
    std::cerr << "(replay) no update could be compared with the truth\n";
    return 2;
  }
  printSummary( stats );
  printFigures( options.strName, strClient, stats );
  return 0;
}
