/*
 * Checks how Formations parses its text file and how it turns a formation, a place and a ball
 * position into a player type and a spot on the field. Most tests write a small file of hand-made
 * groups, construct a Formations from it while cerr is captured, and then query the object. Bad
 * input is judged both by the report on cerr and by which formations still took effect. The last
 * part runs the team's own formations.conf through layout rules, with one shared object for the
 * parameterized tests and a fresh one for the others.
 */
#include "Formations.h"

#include <gtest/gtest.h>

#include "CaptureStream.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// A file that is removed again when the test is done with it.
struct TempFile
{
  std::string path;
  // The file goes away with its owner, so a second copy of a TempFile would delete it too early.
  // In calls such as Formations f( writeFile( s ).path.c_str( ), ... ) the temporary lives until
  // the end of the whole declaration, which is long enough for the constructor to read the file.
  ~TempFile( ) { std::remove( path.c_str( ) ); }
};

// Writes a formations file for the running test; iCase keeps the files of
// one test's cases apart.
TempFile writeFile( const std::string &strContent, int iCase = 0 )
{
  // There is a current test only while one is running, so this helper has to be called from inside
  // a test body.
  const ::testing::TestInfo *info =
    ::testing::UnitTest::GetInstance( )->current_test_info( );
  // Suite name, test name and iCase together make the path, so tests running side by side do not
  // overwrite or remove each other's files.
  std::string strPath = ::testing::TempDir( ) + "formations_" +
                        info->test_suite_name( ) + "_" + info->name( ) + "_" +
                        std::to_string( iCase ) + ".conf";
  // Binary mode keeps the bytes as given. A translating text mode would change the "\r\n" of the
  // CRLF case. The stream is closed on return, so the content is on disk before the caller opens
  // the path.
  std::ofstream out( strPath, std::ios::binary );
  out << strContent;
  return TempFile{ strPath };
}

// Turns the whole content of f into one string, so that two objects can be compared without asking
// for each value.
std::string shownFormations( const Formations &f )
{
  std::ostringstream os;
  f.show( os );
  return os.str( );
}

// Lines 2 to 9 of a plain, valid group.
const char *const GROUP_BODY =
  "-50 -30 -30 -30 -30 -10 -10 -10 10 10 10\n"
  "0 -20 -7 7 20 -15 0 15 -20 0 20\n"
  "1 4 2 2 4 6 5 6 7 8 7\n"
  "0 0.1 0.5 0.5 0.5 0.5 0.5 0.5 0.5\n"
  "0 0.1 0.3 0.3 0.3 0.3 0.3 0.3 0.3\n"
  "0 0 1 1 0 0 0 0 0\n"
  "0 -52 -45 -45 -45 -35 -35 -15 -15\n"
  "0 -45 0 0 0 25 25 45 45\n";

std::string group( int iFormation )
{
  return std::to_string( iFormation ) + "\n" + GROUP_BODY;
}

// A formation was read when its first place is the goalkeeper; untouched
// formations keep the illegal type everywhere.
bool isRead( const Formations &f, FormationT ft )
{
  // Keeps anything the query may write to cerr out of the test's output.
  CerrCapture quiet;
  return f.getPlayerType( 0, ft ) == PT_GOALKEEPER;
}

/*****************************************************************************/
/*                          Reading the file                                 */
/*****************************************************************************/

struct LayoutCase
{
  const char *strName;
  std::string strContent;
};

// Puts strEnd in place of each '\n'. With "\r\n" this gives CRLF files; with " 99 98 97\n" it
// appends surplus numbers to each line.
std::string withLineEnd( const std::string &s, const std::string &strEnd )
{
  std::string r;
  for( char c : s )
    if( c == '\n' )
      r += strEnd;
    else
      r += c;
  return r;
}

// Places the filler before the first line and after each line end, so it also follows the last
// line. The filler must bring its own '\n', or it would run into the next line.
std::string interleaved( const std::string &s, const std::string &strFiller )
{
  std::string r = strFiller;
  for( char c : s )
  {
    r += c;
    if( c == '\n' )
      r += strFiller;
  }
  return r;
}

