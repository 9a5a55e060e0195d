#include "MatchWatch.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numeric>
#include <sstream>

namespace
{

// A show line of 22 players is a few kilobytes; a longer one is not read.
const size_t MAX_LINE = 64 * 1024;
// At most this much is read in one poll, so that a poll stays short.
const size_t POLL_BYTES = 1 << 20;
// A process the samples saw for at least this long is one of the team's
// programs, not a tool its start script called.
const int LONG_LIVED_MS = 2000;

bool endsWith( const std::string &str, const char *strEnding )
{
  size_t iLen = std::strlen( strEnding );
  return str.size( ) >= iLen &&
         str.compare( str.size( ) - iLen, iLen, strEnding ) == 0;
}

// The whole content of a small /proc file; "" when it cannot be read.
std::string readProcFile( const std::string &strFile )
{
  int fd = open( strFile.c_str( ), O_RDONLY );
  if( fd < 0 )
    return "";
  std::string strContent;
  char        buf[4096];
  ssize_t     n;
  while( strContent.size( ) < MAX_LINE &&
         ( n = read( fd, buf, sizeof( buf ) ) ) > 0 )
    strContent.append( buf, (size_t)n );
  close( fd );
  return strContent;
}

// The player number of a player process: its "-n N" argument; -1 if none.
int playerNumber( const std::string &strCmdline )
{
  std::string strPrevious;
  size_t      iStart = 0;
  while( iStart < strCmdline.size( ) )
  {
    size_t iEnd = strCmdline.find( '\0', iStart );
    if( iEnd == std::string::npos )
      iEnd = strCmdline.size( );
    std::string strArg = strCmdline.substr( iStart, iEnd - iStart );
    if( strPrevious == "-n" )
    {
      char *pEnd = nullptr;
      long  l = std::strtol( strArg.c_str( ), &pEnd, 10 );
      return ( *pEnd == '\0' && l >= 1 && l <= 11 ) ? (int)l : -1;
    }
    strPrevious = strArg;
    iStart = iEnd + 1;
  }
  return -1;
}

// A shell running a team's start script, or a helper such a script calls:
// not one of the team's programs.
bool isHelper( const std::string &strProc )
{
  char    strExe[4096];
  ssize_t n = readlink( ( strProc + "/exe" ).c_str( ), strExe,
                        sizeof( strExe ) - 1 );
  if( n <= 0 )
    return true;  // gone, or a kernel thread
  strExe[n] = '\0';
  const char *strBase = std::strrchr( strExe, '/' );
  strBase = strBase ? strBase + 1 : strExe;
  for( const char *strHelper :
       { "sh", "bash", "dash", "zsh", "ksh", "busybox", "sleep", "timeout",
         "env", "nohup", "setsid", "stdbuf" } )
    if( std::strcmp( strBase, strHelper ) == 0 )
      return true;
  return false;
}

}  // namespace

RecordFollower::RecordFollower( const std::string &strFile )
  : m_strFile( strFile ), m_bRcg( endsWith( strFile, ".rcg" ) )
{
}

void RecordFollower::readLine( const std::string &strLine )
{
  int  iTime, iA, iB;
  char strA[64], strB[64];
  if( m_bRcg )
  {
    if( std::sscanf( strLine.c_str( ), "(show %d", &iTime ) == 1 )
      iCycle = iTime;
    else if( std::sscanf( strLine.c_str( ), "(playmode %d %63[^) ]", &iTime,
                          strA ) == 2 )
      strPlayMode = strA;
    else if( std::sscanf( strLine.c_str( ), "(team %d %63s %63s %d %d", &iTime,
                          strA, strB, &iA, &iB ) == 5 )
    {
      iScoreLeft = iA;
      iScoreRight = iB;
    }
    return;
  }
  // "<cycle> <stopped> m <mode> <left> <right>" and the objects' lines
  if( std::sscanf( strLine.c_str( ), "%d %d m %63s %d %d", &iTime, &iA, strA,
                   &iScoreLeft, &iScoreRight ) >= 3 )
    strPlayMode = strA;
  if( std::sscanf( strLine.c_str( ), "%d", &iTime ) == 1 && iTime >= 0 )
    iCycle = iTime;
}

