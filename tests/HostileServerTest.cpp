// The player and coach programs against a hostile server on loopback: crafted
// extremes, mutated recordings of the real server and strangers posing as the
// server. Whatever arrives, a program neither crashes, nor trips a sanitizer,
// nor lets a stranger take over its link, and it ends soon after the server
// falls silent.

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Mutations.h"
#include "Program.h"
#include "TempFile.h"
#include "Trace.h"
#include "UdpPeer.h"

namespace
{
using Clock = std::chrono::steady_clock;

const std::string DATA       = TEST_DATA_DIR;
const std::string TRACES     = DATA + "/traces/";
const std::string FORMATIONS = std::string( SOURCE_DIR ) + "/formations.conf";
// server_time_out 1: the programs give up after one silent second.
const std::string SHORT_WAIT = DATA + "/client_time_out_1.conf";
const int         TIME_OUT_MS = 1000;
// Shutting down after the time-out, with room for a slow sanitizer build
// and for the pause after a message whose answer is awaited.
const int         EXIT_MARGIN_MS = 5000;
// A program silent this long has hung.
const int         GUARD_MS = 20000;

std::string senseBody( int iCycle )
{
  return "(sense_body " + std::to_string( iCycle ) +
         " (view_mode high normal) (stamina 8000 1) (speed 0 0) "
         "(head_angle 0) (kick 0) (dash 0) (turn 0) (say 0) (turn_neck 0) "
         "(catch 0) (move 0) (change_view 0))";
}

void pauseMs( int iMs )
{
  std::this_thread::sleep_for( std::chrono::milliseconds( iMs ) );
}

double msSince( Clock::time_point tp )
{
  return std::chrono::duration<double, std::milli>( Clock::now( ) - tp ).count( );
}

// The server side of one program: hears the join at its well-known port and
// answers from a port of its own for the client, as the real server does.
class FakeServer
{
  UdpPeer            m_peerInit;
  UdpPeer            m_peerClient;
  struct sockaddr_in m_addrClient;

public:
  FakeServer( ) { memset( &m_addrClient, 0, sizeof( m_addrClient ) ); }

  int port( ) const { return m_peerInit.port( ); }
  const struct sockaddr_in &client( ) const { return m_addrClient; }

  // The join message, "" when none came.
  std::string join( int iTimeoutMs = GUARD_MS )
  {
    std::string strInit;
    if( ! m_peerInit.receive( &strInit, iTimeoutMs ) )
      return "";
    m_addrClient = m_peerInit.peer( );
    return strInit;
  }

  bool send( const std::string &str )
  {
    return m_peerClient.sendToAddress( str, m_addrClient );
  }

  bool receive( std::string *pstrMsg, int iTimeoutMs )
  {
    return m_peerClient.receive( pstrMsg, iTimeoutMs );
  }

  // Whatever the program sent to either port up to now.
  std::vector<std::string> drain( )
  {
    std::vector<std::string> messages;
    std::string str;
    while( m_peerClient.receiveNow( &str ) || m_peerInit.receiveNow( &str ) )
      messages.push_back( str );
    return messages;
  }
};

// A UDP socket on the given loopback address, posing as the server.
class Stranger
{
  int m_iFd;

public:
  explicit Stranger( const char *strAddress ) : m_iFd( -1 )
  {
    struct sockaddr_in addr;
    memset( &addr, 0, sizeof( addr ) );
    addr.sin_family = AF_INET;
    inet_aton( strAddress, &addr.sin_addr );
    m_iFd = socket( AF_INET, SOCK_DGRAM, 0 );
    if( m_iFd >= 0 &&
        bind( m_iFd, (struct sockaddr *) &addr, sizeof( addr ) ) != 0 )
    {
      close( m_iFd );
      m_iFd = -1;
    }
  }
  ~Stranger( )
  {
    if( m_iFd >= 0 )
      close( m_iFd );
  }
  Stranger( const Stranger & ) = delete;
  Stranger &operator=( const Stranger & ) = delete;

  bool usable( ) const { return m_iFd >= 0; }

  bool sendTo( const std::string &str, const struct sockaddr_in &addr ) const
  {
    return sendto( m_iFd, str.c_str( ), str.size( ) + 1, 0,
                   (const struct sockaddr *) &addr, sizeof( addr ) ) ==
           (ssize_t) ( str.size( ) + 1 );
  }