TEST( FormationsFile, layoutVariantsReadLikeThePlainFile )
{
  const std::string strPlain = group( 2 ) + group( 6 );
  Formations plain( writeFile( strPlain ).path.c_str( ),
                    FT_433_OFFENSIVE, 3 );
  // Without this check two objects that both failed to read anything would show the same text, and
  // the comparisons below would pass for nothing.
  ASSERT_TRUE( isRead( plain, FT_433_OFFENSIVE ) );

  const std::vector<LayoutCase> cases = {
    { "comments and blank lines between all lines",
      interleaved( strPlain, "# a comment\n\n" ) },
    { "lines of only blanks and tabs",
      interleaved( strPlain, "  \t \n" ) },
    { "CRLF line ends", withLineEnd( strPlain, "\r\n" ) },
    { "no line end after the last line",
      strPlain.substr( 0, strPlain.size( ) - 1 ) },
    { "extra numbers at the end of lines",
      withLineEnd( strPlain, " 99 98 97\n" ) },
  };
  // Case 0 is the default that the plain file above was written under.
  int iCase = 1;
  for( const LayoutCase &c : cases )
  {
    SCOPED_TRACE( c.strName );
    CerrCapture err;
    Formations f( writeFile( c.strContent, iCase++ ).path.c_str( ),
                  FT_433_OFFENSIVE, 3 );
    EXPECT_EQ( shownFormations( plain ), shownFormations( f ) );
    // The variants must be accepted silently; equal content alone would not reveal a needless
    // report.
    EXPECT_EQ( "", err.text( ) );
  }
}

TEST( FormationsFile, hashAfterBlanksIsNotAComment )
{
  // Only a '#' in the first column starts a comment. Here the line is taken as the formation
  // number: the blanks and the '#' are passed over and 3 is read, which selects FT_334_OFFENSIVE.
  const std::string strContent = "  #3\n" + std::string( GROUP_BODY );
  Formations f( writeFile( strContent ).path.c_str( ), FT_INITIAL, 0 );
  EXPECT_TRUE( isRead( f, FT_334_OFFENSIVE ) );
}

TEST( FormationsFile, laterGroupForTheSameFormationWins )
{
  std::string strSecond = group( 4 );
  // Changes the start of the types line, so place 1 goes from type 4, a wing defender, to type 3,
  // the sweeper. Seeing the sweeper afterwards proves that the second group replaced the first.
  strSecond.replace( strSecond.find( "1 4 2 2" ), 7, "1 3 3 3" );
  Formations f( writeFile( group( 4 ) + strSecond ).path.c_str( ),
                FT_DEFENSIVE, 0 );
  EXPECT_EQ( PT_DEFENDER_SWEEPER, f.getPlayerType( 1, FT_DEFENSIVE ) );
}

// One faulty file with the report it must cause. Formations in read show that the reader found its
// way back to the next group; those in dropped show that nothing of the faulty group was kept.
struct BadGroupCase
{
  const char             *strName;
  std::string             strContent;
  const char             *strReport;   // expected in the report
  std::vector<FormationT> read;        // must have taken effect
  std::vector<FormationT> dropped;     // must have stayed untouched
};

std::string longLine( char c )
{
  // 300 characters, well over the 255 that the reader accepts in a line.
  return std::string( 300, c ) + "\n";
}

