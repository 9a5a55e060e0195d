/*
 * Turns each datagram into one line of a recording file. fromEnvironment decides whether there is
 * a recorder at all and hands one out only when its file is open. After that, received and sent
 * both end in writeLine, which builds the line in a stack buffer and passes it to a single write.
 * received also picks the cycle out of sense_body messages, and this shared number stamps the
 * following lines of both directions.
 */
#include "MessageRecorder.h"
#include "Logger.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace
{

// A datagram is at most 4096 bytes; every byte may double when escaped.
const int MAX_LINE = 2 * 4096 + 64;

long monotonicMs( )
{
  struct timespec ts;
  clock_gettime( CLOCK_MONOTONIC, &ts );
  return (long)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

// Appends str to buf at *pi, never past iSize - 1.
void append( char *buf, int iSize, int *pi, const char *str )
{
  while( *str != '\0' && *pi < iSize - 1 )
    buf[( *pi )++] = *str++;
}

// Appends a decimal number without the formatting functions, which a
// signal handler must not call.
void appendLong( char *buf, int iSize, int *pi, long l )
{
  char          digits[24];
  int           n = 0;
  bool          bNegative = l < 0;
  // Negating in unsigned arithmetic also works for the smallest long, whose positive counterpart
  // does not fit into a long.
  unsigned long u = bNegative ? 0UL - (unsigned long)l : (unsigned long)l;
  do
  {
    digits[n++] = (char)( '0' + u % 10 );
    u /= 10;
  } while( u != 0 && n < (int)sizeof( digits ) );
  if( bNegative && *pi < iSize - 1 )
    buf[( *pi )++] = '-';
  // The digits were collected from the lowest up, so they are copied out backwards: 407 is stored
  // as 7, 0, 4.
  while( n > 0 && *pi < iSize - 1 )
    buf[( *pi )++] = digits[--n];
}

// The cycle of "(sense_body N ...", or -1 when strText is none.
int senseBodyCycle( const char *strText )
{
  const char *strPrefix = "(sense_body ";
  size_t      iLen = strlen( strPrefix );
  if( strncmp( strText, strPrefix, iLen ) != 0 )
    return -1;
  // The limit also keeps the result within an int. Reading stops at the first character that is
  // not a digit, so "(sense_body 37 (view" gives 37.
  long l = 0;
  for( const char *p = strText + iLen; *p >= '0' && *p <= '9'; p++ )
    if( ( l = l * 10 + ( *p - '0' ) ) > 1000000000L )
      return -1;  // no cycle is that large: not trusted
  return (int)l;
}

}  // namespace

MessageRecorder::MessageRecorder( const char *strFile, const char *strClient )
  : m_fd( -1 ), m_lStartMs( monotonicMs( ) ), m_iCycle( -1 )
{
  snprintf( m_strClient, sizeof( m_strClient ), "%s", strClient );
  // O_TRUNC discards an earlier recording of the same name, and O_CLOEXEC keeps the descriptor out
  // of programs started by exec.
  m_fd = open( strFile, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC,
               0644 );
  if( m_fd < 0 )
    ERROR_LINE << "cannot record into " << strFile << ": " << strerror( errno );
}

MessageRecorder::~MessageRecorder( )
{
  if( m_fd >= 0 )
    close( m_fd );
}

void MessageRecorder::writeLine( char cDir, const char *strText )
{
  if( m_fd < 0 || strText == nullptr )
    return;
  char buf[MAX_LINE];
  int  i = 0;
  appendLong( buf, MAX_LINE, &i, monotonicMs( ) - m_lStartMs );
  append( buf, MAX_LINE, &i, " " );
  appendLong( buf, MAX_LINE, &i,
              __atomic_load_n( &m_iCycle, __ATOMIC_RELAXED ) );
  char strDir[4] = { ' ', cDir, ' ', '\0' };
  append( buf, MAX_LINE, &i, strDir );
  append( buf, MAX_LINE, &i, m_strClient );
  append( buf, MAX_LINE, &i, " " );
  // Stopping at MAX_LINE - 3 leaves room for a two-character escape plus the final line feed; a
  // longer text is cut off.
  for( const char *p = strText; *p != '\0' && i < MAX_LINE - 3; p++ )
  {
    if( *p == '\n' )
    {
      buf[i++] = '\\';
      buf[i++] = 'n';
    }
    else
      buf[i++] = *p;
  }
  buf[i++] = '\n';
  // one write per line: lines of different threads never interleave
  ssize_t n = write( m_fd, buf, (size_t)i );
  (void)n;  // a lost line is no reason to stop
}

void MessageRecorder::received( const char *strText )
{
  if( m_fd < 0 || strText == nullptr )
    return;
  // The cycle is stored before the line is written, so a sense_body line already carries its own
  // cycle.
  int iCycle = senseBodyCycle( strText );
  if( iCycle >= 0 )
    __atomic_store_n( &m_iCycle, iCycle, __ATOMIC_RELAXED );
  writeLine( 'R', strText );
}

void MessageRecorder::sent( const char *strText )
{
  writeLine( 'S', strText );
}

MessageRecorder *MessageRecorder::fromEnvironment( int iPlayerNumber )
{
  const char *strFolder = getenv( "QUELLOR_RECORD" );
  if( strFolder == nullptr || strFolder[0] == '\0' )
    return nullptr;
  std::string strFile = std::string( strFolder ) + "/player-" +
                        std::to_string( iPlayerNumber ) + ".msgs";
  std::string      strClient = "P" + std::to_string( iPlayerNumber );
  MessageRecorder *recorder = new MessageRecorder( strFile.c_str( ),
                                                   strClient.c_str( ) );
  // The constructor has already reported the failed open, so callers need only test for null.
  if( ! recorder->isRecording( ) )
  {
    delete recorder;
    return nullptr;
  }
  return recorder;
}
