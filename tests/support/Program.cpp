/*
 * Runs another program as a child process and collects what it prints. The constructor starts it
 * with both output streams on pipes, finish() drains the pipes and then reaps the child, and
 * signal() can reach it in between. Both pipes are read together, since a child blocked on one
 * full pipe would never close the other.
 */
#include "Program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

Program::Program( const std::string &strBin, const std::vector<std::string> &args,
                int iGuardMs ) :
  m_pid( -1 ), m_fdOut( -1 ), m_fdErr( -1 ), m_iGuardMs( iGuardMs )
{
  int fdOut[2], fdErr[2];
  // The child's copies made by dup2 do not inherit O_CLOEXEC, so after execv it holds the pipes
  // only as its output and error.
  if( pipe2( fdOut, O_CLOEXEC ) != 0 || pipe2( fdErr, O_CLOEXEC ) != 0 )
  {
    ADD_FAILURE( ) << "cannot make pipes";
    return;
  }
  std::vector<std::string> words = args;
  words.insert( words.begin( ), strBin );
  std::vector<char *> argv;
  // argv points into words, which must therefore stay unchanged until execv.
  for( std::string &str : words )
    argv.push_back( &str[0] );
  argv.push_back( nullptr );

  m_pid = fork( );
  if( m_pid == 0 )
  {
    dup2( fdOut[1], STDOUT_FILENO );
    dup2( fdErr[1], STDERR_FILENO );
    execv( strBin.c_str( ), argv.data( ) );
    // Reached only when execv fails. _exit keeps the forked copy from running the test program's
    // exit handlers.
    _exit( 127 );
  }
  // While the parent held a write end, read would never report the end of the stream.
  close( fdOut[1] );
  close( fdErr[1] );
  m_fdOut = fdOut[0];
  m_fdErr = fdErr[0];
  if( m_pid < 0 )
    ADD_FAILURE( ) << "cannot fork";
}

Program::~Program( )
{
  if( m_fdOut >= 0 )
    close( m_fdOut );
  if( m_fdErr >= 0 )
    close( m_fdErr );
}

RunResult Program::finish( )
{
  RunResult result = { -1, "", "" };
  if( m_pid <= 0 )
    return result;
  std::string *targets[2] = { &result.strOut, &result.strErr };
  int         *fds[2]     = { &m_fdOut, &m_fdErr };
  while( *fds[0] >= 0 || *fds[1] >= 0 )
  {
    struct pollfd pfd[2];
    for( int i = 0; i < 2; i++ )
    {
      pfd[i].fd      = *fds[i];   // a negative descriptor is ignored
      pfd[i].events  = POLLIN;
      pfd[i].revents = 0;
    }
    // The guard restarts with each poll, so it limits silence and not the total running time.
    int iReady = poll( pfd, 2, m_iGuardMs );
    if( iReady == 0 )
    {
      ADD_FAILURE( ) << "the program does not end";
      kill( m_pid, SIGKILL );
      break;
    }
    if( iReady < 0 )
      continue;
    for( int i = 0; i < 2; i++ )
    {
      if( pfd[i].revents == 0 )
        continue;
      char    buf[4096];
      ssize_t n = read( *fds[i], buf, sizeof( buf ) );
      if( n > 0 )
        targets[i]->append( buf, (size_t) n );
      else
      {
        close( *fds[i] );
        *fds[i] = -1;
      }
    }
  }
  int iWait = 0;
  // A child ended by a signal did not exit by itself, so iStatus stays -1.
  if( waitpid( m_pid, &iWait, 0 ) == m_pid && WIFEXITED( iWait ) )
    result.iStatus = WEXITSTATUS( iWait );
  m_pid = -1;
  return result;
}

void Program::signal( int iSignal )
{
  if( m_pid > 0 )
    kill( m_pid, iSignal );
}

void expectNoSanitizerReport( const RunResult &result )
{
  for( const char *strReport : { "runtime error:", "ERROR: AddressSanitizer",
                                 "ERROR: LeakSanitizer",
                                 "WARNING: ThreadSanitizer" } )
    EXPECT_EQ( std::string::npos, result.strErr.find( strReport ) )
      << result.strErr.substr( 0, 4000 );
}