TEST( FormationsFile, badGroupsAreReportedAndSkippedWhole )
{
  std::string strBadType = group( 3 );
  strBadType.replace( strBadType.find( "1 4 2 2" ), 7, "1 4 9 2" );
  std::string strNegativeType = group( 3 );
  strNegativeType.replace( strNegativeType.find( "6 5 6" ), 5, "6 -1 6" );
  std::string strTruncated = group( 4 );
  strTruncated.resize( strTruncated.find( "1 4 2 2" ) );

  // In most cases a good group 2 follows the faulty part. It is read correctly only if the reader
  // skips exactly the rest of the bad group; being one line off would take a body line for a
  // formation number. An over-long comment belongs to no group, so there only that single line is
  // lost. In the case with the long line of '5's, formation 5 must stay untouched, which shows
  // that the start of the line is not used as a number.
  const std::vector<BadGroupCase> cases = {
    { "formation number above the range", group( 7 ) + group( 2 ),
      "line 1:", { FT_433_OFFENSIVE }, { } },
    { "negative formation number", group( -1 ) + group( 2 ),
      "line 1:", { FT_433_OFFENSIVE }, { } },
    { "player type above the range", group( 2 ) + strBadType + group( 6 ),
      "line 13:", { FT_433_OFFENSIVE, FT_343_ATTACKING },
      { FT_334_OFFENSIVE } },
    { "negative player type", strNegativeType + group( 2 ),
      "line 4:", { FT_433_OFFENSIVE }, { FT_334_OFFENSIVE } },
    { "over-long line inside a group",
      "3\n" + longLine( '1' ) + std::string( GROUP_BODY ).substr(
        std::string( GROUP_BODY ).find( '\n' ) + 1 ) + group( 2 ),
      "line 2 is longer than 255", { FT_433_OFFENSIVE },
      { FT_334_OFFENSIVE } },
    { "over-long line where a group starts",
      longLine( '5' ) + std::string( GROUP_BODY ) + group( 2 ),
      "line 1 is longer than 255", { FT_433_OFFENSIVE },
      { FT_OPEN_DEFENSIVE } },
    { "over-long comment", longLine( '#' ) + group( 2 ),
      "line 1 is longer than 255", { FT_433_OFFENSIVE }, { } },
    { "group cut short by the end of the file", group( 2 ) + strTruncated,
      "line 10:", { FT_433_OFFENSIVE }, { FT_DEFENSIVE } },
  };
  int iCase = 0;
  for( const BadGroupCase &c : cases )
  {
    SCOPED_TRACE( c.strName );
    // Held in a named variable, unlike elsewhere, because the path is needed again to look for the
    // quoted file name in the report.
    TempFile file = writeFile( c.strContent, iCase++ );
    const std::string &strFile = file.path;
    CerrCapture err;
    Formations f( strFile.c_str( ), FT_433_OFFENSIVE, 0 );
    EXPECT_NE( std::string::npos, err.text( ).find( "'" + strFile + "'" ) )
      << err.text( );
    EXPECT_NE( std::string::npos, err.text( ).find( c.strReport ) )
      << err.text( );
    // the reader of the file or of a group says so, by its name
    EXPECT_TRUE( err.text( ).rfind( "(Formations::readFormations) ", 0 ) == 0 ||
                 err.text( ).rfind( "(FormationGroupReader::report) ", 0 ) == 0 )
        << err.text( );
    for( FormationT ft : c.read )
      EXPECT_TRUE( isRead( f, ft ) ) << "formation " << ft;
    for( FormationT ft : c.dropped )
      EXPECT_FALSE( isRead( f, ft ) ) << "formation " << ft;
  }
}

TEST( FormationsFile, shortLinesReadMissingNumbersAsZero )
{
  // Only the goalkeeper's home x and type are given; the behind-ball line
  // is empty.
  const std::string strContent =
    "2\n-50\n 0\n1\n"
    "0 0.1 0.5 0.5 0.5 0.5 0.5 0.5 0.5\n"
    "0 0.1 0.3 0.3 0.3 0.3 0.3 0.3 0.3\n"
    "x\n"
    "-52 -52 -45 -45 -45 -35 -35 -15 -15\n"
    "52 -45 0 0 0 25 25 45 45\n";
  // Missing numbers are no fault for the reader, so nothing may be reported, not even for the
  // behind-ball line that holds only an "x".
  CerrCapture err;
  Formations f( writeFile( strContent ).path.c_str( ), FT_433_OFFENSIVE, 0 );
  EXPECT_EQ( "", err.text( ) );
  // FT_ILLEGAL asks for the current formation, here the one given to the constructor.
  EXPECT_EQ( PT_GOALKEEPER, f.getPlayerType( 0, FT_ILLEGAL ) );
  // The types line holds a single number, so place 1 gets 0, which counts as the illegal type.
  EXPECT_EQ( PT_ILLEGAL, f.getPlayerType( 1, FT_ILLEGAL ) );
  // Player 1 has type 0, which does not follow the ball: it stays on its
  // home position, read as (0, 0).
  VecPosition pos = f.getStrategicPosition( 1, VecPosition( 30, 10 ), 52.5 );
  EXPECT_DOUBLE_EQ( 0.0, pos.getX( ) );
  EXPECT_DOUBLE_EQ( 0.0, pos.getY( ) );
}

