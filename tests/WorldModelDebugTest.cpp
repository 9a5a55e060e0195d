/*
 * Checks the text that the world model's drawing and debug methods write. The fixture sends both
 * loggers into string streams, a scene places agent, ball and players, and the test calls a
 * logging method and compares its output and, where it has one, its return value. Expected
 * coordinates are in a frame shared by both teams: a left side player has y negated, a right side
 * player x. Tests that write a file change into a temporary folder first, because the path is
 * relative to the working directory.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CaptureStream.h"
#include "Logger.h"
#include "QueryScene.h"

namespace
{

const int LEVEL = 600;   // the drawing level of these tests

// Catches what the world model writes into the text and the drawing log.
struct DebugLogs : public ::testing::Test
{
  std::ostringstream osLog, osDraw;

  void SetUp( ) override
  {
    Log.setOutputStream( osLog );
    LogDraw.setOutputStream( osDraw );
    // Empty headers let the expected strings be compared from the first character of a line.
    Log.setHeader( "" );
    LogDraw.setHeader( "" );
    LogDraw.addLogLevel( LEVEL );
    LogDraw.addLogLevel( 701 );
    Log.addLogLevel( 456 );
  }
  void TearDown( ) override
  {
    // The loggers outlive the fixture, so they go back to std::cout before osLog and osDraw are
    // destroyed.
    Log.setOutputStream( std::cout );
    LogDraw.setOutputStream( std::cout );
  }
  // Hands over the text drawn since the last call and empties the stream, so that each case of a
  // loop sees just its own output.
  std::string drawn( )
  {
    std::string str = osDraw.str( );
    osDraw.str( "" );
    return str;
  }
};

std::string repeat( const std::string &str, int n )
{
  std::string strAll;
  for( int i = 0; i < n; i++ )
    strAll += str;
  return strAll;
}

/*****************************************************************************/
/*                          circles and lines                                */
/*****************************************************************************/

TEST_F( DebugLogs, CirclesAndLinesAreDrawnInTheCommonFrameInTheAgentsColour )
{
  struct Case
  {
    SideT side;
    bool  bCircle, bAll;
    VecPosition pos1, pos2;
    std::string strExpected;
  };
  // Player 5 draws in "ff00ff".
  const std::vector<Case> cases = {
    { SIDE_LEFT, true, false, VecPosition( 10, 5 ), VecPosition( ),
      "_2D_ CIRCLE col=ff00ff (10.00,-5.00,1.500000) ;\n" },
    { SIDE_RIGHT, true, true, VecPosition( 10, 5 ), VecPosition( ),
      "all_2D_ CIRCLE col=ff00ff (-10.00,5.00,1.500000) ;\n" },
    { SIDE_LEFT, false, false, VecPosition( 1, 2 ), VecPosition( 3.456, -4 ),
      "_2D_ LINE col=ff00ff (1.00,-2.00,3.46,4.00) ;\n" },
    { SIDE_RIGHT, false, true, VecPosition( 1, 2 ), VecPosition( 3, -4 ),
      "all_2D_ LINE col=ff00ff (-1.00,2.00,-3.00,-4.00) ;\n" },
  };
  for( const Case &c : cases )
  {
    QueryScene s( c.side );
    bool bWritten = c.bCircle ? s.wm.logCircle( LEVEL, c.pos1, 1.5, c.bAll )
                              : s.wm.logLine( LEVEL, c.pos1, c.pos2, c.bAll );
    EXPECT_TRUE( bWritten );
    EXPECT_EQ( drawn( ), c.strExpected );
  }
}

TEST_F( DebugLogs, NothingIsDrawnAtALevelThatIsOffOrInAQuietCycle )
{
  QueryScene s;
  // LEVEL + 1 is not among the levels the fixture switches on.
  EXPECT_FALSE( s.wm.logCircle( LEVEL + 1, VecPosition( 1, 1 ), 1 ) );
  s.setNow( 0 );     // with the default half time only cycle 0 is quiet
  // With a teammate in place logDrawInfo has something to draw, so its false below comes from the
  // quiet cycle and not from an empty field.
  s.setPlayer( OBJECT_TEAMMATE_7, VecPosition( 10, 5 ) );
  s.setAgent( VecPosition( 11, 5 ) );
  EXPECT_FALSE( s.wm.logCircle( LEVEL, VecPosition( 1, 1 ), 1 ) );
  EXPECT_FALSE( s.wm.logLine( LEVEL, VecPosition( 1, 1 ), VecPosition( 2, 2 ) ) );
  EXPECT_FALSE( s.wm.logDrawInfo( LEVEL ) );
  EXPECT_FALSE( s.wm.logCoordInfo( LEVEL ) );
  EXPECT_EQ( drawn( ), "" );
  // The ball is drawn all the same.
  EXPECT_TRUE( s.wm.logDrawBallInfo( LEVEL ) );
  EXPECT_NE( drawn( ), "" );
}

