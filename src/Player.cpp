#include "Player.h"

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <memory>

#include "Logger.h"
#include "Parse.h"
#include "FieldGeometry.h"
#include "LogLevels.h"

namespace
{

// Players of a team started together join one after another.
const int JOIN_DELAY_PER_PLACE_MS = 500;

// Largest message exchanged with the server, terminator included.
const int MAX_MSG = 4096;

// The player whose loop a stop signal (SIGTERM, SIGINT) ends; the loop
// then prints the statistics and the program closes its logs.
std::atomic<Player *> s_playerToStop( nullptr );

extern "C" void stopPlayerOnSignal( int )
{
  Player *player = s_playerToStop.load( );
  if( player != nullptr )
    player->stopLoop( );  // an atomic store: safe in a signal handler
}

}  // namespace

StopOnSignal::StopOnSignal( Player *player )
{
  s_playerToStop = player;
  struct sigaction action;
  memset( &action, 0, sizeof( action ) );
  action.sa_handler = stopPlayerOnSignal;
  sigemptyset( &action.sa_mask );
  sigaction( SIGTERM, &action, &m_actionTerm );
  sigaction( SIGINT, &action, &m_actionInt );
}

StopOnSignal::~StopOnSignal( )
{
  sigaction( SIGTERM, &m_actionTerm, nullptr );
  sigaction( SIGINT, &m_actionInt, nullptr );
  s_playerToStop = nullptr;
}

/*****************************************************************************/
/********************************** Player ***********************************/
/*****************************************************************************/

Player::Player( ActHandler *act, WorldModel *wm, ServerSettings *ss,
                PlayerSettings *ps, Formations *fs, const char *strTeamName,
                double dVersion, int iReconnect )
  : BasicPlayer( act, wm, ss, ps ), v1( 0, 0 ), v2( 0, 0 ), formations( fs ),
    bContLoop( true ), m_timeLastSay( -5, 0 ), m_iNrSaid( 0 ),
    m_timeLastCount( -5, 0 ), m_iNrBallOutOfView( 0 ),
    m_iNrBallHeardOutOfView( 0 ), m_iPenaltyNr( -1 ),
    m_pmPenaltyPrev( PM_ILLEGAL ), m_bConsole( false ),
    m_bDecisionSpeaks( false ), m_iCycleRestartKick( -1 )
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
    snprintf( strMsg, sizeof( strMsg ), "(init %s (version %f))", strTeamName,
              dVersion );
  ACT->sendMessage( strMsg );
}

void Player::stopLoop( )
{
  bContLoop = false;
}

void Player::setDecision(
    std::function<SoccerCommand( BasicPlayer & )> decision, bool bSpeak )
{
  m_decision = std::move( decision );
  m_bDecisionSpeaks = bSpeak;
}

void Player::setConsoleMode( bool bConsole )
{
  m_bConsole = bConsole;
}

void *stdin_callback( void *v, std::istream &in )
{
  Log.log( LOG_STARTUP, "Starting to listen for user input" );
  static_cast<Player *>( v )->handleStdin( in );
  return nullptr;
}

void Player::handleStdin( std::istream &in )
{
  char strLine[MAX_MSG];
  while( bContLoop )
  {
    if( ! in.getline( strLine, sizeof( strLine ) ) )
    {
      // at the end of the input nothing more will come and nothing stale
      // may be acted on
      if( in.eof( ) || in.bad( ) )
        break;
      // a line that does not fit is refused whole, not taken in pieces
      in.clear( );
      in.ignore( std::numeric_limits<std::streamsize>::max( ), '\n' );
      ERROR_LINE << "line longer than " << MAX_MSG - 1 << " characters refused";
      continue;
    }
    std::cout << "after fgets: " << strLine << "\n" << std::flush;
    executeStringCommand( strLine );
  }
}