TEST( FormationsFile, missingFileIsReportedAndLeavesDefaults )
{
  const std::string strFile = ::testing::TempDir( ) + "formations_absent.conf";
  {
    // The inner block ends this capture before the next one starts, so each text holds the output
    // of one constructor only.
    CerrCapture err;
    // An empty name is turned down by the constructor itself, so the message of readFormations
    // does not appear.
    Formations f( "", FT_INITIAL, 0 );
    EXPECT_EQ( "(Formations::Formations) No Filename given\n", err.text( ) );
  }
  CerrCapture err;
  Formations f( strFile.c_str( ), FT_343_ATTACKING, 4 );
  // Two reports in this order: first the reader says why, then the constructor says that reading
  // failed. The formation and the place passed in are kept all the same.
  EXPECT_EQ( "(Formations::readFormations) Could not open file '" + strFile +
             "'\n(Formations::Formations) Error reading file " + strFile +
             "\n", err.text( ) );
  EXPECT_EQ( FT_343_ATTACKING, f.getFormation( ) );
  EXPECT_EQ( 4, f.getPlayerInFormation( ) );
  EXPECT_FALSE( isRead( f, FT_343_ATTACKING ) );
}

TEST( FormationsFile, folderIsReportedAndLeavesDefaults )
{
  const std::string strFolder = ::testing::TempDir( );
  CerrCapture err;
  Formations f( strFolder.c_str( ), FT_343_ATTACKING, 4 );
  // A folder gets past the opening and fails at the read, so the first message differs from the
  // one for an absent file.
  EXPECT_EQ( "(Formations::readFormations) Could not read file '" + strFolder +
             "'\n(Formations::Formations) Error reading file " + strFolder +
             "\n", err.text( ) );
  EXPECT_FALSE( isRead( f, FT_343_ATTACKING ) );
}

/*****************************************************************************/
/*                          Strategic position                               */
/*****************************************************************************/

// One type per situation under test:
//  1 goalkeeper (0), 2 behind-ball defender (1), 3 unattracted sweeper (2),
//  4 behind-ball wing defender whose minimum lies ahead of deep balls (3),
//  5 midfielders at y 20 and -20 (4, 5), 8 attackers (6 to 10).
const char *const RULES_FORMATION =
  "2\n"
  "-50 -10 -35 -10 0  0 10 10 10 10 10\n"
  "  0   0   0  20 20 -20 0 0 0 0 0\n"
  "  1   2   3   4 5  5 8 8 8 8 8\n"
  "0 0.1 0.2 0   0.2 0.5 0 0 0.5\n"
  "0 0.1 0.5 0   0.5 0.5 0 0 0.5\n"
  "0 0   1   0   1   0   0 0 0\n"
  "0 -52 -40 -40 -15 -30 0 0 -10\n"
  "0 -45 -5  -20 0   30  0 0 45\n";

struct StrategicCase
{
  const char *strName;
  int         iPlayer;
  VecPosition posBall;
  double      dMaxXInPlayMode;
  double      dMaxYPercentage;
  VecPosition posExpected;
};

