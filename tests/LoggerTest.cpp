/*
 * Checks the logging code by sending its output to string streams and comparing the text exactly,
 * or by its form where an elapsed time makes the digits unpredictable. The logger cases cover
 * which levels pass, what prefix a message gets, and how text queued by logFromSignal stays
 * pending until logSignal or a later written message puts it out. One case lets several threads
 * share a logger and then parses the result for lost, doubled or mixed lines. The rest covers time
 * differences, the duration histogram and the prefix and rate limit of error lines, with the
 * standard streams captured before the code under test runs.
 */
#include "Logger.h"

#include <gtest/gtest.h>

#include "CaptureStream.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{

// The elapsed-time prefixes are not known in advance; only their form is.
bool isTimeStamp( const std::string &str )
{
  // Looks at the character set only; e, + and - are allowed because a stream may print a very
  // small or large time in exponent form.
  return !str.empty( ) &&
         str.find_first_not_of( "0123456789.e+-" ) == std::string::npos;
}

// "%2.2f" form: digits, a point and two digits.
bool isTwoDecimals( const std::string &str )
{
  size_t iPoint = str.find( '.' );
  // For "12.34" the point is at index 2 and the size is 5, so exactly two characters follow it.
  // The last condition rules out the exponent and sign characters that isTimeStamp lets through.
  return iPoint != std::string::npos && iPoint > 0 &&
         str.size( ) == iPoint + 3 && isTimeStamp( str ) &&
         str.find_first_not_of( "0123456789." ) == std::string::npos;
}

// getline drops the line ends and also returns a last line that has none. Blank lines stay in the
// result as empty strings, so callers that count messages skip them.
std::vector<std::string> splitLines( const std::string &str )
{
  std::vector<std::string> lines;
  std::istringstream in( str );
  std::string strLine;
  while( std::getline( in, strLine ) )
    lines.push_back( strLine );
  return lines;
}

TEST( Logger, freshLoggerWritesLevelZeroOnly )
{
  std::ostringstream os;
  Logger log( os );
  EXPECT_TRUE( log.log( 0, "kick %d", 7 ) );
  EXPECT_FALSE( log.log( 1, "dash" ) );
  EXPECT_FALSE( log.logWithTime( 1, "turn" ) );
  EXPECT_FALSE( log.logFromSignal( 1, "alarm" ) );
  EXPECT_FALSE( log.log( 1, std::string( "raw" ) ) );
  // The level 1 signal message was refused, not queued, so this flush must add nothing to the
  // output.
  log.logSignal( );
  EXPECT_EQ( "kick 7\n", os.str( ) );
}

struct RangeCase
{
  std::vector<std::pair<int, int>> ranges;   // added in this order
  std::string strShown;
};

TEST( Logger, levelRangesAreInclusiveAndShownInOrder )
{
  // Level 0 appears in each result because the loggers below are built with the range 0 to 0. A
  // reversed range such as 7 to 3 adds nothing yet still counts as success, and negative levels
  // sort before 0. The last case ends at INT_MAX, where a counter stepping past the upper end
  // would overflow.
  const std::vector<RangeCase> cases = {
    { { { 3, 7 } },            "0 3 4 5 6 7 \n" },
    { { { 7, 3 } },            "0 \n" },
    { { { 20, 20 }, { 1, 2 } }, "0 1 2 20 \n" },
    { { { -2, -1 } },          "-2 -1 0 \n" },
    { { { INT_MAX - 1, INT_MAX } }, "0 2147483646 2147483647 \n" },
  };
  for( const RangeCase &c : cases )
  {
    Logger log( std::cout, 0, 0 );
    for( const auto &range : c.ranges )
      EXPECT_TRUE( log.addLogRange( range.first, range.second ) );
    std::ostringstream os;
    log.showLogLevels( os );
    EXPECT_EQ( c.strShown, os.str( ) );
  }
}

TEST( Logger, hugeRangeIsRefusedInsteadOfExhaustingMemory )
{
  CerrCapture err;
  Logger log( std::cout, 0, 0 );
  EXPECT_FALSE( log.addLogRange( 0, INT_MAX ) );
  // Position 0 means that the error text starts with the function name, not merely that it
  // contains it.
  EXPECT_EQ( 0u, err.text( ).find( "(Logger::addLogRange)" ) );
  // A refused range must leave no part of itself behind, so a level inside it stays off.
  EXPECT_FALSE( log.isInLogLevel( 5 ) );
}

