#include "Connection.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>

#include "Logger.h"
#include "MessageRecorder.h"
#include "LogLevels.h"

namespace
{
// The receiving thread writes the port and the closing thread the
// descriptor while others read them, some from a signal handler: plain
// lock-free atomics keep that both race-free and signal-safe.
int loadFd( const int *pFd )
{
  return __atomic_load_n( pFd, __ATOMIC_ACQUIRE );
}

void storeFd( int *pFd, int fd )
{
  __atomic_store_n( pFd, fd, __ATOMIC_RELEASE );
}

// The server's answering address and port share one word with the state
// of the join: the address (network order) in the low 32 bits, the port
// (network order) in the next 16, then the two flags.
const uint64_t PEER_KNOWN = 1ULL << 48;    // the server has answered a join
const uint64_t PEER_AWAITED = 1ULL << 49;  // a join awaits its answer

uint64_t packPeer( const struct sockaddr_in &addr, uint64_t iFlags )
{
  return (uint64_t)addr.sin_addr.s_addr | ( (uint64_t)addr.sin_port << 32 ) |
         iFlags;
}

struct in_addr peerAddress( uint64_t iPeer )
{
  struct in_addr addr;
  addr.s_addr = (in_addr_t)( iPeer & 0xffffffffULL );
  return addr;
}

in_port_t peerPort( uint64_t iPeer )
{
  return (in_port_t)( ( iPeer >> 32 ) & 0xffffULL );
}

uint64_t loadPeer( const uint64_t *pPeer )
{
  return __atomic_load_n( pPeer, __ATOMIC_ACQUIRE );
}

// Whether msg joins the game: its answer names the server's port for us.
bool isJoinMessage( const char *msg )
{
  for( const char *strWord : { "(init", "(reconnect" } )
  {
    size_t iLen = strlen( strWord );
    if( strncmp( msg, strWord, iLen ) == 0 &&
        ( msg[iLen] == ' ' || msg[iLen] == ')' ) )
      return true;
  }
  return false;
}

// The server's answer to a join: the join's own word, or an error. While a
// join awaits it, nothing else is taken: a port of the server's host may
// still carry datagrams of an earlier match to a client that had this
// port before, and taking one as the answer would leave the real server
// unheard.
bool isJoinAnswer( const char *data, int iLength )
{
  for( const char *strWord : { "(init", "(reconnect", "(error" } )
  {
    int iLen = (int)strlen( strWord );
    if( iLength > iLen && strncmp( data, strWord, (size_t)iLen ) == 0 &&
        ( data[iLen] == ' ' || data[iLen] == ')' ) )
      return true;
  }
  return false;
}

// IPv4 address of a host name or dotted address; false when neither works.
bool lookUpHost( const char *strHost, struct in_addr *addr )
{
  struct addrinfo hints;
  memset( &hints, 0, sizeof( hints ) );
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;

  struct addrinfo *result = nullptr;
  if( getaddrinfo( strHost, nullptr, &hints, &result ) == 0 &&
      result != nullptr )
  {
    bool bFound = false;
    if( result->ai_family == AF_INET &&
        result->ai_addrlen >= sizeof( struct sockaddr_in ) )
    {
      struct sockaddr_in sin;
      memcpy( &sin, result->ai_addr, sizeof( sin ) );
      *addr = sin.sin_addr;
      bFound = true;
    }
    freeaddrinfo( result );
    if( bFound )
      return true;
  }
  // a dotted address is usable even when the name service cannot answer
  return inet_aton( strHost, addr ) != 0;
}

bool isLoopback( struct in_addr addr )
{
  return ( ntohl( addr.s_addr ) >> 24 ) == 127;
}
}

/*****************************************************************************/
/*****************************************************************************/
/******************************* Connection **********************************/
/*****************************************************************************/

Connection::Connection( )
  : m_iPeer( 0 ), m_iMaxMsgSize( 2048 ), m_recorder( nullptr ),
    m_batchData( (size_t)RECEIVE_BATCH * RECEIVE_SLOT ), m_iBatchCount( 0 ),
    m_iBatchNext( 0 ), m_iReceiveTimeoutMs( 0 ), m_lNrFetches( 0 ),
    m_iLastSent( 0 )
{
  m_sock.socketfd = -1;
  memset( &m_sock.serv_addr, 0, sizeof( m_sock.serv_addr ) );
}

