/*
 * A UDP socket on the loopback address that plays the other end of a connection in tests. Each
 * datagram received makes its sender the peer, to which the replies then go; setPeer() can name
 * one by hand. Text is sent with its terminating zero byte, raw data as it is.
 */
#include "UdpPeer.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include <gtest/gtest.h>

UdpPeer::UdpPeer( ) : m_iFd( -1 ), m_bHaveLast( false )
{
  memset( &m_addrLast, 0, sizeof( m_addrLast ) );
  m_iFd = socket( AF_INET, SOCK_DGRAM, 0 );
  struct sockaddr_in addr;
  memset( &addr, 0, sizeof( addr ) );
  addr.sin_family      = AF_INET;
  addr.sin_addr.s_addr = htonl( INADDR_LOOPBACK );
  // Port 0 lets the system choose a free one, which port() looks up afterwards.
  addr.sin_port        = 0;
  if( m_iFd < 0 || bind( m_iFd, (struct sockaddr *)&addr, sizeof( addr ) ) != 0 )
    ADD_FAILURE( ) << "cannot open a UDP socket on the loopback address";
}

UdpPeer::~UdpPeer( )
{
  if( m_iFd >= 0 )
    close( m_iFd );
}

int UdpPeer::port( ) const
{
  struct sockaddr_in addr;
  socklen_t len = sizeof( addr );
  if( m_iFd < 0 || getsockname( m_iFd, (struct sockaddr *)&addr, &len ) != 0 )
    return -1;
  return ntohs( addr.sin_port );
}

bool UdpPeer::receive( std::string *pstrMsg, int iTimeoutMs, int *piBytes )
{
  struct pollfd pfd;
  pfd.fd      = m_iFd;
  pfd.events  = POLLIN;
  pfd.revents = 0;
  // A timeout and a failed poll both count as nothing received.
  if( poll( &pfd, 1, iTimeoutMs ) <= 0 )
    return false;
  return receiveNow( pstrMsg, piBytes );
}

bool UdpPeer::receiveNow( std::string *pstrMsg, int *piBytes )
{
  char buf[9000];
  struct sockaddr_in from;
  socklen_t len = sizeof( from );
  // One byte is kept back for the terminator, so a datagram is cut after 8999 bytes. MSG_DONTWAIT
  // makes the call return at once when nothing is there.
  ssize_t n = recvfrom( m_iFd, buf, sizeof( buf ) - 1, MSG_DONTWAIT,
                        (struct sockaddr *)&from, &len );
  // The earlier peer stays in place when nothing came.
  if( n < 0 )
    return false;
  buf[n] = '\0';
  m_addrLast  = from;
  m_bHaveLast = true;
  // The text ends at the first zero byte, while piBytes counts the whole datagram: "(ok)" sent
  // with its terminator gives 4 characters and 5 bytes.
  if( pstrMsg != nullptr )
    *pstrMsg = std::string( buf );
  if( piBytes != nullptr )
    *piBytes = (int)n;
  return true;
}

bool UdpPeer::reply( const std::string &strMsg )
{
  if( ! m_bHaveLast )
    return false;
  return replyRaw( strMsg.c_str( ), strMsg.size( ) + 1 );
}

bool UdpPeer::replyRaw( const void *pData, size_t iBytes )
{
  if( ! m_bHaveLast )
    return false;
  ssize_t n = sendto( m_iFd, pData, iBytes, 0,
                      (const struct sockaddr *)&m_addrLast,
                      sizeof( m_addrLast ) );
  return n == (ssize_t)iBytes;
}

// Leaves the peer as it is, so a later reply() still goes to the last sender.
bool UdpPeer::sendTo( const std::string &strMsg, int iPort )
{
  struct sockaddr_in addr;
  memset( &addr, 0, sizeof( addr ) );
  addr.sin_family      = AF_INET;
  addr.sin_addr.s_addr = htonl( INADDR_LOOPBACK );
  addr.sin_port        = htons( (uint16_t)iPort );
  ssize_t n = sendto( m_iFd, strMsg.c_str( ), strMsg.size( ) + 1, 0,
                      (const struct sockaddr *)&addr, sizeof( addr ) );
  return n == (ssize_t)( strMsg.size( ) + 1 );
}

void UdpPeer::setPeer( const struct sockaddr_in &addr )
{
  // Allows a reply before anything was received; the next datagram received replaces this address.
  m_addrLast  = addr;
  m_bHaveLast = true;
}

bool UdpPeer::sendToAddress( const std::string &strMsg,
                             const struct sockaddr_in &addr ) const
{
  ssize_t n = sendto( m_iFd, strMsg.c_str( ), strMsg.size( ) + 1, 0,
                      (const struct sockaddr *)&addr, sizeof( addr ) );
  return n == (ssize_t)( strMsg.size( ) + 1 );
}

bool UdpPeer::hasPeer( ) const
{
  return m_bHaveLast;
}

const struct sockaddr_in &UdpPeer::peer( ) const
{
  // All zero until hasPeer() is true.
  return m_addrLast;
}