struct HeaderCase
{
  // A plain function pointer is enough, since the lambdas in the table capture nothing.
  void (*set)( Logger & );
  std::string strLine;
};

TEST( Logger, headerPrecedesEveryMessage )
{
  // A single number is framed as space, number, colon, space; a pair goes in parentheses; text is
  // taken as it stands, so it must bring its own separator. A null header gives no prefix.
  const std::vector<HeaderCase> cases = {
    { []( Logger &l ) { l.setHeader( 1234 ); },        " 1234: msg\n" },
    { []( Logger &l ) { l.setHeader( 3, -4 ); },       "(3, -4) msg\n" },
    { []( Logger &l ) { l.setHeader( "P2 " ); },       "P2 msg\n" },
    { []( Logger &l ) { l.setHeader( nullptr ); },     "msg\n" },
  };
  for( const HeaderCase &c : cases )
  {
    std::ostringstream os;
    Logger log( os );
    c.set( log );
    log.log( 0, "msg" );
    EXPECT_EQ( c.strLine, os.str( ) );
  }
}

TEST( Logger, longHeaderIsCutToItsBuffer )
{
  std::ostringstream os;
  Logger log( os );
  std::string strLong( 500, 'h' );
  log.setHeader( strLong.c_str( ) );
  // One place of the buffer is kept for the terminating null, hence MAX_HEADER - 1 characters.
  EXPECT_EQ( std::string( Logger::MAX_HEADER - 1, 'h' ), log.getHeader( ) );
}

TEST( Logger, plainTextIsWrittenWithoutLineEndOrPendingText )
{
  std::ostringstream os;
  Logger log( os );
  log.setHeader( 5 );
  // Stays pending: the std::string overload called next writes the header and the text, but
  // neither flushes this message nor ends the line.
  log.logFromSignal( 0, "alarm" );
  EXPECT_TRUE( log.log( 0, std::string( "(ball)" ) ) );
  EXPECT_EQ( " 5: (ball)", os.str( ) );
}

TEST( Logger, deferredLineIsWrittenBeforeTheNextRegularMessage )
{
  std::ostringstream os;
  Logger log( os, 0, 2 );
  log.setHeader( 12 );
  EXPECT_TRUE( log.logFromSignal( 2, "alarm handler!!" ) );
  EXPECT_EQ( "", os.str( ) );

  log.log( 5, "level off" );               // a message not written keeps it
  EXPECT_EQ( "", os.str( ) );

  log.log( 1, "next" );
  // The first colon ends the time stamp and the header " 12: " follows it, which gives the two
  // spaces. The whole output is thus a line end, the time, and this tail.
  const std::string strTail = ":  12: alarm handler!!\n 12: next\n";
  std::string strOut = os.str( );
  // Must stop the test on failure: the lengths computed below are unsigned and would wrap around
  // if the output were shorter than the tail.
  ASSERT_GT( strOut.size( ), strTail.size( ) + 1 ) << strOut;
  EXPECT_EQ( '\n', strOut[0] );
  EXPECT_EQ( strTail, strOut.substr( strOut.size( ) - strTail.size( ) ) );
  EXPECT_TRUE( isTwoDecimals(
                 strOut.substr( 1, strOut.size( ) - strTail.size( ) - 1 ) ) )
    << strOut;

  log.log( 1, "again" );                   // written once only
  strOut = os.str( );
  // The first and last occurrence coincide only if the text was not written a second time.
  EXPECT_EQ( strOut.find( "alarm" ), strOut.rfind( "alarm" ) );
}

TEST( Logger, deferredTextIsWrittenOutBeforeItGrowsWithoutBound )
{
  std::ostringstream os;
  Logger log( os );
  const int iNrLines = 2000;
  std::string strMsg( 100, 'a' );
  // Queues more than 200,000 characters without a call to logSignal, so some of them must have
  // reached the stream by the check below.
  for( int i = 0; i < iNrLines; i++ )
    log.logFromSignal( 0, "%s %d", strMsg.c_str( ), i );
  EXPECT_FALSE( os.str( ).empty( ) );

  // Writes out what is still pending, so that the count covers both the early part and the rest.
  log.logSignal( );
  int iNrMessages = 0;
  for( const std::string &strLine : splitLines( os.str( ) ) )
    if( !strLine.empty( ) )
    {
      EXPECT_NE( std::string::npos, strLine.find( strMsg ) );
      iNrMessages++;
    }
  EXPECT_EQ( iNrLines, iNrMessages );
}