Connection::Connection( const char *hostname, int port, int iMaxSize,
                        MessageRecorder *recorder )
  : Connection( )
{
  m_iMaxMsgSize = iMaxSize;
  m_recorder = recorder;
  const char *strHost = ( hostname != nullptr ) ? hostname : "";
  if( connect( strHost, port ) )
    Log.log( LOG_STARTUP,
             "(Connection:connection) Socket connection made with %s:%d",
             strHost, port );
  else
    Log.log( LOG_STARTUP,
             "(Connection:Connection) Could not create connection with %s:%d",
             strHost, port );
}

Connection::~Connection( )
{
  disconnect( );
}

bool Connection::lookUpServer( const char *strHost, int iPort,
                               struct in_addr *addr )
{
  if( ! lookUpHost( strHost, addr ) )
  {
    ERROR_LINE << "Cannot find host " << strHost;
    return false;
  }
  // htons would silently turn 70000 into some other port
  if( iPort < 1 || iPort > 65535 )
  {
    ERROR_LINE << "Port out of range " << iPort << " for host " << strHost;
    return false;
  }
  return true;
}

bool Connection::isServerAddressUsable( const char *strHost, int iPort )
{
  struct in_addr addr;
  return lookUpServer( strHost != nullptr ? strHost : "", iPort, &addr );
}

bool Connection::connect( const char *host, int port )
{
  disconnect( );  // a second connect must not leak the first socket
  m_iBatchCount = 0;  // nor hand out what the first one received
  m_iBatchNext = 0;
  m_iReceiveTimeoutMs = 0;

  const char    *strHost = ( host != nullptr ) ? host : "";
  struct in_addr addrHost;
  if( ! lookUpServer( strHost, port, &addrHost ) )
    return false;

  int fd = socket( AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0 );
  if( fd < 0 )
  {
    ERROR_LINE << "Cannot create socket " << strHost;
    return false;
  }

  struct sockaddr_in cli_addr;
  memset( &cli_addr, 0, sizeof( cli_addr ) );
  cli_addr.sin_family = AF_INET;
  cli_addr.sin_addr.s_addr = htonl( INADDR_ANY );
  cli_addr.sin_port = htons( 0 );
  if( bind( fd, (struct sockaddr *)&cli_addr, sizeof( cli_addr ) ) < 0 )
  {
    ERROR_LINE << "Cannot bind local address " << strHost;
    close( fd );
    return false;
  }

  memset( &m_sock.serv_addr, 0, sizeof( m_sock.serv_addr ) );
  m_sock.serv_addr.sin_family = AF_INET;
  m_sock.serv_addr.sin_addr = addrHost;
  m_sock.serv_addr.sin_port = htons( (uint16_t)port );
  __atomic_store_n( &m_iPeer, 0, __ATOMIC_RELEASE );  // nobody answered yet
  storeFd( &m_sock.socketfd, fd );
  return true;
}

void Connection::disconnect( )
{
  int fd = __atomic_exchange_n( &m_sock.socketfd, -1, __ATOMIC_ACQ_REL );
  if( fd != -1 )
    close( fd );
}

bool Connection::isConnected( ) const
{
  return loadFd( &m_sock.socketfd ) != -1;
}

bool Connection::isFromServerHost( struct in_addr from, struct in_addr server )
{
  if( from.s_addr == server.s_addr )
    return true;
  return isLoopback( from ) && isLoopback( server );
}

// Why a datagram from `from` is not the server's, or null when it is; see
// the class comment for who is heard when.
const char *Connection::whyNotFromServer( const struct sockaddr_in &from,
                                          uint64_t iPeer ) const
{
  if( from.sin_family != AF_INET ||
      ! isFromServerHost( from.sin_addr, m_sock.serv_addr.sin_addr ) )
    return "not sent by the server's host";
  if( ( iPeer & PEER_AWAITED ) != 0 )
    return nullptr;  // the answer comes from a port of its own
  if( ( iPeer & PEER_KNOWN ) != 0 )
    return ( from.sin_addr.s_addr == peerAddress( iPeer ).s_addr &&
             from.sin_port == peerPort( iPeer ) )
               ? nullptr
               : "not sent from the server's answering address and port";
  return ( from.sin_port == m_sock.serv_addr.sin_port )
             ? nullptr
             : "not sent from the server's port before any join";
}