void Player::showStringCommands( std::ostream &out )
{
  out << "Basic commands:"
      << "\n"
      << " a(ctions)"
      << "\n"
      << " c(atch) direction"
      << "\n"
      << " cs(lientsettings"
      << "\n"
      << " d(ash) power [ times ]"
      << "\n"
      << " de(bug) nr_cycles"
      << "\n"
      << " g(oto) x y"
      << "\n"
      << " h(elp)"
      << "\n"
      << " i(ntercept) x y"
      << "\n"
      << " k(ick) power angle"
      << "\n"
      << " ka x y endspeed "
      << "\n"
      << " m(ove) x y"
      << "\n"
      << " n(eck) angle"
      << "\n"
      << " o(pponents in cone) width dist"
      << "\n"
      << " p(redict cycles to) x y"
      << "\n"
      << " q(uit)"
      << "\n"
      << " s(ay) message"
      << "\n"
      << " ss(erversettings)"
      << "\n"
      << " t(urn) angle"
      << "\n"
      << " v(iewmode) narrow | normal | wide low | high"
      << "\n"
      << " w(orldmodel)"
      << "\n";
}

// One typed line (without its line end). The picture is read and the queue
// filled under the world model's lock, as the main loop does.
bool Player::executeStringCommand( char *str )
{
  auto          lock = WM->lockStore( );
  SoccerCommand socCommand( CMD_ILLEGAL );
  char         *strCursor = str;
  switch( str[0] )
  {
    case 'a': WM->showQueuedCommands( std::cout ); break;
    case 'c':
      if( str[1] == 's' )
        PS->show( std::cout, ":" );
      else
        socCommand.makeCommand( CMD_CATCH, Parse::parseFirstInt( &strCursor ) );
      break;
    case 'd':
    {
      double dPower = Parse::parseFirstDouble( &strCursor );
      int    iTimes = Parse::parseFirstInt( &strCursor );
      socCommand.makeCommand( CMD_DASH, dPower );
      socCommand.iTimes = ( iTimes == 0 ) ? 1 : iTimes;
      break;
    }
    case 'h': showStringCommands( std::cout ); return true;
    case 'k':
      if( str[1] == 'a' )
      {
        double dX = Parse::parseFirstDouble( &strCursor );
        double dY = Parse::parseFirstDouble( &strCursor );
        double dSpeed = Parse::parseFirstDouble( &strCursor );
        socCommand = kickTo( VecPosition( dX, dY ), dSpeed );
      }
      else
      {
        double dPower = Parse::parseFirstDouble( &strCursor );
        double dAngle = Parse::parseFirstDouble( &strCursor );
        socCommand.makeCommand( CMD_KICK, dPower, dAngle );
      }
      break;
    case 'm':
    {
      double dX = Parse::parseFirstDouble( &strCursor );
      double dY = Parse::parseFirstDouble( &strCursor );
      double dAng = Parse::parseFirstDouble( &strCursor );
      socCommand.makeCommand( CMD_MOVE, dX, dY, dAng );
      break;
    }
    case 'n':
      socCommand.makeCommand( CMD_TURNNECK,
                              Parse::parseFirstDouble( &strCursor ) );
      break;
    case 'o':
    {
      double      dWidth = Parse::parseFirstDouble( &strCursor );
      double      dDist = Parse::parseFirstDouble( &strCursor );
      VecPosition posAgent = WM->getAgentGlobalPosition( );
      int         iNr = WM->getNrInSetInCone(
                  OBJECT_SET_OPPONENTS, dWidth, posAgent,
                  posAgent + VecPosition::getVecPositionFromPolar(
                                 dDist, WM->getAgentGlobalNeckAngle( ) ) );
      printf( "%d opponents\n", iNr );
      fflush( stdout );
      break;
    }
    case 'p':
    {
      double dX = Parse::parseFirstDouble( &strCursor );
      double dY = Parse::parseFirstDouble( &strCursor );
      printf( "%d cycles\n",
              WM->predictNrCyclesToPoint( WM->getAgentObjectType( ),
                                          VecPosition( dX, dY ) ) );
      fflush( stdout );
      break;
    }
    case 'q': bContLoop = false; break;
    case 's':
      if( str[1] == 's' )
        SS->show( std::cout, ":" );
      else
      {
        Parse::gotoFirstOccurenceOf( ' ', &strCursor );
        Parse::gotoFirstNonSpace( &strCursor );
        if( strlen( strCursor ) >= MAX_SAY_STRING )
          ERROR_LINE << "say message longer than " << MAX_SAY_STRING - 1
                     << " characters refused";
        else
          socCommand.makeCommand( CMD_SAY, strCursor );
      }
      break;
    case 't':
      socCommand.makeCommand( CMD_TURN, Parse::parseFirstDouble( &strCursor ) );
      break;
    case 'v':
    {
      Parse::gotoFirstOccurenceOf( ' ', &strCursor );
      Parse::gotoFirstNonSpace( &strCursor );
      ViewAngleT va = SoccerTypes::getViewAngleFromStr( strCursor );
      Parse::gotoFirstOccurenceOf( ' ', &strCursor );
      Parse::gotoFirstNonSpace( &strCursor );
      ViewQualityT vq = SoccerTypes::getViewQualityFromStr( strCursor );
      socCommand.makeCommand( CMD_CHANGEVIEW, va, vq );
      break;
    }
    case 'w': WM->show( std::cout ); break;
    default:
    {
      // to the server as typed, with its line end
      char strMsg[MAX_MSG + 2];
      snprintf( strMsg, sizeof( strMsg ), "%s\n", str );
      ACT->sendMessage( strMsg );
      break;
    }
  }
  if( ! socCommand.isIllegal( ) )
    ACT->putCommandInQueue( socCommand );
  return true;
}