  // How many datagrams have come in.
  int nrReceived( ) const
  {
    int  iNr = 0;
    char buf[9000];
    while( recv( m_iFd, buf, sizeof( buf ), MSG_DONTWAIT ) >= 0 )
      iNr++;
    return iNr;
  }
};

std::vector<std::string> programArgs( const FakeServer &server,
                                      std::vector<std::string> args )
{
  args.insert( args.end( ), { "-h", "127.0.0.1", "-p",
                              std::to_string( server.port( ) ), "-f",
                              FORMATIONS, "-c", SHORT_WAIT } );
  return args;
}

// The end of a program whose server fell silent at tpSilent: clean, soon
// after the time-out.
RunResult finishAfterSilence( Program &program, Clock::time_point tpSilent )
{
  RunResult result = program.finish( );
  EXPECT_LE( msSince( tpSilent ), TIME_OUT_MS + EXIT_MARGIN_MS )
    << "the program did not end soon after the server fell silent";
  EXPECT_EQ( 0, result.iStatus ) << result.strErr.substr( 0, 4000 );
  expectNoSanitizerReport( result );
  return result;
}

// The messages a recorded client received, in order.
std::vector<std::string> recordedFor( const std::string &strFile,
                                      const std::string &strClient )
{
  std::vector<TraceLine> lines;
  readTrace( TRACES + strFile, &lines );
  std::vector<std::string> messages;
  for( const TraceLine &line : receivedBy( lines, strClient ) )
    messages.push_back( line.strText );
  return messages;
}

// The init burst of a recording: everything before the first body or
// visual message.
std::vector<std::string> initBurst( const std::vector<std::string> &messages )
{
  std::vector<std::string> burst;
  for( const std::string &str : messages )
  {
    if( str.compare( 0, 11, "(sense_body" ) == 0 ||
        str.compare( 0, 11, "(see_global" ) == 0 )
      break;
    burst.push_back( str );
  }
  return burst;
}

// Crafted messages with values that once broke conversions, each followed
// by a body message so that the main loop uses what it stored.
const std::vector<std::string> &craftedExtremes( )
{
  static const std::vector<std::string> messages = {
    "(server_param (half_time 2147483647)(simulator_step 100))",
    "(see 1 ((f c) 10 99999999999))",
    "(see 2 ((f c) 1e400 nan) ((b) 99999999999 -99999999999 1e300 -1e300))",
    "(see 3 ((l r) 99999999999999999999 -99999999999999999999))",
    "(see 4 ((p \"Other\" 5) 10 20 1e300 1e300 1e300 1e300))",
    "(see_global 5 ((b) 1e300 -1e300 nan inf) ((p \"Other\" 1) 1e300 0 0 0 "
    "99999999999 -99999999999))",
    "(server_param (half_time 1073741825)(simulator_step 4))",
    "(server_param (half_time -2147483648)(simulator_step -1))",
    "(player_param (player_types 2147483647)(subs_max -2147483648))",
    "(player_type (id 1)(player_speed_max 1e300)(stamina_inc_max nan)"
    "(player_decay -1e400)(inertia_moment 99999999999)(dash_power_rate 1e300)"
    "(player_size 1e300)(kickable_margin 1e300)(kick_rand 1e300)"
    "(extra_stamina 1e300)(effort_max 1e300)(effort_min -1e300))",
    "(fullstate 6 (pmode play_on) (vmode high normal) (count 1e300 -1e300 nan "
    "4 5 6 7 8) (arm (movable 1e300) (expires -1e300) (target 0 0) (count "
    "99999999999)) (score 0 0) ((b) 1e300 2 0.5 0.25) ((p l 2 0) 10 5 0.1 0 "
    "1e300 -1e300 (stamina 1e300 nan 1)))",
    "(hear 7 99999999999 our 3 \"aaaaaaaaaa\")",
    "(hear 99999999999 referee goal_l_1)",
    "(change_player_type 2 99999999999)",
    "(ok check_ball 99999999999 in_field)",
    "(init l 99999999999 play_on)",
    "(sense_body 8 (view_mode high normal) (stamina 1e300 nan) (speed 1e300 "
    "-1e300) (head_angle 99999999999) (kick 99999999999) (dash -1e300) (turn "
    "nan) (say inf) (turn_neck 1e400) (catch 2147483648) (move -2147483649) "
    "(change_view 1e300))",
  };
  return messages;
}

// What the hostile server sends after the program joined: the recorded
// messages, mutated with a fixed seed, with body messages in between so
// that the main loop keeps using what was stored; then the crafted
// extremes. Strangers send some of it too. Returns when all has been sent.
void playHostileServer( FakeServer &server, const std::vector<std::string> &corpus,
                        int iNrMutations, Stranger &strangerPort,
                        Stranger &strangerHost )
{
  Mutator mutator( 20240615 );
  int iCycle = 1;
  for( int i = 0; i < iNrMutations; i++ )
  {
    std::string str = mutator.mutate( corpus[mutator.pick( corpus.size( ) )] );
    server.send( str );
    if( i % 10 == 0 )
      server.send( senseBody( iCycle++ ) );
    if( i % 97 == 0 )
    {
      if( strangerPort.usable( ) )
        strangerPort.sendTo( str, server.client( ) );
      if( strangerHost.usable( ) )
        strangerHost.sendTo( senseBody( iCycle ), server.client( ) );
    }
    if( i % 4 == 0 )
      pauseMs( 1 );
  }
  for( const std::string &str : craftedExtremes( ) )
  {
    server.send( senseBody( iCycle++ ) );
    server.send( str );
    server.send( senseBody( iCycle++ ) );
    pauseMs( 20 );
  }
}

} // namespace

