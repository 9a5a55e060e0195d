/*
 * Small helpers for a command-line runner: checked number arguments, absolute paths, a name for a
 * run's log folder and handlers for its stop signals.
 */
#include "RunnerOptions.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

bool readInt( const char *str, int iMin, int iMax, int *pi )
{
  char *pEnd = nullptr;
  long  l = std::strtol( str, &pEnd, 10 );
  // Empty text needs its own test, since strtol leaves pEnd at the terminator there too; *pi is
  // written only on success.
  if( *str == '\0' || *pEnd != '\0' || l < iMin || l > iMax )
    return false;
  *pi = (int)l;
  return true;
}

std::string absolutePath( const std::string &strDir )
{
  char strCwd[4096];
  if( strDir.empty( ) || strDir[0] == '/' ||
      getcwd( strCwd, sizeof( strCwd ) ) == nullptr )
    return strDir;
  return std::string( strCwd ) + "/" + strDir;
}

std::string datedLogDir( const char *strPrefix )
{
  char        strTime[32];
  std::time_t t = std::time( nullptr );
  std::strftime( strTime, sizeof( strTime ), "%Y%m%d-%H%M%S",
                 std::localtime( &t ) );
  mkdir( "logs", 0755 );
  // The process id keeps apart two runs started in the same second; the folder itself is not made
  // here.
  return std::string( "logs/" ) + strPrefix + "-" + strTime + "-" +
         std::to_string( getpid( ) );
}

void catchSignals( void ( *handler )( int ) )
{
  struct sigaction action;
  std::memset( &action, 0, sizeof( action ) );
  action.sa_handler = handler;
  sigaction( SIGINT, &action, nullptr );
  sigaction( SIGTERM, &action, nullptr );
}
