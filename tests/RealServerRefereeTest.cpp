// The referee of today's server on the real server: the faults it calls
// (a tackle judged a foul, a catch fault, an illegal defence) and the cards
// it gives. The agent runs its own roles in this process, so that its play
// mode can be read every cycle and compared with the server's record; the
// trainer sets the fault, the server's referee leads on to the restart.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "Formations.h"
#include "GameRecord.h"
#include "MatchServer.h"
#include "Player.h"
#include "PlayerSettings.h"
#include "ServerSettings.h"
#include "Trainer.h"
#include "UdpPeer.h"

namespace
{

const char *const TEAM       = "Scene";
const char *const FORMATIONS = SOURCE_DIR "/formations.conf";
const int         PLACE      = 10;  // an attacker of the formation
const VecPosition POS_BALL( 10, 5 );
const VecPosition POS_AGENT( 0, 5 );

std::string number( double d )
{
  char str[32];
  snprintf( str, sizeof( str ), "%.2f", d );
  return str;
}

// What the agent knew at one decision.
struct Picture
{
  PlayModeT pm        = PM_ILLEGAL;
  bool      bSentOff  = false;
  int       iOnField  = 0;  // teammates on the field, the agent included
  bool      bQueueEmpty = true;
};

// One agent of ours with its roles (or a given decision) in this process.
struct RefereeScene
{
  MatchServer server;
  Trainer     trainer;

  ServerSettings ss;
  PlayerSettings ps;
  // place 1 while joining (a field player that waits only half a second
  // before its init), then the attacker's place the scene is about
  Formations     fs{ FORMATIONS, FT_INITIAL, 1 };
  std::unique_ptr<PlayerAgent> agent;
  std::thread                  thread;

  std::mutex                   mutex;
  std::map<std::pair<int, int>, Picture> pictures;  // by (cycle, stopped)
  int                          iNumber = 0;
  std::string                  strError;

  ~RefereeScene( )
  {
    server.stop( );
    if( agent )
      agent->bp.stopLoop( );
    if( thread.joinable( ) )
      thread.join( );
  }

  // The roles decide; the picture of the decision is kept.
  SoccerCommand decide( Player &player, WorldModel &wm )
  {
    SoccerCommand soc = player.attackerMainLoop( );
    std::lock_guard<std::mutex> lock( mutex );
    iNumber = wm.getPlayerNumber( );
    Time     t = wm.getCurrentTime( );
    Picture &p = pictures[{ t.getTime( ), t.getTimeStopped( ) }];
    p.pm       = wm.getPlayMode( );
    p.bSentOff = wm.isAgentSentOff( );
    p.iOnField = wm.getNrPlayersOnField( OBJECT_SET_TEAMMATES );
    return soc;
  }

  int agentNumber( )
  {
    std::lock_guard<std::mutex> lock( mutex );
    return iNumber;
  }

  bool step( int iSteps = 1 )
  {
    for( int i = 0; i < iSteps; i++ )
      if( ! trainer.done( ) || ! trainer.waitForThink( ) )
      {
        strError = "the server fell silent";
        return false;
      }
    return true;
  }

  // Starts the server and the agent and waits until the agent has joined.
  bool start( const MatchServerOptions &options )
  {
    if( ! server.start( options, &strError ) ||
        ! trainer.connect( server.trainerPort( ), &strError ) )
      return false;
    ps.setServerTimeOut( 1 );
    agent.reset( new PlayerAgent( &ss, &ps, &fs, "127.0.0.1",
                                  server.playerPort( ), TEAM, 9.3, -1 ) );
    fs.setPlayerInFormation( PLACE );
    PlayerAgent *a = agent.get( );
    a->bp.setDecision(
        [this, a]( BasicPlayer & ) { return decide( a->bp, a->wm ); } );
    thread = std::thread( [a] { a->run( ); } );
    for( int i = 0; i < 200 && agentNumber( ) == 0; i++ )
      if( ! step( ) )
        return false;
    if( agentNumber( ) == 0 )
    {
      strError = "the agent did not join";
      return false;
    }
    return step( 5 );
  }