void Connection::reportDropped( const char               *strWhy,
                                const struct sockaddr_in &from, int iLength )
{
  int iSuppressed = 0;
  if( ! m_limiterDropped.allow( secondsNow( ), &iSuppressed ) )
    return;

  char strAddr[INET_ADDRSTRLEN] = "?";
  inet_ntop( AF_INET, &from.sin_addr, strAddr, sizeof( strAddr ) );
  char strLine[256];
  int  iLen = snprintf(
       strLine, sizeof( strLine ),
       "(Connection::receiveMessage) dropped a datagram of %d bytes from "
        "%s:%d: %s",
       iLength, strAddr, (int)ntohs( from.sin_port ), strWhy );
  if( iSuppressed > 0 && iLen >= 0 && iLen < (int)sizeof( strLine ) )
    snprintf( strLine + iLen, sizeof( strLine ) - iLen,
              " (%d more dropped since the last report)", iSuppressed );
  std::cerr << strLine << "\n";
}

int Connection::receiveMessage( char *msg, int maxsize )
{
  if( msg == nullptr || maxsize < 1 )
  {
    ERROR_LINE << "no buffer to receive into";
    return -1;
  }
  msg[0] = '\0';
  int fd = loadFd( &m_sock.socketfd );
  if( fd == -1 )
    return -1;

  if( m_iBatchNext >= m_iBatchCount )
  {
    int iFetched = fetchBatch( fd );
    if( iFetched <= 0 )
      return iFetched;
  }
  int i = m_iBatchNext++;
  return acceptDatagram( &m_batchData[(size_t)i * RECEIVE_SLOT],
                         m_batchLength[i], m_batchFrom[i], msg, maxsize );
}

bool Connection::setReceiveTimeout( int iMs )
{
  int fd = loadFd( &m_sock.socketfd );
  if( fd == -1 || iMs < 0 )
    return false;
  if( iMs == m_iReceiveTimeoutMs )
    return true;
  struct timeval tv;
  tv.tv_sec = iMs / 1000;
  tv.tv_usec = ( iMs % 1000 ) * 1000;
  if( setsockopt( fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof( tv ) ) != 0 )
    return false;
  m_iReceiveTimeoutMs = iMs;
  return true;
}

// Waits for the first datagram, then takes whatever else waits already.
// The number taken, 0 when interrupted, -1 on an error of the link.
int Connection::fetchBatch( int fd )
{
  struct mmsghdr headers[RECEIVE_BATCH];
  struct iovec   iovecs[RECEIVE_BATCH];
  memset( headers, 0, sizeof( headers ) );
  for( int i = 0; i < RECEIVE_BATCH; i++ )
  {
    iovecs[i].iov_base = &m_batchData[(size_t)i * RECEIVE_SLOT];
    iovecs[i].iov_len = RECEIVE_SLOT;
    memset( &m_batchFrom[i], 0, sizeof( m_batchFrom[i] ) );
    headers[i].msg_hdr.msg_name = &m_batchFrom[i];
    headers[i].msg_hdr.msg_namelen = sizeof( m_batchFrom[i] );
    headers[i].msg_hdr.msg_iov = &iovecs[i];
    headers[i].msg_hdr.msg_iovlen = 1;
  }
  m_iBatchCount = 0;
  m_iBatchNext = 0;
  // MSG_TRUNC makes each length the datagram's real one, so that an
  // oversized datagram is seen as such instead of arriving cut off
  int n = recvmmsg( fd, headers, RECEIVE_BATCH, MSG_WAITFORONE | MSG_TRUNC,
                    nullptr );
  if( n < 0 )
  {
    // an interrupted receive is not a broken link
    if( errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR )
      return 0;
    return -1;
  }
  for( int i = 0; i < n; i++ )
    m_batchLength[i] = ( headers[i].msg_len > (unsigned)INT_MAX )
                           ? INT_MAX
                           : (int)headers[i].msg_len;
  m_iBatchCount = n;
  m_lNrFetches++;
  return n;
}

