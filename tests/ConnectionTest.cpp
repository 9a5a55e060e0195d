/*
 * Exercises Connection over real UDP sockets on the local machine, with UdpPeer playing the
 * server. In most tests a LinkedPair first delivers an init message to the start-up port, so the
 * peer learns the client's address; an answer, often from a second peer, then decides where later
 * commands go. The receive tests compare three things: the returned code, the text left in the
 * buffer and the report captured from std::cerr. Further tests cover failed connections,
 * disconnecting, the limiter that thins out reports, and sending from one thread while another
 * receives.
 */
#include "Connection.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Logger.h"
#include "UdpPeer.h"
#include "CaptureStream.h"

namespace
{
// Guards against a hang when something that should arrive never does.
const int WAIT_MS = 10000;

// A connection to a fake server that has already heard from it, so the
// server knows the client's address.
struct LinkedPair
{
  // Must stay declared before c: members are built in declaration order, and c needs the port that
  // server already holds.
  UdpPeer    server;
  Connection c;

  explicit LinkedPair( int iMaxSize = 4096 ) :
    c( "127.0.0.1", server.port( ), iMaxSize )
  {
    // Non-fatal checks are used here because the fatal ASSERT macros return from the function,
    // which gtest does not allow in a constructor.
    EXPECT_TRUE( c.sendMessage( "(init Foo (version 9.300000))" ) );
    std::string strMsg;
    EXPECT_TRUE( server.receive( &strMsg, WAIT_MS ) );
  }

  // Receives one datagram on the client side, waiting for it first.
  int receive( char *strBuf, int iSize )
  {
    // The wait also succeeds for a datagram that Connection then drops, so callers see 1 for a
    // kept message and 0 for a dropped one.
    EXPECT_TRUE( c.waitForMessage( WAIT_MS ) );
    return c.receiveMessage( strBuf, iSize );
  }
};

// A non-loopback IPv4 address of this machine, if it has one.
bool findOtherLocalAddress( struct in_addr *addr )
{
  struct ifaddrs *list = nullptr;
  if( getifaddrs( &list ) != 0 )
    return false;
  bool bFound = false;
  for( struct ifaddrs *p = list; p != nullptr && ! bFound; p = p->ifa_next )
  {
    // An interface without an address has a null ifa_addr, so that test has to come before the
    // family is read.
    if( p->ifa_addr == nullptr || p->ifa_addr->sa_family != AF_INET )
      continue;
    struct sockaddr_in sin;
    memcpy( &sin, p->ifa_addr, sizeof( sin ) );
    if( ( ntohl( sin.sin_addr.s_addr ) >> 24 ) != 127 )
    {
      *addr  = sin.sin_addr;
      bFound = true;
    }
  }
  // The list belongs to the caller of getifaddrs. The loop ends through its condition rather than
  // a return, so this line is reached with or without a match.
  freeifaddrs( list );
  return bFound;
}

// Expects a well-formed dotted address; the result of the conversion is not checked, so pass
// literals only.
struct in_addr dotted( const char *str )
{
  struct in_addr addr;
  inet_aton( str, &addr );
  return addr;
}
}

TEST( Connection, RepliesMoveCommandsToTheServersNewPortAndCarryTheZeroByte )
{
  LinkedPair link;
  UdpPeer    serverNewPort;            // the server answers from a port of its own
  // This peer has not heard from the client itself, so it borrows the address that the start-up
  // peer learned from the init.
  serverNewPort.setPeer( link.server.peer( ) );
  ASSERT_TRUE( serverNewPort.reply( "(init l 1 before_kick_off)" ) );

  char strBuf[4096];
  ASSERT_EQ( 1, link.receive( strBuf, sizeof( strBuf ) ) );
  EXPECT_STREQ( "(init l 1 before_kick_off)", strBuf );

  struct Case { std::string strText; };
  // The empty text must still arrive as a datagram of one byte, the zero, and the 4000 characters
  // as 4001 bytes.
  const std::vector<Case> cases = {
    { "(turn 30)" }, { "" }, { std::string( 4000, 'x' ) } };
  for( const Case &tc : cases )
  {
    ASSERT_TRUE( link.c.sendMessage( tc.strText.c_str( ) ) );
    std::string strMsg;
    int         iBytes = 0;
    ASSERT_TRUE( serverNewPort.receive( &strMsg, WAIT_MS, &iBytes ) );
    EXPECT_EQ( tc.strText, strMsg );
    EXPECT_EQ( (int) tc.strText.size( ) + 1, iBytes );
  }
  // The init was already taken out of this socket by LinkedPair, so anything found here would be a
  // command sent to the wrong port.
  EXPECT_FALSE( link.server.receiveNow( nullptr ) )
    << "nothing goes to the start-up port after the reply";
}

