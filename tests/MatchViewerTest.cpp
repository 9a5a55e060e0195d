// The match viewer page: made from records of the real server and the
// stand-in, loaded in a real headless browser, it draws the recorded state
// of the step its address names; text from a record stays text; a whole
// match stays small. And the match-page tool that makes one.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "GameRecord.h"
#include "MatchPage.h"
#include "Program.h"
#include "TempFile.h"
#include "ViewerPage.h"

namespace
{

const std::string TRACES = std::string( TEST_DATA_DIR ) + "/traces";

// A team name no server would take, but a file may hold.
const char *const HOSTILE_NAME = "</script><b>x</b>&amp;\"\\";

// A small game log: 22 players, a stopped stretch before the kick-off, a
// goal of the left team at cycle GOAL with stopped steps after it, body
// directions at the edge of the half circle.
const int GOAL = 36;
std::string smallGameLog( )
{
  std::ostringstream os;
  os << "ULG5\n(team 0 " << HOSTILE_NAME << " Them 0 0)\n(playmode 0 before_kick_off)\n";
  auto show = [&os]( int iCycle, double dShift, unsigned uKicker )
  {
    os << "(show " << iCycle << " ((b) " << 10.04 + dShift << " -3.96 0.5 0)";
    for( int iSide = 0; iSide < 2; iSide++ )
      for( int iNr = 1; iNr <= 11; iNr++ )
      {
        double dX = ( iSide == 0 ? -1 : 1 ) * ( 52.46 - 4.55 * iNr ) + dShift;
        double dY = -33.94 + 6.27 * iNr;
        double dBody = iNr % 3 == 0 ? 179.6 : iNr % 3 == 1 ? -179.6 : 12.34 * iNr;
        unsigned uState = 0x1 | ( iNr == 1 ? 0x8 : 0 ) |
                          ( (unsigned) iNr == uKicker && iSide == 0 ? 0x2 : 0 );
        os << " ((" << ( iSide == 0 ? "l " : "r " ) << iNr << ") 0 0x" << std::hex
           << uState << std::dec << " " << dX << " " << dY << " 0 0 " << dBody
           << " 0 (v h 90) (s 8000 1 1 130600) (c 0 0 0 0 0 0 0 0 0 0 0))";
      }
    os << ")\n";
  };
  show( 0, 0, 0 );
  show( 0, 0, 0 );                    // a stopped step like the one before
  os << "(playmode 1 play_on)\n";
  for( int iCycle = 1; iCycle < GOAL; iCycle++ )
    show( iCycle, 0.13 * iCycle, 9 );
  os << "(playmode " << GOAL << " goal_l)\n(team " << GOAL << " " << HOSTILE_NAME
     << " Them 1 0)\n";
  show( GOAL, 4, 0 );
  show( GOAL, 4, 0 );
  show( GOAL, 5, 0 );                 // stopped, but something moved
  os << "(playmode " << GOAL << " kick_off_r)\n";
  show( GOAL, 6, 0 );
  os << "(playmode " << GOAL + 1 << " play_on)\n";
  for( int iCycle = GOAL + 1; iCycle <= GOAL + 6; iCycle++ )
    show( iCycle, -0.3 * iCycle, 0 );
  return os.str( );
}

struct PageFile
{
  std::string strDir = tempDir( "viewer" );
  std::string strPage = strDir + "/match.html";
};

// A page from a record file; the record is read back for the comparison.
void makePage( const std::string &strRecord, const PageFile &page, GameRecord *record )
{
  std::string strError;
  ASSERT_TRUE( record->read( strRecord, &strError ) ) << strError;
  ASSERT_TRUE( writeMatchPageFile( *record, strRecord, page.strPage, &strError ) ) << strError;
}

} // namespace