// The quiet period is half_time × simulator_step; values whose product does
// not fit an int must neither overflow nor wrap round to a short period
// (1073741825 × 4 wraps to 4).
TEST_F( DebugLogs, QuietPeriodBeyondAnIntQuietsOnlyCycleZero )
{
  struct Case { int iHalfTime, iStep, iCycle; bool bQuiet; };
  // In 32 bits the first four products wrap to 4, 1, -100 and 0. The cycle beside each is one that
  // such a wrapped period would divide, or, for 0, one that would be divided by zero. The last two
  // rows show that cycle 0 stays quiet under a huge period and that an ordinary period of 3 x 2
  // quiets cycle 6.
  const std::vector<Case> cases = {
    { 1073741825, 4, 4, false },
    { 2147483647, 2147483647, 1, false },
    { 2147483647, 100, 100, false },
    { -2147483647 - 1, 2, 8, false },
    { 2147483647, 100, 0, true },
    { 3, 2, 6, true },
  };
  for( const Case &c : cases )
  {
    SCOPED_TRACE( std::to_string( c.iHalfTime ) + " x " +
                  std::to_string( c.iStep ) + " at " +
                  std::to_string( c.iCycle ) );
    QueryScene s;
    s.SS.setHalfTime( c.iHalfTime );
    s.SS.setSimulatorStep( c.iStep );
    s.setNow( c.iCycle );
    EXPECT_EQ( ! c.bQuiet, s.wm.logCircle( LEVEL, VecPosition( 1, 1 ), 1 ) );
    // Empties the stream; the text does not matter here, just whether something was written.
    drawn( );
  }
}

/*****************************************************************************/
/*                          players and ball                                 */
/*****************************************************************************/

TEST_F( DebugLogs, PlayersAreCirclesInTheirTeamsColour )
{
  struct Case
  {
    const char *strName;
    SideT side;
    std::vector<std::pair<ObjectT, VecPosition>> players;
    std::string strExpected;   // empty: nothing written
  };
  // The colour belongs to the side, not to own team or opponent: the left team is ffff00 and the
  // right team 0000ff whoever draws. Opponents are listed from the higher number down, so number 3
  // at (20,-3) comes before number 2. The line ends in "; " when there are teammates alone and in
  // ";" once opponents are looked at, and the comparison is exact.
  const std::vector<Case> cases = {
    { "right side: own team in blue, x mirrored", SIDE_RIGHT,
      { { OBJECT_TEAMMATE_7, VecPosition( 10, 5 ) } },
      "_2D_ CIRCLE col=0000ff (-10.00,5.00,1.3) ; \n" },
    { "left side: own team in yellow, y mirrored, opponents appended",
      SIDE_LEFT,
      { { OBJECT_TEAMMATE_7, VecPosition( 10, 5 ) },
        { OBJECT_OPPONENT_2, VecPosition( -5, 1 ) },
        { OBJECT_OPPONENT_3, VecPosition( 20, -3 ) } },
      "_2D_ CIRCLE col=ffff00 (10.00,-5.00,1.3) ; CIRCLE col=0000ff "
      "(20.00,3.00,1.3) (-5.00,-1.00,1.3) ;\n" },
    { "opponents only", SIDE_RIGHT,
      { { OBJECT_OPPONENT_3, VecPosition( 20, -3 ) } },
      "_2D_ CIRCLE col=ffff00 (-20.00,-3.00,1.3) ;\n" },
    { "nobody believed", SIDE_LEFT, {}, "" },
  };
  for( const Case &c : cases )
  {
    QueryScene s( c.side );
    // Teammate 9 is in none of the expected strings, so a drawing that still believed in it would
    // fail each case, the empty one included.
    s.setPlayer( OBJECT_TEAMMATE_9, VecPosition( 0, 9 ), 30 );   // forgotten
    for( const auto &p : c.players )
      s.setPlayer( p.first, p.second );
    EXPECT_EQ( s.wm.logDrawInfo( LEVEL ), ! c.strExpected.empty( ) ) << c.strName;
    EXPECT_EQ( drawn( ), c.strExpected ) << c.strName;
  }
}