TEST( Connection, KeepsADatagramOnlyWhenItsTextEndsInsideTheBuffer )
{
  // With 16 bytes, 15 characters and their terminator just fit; one more character does not.
  const int iSize = 16;
  struct Case
  {
    const char *strWhat;
    std::string strBytes;   // the datagram exactly
    int         iResult;
    std::string strText;
    bool        bReported;
  };
  const std::string str15( 15, 'a' ), str16( 16, 'b' );
  // The size of the whole datagram decides, not just where a zero lies. 15 characters plus a zero
  // make 16 bytes and are kept; the same 16 bytes followed by 16 more are dropped, although the
  // buffer would hold a terminated text. An empty datagram also gives 0 but is not reported.
  const std::vector<Case> cases = {
    { "room for the terminator",      str15,                        1, str15, false },
    { "fills the buffer with a zero", str15 + std::string( 1, '\0' ), 1, str15, false },
    { "fills the buffer, no zero",    str16,                        0, "",    true  },
    { "far too long",                 std::string( 40, 'c' ),       0, "",    true  },
    { "too long, zero inside buffer", str15 + std::string( 1, '\0' ) + str16,
                                                                    0, "",    true  },
    { "empty datagram",               "",                           0, "",    false },
    { "text ends at the first zero",  std::string( "abc\0def", 7 ), 1, "abc", false },
  };
  for( const Case &tc : cases )
  {
    SCOPED_TRACE( tc.strWhat );
    LinkedPair link;   // fresh each time: the drop reports are rate-limited
    char strAnswer[64];  // the join's answer first: it fixes the server's port
    // Answering from the start-up peer itself keeps the port where it is, so the same peer can
    // send the datagram under test. The answer has 18 characters, hence a buffer of its own
    // instead of the 16 bytes used below.
    ASSERT_TRUE( link.server.reply( "(init l 1 play_on)" ) );
    ASSERT_EQ( 1, link.receive( strAnswer, sizeof( strAnswer ) ) );
    ASSERT_TRUE( link.server.replyRaw( tc.strBytes.data( ), tc.strBytes.size( ) ) );

    // The 8 extra bytes lie behind the size passed to receive. Filled with 'Z', they reveal a
    // write past the end, and the fill at the front shows that a drop really empties the text.
    char strBuf[iSize + 8];
    memset( strBuf, 'Z', sizeof( strBuf ) );
    CaptureStream capture( std::cerr );
    int iResult = link.receive( strBuf, iSize );
    std::string strErr = capture.text( );

    EXPECT_EQ( tc.iResult, iResult );
    EXPECT_EQ( tc.strText, std::string( strBuf ) );
    EXPECT_EQ( 'Z', strBuf[iSize] ) << "written past the buffer";
    // The report has to be the very start of the captured output; for the unreported cases find
    // gives npos, which compares unequal to 0.
    EXPECT_EQ( tc.bReported, strErr.find( "(Connection::receiveMessage) dropped" )
                               == 0 ) << strErr;

    // a dropped datagram leaves the link usable
    ASSERT_TRUE( link.server.reply( "(ok)" ) );
    ASSERT_EQ( 1, link.receive( strBuf, iSize ) );
    EXPECT_STREQ( "(ok)", strBuf );
  }
}