void Player::mainLoop( SenseHandler *sense )
{
  Log.log( LOG_STARTUP, "Starting to listen for server messages" );
  if( ! sense->waitForDecision( bContLoop ) )
    bContLoop = false;
  // at once: a pause here would hold up receiving, and nothing waits for
  // the answer
  ACT->sendMessageDirect( "(clang (ver 8 8))" );
  // The opponents' words are in their own code and never used here; a team
  // that talks every cycle would cost every player a datagram a cycle.
  ACT->sendMessageDirect( "(ear (off opp))" );

  while( bContLoop )
  {
    decideForCycle( );
    // After time over nothing moves any more: leave like the other teams do
    // instead of waiting for the server to fall silent, so that whoever runs
    // the match sees the statistics at once.
    if( hasMatchEnded( ) )
    {
      std::cout << "Time over: leaving the match" << std::endl;
      break;
    }
    if( ! sense->waitForDecision( bContLoop ) )
      bContLoop = false;
  }
  printStatistics( );
}

bool Player::hasMatchEnded( ) const
{
  auto lock = WM->lockStore( );
  return WM->getPlayMode( ) == PM_TIME_OVER;
}

// One pass of the loop: update the world model, decide, send.
void Player::decideForCycle( )
{
  // a console thread must not change the picture while it is used
  auto lock = WM->lockStore( );
  auto tpStart = std::chrono::steady_clock::now( );

  Log.logWithTime( LOG_MAIN_LOOP, "  start update_all" );
  Log.setHeader( WM->getCurrentCycle( ) );
  LogDraw.setHeader( WM->getCurrentCycle( ) );

  Timing timingAction;
  if( ! WM->updateAll( ) )
    Log.logWithTime( LOG_MAIN_LOOP,
                     "  HOLE no action determined; waiting for new info" );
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
    else if( PS->getIdle( ) || m_bConsole )
    {
      // an idle agent joins and keeps its picture but never acts; at the
      // console the typed commands are the only ones
    }
    else if( WM->isPenaltyUs( ) || WM->isPenaltyThem( ) )
      performPenalty( );
    else if( WM->getPlayMode( ) == PM_FROZEN )
      ACT->putCommandInQueue( turnBodyToObject( OBJECT_BALL ) );
    else
    {
      switch( formations->getPlayerType( -1, FT_ILLEGAL ) )
      {
        case PT_GOALKEEPER: soc = goalieMainLoop( ); break;
        case PT_DEFENDER_CENTRAL:
        case PT_DEFENDER_SWEEPER:
        case PT_DEFENDER_WING: soc = defenderMainLoop( ); break;
        case PT_MIDFIELDER_CENTER:
        case PT_MIDFIELDER_WING: soc = midfielderMainLoop( ); break;
        case PT_ATTACKER_WING:
        case PT_ATTACKER: soc = attackerMainLoop( ); break;
        default: break;
      }

      // the role queued its commands itself; its body command only feeds
      // the decision to speak
      decideToSay( soc );
    }

    Log.logWithTime( LOG_MAIN_LOOP,
                     "  determined action; waiting for new info" );
    bool bSynch = SS->getSynchMode( );
    bool bDone = bSynch && WM->getRecvThink( );
    if( WM->getCurrentTime( ) == WM->getTimeLastSeeMessage( ) || bDone )
    {
      Log.logWithTime( LOG_MAIN_LOOP, "  send messages directly" );
      // in the synchronous mode the cycle ends here, think or not
      ACT->sendCommands( bSynch );
      Log.logWithTime( LOG_MAIN_LOOP, "  sent messages directly" );
      if( bSynch )
        WM->processRecvThink( false );
    }
  }

  // The field viewer's drawings, skipped in the cycles of a half's end.
  int iHalfCycles = SS->getHalfTimeTimesStep( );
  if( iHalfCycles == 0 || WM->getCurrentCycle( ) % iHalfCycles != 0 )
  {
    if( LogDraw.isInLogLevel( DRAW_WORLD ) )
      WM->logDrawInfo( DRAW_WORLD );
    if( LogDraw.isInLogLevel( DRAW_BALL ) )
      WM->logDrawBallInfo( DRAW_BALL );
    if( LogDraw.isInLogLevel( DRAW_COORDINATES ) )
      WM->logCoordInfo( DRAW_COORDINATES );
  }

  Log.logWithTime( LOG_ACTION_TIME, "time for action: %f",
                   timingAction.getElapsedTime( 1000 ) );
  m_histCycleWork.add( std::chrono::duration<double, std::milli>(
                           std::chrono::steady_clock::now( ) - tpStart )
                           .count( ) );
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
    Log.log( LOG_COMMUNICATION, "send communication string: %s", strMsg );
  if( WM->setCommunicationString( strMsg ) && strMsg[0] != '\0' )
    m_iNrSaid++;
}