TEST( Logger, timedMessageHasZeroFilledMillisecondsAndLeavesFillAlone )
{
  std::ostringstream os;
  Logger log( os );
  log.setHeader( 7 );
  EXPECT_TRUE( log.logWithTime( 0, "sent %s", "(dash 100)" ) );
  const std::string strTail = ": 7: sent (dash 100)\n";
  std::string strOut = os.str( );
  ASSERT_GE( strOut.size( ), strTail.size( ) + 6 ) << strOut;
  EXPECT_EQ( strTail, strOut.substr( strOut.size( ) - strTail.size( ) ) );
  EXPECT_TRUE( isTimeStamp( strOut.substr( 0, strOut.size( ) -
                                              strTail.size( ) ) ) ) << strOut;
  // The fill character of a stream persists after use, so a zero left behind would pad later
  // output of other users of the stream.
  EXPECT_EQ( ' ', os.fill( ) );
}

TEST( Logger, overlongMessageIsCutAndReported )
{
  std::ostringstream os;
  Logger log( os );
  std::string strLong( 5000, 'x' );
  CerrCapture err;
  EXPECT_TRUE( log.log( 0, "%s", strLong.c_str( ) ) );
  log.logFromSignal( 0, "%s", strLong.c_str( ) );
  // The line end is added after the cut, so it is not lost with the excess. The deferred message
  // is missing here because nothing has flushed it, although its cut is already reported: hence
  // two error lines but one line of output.
  EXPECT_EQ( std::string( Logger::MAX_LOG_LINE - 1, 'x' ) + "\n", os.str( ) );
  EXPECT_EQ( "Logger::log, buffer is too small!\n"
             "Logger::log, buffer is too small!\n", err.text( ) );
}

TEST( Logger, nullFormatIsReportedNotDereferenced )
{
  std::ostringstream os;
  Logger log( os );
  CerrCapture err;
  const char *strNull = nullptr;
  log.log( 0, strNull );
  EXPECT_EQ( "\n", os.str( ) );
  EXPECT_EQ( "Logger::log, buffer is too small!\n", err.text( ) );
}

// Lines written by several threads at once through every path must come
// out whole, none lost and none interleaved.
TEST( Logger, concurrentWritersKeepEveryLineIntact )
{
  std::ostringstream os;
  Logger log( os );
  const int iNrThreads = 4, iNrPerThread = 300;
  std::vector<std::thread> threads;
  // t is captured by value because the loop goes on changing it while the threads run; the logger
  // is captured by reference, as sharing it is the point.
  for( int t = 0; t < iNrThreads; t++ )
    threads.emplace_back( [&log, t]( ) {
      for( int i = 0; i < iNrPerThread; i++ )
      {
        if( i % 3 == 0 )
          log.logFromSignal( 0, "<t%d i%d>", t, i );
        else if( i % 3 == 1 )
          log.logWithTime( 0, "<t%d i%d>", t, i );
        else
          log.log( 0, "<t%d i%d>", t, i );
        // Changes the header while other threads are writing, so the number in a prefix is
        // unpredictable and only its characters are checked later.
        if( t == 0 )
          log.setHeader( i );
      }
    } );
  for( std::thread &thread : threads )
    thread.join( );
  // Comes after the joins, when no thread can queue more; deferred messages still pending would
  // otherwise be counted as lost.
  log.logSignal( );

  // Each line: optional time stamp and cycle header, then one whole message.
  std::set<std::pair<int, int>> seen;
  int iNrMessages = 0;
  for( const std::string &strLine : splitLines( os.str( ) ) )
  {
    if( strLine.empty( ) )
      continue;
    iNrMessages++;
    // No prefix contains '<', so the first one marks the start of the message.
    size_t iStart = strLine.find( '<' );
    ASSERT_NE( std::string::npos, iStart ) << strLine;
    EXPECT_EQ( std::string::npos,
               strLine.substr( 0, iStart ).find_first_not_of( "0123456789.e+-: " ) )
      << strLine;
    int t = -1, i = -1;
    ASSERT_EQ( 2, sscanf( strLine.c_str( ) + iStart, "<t%d i%d", &t, &i ) )
      << strLine;
    // Rebuilding the message and comparing it with the whole rest of the line catches mixed output
    // that sscanf accepts: "<t2 i31><t0 i4>" parses as 2 and 31 but is not equal to "<t2 i31>".
    char strExpected[32];
    snprintf( strExpected, sizeof( strExpected ), "<t%d i%d>", t, i );
    EXPECT_EQ( strExpected, strLine.substr( iStart ) );
    seen.insert( std::make_pair( t, i ) );
  }
  // 4 * 300 = 1200 distinct pairs show that nothing was lost; the equal message count below shows
  // that nothing was written twice.
  EXPECT_EQ( (size_t)( iNrThreads * iNrPerThread ), seen.size( ) );
  EXPECT_EQ( iNrThreads * iNrPerThread, iNrMessages );
}