// Each case isolates one step of the calculation, and together they fix the order of the steps:
// home plus attraction times ball, the type's highest x, behind-ball, the type's lowest x, the
// play-mode limit.
TEST( StrategicPosition, followsAttractionAndLimits )
{
  Formations f( writeFile( RULES_FORMATION ).path.c_str( ),
                FT_433_OFFENSIVE, 0 );
  // Place 1 with the ball at (20, 10) gives x = -10 + 0.2 * 20 = -6 and y = 0 + 0.5 * 10 = 5.
  // Place 3 with the ball at x -30 gives -16, drops behind the ball to -30 and is then lifted to
  // its lowest x, -15. Place 2 has a lowest x of -40 but still ends at -45, so the play-mode limit
  // comes last. Place 4 reaches y = 20 + 0.5 * 20 = 30, which is cut to 0.8 * 34 = 27.2 but stays
  // when the full 34 is allowed.
  const std::vector<StrategicCase> cases = {
    { "unattracted player stays home, ball ahead", 2,
      VecPosition( 40, 30 ), 52.5, 0.8, VecPosition( -35, 0 ) },
    { "unattracted player stays home, ball behind", 2,
      VecPosition( -50, -30 ), 52.5, 0.8, VecPosition( -35, 0 ) },
    { "attraction moves towards the ball", 1,
      VecPosition( 20, 10 ), 52.5, 0.8, VecPosition( -6, 5 ) },
    { "highest x of the type", 1,
      VecPosition( 50, 0 ), 52.5, 0.8, VecPosition( -5, 0 ) },
    { "behind-ball defender drops to the ball's x", 1,
      VecPosition( -20, 0 ), 52.5, 0.8, VecPosition( -20, 0 ) },
    { "lowest x of the type wins over behind-ball", 3,
      VecPosition( -30, 0 ), 52.5, 0.8, VecPosition( -15, 20 ) },
    { "play-mode limit below the lowest x wins", 2,
      VecPosition( 0, 0 ), -45, 0.8, VecPosition( -45, 0 ) },
    { "play-mode limit cuts an attacker", 6,
      VecPosition( 30, 0 ), 12.5, 0.8, VecPosition( 12.5, 0 ) },
    { "y cut to the allowed width", 4,
      VecPosition( 0, 20 ), 52.5, 0.8, VecPosition( 0, 27.2 ) },
    { "negative y cut to the allowed width", 5,
      VecPosition( 0, -20 ), 52.5, 0.8, VecPosition( 0, -27.2 ) },
    { "y inside a wider allowance stays", 4,
      VecPosition( 0, 20 ), 52.5, 1.0, VecPosition( 0, 30 ) },
  };
  for( const StrategicCase &c : cases )
  {
    SCOPED_TRACE( c.strName );
    VecPosition pos = f.getStrategicPosition( c.iPlayer, c.posBall,
                        c.dMaxXInPlayMode, false, c.dMaxYPercentage,
                        FT_433_OFFENSIVE );
    // A small tolerance, because products such as 0.8 * 34 are not exact in floating point.
    EXPECT_NEAR( c.posExpected.getX( ), pos.getX( ), 1e-9 );
    EXPECT_NEAR( c.posExpected.getY( ), pos.getY( ), 1e-9 );
  }
}

TEST( StrategicPosition, usesTheCurrentFormationForIllegal )
{
  Formations f( writeFile( RULES_FORMATION ).path.c_str( ),
                FT_433_OFFENSIVE, 0 );
  // Place 2 has no attraction, so its home x of -35 shows that formation 2 was used, whatever the
  // ball does.
  VecPosition pos = f.getStrategicPosition( 2, VecPosition( 0, 0 ), 52.5,
                                            false, 0.8, FT_ILLEGAL );
  EXPECT_DOUBLE_EQ( -35, pos.getX( ) );
}

/*****************************************************************************/
/*                    Own place and out-of-range arguments                   */
/*****************************************************************************/

TEST( Formations, ownTypeFollowsPlaceAndCurrentFormation )
{
  std::string strAttacking = group( 6 );
  // Makes the first place of formation 6 an attacker, so that place 0 gives different answers in
  // the two formations.
  strAttacking.replace( strAttacking.find( "1 4 2 2" ), 7, "8 4 2 2" );
  Formations f( writeFile( group( 2 ) + strAttacking ).path.c_str( ),
                FT_433_OFFENSIVE, 0 );
  // Place -1 stands for the player's own place, 0 at this point. After setPlayerInFormation( 9 )
  // the same call must answer for place 9.
  EXPECT_EQ( PT_GOALKEEPER, f.getPlayerType( -1, FT_ILLEGAL ) );
  EXPECT_EQ( PT_ATTACKER, f.getPlayerType( -1, FT_343_ATTACKING ) );
  ASSERT_TRUE( f.setPlayerInFormation( 9 ) );
  EXPECT_EQ( PT_ATTACKER, f.getPlayerType( -1, FT_ILLEGAL ) );
  // An object's number is one higher than its place: teammate 3 is place 2 and opponent 4 is place
  // 3, both of type 2. Opponents are looked up in our own formation as well.
  EXPECT_EQ( PT_DEFENDER_CENTRAL, f.getPlayerType( OBJECT_TEAMMATE_3 ) );
  EXPECT_EQ( PT_DEFENDER_CENTRAL, f.getPlayerType( OBJECT_OPPONENT_4 ) );
  ASSERT_TRUE( f.setFormation( FT_343_ATTACKING ) );
  EXPECT_EQ( PT_ATTACKER, f.getPlayerType( 0, FT_ILLEGAL ) );
}

