/*
 * Writes text for switched-on levels to a stream, and measures, counts and rate-limits what a
 * program reports. A log call first tries an atomic bit without locking, then takes mutex_stream,
 * checks the set of levels and writes header and text. logFromSignal only appends to a pending
 * string, which a later printf-style log, logWithTime or logSignal writes out. Functions ending in
 * Locked expect the caller to hold the mutex already. ErrorLine bypasses Logger: it collects one
 * line and writes it to std::cerr on destruction, unless a ReportLimiter silences it.
 */
#include "Logger.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <iomanip>
#include <sstream>

// Both loggers start with just level 0 on, from the range 0..0. They are built during static
// initialisation, so a static object in another source file must not rely on them in its
// constructor.
Logger Log( std::cout, 0, 0 );
Logger LogDraw( std::cout, 0, 0 );

namespace
{

// Pending lines beyond this size are written out at once, so that the
// deferred text neither grows without bound nor allocates during play.
const std::string::size_type MAX_PENDING = 16 * 1024;

// A single range switching on more levels than this is refused: the range
// comes from the command line and must not exhaust memory.
const long long MAX_LEVELS_IN_RANGE = 100000;

// Formats into strBuf (Logger::MAX_LOG_LINE characters). A failure or a cut
// text is reported; the buffer always holds a terminated text afterwards.
void formatMessage( char *strBuf, const char *str, va_list ap )
{
  // Starting at -1 sends a null format down the same path as a failed vsnprintf.
  int iLen = -1;
  if( str != nullptr )
    iLen = vsnprintf( strBuf, Logger::MAX_LOG_LINE, str, ap );
  if( iLen < 0 )
    strBuf[0] = '\0';
  // vsnprintf returns the length the whole text would have had, so a result equal to the buffer
  // size already means that the last character was lost. The report goes straight to std::cerr
  // because the calling log function holds mutex_stream, which a thread cannot lock twice.
  if( iLen < 0 || iLen >= Logger::MAX_LOG_LINE )
    std::cerr << "Logger::log, buffer is too small!\n";
}

}  // namespace

/*****************************************************************************/
/********************************* Timing ************************************/
/*****************************************************************************/

Timing::Timing( )
{
  restartTime( );
}

void Timing::restartTime( )
{
  // This is wall-clock time, which can be set back; an elapsed time may therefore come out
  // negative.
  gettimeofday( &time1, nullptr );
}

// The difference is in seconds and iFactor sets the unit of the result: 1000 gives milliseconds.
double Timing::getElapsedTime( int iFactor ) const
{
  struct timeval time2;
  gettimeofday( &time2, nullptr );
  return getTimeDifference( time2, time1 ) * iFactor;
}

// Returns tv1 minus tv2 in seconds, so the later time goes first. For 12 s 100000 us and 10 s
// 900000 us it adds 2 and -0.8 to get 1.2; no borrow between the fields is needed.
double Timing::getTimeDifference( struct timeval tv1, struct timeval tv2 )
{
  return ( (double)tv1.tv_sec - (double)tv2.tv_sec ) +
         ( (double)tv1.tv_usec - (double)tv2.tv_usec ) / 1000000.0;
}

void Timing::printTimeDiffWithText( std::ostream &os, const char *str,
                                    int iFactor ) const
{
  // Zero-fill only this field; the stream may be shared with other output.
  char cFill = os.fill( '0' );
  // The width applies to the next output only, which is why the fill character alone has to be
  // restored.
  os << std::setw( 6 ) << getElapsedTime( iFactor );
  os.fill( cFill );
  os << ":" << ( str != nullptr ? str : "" ) << std::endl;
}

/*****************************************************************************/
/********************************* Logger ************************************/
/*****************************************************************************/

Logger::Logger( std::ostream &o, int iMinLogLevel, int iMaxLogLevel )
  : m_os( &o )
{
  // The bits must be cleared before addLogRange sets some of them. Relaxed order is enough, as no
  // other thread can know the object yet.
  for( std::atomic<uint64_t> &iBits : m_iLevelBits )
    iBits.store( 0, std::memory_order_relaxed );
  m_strHeader[0] = '\0';
  // logFromSignal tests the size before it appends, so the string can grow past MAX_PENDING by one
  // entry; the extra room is for that.
  m_strSignal.reserve( MAX_PENDING + 2 * MAX_LOG_LINE );
  addLogRange( iMinLogLevel, iMaxLogLevel );
  m_timing.restartTime( );
}