// half_time × simulator_step from a settings file wraps around in an int to
// 4; kept wide and saturated, it is far beyond any cycle, so the drawing of
// the ball is written in every cycle.
TEST( HostileServer, HalfTimeTimesStepBeyondAnIntDoesNotOverflow )
{
  TempFile fileServer( "half_time : 1073741825\nsimulator_step : 4\n" );
  const std::string strDraw = testing::TempDir( ) + "hostile_draw.log";
  FakeServer server;
  Program program( PLAYER_BIN,
                   programArgs( server, { "-n", "2", "-s", fileServer.path( ),
                                          "-d", "601", "-a", strDraw } ),
                   GUARD_MS );
  ASSERT_EQ( "(init Quellor (version 9.300000))", server.join( ) );
  server.send( "(init l 2 before_kick_off)" );
  for( int iCycle = 1; iCycle <= 5; iCycle++ )
  {
    pauseMs( 100 );
    server.send( senseBody( iCycle ) );
  }
  finishAfterSilence( program, Clock::now( ) );

  const std::string strDrawn = readFile( strDraw );
  std::remove( strDraw.c_str( ) );
  for( int iCycle = 2; iCycle <= 5; iCycle++ )
    EXPECT_NE( std::string::npos,
               strDrawn.find( " " + std::to_string( iCycle ) +
                              ": _2D_ CIRCLE col=ff0000" ) )
      << "no ball drawn in cycle " << iCycle << ":\n" << strDrawn;
}

// A simulator step of 2^31 - 1 ms, from the server or from a settings
// file, must not stretch the pauses of the link: the player still ends soon
// after the server falls silent.
TEST( HostileServer, HugeSimulatorStepStillEndsThePlayerAfterSilence )
{
  struct Case
  {
    const char *strWhat;
    std::string strServerFile;    // -s file, "" for none
    bool        bFromServer;      // the server sends the step
  };
  const std::vector<Case> cases = {
    { "from the server", "", true },
    { "from the settings file", "simulator_step : 2147483647\n", false },
  };
  for( const Case &test : cases )
  {
    SCOPED_TRACE( test.strWhat );
    TempFile fileServer( test.strServerFile );
    std::vector<std::string> args = { "-n", "2" };
    if( ! test.strServerFile.empty( ) )
      args.insert( args.end( ), { "-s", fileServer.path( ) } );
    FakeServer server;
    Program program( PLAYER_BIN, programArgs( server, args ), GUARD_MS );
    ASSERT_EQ( "(init Quellor (version 9.300000))",
               server.join( TIME_OUT_MS + EXIT_MARGIN_MS ) );
    server.send( "(init l 2 before_kick_off)" );
    if( test.bFromServer )
      server.send( "(server_param (simulator_step 2147483647))" );
    server.send( senseBody( 1 ) );
    finishAfterSilence( program, Clock::now( ) );
  }
}