struct RangeCase
{
  const char                *strName;
  std::function<bool( Formations & )> call;   // true when safely refused
};

TEST( Formations, outOfRangeArgumentsAreReportedAndRefused )
{
  Formations f( writeFile( group( 2 ) ).path.c_str( ), FT_433_OFFENSIVE, 5 );
  // A refused position comes back with both coordinates unknown.
  auto unknown = []( VecPosition p ) {
    return p.getX( ) == UnknownDoubleValue && p.getY( ) == UnknownDoubleValue;
  };
  // Place -1 is refused for a strategic position although getPlayerType takes it as the own place.
  // MAX_FORMATION_TYPES is the first number past the valid formations.
  const std::vector<RangeCase> cases = {
    { "place 11", []( Formations &fm ) {
        return fm.getPlayerType( 11, FT_ILLEGAL ) == PT_ILLEGAL; } },
    { "place -2", []( Formations &fm ) {
        return fm.getPlayerType( -2, FT_ILLEGAL ) == PT_ILLEGAL; } },
    { "formation 7", []( Formations &fm ) {
        return fm.getPlayerType( 0, MAX_FORMATION_TYPES ) == PT_ILLEGAL; } },
    { "negative formation", []( Formations &fm ) {
        return fm.getPlayerType( 0, static_cast<FormationT>( -3 ) )
               == PT_ILLEGAL; } },
    { "object without a place", []( Formations &fm ) {
        return fm.getPlayerType( OBJECT_BALL ) == PT_ILLEGAL; } },
    { "strategic position of place 11", [&]( Formations &fm ) {
        return unknown( fm.getStrategicPosition( 11, VecPosition( 0, 0 ),
                                                 52.5 ) ); } },
    { "strategic position of place -1", [&]( Formations &fm ) {
        return unknown( fm.getStrategicPosition( -1, VecPosition( 0, 0 ),
                                                 52.5 ) ); } },
    { "strategic position in formation 9", [&]( Formations &fm ) {
        return unknown( fm.getStrategicPosition( 1, VecPosition( 0, 0 ),
                          52.5, false, 0.8,
                          static_cast<FormationT>( 9 ) ) ); } },
    { "set formation 7", []( Formations &fm ) {
        return ! fm.setFormation( MAX_FORMATION_TYPES ); } },
    { "set place 11", []( Formations &fm ) {
        return ! fm.setPlayerInFormation( 11 ); } },
  };
  for( const RangeCase &c : cases )
  {
    SCOPED_TRACE( c.strName );
    CerrCapture err;
    // The cases share one object, so a refused call that changed a setting would show up in the
    // checks after the loop.
    EXPECT_TRUE( c.call( f ) );
    EXPECT_EQ( 0u, err.text( ).find( "(Formations::" ) ) << err.text( );
  }
  // Refused settings leave the previous ones in place.
  EXPECT_EQ( FT_433_OFFENSIVE, f.getFormation( ) );
  EXPECT_EQ( 5, f.getPlayerInFormation( ) );
}

/*****************************************************************************/
/*                     The formations file shipped with the team             */
/*****************************************************************************/

enum LineT { LINE_GOAL, LINE_DEFENCE, LINE_MIDFIELD, LINE_ATTACK, LINE_NONE };

// Folds the player types into the lines of the team. Types without a line, such as the illegal
// one, end in LINE_NONE, which lets the tests count them instead of losing them.
LineT lineOf( PlayerT pt )
{
  switch( pt )
  {
    case PT_GOALKEEPER:        return LINE_GOAL;
    case PT_DEFENDER_CENTRAL:
    case PT_DEFENDER_SWEEPER:
    case PT_DEFENDER_WING:     return LINE_DEFENCE;
    case PT_MIDFIELDER_CENTER:
    case PT_MIDFIELDER_WING:   return LINE_MIDFIELD;
    case PT_ATTACKER_WING:
    case PT_ATTACKER:          return LINE_ATTACK;
    default:                   return LINE_NONE;
  }
}

