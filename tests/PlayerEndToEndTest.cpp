// The player against a fake server in the test: it joins, is answered with
// the real server's init burst, then gets the body and visual messages a
// recorded player got, re-timed. Commands leave at most once per cycle, at
// the moments the cycle timing gives, and the player shuts down when the
// server falls silent.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "CaptureStream.h"
#include "Formations.h"
#include "Player.h"
#include "PlayerSettings.h"
#include "ServerSettings.h"
#include "Trace.h"
#include "UdpPeer.h"

namespace
{

using Clock = std::chrono::steady_clock;

const std::string TRACES = TEST_DATA_DIR "/traces/";

double msBetween( Clock::time_point tpFrom, Clock::time_point tpTo )
{
  return std::chrono::duration<double, std::milli>( tpTo - tpFrom ).count( );
}

bool startsWith( const std::string &str, const char *strStart )
{
  return str.compare( 0, strlen( strStart ), strStart ) == 0;
}

// What the fake server did and got, with the moments it happened.
struct Event
{
  Clock::time_point tp;
  enum { SENT_BODY, SENT_SEE, SENT_OTHER, RECEIVED } kind;
  std::string strText;
};

// The recorded messages of player 2 in walk.msgs: the init burst, then the
// messages from the first body message up to the last one of cycle iLast.
void recordedMessages( int iLast, std::vector<TraceLine> *burst,
                       std::vector<TraceLine> *stream )
{
  std::vector<TraceLine> lines;
  readTrace( TRACES + "walk.msgs", &lines );
  bool bStream = false;
  for( const TraceLine &line : receivedBy( lines, "P2" ) )
  {
    bool bBody = startsWith( line.strText, "(sense_body " );
    if( bBody && std::atoi( line.strText.c_str( ) + 12 ) > iLast )
      break;
    bStream = bStream || bBody;
    ( bStream ? stream : burst )->push_back( line );
  }
}

// The server side: answers the init at its well-known port from a port of
// its own for the client, plays the stream and keeps the client's command
// queue filled (a few times per cycle, as the main loop decides anew after
// each message).
class FakeServer
{
  UdpPeer                   m_peerInit;
  UdpPeer                   m_peerClient;
  std::vector<TraceLine>    m_burst, m_stream;
  std::promise<ActHandler*> m_promiseAct;
  std::atomic<bool>         m_bStop{ false };
  std::thread               m_threadPlay, m_threadReceive;

  void play( )
  {
    std::string strInit;
    if( ! m_peerInit.receive( &strInit, 20000 ) )
    {
      ADD_FAILURE( ) << "no init message";
      return;
    }
    strInitReceived = strInit;
    struct sockaddr_in addrClient = m_peerInit.peer( );
    for( const TraceLine &line : m_burst )
      m_peerClient.sendToAddress( line.strText, addrClient );
    m_peerClient.setPeer( addrClient );
    m_threadReceive = std::thread( &FakeServer::receive, this );

    ActHandler *act = m_promiseAct.get_future( ).get( );
    if( act == nullptr )
      return;
    Clock::time_point tpStart = Clock::now( );
    int iTimeFirst = m_stream.front( ).iTimeMs;
    int iCycle = 0;
    for( size_t i = 0; i < m_stream.size( ); i++ )
    {
      const TraceLine &line = m_stream[i];
      Clock::time_point tp = tpStart +
        std::chrono::milliseconds( line.iTimeMs - iTimeFirst );
      std::this_thread::sleep_until( tp );
      // stamped before it leaves: the answer may come before this thread
      // runs again
      bool bBody = startsWith( line.strText, "(sense_body " );
      Clock::time_point tpSent = Clock::now( );
      m_peerClient.sendToAddress( line.strText, addrClient );
      eventsPlayed.push_back( Event{ tpSent,
                                     bBody ? Event::SENT_BODY
                                     : startsWith( line.strText, "(see " )
                                       ? Event::SENT_SEE : Event::SENT_OTHER,
                                     line.strText } );
      if( ! bBody )
        continue;

      // queue now and again during the cycle, up to the next message
      iCycle++;
      int iNextMs = ( i + 1 < m_stream.size( ) )
                      ? m_stream[i + 1].iTimeMs - line.iTimeMs : 100;
      SoccerCommand soc( CMD_TURN, iCycle % 170 + 1 );
      act->putCommandInQueue( soc );
      for( int iMs = 20; iMs < 100 && iMs < iNextMs; iMs += 20 )
      {
        std::this_thread::sleep_until( tp + std::chrono::milliseconds( iMs ) );
        act->putCommandInQueue( soc );
      }
    }
  }