TEST_F( DebugLogs, BallPathHasATickAsLongAsTheSpeedEveryCycle )
{
  QueryScene s;
  // Without a velocity the ball stays put: the 20 ticks and the path line after them shrink to the
  // point (10,-2).
  s.setBall( VecPosition( 10, 2 ) );
  ASSERT_TRUE( s.wm.logDrawBallInfo( LEVEL ) );
  EXPECT_EQ( drawn( ),
             "_2D_ CIRCLE col=ff0000 (10.00,-2.00,0.3) ; " +
             repeat( "LINE col=ff0000 (10.00,-2.00,10.00,-2.00);", 20 ) +
             "LINE col=ff0000 (10.00,-2.00,10.00,-2.00) ;\n" );

  // Rolling along x at 1: the first tick one metre on, across the path; the
  // path ends after 1 + 0.94 + ... + 0.94^19 = 11.83 metres.
  s.setBall( VecPosition( 10, 2 ), VecPosition( 1, 0 ) );
  ASSERT_TRUE( s.wm.logDrawBallInfo( LEVEL ) );
  std::string str = drawn( );
  // A search from position 0 that returns 0 means "starts with". The ticks are centred on y = -2
  // and as long as the speed: 1 reaches from -1.50 to -2.50, 0.94 from -1.53 to -2.47.
  EXPECT_EQ( str.rfind( "_2D_ CIRCLE col=ff0000 (10.00,-2.00,0.3) ; "
                        "LINE col=ff0000 (11.00,-1.50,11.00,-2.50);"
                        "LINE col=ff0000 (11.94,-1.53,11.94,-2.47);", 0 ), 0u );
  const std::string strEnd = "LINE col=ff0000 (10.00,-2.00,21.83,-2.00) ;\n";
  ASSERT_GE( str.size( ), strEnd.size( ) );
  // The closing line runs from the ball to the end of its path, x = 10 + 11.83 = 21.83.
  EXPECT_EQ( str.substr( str.size( ) - strEnd.size( ) ), strEnd );
}

/*****************************************************************************/
/*                        supporters of the ball                             */
/*****************************************************************************/

TEST_F( DebugLogs, AgentAmongTheNextThreeToTheBallDrawsALineFromTheClosest )
{
  struct Case
  {
    const char *strName;
    SideT side;
    VecPosition posAgent;
    std::string strExpected;
  };
  // Teammates 7 to 11 at x = 1, 3, 4, 5 and 6, y = 1, the ball at (0, 0).
  const std::vector<Case> cases = {
    { "second", SIDE_LEFT, VecPosition( 2, 1 ),
      "all_2D_ LINE col=ff00ff (1.00,-1.00,2.00,-1.00);\n" },
    { "second, right side", SIDE_RIGHT, VecPosition( 2, 1 ),
      "all_2D_ LINE col=ff00ff (-1.00,1.00,-2.00,1.00);\n" },
    { "fourth", SIDE_LEFT, VecPosition( 4.5, 1 ),
      "all_2D_ LINE col=ff00ff (1.00,-1.00,4.50,-1.00);\n" },
    { "fifth", SIDE_LEFT, VecPosition( 5.5, 1 ), "" },
    { "closest", SIDE_LEFT, VecPosition( 0.5, 0.5 ), "" },
  };
  for( const Case &c : cases )
  {
    QueryScene s( c.side );
    s.setAgent( c.posAgent );
    s.setBall( VecPosition( 0, 0 ) );
    const double dX[] = { 1, 3, 4, 5, 6 };
    // The index counts from 0, so 6 + i names teammates 7 to 11.
    for( int i = 0; i < 5; i++ )
      s.setPlayer( SoccerTypes::getTeammateObjectFromIndex( 6 + i ),
                   VecPosition( dX[i], 1 ) );
    EXPECT_EQ( s.wm.logCoordInfo( LEVEL ), ! c.strExpected.empty( ) )
        << c.strName;
    EXPECT_EQ( drawn( ), c.strExpected ) << c.strName;
  }

  // Second to the ball, but 20 metres away.
  QueryScene s;
  s.setAgent( VecPosition( -20, 1 ) );
  s.setBall( VecPosition( 0, 0 ) );
  s.setPlayer( OBJECT_TEAMMATE_7, VecPosition( -19.5, 1 ) );
  EXPECT_FALSE( s.wm.logCoordInfo( LEVEL ) );
  EXPECT_EQ( drawn( ), "" );
}