const std::string SHIPPED_FILE = std::string( SOURCE_DIR ) + "/formations.conf";

// Covers the field from edge to edge: 43 values of x times 17 of y, 731 ball positions. The steps
// 2.5 and 4.25 are exact in binary, so no rounding builds up and the far edges are included.
std::vector<VecPosition> ballGrid( )
{
  std::vector<VecPosition> grid;
  for( double x = -52.5; x <= 52.5; x += 2.5 )
    for( double y = -34; y <= 34; y += 4.25 )
      grid.push_back( VecPosition( x, y ) );
  return grid;
}

// The expected number of players per line, without the goalkeeper; the three counts of a case add
// up to 10.
struct ShippedCase
{
  FormationT ft;
  int        iDefenders;
  int        iMidfielders;
  int        iAttackers;
};

// Lets the test framework print a readable parameter when a case fails.
std::ostream &operator<<( std::ostream &os, const ShippedCase &c )
{
  return os << "formation " << c.ft;
}

class ShippedFormation : public ::testing::TestWithParam<ShippedCase>
{
protected:
  // Read once for the whole suite and used by each of its tests, so a test must not change its
  // settings. The tests pass ft( ) explicitly and do not depend on the current formation.
  static Formations *formations;

  static void SetUpTestSuite( )
  {
    formations = new Formations( SHIPPED_FILE.c_str( ), FT_INITIAL, 0 );
  }
  static void TearDownTestSuite( )
  {
    delete formations;
    formations = nullptr;
  }

  FormationT ft( ) const { return GetParam( ).ft; }
  LineT      line( int i ) const
  {
    return lineOf( formations->getPlayerType( i, ft( ) ) );
  }
  VecPosition place( int i, VecPosition posBall, double dMaxYPerc = 0.8 ) const
  {
    // 52.5 is half the field's length, so the play-mode limit has no effect here and only the
    // file's own values decide x.
    return formations->getStrategicPosition( i, posBall, 52.5, false,
                                             dMaxYPerc, ft( ) );
  }
};

Formations *ShippedFormation::formations = nullptr;

TEST( ShippedFormations, readWithoutComplaint )
{
  // Faults in the file are only reported on cerr and the group is skipped, so silence is the sign
  // that each group was accepted.
  CerrCapture err;
  Formations f( SHIPPED_FILE.c_str( ), FT_INITIAL, 0 );
  EXPECT_EQ( "", err.text( ) );
}

TEST_P( ShippedFormation, linesMatchTheName )
{
  // Indexed by LineT, with the extra slot for LINE_NONE so that a player without a line is counted
  // and not written past the array.
  int iCount[LINE_NONE + 1] = { 0 };
  for( int i = 0; i < MAX_PLAYERS_IN_FORMATION; i++ )
    iCount[line( i )]++;
  EXPECT_EQ( LINE_GOAL, line( 0 ) );
  EXPECT_EQ( 1, iCount[LINE_GOAL] );
  EXPECT_EQ( GetParam( ).iDefenders,   iCount[LINE_DEFENCE] );
  EXPECT_EQ( GetParam( ).iMidfielders, iCount[LINE_MIDFIELD] );
  EXPECT_EQ( GetParam( ).iAttackers,   iCount[LINE_ATTACK] );
  EXPECT_EQ( 0, iCount[LINE_NONE] );
}

TEST_P( ShippedFormation, goalkeeperGuardsTheGoalWhereverTheBallIs )
{
  for( const VecPosition &posBall : ballGrid( ) )
  {
    VecPosition pos = place( 0, posBall );
    EXPECT_GE( pos.getX( ), -52.5 ) << posBall;
    EXPECT_LE( pos.getX( ), -44.0 ) << posBall;
    EXPECT_LT( std::fabs( pos.getY( ) ), 7.0 ) << posBall;  // goal mouth
  }
  // With the ball on the centre spot attraction adds nothing, so this checks the keeper's home x.
  EXPECT_NEAR( -50.0, place( 0, VecPosition( 0, 0 ) ).getX( ), 0.5 );
}