bool Logger::log( int iLevel, const char *str, ... )
{
  bool bOn;
  // A clear bit ends the call without the lock, which keeps switched-off levels cheap. A set bit,
  // or a level without a bit, goes on to the check under the lock.
  if( isInLogLevelFast( iLevel, &bOn ) && ! bOn )
    return false;
  std::lock_guard<std::mutex> lock( mutex_stream );
  if( ! isInLogLevelLocked( iLevel ) )
    return false;
  // Pending lines are older than this one, so they are written first.
  logSignalLocked( );

  char    strBuf[MAX_LOG_LINE];
  va_list ap;
  va_start( ap, str );
  formatMessage( strBuf, str, ap );
  va_end( ap );

  *m_os << m_strHeader << strBuf << std::endl;
  return true;
}

bool Logger::logWithTime( int iLevel, const char *str, ... )
{
  bool bOn;
  if( isInLogLevelFast( iLevel, &bOn ) && ! bOn )
    return false;
  std::lock_guard<std::mutex> lock( mutex_stream );
  if( ! isInLogLevelLocked( iLevel ) )
    return false;
  logSignalLocked( );

  char    strBuf[MAX_LOG_LINE];
  va_list ap;
  va_start( ap, str );
  formatMessage( strBuf, str, ap );
  va_end( ap );

  char strLine[MAX_HEADER + MAX_LOG_LINE];
  // Header and text are joined first so that the elapsed milliseconds come before both on the
  // line.
  snprintf( strLine, sizeof( strLine ), "%s%s", m_strHeader, strBuf );
  m_timing.printTimeDiffWithText( *m_os, strLine, 1000 );
  return true;
}

// Stores the line in memory instead of writing it. Time and header are taken now, so the entry
// keeps the values of this moment even if the header changes before it is written.
bool Logger::logFromSignal( int iLevel, const char *str, ... )
{
  bool bOn;
  if( isInLogLevelFast( iLevel, &bOn ) && ! bOn )
    return false;
  std::lock_guard<std::mutex> lock( mutex_stream );
  if( ! isInLogLevelLocked( iLevel ) )
    return false;

  char    strBuf[MAX_LOG_LINE];
  va_list ap;
  va_start( ap, str );
  formatMessage( strBuf, str, ap );
  va_end( ap );

  char strTime[64];
  snprintf( strTime, sizeof( strTime ),
            "%2.2f: ", m_timing.getElapsedTime( 1000 ) );

  if( m_strSignal.size( ) > MAX_PENDING )
    logSignalLocked( );
  m_strSignal += strTime;
  m_strSignal += m_strHeader;
  m_strSignal += strBuf;
  m_strSignal += '\n';
  return true;
}

// Takes std::string arguments only; a string literal picks the printf-style overload, where a
// percent sign is a format. This one adds no newline, does not flush and leaves pending lines
// where they are, so the caller supplies the line end.
bool Logger::log( int iLevel, std::string str )
{
  bool bOn;
  if( isInLogLevelFast( iLevel, &bOn ) && ! bOn )
    return false;
  std::lock_guard<std::mutex> lock( mutex_stream );
  if( ! isInLogLevelLocked( iLevel ) )
    return false;
  *m_os << m_strHeader << str;
  return true;
}

void Logger::logSignal( )
{
  std::lock_guard<std::mutex> lock( mutex_stream );
  logSignalLocked( );
}

// The caller must hold mutex_stream. With nothing pending it writes nothing, not even the leading
// newline.
void Logger::logSignalLocked( )
{
  if( m_strSignal.empty( ) )
    return;
  *m_os << "\n" << m_strSignal;
  m_os->flush( );
  m_strSignal.clear( );
}

void Logger::restartTimer( )
{
  std::lock_guard<std::mutex> lock( mutex_stream );
  m_timing.restartTime( );
}

Timing Logger::getTiming( ) const
{
  std::lock_guard<std::mutex> lock( mutex_stream );
  return m_timing;
}

bool Logger::isInLogLevel( int iLevel ) const
{
  bool bOn;
  if( isInLogLevelFast( iLevel, &bOn ) )
    return bOn;
  std::lock_guard<std::mutex> lock( mutex_stream );
  return isInLogLevelLocked( iLevel );
}

bool Logger::isInLogLevelLocked( int iLevel ) const
{
  return m_setLogLevels.find( iLevel ) != m_setLogLevels.end( );
}

// Whether the level's bit answers without the lock; *pbOn then says
// whether it is on.
bool Logger::isInLogLevelFast( int iLevel, bool *pbOn ) const
{
  // False here means that there is no quick answer, not that the level is off; *pbOn is then left
  // unset and the caller must look in the set under the lock.
  if( iLevel < 0 || iLevel >= NR_LEVEL_BITS )
    return false;
  // Each word holds 64 levels: level 70 is bit 6 of word 1.
  uint64_t iBits = m_iLevelBits[iLevel / 64].load( std::memory_order_acquire );
  *pbOn = ( iBits >> ( iLevel % 64 ) ) & 1;
  return true;
}