TEST( Connection, DropsDatagramsOfForeignHostsAndKeepsTheServersPort )
{
  struct in_addr addrOther;
  // Loopback addresses count as one host, so a foreign sender can be imitated only from an address
  // outside that range.
  if( ! findOtherLocalAddress( &addrOther ) )
    GTEST_SKIP( ) << "no non-loopback address to send from";

  LinkedPair link;
  int fdForeign = socket( AF_INET, SOCK_DGRAM, 0 );
  ASSERT_GE( fdForeign, 0 );
  struct sockaddr_in addrBind;
  memset( &addrBind, 0, sizeof( addrBind ) );
  addrBind.sin_family = AF_INET;
  addrBind.sin_addr   = addrOther;
  ASSERT_EQ( 0, bind( fdForeign, (struct sockaddr *) &addrBind,
                      sizeof( addrBind ) ) );
  struct sockaddr_in addrClient = link.server.peer( );
  // The text is a valid answer to the join, which leaves the sender's address as the reason for
  // dropping it. The array's size includes the terminating zero.
  const char strFake[] = "(init l 1 before_kick_off)";
  ASSERT_EQ( (ssize_t) sizeof( strFake ),
             sendto( fdForeign, strFake, sizeof( strFake ), 0,
                     (struct sockaddr *) &addrClient, sizeof( addrClient ) ) );

  char strBuf[4096];
  CaptureStream capture( std::cerr );
  int iResult = link.receive( strBuf, sizeof( strBuf ) );
  std::string strErr = capture.text( );
  close( fdForeign );

  EXPECT_EQ( 0, iResult );
  EXPECT_STREQ( "", strBuf );
  EXPECT_NE( std::string::npos, strErr.find( "not sent by the server's host" ) )
    << strErr;

  // No genuine answer has come yet, so the command must still go to the start-up port.
  ASSERT_TRUE( link.c.sendMessage( "(turn 30)" ) );
  std::string strMsg;
  ASSERT_TRUE( link.server.receive( &strMsg, WAIT_MS ) )
    << "a foreign sender must not redirect the commands";
  EXPECT_EQ( "(turn 30)", strMsg );
}

namespace
{
// A UDP socket bound to the given local address (port of the system's
// choice); -1 when the address cannot be bound here.
int boundSocket( const char *strAddress )
{
  // The zeroed structure leaves the port at 0, which lets the system choose one. The caller owns
  // the returned descriptor and has to close it.
  struct sockaddr_in addr;
  memset( &addr, 0, sizeof( addr ) );
  addr.sin_family = AF_INET;
  inet_aton( strAddress, &addr.sin_addr );
  int fd = socket( AF_INET, SOCK_DGRAM, 0 );
  if( fd >= 0 && bind( fd, (struct sockaddr *) &addr, sizeof( addr ) ) != 0 )
  {
    // Closed here because the caller gets -1 and could no longer release the socket.
    close( fd );
    fd = -1;
  }
  return fd;
}

// Sends the text with its terminating zero, so "" becomes a datagram of one byte. True means that
// the full length was accepted for sending.
bool sendFrom( int fd, const char *strMsg, const struct sockaddr_in &addrTo )
{
  size_t iLen = strlen( strMsg ) + 1;
  return sendto( fd, strMsg, iLen, 0, (const struct sockaddr *) &addrTo,
                 sizeof( addrTo ) ) == (ssize_t) iLen;
}

// The link after the server answered the init from a port of its own.
struct AnsweredLink
{
  LinkedPair link;
  UdpPeer    serverNewPort;

  AnsweredLink( )
  {
    // When the constructor is done, the client has taken this peer's port for its commands, while
    // link.server still stands for the start-up port.
    serverNewPort.setPeer( link.server.peer( ) );
    EXPECT_TRUE( serverNewPort.reply( "(init l 1 before_kick_off)" ) );
    char strBuf[64];
    EXPECT_EQ( 1, link.receive( strBuf, sizeof( strBuf ) ) );
  }