struct DiffCase
{
  timeval tv1, tv2;
  double  dSeconds;
};

TEST( Timing, timeDifferenceBorrowsMicroseconds )
{
  // The result is the first time minus the second. In the first case the microseconds give 100 -
  // 900000, so 2 s - 0.8999 s = 1.1001 s; swapping the two only changes the sign.
  const std::vector<DiffCase> cases = {
    { { 5, 100 },    { 3, 900000 }, 1.1001   },
    { { 3, 900000 }, { 5, 100 },    -1.1001  },
    { { 10, 0 },     { 10, 0 },     0.0      },
    { { 0, 1 },      { 0, 0 },      0.000001 },
  };
  for( const DiffCase &c : cases )
    EXPECT_NEAR( c.dSeconds, Timing::getTimeDifference( c.tv1, c.tv2 ), 1e-9 );
}

// Holds only while no other test in the same process adds levels to Log or redirects the global
// loggers.
TEST( Logger, globalsStartOnStandardOutputAtLevelZero )
{
  EXPECT_EQ( &std::cout, &Log.getOutputStream( ) );
  EXPECT_EQ( &std::cout, &LogDraw.getOutputStream( ) );
  std::ostringstream os;
  Log.showLogLevels( os );
  EXPECT_EQ( "0 \n", os.str( ) );
}

// Low levels are answered from bits, the others from the set: a range
// across the border and levels far beyond it must be seen by both ways.
TEST( Logger, levelsOnEitherSideOfTheFastBitsAreSeen )
{
  std::ostringstream os;
  Logger logger( os, 0, 0 );
  logger.addLogRange( 1020, 1030 );
  logger.addLogLevel( 5000 );
  logger.addLogLevel( -7 );
  const struct { int iLevel; bool bOn; } cases[] = {
    { 0, true },     { 1, false },    { 1019, false }, { 1020, true },
    { 1023, true },  { 1024, true },  { 1030, true },  { 1031, false },
    { 5000, true },  { 4999, false }, { -7, true },    { -1, false },
    { INT_MAX, false }, { INT_MIN, false } };
  for( const auto &c : cases )
  {
    EXPECT_EQ( c.bOn, logger.isInLogLevel( c.iLevel ) ) << c.iLevel;
    EXPECT_EQ( c.bOn, logger.log( c.iLevel, "level %d", c.iLevel ) ) << c.iLevel;
  }
  // Messages follow the order of the case table, not that of the levels, so -7 comes last.
  EXPECT_EQ( "level 0\nlevel 1020\nlevel 1023\nlevel 1024\nlevel 1030\n"
             "level 5000\nlevel -7\n", os.str( ) );
}

