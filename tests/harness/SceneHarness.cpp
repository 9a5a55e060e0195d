#include "SceneHarness.h"

#include <cmath>
#include <cstdio>
#include <thread>

#include "Formations.h"
#include "Player.h"
#include "PlayerSettings.h"
#include "ServerSettings.h"
#include "Trainer.h"

namespace
{

const char *const TEAM_NAME = "Scene";

// How close the agent's picture must be to the placement before a skill
// starts, and how long it may take to get there.
const double READY_DIST       = 1.0;
const int    SETTLE_CYCLES    = 3;
const int    READY_MAX_CYCLES = 30;
const int    SEEN_MAX_CYCLES  = 10;
const int    JOIN_MAX_CYCLES  = 100;

std::string number( double d )
{
  char str[32];
  snprintf( str, sizeof( str ), "%.4f", d );
  return str;
}

} // namespace

// One server with the trainer and the agent on it.
struct SceneHarness::Session
{
  MatchServer                  server;
  Trainer                      trainer;
  ServerSettings               ss;
  PlayerSettings               ps;
  Formations                   fs;
  std::unique_ptr<PlayerAgent> agent;
  std::thread                  thread;

  // the goalkeeper's place joins with the goalie mark
  explicit Session( bool bGoalie )
    : fs( HARNESS_FORMATIONS, FT_INITIAL, bGoalie ? 0 : 1 ) { }
};

SceneHarness::SceneHarness( const SceneOptions &options ) : m_options( options )
{
}

SceneHarness::~SceneHarness( )
{
  closeSession( );
}

SoccerCommand SceneHarness::decide( BasicPlayer &player, WorldModel &wm,
                                    ActHandler &act )
{
  std::lock_guard<std::mutex> lock( m_mutex );
  m_view.iCycle        = wm.getCurrentCycle( );
  m_view.iNumber       = wm.getPlayerNumber( );
  m_view.posAgent      = wm.getAgentGlobalPosition( );
  m_view.iBallSeen     = wm.getTimeLastSeen( OBJECT_BALL ).getTime( );
  m_view.posBall       = wm.getBallPos( );
  if( ! m_skill || m_record.bDone )
  {
    // between skills the agent looks along its body, where the placements
    // put what it must see (the last skill may have left the neck aside)
    if( std::fabs( wm.getAgentBodyAngleRelToNeck( ) ) > 1 )
      act.putCommandInQueue( player.alignNeckWithBody( ) );
    return SoccerCommand( CMD_ILLEGAL );
  }
  if( m_iSkillFirst < 0 )
    m_iSkillFirst = m_view.iCycle;
  m_iSkillLast = m_view.iCycle;
  SoccerCommand soc = m_skill( player, wm, m_record );
  if( m_options.bNeckToBall )
  {
    SoccerCommand socNeck = player.turnNeckToObject( OBJECT_BALL, soc );
    if( ! socNeck.isIllegal( ) )
      act.putCommandInQueue( socNeck );
  }
  return soc;
}

SceneHarness::AgentView SceneHarness::view( )
{
  std::lock_guard<std::mutex> lock( m_mutex );
  return m_view;
}

void SceneHarness::setSkill( const Skill &skill )
{
  std::lock_guard<std::mutex> lock( m_mutex );
  m_skill       = skill;
  m_record      = SkillRecord( );
  m_iSkillFirst = -1;
  m_iSkillLast  = -1;
}

bool SceneHarness::step( )
{
  Trainer &trainer = m_session->trainer;
  if( trainer.done( ) && trainer.waitForThink( ) )
    return true;
  m_strError = "the server fell silent";
  return false;
}

bool SceneHarness::openSession( )
{
  m_session.reset( new Session( m_options.bGoalie ) );
  Session &s = *m_session;
  MatchServerOptions options;
  options.bRealServer = m_options.bRealServer;
  options.strBinary   = m_options.strServer;
  options.bNoise      = m_options.bNoise;
  options.uSeed       = m_options.uSeed + (unsigned) m_records.size( );
  if( ! s.server.start( options, &m_strError ) ||
      ! s.trainer.connect( s.server.trainerPort( ), &m_strError ) )
    return false;

  s.ps.setServerTimeOut( 1 );     // gone soon after the server
  // a goalkeeper joins at once (field players wait for their place in the
  // formation); the stand-in in synchronous mode lost such an early join
  std::this_thread::sleep_for( std::chrono::milliseconds( 500 ) );
  s.agent.reset( new PlayerAgent( &s.ss, &s.ps, &s.fs, "127.0.0.1",
                                  s.server.playerPort( ), TEAM_NAME, 9.3, -1 ) );
  PlayerAgent *agent = s.agent.get( );
  agent->bp.setDecision( [this, agent]( BasicPlayer &player ) {
    return decide( player, agent->wm, agent->a );
  } );
  s.thread = std::thread( [agent] { agent->run( ); } );

  // the agent decides once it has joined; then the match can go on
  for( int i = 0; i < JOIN_MAX_CYCLES && view( ).iNumber <= 0; i++ )
    if( ! step( ) )
      return false;
  if( view( ).iNumber <= 0 )
  {
    m_strError = "the agent did not join";
    return false;
  }
  s.trainer.command( "(change_mode play_on)" );
  m_iTrialsInSession = 0;
  return step( );
}