  // The next command reaches the answering port and nothing else.
  void expectCommandsGoToTheAnsweringPort( )
  {
    // A failing ASSERT leaves just this method; the calling test goes on.
    ASSERT_TRUE( link.c.sendMessage( "(turn 30)" ) );
    std::string strMsg;
    ASSERT_TRUE( serverNewPort.receive( &strMsg, WAIT_MS ) );
    EXPECT_EQ( "(turn 30)", strMsg );
    EXPECT_FALSE( link.server.receiveNow( nullptr ) );
  }
};
}

TEST( Connection, AfterTheAnswerOnlyItsAddressAndPortAreHeard )
{
  // When bInitPort is set, the message comes from the start-up peer itself and strFrom is not used
  // to bind a socket.
  struct Case { const char *strWhat; const char *strFrom; bool bInitPort; };
  const std::vector<Case> cases = {
    { "another port of the server's address", "127.0.0.1", false },
    { "another loopback address",             "127.0.0.2", false },
    { "the port the init went to",            "127.0.0.1", true  },
  };
  for( const Case &tc : cases )
  {
    SCOPED_TRACE( tc.strWhat );
    AnsweredLink answered;
    // Stays -1 when no socket of its own is opened, so the end of the loop knows whether there is
    // one to close.
    int fdStranger = -1;
    if( tc.bInitPort )
      ASSERT_TRUE( answered.link.server.reply( "(sense_body 1)" ) );
    else
    {
      fdStranger = boundSocket( tc.strFrom );
      if( fdStranger < 0 )
      {
        std::cout << "cannot bind " << tc.strFrom << "; case skipped\n";
        continue;
      }
      ASSERT_TRUE( sendFrom( fdStranger, "(sense_body 1)",
                             answered.link.server.peer( ) ) );
    }

    char strBuf[64];
    CaptureStream capture( std::cerr );
    int iResult = answered.link.receive( strBuf, sizeof( strBuf ) );
    std::string strErr = capture.text( );
    EXPECT_EQ( 0, iResult );
    EXPECT_STREQ( "", strBuf );
    EXPECT_NE( std::string::npos, strErr.find( "(Connection::receiveMessage) "
                                               "dropped a datagram" ) )
      << strErr;
    // A dropped message must leave the destination of the commands alone, too.
    answered.expectCommandsGoToTheAnsweringPort( );

    // the server itself is still heard
    ASSERT_TRUE( answered.serverNewPort.reply( "(sense_body 2)" ) );
    EXPECT_EQ( 1, answered.link.receive( strBuf, sizeof( strBuf ) ) );
    EXPECT_STREQ( "(sense_body 2)", strBuf );
    if( fdStranger >= 0 )
      close( fdStranger );
  }
}

// A port of the server's host may still carry an earlier match's messages
// to whoever had the client's port before: while the join awaits its
// answer, only an answer is taken, and the server that sends it is heard.
TEST( Connection, BeforeTheAnswerOtherMessagesOfTheServersHostAreDropped )
{
  LinkedPair link;
  int        fdStray = boundSocket( "127.0.0.1" );
  ASSERT_GE( fdStray, 0 );
  char strBuf[64];
  // Captures across the whole loop, since the rate limit may let just the first of the three drops
  // be reported.
  CaptureStream capture( std::cerr );
  for( const char *strStray : { "(sense_body 2874 (view_mode high normal))", "(think)", "" } )
  {
    SCOPED_TRACE( strStray );
    ASSERT_TRUE( sendFrom( fdStray, strStray, link.server.peer( ) ) );
    EXPECT_EQ( 0, link.receive( strBuf, sizeof( strBuf ) ) );
  }
  // reported once (the reports are rate-limited)
  EXPECT_NE( std::string::npos, capture.text( ).find( "not the answer to the join" ) )
    << capture.text( );

  UdpPeer serverNewPort;
  serverNewPort.setPeer( link.server.peer( ) );
  ASSERT_TRUE( serverNewPort.reply( "(init l 3 before_kick_off)" ) );
  ASSERT_EQ( 1, link.receive( strBuf, sizeof( strBuf ) ) );
  EXPECT_STREQ( "(init l 3 before_kick_off)", strBuf );
  // The stray socket is on the server's host but not on the port that answered, so it stays
  // unheard after the join as well.
  ASSERT_TRUE( sendFrom( fdStray, "(sense_body 2875)", link.server.peer( ) ) );
  EXPECT_EQ( 0, link.receive( strBuf, sizeof( strBuf ) ) );
  ASSERT_TRUE( serverNewPort.reply( "(sense_body 0)" ) );
  EXPECT_EQ( 1, link.receive( strBuf, sizeof( strBuf ) ) );
  EXPECT_STREQ( "(sense_body 0)", strBuf );
  close( fdStray );
}