TEST_P( ShippedFormation, linesStayInOrderWhereverTheBallIs )
{
  for( const VecPosition &posBall : ballGrid( ) )
  {
    double dMax[LINE_NONE + 1], dMin[LINE_NONE + 1];
    // The start values lie far outside the field, so the first player of a line replaces them. A
    // line without players would keep them and pass each comparison below; linesMatchTheName is
    // what rules that out.
    std::fill( dMax, dMax + LINE_NONE + 1, -1000.0 );
    std::fill( dMin, dMin + LINE_NONE + 1,  1000.0 );
    for( int i = 0; i < MAX_PLAYERS_IN_FORMATION; i++ )
    {
      double x = place( i, posBall ).getX( );
      dMax[line( i )] = std::max( dMax[line( i )], x );
      dMin[line( i )] = std::min( dMin[line( i )], x );
    }
    // The foremost player of a line must be strictly behind the rearmost of the next one, so even
    // equal x values fail.
    EXPECT_LT( dMax[LINE_GOAL],     dMin[LINE_DEFENCE]  ) << posBall;
    EXPECT_LT( dMax[LINE_DEFENCE],  dMin[LINE_MIDFIELD] ) << posBall;
    EXPECT_LT( dMax[LINE_MIDFIELD], dMin[LINE_ATTACK]   ) << posBall;
  }
}

TEST_P( ShippedFormation, everybodyStaysOnTheFieldEvenWithoutWidthLimit )
{
  for( const VecPosition &posBall : ballGrid( ) )
    for( int i = 0; i < MAX_PLAYERS_IN_FORMATION; i++ )
    {
      // A share of 10 allows y up to 340, which switches the width cut off. Home y and attraction
      // in the file must then keep the player inside the field by themselves.
      VecPosition pos = place( i, posBall, 10.0 );
      EXPECT_LE( std::fabs( pos.getX( ) ), 52.5 ) << i << " " << posBall;
      EXPECT_LE( std::fabs( pos.getY( ) ), 34.0 ) << i << " " << posBall;
    }
}

INSTANTIATE_TEST_SUITE_P( AllFormations, ShippedFormation, ::testing::Values(
  ShippedCase{ FT_INITIAL,        4, 3, 3 },
  ShippedCase{ FT_433_OFFENSIVE,  4, 3, 3 },
  ShippedCase{ FT_334_OFFENSIVE,  3, 3, 4 },
  ShippedCase{ FT_DEFENSIVE,      5, 3, 2 },
  ShippedCase{ FT_OPEN_DEFENSIVE, 3, 4, 3 },
  ShippedCase{ FT_343_ATTACKING,  3, 4, 3 } ) );

TEST( ShippedFormations, kickOffArrangementIsLegal )
{
  Formations f( SHIPPED_FILE.c_str( ), FT_INITIAL, 0 );
  // Before kick-off the ball counts as being on the centre spot and nobody
  // may be placed beyond x = -2.
  for( int i = 0; i < MAX_PLAYERS_IN_FORMATION; i++ )
  {
    VecPosition pos = f.getStrategicPosition( i, VecPosition( 0, 0 ), -2,
                                              false, 0.8, FT_INITIAL );
    EXPECT_LT( pos.getX( ), 0.0 ) << "player " << i + 1;
    EXPECT_GT( pos.getX( ), -52.5 ) << "player " << i + 1;
    EXPECT_LT( std::fabs( pos.getY( ) ), 34.0 ) << "player " << i + 1;
    // 9.15 is the radius of the centre circle. The ball is at the origin, so the magnitude of pos
    // is the distance to it.
    EXPECT_GT( pos.getMagnitude( ), 9.15 ) << "player " << i + 1;
  }
}

TEST( ShippedFormations, playersKeepTheirLineWhenPlaySwitchesFormation )
{
  // During play the team moves between these two by the ball's x, every
  // cycle; a player changing its role with them would change behaviour.
  Formations f( SHIPPED_FILE.c_str( ), FT_INITIAL, 0 );
  // Compares lines and not types, so a player may change from central defender to sweeper but not
  // from defence to midfield.
  for( int i = 0; i < MAX_PLAYERS_IN_FORMATION; i++ )
    EXPECT_EQ( lineOf( f.getPlayerType( i, FT_343_ATTACKING ) ),
               lineOf( f.getPlayerType( i, FT_OPEN_DEFENSIVE ) ) )
      << "player " << i + 1;
}

}