bool SceneHarness::closeSession( )
{
  if( ! m_session )
    return true;
  setSkill( Skill( ) );
  Session &s = *m_session;
  s.server.stop( );
  if( s.agent )
    s.agent->bp.stopLoop( );
  if( s.thread.joinable( ) )
    s.thread.join( );
  std::unique_ptr<GameRecord> record( new GameRecord( ) );
  std::string strError;
  bool bRead = s.server.readRecord( record.get( ), &strError );
  if( ! bRead )
    m_strError = strError;
  m_records.push_back( std::move( record ) );
  m_session.reset( );
  return bRead;
}

// Steps until the agent's picture has it at posAgent and a ball seen since
// iSince near posBall (skipped when posBall is null), iSettle cycles at least.
bool SceneHarness::waitUntilSeen( VecPosition posAgent, const VecPosition *posBall,
                                  int iSince, int iSettle, int iMaxCycles )
{
  for( int i = 0; i < iMaxCycles; i++ )
  {
    if( ! step( ) )
      return false;
    AgentView v = view( );
    if( v.iCycle >= iSince + iSettle &&
        v.posAgent.getDistanceTo( posAgent ) < READY_DIST &&
        v.iBallSeen >= iSince &&
        ( posBall == nullptr || v.posBall.getDistanceTo( *posBall ) < READY_DIST ) )
      return true;
  }
  return false;
}

Trial SceneHarness::runTrial( const Placement &place, const Skill &skill,
                              int iMaxCycles, int iFollowCycles )
{
  Trial trial;
  if( ! m_session || m_iTrialsInSession >= m_options.iTrialsPerServer )
  {
    closeSession( );
    if( ! openSession( ) )
      return trial;
  }
  m_iTrialsInSession++;
  Trainer &trainer = m_session->trainer;
  trial.iSession = (int) m_records.size( );
  trial.iNumber  = view( ).iNumber;
  std::string strPlayer = "(move (player " + std::string( TEAM_NAME ) + " " +
                          std::to_string( trial.iNumber ) + ") ";

  // the agent stands still where it is put until it knows where it is
  setSkill( Skill( ) );
  trainer.command( strPlayer + number( place.posAgent.getX( ) ) + " " +
                   number( place.posAgent.getY( ) ) + " " +
                   number( place.angBody ) + " 0 0)" );
  trainer.command( "(move (ball) " + number( place.posBall.getX( ) ) + " " +
                   number( place.posBall.getY( ) ) + " 0 0 0)" );
  trainer.command( "(recover)" );
  trial.iPlaced = trainer.cycle( );
  if( ! waitUntilSeen( place.posAgent, &place.posBall, trial.iPlaced + 1,
                       SETTLE_CYCLES, READY_MAX_CYCLES ) )
    return trial;

  // then it and the ball get their speed, and it must see the ball again
  if( place.velBall.getMagnitude( ) > 0 || place.velAgent.getMagnitude( ) > 0 )
  {
    trainer.command( strPlayer + number( place.posAgent.getX( ) ) + " " +
                     number( place.posAgent.getY( ) ) + " " +
                     number( place.angBody ) + " " +
                     number( place.velAgent.getX( ) ) + " " +
                     number( place.velAgent.getY( ) ) + ")" );
    trainer.command( "(move (ball) " + number( place.posBall.getX( ) ) + " " +
                     number( place.posBall.getY( ) ) + " 0 " +
                     number( place.velBall.getX( ) ) + " " +
                     number( place.velBall.getY( ) ) + ")" );
    int iRolled = trainer.cycle( );
    if( ! waitUntilSeen( view( ).posAgent, nullptr, iRolled + 1, 0, SEEN_MAX_CYCLES ) )
      return trial;
  }
  trial.bReady = true;

  setSkill( skill );
  for( int i = 0; i < iMaxCycles + 1; i++ )
  {
    if( ! step( ) )
      return trial;
    std::lock_guard<std::mutex> lock( m_mutex );
    if( m_record.bDone ||
        ( m_iSkillFirst >= 0 && m_iSkillLast - m_iSkillFirst + 1 >= iMaxCycles ) )
      break;
  }
  {
    std::lock_guard<std::mutex> lock( m_mutex );
    m_skill = Skill( );             // no further call once it is over
    trial.iStart = m_iSkillFirst;
    trial.iEnd   = m_iSkillLast;
    trial.record = m_record;
  }
  for( int i = 0; i < iFollowCycles; i++ )
    if( ! step( ) )
      return trial;
  trial.iLast = trainer.cycle( );
  return trial;
}

bool SceneHarness::finish( )
{
  return closeSession( );
}

const RecordedCycle *SceneHarness::truth( const Trial &trial, int iCycle ) const
{
  if( trial.iSession < 0 || trial.iSession >= (int) m_records.size( ) )
    return nullptr;
  return m_records[trial.iSession]->at( iCycle );
}

const RecordedPlayer *SceneHarness::agentTruth( const Trial &trial, int iCycle ) const
{
  const RecordedCycle *cycle = truth( trial, iCycle );
  return cycle == nullptr ? nullptr : cycle->player( SIDE_LEFT, trial.iNumber );
}
