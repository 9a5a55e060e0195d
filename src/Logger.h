#ifndef LOGGER_H
#define LOGGER_H

#include <sys/time.h>

#include <atomic>
#include <cstdint>
#include <iostream>
#include <mutex>
#include <set>
#include <sstream>
#include <string>

// Seconds on a steady clock (any fixed origin): for time-outs and for the
// report limiters, which a change of the wall clock must not upset.
double secondsNow( );

// Wall-clock stopwatch with microsecond resolution.
class Timing
{
  struct timeval time1;

public:
  Timing( );

  void          restartTime( );
  double        getElapsedTime( int iFactor = 1 ) const;
  static double getTimeDifference( struct timeval tv1, struct timeval tv2 );
  void          printTimeDiffWithText( std::ostream &os, const char *str,
                                       int iFactor = 1000 ) const;
};

// Writes debugging output selectively by numeric level. Every operation may
// be called from several threads: the stream, the pending text and the
// level set are guarded by mutex_stream. The low levels are also kept as
// bits that are read without the lock: most calls are for levels that are
// off, and they return after one load. Levels are only ever switched on.
class Logger
{
public:
  static const int MAX_LOG_LINE = 3072;  // formatted message incl. zero byte
  static const int MAX_HEADER = 128;     // header incl. zero byte

private:
  Timing                m_timing;
  std::set<int>         m_setLogLevels;
  static const int      NR_LEVEL_BITS = 1024;
  std::atomic<uint64_t> m_iLevelBits[NR_LEVEL_BITS / 64];
  mutable std::mutex    mutex_stream;
  char                  m_strHeader[MAX_HEADER];
  std::ostream         *m_os;
  std::string           m_strSignal;  // deferred lines, written by logSignal

  bool isInLogLevelLocked( int iLevel ) const;
  bool isInLogLevelFast( int iLevel, bool *pbOn ) const;
  void switchLevelOnLocked( int iLevel );
  void logSignalLocked( );

public:
  Logger( std::ostream &o = std::cout, int iMinLogLevel = 0,
          int iMaxLogLevel = 0 );

  bool log( int iLevel, const char *str, ... )
      __attribute__( ( format( printf, 3, 4 ) ) );
  bool logWithTime( int iLevel, const char *str, ... )
      __attribute__( ( format( printf, 3, 4 ) ) );
  bool logFromSignal( int iLevel, const char *str, ... )
      __attribute__( ( format( printf, 3, 4 ) ) );
  bool log( int iLevel, std::string str );
  void logSignal( );

  void   restartTimer( );
  Timing getTiming( ) const;

  bool isInLogLevel( int iLevel ) const;
  bool addLogLevel( int iLevel );
  bool addLogRange( int iMin, int iMax );

  std::string getHeader( ) const;
  bool        setHeader( const char *str );
  bool        setHeader( int i );
  bool        setHeader( int i1, int i2 );

  bool          setOutputStream( std::ostream &os );
  std::ostream &getOutputStream( );

  void showLogLevels( std::ostream &os ) const;
};

// How long the cycles' work took, counted in buckets of 10 microseconds up to
// 20 ms (longer ones share the last bucket): cheap enough to add every cycle,
// and it gives percentiles at shutdown without keeping every duration.
class DurationHistogram
{
public:
  static const int NR_BUCKETS = 2000;
  static const int BUCKET_US = 10;

private:
  int    m_iCounts[NR_BUCKETS + 1];
  int    m_iCount;
  double m_dSumMs;
  double m_dMaxMs;

public:
  DurationHistogram( );

  void   add( double dMs );
  int    getCount( ) const;
  double getMean( ) const;
  double getMax( ) const;
  // The upper edge of the bucket that holds the given fraction (0..1) of
  // the durations (at most the longest one), in ms; 0 when nothing was
  // added.
  double getPercentile( double dFraction ) const;
};

// Lets through at most one report per interval and counts the ones held
// back, so that a flood of bad datagrams cannot fill the error stream.
class ReportLimiter
{
  double m_dIntervalSec;
  double m_dLastReport;  // time of the last report let through
  bool   m_bReported;    // whether any report was let through yet
  int    m_iSuppressed;  // reports held back since then

public:
  explicit ReportLimiter( double dIntervalSec = 1.0 );

  // Whether a report may be written at time dNow (seconds, any fixed
  // origin). When it may, *piSuppressed gets the number of reports held
  // back since the previous one and the count starts again.
  bool allow( double dNow, int *piSuppressed );
};

// One error line on the error stream, "(Class::function) " and the text
// streamed into it, written whole when the object ends. The name comes from
// the compiler (ERROR_LINE passes __PRETTY_FUNCTION__), so it cannot drift
// from the code. Errors that input from the network can cause go through a
// ReportLimiter (LIMITED_ERROR_LINE): a line held back is not written, and
// the next one says how many were.
class ErrorLine
{
  std::string m_strLine;
  bool        m_bWrite;

public:
  explicit ErrorLine( const char *strPrettyFunction );
  ErrorLine( const char *strPrettyFunction, ReportLimiter &limiter );
  ~ErrorLine( );
  ErrorLine( const ErrorLine & ) = delete;
  ErrorLine &operator=( const ErrorLine & ) = delete;

  ErrorLine &operator<<( const char *str );
  // anything an ostream writes, as it writes it
  template <class T>
  ErrorLine &operator<<( const T &value )
  {
    if( m_bWrite )
    {
      std::ostringstream os;
      os << value;
      m_strLine += os.str( );
    }
    return *this;
  }

  // "Class::function" out of a compiler's full function signature.
  static std::string functionName( const char *strPrettyFunction );

private:
  int m_iSuppressed;
};

#define ERROR_LINE ErrorLine( __PRETTY_FUNCTION__ )
#define LIMITED_ERROR_LINE( limiter ) ErrorLine( __PRETTY_FUNCTION__, limiter )

extern Logger Log;      // text log
extern Logger LogDraw;  // drawing commands for a field viewer

#endif