void Player::printStatistics( ) const
{
  // a console thread may still be at work
  auto lock = WM->lockStore( );
  int  iCycle = WM->getCurrentCycle( );
  int  iNrHoles = WM->getNrHoles( );
  int  iNrTeammates = WM->getNrTeammatesSeen( );
  int  iNrOpponents = WM->getNrOpponentsSeen( );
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
  double dSys = usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
  char   strLine[256];
  snprintf( strLine, sizeof( strLine ),
            "   CPU time: %.3f s user, %.3f s system, %.4f ms per cycle\n",
            dUser, dSys, ( dUser + dSys ) * 1000.0 / iCycles );
  std::cout << strLine;
  // each wake-up of a waiting player is a voluntary switch: what the
  // receive loop is built to keep down
  snprintf( strLine, sizeof( strLine ),
            "   Task switches: %ld voluntary, %ld involuntary, %.2f per cycle\n",
            usage.ru_nvcsw, usage.ru_nivcsw,
            (double)( usage.ru_nvcsw + usage.ru_nivcsw ) / iCycles );
  std::cout << strLine;
  snprintf( strLine, sizeof( strLine ),
            "   Update and decision: %d passes, mean %.4f ms, p99 %.3f ms, "
            "max %.3f ms\n",
            m_histCycleWork.getCount( ), m_histCycleWork.getMean( ),
            m_histCycleWork.getPercentile( 0.99 ), m_histCycleWork.getMax( ) );
  std::cout << strLine;
  snprintf( strLine, sizeof( strLine ), "   Peak resident memory: %ld kB\n",
            usage.ru_maxrss );
  std::cout << strLine << std::flush;
}