  // The ball and the agent in place (the agent 10 m from the ball, so
  // that it has not touched the ball before the call), then the mode.
  bool placeAndCall( const std::string &strMode )
  {
    trainer.command( "(move (ball) " + number( POS_BALL.getX( ) ) + " " +
                     number( POS_BALL.getY( ) ) + " 0 0 0)" );
    trainer.command( "(move (player " + std::string( TEAM ) + " " +
                     std::to_string( agentNumber( ) ) + ") " +
                     number( POS_AGENT.getX( ) ) + " " +
                     number( POS_AGENT.getY( ) ) + " 0 0 0)" );
    // a few steps of play on first: the cycles, and with them the steps
    // of a pause, count alike for the agent and the server only from the
    // first step that advances the clock
    if( ! trainer.command( "(change_mode play_on)" ) || ! step( 3 ) )
      return false;
    return trainer.command( "(change_mode " + strMode + ")" );
  }
};

MatchServerOptions realServerOptions( const std::string &strServer )
{
  MatchServerOptions options;
  options.bRealServer = true;
  options.strBinary   = strServer;
  options.bReferee    = true;
  // the rule is off by default, and with it the referee's way out of it
  options.extraArgs   = { "server::illegal_defense_number=11" };
  return options;
}

// The cycle of the first change to strMode at or after iFrom, -1 if none.
int modeChange( const GameRecord &record, const std::string &strMode,
                int iFrom )
{
  for( const auto &change : record.modeChanges( ) )
    if( change.first >= iFrom && change.second == strMode )
      return change.first;
  return -1;
}

// A fault called, the pause, the restart and (when it is ours) the kick
// that ends it: the agent's play mode is the server's in every step from
// the call on, and the restart goes as it should.
void expectFaultAndRestart( const std::string &strFault,
                            const std::string &strRestart, bool bOurRestart )
{
  std::string strServer = findRealServer( );
  if( strServer.empty( ) )
    GTEST_SKIP( ) << REAL_SERVER_HINT;
  RefereeScene scene;
  ASSERT_TRUE( scene.start( realServerOptions( strServer ) ) ) << scene.strError;
  ASSERT_TRUE( scene.placeAndCall( strFault ) ) << scene.strError;
  ASSERT_TRUE( scene.step( 70 ) ) << scene.strError;
  scene.server.stop( );
  GameRecord  record;
  std::string strError;
  ASSERT_TRUE( scene.server.readRecord( &record, &strError ) ) << strError;

  int iFault = modeChange( record, strFault, 0 );
  ASSERT_GE( iFault, 0 ) << "the server never called " << strFault;
  int iRestart = modeChange( record, strRestart, iFault );
  ASSERT_GE( iRestart, 0 ) << "no " << strRestart << " after " << strFault;
  int iPlayOn = modeChange( record, "play_on", iRestart );
  const int iNumber = scene.agentNumber( );

  std::lock_guard<std::mutex> lock( scene.mutex );
  if( getenv( "REFEREE_SCENE_DEBUG" ) != nullptr )
  {
    for( const auto &c : record.modeChanges( ) )
      printf( "change %d %s\n", c.first, c.second.c_str( ) );
    for( const RecordedCycle &truth : record.cycles( ) )
    {
      auto it = scene.pictures.find( { truth.iCycle, truth.iStopped } );
      printf( "%d,%d %s %s\n", truth.iCycle, truth.iStopped,
              truth.strPlayMode.c_str( ),
              it == scene.pictures.end( )
                  ? "-"
                  : SoccerTypes::getPlayModeStr( it->second.pm ) );
    }
  }
  // from the first recorded step in the fault's mode: the step of the cycle
  // the trainer called it in may still be recorded in the mode before
  int  iCompared = 0;
  bool bFaultSeen = false;
  for( const RecordedCycle &truth : record.cycles( ) )
  {
    bFaultSeen = bFaultSeen || ( truth.iCycle >= iFault && truth.strPlayMode == strFault );
    if( ! bFaultSeen || truth.strPlayMode.empty( ) ||
        ( iPlayOn >= 0 && truth.iCycle > iPlayOn ) )
      continue;
    auto it = scene.pictures.find( { truth.iCycle, truth.iStopped } );
    if( it == scene.pictures.end( ) )
      continue;
    const char *strAgent = SoccerTypes::getPlayModeStr( it->second.pm );
    EXPECT_EQ( truth.strPlayMode, strAgent != nullptr ? strAgent : "" )
        << "step " << truth.iCycle << "," << truth.iStopped;
    iCompared++;
  }
  EXPECT_GE( iCompared, 25 );  // the pause alone is 30 steps

  const RecordedPlayer *agentAtRestart = nullptr;
  const RecordedCycle  *cycleRestart   = record.at( iRestart );
  if( cycleRestart != nullptr )
    agentAtRestart = cycleRestart->player( SIDE_LEFT, iNumber );
  if( bOurRestart )
  {
    // the agent takes the free kick: play goes on within a few seconds
    EXPECT_GE( iPlayOn, iRestart ) << "our " << strRestart << " not taken";
    EXPECT_LE( iPlayOn, iRestart + 40 );
  }
  else
  {
    // their free kick: the agent keeps away and never takes it
    EXPECT_EQ( -1, iPlayOn ) << "the agent took their " << strRestart;
    for( int iCycle = iRestart + 5; iCycle < iRestart + 25; iCycle++ )
    {
      const RecordedCycle *truth = record.at( iCycle );
      if( truth == nullptr )
        continue;
      const RecordedPlayer *p = truth->player( SIDE_LEFT, iNumber );
      ASSERT_NE( nullptr, p );
      EXPECT_GT( p->pos.getDistanceTo( truth->posBall ), 9.0 )
          << "cycle " << iCycle;
    }
  }
  (void)agentAtRestart;
}

} // namespace