// Hands one fetched datagram to the caller when it comes from the server
// and fits msg (maxsize bytes, the terminator included): 1, else 0 (the
// datagram is dropped and reported).
int Connection::acceptDatagram( const char *data, int iLength,
                                const struct sockaddr_in &from, char *msg,
                                int maxsize )
{
  uint64_t    iPeer = loadPeer( &m_iPeer );
  const char *strWhy = whyNotFromServer( from, iPeer );
  if( strWhy != nullptr )
  {
    reportDropped( strWhy, from, iLength );
    return 0;
  }

  // the text must end inside the buffer: either the datagram leaves room
  // for the terminator, or it fills the buffer and ends in its own zero
  int  iKept = std::min( iLength, RECEIVE_SLOT );
  bool bFits = iLength == iKept &&
               ( iLength < maxsize ||
                 ( iLength == maxsize && data[maxsize - 1] == '\0' ) );
  if( ! bFits )
  {
    char strTooLong[64];
    snprintf( strTooLong, sizeof( strTooLong ), "longer than %d bytes",
              maxsize - 1 );
    reportDropped( strTooLong, from, iLength );
    return 0;
  }

  if( ( iPeer & PEER_AWAITED ) != 0 && ! isJoinAnswer( data, iLength ) )
  {
    reportDropped( "not the answer to the join", from, iLength );
    return 0;
  }
  // the answer to a join fixes who the server is from now on; a sender
  // that marks a new join meanwhile leaves the word changed and wins
  if( ( iPeer & PEER_AWAITED ) != 0 && iLength > 0 )
    __atomic_compare_exchange_n( &m_iPeer, &iPeer, packPeer( from, PEER_KNOWN ),
                                 false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE );
  int iCopied = std::min( iLength, maxsize - 1 );
  memcpy( msg, data, (size_t)iCopied );
  msg[iCopied] = '\0';
  if( m_recorder != nullptr && iLength > 0 )
    m_recorder->received( msg );
  return ( iLength > 0 ) ? 1 : 0;
}

bool Connection::sendMessage( const char *msg )
{
  int fd = loadFd( &m_sock.socketfd );
  if( fd == -1 || msg == nullptr )
    return false;

  // a join goes to the start-up address and lets its answer name the
  // server's address anew; everything else goes where the server answered
  // from, once it has
  struct sockaddr_in addr = m_sock.serv_addr;
  if( isJoinMessage( msg ) )
    __atomic_fetch_or( &m_iPeer, PEER_AWAITED, __ATOMIC_ACQ_REL );
  else
  {
    uint64_t iPeer = loadPeer( &m_iPeer );
    if( ( iPeer & PEER_KNOWN ) != 0 )
    {
      addr.sin_addr = peerAddress( iPeer );
      addr.sin_port = peerPort( iPeer );
    }
  }

  size_t  len = strlen( msg ) + 1;  // the server expects the zero byte too
  ssize_t n = sendto( fd, msg, len, 0, (struct sockaddr *)&addr,
                      sizeof( addr ) );
  m_iLastSent.store(
      std::chrono::steady_clock::now( ).time_since_epoch( ).count( ),
      std::memory_order_relaxed );
  if( m_recorder != nullptr )
    m_recorder->sent( msg );
  return n == (ssize_t)len;
}

std::chrono::steady_clock::time_point Connection::getTimeLastSent( ) const
{
  using Clock = std::chrono::steady_clock;
  return Clock::time_point(
      Clock::duration( m_iLastSent.load( std::memory_order_relaxed ) ) );
}

bool Connection::waitForMessage( int iMilliSec ) const
{
  if( iMilliSec < 0 )
    iMilliSec = 0;
  return waitForMessageUntil( std::chrono::steady_clock::now( ) +
                              std::chrono::milliseconds( iMilliSec ) );
}

bool Connection::waitForMessageUntil(
    std::chrono::steady_clock::time_point tp ) const
{
  int fd = loadFd( &m_sock.socketfd );
  if( fd == -1 )
    return false;
  if( m_iBatchNext < m_iBatchCount )
    return true;  // fetched already
  for( ;; )
  {
    struct pollfd pfd;
    pfd.fd = fd;
    pfd.events = POLLIN;
    pfd.revents = 0;
    auto iLeftNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                       tp - std::chrono::steady_clock::now( ) )
                       .count( );
    if( iLeftNs < 0 )
      iLeftNs = 0;
    struct timespec tsLeft;
    tsLeft.tv_sec = (time_t)( iLeftNs / 1000000000 );
    tsLeft.tv_nsec = (long)( iLeftNs % 1000000000 );
    int iReady = ppoll( &pfd, 1, &tsLeft, nullptr );
    if( iReady > 0 )
      return ( pfd.revents & POLLIN ) != 0;
    if( iReady == 0 || errno != EINTR )
      return false;
  }
}

void Connection::show( std::ostream &os ) const
{
  os << ( isConnected( ) ? "Connected" : "Not connected" ) << "\n";
}
