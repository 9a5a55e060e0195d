#ifndef SENSEHANDLER_H
#define SENSEHANDLER_H

#include <atomic>
#include <chrono>
#include <functional>

#include "Connection.h"
#include "PlayerSettings.h"
#include "ServerSettings.h"
#include "WorldModel.h"

// Largest message received from the server, terminator included.
const int MAX_MSG_SENSE = 4096;
// How long the receiving loop waits for the next hear message behind a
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
class ActHandler;

// When the think message of the synchronous mode is expected, counted from
// the moment the last commands left. The server sends a cycle's body, hear,
// visual and think messages in one burst once every client has said done;
// the offset is learnt from every cycle: a wake that found the think
// message waiting moves it a little earlier, one that came too early (and
// so waits on the socket for the rest of the burst) four times as much
// later, so that about one wake in five comes too early.
class ThinkWait
{
  int m_iOffsetUs;

public:
  static constexpr int INITIAL_US = 1000;
  // a cycle that takes longer (the server waits for a slow client, or for
  // the players to join) is waited for on the socket
  static constexpr int MAX_US = 5000;

  ThinkWait( ) : m_iOffsetUs( INITIAL_US ) { }
  int  getOffsetMicroseconds( ) const { return m_iOffsetUs; }
  void learn( bool bThinkWasIn );
};

// Receives every message of the server, parses it and stores what it says in
// the world model, and keeps the cycle's send timing: at each body message
// it arms the alarm, at which the queued commands go out (61, 70 or 85
// percent of a cycle later by default, depending on where the cycle lies in
// the pattern of visual messages).
//
// A player runs it on its one thread: waitForDecision receives until the
// cycle's information is complete (or the alarm is due), sends at the alarm,
// and hands over to the deciding code once per cycle. A task switch per
// datagram cost more than the whole decision, so nothing is handed between
// threads. The coach still runs handleMessagesFromServer on a sensing thread
// of its own; every parser holds the world model's store lock while it
// stores, so a reader on another thread (the coach, the console) sees a
// message completely or not at all.
class SenseHandler
{
  WorldModel     *WM;
  ServerSettings *SS;
  PlayerSettings *PS;
  Connection     *connection;
  ActHandler     *m_act;  // sends at the alarm; null: the process's ACT

  int iTimeSignal;    // delay of the alarm after the body message, us
  int iTriCounter;    // place in the three-cycle pattern of visual messages
  int m_iSeeCounter;  // visual messages in the current cycle
  int iSimStep;       // simulator step, us

  // The alarm: while armed, the queued commands go out at m_tpAlarm.
  bool                                  m_bAlarmArmed;
  std::chrono::steady_clock::time_point m_tpAlarm;
  // whether a visual message is due in the cycle of the last body message
  bool m_bSeeDue;
  // the cycle for which the deciding code was last woken
  Time m_timeDecided;
  // The synchronous mode's wait for the think message: when the deciding
  // code was last woken, whether the loop has slept for the burst since,
  // and the receives done until it woke (-1: it did not sleep).
  ThinkWait                             m_thinkWait;
  std::chrono::steady_clock::time_point m_tpDecided;
  bool                                  m_bSleptForThink;
  long                                  m_lFetchesAtWake;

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
  void sleepForThink( );
  void learnThinkWait( );
  void        fireAlarm( );
  ActHandler *commandHandler( ) const;
  bool isDecisionDue( ) const;
  bool hasDecidedThisCycle( ) const;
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
  // The command handler that sends the queue at the alarm (by default the
  // process's one, ACT).
  void setCommandHandler( ActHandler *act );
  SenseHandler &operator=( const SenseHandler & ) = delete;

  // The player's receive-and-decide loop: receives and analyses the
  // server's messages and sends the queued commands at the alarm, until the
  // deciding code should run for the current cycle: true then (once the
  // body message, the visual message when one is due and the hear messages
  // behind them are in, at the think message in synchronous mode, or at the
  // alarm when the visual message is late; and at time over). False when
  // the server has been silent for server_time_out seconds, on a receive
  // error, or soon after bContinue turned false.
  bool waitForDecision( const std::atomic<bool> &bContinue );

  // The receive loop of a sensing thread (the coach's); returns after
  // stopListening or a receive error.
  void handleMessagesFromServer( );
  // Receives one datagram (there must be one) into strBuf, of
  // MAX_MSG_SENSE characters, and analyses it; after a body message also
  // the hear messages that follow it at once. False on a receive error;
  // *piNrTaken (when given) counts the datagrams taken from the server.
  bool receiveAndAnalyze( char *strBuf, int *piNrTaken = nullptr );
  void stopListening( );

  bool setTimeSignal( );
  int  getTimeSignal( ) const;

  bool analyzeMessage( char *strMsg );
  // Called with every ok, error and warning message, on the receiving
  // thread; set it before receiving starts.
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