TEST( MatchViewerInBrowser, DrawsTheRecordedStepItsAddressNames )
{
  std::string strBrowser = findBrowser( );
  if( strBrowser.empty( ) )
    GTEST_SKIP( ) << BROWSER_HINT;

  PageFile    logPage, tracePage;
  std::string strLog = logPage.strDir + "/small.rcg";
  std::ofstream( strLog ) << smallGameLog( );
  GameRecord  log, trace;
  makePage( strLog, logPage, &log );
  makePage( TRACES + "/walk.truth", tracePage, &trace );

  struct Case
  {
    const PageFile   *page;
    const GameRecord *record;
    int iCycle, iStopped;
    const char *strHash;
  } cases[] = {
    { &logPage, &log, 0, 0, "" },                      // no address: the first step
    { &logPage, &log, 3, 0, "cycle=3" },
    { &logPage, &log, GOAL, 1, "cycle=36&stopped=1" },  // dropped as the one before
    { &logPage, &log, GOAL, 2, "cycle=36&stopped=2" },
    { &logPage, &log, GOAL + 6, 0, "cycle=42" },
    { &logPage, &log, GOAL - 30, 0, "goal=1" },         // the goal list's start
    { &logPage, &log, 0, 0, "goal=2" },                 // no such goal
    { &tracePage, &trace, 150, 0, "cycle=150" },       // the real server's players
    { &tracePage, &trace, 301, 0, "cycle=999" },       // past the end: the last step
  };
  for( const Case &c : cases )
  {
    SCOPED_TRACE( c.page->strPage + "#" + c.strHash );
    const RecordedCycle *step = c.record->at( c.iCycle, c.iStopped );
    ASSERT_NE( nullptr, step );
    std::string strStatus = pageStatus( strBrowser, c.page->strPage, c.strHash );
    RecordedCycle expected = *step;
    if( c.iCycle == GOAL && c.iStopped == 1 )
      expected.iStopped = 0;                           // it shows the step it equals
    expectDrawn( strStatus, expected );
    std::map<std::string, std::string> lines = statusLines( strStatus );
    if( c.record == &log )
    {
      EXPECT_EQ( std::string( HOSTILE_NAME ) + " Them", lines["teams"] );
      EXPECT_EQ( std::to_string( GOAL ) + " l 1:0", lines["goals"] );
    }
    else
      EXPECT_EQ( "", lines["goals"] );
  }
}

TEST( MatchPage, RecordTextStaysTextInThePage )
{
  std::string strDir = tempDir( "viewer" );
  std::ofstream( strDir + "/small.rcg" ) << smallGameLog( );
  GameRecord  record;
  std::string strError;
  ASSERT_TRUE( record.read( strDir + "/small.rcg", &strError ) ) << strError;
  std::ostringstream os;
  ASSERT_TRUE( writeMatchPage( record, "<b>source</b>", os ) );
  std::string strPage = os.str( );
  // the page's own two scripts end, nothing from the record ends one
  size_t iEnds = 0;
  for( size_t i = strPage.find( "</script>" ); i != std::string::npos;
       i = strPage.find( "</script>", i + 1 ) )
    iEnds++;
  EXPECT_EQ( 2u, iEnds );
  EXPECT_EQ( std::string::npos, strPage.find( "<b>" ) );
  EXPECT_EQ( std::string::npos, strPage.find( "http" ) );   // nothing fetched
}

TEST( MatchPage, RoundsAndBoundsWhatItDraws )
{
  struct { double dIn; int iDecimetres; } positions[] = {
    { 0.04, 0 }, { 0.05, 1 }, { -0.05, -1 }, { 52.46, 525 }, { -33.94, -339 },
    { 1e300, 10000 }, { -1e300, -10000 } };
  for( const auto &c : positions )
    EXPECT_EQ( c.iDecimetres, pageDecimetres( c.dIn ) ) << c.dIn;
  struct { double dIn; int iDegrees; } angles[] = {
    { 0, 0 }, { 179.4, 179 }, { 179.6, 180 }, { -179.6, 180 }, { -180, 180 },
    { 540.2, 180 }, { -90.4, -90 }, { 1e300, 0 } };
  for( const auto &c : angles )
  {
    int iDegrees = pageDegrees( c.dIn );
    EXPECT_GT( iDegrees, -180 ) << c.dIn;
    EXPECT_LE( iDegrees, 180 ) << c.dIn;
    if( std::fabs( c.dIn ) < 1e6 )
    {
      EXPECT_EQ( c.iDegrees, iDegrees ) << c.dIn;
    }
  }
}

