#ifndef TESTS_SUPPORT_UDPPEER_H
#define TESTS_SUPPORT_UDPPEER_H

#include <netinet/in.h>

#include <chrono>
#include <string>

// A UDP socket on the loopback address at a port of the system's choice:
// the server side of the link in tests.
class UdpPeer
{
  int                m_iFd;
  struct sockaddr_in m_addrLast;    // sender of the last datagram received
  bool               m_bHaveLast;

public:
  UdpPeer( );
  ~UdpPeer( );
  UdpPeer( const UdpPeer & ) = delete;
  UdpPeer &operator=( const UdpPeer & ) = delete;

  int  port   (                                                    ) const;

  // Waits at most iTimeoutMs for a datagram; its text (up to the first
  // zero byte) goes to *pstrMsg and its length in bytes to *piBytes.
  bool receive( std::string *pstrMsg, int iTimeoutMs,
                int *piBytes = nullptr                             );
  // A datagram that is already there, without waiting.
  bool receiveNow( std::string *pstrMsg, int *piBytes = nullptr    );

  // Sends the text and a terminating zero byte to the sender of the last
  // datagram received (or to the given port on the loopback address).
  bool reply  ( const std::string &strMsg                          );
  bool sendTo ( const std::string &strMsg, int iPort               );
  // Sends to addr without touching the remembered peer, so one thread may
  // send while another receives.
  bool sendToAddress( const std::string &strMsg,
                      const struct sockaddr_in &addr               ) const;
  // Sends raw bytes as they are.
  bool replyRaw( const void *pData, size_t iBytes                  );

  // Makes addr the peer that reply() sends to.
  void setPeer( const struct sockaddr_in &addr                     );
  bool hasPeer(                                                    ) const;
  const struct sockaddr_in &peer(                                  ) const;
};

#endif
