#ifndef CONNECTION_H
#define CONNECTION_H

#include <netinet/in.h>

#include <atomic>
#include <chrono>
#include <cstdint>

#include <iostream>
#include <vector>

#include "Logger.h"

class MessageRecorder;

// The UDP endpoint of the link: the descriptor (-1 when not connected) and
// the server's address as given at start-up, to which the joining messages
// go.
struct Socket
{
  int                socketfd;
  struct sockaddr_in serv_addr;
};

// The agent's single link to the simulation server: one UDP socket, the
// server's address, and sending, receiving and closing.
//
// Who is heard: the server answers a joining message (init or reconnect)
// from an address and port of its own for this client. Until the first
// join, only the start-up port of the server's host is heard; after a join,
// the first answer to it (an init, reconnect or error message) from the
// server's host (where all loopback addresses count as one host) fixes the
// server's address and port, and whatever comes before it is dropped;
// from then on only that exact address and port are heard and commands go
// there. Only a new join lets the next answer move them. Datagrams from
// anyone else are dropped and reported, rate-limited.
//
// One thread receives while others (and a signal handler) send. The fields
// both sides touch, the descriptor and the answering address, are read and
// written atomically; the start-up address is set before any other thread
// starts and never changes.
class Connection
{
  Socket m_sock;
  // The server's answering address and port with the state of the join,
  // in one word so that it changes atomically (see Connection.cpp).
  uint64_t         m_iPeer;
  int              m_iMaxMsgSize;
  ReportLimiter    m_limiterDropped;  // used by the receiving thread only
  MessageRecorder *m_recorder;        // null: nothing is recorded

  // Datagrams taken from the socket together and not handed out yet: one
  // system call fetches all that wait (the server sends a cycle's messages
  // in a burst). Used by the receiving thread only.
  static constexpr int RECEIVE_BATCH = 8;
  static constexpr int RECEIVE_SLOT = 8192;  // bytes kept of each datagram
  std::vector<char> m_batchData;          // RECEIVE_BATCH slots
  struct sockaddr_in m_batchFrom[RECEIVE_BATCH];
  int                m_batchLength[RECEIVE_BATCH];  // real lengths
  int                m_iBatchCount;
  int                m_iBatchNext;
  int                m_iReceiveTimeoutMs;  // the socket's, 0: none
  long               m_lNrFetches;  // system calls that took datagrams
  // when the last datagram left, in steady-clock ticks (0: none yet);
  // senders may be on other threads
  std::atomic<std::chrono::steady_clock::rep> m_iLastSent;

  int         fetchBatch( int fd );
  int         acceptDatagram( const char *data, int iLength,
                              const struct sockaddr_in &from, char *msg,
                              int maxsize );

  void        reportDropped( const char *strWhy, const struct sockaddr_in &from,
                             int iLength );
  const char *whyNotFromServer( const struct sockaddr_in &from,
                                uint64_t                  iPeer ) const;
  static bool lookUpServer( const char *strHost, int iPort,
                            struct in_addr *addr );

public:
  Connection( );
  // With a recorder, every datagram received from the server and every one
  // sent is also handed to it (not owned; it must outlive the connection).
  Connection( const char *hostname, int port, int iMaxSize,
              MessageRecorder *recorder = nullptr );
  ~Connection( );

  Connection( const Connection & ) = delete;
  Connection &operator=( const Connection & ) = delete;

  bool connect( const char *host, int port );
  void disconnect( );
  bool isConnected( ) const;

  int  receiveMessage( char *msg, int maxsize );
  // A receive with nothing waiting gives up after iMs milliseconds (0:
  // waits for ever, the default); then receiveMessage gives 0. One system
  // call when the time-out changes.
  bool setReceiveTimeout( int iMs );

  bool sendMessage( const char *msg );
  // When the last datagram was sent; the clock's epoch before the first.
  std::chrono::steady_clock::time_point getTimeLastSent( ) const;

  // Whether datagrams taken from the socket wait to be handed out, so that
  // the next receive needs no system call.
  bool hasFetched( ) const { return m_iBatchNext < m_iBatchCount; }
  // How many receives so far took datagrams from the socket (each one a
  // wake-up when it had to wait).
  long getNrFetches( ) const { return m_lNrFetches; }

  // Waits at most iMilliSec milliseconds for a datagram to arrive; true
  // when one can be received now. False at once when not connected.
  bool waitForMessage( int iMilliSec ) const;
  // The same up to a moment of the steady clock, to the microsecond.
  bool waitForMessageUntil( std::chrono::steady_clock::time_point tp ) const;

  void show( std::ostream &os ) const;

  // Whether a datagram from address `from` counts as coming from the
  // server's host at `server`: the same host, where all loopback addresses
  // are one host (a server named 127.0.1.1 answers from 127.0.0.1).
  static bool isFromServerHost( struct in_addr from, struct in_addr server );

  // Whether a server at strHost and iPort can be addressed at all: the host
  // is found and the port is one of 1 to 65535. Reports on the error stream
  // as connect does when not.
  static bool isServerAddressUsable( const char *strHost, int iPort );
};

#endif
