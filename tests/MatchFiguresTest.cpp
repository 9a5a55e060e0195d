// The match figures on small hand-made game logs and text logs: passes,
// shots, crossings of the halfway line and body-command coverage.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "CommandLog.h"
#include "GameRecord.h"
#include "MatchFigures.h"
#include "TempFile.h"

namespace
{

// One step of a hand-made game log: the play mode, the ball, and players as
// "l 2 0x3 X Y" (side, number, state flags, position).
struct Step
{
  std::string              strMode;
  double                   dBallX, dBallY, dBallVelX, dBallVelY;
  std::vector<std::string> players;
};

const char *const KICK  = "0x3";     // standing, kicked
const char *const STAND = "0x1";

std::string player( const char *strSide, int iNr, const char *strState,
                    double dX = 0, double dY = 0 )
{
  std::ostringstream os;
  os << "((" << strSide << " " << iNr << ") 0 " << strState << " " << dX << " "
     << dY << " 0 0 0 0)";
  return os.str( );
}

// A game log of the steps, cycles 1, 2, ..., teams "my_team" and "Them".
GameRecord gameLog( const std::vector<Step> &steps )
{
  std::ostringstream os;
  os << "ULG6\n(team 1 my_team Them 0 0)\n";
  std::string strMode;
  int iCycle = 1;
  for( const Step &s : steps )
  {
    if( s.strMode != strMode )
      os << "(playmode " << iCycle << " " << s.strMode << ")\n";
    strMode = s.strMode;
    os << "(show " << iCycle++ << " ((b) " << s.dBallX << " " << s.dBallY << " "
       << s.dBallVelX << " " << s.dBallVelY << ")";
    for( const std::string &p : s.players )
      os << " " << p;
    os << ")\n";
  }
  TempFile file( os.str( ) );
  std::string strFile = std::string( file.path( ) ) + ".rcg";
  std::rename( file.path( ), strFile.c_str( ) );
  GameRecord  record;
  std::string strError;
  EXPECT_TRUE( record.read( strFile, &strError ) ) << strError;
  std::remove( strFile.c_str( ) );
  return record;
}

MatchFigures figuresOf( const std::vector<Step> &steps, const std::string &strRcl = "" )
{
  GameRecord record = gameLog( steps );
  CommandLog commands;
  TempFile   file( strRcl );
  std::string strError;
  EXPECT_TRUE( commands.readRcl( file.path( ), record.teamLeft( ),
                                 record.teamRight( ), &strError ) );
  return computeFigures( record, commands );
}

TEST( MatchFigures, PassesAreKicksWhoseNextTouchIsATeammates )
{
  struct Case
  {
    const char       *strWhat;
    std::vector<Step> steps;
    int               iKicksLeft, iPassesLeft, iPassesRight;
  };
  const std::vector<Case> cases = {
    { "a pass from 2 to 3",
      { { "play_on", 0, 0, 1, 0, { player( "l", 2, KICK ), player( "l", 3, STAND ) } },
        { "play_on", 1, 0, 1, 0, { player( "l", 2, STAND ), player( "l", 3, STAND ) } },
        { "play_on", 2, 0, 0, 0, { player( "l", 2, STAND ), player( "l", 3, KICK ) } } },
      2, 1, 0 },
    { "taken by an opponent",
      { { "play_on", 0, 0, 1, 0, { player( "l", 2, KICK ), player( "r", 5, STAND ) } },
        { "play_on", 1, 0, 0, 0, { player( "l", 2, STAND ), player( "r", 5, KICK ) } } },
      1, 0, 0 },
    { "a dribble: the same player again, the flag held up in between",
      { { "play_on", 0, 0, 1, 0, { player( "l", 2, KICK ) } },
        { "play_on", 1, 0, 1, 0, { player( "l", 2, KICK ) } },
        { "play_on", 2, 0, 1, 0, { player( "l", 2, STAND ) } },
        { "play_on", 3, 0, 1, 0, { player( "l", 2, KICK ), player( "l", 4, STAND ) } } },
      2, 0, 0 },
    { "out of play before the teammate's kick-in",
      { { "play_on", 0, 30, 1, 0, { player( "l", 2, KICK ), player( "l", 3, STAND ) } },
        { "kick_in_l", 1, 34, 0, 0, { player( "l", 2, STAND ), player( "l", 3, STAND ) } },
        { "play_on", 1, 34, 0, 0, { player( "l", 2, STAND ), player( "l", 3, KICK ) } } },
      2, 0, 0 },
    { "caught by its own goalie",
      { { "play_on", -40, 0, -1, 0, { player( "l", 4, KICK ), player( "l", 1, "0x9" ) } },
        { "goalie_catch_ball_l", -41, 0, 0, 0, { player( "l", 4, STAND ), player( "l", 1, "0x19" ) } } },
      1, 1, 0 },
    { "a kick that failed is no touch",
      { { "play_on", 0, 0, 1, 0, { player( "r", 6, KICK ), player( "r", 7, STAND ) } },
        { "play_on", 1, 0, 0, 0, { player( "r", 6, STAND ), player( "r", 7, "0x7" ) } },
        { "play_on", 1, 0, 0, 0, { player( "r", 6, STAND ), player( "r", 8, KICK ) } } },
      0, 0, 1 },
  };
  for( const Case &tc : cases )
  {
    SCOPED_TRACE( tc.strWhat );
    MatchFigures figures = figuresOf( tc.steps );
    EXPECT_EQ( tc.iKicksLeft, figures.teams[0].iKicks );
    EXPECT_EQ( tc.iPassesLeft, figures.teams[0].iPasses );
    EXPECT_EQ( tc.iPassesRight, figures.teams[1].iPasses );
  }
}

TEST( MatchFigures, ShotsAreKicksWhosePathReachesTheGoalBetweenThePosts )
{
  struct Case
  {
    const char       *strWhat;
    std::vector<Step> steps;
    int               iShotsLeft, iShotsRight;
  };
  // a ball of speed v rolls v / 0.06 m: 2.5 gives 41.7 m
  const std::vector<Case> cases = {
    { "straight at the goal from 12.5 m",
      { { "play_on", 40, 0, 2.5, 0, { player( "l", 9, KICK ) } } }, 1, 0 },
    { "wide of the post",
      { { "play_on", 40, 0, 2.5, 1.5, { player( "l", 9, KICK ) } } }, 0, 0 },
    { "too weak to get there",
      { { "play_on", 20, 0, 1, 0, { player( "l", 9, KICK ) } } }, 0, 0 },
    { "towards its own goal is no shot",
      { { "play_on", -40, 0, -2.5, 0, { player( "l", 4, KICK ) } } }, 0, 0 },
    { "saved by the goalie: judged by the path before the catch",
      { { "play_on", 40, 0, 2.5, 0, { player( "l", 9, KICK ), player( "r", 1, "0x9" ) } },
        { "play_on", 42.5, 0, 2.35, 0, { player( "l", 9, STAND ), player( "r", 1, "0x9" ) } },
        { "goalie_catch_ball_r", 44, 0, 0, 0, { player( "l", 9, STAND ), player( "r", 1, "0x19" ) } } },
      1, 0 },
    { "seen going in: the goal itself",
      { { "play_on", 50, 1, 2.5, 0, { player( "l", 9, KICK ) } },
        { "goal_l", 52.6, 1, 2.35, 0, { player( "l", 9, STAND ) } } }, 1, 0 },
    { "the right team shoots at x = -52.5",
      { { "play_on", -40, 3, -2.5, 0, { player( "r", 10, KICK ) } } }, 0, 1 },
  };
  for( const Case &tc : cases )
  {
    SCOPED_TRACE( tc.strWhat );
    MatchFigures figures = figuresOf( tc.steps );
    EXPECT_EQ( tc.iShotsLeft, figures.teams[0].iShots );
    EXPECT_EQ( tc.iShotsRight, figures.teams[1].iShots );
  }
}

TEST( MatchFigures, CrossingsCountEachWayOnceInPlay )
{
  struct Case
  {
    const char          *strWhat;
    std::vector<double>  ballX;
    const char          *strMode;
    int                  iLR, iRL;
  };
  const std::vector<Case> cases = {
    { "over and back", { -5, 5, -5 }, "play_on", 1, 1 },
    { "rolling along the line", { -2, 0.5, -0.5, 0.8, -0.9 }, "play_on", 0, 0 },
    { "slowly over it", { -2, -0.5, 0.5, 2 }, "play_on", 1, 0 },
    { "put back for a kick-off", { 20, 0, 0 }, "kick_off_r", 0, 0 },
  };
  for( const Case &tc : cases )
  {
    SCOPED_TRACE( tc.strWhat );
    std::vector<Step> steps;
    for( double dX : tc.ballX )
      steps.push_back( { tc.strMode, dX, 0, 0, 0, { player( "l", 1, STAND ) } } );
    MatchFigures figures = figuresOf( steps );
    EXPECT_EQ( tc.iLR, figures.iCrossingsLR );
    EXPECT_EQ( tc.iRL, figures.iCrossingsRL );
  }
}

TEST( MatchFigures, CoverageIsTheShareOfPlayOnCyclesWithABodyCommand )
{
  std::vector<Step> steps;
  for( const char *strMode : { "kick_off_l", "play_on", "play_on", "play_on", "play_on" } )
    steps.push_back( { strMode, 0, 0, 0, 0,
                       { player( "l", 1, STAND ), player( "l", 2, STAND ),
                         player( "r", 3, STAND ) } } );
  // cycles 2 to 5 are play_on; the team name holds the separator itself
  const std::string strRcl =
    "1,0\tRecv my_team_1: (dash 100)\n"              // before play: not counted
    "2,0\tRecv my_team_1: (dash 100)(turn_neck 10)\n"
    "3,0\tRecv my_team_1: (turn_neck 10)\n"           // no body command
    "4,0\tRecv my_team_1: (kick 50 0)\n"
    "4,0\tRecv my_team_1: (turn 20)\n"                // twice in a cycle counts once
    "2,0\tRecv my_team_2: (move -10 0)\n"
    "3,0\tRecv my_team_2: (catch 10)\n"
    "4,0\tRecv my_team_2: (tackle 50)\n"
    "5,0\tRecv my_team_2: (dash 50)\n"
    "5,1\tRecv Them_3: (dash 50)\n"                   // a stopped step
    "5,0\tRecv Them_Coach: (dash 50)\n"
    "5,0\tSend Them_3: (sense_body 5)\n";
  MatchFigures figures = figuresOf( steps, strRcl );
  EXPECT_EQ( 4, figures.iPlayOn );
  EXPECT_DOUBLE_EQ( 0.5, figures.teams[0].coverage.at( 1 ) );
  EXPECT_DOUBLE_EQ( 1.0, figures.teams[0].coverage.at( 2 ) );
  EXPECT_DOUBLE_EQ( 0.0, figures.teams[1].coverage.at( 3 ) );

  std::ostringstream os;
  printFigures( figures, os );
  EXPECT_NE( std::string::npos, os.str( ).find( "body_cov_min_l=0.5000\nbody_cov_min_l_who=1\n" ) )
    << os.str( );
}

TEST( CommandLog, ReadsThePlayersDatagramsOfBothForms )
{
  struct Case
  {
    const char *strLine;
    bool        bRcl;
    bool        bRead;
    int         iCycle;
    SideT       side;
    int         iNumber;
    const char *strText;
  };
  const std::vector<Case> cases = {
    { "12,0\tRecv A_7: (dash 100)", true, true, 12, SIDE_LEFT, 7, "(dash 100)" },
    { "12,3\tRecv B_b_11: (turn 5)", true, true, 12, SIDE_RIGHT, 11, "(turn 5)" },
    { "12,0\tRecv C_7: (dash 100)", true, false, 0, SIDE_ILLEGAL, 0, "" },
    { "12,0\tRecv A_12: (dash 100)", true, false, 0, SIDE_ILLEGAL, 0, "" },
    { "12,0\tRecv A_Coach: (eye on)", true, false, 0, SIDE_ILLEGAL, 0, "" },
    { "x,0\tRecv A_7: (dash 100)", true, false, 0, SIDE_ILLEGAL, 0, "" },
    { "12,0 Recv A_7 (dash 100)", true, false, 0, SIDE_ILLEGAL, 0, "" },
    { "1500 14 S P3 (dash 80)(turn_neck 5)", false, true, 14, SIDE_LEFT, 3,
      "(dash 80)(turn_neck 5)" },
    { "1500 14 S O11 (kick 10 0)", false, true, 14, SIDE_RIGHT, 11, "(kick 10 0)" },
    { "1500 14 R P3 (sense_body 14)", false, false, 0, SIDE_ILLEGAL, 0, "" },
    { "1500 -1 S P3 (init A)", false, false, 0, SIDE_ILLEGAL, 0, "" },
    { "1500 14 S X3 (dash 1)", false, false, 0, SIDE_ILLEGAL, 0, "" },
    { "1500 14 S", false, false, 0, SIDE_ILLEGAL, 0, "" },
  };
  for( const Case &tc : cases )
  {
    SCOPED_TRACE( tc.strLine );
    SentDatagram sent;
    bool bRead = tc.bRcl ? parseRclLine( tc.strLine, "A", "B_b", &sent )
                         : parseMsgsLine( tc.strLine, &sent );
    ASSERT_EQ( tc.bRead, bRead );
    if( ! bRead )
      continue;
    EXPECT_EQ( tc.iCycle, sent.iCycle );
    EXPECT_EQ( tc.side, sent.side );
    EXPECT_EQ( tc.iNumber, sent.iNumber );
    EXPECT_EQ( tc.strText, sent.strText );
  }
}

TEST( CommandLog, BodyCommandsAreTheOnesThatMoveTheBody )
{
  const std::vector<std::pair<const char *, bool>> cases = {
    { "(dash 100)", true },           { "(turn_neck 10)(dash 5)", true },
    { "(turn_neck 10)", false },      { "(turn 30)", true },
    { "(catch 45)", true },           { "(tackle 80)", true },
    { "(move -10 5)", true },         { "(kick 50 0)", true },
    { "(say hi)(change_view wide)", false }, { "(done)", false },
    { "(pointto 3 4)", false },       { "", false },
    { "(say (dash 5))", false },      { "((dash 5)", false },
  };
  for( const auto &tc : cases )
    EXPECT_EQ( tc.second, hasBodyCommand( tc.first ) ) << tc.first;
}

} // namespace

