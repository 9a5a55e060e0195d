// Hearing on a server: a player that cannot see the ball knows where it is
// from what a teammate standing at the ball tells it. The speaker runs in a
// process of its own (the command alarm is one per process); the listener
// runs in this one, so that its picture can be read every cycle and
// compared with the server's record of the true state.

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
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

namespace
{

const char *const TEAM       = "Scene";
const char *const FORMATIONS = SOURCE_DIR "/formations.conf";

// Where the scene stands: the ball lies still, the speaker two metres
// before it and facing it, the listener 27 m away with its back to it and
// a narrow view, well within the hearing range of 50 m.
const VecPosition POS_BALL( 10, 5 );
const VecPosition POS_SPEAKER( 8, 5 );
const VecPosition POS_LISTENER( -17, 5 );
const int         CYCLES_LISTENED = 40;

// What the listener knew in one cycle.
struct Picture
{
  VecPosition posBall;
  int         iBallSeen  = -1;   // cycle of its last sight of the ball
  int         iBallHeard = -1;   // cycle a heard ball was last taken
};

std::string number( double d )
{
  char str[32];
  snprintf( str, sizeof( str ), "%.2f", d );
  return str;
}

// The speaker: stands, looks at the ball and speaks as in a match. Runs
// in a child process until the server falls silent.
[[noreturn]] void runSpeaker( int iPort )
{
  ServerSettings ss;
  PlayerSettings ps;
  ps.setServerTimeOut( 1 );
  Formations fs( FORMATIONS, FT_INITIAL, 2 );
  {
    PlayerAgent agent( &ss, &ps, &fs, "127.0.0.1", iPort, TEAM, 9.3, -1 );
    agent.bp.setDecision( []( BasicPlayer & ) { return SoccerCommand( CMD_ILLEGAL ); },
                          true );
    agent.run( );
  }
  _exit( 0 );
}

struct HearingScene
{
  MatchServer server;
  Trainer     trainer;
  pid_t       pidSpeaker = -1;

  ServerSettings ss;
  PlayerSettings ps;
  Formations     fs{ FORMATIONS, FT_INITIAL, 1 };
  std::unique_ptr<PlayerAgent> listener;
  std::thread                  thread;

  std::mutex             mutex;
  std::map<int, Picture> pictures;     // by cycle
  int                    iNumber = 0;

  std::string strError;

  ~HearingScene( )
  {
    server.stop( );
    if( listener )
      listener->bp.stopLoop( );
    if( thread.joinable( ) )
      thread.join( );
    if( pidSpeaker > 0 )
      waitpid( pidSpeaker, nullptr, 0 );
  }

  SoccerCommand decide( WorldModel &wm )
  {
    std::lock_guard<std::mutex> lock( mutex );
    iNumber = wm.getPlayerNumber( );
    Picture &p   = pictures[wm.getCurrentCycle( )];
    p.posBall    = wm.getBallPos( );
    p.iBallSeen  = wm.getTimeGlobalPositionLastSee( OBJECT_BALL ).getTime( );
    p.iBallHeard = wm.getTimeHeardBall( ).getTime( );
    if( wm.getAgentViewAngle( ) != VA_NARROW )
      return SoccerCommand( CMD_CHANGEVIEW, VA_NARROW, VQ_HIGH );
    return SoccerCommand( CMD_ILLEGAL );
  }

  int listenerNumber( )
  {
    std::lock_guard<std::mutex> lock( mutex );
    return iNumber;
  }

  bool step( )
  {
    if( trainer.done( ) && trainer.waitForThink( ) )
      return true;
    strError = "the server fell silent";
    return false;
  }

  bool move( int iPlayer, VecPosition pos, AngDeg ang )
  {
    return trainer.command( "(move (player " + std::string( TEAM ) + " " +
                            std::to_string( iPlayer ) + ") " + number( pos.getX( ) ) +
                            " " + number( pos.getY( ) ) + " " + number( ang ) + " 0 0)" );
  }

