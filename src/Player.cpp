#include "Player.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <iostream>

#include "Logger.h"

namespace
{

// Players of a team started together join one after another.
const int JOIN_DELAY_PER_PLACE_MS = 500;

// Largest message exchanged with the server, terminator included.
const int MAX_MSG = 4096;

// Longest say message built, terminator included.
const int MAX_SAY_MSG = 12;

} // namespace

/*****************************************************************************/
/********************************** Player ***********************************/
/*****************************************************************************/

Player::Player( ActHandler *act, WorldModel *wm, ServerSettings *ss,
                PlayerSettings *ps, Formations *fs, const char *strTeamName,
                double dVersion, int iReconnect )
  : BasicPlayer( act, wm, ss, ps ), v1( 0, 0 ), v2( 0, 0 ), happy( 0 ),
    formations( fs ), bContLoop( true ), m_timeLastSay( -5, 0 ),
    m_objMarkOpp( OBJECT_ILLEGAL ), m_objPassOption( OBJECT_ILLEGAL ),
    m_iPenaltyNr( -1 ), m_actionPrev( ACT_ILLEGAL )
{
  WM->setTeamName( strTeamName );

  int iPlace = formations->getPlayerInFormation( );
  if( iPlace > 0 )
    std::this_thread::sleep_for(
      std::chrono::milliseconds( iPlace * JOIN_DELAY_PER_PLACE_MS ) );

  char strMsg[MAX_MSG];
  if( iReconnect != -1 )
    snprintf( strMsg, sizeof( strMsg ), "(reconnect %s %d)", strTeamName,
              iReconnect );
  else if( formations->getPlayerType( -1, FT_ILLEGAL ) == PT_GOALKEEPER )
    snprintf( strMsg, sizeof( strMsg ), "(init %s (version %f) (goalie))",
              strTeamName, dVersion );
  else
    snprintf( strMsg, sizeof( strMsg ), "(init %s (version %f))",
              strTeamName, dVersion );
  ACT->sendMessage( strMsg );
}

void Player::stopLoop( )
{
  bContLoop = false;
}

void Player::setDecision( std::function<SoccerCommand( BasicPlayer & )> decision )
{
  m_decision = std::move( decision );
}

void Player::mainLoop( )
{
  if( ! WM->waitForNewInformation( ) )
    bContLoop = false;
  ACT->sendMessage( "(clang (ver 8 8))" );

  while( bContLoop )
  {
    decideForCycle( );
    if( ! WM->waitForNewInformation( ) )
      bContLoop = false;
  }
  printStatistics( );
}

// One pass of the loop: update the world model, decide, send.
void Player::decideForCycle( )
{
  // the sensing thread must not change the picture while it is used
  auto lock = WM->lockStore( );
  auto tpStart = std::chrono::steady_clock::now( );

  Log.logWithTime( 3, "  start update_all" );
  Log.setHeader( WM->getCurrentCycle( ) );
  LogDraw.setHeader( WM->getCurrentCycle( ) );

  Timing timingAction;
  if( ! WM->updateAll( ) )
    Log.logWithTime( 3, "  HOLE no action determined; waiting for new info" );
  else
  {
    timingAction.restartTime( );
    SoccerCommand soc( CMD_ILLEGAL );

    if( m_decision )
    {
      soc = m_decision( *this );
      if( ! soc.isIllegal( ) )
        ACT->putCommandInQueue( soc );
    }
    else if( PS->getIdle( ) )
    {
      // an idle agent joins and keeps its picture but never acts
    }
    else if( WM->isPenaltyUs( ) || WM->isPenaltyThem( ) )
      performPenalty( );
    else if( WM->getPlayMode( ) == PM_FROZEN )
      ACT->putCommandInQueue( turnBodyToObject( OBJECT_BALL ) );
    else
    {
      switch( formations->getPlayerType( -1, FT_ILLEGAL ) )
      {
        case PT_GOALKEEPER:
          soc = goalieMainLoop( );
          break;
        case PT_DEFENDER_CENTRAL:
        case PT_DEFENDER_SWEEPER:
        case PT_DEFENDER_WING:
          soc = defenderMainLoop( );
          break;
        case PT_MIDFIELDER_CENTER:
        case PT_MIDFIELDER_WING:
          soc = midfielderMainLoop( );
          break;
        case PT_ATTACKER_WING:
        case PT_ATTACKER:
          soc = attackerMainLoop( );
          break;
        default:
          break;
      }

      // the role queued its commands itself; its body command only feeds
      // the decision to speak
      if( shallISaySomething( soc ) )
      {
        m_timeLastSay = WM->getCurrentTime( );
        char strMsg[MAX_SAY_MSG] = "";
        if( WM->getPlayerNumber( ) == 6 && WM->getBallPos( ).getX( ) < -32 )
          sayOppAttackerStatus( strMsg );
        else
          sayBallStatus( strMsg );
        if( strMsg[0] != '\0' )
          Log.log( 600, "send communication string: %s", strMsg );
        WM->setCommunicationString( strMsg );
      }
    }

    Log.logWithTime( 3, "  determined action; waiting for new info" );
    bool bSynch = SS->getSynchMode( );
    if( WM->getCurrentTime( ) == WM->getTimeLastSeeMessage( ) ||
        ( bSynch && WM->getRecvThink( ) ) )
    {
      Log.logWithTime( 3, "  send messages directly" );
      ACT->sendCommands( );
      Log.logWithTime( 3, "  sent messages directly" );
      if( bSynch )
      {
        WM->processRecvThink( false );
        ACT->sendMessageDirect( "(done)" );
      }
    }
  }

  // The field viewer's drawings, skipped in the cycles of a half's end.
  int iHalfCycles = SS->getHalfTimeTimesStep( );
  if( iHalfCycles == 0 || WM->getCurrentCycle( ) % iHalfCycles != 0 )
  {
    if( LogDraw.isInLogLevel( 600 ) )
      WM->logDrawInfo( 600 );
    if( LogDraw.isInLogLevel( 601 ) )
      WM->logDrawBallInfo( 601 );
    if( LogDraw.isInLogLevel( 700 ) )
      WM->logCoordInfo( 700 );
  }

  Log.logWithTime( 604, "time for action: %f",
                   timingAction.getElapsedTime( 1000 ) );
  m_histCycleWork.add( std::chrono::duration<double, std::milli>(
                         std::chrono::steady_clock::now( ) - tpStart ).count( ) );
}

