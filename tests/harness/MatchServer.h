#ifndef TESTS_HARNESS_MATCHSERVER_H
#define TESTS_HARNESS_MATCHSERVER_H

#include <sys/types.h>

#include <string>
#include <vector>

#include "GameRecord.h"

// The real server's path: env RCSSSERVER, else rcssserver on the PATH; ""
// when neither is there.
std::string findRealServer( );

// Three free UDP ports in a row above 30000 (players, trainer, online
// coach), or -1.
int freePortTriple( );

// What a test skipped for want of the real server says.
extern const char *const REAL_SERVER_HINT;

struct MatchServerOptions
{
  bool        bRealServer = false;   // else the stand-in
  std::string strBinary;             // the real server's path
  bool        bNoise      = true;    // the server's default noise
  bool        bReferee    = false;   // false: nothing is ever called
  unsigned    uSeed       = 1;       // the stand-in's random draws
  std::vector<std::string> extraArgs; // more server options as they are

  // A whole match instead of a scene: no trainer; the referee's kick-off
  // once both teams are complete, iHalves halves of iHalfCycles cycles, the
  // text log of every command (the stand-in: its message record), and the
  // server ends by itself after time over.
  bool        bMatch      = false;
  int         iHalfCycles = 300;
  int         iHalves     = 2;
  // A draw at the end of the match goes to a penalty shoot-out (no extra
  // time).
  bool        bPenalties  = false;
  // The folder for the configuration and the logs, kept afterwards; "" for
  // a temporary one that goes with the server.
  std::string strDir;
};

// A match server of its own for a test: the real one or the stand-in, in
// synchronous mode on free high ports of 127.0.0.1, with a trainer port,
// its configuration and logs in a temporary folder that goes with it.
class MatchServer
{
  pid_t              m_pid = -1;
  std::string        m_strDir;
  MatchServerOptions m_options;
  int                m_iPlayerPort  = -1;
  int                m_iTrainerPort = -1;
  int                m_iCoachPort   = -1;
  bool               m_bKeepDir     = false;
  mutable bool       m_bReaped      = false;   // ended and waited for

  bool startReal    ( std::string *pstrError );
  bool startRealOnFreePorts( std::string *pstrError );
  bool startMinisim ( std::string *pstrError );
  std::string logName( const char *strEnding ) const;
  bool spawn        ( const std::string &strBinary,
                      const std::vector<std::string> &args,
                      std::string *pstrError );

public:
  MatchServer( ) = default;
  ~MatchServer( );
  MatchServer( const MatchServer & ) = delete;
  MatchServer &operator=( const MatchServer & ) = delete;

  bool start        ( const MatchServerOptions &options, std::string *pstrError );
  // SIGINT, so the server writes out its logs; a server that does not end
  // within a few seconds is killed. True when it ended by itself.
  bool stop         (                                                    );
  bool isRunning    (                                                    ) const;
  // Waits up to iMs for the server to end by itself (a match after time
  // over); true when it has.
  bool waitForEnd   ( int iMs                                            );

  int  playerPort   (                                                    ) const { return m_iPlayerPort; }
  int  trainerPort  (                                                    ) const { return m_iTrainerPort; }
  int  coachPort    (                                                    ) const { return m_iCoachPort; }
  const std::string &logDir( ) const { return m_strDir; }
  // Keeps the folder with the logs for a look after a failure.
  void keepLogs     (                                                    ) { m_bKeepDir = true; }

  // The game log (.rcg) or truth record (.truth) once stopped; "" if none.
  std::string recordFile(                                                ) const;
  // What every player sent: the text log (.rcl) or the stand-in's message
  // record (.msgs); "" if none.
  std::string commandFile(                                               ) const;
  bool readRecord   ( GameRecord *record, std::string *pstrError         ) const;
};

#endif