  // Runs the scene; returns the cycle of the placement, -1 on failure.
  int run( const MatchServerOptions &options )
  {
    if( ! server.start( options, &strError ) ||
        ! trainer.connect( server.trainerPort( ), &strError ) )
      return -1;
    // the speaker's process starts before this one has threads
    pidSpeaker = fork( );
    if( pidSpeaker == 0 )
      runSpeaker( server.playerPort( ) );
    if( pidSpeaker < 0 )
    {
      strError = "no process for the speaker";
      return -1;
    }

    ps.setServerTimeOut( 1 );
    listener.reset( new PlayerAgent( &ss, &ps, &fs, "127.0.0.1", server.playerPort( ),
                                     TEAM, 9.3, -1 ) );
    PlayerAgent *agent = listener.get( );
    agent->bp.setDecision( [this, agent]( BasicPlayer & ) {
      return decide( agent->wm );
    } );
    thread = std::thread( [agent] { agent->run( ); } );

    // both join (one after the other); the listener knows its number
    for( int i = 0; i < 40; i++ )
      if( ! step( ) )
        return -1;
    int iListener = listenerNumber( );
    if( iListener != 1 && iListener != 2 )
    {
      strError = "the listener did not join";
      return -1;
    }
    trainer.command( "(change_mode play_on)" );
    trainer.command( "(move (ball) " + number( POS_BALL.getX( ) ) + " " +
                     number( POS_BALL.getY( ) ) + " 0 0 0)" );
    move( 3 - iListener, POS_SPEAKER, 0 );
    move( iListener, POS_LISTENER, 180 );
    int iPlaced = trainer.cycle( );
    for( int i = 0; i < CYCLES_LISTENED; i++ )
      if( ! step( ) )
        return -1;
    return iPlaced;
  }
};

// What the listener knew in the last cycles against where the ball was.
void expectHeardBallNearTheTruth( const MatchServerOptions &options )
{
  HearingScene scene;
  int iPlaced = scene.run( options );
  ASSERT_GE( iPlaced, 0 ) << scene.strError;
  scene.server.stop( );
  GameRecord  record;
  std::string strError;
  ASSERT_TRUE( scene.server.readRecord( &record, &strError ) ) << strError;

  std::lock_guard<std::mutex> lock( scene.mutex );
  int iCompared = 0;
  for( int iCycle = iPlaced + 10; iCycle < iPlaced + CYCLES_LISTENED - 2; iCycle++ )
  {
    auto it = scene.pictures.find( iCycle );
    const RecordedCycle *truth = record.at( iCycle );
    if( it == scene.pictures.end( ) || truth == nullptr )
      continue;
    const Picture &p = it->second;
    SCOPED_TRACE( "cycle " + std::to_string( iCycle ) );
    // the ball was out of its sight since it was placed: what it knows,
    // it heard
    EXPECT_LE( p.iBallSeen, iPlaced );
    EXPECT_GT( p.iBallHeard, iPlaced );
    EXPECT_GE( p.iBallHeard, iCycle - 3 );
    EXPECT_LT( p.posBall.getDistanceTo( truth->posBall ), 1.0 )
      << "heard " << p.posBall << ", true " << truth->posBall;
    iCompared++;
  }
  EXPECT_GE( iCompared, CYCLES_LISTENED - 15 );
}

} // namespace

TEST( CommunicationMinisim, APlayerFacingAwayKnowsTheBallFromItsTeammate )
{
  MatchServerOptions options;
  expectHeardBallNearTheTruth( options );
}

TEST( RealServerCommunication, APlayerFacingAwayKnowsTheBallFromItsTeammate )
{
  std::string strServer = findRealServer( );
  if( strServer.empty( ) )
    GTEST_SKIP( ) << REAL_SERVER_HINT;
  MatchServerOptions options;
  options.bRealServer = true;
  options.strBinary   = strServer;
  expectHeardBallNearTheTruth( options );
}