// Runs in a fresh folder, so that logs/coord5.txt lands there.
struct InTempFolder
{
  std::string strOld, strDir;
  // Changes the working directory of the whole process, so the object must live as long as the
  // code that writes the relative path. Without bWithLogs the folder "logs" is absent and opening
  // a file in it fails.
  explicit InTempFolder( bool bWithLogs )
  {
    char buf[4096];
    strOld = getcwd( buf, sizeof( buf ) ) ? buf : ".";
    // mkdtemp writes the final name over the X characters, which is why this is a writable array
    // and not a pointer to a literal.
    char strTemplate[] = "/tmp/wmdebugXXXXXX";
    strDir = mkdtemp( strTemplate );
    if( bWithLogs )
      std::filesystem::create_directory( strDir + "/logs" );
    EXPECT_EQ( chdir( strDir.c_str( ) ), 0 );
  }
  ~InTempFolder( )
  {
    // Goes back to the old directory first, so that the process is not left standing in a folder
    // that has been removed.
    EXPECT_EQ( chdir( strOld.c_str( ) ), 0 );
    std::filesystem::remove_all( strDir );
  }
  std::string read( const char *strFile ) const
  {
    // The full path is used, so reading does not depend on the working directory. A file that does
    // not exist reads as an empty string, which is what the case with no supporter line expects.
    std::ifstream is( strDir + "/" + strFile );
    std::stringstream ss;
    ss << is.rdbuf( );
    return ss.str( );
  }
};

TEST_F( DebugLogs, CoordinationGraphLinksTheFastestTeammateAndItsSupporter )
{
  struct Case
  {
    const char *strName;
    VecPosition posAgent;
    std::string strDrawn, strFile;
  };
  // The ball at (0, 0); teammate 7 at (3, 4) ahead, 8 at (-8, 0) too far
  // behind, 9 at (6, -6) ahead but further.
  const std::vector<Case> cases = {
    { "the agent is fastest: the nearest teammate ahead supports",
      VecPosition( 0.5, 0.5 ),
      "all_2D_ LINE col=ff00ff (0.50,-0.50,3.00,-4.00) ;\n", "100: (p Us 7) 6\n" },
    { "the agent is the supporter", VecPosition( 2, 2 ),
      "all_2D_ LINE col=ff00ff (1.00,-1.00,2.00,-2.00) ;\n", "100: (p Us 5) 4\n" },
    { "the agent is neither", VecPosition( -30, 20 ), "", "" },
  };
  for( const Case &c : cases )
  {
    // A fresh folder for each case keeps the file of an earlier case from being read as the result
    // of this one.
    InTempFolder folder( true );
    QueryScene s;
    s.setAgent( c.posAgent );
    s.setBall( VecPosition( 0, 0 ) );
    s.setPlayer( OBJECT_TEAMMATE_7, VecPosition( 3, 4 ) );
    s.setPlayer( OBJECT_TEAMMATE_8, VecPosition( -8, 0 ) );
    s.setPlayer( OBJECT_TEAMMATE_9, VecPosition( 6, -6 ) );
    // In the last two cases teammate 10 at (1,1) is nearer to the ball than the agent and takes
    // the role of the fastest. The exact comparison works because 0.5 has an exact binary form and
    // is passed through from the table.
    if( c.posAgent.getX( ) != 0.5 )
      s.setPlayer( OBJECT_TEAMMATE_10, VecPosition( 1, 1 ) );  // the fastest
    s.wm.drawCoordinationGraph( );
    EXPECT_EQ( drawn( ), c.strDrawn ) << c.strName;
    EXPECT_EQ( folder.read( "logs/coord5.txt" ), c.strFile ) << c.strName;
  }
}