void Player::printStatistics( ) const
{
  // a late message may still be stored by the sensing thread
  auto lock = WM->lockStore( );
  int iCycle = WM->getCurrentCycle( );
  int iNrHoles = WM->getNrHoles( );
  int iNrTeammates = WM->getNrTeammatesSeen( );
  int iNrOpponents = WM->getNrOpponentsSeen( );
  // before the first cycle nothing was counted
  double dCycles = ( iCycle > 0 ) ? iCycle : 1.0;

  char strLine[256];
  snprintf( strLine, sizeof( strLine ), "Shutting down player %d\n",
            WM->getPlayerNumber( ) );
  std::cout << strLine;
  snprintf( strLine, sizeof( strLine ), "   Number of holes: %d (%f)\n",
            iNrHoles, iNrHoles / dCycles * 100 );
  std::cout << strLine;
  snprintf( strLine, sizeof( strLine ), "   Teammates seen: %d (%f)\n",
            iNrTeammates, iNrTeammates / dCycles );
  std::cout << strLine;
  snprintf( strLine, sizeof( strLine ), "   Opponents seen: %d (%f)\n",
            iNrOpponents, iNrOpponents / dCycles );
  std::cout << strLine << std::flush;
  if( iCycle > 0 )
    printResourceUse( iCycle );
}

// What the run cost: processor time per cycle, the time one pass of update
// and decision took, and the largest resident memory of the process.
void Player::printResourceUse( int iCycles ) const
{
  struct rusage usage;
  if( getrusage( RUSAGE_SELF, &usage ) != 0 )
    return;
  double dUser = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6;
  double dSys  = usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
  char strLine[256];
  snprintf( strLine, sizeof( strLine ),
            "   CPU time: %.3f s user, %.3f s system, %.4f ms per cycle\n",
            dUser, dSys, ( dUser + dSys ) * 1000.0 / iCycles );
  std::cout << strLine;
  snprintf( strLine, sizeof( strLine ),
            "   Update and decision: %d passes, mean %.4f ms, p99 %.3f ms, "
            "max %.3f ms\n", m_histCycleWork.getCount( ),
            m_histCycleWork.getMean( ), m_histCycleWork.getPercentile( 0.99 ),
            m_histCycleWork.getMax( ) );
  std::cout << strLine;
  snprintf( strLine, sizeof( strLine ), "   Peak resident memory: %ld kB\n",
            usage.ru_maxrss );
  std::cout << strLine << std::flush;
}

SoccerCommand Player::goalieMainLoop( )
{
  return Quellor_goalie( false );
}

SoccerCommand Player::defenderMainLoop( )
{
  return Quellor_defender( );
}

SoccerCommand Player::midfielderMainLoop( )
{
  return Quellor_midfielder( );
}

SoccerCommand Player::attackerMainLoop( )
{
  return Quellor_attacker( );
}

// The penalty routine comes with its own work; until then it queues nothing.
SoccerCommand Player::performPenalty( )
{
  return SoccerCommand( CMD_ILLEGAL );
}

// Teammate communication comes with its own work; the agent stays silent.
bool Player::shallISaySomething( SoccerCommand )
{
  return false;
}

void Player::sayBallStatus( char *strMsg )
{
  strMsg[0] = '\0';
}

void Player::sayOppAttackerStatus( char *strMsg )
{
  strMsg[0] = '\0';
}

/*****************************************************************************/
/******************************** PlayerAgent ********************************/
/*****************************************************************************/

PlayerAgent::PlayerAgent( ServerSettings *ss, PlayerSettings *ps,
                          Formations *fs, const char *strHost, int iPort,
                          const char *strTeamName, double dVersion,
                          int iReconnect )
  : wm( ss, ps, fs ), c( strHost, iPort, MAX_MSG ), a( &c, &wm, ss ),
    s( &c, &wm, ss, ps ),
    bp( &a, &wm, ss, ps, fs, strTeamName, dVersion, iReconnect )
{
}

PlayerAgent::~PlayerAgent( )
{
  stopSensing( );
}

void PlayerAgent::startSensing( )
{
  if( ! m_threadSense.joinable( ) )
    m_threadSense = std::thread( sense_callback, &s );
}

void PlayerAgent::stopSensing( )
{
  s.stopListening( );
  if( m_threadSense.joinable( ) )
    m_threadSense.join( );
}

int PlayerAgent::run( )
{
  bp.mainLoop( );
  stopSensing( );
  c.disconnect( );
  return 0;
}

int runPlayerAgent( ServerSettings *ss, PlayerSettings *ps, Formations *fs,
                    const char *strHost, int iPort, const char *strTeamName,
                    double dVersion, int iReconnect )
{
  PlayerAgent agent( ss, ps, fs, strHost, iPort, strTeamName, dVersion,
                     iReconnect );
  if( ! agent.c.isConnected( ) )
    return 1;   // no socket; the connection said why
  agent.startSensing( );
  return agent.run( );
}
