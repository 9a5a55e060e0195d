#ifndef SENSEHANDLER_H
#define SENSEHANDLER_H

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "Connection.h"
#include "PlayerSettings.h"
#include "ServerSettings.h"
#include "WorldModel.h"

// Largest message received from the server, terminator included.
const int MAX_MSG_SENSE = 4096;
// How long the sensing thread waits for the next hear message behind a
// body message. The server sends them right after the body messages of all
// players; in matches on a busy machine they came up to 3 ms later.
const int BURST_WAIT_MS = 3;
// At most this many of them are taken into the body message's update: a
// player hears a few messages a cycle (a teammate, an opponent, the referee,
// the coach), and a flood of datagrams must not hold the update back.
const int MAX_BURST_HEAR = 8;

// Cycle numbers beyond this are not the server's; refusing them keeps the
// time arithmetic far from overflow.
const int MAX_CYCLE_IN_MESSAGE = 10000000;

struct ParamKey;

// Receives every message of the server on the sensing thread, parses it and
// stores what it says in the world model, and keeps the cycle's send timing:
// at each body message it arms the alarm, at which the sender thread sends
// the queued commands (61, 70 or 85 percent of a cycle later by default,
// depending on where the cycle lies in the pattern of visual messages).
//
// Threads:
// - the sensing thread runs handleMessagesFromServer; every parser holds the
//   world model's store lock while it stores, so the main thread's update
//   sees a message completely or not at all;
// - the sender thread (started at the first alarm) waits for the deadline
//   that setTimeSignal arms, then calls ACT->sendCommands(); arming again
//   replaces a pending deadline. It logs only through Log.logFromSignal.
// The destructor stops the sender thread; stopListening ends the receive
// loop (within 100 ms), so the owner can join the sensing thread.
class SenseHandler
{
  WorldModel     *WM;
  ServerSettings *SS;
  PlayerSettings *PS;
  Connection     *connection;

  int iTimeSignal;    // delay of the alarm after the body message, us
  int iTriCounter;    // place in the three-cycle pattern of visual messages
  int m_iSeeCounter;  // visual messages in the current cycle
  int iSimStep;       // simulator step, us

  // The alarm: the sender thread waits until m_tpAlarm while armed.
  std::thread                           m_threadAlarm;
  std::mutex                            mutex_alarm;
  std::condition_variable               cond_alarm;
  bool                                  m_bAlarmArmed;
  bool                                  m_bAlarmStop;
  std::chrono::steady_clock::time_point m_tpAlarm;

  // when the message being analysed was received; the alarm counts from it
  std::chrono::steady_clock::time_point m_tpReceived;

  std::atomic<bool> m_bStopListening;
  std::atomic<int>  m_iNrIgnored;      // messages of an unknown kind
  std::atomic<int>  m_iNrMalformed;    // messages dropped as unreadable
  ReportLimiter     m_limiterReports;  // keeps a flood off the error stream
  ReportLimiter     m_limiterErrors;  // and the server's errors off the console
  // the server's answers to commands outside the cycle (ok, error, warning)
  std::function<void( const char * )> m_answerHandler;

  void armAlarm( int iMicroSeconds );
  void alarmLoop( );
  void alarmHandler( );
  void reportMalformed( const char *strFunction, const char *strWhy,
                        const char *strMsg );
  void reportIgnored( const char *strMsg );
  void reportServerError( const char *strMsg );
  bool readCycle( char **strCursor, const char *strFunction, const char *strMsg,
                  int *piCycle );
  // Reads every key of the list from a parameter message; the keys that
  // are missing or unreadable are reported together in one line.
  void readServerParams( const char *strFunction, const ParamKey *keys,
                         int iNrKeys, char *strMsg );
  bool isBallNear( ) const;
  bool dispatchMessage( char *strMsg, bool isAnswer, bool *pbResult );
  bool dispatchMessageOfS( char *strMsg, size_t iLen, bool *pbResult );

  // What a fullstate message says about the agent itself besides its
  // player entry.
  struct FullStateAgent
  {
    ViewQualityT vq = VQ_ILLEGAL;
    ViewAngleT   va = VA_ILLEGAL;
    int          iArmMovable = 0;
    int          iArmExpires = 0;
  };
  void        readFullStateModes( char *strMsg, FullStateAgent *agent );
  const char *readFullStateCounters( char *strMsg, FullStateAgent *agent );
  const char *readFullStateBall( char *strMsg, Time time, char **strCursor );
  const char *readFullStatePlayer( char **strCursor, Time time,
                                   const FullStateAgent &agent );

public:
  SenseHandler( Connection *c, WorldModel *wm, ServerSettings *ss,
                PlayerSettings *ps );
  ~SenseHandler( );
  SenseHandler( const SenseHandler & ) = delete;
  SenseHandler &operator=( const SenseHandler & ) = delete;

  // The receive loop; returns after stopListening or a receive error.
  void handleMessagesFromServer( );
  // Receives one datagram (there must be one) into strBuf, of
  // MAX_MSG_SENSE characters, and analyses it; after a body message also
  // the hear messages that follow it at once. False on a receive error.
  bool receiveAndAnalyze( char *strBuf );
  void stopListening( );

  bool setTimeSignal( );
  int  getTimeSignal( ) const;

  bool analyzeMessage( char *strMsg );
  // Called on the sensing thread with every ok, error and warning message;
  // set it before the sensing thread starts.
  void setAnswerHandler( std::function<void( const char * )> h );
  bool analyzeSeeMessage( char *strMsg );
  bool analyzeSeeGlobalMessage( char *strMsg );
  bool analyzeFullStateMessage( char *strMsg );
  bool analyzeSenseMessage( char *strMsg );
  bool analyzeInitMessage( char *strMsg );
  bool analyzeHearMessage( char *strMsg );
  void analyzeCard( RefereeMessageT rm, const char *strText );
  bool analyzePlayerMessage( int iTime, char *strMsg );
  bool analyzeCoachMessage( char *strMsg );
  bool analyzeCheckBall( char *strMsg );
  bool analyzeChangePlayerTypeMessage( char *strMsg );
  bool analyzeServerParamMessage( char *strMsg );
  bool analyzePlayerParamMessage( char *strMsg );
  bool analyzePlayerTypeMessage( char *strMsg );
  // Reads the value of (strParam VALUE) from strMsg and stores it in the
  // server settings under strKey (strParam when null). False when the key
  // is missing (then *pbMissing, when given, is true) or its value cannot
  // be read; the caller reports.
  bool readServerParam( const char *strParam, char *strMsg,
                        const char *strKey = nullptr,
                        bool       *pbMissing = nullptr );

  int getNrIgnoredMessages( ) const;
  int getNrMalformedMessages( ) const;
};

// Entry of the sensing thread; v is the SenseHandler.
void *sense_callback( void *v );

#endif