// Once the server has answered the init, only its answering address and
// port are heard: a stranger on another port of the same host, or on
// another loopback address, neither reaches the world model nor receives
// the player's next message.
TEST( HostileServer, StrangersOnLoopbackNeitherTalkToThePlayerNorGetItsCommands )
{
  Stranger strangerPort( "127.0.0.1" );
  Stranger strangerHost( "127.0.0.2" );
  ASSERT_TRUE( strangerPort.usable( ) );

  FakeServer server;
  Program program( PLAYER_BIN, programArgs( server, { "-n", "2" } ), GUARD_MS );
  ASSERT_EQ( "(init Quellor (version 9.300000))", server.join( ) );
  server.send( "(init l 2 before_kick_off)" );
  pauseMs( 200 );

  // their body messages would wake the main loop, which then announces the
  // coach language to whoever spoke last
  strangerPort.sendTo( senseBody( 1 ), server.client( ) );
  if( strangerHost.usable( ) )
    strangerHost.sendTo( senseBody( 1 ), server.client( ) );
  pauseMs( 500 );
  EXPECT_TRUE( server.drain( ).empty( ) )
    << "the player woke up on a stranger's message";
  server.send( senseBody( 1 ) );

  std::string strMsg;
  EXPECT_TRUE( server.receive( &strMsg, 3000 ) );
  EXPECT_EQ( "(clang (ver 8 8))", strMsg );
  RunResult result = finishAfterSilence( program, Clock::now( ) );

  EXPECT_EQ( 0, strangerPort.nrReceived( ) );
  if( strangerHost.usable( ) )
  {
    EXPECT_EQ( 0, strangerHost.nrReceived( ) );
  }
  EXPECT_NE( std::string::npos,
             result.strErr.find( "(Connection::receiveMessage) dropped a "
                                 "datagram" ) ) << result.strErr;
}

// A stranger that keeps sending after the server fell silent does not keep
// a program alive: silence is the server's, whoever else talks.
TEST( HostileServer, StrangerTalkingOnDoesNotKeepAProgramAlive )
{
  struct Case
  {
    const char              *strWhat;
    std::string              strBin;
    std::vector<std::string> args;
    std::string              strAnswer;
  };
  const std::vector<Case> cases = {
    { "player", PLAYER_BIN, { "-n", "2" }, "(init l 2 before_kick_off)" },
    { "coach",  COACH_BIN,  { "-t", "Probe" }, "(init l ok)" },
  };
  for( const Case &test : cases )
  {
    SCOPED_TRACE( test.strWhat );
    Stranger stranger( "127.0.0.1" );
    ASSERT_TRUE( stranger.usable( ) );
    FakeServer server;
    Program program( test.strBin, programArgs( server, test.args ), GUARD_MS );
    ASSERT_NE( "", server.join( ) );
    server.send( test.strAnswer );
    server.send( senseBody( 1 ) );
    Clock::time_point tpSilent = Clock::now( );

    // for longer than the margin, unless the program ends before
    std::atomic<bool> bEnded{ false };
    std::thread talker( [&]( ) {
      for( int i = 1; i < 200 && ! bEnded; i++ )
      {
        stranger.sendTo( senseBody( 1 + i ), server.client( ) );
        pauseMs( 50 );
      }
    } );
    finishAfterSilence( program, tpSilent );
    bEnded = true;
    talker.join( );
  }
}

// Mutated recordings and the crafted extremes: no crash, no sanitizer
// report, no stranger served, and a clean end after the server falls silent.
TEST( HostileServer, PlayerSurvivesMutatedRecordingsAndCraftedExtremes )
{
  std::vector<std::string> corpus = recordedFor( "walk.msgs", "P2" );
  for( const std::string &str : recordedFor( "goalie.msgs", "P1" ) )
    corpus.push_back( str );
  ASSERT_GT( corpus.size( ), 1000u );
  Stranger strangerPort( "127.0.0.1" );
  Stranger strangerHost( "127.0.0.2" );

  FakeServer server;
  Program program( PLAYER_BIN, programArgs( server, { "-n", "2" } ), GUARD_MS );
  ASSERT_EQ( "(init Quellor (version 9.300000))", server.join( ) );
  for( const std::string &str : initBurst( corpus ) )
    server.send( str );
  playHostileServer( server, corpus, 6000, strangerPort, strangerHost );

  // and last a server that sets a huge step, sends one body message and
  // falls silent
  server.send( "(server_param (simulator_step 2147483647))" );
  server.send( senseBody( 100000 ) );
  RunResult result = finishAfterSilence( program, Clock::now( ) );
  EXPECT_NE( std::string::npos, result.strOut.find( "Shutting down player" ) )
    << result.strOut.substr( 0, 2000 );
  if( strangerPort.usable( ) )
  {
    EXPECT_EQ( 0, strangerPort.nrReceived( ) );
  }
  if( strangerHost.usable( ) )
  {
    EXPECT_EQ( 0, strangerHost.nrReceived( ) );
  }
}

