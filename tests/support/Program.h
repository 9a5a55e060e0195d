#ifndef TEST_SUPPORT_PROGRAM_H
#define TEST_SUPPORT_PROGRAM_H

#include <sys/types.h>

#include <string>
#include <vector>

struct RunResult
{
  int         iStatus;   // exit status, -1 when killed or not run
  std::string strOut;
  std::string strErr;
};

// Fails the current test when a sanitizer reported on the error stream.
void expectNoSanitizerReport( const RunResult &result );

// A program started with its standard output and error on pipes. finish()
// gives up (and kills it) when the program is silent for iGuardMs.
class Program
{
  pid_t m_pid;
  int   m_fdOut;
  int   m_fdErr;
  int   m_iGuardMs;

public:
  Program( const std::string &strBin, const std::vector<std::string> &args,
           int iGuardMs = 60000 );
  ~Program( );
  Program( const Program & ) = delete;
  Program &operator=( const Program & ) = delete;

  // Reads both streams to their end and waits for the exit.
  RunResult finish( );
  // Sends the running program a signal (SIGKILL: it dies on the spot).
  void signal( int iSignal );
};

#endif