bool RecordFollower::poll( )
{
  int fd = open( m_strFile.c_str( ), O_RDONLY );
  if( fd < 0 )
    return false;
  int iCycleBefore = iCycle, iLeftBefore = iScoreLeft,
      iRightBefore = iScoreRight;
  std::string strModeBefore = strPlayMode;
  char        buf[65536];
  size_t      iRead = 0;
  ssize_t     n;
  while( iRead < POLL_BYTES &&
         ( n = pread( fd, buf, sizeof( buf ), m_iOffset ) ) > 0 )
  {
    m_iOffset += n;
    iRead += (size_t)n;
    for( ssize_t i = 0; i < n; i++ )
    {
      if( buf[i] == '\n' )
      {
        if( ! m_bSkipping )
          readLine( m_strPartial );
        m_strPartial.clear( );
        m_bSkipping = false;
      }
      else if( m_strPartial.size( ) >= MAX_LINE )
      {
        m_strPartial.clear( );
        m_bSkipping = true;
      }
      else if( ! m_bSkipping )
        m_strPartial += buf[i];
    }
  }
  close( fd );
  return iCycle != iCycleBefore || iScoreLeft != iLeftBefore ||
         iScoreRight != iRightBefore || strPlayMode != strModeBefore;
}

bool ProcessCpu::isLongLived( ) const
{
  return lastSeen - firstSeen >= std::chrono::milliseconds( LONG_LIVED_MS );
}

bool TeamCpu::hasOurPlayers( ) const
{
  for( const double dSeconds : adSeconds )
    if( dSeconds >= 0 )
      return true;
  return false;
}

std::vector<ProcessCpu> TeamCpu::players( ) const
{
  std::vector<ProcessCpu> result;
  for( const auto &entry : processes )
    if( ! entry.second.isCoach( ) && entry.second.isLongLived( ) )
      result.push_back( entry.second );
  return result;
}

double TeamCpu::secondsPerPlayerCycle( int iCycles ) const
{
  std::vector<double> seconds;
  if( hasOurPlayers( ) )
    std::copy_if( std::begin( adSeconds ), std::end( adSeconds ),
                  std::back_inserter( seconds ),
                  []( double d ) { return d >= 0; } );
  else
    for( const ProcessCpu &process : players( ) )
      seconds.push_back( process.dSeconds );
  if( seconds.empty( ) || iCycles <= 0 )
    return -1;
  return std::accumulate( seconds.begin( ), seconds.end( ), 0.0 ) /
         (double)seconds.size( ) / iCycles;
}

// The processor time of all threads of a process from the scheduler's own
// count, to the nanosecond (the first field of each thread's schedstat): the
// clock ticks of its stat file come in steps of 10 ms, more than a player
// spends in a short match. The ticks also hold threads that have ended, so
// the larger of the two counts.
double processorSeconds( const std::string &strProc, double dTickSeconds )
{
  DIR *dir = opendir( ( strProc + "/task" ).c_str( ) );
  if( dir == nullptr )
    return dTickSeconds;
  double dSeconds = 0;
  while( dirent *entry = readdir( dir ) )
  {
    if( entry->d_name[0] == '.' )
      continue;
    std::string strSched = readProcFile( strProc + "/task/" + entry->d_name +
                                         "/schedstat" );
    dSeconds += std::strtod( strSched.c_str( ), nullptr ) / 1e9;
  }
  closedir( dir );
  return std::max( dSeconds, dTickSeconds );
}