TEST_F( DebugLogs, MissingLogFolderIsReportedOnce )
{
  // No "logs" folder is made, so the file cannot be opened.
  InTempFolder folder( false );
  QueryScene s;
  s.setAgent( VecPosition( 0.5, 0.5 ) );
  s.setBall( VecPosition( 0, 0 ) );
  s.setPlayer( OBJECT_TEAMMATE_7, VecPosition( 3, 4 ) );
  // Catches std::cerr from here on. The comparison is with the whole text, so a second report from
  // the second call would fail it.
  CaptureStream err( std::cerr );
  s.wm.drawCoordinationGraph( );
  s.wm.drawCoordinationGraph( );
  EXPECT_EQ( err.text( ),
             "(WorldModel::drawCoordinationGraph) cannot open logs/coord5.txt; "
             "supporters are not written\n" );
  // The line is drawn all the same.
  EXPECT_NE( drawn( ), "" );
}

// Where a circle of radius 1.5 around pos is drawn on the left side.
std::string circleAt( VecPosition pos )
{
  // Rounds to two decimals and negates y, as a left side player's drawing does: (10,5) gives
  // "(10.00,-5.00,1.500000)".
  char str[128];
  snprintf( str, sizeof( str ), "_2D_ CIRCLE col=ff00ff (%1.2f,%1.2f,1.500000) ;",
            pos.getX( ), -pos.getY( ) );
  return str;
}

TEST_F( DebugLogs, UpdateDrawsTheFastestPlayersAndTheOffsideLine )
{
  // The update draws at further levels that the fixture does not switch on.
  LogDraw.addLogLevel( 460 );
  LogDraw.addLogLevel( 602 );
  InTempFolder folder( true );
  QueryScene s;
  s.setAgent( VecPosition( -20, 10 ) );
  s.setBall( VecPosition( 10, 5 ) );
  s.setPlayer( OBJECT_TEAMMATE_7, VecPosition( 8, 5 ) );
  s.setPlayer( OBJECT_OPPONENT_4, VecPosition( 20, 2 ) );
  s.setPlayer( OBJECT_OPPONENT_5, VecPosition( 30, 5 ) );

  // The body message of the next cycle.
  ASSERT_TRUE( s.wm.storeSenseMessage(
      "(sense_body 101 (view_mode high normal) (stamina 8000 1) (speed 0 0) "
      "(head_angle 0) (kick 0) (dash 0) (turn 0) (say 0) (turn_neck 0) "
      "(catch 0) (move 0) (change_view 0) (arm (movable 0) (expires 0) "
      "(target 0 0) (count 0)) (focus (target none) (count 0)) "
      "(tackle (expires 0) (count 0)))" ) );
  // The message has to be stored before its time is set and the update runs. Cycle 101 is one past
  // the scene's 100, and no visual message comes with it, so the update works from the body
  // message and the older picture.
  s.wm.setTimeLastSenseMessage( Time( 101, 0 ) );
  s.wm.updateAll( );

  std::string str = drawn( );
  std::vector<std::string> lines;
  std::istringstream is( str );
  for( std::string strLine; std::getline( is, strLine ); )
    lines.push_back( strLine );
  // Four circles and the offside line make five; a missing or additional drawing shows up here,
  // before the lines are indexed.
  ASSERT_EQ( lines.size( ), 5u ) << str;
  // Fastest opponent and its ball, fastest teammate and its ball, each as
  // the picture has them after the update.
  const char *strRadius[] = { "1.500000) ;", "0.500000) ;", "1.500000) ;",
                              "0.750000) ;" };
  for( int i = 0; i < 4; i++ )
  {
    EXPECT_EQ( lines[i].rfind( "_2D_ CIRCLE col=ff00ff (", 0 ), 0u ) << lines[i];
    EXPECT_NE( lines[i].find( strRadius[i] ), std::string::npos ) << lines[i];
  }
  // Expected positions are read after the update, since it may move the players from where the
  // scene put them.
  EXPECT_EQ( lines[0], circleAt( s.wm.getGlobalPosition( OBJECT_OPPONENT_4 ) ) );
  EXPECT_EQ( lines[2], circleAt( s.wm.getGlobalPosition( OBJECT_TEAMMATE_7 ) ) );
  // The offside line: the second-last defender, with the goalkeeper
  // assumed behind the last one.
  char strLine[128];
  // Opponent 5, placed at x = 30, is the defender farthest forward in the agent's direction of
  // play, so the line lies at its x.
  double dX = s.wm.getGlobalPosition( OBJECT_OPPONENT_5 ).getX( );
  snprintf( strLine, sizeof( strLine ),
            "_2D_ LINE col=ff00ff (%1.2f,34.00,%1.2f,-34.00) ;", dX, dX );
  EXPECT_EQ( lines[4], strLine );
}