// The cycle-time histogram: percentiles are the upper edges of 10 us
// buckets, never above the longest duration; what lies beyond the last bucket, or is not a duration, still
// counts.
TEST( DurationHistogram, givesPercentilesMeanAndMaximum )
{
  // Without samples the mean and the percentiles are 0, not the result of a division by zero.
  DurationHistogram empty;
  EXPECT_EQ( 0, empty.getCount( ) );
  EXPECT_EQ( 0.0, empty.getPercentile( 0.99 ) );
  EXPECT_EQ( 0.0, empty.getMean( ) );

  DurationHistogram hist;
  for( int i = 0; i < 99; i++ )
    hist.add( 0.055 );            // in the bucket up to 0.06 ms
  hist.add( 3.0 );
  EXPECT_EQ( 100, hist.getCount( ) );
  // 99 of the 100 samples lie in the bucket from 0.05 to 0.06, so the 0.99 percentile is its upper
  // edge; only 1.0 reaches the single long sample.
  EXPECT_NEAR( 0.06, hist.getPercentile( 0.99 ), 1e-9 );
  EXPECT_NEAR( 3.0, hist.getPercentile( 1.0 ), 1e-9 );
  EXPECT_NEAR( ( 99 * 0.055 + 3.0 ) / 100, hist.getMean( ), 1e-9 );
  EXPECT_DOUBLE_EQ( 3.0, hist.getMax( ) );

  DurationHistogram odd;
  odd.add( 50.0 );                // beyond the last bucket
  odd.add( -1.0 );                // a clock that stepped back
  odd.add( std::nan( "" ) );
  EXPECT_EQ( 3, odd.getCount( ) );
  // The negative and the NaN duration both count in the lowest bucket, so two of three samples lie
  // there and the median is its edge, 0.01. The sample beyond the last bucket is answered with the
  // true maximum.
  EXPECT_NEAR( 0.01, odd.getPercentile( 0.5 ), 1e-9 );
  EXPECT_DOUBLE_EQ( 50.0, odd.getPercentile( 1.0 ) );
  EXPECT_DOUBLE_EQ( 50.0, odd.getMax( ) );
}

} // namespace

// The prefix of an error line is the function's real name, whatever the
// compiler writes around it.
TEST( ErrorLine, NamesTheFunctionFromItsSignature )
{
  struct Case { const char *strPretty; const char *strName; };
  // The return type, parameter list, trailing const and unnamed namespace must all go, while the
  // class qualifier stays. Empty or null input gives an empty name.
  const Case cases[] = {
    { "bool WorldModel::processQueuedCommands(SoccerCommand*, int)",
      "WorldModel::processQueuedCommands" },
    { "Formations::Formations(const char*, FormationT, int)",
      "Formations::Formations" },
    { "const FormationTypeInfo* Formations::getFormationTypeInfo(FormationT, "
      "const char*) const", "Formations::getFormationTypeInfo" },
    { "void {anonymous}::FormationGroupReader::report(int, const char*) const",
      "FormationGroupReader::report" },
    { "int main()", "main" },
    { "", "" },
  };
  for( const Case &c : cases )
    EXPECT_EQ( c.strName, ErrorLine::functionName( c.strPretty ) ) << c.strPretty;
  EXPECT_EQ( "", ErrorLine::functionName( nullptr ) );
}

namespace
{
void reportSomething( int iValue )
{
  ERROR_LINE << "value " << iValue << " and " << 0.5;
}
} // namespace

TEST( ErrorLine, WritesOneWholeLineOnTheErrorStream )
{
  CaptureStream err( std::cerr ), out( std::cout );
  reportSomething( 7 );
  // The line end comes from ERROR_LINE itself; the caller streams none.
  EXPECT_EQ( "(reportSomething) value 7 and 0.5\n", err.text( ) );
  EXPECT_EQ( "", out.text( ) );
}

// Network input can repeat an error without end: a limited line is written
// at most once an interval and the next one says how many were held back.
TEST( ErrorLine, LimitedLinesCountWhatWasHeldBack )
{
  // The interval is far longer than the loop runs, so only the first of the five lines gets out.
  ReportLimiter limiter( 3600.0 );
  CaptureStream err( std::cerr );
  for( int i = 0; i < 5; i++ )
    LIMITED_ERROR_LINE( limiter ) << "bad " << i;
  // TEST builds the class name from the suite and the test name, so renaming this test changes the
  // expected prefix.
  EXPECT_EQ( "(ErrorLine_LimitedLinesCountWhatWasHeldBack_Test::TestBody) bad 0\n",
             err.text( ) );
  // With an interval of 0 nothing is held back, so both lines appear and neither carries a count.
  ReportLimiter limiterShort( 0.0 );
  CaptureStream err2( std::cerr );
  LIMITED_ERROR_LINE( limiterShort ) << "first";
  LIMITED_ERROR_LINE( limiterShort ) << "second";
  EXPECT_EQ( "(ErrorLine_LimitedLinesCountWhatWasHeldBack_Test::TestBody) first\n"
             "(ErrorLine_LimitedLinesCountWhatWasHeldBack_Test::TestBody) second\n",
             err2.text( ) );
}