// An error answers the join as well.
TEST( Connection, AnErrorAnswersTheJoin )
{
  LinkedPair link;
  UdpPeer    serverNewPort;
  serverNewPort.setPeer( link.server.peer( ) );
  // The error comes from a new port and must be handed to the caller like an init answer, with
  // result 1.
  ASSERT_TRUE( serverNewPort.reply( "(error no_more_team_or_player_or_goalie)" ) );
  char strBuf[64];
  ASSERT_EQ( 1, link.receive( strBuf, sizeof( strBuf ) ) );
  EXPECT_STREQ( "(error no_more_team_or_player_or_goalie)", strBuf );
}

// A new init or reconnect goes to the port given at start-up and lets the
// next answer choose the port anew; nothing else moves it.
TEST( Connection, PortMovesAgainOnlyInAnswerToAnInitOrReconnect )
{
  for( const char *strJoin : { "(reconnect Foo 2)", "(init Foo (version 9.3))" } )
  {
    SCOPED_TRACE( strJoin );
    AnsweredLink answered;
    ASSERT_TRUE( answered.link.c.sendMessage( strJoin ) );
    std::string strMsg;
    // Commands were going to the answering port by now; the join must arrive at the start-up port
    // instead.
    ASSERT_TRUE( answered.link.server.receive( &strMsg, WAIT_MS ) );
    EXPECT_EQ( strJoin, strMsg );

    UdpPeer serverThirdPort;
    serverThirdPort.setPeer( answered.link.server.peer( ) );
    // The same reconnect answer serves both joins: it is accepted after an init as well, and its
    // sender becomes the new destination.
    ASSERT_TRUE( serverThirdPort.reply( "(reconnect l play_on)" ) );
    char strBuf[64];
    ASSERT_EQ( 1, answered.link.receive( strBuf, sizeof( strBuf ) ) );
    ASSERT_TRUE( answered.link.c.sendMessage( "(dash 50)" ) );
    ASSERT_TRUE( serverThirdPort.receive( &strMsg, WAIT_MS ) );
    EXPECT_EQ( "(dash 50)", strMsg );
  }
}

// A host name that resolves to 127.0.1.1 reaches a server listening on
// every address, which answers from 127.0.0.1; the link follows it there.
TEST( Connection, ServerNamedByAnotherLoopbackAddressIsHeard )
{
  int fdServer = boundSocket( "0.0.0.0" );
  ASSERT_GE( fdServer, 0 );
  struct sockaddr_in addrServer;
  socklen_t len = sizeof( addrServer );
  // The port was left to the system, so it has to be read back before the client can be pointed at
  // it.
  ASSERT_EQ( 0, getsockname( fdServer, (struct sockaddr *) &addrServer, &len ) );

  Connection c( "127.0.1.1", ntohs( addrServer.sin_port ), 4096 );
  ASSERT_TRUE( c.sendMessage( "(init Foo (version 9.3))" ) );
  char strBuf[64];
  struct sockaddr_in addrClient;
  // recvfrom reads len as the room available and overwrites it, so it is set again before the
  // call.
  len = sizeof( addrClient );
  ASSERT_GT( recvfrom( fdServer, strBuf, sizeof( strBuf ), 0,
                       (struct sockaddr *) &addrClient, &len ), 0 );
  close( fdServer );

  UdpPeer serverNewPort;   // on 127.0.0.1
  serverNewPort.setPeer( addrClient );
  ASSERT_TRUE( serverNewPort.reply( "(init l 3 before_kick_off)" ) );
  ASSERT_TRUE( c.waitForMessage( WAIT_MS ) );
  ASSERT_EQ( 1, c.receiveMessage( strBuf, sizeof( strBuf ) ) );
  EXPECT_STREQ( "(init l 3 before_kick_off)", strBuf );

  ASSERT_TRUE( c.sendMessage( "(turn 30)" ) );
  std::string strMsg;
  ASSERT_TRUE( serverNewPort.receive( &strMsg, WAIT_MS ) );
  EXPECT_EQ( "(turn 30)", strMsg );
}