  void receive( )
  {
    while( ! m_bStop )
    {
      std::string str;
      if( m_peerClient.receive( &str, 50 ) )
        eventsReceived.push_back( Event{ Clock::now( ), Event::RECEIVED, str } );
    }
  }

public:
  std::string        strInitReceived;
  std::vector<Event> eventsPlayed;      // written by the playing thread
  std::vector<Event> eventsReceived;    // written by the receiving thread

  FakeServer( int iLast )
  {
    recordedMessages( iLast, &m_burst, &m_stream );
    m_threadPlay = std::thread( &FakeServer::play, this );
  }

  ~FakeServer( )
  {
    if( m_threadPlay.joinable( ) )
      finish( );
  }

  int  port( ) const { return m_peerInit.port( ); }
  void startStream( ActHandler *act ) { m_promiseAct.set_value( act ); }

  // All that happened, in order of time.
  std::vector<Event> finish( )
  {
    if( m_threadPlay.joinable( ) )
      m_threadPlay.join( );
    m_bStop = true;
    if( m_threadReceive.joinable( ) )
      m_threadReceive.join( );
    std::vector<Event> events = eventsPlayed;
    events.insert( events.end( ), eventsReceived.begin( ),
                   eventsReceived.end( ) );
    std::stable_sort( events.begin( ), events.end( ),
                      []( const Event &a, const Event &b ) { return a.tp < b.tp; } );
    return events;
  }
};

// The commands of one cycle as the server saw them: from one body message
// to the next.
struct Cycle
{
  Clock::time_point              tpBody;
  std::vector<Clock::time_point> tpSees;
  std::vector<Clock::time_point> tpCommands;
};

// A datagram of the cycle's commands: the roles send any body command,
// with a neck command besides, or a neck command alone.
bool isCycleCommand( const std::string &str )
{
  for( const char *strCmd : { "(turn ", "(dash ", "(kick ", "(move ",
                              "(catch ", "(tackle ", "(turn_neck " } )
    if( startsWith( str, strCmd ) )
      return true;
  return false;
}

std::vector<Cycle> cyclesOf( const std::vector<Event> &events )
{
  std::vector<Cycle> cycles;
  for( const Event &event : events )
  {
    if( event.kind == Event::SENT_BODY )
      cycles.push_back( Cycle{ event.tp, { }, { } } );
    else if( cycles.empty( ) )
      continue;
    else if( event.kind == Event::SENT_SEE )
      cycles.back( ).tpSees.push_back( event.tp );
    else if( event.kind == Event::RECEIVED &&
             isCycleCommand( event.strText ) )
      cycles.back( ).tpCommands.push_back( event.tp );
  }
  // an alarm late enough to cross into the next cycle still belongs to the
  // cycle before, if that one sent nothing
  const double dSpillMs = 25;
  for( size_t i = 1; i < cycles.size( ); i++ )
  {
    std::vector<Clock::time_point> &tps = cycles[i].tpCommands;
    if( cycles[i - 1].tpCommands.empty( ) && ! tps.empty( ) &&
        msBetween( cycles[i].tpBody, tps.front( ) ) < dSpillMs )
    {
      cycles[i - 1].tpCommands.push_back( tps.front( ) );
      tps.erase( tps.begin( ) );
    }
  }
  return cycles;
}

} // namespace