TEST( HostileServer, CoachSurvivesMutatedRecordingsAndCraftedExtremes )
{
  std::vector<std::string> corpus = recordedFor( "coach.msgs", "C" );
  for( const std::string &str : recordedFor( "coach.msgs", "T" ) )
    corpus.push_back( str );
  ASSERT_GT( corpus.size( ), 200u );
  Stranger strangerPort( "127.0.0.1" );
  Stranger strangerHost( "127.0.0.2" );

  FakeServer server;
  Program program( COACH_BIN, programArgs( server, { "-t", "Probe" } ),
                   GUARD_MS );
  ASSERT_EQ( "(init Probe (version 9.300000))", server.join( ) );
  for( const std::string &str : initBurst( corpus ) )
    server.send( str );
  playHostileServer( server, corpus, 6000, strangerPort, strangerHost );

  RunResult result = finishAfterSilence( program, Clock::now( ) );
  EXPECT_NE( std::string::npos, result.strOut.find( "Shutting down coach" ) );
  if( strangerPort.usable( ) )
  {
    EXPECT_EQ( 0, strangerPort.nrReceived( ) );
  }
}

namespace
{
int countLines( const std::string &str )
{
  return (int) std::count( str.begin( ), str.end( ), '\n' );
}

// Datagrams that are each reported or dropped: not text, unbalanced,
// of an unknown kind, of another cycle than the body message, answers.
std::string garbage( int i )
{
  switch( i % 6 )
  {
    case 0:  return std::string( "\x01\xfe(see " ) + std::to_string( i ) + "\x7f";
    case 1:  return "(see 1 ((b) 1 2)";
    case 2:  return "(nonsense " + std::to_string( i ) + ")";
    case 3:  return "(see " + std::to_string( 1000 + i ) + " ((b) 1 2))";
    case 4:  return "(error illegal_command_form)";
    default: return "(hear 1 -30 our 3 \"zz\")";
  }
}
} // namespace

// A burst of 10000 garbage datagrams from the server and as many from a
// stranger: the player neither crashes nor writes a line for each; its
// reports are limited to a few a second, and afterwards it still serves its
// server and ends cleanly.
TEST( HostileServer, GarbageBurstLeavesBoundedOutputAndAWorkingPlayer )
{
  const int iNrGarbage = 10000;
  Stranger stranger( "127.0.0.1" );
  ASSERT_TRUE( stranger.usable( ) );
  FakeServer server;
  Program program( PLAYER_BIN, programArgs( server, { "-n", "2" } ), GUARD_MS );
  ASSERT_EQ( "(init Quellor (version 9.300000))", server.join( ) );
  for( const std::string &str : initBurst( recordedFor( "walk.msgs", "P2" ) ) )
    server.send( str );
  server.send( senseBody( 1 ) );
  std::string strMsg;
  ASSERT_TRUE( server.receive( &strMsg, 3000 ) );   // the player is up

  Clock::time_point tpBurst = Clock::now( );
  for( int i = 0; i < iNrGarbage; i++ )
  {
    server.send( garbage( i ) );
    stranger.sendTo( garbage( i ), server.client( ) );
    if( i % 20 == 0 )
      pauseMs( 1 );   // paced, so that the kernel drops few of them
  }
  const double dBurstSec = msSince( tpBurst ) / 1000.0;

  // still listening: in play with the ball in sight, it acts
  server.drain( );
  server.send( "(hear 2 referee play_on)" );
  bool bAnswered = false;
  for( int iCycle = 2; iCycle < 12 && ! bAnswered; iCycle++ )
  {
    server.send( senseBody( iCycle ) );
    server.send( "(see " + std::to_string( iCycle ) + " ((f c) 10 0) "
                 "((f c t) 35 -70) ((g r) 60 0) ((b) 5 0))" );
    bAnswered = server.receive( &strMsg, 100 );
  }
  EXPECT_TRUE( bAnswered ) << "the player no longer acts after the burst";
  RunResult result = finishAfterSilence( program, Clock::now( ) );
  EXPECT_NE( std::string::npos, result.strOut.find( "Shutting down player 2" ) );

  // on the error stream one report a second from the link and one from the
  // parsers; on the console one of the server's errors a cycle and the
  // statistics (with a second more for the datagrams still queued)
  const int iSeconds = 2 + (int) dBurstSec;
  const int iErr = countLines( result.strErr ), iOut = countLines( result.strOut );
  std::printf( "[ burst    ] %d + %d garbage datagrams in %.1f s: %d lines on "
               "the error stream, %d on the console\n", iNrGarbage, iNrGarbage,
               dBurstSec, iErr, iOut );
  EXPECT_LE( iErr, 2 * iSeconds ) << result.strErr.substr( 0, 4000 );
  EXPECT_LE( iOut, 4 + 10 * iSeconds ) << result.strOut.substr( 0, 4000 );
}