TEST( Connection, TreatsAllLoopbackAddressesAsOneHost )
{
  // The check is called directly, without sockets. Outside loopback the addresses must be equal,
  // and a loopback sender does not pass for a server at 10.1.2.3.
  struct Case { const char *strFrom; const char *strServer; bool bSame; };
  const std::vector<Case> cases = {
    { "127.0.0.1", "127.0.0.1", true  },
    { "127.0.0.1", "127.0.1.1", true  },   // a host name mapped to 127.0.1.1
    { "10.1.2.3",  "10.1.2.3",  true  },
    { "10.1.2.4",  "10.1.2.3",  false },
    { "127.0.0.1", "10.1.2.3",  false },
    { "10.1.2.3",  "127.0.0.1", false },
  };
  for( const Case &tc : cases )
    EXPECT_EQ( tc.bSame, Connection::isFromServerHost( dotted( tc.strFrom ),
                                                       dotted( tc.strServer ) ) )
      << tc.strFrom << " from server " << tc.strServer;
}

TEST( Connection, ReportsWhatKeepsItFromConnectingAndStaysUsable )
{
  std::ostringstream osLog;
  // Log is shared by the whole program and now writes to a local stream. It must be pointed
  // elsewhere before osLog is destroyed, so the loop uses EXPECT, which does not return early and
  // skip the reset at the end.
  Log.setOutputStream( osLog );
  Log.addLogLevel( 1 );

  struct Case
  {
    const char *strHost;
    int         iPort;
    bool        bConnected;
    std::string strErr;
    std::string strLog;
  };
  // Names under .invalid are reserved and do not resolve, and 70000 exceeds the largest port,
  // 65535. The last two cases connect although this test starts no server, as a UDP socket needs
  // no listener for that.
  const std::vector<Case> cases = {
    { "no-such-host.invalid", 6000, false,
      "(Connection::lookUpServer) Cannot find host no-such-host.invalid\n",
      "(Connection:Connection) Could not create connection with "
      "no-such-host.invalid:6000\n" },
    { "", 6000, false, "(Connection::lookUpServer) Cannot find host \n",
      "(Connection:Connection) Could not create connection with :6000\n" },
    { "127.0.0.1", 70000, false,
      "(Connection::lookUpServer) Port out of range 70000 for host 127.0.0.1\n",
      "(Connection:Connection) Could not create connection with 127.0.0.1:70000\n" },
    { "127.0.0.1", 6000, true, "",
      "(Connection:connection) Socket connection made with 127.0.0.1:6000\n" },
    { "localhost", 6000, true, "",
      "(Connection:connection) Socket connection made with localhost:6000\n" },
  };
  for( const Case &tc : cases )
  {
    SCOPED_TRACE( tc.strHost );
    osLog.str( "" );
    CaptureStream capture( std::cerr );
    Connection c( tc.strHost, tc.iPort, 4096 );
    // Read before the calls below, so whatever they print on a closed connection is not compared.
    std::string strErr = capture.text( );

    EXPECT_EQ( tc.bConnected, c.isConnected( ) );
    EXPECT_EQ( tc.strErr, strErr );
    EXPECT_EQ( tc.strLog, osLog.str( ) );
    if( ! tc.bConnected )
    {
      // The old text shows that receiveMessage empties the buffer even without a connection. Its
      // -1 differs from the 0 of a dropped datagram.
      char strBuf[16] = "old";
      EXPECT_FALSE( c.sendMessage( "(turn 30)" ) );
      EXPECT_EQ( -1, c.receiveMessage( strBuf, sizeof( strBuf ) ) );
      EXPECT_STREQ( "", strBuf );
      EXPECT_FALSE( c.waitForMessage( 0 ) );
    }
  }
  Log.setOutputStream( std::cout );
}