void Logger::switchLevelOnLocked( int iLevel )
{
  // The set takes every level, including negative ones and those too large for a bit. It is filled
  // before the bit is set, and the shifted 1 must be 64 bits wide to reach the upper half of a
  // word.
  m_setLogLevels.insert( iLevel );
  if( iLevel >= 0 && iLevel < NR_LEVEL_BITS )
    m_iLevelBits[iLevel / 64].fetch_or( uint64_t( 1 ) << ( iLevel % 64 ),
                                        std::memory_order_release );
}

bool Logger::addLogLevel( int iLevel )
{
  std::lock_guard<std::mutex> lock( mutex_stream );
  switchLevelOnLocked( iLevel );
  return true;
}

bool Logger::addLogRange( int iMin, int iMax )
{
  // An empty range is no error, so a Logger can be constructed with no level on, for example with
  // 1 and 0.
  if( iMin > iMax )
    return true;
  // The difference is one less than the number of levels: 0..99999 is accepted and 0..100000
  // refused. Widening before the subtraction avoids int overflow for bounds far apart.
  if( (long long)iMax - (long long)iMin >= MAX_LEVELS_IN_RANGE )
  {
    ERROR_LINE << "range " << iMin << ".." << iMax << " holds too many levels";
    return false;
  }
  std::lock_guard<std::mutex> lock( mutex_stream );
  // Counting in a wider type keeps iMax == INT_MAX from overflowing.
  for( long long i = iMin; i <= iMax; i++ )
    switchLevelOnLocked( (int)i );
  return true;
}

std::string Logger::getHeader( ) const
{
  std::lock_guard<std::mutex> lock( mutex_stream );
  return std::string( m_strHeader );
}

bool Logger::setHeader( const char *str )
{
  std::lock_guard<std::mutex> lock( mutex_stream );
  // Passing the text through %s keeps percent signs in it literal, and a header that is too long
  // is cut to fit.
  snprintf( m_strHeader, sizeof( m_strHeader ), "%s",
            str != nullptr ? str : "" );
  return true;
}

bool Logger::setHeader( int i )
{
  std::lock_guard<std::mutex> lock( mutex_stream );
  snprintf( m_strHeader, sizeof( m_strHeader ), " %d: ", i );
  return true;
}

bool Logger::setHeader( int i1, int i2 )
{
  std::lock_guard<std::mutex> lock( mutex_stream );
  snprintf( m_strHeader, sizeof( m_strHeader ), "(%d, %d) ", i1, i2 );
  return true;
}

bool Logger::setOutputStream( std::ostream &os )
{
  std::lock_guard<std::mutex> lock( mutex_stream );
  // Only the address is kept, so the stream must outlive its use here. Lines still pending will go
  // to the new stream.
  m_os = &os;
  return true;
}

std::ostream &Logger::getOutputStream( )
{
  // The lock covers reading the pointer only; what a caller writes through the returned stream is
  // not guarded by it.
  std::lock_guard<std::mutex> lock( mutex_stream );
  return *m_os;
}

void Logger::showLogLevels( std::ostream &os ) const
{
  std::lock_guard<std::mutex> lock( mutex_stream );
  for( int iLevel : m_setLogLevels )
    os << iLevel << " ";
  os << std::endl;
}

/*****************************************************************************/
/**************************** DurationHistogram ******************************/
/*****************************************************************************/

DurationHistogram::DurationHistogram( )
  : m_iCount( 0 ), m_dSumMs( 0.0 ), m_dMaxMs( 0.0 )
{
  for( int &iCount : m_iCounts )
    iCount = 0;
}

void DurationHistogram::add( double dMs )
{
  if( ! ( dMs >= 0.0 ) )  // a clock step back, or not a number
    dMs = 0.0;
  double dBucket = dMs * 1000.0 / BUCKET_US;
  // The comparison is done in double because converting a value too large for int is undefined.
  // Everything beyond the regular buckets, infinity included, is counted at index NR_BUCKETS.
  int    iBucket = ( dBucket < NR_BUCKETS ) ? (int)dBucket : NR_BUCKETS;
  m_iCounts[iBucket]++;
  m_iCount++;
  m_dSumMs += dMs;
  if( dMs > m_dMaxMs )
    m_dMaxMs = dMs;
}

int DurationHistogram::getCount( ) const
{
  return m_iCount;
}

double DurationHistogram::getMean( ) const
{
  return ( m_iCount > 0 ) ? m_dSumMs / m_iCount : 0.0;
}

double DurationHistogram::getMax( ) const
{
  return m_dMaxMs;
}