TEST(ThreadedPlayer, JoinsPlaysAndShutsDownWhenTheServerFallsSilent )
{
  const int iLast = 10;
  ServerSettings ss;
  PlayerSettings ps;
  ps.setServerTimeOut( 1 );
  Formations fs( SOURCE_DIR "/formations.conf",
                 (FormationT)ps.getInitialFormation( ), 1 );

  FakeServer server( iLast );
  std::string strOut;
  std::unique_ptr<PlayerAgent> agent;
  {
    CaptureStream out( std::cout );
    agent.reset( new PlayerAgent( &ss, &ps, &fs, "127.0.0.1", server.port( ),
                                  "Quellor", 9.3, -1 ) );
    server.startStream( &agent->a );
    EXPECT_EQ( 0, agent->run( ) );     // returns once the server is silent
    strOut = out.text( );
  }
  std::vector<Event> events = server.finish( );

  // joining and shutting down
  EXPECT_EQ( "(init Quellor (version 9.300000))", server.strInitReceived );
  EXPECT_EQ( 0u, strOut.find( "Shutting down player 2\n   Number of holes: " ) )
    << strOut;
  for( const char *strOnce : { "(clang (ver 8 8))", "(ear (off opp))" } )
    EXPECT_EQ( 1, std::count_if( events.begin( ), events.end( ),
                                 [strOnce]( const Event &e ) {
                                   return e.strText == strOnce;
                                 } ) )
        << strOnce;

  // the world model followed the server
  WorldModel &wm = agent->wm;
  EXPECT_EQ( SIDE_LEFT, wm.getSide( ) );
  EXPECT_EQ( 2, wm.getPlayerNumber( ) );
  EXPECT_EQ( OBJECT_TEAMMATE_2, wm.getAgentObjectType( ) );
  EXPECT_EQ( PM_PLAY_ON, wm.getPlayMode( ) );
  EXPECT_EQ( Time( iLast, 0 ), wm.getCurrentTime( ) );
  EXPECT_EQ( 31640, ss.getPort( ) );
  EXPECT_DOUBLE_EQ( 8000, ss.getStaminaMax( ) );
  EXPECT_EQ( 1, wm.getHeteroPlayerType( OBJECT_TEAMMATE_2 ) );
  EXPECT_DOUBLE_EQ( 0.461714, ss.getPlayerDecay( ) );   // type 1's body
  EXPECT_EQ( 0, agent->s.getNrIgnoredMessages( ) );
  EXPECT_EQ( 0, agent->s.getNrMalformedMessages( ) );

  // at most one datagram of commands per cycle, leaving at the alarm or
  // right after the cycle's visual message was used
  const std::vector<Cycle> cycles = cyclesOf( events );
  ASSERT_GT( cycles.size( ), 20u );
  const double dTolerance = 25;
  int iWithCommands = 0, iOnTime = 0, iNrCommands = 0;
  for( size_t i = 0; i < cycles.size( ); i++ )
  {
    const Cycle &cycle = cycles[i];
    SCOPED_TRACE( "cycle " + std::to_string( i ) );
    EXPECT_LE( cycle.tpCommands.size( ), 1u );
    if( cycle.tpCommands.empty( ) )
      continue;
    iWithCommands++;
    iNrCommands++;
    Clock::time_point tpCommand = cycle.tpCommands.front( );
    double dAfterBody = msBetween( cycle.tpBody, tpCommand );
    bool bSeeBefore = false, bRightAfterSee = false;
    for( Clock::time_point tpSee : cycle.tpSees )
      if( tpSee <= tpCommand )
      {
        bSeeBefore = true;
        bRightAfterSee = bRightAfterSee ||
                         msBetween( tpSee, tpCommand ) <= dTolerance;
      }
    // without a visual message the commands wait for the alarm: they are
    // never early, though a busy machine may make them late
    if( ! bSeeBefore )
    {
      EXPECT_GE( dAfterBody, 61 - dTolerance );
    }
    if( getenv( "E2E_DEBUG" ) )
    {
      std::cerr << i << ": cmd " << dAfterBody << " sees";
      for( Clock::time_point tpSee : cycle.tpSees )
        std::cerr << " " << msBetween( cycle.tpBody, tpSee );
      std::cerr << "\n";
    }
    bool bAtAlarm = dAfterBody >= 61 - dTolerance &&
                    dAfterBody <= 85 + dTolerance;
    if( bRightAfterSee || bAtAlarm )
      iOnTime++;
  }
  // the first cycles pass while the main loop announces the coach language
  EXPECT_GE( iWithCommands, (int)cycles.size( ) * 3 / 4 );
  EXPECT_GE( iOnTime, iNrCommands * 4 / 5 );
}

TEST( Player, InitMessageByPlaceInTheFormation )
{
  struct Case
  {
    int         iPlace;        // from 1; place 1 is the goalkeeper's
    int         iReconnect;
    const char *strExpected;
  };
  const std::vector<Case> cases = {
    { 1, -1, "(init Quellor (version 9.300000) (goalie))" },
    { 2, -1, "(init Quellor (version 9.300000))" },
    { 1, 4, "(reconnect Quellor 4)" },
  };
  for( const Case &test : cases )
  {
    SCOPED_TRACE( test.strExpected );
    ServerSettings ss;
    PlayerSettings ps;
    ss.setSimulatorStep( 1 );
    Formations fs( SOURCE_DIR "/formations.conf", FT_433_OFFENSIVE,
                   test.iPlace - 1 );
    WorldModel wm( &ss, &ps, &fs );
    UdpPeer    server;
    Connection c( "127.0.0.1", server.port( ), 4096 );
    ActHandler a( &c, &wm, &ss );
    Player     bp( &a, &wm, &ss, &ps, &fs, "Quellor", 9.3, test.iReconnect );

    std::string strInit;
    EXPECT_TRUE( server.receive( &strInit, 1000 ) );
    EXPECT_EQ( test.strExpected, strInit );
    EXPECT_STREQ( "Quellor", wm.getTeamName( ) );
  }
}