// For the statistics: in play-on, the cycles in which the ball has not been
// seen for a while, and how many of them had a ball taken from a teammate's
// message since the last sight.
void Player::countHeardBall( )
{
  const int iOutOfView = 3;  // cycles without a sight
  const int iFresh = 5;      // cycles a heard ball counts as fresh
  if( WM->getPlayMode( ) != PM_PLAY_ON ||
      WM->getCurrentTime( ) == m_timeLastCount )
    return;
  m_timeLastCount = WM->getCurrentTime( );
  int iNow = WM->getCurrentCycle( );
  int iSeen = WM->getTimeGlobalPositionLastSee( OBJECT_BALL ).getTime( );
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

// One decision in a penalty shoot-out. The kicks of our side go by shirt
// number, 11 first, then 10, ... 1 and 11 again; the kicker goes behind the
// ball and shoots at a post, our goalkeeper guards the goal line when they
// shoot and stands beside the field when we do, everybody else waits in the
// centre circle facing the kick. On today's server the spot is pen_dist_x
// (42.5 m) from the goal, beyond the reach of one kick, and nobody is ever
// moved to its place but by the referee at the end of the setup; so every
// player walks to its place, and the kicker follows its ball while more
// kicks are allowed.
SoccerCommand Player::performPenalty( )
{
  PlayModeT pm = WM->getPlayMode( );
  SideT     side = WM->getSide( );

  // A kick of ours begins with our setup; its later cycles count once.
  PlayModeT pmSetupUs = ( side == SIDE_LEFT ) ? PM_PENALTY_SETUP_LEFT
                                              : PM_PENALTY_SETUP_RIGHT;
  if( ( side == SIDE_LEFT || side == SIDE_RIGHT ) && pm == pmSetupUs &&
      m_pmPenaltyPrev != pmSetupUs )
    m_iPenaltyNr++;
  m_pmPenaltyPrev = pm;

  // -1 % 11 is -1: before our first setup nobody (12) is the kicker
  int iKicker = 11 - ( m_iPenaltyNr % 11 );

  // the kicks go to the goal we defend when the referee chose our side
  double        dSide = ( side == WM->getSidePenalty( ) ) ? -1.0 : 1.0;
  VecPosition   posPenalty( ( PITCH_HALF_LENGTH - SS->getPenDistX( ) ) * dSide,
                            0 );
  VecPosition   posAgent = WM->getAgentGlobalPosition( );
  AngDeg        angBody = WM->getAgentGlobalBodyAngle( );
  VecPosition   pos( 0, 0 );
  SoccerCommand soc( CMD_ILLEGAL );
  bool          bWaitForReady = false;  // the kicker stands behind the ball

  bool isSetup = pm == PM_PENALTY_SETUP_LEFT || pm == PM_PENALTY_SETUP_RIGHT;
  bool isTaken = pm == PM_PENALTY_TAKEN_LEFT || pm == PM_PENALTY_TAKEN_RIGHT;
  bool isReady = pm == PM_PENALTY_READY_LEFT || pm == PM_PENALTY_READY_RIGHT;

  if( WM->isPenaltyUs( ) && WM->getPlayerNumber( ) == iKicker )
  {
    if( isSetup )
    {
      // 2 m behind the spot, or at the spot when already beyond that point
      pos = posPenalty - VecPosition( 2 * dSide, 0 );
      if( fabs( posAgent.getX( ) ) > fabs( pos.getX( ) ) )
        pos = posPenalty;
      if( posAgent.getDistanceTo( pos ) < 0.6 )
      {
        pos = posPenalty;
        bWaitForReady = true;  // a kick before the ready is a foul
        AngDeg ang = VecPosition::normalizeAngle(
            ( posPenalty - posAgent ).getDirection( ) - angBody );
        if( fabs( ang ) > 20 )
          soc = turnBodyToPoint( posPenalty, 1 );
      }
    }
    else if( ( isReady || isTaken ) && WM->isBallKickable( ) )
      soc = kickTo( VecPosition( dSide * PITCH_HALF_LENGTH,
                                 drand48( ) < 0.5 ? 5.9 : -5.9 ),
                    2.7 );
    else if( isTaken && SS->getPenAllowMultKicks( ) )
      soc = intercept( false );  // the ball stops short: kick it again
    else
      pos = posPenalty;
  }
  else if( formations->getPlayerType( -1, FT_ILLEGAL ) == PT_GOALKEEPER )
  {
    if( WM->getAgentViewAngle( ) != VA_NARROW )
      ACT->putCommandInQueue(
          SoccerCommand( CMD_CHANGEVIEW, VA_NARROW, VQ_HIGH ) );
    pos = posPenalty;
    if( WM->isPenaltyThem( ) )
    {
      pos = VecPosition( dSide * 50.5, 0 );  // on the goal line
      if( SS->getPenAllowMultKicks( ) )
      {
        if( posAgent.getDistanceTo( pos ) < 1 )
          soc = turnBodyToPoint( VecPosition( 0, 0 ), 1 );
        else
          soc = moveToPos( pos, 25, 0, false, 1 );
      }
      else if( isTaken )
        soc = WM->isBallCatchable( ) ? catchBall( ) : intercept( true );
    }
    else
      pos = VecPosition( dSide * 54.5, 25 );  // beside the field
  }
  else
    pos = VecPosition::getVecPositionFromPolar(
        5, VecPosition::normalizeAngle( ( 20 * WM->getPlayerNumber( ) + 50 ) *
                                        dSide ) );

  if( soc.isIllegal( ) && posAgent.getDistanceTo( pos ) < 0.8 )
    soc = turnBodyToPoint( posPenalty, 1 );
  else if( soc.isIllegal( ) && ! bWaitForReady )
    soc = moveToPos( pos, 25, 0, false, 1 );

  ACT->putCommandInQueue( soc );
  return soc;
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

}  // namespace

// The agent speaks when its teammates may hear it again (hear_decay) and it
// is the one best placed to tell them about the ball.
bool Player::shallISaySomething( SoccerCommand socPri )
{
  bool bReturn = WM->getCurrentTime( ) - m_timeLastSay >= SS->getHearDecay( );
  // evaluated every time, for its log line
  bool bAgent = amIAgentToSaySomething( socPri );
  return bReturn && bAgent && WM->getCurrentCycle( ) > 0;
}

bool Player::amIAgentToSaySomething( SoccerCommand socPri )
{
  double  dDist;
  ObjectT objTeam = WM->getClosestInSetTo( OBJECT_SET_TEAMMATES, OBJECT_BALL,
                                           &dDist );
  if( dDist < SS->getVisibleDistance( ) &&
      objTeam != WM->getAgentObjectType( ) )
    return false;  // that teammate speaks

  VecPosition posBall = WM->getBallPos( );
  if( posBall.getX( ) < -32 && WM->getConfidence( OBJECT_BALL ) > 0.96 &&
      WM->getPlayerNumber( ) == 6 && WM->getCurrentCycle( ) % 3 == 0 )
  {
    Log.log( LOG_COMMUNICATION,
             "player 6 is going to communicate attacker info" );
    return true;
  }

  VecPosition posBallPred, velBallPred;
  WM->predictBallInfoAfterCommand( socPri, &posBallPred, &velBallPred );
  VecPosition posAgentPred = WM->predictAgentPosAfterCommand( socPri );
  double      dBall = WM->getRelativeDistance( OBJECT_BALL );
  bool   bSeenNow = WM->getTimeLastSeen( OBJECT_BALL ) == WM->getCurrentTime( );
  double dKick = WM->getMaximalKickDist( );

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
  int         iDiff = 0;
  double      dKick = WM->getMaximalKickDist( );

  if( WM->getRelativeDistance( OBJECT_BALL ) < dKick )
  {
    // the agent's own kick: tell where the ball will be in the next cycle
    SoccerCommand soc = ACT->getPrimaryCommand( );
    VecPosition   posPred, velPred;
    if( soc.commandType == CMD_KICK &&
        WM->predictBallInfoAfterCommand( soc, &posPred, &velPred ) &&
        posPred.getDistanceTo( WM->predictAgentPos( 1, 0 ) ) > dKick + 0.2 )
    {
      iDiff = 1;
      posBall = posPred;
      velBall = velPred;
    }
    else
      velBall.setVecPosition( 0, 0 );  // it stays with the agent
  }

  Log.log( LOG_COMMUNICATION,
           "create comm. ball after: (%1.2f,%1.2f)(%1.2f,%1.2f) diff %d",
           posBall.getX( ), posBall.getY( ), velBall.getX( ), velBall.getY( ),
           iDiff );
  makeBallInfo( posBall, velBall, iDiff, strMsg );
}

// Ten characters: the cycle described, the offside line, then two digits
// each for x + 48, y + 34, and vx + 2.7 and vy + 2.7 in tenths.
void Player::makeBallInfo( VecPosition posBall, VecPosition velBall, int iDiff,
                           char *strMsg )
{
  int       iCycle = ( ( WM->getCurrentCycle( ) + iDiff ) % 10 + 10 ) % 10;
  int       iX = twoDigits( rint( posBall.getX( ) + 48 ) );
  int       iY = twoDigits( rint( posBall.getY( ) + 34 ) );
  int       iVx = twoDigits( ( velBall.getX( ) + 2.7 ) * 10 );
  int       iVy = twoDigits( ( velBall.getY( ) + 2.7 ) * 10 );
  const int iDigits[] = { iX / 10,  iX % 10,  iY / 10,  iY % 10,
                          iVx / 10, iVx % 10, iVy / 10, iVy % 10 };
  int       iLength = 0;
  strMsg[iLength++] = (char)( 'a' + iCycle );
  strMsg[iLength++] = offsideLetter( WM->getOffsideX( false ) - 1 );
  for( int iDigit : iDigits )
    strMsg[iLength++] = (char)( '0' + iDigit );
  strMsg[iLength] = '\0';
  Log.log( LOG_SAY_TEXT, "say (%d) %s\n", WM->getPlayerNumber( ), strMsg );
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
    Log.log( LOG_COMMUNICATION, "opponent info does not fit: %s", strOpp );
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
  : m_recorder(
        MessageRecorder::fromEnvironment( fs->getPlayerInFormation( ) + 1 ) ),
    wm( ss, ps, fs ), c( strHost, iPort, MAX_MSG, m_recorder.get( ) ),
    a( &c, &wm, ss ), s( &c, &wm, ss, ps ),
    bp( &a, &wm, ss, ps, fs, strTeamName, dVersion, iReconnect )
{
  s.setCommandHandler( &a );
}

PlayerAgent::~PlayerAgent( ) = default;

int PlayerAgent::run( )
{
  StopOnSignal stopOnSignal( &bp );
  bp.mainLoop( &s );
  c.disconnect( );
  return 0;
}

int PlayerAgent::runConsole( std::istream &in )
{
  StopOnSignal stopOnSignal( &bp );
  bp.setConsoleMode( true );
  // shared, as a console still waiting for a line outlives this call
  auto        pbConsoleEnded = std::make_shared<std::atomic<bool>>( false );
  std::thread threadConsole( [this, &in, pbConsoleEnded]( ) {
    stdin_callback( &bp, in );
    *pbConsoleEnded = true;
  } );
  // the main loop keeps the picture up to date and sends what is typed
  bp.mainLoop( &s );
  c.disconnect( );
  if( *pbConsoleEnded )
    threadConsole.join( );
  else
    threadConsole.detach( );  // still waits for a line; ends with the process
  return 0;
}

int runPlayerAgent( ServerSettings *ss, PlayerSettings *ps, Formations *fs,
                    const char *strHost, int iPort, const char *strTeamName,
                    double dVersion, int iReconnect, int iMode )
{
  PlayerAgent agent( ss, ps, fs, strHost, iPort, strTeamName, dVersion,
                     iReconnect );
  if( ! agent.c.isConnected( ) )
    return 1;  // no socket; the connection said why
  if( iMode >= 1 && iMode <= 8 )
    return agent.runConsole( std::cin );
  return agent.run( );
}
