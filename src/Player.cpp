#include "Player.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "Logger.h"

namespace
{

// Players of a team started together join one after another.
const int JOIN_DELAY_PER_PLACE_MS = 500;

// Largest message exchanged with the server, terminator included.
const int MAX_MSG = 4096;

} // namespace

/*****************************************************************************/
/********************************** Player ***********************************/
/*****************************************************************************/

Player::Player( ActHandler *act, WorldModel *wm, ServerSettings *ss,
                PlayerSettings *ps, Formations *fs, const char *strTeamName,
                double dVersion, int iReconnect )
  : BasicPlayer( act, wm, ss, ps ), v1( 0, 0 ), v2( 0, 0 ), happy( 0 ),
    formations( fs ), bContLoop( true ), m_timeLastSay( -5, 0 ),
    m_iNrSaid( 0 ), m_timeLastCount( -5, 0 ), m_iNrBallOutOfView( 0 ),
    m_iNrBallHeardOutOfView( 0 ),
    m_objMarkOpp( OBJECT_ILLEGAL ), m_objPassOption( OBJECT_ILLEGAL ),
    m_iPenaltyNr( -1 ), m_actionPrev( ACT_ILLEGAL ), m_bDecisionSpeaks( false )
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

void Player::setDecision( std::function<SoccerCommand( BasicPlayer & )> decision,
                          bool bSpeak )
{
  m_decision        = std::move( decision );
  m_bDecisionSpeaks = bSpeak;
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

  Log.logWithTime( 3, "  start update_all" );
  Log.setHeader( WM->getCurrentCycle( ) );
  LogDraw.setHeader( WM->getCurrentCycle( ) );

  Timing timingAction;
  if( ! WM->updateAll( ) )
    Log.logWithTime( 3, "  HOLE no action determined; waiting for new info" );
  else
  {
    countHeardBall( );
    timingAction.restartTime( );
    SoccerCommand soc( CMD_ILLEGAL );

    if( m_decision )
    {
      soc = m_decision( *this );
      if( ! soc.isIllegal( ) )
        ACT->putCommandInQueue( soc );
      if( m_bDecisionSpeaks )
        decideToSay( soc );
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
      decideToSay( soc );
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
}

void Player::decideToSay( SoccerCommand socPri )
{
  if( ! shallISaySomething( socPri ) )
    return;
  m_timeLastSay = WM->getCurrentTime( );
  char strMsg[MAX_SAY_MSG] = "";
  if( WM->getPlayerNumber( ) == 6 && WM->getBallPos( ).getX( ) < -32 )
    sayOppAttackerStatus( strMsg );
  else
    sayBallStatus( strMsg );
  if( strMsg[0] != '\0' )
    Log.log( 600, "send communication string: %s", strMsg );
  if( WM->setCommunicationString( strMsg ) && strMsg[0] != '\0' )
    m_iNrSaid++;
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
  std::cout << strLine;
  snprintf( strLine, sizeof( strLine ), "   Say messages: sent %d heard %d\n",
            m_iNrSaid, WM->getNrPlayerMessagesHeard( ) );
  std::cout << strLine;
  snprintf( strLine, sizeof( strLine ),
            "   Ball out of view: %d cycles, heard estimate in %d\n",
            m_iNrBallOutOfView, m_iNrBallHeardOutOfView );
  std::cout << strLine << std::flush;
}

// For the statistics: in play-on, the cycles in which the ball has not been
// seen for a while, and how many of them had a ball taken from a teammate's
// message since the last sight.
void Player::countHeardBall( )
{
  const int iOutOfView = 3;    // cycles without a sight
  const int iFresh     = 5;    // cycles a heard ball counts as fresh
  if( WM->getPlayMode( ) != PM_PLAY_ON ||
      WM->getCurrentTime( ) == m_timeLastCount )
    return;
  m_timeLastCount = WM->getCurrentTime( );
  int iNow   = WM->getCurrentCycle( );
  int iSeen  = WM->getTimeGlobalPositionLastSee( OBJECT_BALL ).getTime( );
  int iHeard = WM->getTimeHeardBall( ).getTime( );
  if( iNow - iSeen < iOutOfView )
    return;
  m_iNrBallOutOfView++;
  if( iHeard > iSeen && iNow - iHeard < iFresh )
    m_iNrBallHeardOutOfView++;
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

/*****************************************************************************/
/************************** teammate communication ***************************/
/*****************************************************************************/

namespace
{

// A letter for an offside x in whole metres: "a" to "z" for 0 to 25, "A"
// to "Z" for 26 to 51; lines outside are given as the nearest end.
char offsideLetter( double dX )
{
  int iX = (int)std::max( -1.0, std::min( dX, 100.0 ) );
  if( iX > 25 )
    return (char)( 'A' + std::min( iX - 26, 25 ) );
  return (char)( 'a' + std::max( 0, iX ) );
}

// A coded value of two digits, kept within 0 to 99 so that both digits are
// characters a say message may hold.
int twoDigits( double dValue )
{
  return (int)std::max( 0.0, std::min( dValue, 99.0 ) );
}

} // namespace

// The agent speaks when its teammates may hear it again (hear_decay) and it
// is the one best placed to tell them about the ball.
bool Player::shallISaySomething( SoccerCommand socPri )
{
  bool bReturn = WM->getCurrentTime( ) - m_timeLastSay >= SS->getHearDecay( );
  // evaluated every time, for its log line
  bool bAgent  = amIAgentToSaySomething( socPri );
  return bReturn && bAgent && WM->getCurrentCycle( ) > 0;
}

bool Player::amIAgentToSaySomething( SoccerCommand socPri )
{
  double  dDist;
  ObjectT objTeam = WM->getClosestInSetTo( OBJECT_SET_TEAMMATES, OBJECT_BALL, &dDist );
  if( dDist < SS->getVisibleDistance( ) && objTeam != WM->getAgentObjectType( ) )
    return false;                         // that teammate speaks

  VecPosition posBall = WM->getBallPos( );
  if( posBall.getX( ) < -32 && WM->getConfidence( OBJECT_BALL ) > 0.96 &&
      WM->getPlayerNumber( ) == 6 && WM->getCurrentCycle( ) % 3 == 0 )
  {
    Log.log( 600, "player 6 is going to communicate attacker info" );
    return true;
  }

  VecPosition posBallPred, velBallPred;
  WM->predictBallInfoAfterCommand( socPri, &posBallPred, &velBallPred );
  VecPosition posAgentPred = WM->predictAgentPosAfterCommand( socPri );
  double dBall    = WM->getRelativeDistance( OBJECT_BALL );
  bool   bSeenNow = WM->getTimeLastSeen( OBJECT_BALL ) == WM->getCurrentTime( );
  double dKick    = WM->getMaximalKickDist( );

  if( WM->getTimeChangeInformation( OBJECT_BALL ) == WM->getCurrentTime( ) &&
      dBall < 20 && bSeenNow )
    return true;
  if( dBall < SS->getVisibleDistance( ) && bSeenNow )
    return true;
  if( dBall >= dKick )
    return false;
  // the ball is at the agent: speak when this command kicks it away
  return posBallPred.getDistanceTo( posAgentPred ) > dKick;
}

void Player::sayBallStatus( char *strMsg )
{
  VecPosition posBall = WM->getGlobalPosition( OBJECT_BALL );
  VecPosition velBall = WM->getGlobalVelocity( OBJECT_BALL );
  int         iDiff   = 0;
  double      dKick   = WM->getMaximalKickDist( );

  if( WM->getRelativeDistance( OBJECT_BALL ) < dKick )
  {
    // the agent's own kick: tell where the ball will be in the next cycle
    SoccerCommand soc = ACT->getPrimaryCommand( );
    VecPosition   posPred, velPred;
    if( soc.commandType == CMD_KICK &&
        WM->predictBallInfoAfterCommand( soc, &posPred, &velPred ) &&
        posPred.getDistanceTo( WM->predictAgentPos( 1, 0 ) ) > dKick + 0.2 )
    {
      iDiff   = 1;
      posBall = posPred;
      velBall = velPred;
    }
    else
      velBall.setVecPosition( 0, 0 );     // it stays with the agent
  }

  Log.log( 600, "create comm. ball after: (%1.2f,%1.2f)(%1.2f,%1.2f) diff %d",
           posBall.getX( ), posBall.getY( ), velBall.getX( ), velBall.getY( ),
           iDiff );
  makeBallInfo( posBall, velBall, iDiff, strMsg );
}

// Ten characters: the cycle described, the offside line, then two digits
// each for x + 48, y + 34, and vx + 2.7 and vy + 2.7 in tenths.
void Player::makeBallInfo( VecPosition posBall, VecPosition velBall, int iDiff,
                           char *strMsg )
{
  int iCycle = ( ( WM->getCurrentCycle( ) + iDiff ) % 10 + 10 ) % 10;
  int iX     = twoDigits( rint( posBall.getX( ) + 48 ) );
  int iY     = twoDigits( rint( posBall.getY( ) + 34 ) );
  int iVx    = twoDigits( ( velBall.getX( ) + 2.7 ) * 10 );
  int iVy    = twoDigits( ( velBall.getY( ) + 2.7 ) * 10 );
  const int iDigits[] = { iX / 10, iX % 10, iY / 10, iY % 10,
                          iVx / 10, iVx % 10, iVy / 10, iVy % 10 };
  int iLength = 0;
  strMsg[iLength++] = (char)( 'a' + iCycle );
  strMsg[iLength++] = offsideLetter( WM->getOffsideX( false ) - 1 );
  for( int iDigit : iDigits )
    strMsg[iLength++] = (char)( '0' + iDigit );
  strMsg[iLength] = '\0';
  Log.log( 6560, "say (%d) %s\n", WM->getPlayerNumber( ), strMsg );
}

// The cycle and offside letters, then the opponent nearest to the own goal
// when it stands close to it: its letter, |x| and y in tenths.
void Player::sayOppAttackerStatus( char *strMsg )
{
  int iCycle = ( WM->getCurrentCycle( ) % 10 + 10 ) % 10;
  snprintf( strMsg, MAX_SAY_MSG, "%c%c", 'a' + iCycle,
            offsideLetter( WM->getOffsideX( true ) ) );

  double  dDist;
  ObjectT objOpp = WM->getClosestInSetTo( OBJECT_SET_OPPONENTS,
                                          VecPosition( -41.5, 0 ), &dDist );
  if( objOpp == OBJECT_ILLEGAL || dDist >= 20 )
    return;
  VecPosition posOpp = WM->getGlobalPosition( objOpp );
  if( fabs( posOpp.getY( ) ) > 10 )
    return;

  char strOpp[MAX_SAY_MSG];
  int  iLength = snprintf( strOpp, sizeof( strOpp ), "%c%d %d",
                           'a' + SoccerTypes::getIndex( objOpp ),
                           (int)( fabs( posOpp.getX( ) ) * 10 ),
                           (int)( posOpp.getY( ) * 10 ) );
  // a cut number would tell another place: rather say the letters only
  if( iLength < 0 || iLength + 2 > MAX_COMMUNICATE_STRING - 1 )
  {
    Log.log( 600, "opponent info does not fit: %s", strOpp );
    return;
  }
  memcpy( strMsg + 2, strOpp, iLength + 1 );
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