/*****************************************************************************/
/*                             numeric line                                  */
/*****************************************************************************/

struct ObjectInfoScene : public QueryScene
{
  // Both the agent and teammate 7 are close and fresh enough to be listed. Opponent 2 is about 29
  // metres from the agent and opponent 3 carries an age of 20, which leaves each with placeholder
  // values in the line.
  ObjectInfoScene( )
  {
    setAgent( VecPosition( 1, 2 ), 30, VecPosition( 0.5, 0 ) );
    setBall( VecPosition( 3, 2 ), VecPosition( 1, -1 ) );
    setPlayer( OBJECT_TEAMMATE_7, VecPosition( 5, 5 ) );
    setPlayer( OBJECT_OPPONENT_2, VecPosition( 30, 0 ) );       // too far
    setPlayer( OBJECT_OPPONENT_3, VecPosition( 4, 0 ), 20 );    // too old
  }
};

// Reads until the first token that is not a number. Stray text in the line therefore cuts the list
// short, and the caller's size check catches it.
std::vector<double> numbersAfter( const std::string &str, size_t iStart )
{
  std::istringstream is( str.substr( iStart ) );
  std::vector<double> d;
  double x;
  while( is >> x )
    d.push_back( x );
  return d;
}

TEST_F( DebugLogs, NumericLineHoldsTheObjectTheBallAndEveryPlayerNearby )
{
  ObjectInfoScene s;
  s.wm.logObjectInformation( 456, s.objAgent );
  std::string str = osLog.str( );
  // After cycle and stopped count come the agent's position (1,2) and velocity (0.5,0), the angle
  // 30 twice, then the ball's position (3,2), its velocity (1,-1) and a 1.
  const std::string strHead =
      "( 100,  0)     1.000000     2.000000     0.500000     0.000000"
      "    30.000000    30.000000     3.000000     2.000000     1.000000"
      "    -1.000000     1.000000 ";
  ASSERT_EQ( str.rfind( strHead, 0 ), 0u ) << str;
  ASSERT_EQ( str.back( ), '\n' );

  // Then every player: its number and five values, opponents 11 to 1
  // (numbers 22 to 12) first, then teammates 11 to 1.
  std::vector<double> d = numbersAfter( str, strHead.size( ) - 1 );
  ASSERT_EQ( d.size( ), 22u * 6 );
  // 23 entries let the numbers 1 to 22 be used as an index directly; entry 0 stays empty.
  std::vector<std::vector<double>> players( 23 );
  for( int i = 0; i < 22; i++ )
  {
    int iNr = (int)d[i * 6];
    // For i = 0 to 10 this expects 22 down to 12, for i = 11 to 21 it expects 11 down to 1.
    // Opponent n thus has number n + 11.
    EXPECT_EQ( iNr, i < 11 ? 22 - i : 11 - ( i - 11 ) );
    players[iNr].assign( d.begin( ) + i * 6 + 1, d.begin( ) + i * 6 + 6 );
  }
  // A player that is not listed keeps its place in the line with five values of -10, so the
  // columns do not shift.
  const std::vector<double> unknown( 5, -10 );
  EXPECT_EQ( players[7], ( std::vector<double>{ 5, 5, 0, 0, 1 } ) );
  EXPECT_EQ( players[5], ( std::vector<double>{ 1, 2, 0.5, 0, 1 } ) );  // agent
  EXPECT_EQ( players[13], unknown );     // opponent 2, too far
  EXPECT_EQ( players[14], unknown );     // opponent 3, too old
  EXPECT_EQ( players[1], unknown );      // never seen
}

TEST_F( DebugLogs, NumericLineWithoutObjectAndAtCycle3000 )
{
  ObjectInfoScene s;
  // Without an object its six values are left out and the ball's position follows the time
  // directly.
  s.wm.logObjectInformation( 456, OBJECT_ILLEGAL );
  EXPECT_EQ( osLog.str( ).rfind( "( 100,  0)     3.000000     2.000000", 0 ), 0u );

  osLog.str( "" );
  // At cycle 3000 the method writes nothing, although the level is on and the object is valid.
  s.setNow( 3000 );
  s.wm.logObjectInformation( 456, s.objAgent );
  EXPECT_EQ( osLog.str( ), "" );
}

}