TEST( Connection, DisconnectingTwiceIsHarmlessAndStopsSending )
{
  UdpPeer    server;
  Connection c( "127.0.0.1", server.port( ), 4096 );
  ASSERT_TRUE( c.isConnected( ) );

  c.disconnect( );
  // The second call finds the connection already closed and must change nothing.
  c.disconnect( );
  EXPECT_FALSE( c.isConnected( ) );
  EXPECT_FALSE( c.sendMessage( "(turn 30)" ) );

  std::ostringstream os;
  c.show( os );
  EXPECT_EQ( "Not connected\n", os.str( ) );
}

TEST( ReportLimiter, LetsOneReportPerIntervalThroughAndCountsTheRest )
{
  struct Step { double dTime; bool bAllowed; int iSuppressed; };
  // With an interval of 1.0, the report at 101.0 passes because exactly one interval has gone by
  // since 100.0. It carries the 2 held back at 100.2 and 100.9; the count then restarts, so 105.0
  // carries 1 for 101.5 and 106.0 carries 0.
  const std::vector<Step> steps = {
    { 100.0, true,  0 },
    { 100.2, false, 0 },
    { 100.9, false, 0 },
    { 101.0, true,  2 },   // the two held back are counted in this one
    { 101.5, false, 0 },
    { 105.0, true,  1 },
    { 106.0, true,  0 },
  };
  ReportLimiter limiter( 1.0 );
  for( const Step &step : steps )
  {
    // The count is compared only for reports let through; what a refused call leaves in it is not
    // laid down here.
    int iSuppressed = -1;
    EXPECT_EQ( step.bAllowed, limiter.allow( step.dTime, &iSuppressed ) )
      << "at " << step.dTime;
    if( step.bAllowed )
    {
      EXPECT_EQ( step.iSuppressed, iSuppressed ) << "at " << step.dTime;
    }
  }
}

// The receiving thread moves the server's port while another thread sends;
// run under the thread sanitizer this shows the hand-over is race-free.
TEST(ThreadedConnection, SendingWhileAReplyMovesThePort)
{
  LinkedPair link;
  UdpPeer    serverNewPort;
  serverNewPort.setPeer( link.server.peer( ) );

  // few enough that no socket buffer overflows
  std::thread sender( [&link]( ) {
    for( int i = 0; i < 50; i++ )
      link.c.sendMessage( "(turn 30)" );
  } );
  // Until the join, checks must be non-fatal: an early return would destroy a running std::thread,
  // which ends the program.
  EXPECT_TRUE( serverNewPort.reply( "(init l 1 before_kick_off)" ) );
  char strBuf[64];
  EXPECT_EQ( 1, link.receive( strBuf, sizeof( strBuf ) ) );
  sender.join( );

  // The answer has been received by this thread, so this command must go to the new port whatever
  // the sender's timing was.
  ASSERT_TRUE( link.c.sendMessage( "(turn_neck 10)" ) );
  std::string strMsg;
  // Some of the 50 turns may have gone to the start-up port before the move and the rest to this
  // one. The loop skips those that came here; a timeout ends the test through the ASSERT.
  do
    ASSERT_TRUE( serverNewPort.receive( &strMsg, WAIT_MS ) );
  while( strMsg == "(turn 30)" );
  EXPECT_EQ( "(turn_neck 10)", strMsg );
}