TEST( RealServerReferee, TheirFoulGivesUsAFreeKickWeTake )
{
  expectFaultAndRestart( "foul_charge_r", "free_kick_l", true );
}

TEST( RealServerReferee, OurFoulGivesThemAFreeKickWeKeepAwayFrom )
{
  expectFaultAndRestart( "foul_charge_l", "free_kick_r", false );
}

TEST( RealServerReferee, TheirCatchFaultGivesUsAFreeKickWeTake )
{
  expectFaultAndRestart( "catch_fault_r", "free_kick_l", true );
}

TEST( RealServerReferee, TheirIllegalDefenceGivesUsAFreeKickWeTake )
{
  expectFaultAndRestart( "illegal_defense_r", "free_kick_l", true );
}

// A red card (given here through the monitor's port, as a human referee
// would) takes the agent off the field: it knows it, counts ten of its team
// and queues nothing any more.
TEST( RealServerReferee, ARedCardSendsTheAgentOff )
{
  std::string strServer = findRealServer( );
  if( strServer.empty( ) )
    GTEST_SKIP( ) << REAL_SERVER_HINT;
  RefereeScene scene;
  ASSERT_TRUE( scene.start( realServerOptions( strServer ) ) ) << scene.strError;
  ASSERT_TRUE( scene.placeAndCall( "play_on" ) ) << scene.strError;
  UdpPeer monitor;
  ASSERT_TRUE( monitor.sendTo( "(dispinit version 3)", scene.server.playerPort( ) ) );
  ASSERT_TRUE( scene.step( 3 ) ) << scene.strError;
  // the server answers a monitor from a port of its own, which takes the
  // monitor's commands from then on; sides: 1 is the left one
  std::string strAnswer;
  ASSERT_TRUE( monitor.receive( &strAnswer, 2000 ) ) << "no answer to the monitor";
  ASSERT_TRUE( monitor.reply( "(dispcard 1 " + std::to_string( scene.agentNumber( ) ) +
                              " red)" ) );
  int iCard = scene.trainer.cycle( );
  ASSERT_TRUE( scene.step( 10 ) ) << scene.strError;
  scene.server.stop( );
  if( scene.agent )
    scene.agent->bp.stopLoop( );
  if( scene.thread.joinable( ) )
    scene.thread.join( );

  // the server closes its link to a player sent off, so the agent decides
  // no more after the card: its world model tells
  std::lock_guard<std::mutex> lock( scene.mutex );
  ASSERT_FALSE( scene.pictures.empty( ) );
  for( const auto &entry : scene.pictures )
  {
    if( entry.first.first < iCard - 1 )
    {
      EXPECT_FALSE( entry.second.bSentOff ) << entry.first.first;
    }
  }
  EXPECT_TRUE( scene.agent->wm.isAgentSentOff( ) ) << "card at " << iCard;
  EXPECT_EQ( 10, scene.agent->wm.getNrPlayersOnField( OBJECT_SET_TEAMMATES ) );
  EXPECT_TRUE( scene.agent->a.isQueueEmpty( ) );
}
