#ifndef CONNECTION_H
#define CONNECTION_H

#include <netinet/in.h>

#include <iostream>

// The UDP endpoint of the link: the descriptor (-1 when not connected) and
// the server's address, to which every message is sent.
struct Socket
{
  int                socketfd;
  struct sockaddr_in serv_addr;
};

// Lets through at most one report per interval and counts the ones held
// back, so that a flood of bad datagrams cannot fill the error stream.
class ReportLimiter
{
  double m_dIntervalSec;
  double m_dLastReport;     // time of the last report let through
  bool   m_bReported;       // whether any report was let through yet
  int    m_iSuppressed;     // reports held back since then

public:
  explicit ReportLimiter( double dIntervalSec = 1.0 );

  // Whether a report may be written at time dNow (seconds, any fixed
  // origin). When it may, *piSuppressed gets the number of reports held
  // back since the previous one and the count starts again.
  bool allow( double dNow, int *piSuppressed );
};

// The agent's single link to the simulation server: one UDP socket, the
// server's address, and sending, receiving and closing.
//
// One thread receives while others (and a signal handler) send. The only
// fields both sides touch, the descriptor and the server's port, are read
// and written atomically; the server's host address is set before any
// other thread starts and never changes.
class Connection
{
  Socket        m_sock;
  int           m_iMaxMsgSize;
  ReportLimiter m_limiterDropped;   // used by the receiving thread only

  void reportDropped( const char *strWhy, const struct sockaddr_in &from,
                      int iLength );

public:
  Connection( );
  Connection( const char *hostname, int port, int iMaxSize );
  ~Connection( );

  Connection( const Connection & ) = delete;
  Connection &operator=( const Connection & ) = delete;

  bool connect        ( const char *host, int port              );
  void disconnect     (                                         );
  bool isConnected    (                                         ) const;

  int  receiveMessage ( char *msg, int maxsize                  );
  bool sendMessage    ( const char *msg                         );

  // Waits at most iMilliSec milliseconds for a datagram to arrive; true
  // when one can be received now. False at once when not connected.
  bool waitForMessage ( int iMilliSec                           ) const;

  void show           ( std::ostream &os                        ) const;

  // Whether a datagram from address `from` counts as coming from the
  // server at `server`: the same host, where all loopback addresses are
  // one host (a server named 127.0.1.1 answers from 127.0.0.1).
  static bool isFromServerHost( struct in_addr from,
                                struct in_addr server );
};

#endif