// 6000 cycles of 22 players on the move (and the steps of ten goals).
TEST( MatchPage, WholeMatchStaysWithinAFewMegabytes )
{
  std::ostringstream os;
  os << "ULG5\n(team 0 Quellor Rivals 0 0)\n(playmode 0 play_on)\n";
  std::mt19937 rng( 7 );
  std::uniform_real_distribution<double> x( -52.5, 52.5 ), y( -34, 34 ), a( -180, 180 );
  for( int iCycle = 1; iCycle <= 6000; iCycle++ )
  {
    os << "(show " << iCycle << " ((b) " << x( rng ) << " " << y( rng ) << " 1.2 -0.7)";
    for( int iSide = 0; iSide < 2; iSide++ )
      for( int iNr = 1; iNr <= 11; iNr++ )
        os << " ((" << ( iSide ? "r " : "l " ) << iNr << ") 3 0x" << ( iNr == 1 ? 9 : 1 )
           << " " << x( rng ) << " " << y( rng ) << " 0.31 -0.22 " << a( rng ) << " "
           << a( rng ) / 2 << " (v h 90) (s 7400.3 0.93 1 130600))";
    os << ")\n";
  }
  std::string strDir = tempDir( "viewer" );
  std::ofstream( strDir + "/full.rcg" ) << os.str( );
  GameRecord  record;
  std::string strError;
  ASSERT_TRUE( record.read( strDir + "/full.rcg", &strError ) ) << strError;
  ASSERT_EQ( 6000u, record.cycles( ).size( ) );
  std::ostringstream page;
  ASSERT_TRUE( writeMatchPage( record, "full.rcg", page ) );
  RecordProperty( "page_bytes", (int) page.str( ).size( ) );
  EXPECT_LT( page.str( ).size( ), 4u * 1000 * 1000 );
}

TEST( MatchPageTool, AnswersHelpAndRefusesWhatItCannotUse )
{
  std::string strDir = tempDir( "viewer" );
  std::ofstream( strDir + "/small.rcg" ) << smallGameLog( );
  std::ofstream( strDir + "/empty.rcg" ) << "ULG5\n";
  std::ofstream( strDir + "/other.rcg" ) << "ULG3\n";
  struct Case
  {
    std::vector<std::string> args;
    int         iStatus;
    const char *strOut;   // a part of the output
    const char *strErr;
  } cases[] = {
    { { "--help" }, 0, "usage: match-page", "" },
    { { strDir + "/small.rcg", "-o", strDir + "/small.html" }, 0, "in " , "" },
    { { strDir + "/small.rcg" }, 0, "small.html", "" },
    { { strDir + "/none.rcg" }, 1, "", "cannot read" },
    { { strDir + "/other.rcg" }, 1, "", "not a text game log" },
    { { strDir + "/empty.rcg" }, 1, "", "no step" },
    { { strDir + "/small.rcg", "-o", strDir + "/no/such/folder.html" }, 1, "", "cannot write" },
    { { "--bogus" }, 2, "", "usage" },
    { { }, 2, "", "usage" },
  };
  for( const Case &c : cases )
  {
    SCOPED_TRACE( testing::PrintToString( c.args ) );
    RunResult result = Program( MATCH_PAGE_BIN, c.args ).finish( );
    EXPECT_EQ( c.iStatus, result.iStatus ) << result.strErr;
    EXPECT_NE( std::string::npos, result.strOut.find( c.strOut ) ) << result.strOut;
    EXPECT_NE( std::string::npos, result.strErr.find( c.strErr ) ) << result.strErr;
  }
  EXPECT_NE( std::string::npos, readFile( strDir + "/small.html" ).find( "Them" ) );
}