namespace
{

TEST( MatchFigures, PlayModesCountAlsoTheOnesThatLastNoStep )
{
  // half time and the next kick-off are announced at the same cycle
  TempFile file( "ULG6\n(team 1 A B 0 0)\n(playmode 1 play_on)\n"
                 "(show 1 ((b) 0 0 0 0) ((l 1) 0 0x1 0 0 0 0 0 0))\n"
                 "(playmode 2 offside_l)\n"
                 "(show 2 ((b) 0 0 0 0) ((l 1) 0 0x1 0 0 0 0 0 0))\n"
                 "(playmode 3 half_time)\n(playmode 3 kick_off_r)\n"
                 "(show 3 ((b) 0 0 0 0) ((l 1) 0 0x1 0 0 0 0 0 0))\n" );
  std::string strFile = std::string( file.path( ) ) + ".rcg";
  std::rename( file.path( ), strFile.c_str( ) );
  GameRecord  record;
  std::string strError;
  ASSERT_TRUE( record.read( strFile, &strError ) ) << strError;
  std::remove( strFile.c_str( ) );
  MatchFigures figures = computeFigures( record, CommandLog( ) );
  EXPECT_EQ( 1, figures.playModes["half_time"] );
  EXPECT_EQ( 1, figures.playModes["kick_off_r"] );
  EXPECT_EQ( 1, figures.playModes["offside_l"] );
  EXPECT_EQ( 1, figures.teams[0].iOffsides );
  EXPECT_EQ( 0, figures.teams[1].iOffsides );
}

} // namespace