double DurationHistogram::getPercentile( double dFraction ) const
{
  if( m_iCount == 0 )
    return 0.0;
  // the smallest bucket below whose upper edge at least that many lie
  double    dWanted = dFraction * m_iCount;
  long long iSeen = 0;
  for( int i = 0; i < NR_BUCKETS; i++ )
  {
    iSeen += m_iCounts[i];
    // With counts 5, 4 and 1 and a fraction of 0.9, 9 are wanted and the second bucket reaches
    // them. Requiring iSeen > 0 makes a fraction of 0 skip empty leading buckets, and the upper
    // edge is capped so that the result never exceeds the largest duration added.
    if( iSeen >= dWanted && iSeen > 0 )
      return std::min( ( i + 1 ) * BUCKET_US / 1000.0, m_dMaxMs );
  }
  return m_dMaxMs;  // in the open last bucket
}

/****************************** ReportLimiter *********************************/
/*****************************************************************************/

ReportLimiter::ReportLimiter( double dIntervalSec )
  : m_dIntervalSec( dIntervalSec ), m_dLastReport( 0.0 ), m_bReported( false ),
    m_iSuppressed( 0 )
{
}

bool ReportLimiter::allow( double dNow, int *piSuppressed )
{
  // The interval runs from the last allowed report; refused calls do not extend it. With an
  // interval of 5, calls at 10, 12, 14 and 15 give yes, no, no, yes, the last with 2 suppressed.
  // m_bReported lets the first call through whatever the clock reads.
  if( m_bReported && dNow - m_dLastReport < m_dIntervalSec )
  {
    if( m_iSuppressed < INT_MAX )
      m_iSuppressed++;
    return false;
  }
  // The count restarts even if the caller passes null and so never learns it.
  if( piSuppressed != nullptr )
    *piSuppressed = m_iSuppressed;
  m_iSuppressed = 0;
  m_dLastReport = dNow;
  m_bReported = true;
  return true;
}

/******************************** ErrorLine ***********************************/

ErrorLine::ErrorLine( const char *strPrettyFunction )
  : m_strLine( "(" + functionName( strPrettyFunction ) + ") " ),
    m_bWrite( true ), m_iSuppressed( 0 )
{
}

ErrorLine::ErrorLine( const char *strPrettyFunction, ReportLimiter &limiter )
  : m_bWrite( false ), m_iSuppressed( 0 )
{
  // The limiter decides once, at construction; a refused line skips the work on the function name
  // and stays silent to the end.
  m_bWrite = limiter.allow( secondsNow( ), &m_iSuppressed );
  if( m_bWrite )
    m_strLine = "(" + functionName( strPrettyFunction ) + ") ";
}

ErrorLine::~ErrorLine( )
{
  if( ! m_bWrite )
    return;
  if( m_iSuppressed > 0 )
    m_strLine += " (" + std::to_string( m_iSuppressed ) +
                 " more since the last report)";
  // The line is completed first and sent in a single output operation, which helps to keep it
  // whole when several threads report.
  m_strLine += '\n';
  std::cerr << m_strLine << std::flush;
}

ErrorLine &ErrorLine::operator<<( const char *str )
{
  if( m_bWrite )
    m_strLine += ( str != nullptr ) ? str : "(null)";
  return *this;
}

std::string ErrorLine::functionName( const char *strPrettyFunction )
{
  if( strPrettyFunction == nullptr )
    return "";
  std::string str( strPrettyFunction );
  // the name ends at the parameter list; the return type ends at a blank
  size_t iEnd = str.find( '(' );
  if( iEnd == std::string::npos )
    iEnd = str.size( );
  // Searching backwards from the parenthesis ignores blanks in the parameter list: "bool
  // Logger::log(int, std::string)" gives "Logger::log". The loop below drops a * or & that is
  // attached to the name.
  size_t iStart = str.rfind( ' ', iEnd );
  iStart = ( iStart == std::string::npos ) ? 0 : iStart + 1;
  while( iStart < iEnd && ( str[iStart] == '*' || str[iStart] == '&' ) )
    iStart++;
  std::string       strName = str.substr( iStart, iEnd - iStart );
  const std::string strAnonymous = "{anonymous}::";
  if( strName.compare( 0, strAnonymous.size( ), strAnonymous ) == 0 )
    strName.erase( 0, strAnonymous.size( ) );
  return strName;
}

// The starting point of this clock is arbitrary, so only differences between two calls mean
// anything. It never runs backwards, which suits the intervals of ReportLimiter.
double secondsNow( )
{
  return std::chrono::duration<double>(
             std::chrono::steady_clock::now( ).time_since_epoch( ) )
      .count( );
}