void sampleTeamCpu( pid_t pidGroup, TeamCpu *cpu )
{
  DIR *dir = opendir( "/proc" );
  if( dir == nullptr )
    return;
  const double dTicks = (double)sysconf( _SC_CLK_TCK );
  const auto   now = std::chrono::steady_clock::now( );
  while( dirent *entry = readdir( dir ) )
  {
    char *pEnd = nullptr;
    long  lPid = std::strtol( entry->d_name, &pEnd, 10 );
    if( *pEnd != '\0' || lPid <= 0 )
      continue;
    std::string strProc = std::string( "/proc/" ) + entry->d_name;
    std::string strStat = readProcFile( strProc + "/stat" );
    // "pid (comm) state ppid pgrp ..."; the name may hold blanks and brackets
    size_t iOpen = strStat.find( '(' ), iClose = strStat.rfind( ')' );
    if( iOpen == std::string::npos || iClose == std::string::npos ||
        iClose < iOpen )
      continue;
    std::istringstream is( strStat.substr( iClose + 1 ) );
    std::string        strField;
    long               lGroup = 0;
    double             dUser = 0, dSystem = 0;
    // fields 3 to 15: state, ppid, pgrp, ..., utime (14), stime (15)
    for( int iField = 3; iField <= 15 && is >> strField; iField++ )
    {
      if( iField == 5 )
        lGroup = std::strtol( strField.c_str( ), nullptr, 10 );
      else if( iField == 14 )
        dUser = std::strtod( strField.c_str( ), nullptr );
      else if( iField == 15 )
        dSystem = std::strtod( strField.c_str( ), nullptr );
    }
    if( ! is || lGroup != (long)pidGroup || isHelper( strProc ) )
      continue;
    ProcessCpu &process = cpu->processes[(pid_t)lPid];
    if( process.pid == 0 )
      process.firstSeen = now;
    process.lastSeen = now;
    process.pid = (pid_t)lPid;
    process.strName = strStat.substr( iOpen + 1, iClose - iOpen - 1 );
    process.dSeconds = processorSeconds( strProc,
                                         ( dUser + dSystem ) / dTicks );
    if( process.strName == "player" )
    {
      process.iNumber = playerNumber( readProcFile( strProc + "/cmdline" ) );
      // a player's CPU time only grows; what else shows up briefly under
      // its name and number (LeakSanitizer's tracer at exit) has less
      if( process.iNumber > 0 )
        cpu->adSeconds[process.iNumber] = std::max(
            cpu->adSeconds[process.iNumber], process.dSeconds );
    }
  }
  closedir( dir );
}

namespace
{

// The first line of a player's log (its shutdown statistics) that begins
// with strStart; empty when there is none.
std::string statisticsLine( const std::string &strTeamDir, int iNumber,
                            const std::string &strStart )
{
  std::ifstream in( strTeamDir + "/player-" + std::to_string( iNumber ) +
                    ".log" );
  std::string   strLine;
  while( std::getline( in, strLine ) )
    if( strLine.compare( 0, strStart.size( ), strStart ) == 0 )
      return strLine;
  return "";
}

}  // namespace

int readHoles( const std::string &strTeamDir, int iNumber )
{
  std::string strLine = statisticsLine( strTeamDir, iNumber,
                                        "   Number of holes: " );
  int         iHoles = -1;  // left as it is when the line is not there
  std::sscanf( strLine.c_str( ), "   Number of holes: %d", &iHoles );
  return iHoles;
}

double readCpuSeconds( const std::string &strTeamDir, int iNumber )
{
  std::string strLine = statisticsLine( strTeamDir, iNumber, "   CPU time: " );
  double      dUser = 0, dSystem = 0;
  if( std::sscanf( strLine.c_str( ), "   CPU time: %lf s user, %lf s system",
                   &dUser, &dSystem ) == 2 )
    return dUser + dSystem;
  return -1;
}

void takeLoggedCpu( const std::string &strTeamDir, TeamCpu *cpu )
{
  for( int iNr = 1; iNr < (int)std::size( cpu->adSeconds ); iNr++ )
    cpu->adSeconds[iNr] = std::max( cpu->adSeconds[iNr],
                                    readCpuSeconds( strTeamDir, iNr ) );
}
