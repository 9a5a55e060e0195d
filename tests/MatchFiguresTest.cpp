// The match figures on small hand-made game logs and text logs: passes,
// shots, crossings of the halfway line, body-command coverage, possessions
// and how they end, entries into the own third, restarts, goals conceded,
// kicks at a ball out of reach and metres run.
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
  // The server's name of the play mode. gameLog writes it to the log just when it differs from the
  // step before, so a run of equal modes becomes one playmode line.
  std::string              strMode;
  // Position in metres and velocity in metres per cycle. Nothing here moves the ball from one step
  // to the next, so a table entry has to give a path that fits its own velocities, such as x 40,
  // then 42.5 after a speed of 2.5.
  double                   dBallX, dBallY, dBallVelX, dBallVelY;
  std::vector<std::string> players;
};

// The state strings are bit sets. Bit 0x1 is standing and 0x2 a kick; 0x8 marks the goalie and
// 0x10 a catch, so 0x9 is a standing goalie and 0x19 one that catches. The tables also write some
// sets out: 0x7 is a kick with the failed bit 0x4, 0xb a goalie that kicks, 0x1001 a tackle.
const char *const KICK  = "0x3";     // standing, kicked
const char *const STAND = "0x1";
const char *const GOALIE = "0x9";
const char *const CATCH = "0x19";

// Builds the text of one player for a show line. The player type is fixed at 0 and velocity and
// angles at 0, so a test that needs another type has to write the text by hand. Without a position
// the player stands at (0, 0), which matters wherever distances are counted.
std::string player( const char *strSide, int iNr, const char *strState,
                    double dX = 0, double dY = 0 )
{
  std::ostringstream os;
  os << "((" << strSide << " " << iNr << ") 0 " << strState << " " << dX << " "
     << dY << " 0 0 0 0)";
  return os.str( );
}

// A game log of the steps, cycles 1, 2, ..., teams "my_team" and "Them",
// with header lines (player types) before them.
GameRecord gameLog( const std::vector<Step> &steps,
                    const std::string       &strHeader = "" )
{
  // The log is built as text and goes through the real reader, so the tests cover the parsing of
  // play modes, ball and players together with the figures.
  std::ostringstream os;
  os << "ULG6\n" << strHeader << "(team 1 my_team Them 0 0)\n";
  // Starts empty, so the first step's mode differs from it and gets its playmode line before the
  // first show line.
  std::string strMode;
  int iCycle = 1;
  for( const Step &s : steps )
  {
    // The playmode line carries the cycle of the show line that follows it, because iCycle is
    // counted up only when the show line is written. The steps { kick_off_l, play_on, play_on }
    // thus give playmode lines at cycles 1 and 2 and none at 3.
    if( s.strMode != strMode )
      os << "(playmode " << iCycle << " " << s.strMode << ")\n";
    strMode = s.strMode;
    os << "(show " << iCycle++ << " ((b) " << s.dBallX << " " << s.dBallY << " "
       << s.dBallVelX << " " << s.dBallVelY << ")";
    for( const std::string &p : s.players )
      os << " " << p;
    os << ")\n";
  }
  // The log gets a name ending in .rcg before it is read. After the rename nothing is left under
  // file.path( ), so the file has to be removed below by its new name, and only once the reader is
  // done with it.
  TempFile file( os.str( ) );
  std::string strFile = std::string( file.path( ) ) + ".rcg";
  std::rename( file.path( ), strFile.c_str( ) );
  GameRecord  record;
  std::string strError;
  // EXPECT and not ASSERT, because the ASSERT macros return without a value and cannot be used in
  // a function that returns a GameRecord. After a failed read the test goes on with whatever the
  // record holds, and the message shows the cause.
  EXPECT_TRUE( record.read( strFile, &strError ) ) << strError;
  std::remove( strFile.c_str( ) );
  return record;
}

MatchFigures figuresOf( const std::vector<Step> &steps, const std::string &strRcl = "",
                        const std::string &strHeader = "" )
{
  // The game log has to be read first: readRcl needs the two team names from it to tell which side
  // a command line belongs to. The lines in strRcl must therefore use the names my_team and Them
  // that gameLog writes.
  GameRecord record = gameLog( steps, strHeader );
  CommandLog commands;
  TempFile   file( strRcl );
  std::string strError;
  // With the default strRcl the file is empty, and that must count as a successful read, since the
  // tests that look only at the game log pass no commands.
  EXPECT_TRUE( commands.readRcl( file.path( ), record.teamLeft( ),
                                 record.teamRight( ), &strError ) );
  return computeFigures( record, commands );
}

// A pass is credited to the side of the kicker once the next touch is known, and only if that
// touch comes from another player of the same side with no stop of play in between. Kicks are
// counted on their own: a kick that leads to no pass still counts as one.
TEST( MatchFigures, PassesAreKicksWhoseNextTouchIsATeammates )
{
  struct Case
  {
    const char       *strWhat;
    std::vector<Step> steps;
    int               iKicksLeft, iPassesLeft, iPassesRight;
  };
  // The dribble has the kick flag in cycles 1, 2 and 4 but counts 2 kicks, since a flag held over
  // neighbouring cycles is one kick. The own goalie's catch ends a pass without being a kick,
  // hence 1 kick and 1 pass. In the last case a failed kick of r 7 taken as a touch would give 2
  // passes, from 6 to 7 and from 7 to 8, instead of 1.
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
    // Names the case in the output of a failed check below; without it all the cases would report
    // the same lines.
    SCOPED_TRACE( tc.strWhat );
    MatchFigures figures = figuresOf( tc.steps );
    EXPECT_EQ( tc.iKicksLeft, figures.teams[0].iKicks );
    EXPECT_EQ( tc.iPassesLeft, figures.teams[0].iPasses );
    EXPECT_EQ( tc.iPassesRight, figures.teams[1].iPasses );
  }
}

// A shot is judged by the path the ball would take, whatever becomes of it later. The path must
// point at the opponents' goal line, be long enough to reach it and meet it between the posts. The
// left team shoots at x = 52.5 and the right team at x = -52.5.
TEST( MatchFigures, ShotsAreKicksWhosePathReachesTheGoalBetweenThePosts )
{
  struct Case
  {
    const char       *strWhat;
    std::vector<Step> steps;
    // Worked for the table: from x = 40 with velocity (2.5, 1.5) the ball meets the goal line at y
    // = 12.5 * 1.5 / 2.5 = 7.5, wide of the post, though it is fast enough. From x = 20 a speed of
    // 1 carries it 16.7 m of the 32.5 m it needs.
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
    // The ball's x in cycles 1, 2 and so on. In the slow case the steps at -0.5 and 0.5 decide
    // nothing, and the crossing counts once when the ball is at 2, so the side it was last clear
    // on has to be remembered over the steps between.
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
    // The ball has no velocity and y is 0, so the outcome rests on the positions and the play mode
    // alone. One mode holds for the whole run of a case.
    for( double dX : tc.ballX )
      steps.push_back( { tc.strMode, dX, 0, 0, 0, { player( "l", 1, STAND ) } } );
    MatchFigures figures = figuresOf( steps );
    EXPECT_EQ( tc.iLR, figures.iCrossingsLR );
    EXPECT_EQ( tc.iRL, figures.iCrossingsRL );
  }
}

// Coverage is worked out per player: the play_on cycles in which the player sent at least one body
// command, divided by all play_on cycles. The log has 4 of these, so one cycle is worth 0.25.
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
  // Player 1 of the left team has a body command in cycles 2 and 4, so 2 / 4 = 0.5; its dash at
  // cycle 1 is before play and the two lines at cycle 4 count once. Player 2 has one in each of
  // the cycles 2 to 5, one of them a catch and one a tackle, so 4 / 4.
  MatchFigures figures = figuresOf( steps, strRcl );
  EXPECT_EQ( 4, figures.iPlayOn );
  EXPECT_DOUBLE_EQ( 0.5, figures.teams[0].coverage.at( 1 ) );
  EXPECT_DOUBLE_EQ( 1.0, figures.teams[0].coverage.at( 2 ) );
  // Player 3 of the right team must have an entry with 0 although none of its lines count, since
  // at( ) throws for a missing key. The player is known from the game log, not from the commands.
  EXPECT_DOUBLE_EQ( 0.0, figures.teams[1].coverage.at( 3 ) );

  std::ostringstream os;
  printFigures( figures, os );
  // The printed form is checked as well: the lowest coverage of the left team with four decimals,
  // and on the very next line the number of the player it belongs to.
  EXPECT_NE( std::string::npos, os.str( ).find( "body_cov_min_l=0.5000\nbody_cov_min_l_who=1\n" ) )
    << os.str( );
}

// Both parsers fill the same SentDatagram, so what follows does not depend on the kind of log. The
// .rcl form names the team in full, the other form has a P for the left side and an O for the
// right one, followed by the number.
TEST( CommandLog, ReadsThePlayersDatagramsOfBothForms )
{
  struct Case
  {
    const char *strLine;
    // Chooses the parser: parseRclLine, which is also given the team names A and B_b, or
    // parseMsgsLine, which needs none.
    bool        bRcl;
    // Whether the line is taken at all. For a line that is not taken the remaining columns are
    // fillers and are not compared.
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
    // ASSERT, because with the wrong answer the fields of sent may not be filled in and comparing
    // them would mean nothing. It ends the whole test, so the later cases do not run after a
    // failure here.
    ASSERT_EQ( tc.bRead, bRead );
    if( ! bRead )
      continue;
    EXPECT_EQ( tc.iCycle, sent.iCycle );
    EXPECT_EQ( tc.side, sent.side );
    EXPECT_EQ( tc.iNumber, sent.iNumber );
    EXPECT_EQ( tc.strText, sent.strText );
  }
}

// The name of a command has to match as a whole and stand at the outermost level. Otherwise
// turn_neck would pass for a turn, and a dash inside the text of a say would count as a dash. One
// body command among others is enough.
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
  // The command text itself is the message of a failed check, so no trace is needed.
  for( const auto &tc : cases )
    EXPECT_EQ( tc.second, hasBodyCommand( tc.first ) ) << tc.first;
}

} // namespace

namespace
{

// The counts must come from the playmode lines, not from the steps. Here half_time is replaced by
// kick_off_r before a show line follows, so no recorded step ever has that mode, and a count over
// the steps would give 0 for it.
TEST( MatchFigures, PlayModesCountAlsoTheOnesThatLastNoStep )
{
  // half time and the next kick-off are announced at the same cycle
  TempFile file( "ULG6\n(team 1 A B 0 0)\n(playmode 1 play_on)\n"
                 "(show 1 ((b) 0 0 0 0) ((l 1) 0 0x1 0 0 0 0 0 0))\n"
                 "(playmode 2 offside_l)\n"
                 "(show 2 ((b) 0 0 0 0) ((l 1) 0 0x1 0 0 0 0 0 0))\n"
                 "(playmode 3 half_time)\n(playmode 3 kick_off_r)\n"
                 "(show 3 ((b) 0 0 0 0) ((l 1) 0 0x1 0 0 0 0 0 0))\n" );
  // The log is written by hand because gameLog puts at most one playmode line before a step and
  // cannot produce two at the same cycle. It still needs the same renaming before it is read and
  // the same removal after.
  std::string strFile = std::string( file.path( ) ) + ".rcg";
  std::rename( file.path( ), strFile.c_str( ) );
  GameRecord  record;
  std::string strError;
  ASSERT_TRUE( record.read( strFile, &strError ) ) << strError;
  std::remove( strFile.c_str( ) );
  MatchFigures figures = computeFigures( record, CommandLog( ) );
  // The index operator gives 0 for a mode that was not counted, so a missing mode shows up as a
  // failed comparison and not as an exception.
  EXPECT_EQ( 1, figures.playModes["half_time"] );
  EXPECT_EQ( 1, figures.playModes["kick_off_r"] );
  EXPECT_EQ( 1, figures.playModes["offside_l"] );
  // The side in the mode's name is the one that was offside, so offside_l goes to the left team.
  EXPECT_EQ( 1, figures.teams[0].iOffsides );
  EXPECT_EQ( 0, figures.teams[1].iOffsides );
}

} // namespace

namespace
{

// The left team's figure under a key of figureValues (without "_l").
double leftValue( const MatchFigures &figures, const std::string &strKey )
{
  // Searches the list of keys and values that figureValues makes, so these tests check the names
  // of the figures along with their numbers. Counts come back as double too.
  for( const auto &value : figureValues( figures ) )
    if( value.first == strKey + "_l" )
      return value.second;
  // A key that does not exist is a failure of its own and not just a wrong number. The -1 returned
  // after it cannot be mistaken for a count or a share, which are not below 0.
  ADD_FAILURE( ) << "no figure " << strKey << "_l";
  return -1;
}

// The ball lies still at each touch here, so that only the flags touch it.
TEST( MatchFigures, PassesInPlayCountTeammatesAsCompletedAndOpponentsAwayFromTheKickerAsFailed )
{
  // An attempt is a kick in play that a teammate touches next, or that an opponent touches far
  // enough from the kicker: 8 m away is a failed pass, 1.5 m away a lost dribble and no attempt. A
  // ball that leaves play first, or a kick that takes a restart, adds to none of the three counts.
  struct Case
  {
    const char       *strWhat;
    std::vector<Step> steps;
    // All three are figures of the left team, so the case of the right team's pass expects zeros
    // here. That pass is looked at by the last check of the loop.
    int               iAttempts, iCompleted, iForward;
  };
  const std::vector<Case> cases = {
    { "forward to a teammate 10 m on",
      { { "play_on", 0, 0, 0, 0, { player( "l", 2, STAND ), player( "l", 3, STAND, 10 ) } },
        { "play_on", 0, 0, 0, 0, { player( "l", 2, KICK ), player( "l", 3, STAND, 10 ) } },
        { "play_on", 10, 0, 0, 0, { player( "l", 2, STAND ), player( "l", 3, STAND, 10 ) } },
        { "play_on", 10, 0, 0, 0, { player( "l", 2, STAND ), player( "l", 3, KICK, 10 ) } } },
      1, 1, 1 },
    { "back to a teammate",
      { { "play_on", 0, 0, 0, 0, { player( "l", 2, STAND ), player( "l", 3, STAND, -6 ) } },
        { "play_on", 0, 0, 0, 0, { player( "l", 2, KICK ), player( "l", 3, STAND, -6 ) } },
        { "play_on", -6, 0, 0, 0, { player( "l", 2, STAND ), player( "l", 3, STAND, -6 ) } },
        { "play_on", -6, 0, 0, 0, { player( "l", 2, STAND ), player( "l", 3, KICK, -6 ) } } },
      1, 1, 0 },
    { "the right team forward, towards -x",
      { { "play_on", 0, 0, 0, 0, { player( "r", 2, STAND ), player( "r", 3, STAND, -10 ) } },
        { "play_on", 0, 0, 0, 0, { player( "r", 2, KICK ), player( "r", 3, STAND, -10 ) } },
        { "play_on", -10, 0, 0, 0, { player( "r", 2, STAND ), player( "r", 3, STAND, -10 ) } },
        { "play_on", -10, 0, 0, 0, { player( "r", 2, STAND ), player( "r", 3, KICK, -10 ) } } },
      0, 0, 0 },
    { "intercepted 8 m from the kicker",
      { { "play_on", 0, 0, 0, 0, { player( "l", 2, STAND ), player( "r", 5, STAND, 8 ) } },
        { "play_on", 0, 0, 0, 0, { player( "l", 2, KICK ), player( "r", 5, STAND, 8 ) } },
        { "play_on", 8, 0, 0, 0, { player( "l", 2, STAND ), player( "r", 5, STAND, 8 ) } },
        { "play_on", 8, 0, 0, 0, { player( "l", 2, STAND ), player( "r", 5, KICK, 8 ) } } },
      1, 0, 0 },
    { "taken 1.5 m from the kicker: a lost dribble, no pass",
      { { "play_on", 0, 0, 0, 0, { player( "l", 2, STAND ), player( "r", 5, STAND, 1.5 ) } },
        { "play_on", 0, 0, 0, 0, { player( "l", 2, KICK ), player( "r", 5, STAND, 1.5 ) } },
        { "play_on", 1.5, 0, 0, 0, { player( "l", 2, STAND ), player( "r", 5, STAND, 1.5 ) } },
        { "play_on", 1.5, 0, 0, 0, { player( "l", 2, STAND ), player( "r", 5, KICK, 1.5 ) } } },
      0, 0, 0 },
    { "out of play before anyone touches it",
      { { "play_on", 0, 30, 0, 0, { player( "l", 2, STAND, 0, 30 ), player( "r", 5, STAND, 8 ) } },
        { "play_on", 0, 30, 0, 0, { player( "l", 2, KICK, 0, 30 ), player( "r", 5, STAND, 8 ) } },
        { "kick_in_r", 0, 34, 0, 0, { player( "l", 2, STAND, 0, 30 ), player( "r", 5, STAND, 8 ) } },
        { "play_on", 0, 34, 0, 0, { player( "l", 2, STAND, 0, 30 ), player( "r", 5, KICK, 0, 34 ) } } },
      0, 0, 0 },
    { "a kick-off is a restart, not a pass in play",
      { { "kick_off_l", 0, 0, 0, 0, { player( "l", 9, STAND ), player( "l", 10, STAND, -5 ) } },
        { "play_on", 0, 0, 0, 0, { player( "l", 9, KICK ), player( "l", 10, STAND, -5 ) } },
        { "play_on", -5, 0, 0, 0, { player( "l", 9, STAND ), player( "l", 10, KICK, -5 ) } } },
      0, 0, 0 },
  };
  for( const Case &tc : cases )
  {
    SCOPED_TRACE( tc.strWhat );
    MatchFigures figures = figuresOf( tc.steps );
    EXPECT_EQ( tc.iAttempts, leftValue( figures, "pass_attempts" ) );
    EXPECT_EQ( tc.iCompleted, leftValue( figures, "passes_completed" ) );
    EXPECT_EQ( tc.iForward, leftValue( figures, "forward_passes" ) );
    // The right team plays towards -x, so its pass from x 0 to x -10 must count as forward. If the
    // direction were not turned round for it, the pass would be completed but not forward, 1
    // against 0. In the other cases the right team completes no pass and both counts are 0.
    int iRightPasses = figures.teams[1].iPassesCompleted;
    EXPECT_EQ( iRightPasses, figures.teams[1].iForwardPasses );
  }
}

// A possession lasts over several touches, and even over a stop of play when the same team goes
// on, until the opponent touches the ball or play stops against the team. The last kick then
// decides the end: a pass, a dribble, a shot or a restart.
TEST( MatchFigures, PossessionsEndByWhatTheOpponentTookOrHowPlayStopped )
{
  struct Case
  {
    const char       *strWhat;
    std::vector<Step> steps;
    PossessionEndT    end;  // of the left team's one possession
    // Set if the ball got into the third before the opponents' goal, x > 17.5 for the left team:
    // the dribble at x = 20 and the shot at x = 40 do, the others stay short of it.
    bool              bAttackingThird;
  };
  // In the tackle case the ball is taken 2 m or less from where it was kicked, so it is a dribble
  // and not a pass. The last case has a catch, a stop and a free kick but expects one possession,
  // and as its last kick took the free kick, losing it is a lost restart and not an intercepted
  // pass.
  const std::vector<Case> cases = {
    { "a pass intercepted",
      { { "play_on", 0, 0, 0, 0, { player( "l", 2, KICK ), player( "r", 5, STAND, 8 ) } },
        { "play_on", 8, 0, 0, 0, { player( "l", 2, STAND ), player( "r", 5, STAND, 8 ) } },
        { "play_on", 8, 0, 0, 0, { player( "l", 2, STAND ), player( "r", 5, KICK, 8 ) } } },
      END_PASS_INTERCEPTED, false },
    { "tackled while dribbling in the attacking third",
      { { "play_on", 20, 0, 0, 0, { player( "l", 2, KICK, 20 ), player( "r", 5, STAND, 22 ) } },
        { "play_on", 21, 0, 0, 0, { player( "l", 2, STAND, 20.5 ), player( "r", 5, STAND, 22 ) } },
        { "play_on", 22, 0, 2, 0, { player( "l", 2, STAND, 21 ), player( "r", 5, "0x1001", 22 ) } } },
      END_DRIBBLE_LOST, true },
    { "a kick-in lost",
      { { "kick_in_l", 0, 34, 0, 0, { player( "l", 4, STAND, 0, 34 ), player( "r", 7, STAND, 5, 30 ) } },
        { "play_on", 0, 34, 0, 0, { player( "l", 4, KICK, 0, 34 ), player( "r", 7, STAND, 5, 30 ) } },
        { "play_on", 5, 30, 0, 0, { player( "l", 4, STAND, 0, 34 ), player( "r", 7, KICK, 5, 30 ) } } },
      END_RESTART_LOST, false },
    { "a shot the goalie catches",
      { { "play_on", 40, 0, 2.5, 0, { player( "l", 9, KICK, 40 ), player( "r", 1, GOALIE, 50 ) } },
        { "goalie_catch_ball_r", 50, 0, 0, 0, { player( "l", 9, STAND, 40 ), player( "r", 1, CATCH, 50 ) } } },
      END_SHOT, true },
    { "out over the touch line",
      { { "play_on", 0, 30, 0, 0, { player( "l", 2, KICK, 0, 30 ) } },
        { "kick_in_r", 0, 34, 0, 0, { player( "l", 2, STAND, 0, 30 ) } } },
      END_BALL_OUT, false },
    { "offside",
      { { "play_on", 0, 0, 0, 0, { player( "l", 2, KICK ) } },
        { "offside_l", 10, 0, 0, 0, { player( "l", 2, STAND ) } } },
      END_OTHER, false },
    { "the own goalie's catch and free kick keep it, then intercepted",
      { { "play_on", -45, 0, 0, 0, { player( "l", 1, CATCH, -45 ), player( "r", 9, STAND, -30 ) } },
        { "goalie_catch_ball_l", -45, 0, 0, 0, { player( "l", 1, GOALIE, -45 ), player( "r", 9, STAND, -30 ) } },
        { "free_kick_l", -45, 0, 0, 0, { player( "l", 1, GOALIE, -45 ), player( "r", 9, STAND, -30 ) } },
        { "play_on", -45, 0, 0, 0, { player( "l", 1, "0xb", -45 ), player( "r", 9, STAND, -30 ) } },
        { "play_on", -30, 0, 0, 0, { player( "l", 1, GOALIE, -45 ), player( "r", 9, KICK, -30 ) } } },
      END_RESTART_LOST, false },
  };
  for( const Case &tc : cases )
  {
    SCOPED_TRACE( tc.strWhat );
    MatchFigures figures = figuresOf( tc.steps );
    EXPECT_EQ( 1, figures.teams[0].iPossessions );
    // Goes through all the ends, not just the expected one, so a possession booked under two ends
    // or under a wrong one fails.
    for( int iEnd = 0; iEnd < END_COUNT; iEnd++ )
      EXPECT_EQ( iEnd == tc.end ? 1 : 0, figures.teams[0].aiPossessionEnds[iEnd] )
        << "end " << iEnd;
    EXPECT_EQ( tc.bAttackingThird ? 1 : 0, figures.teams[0].iPossessionsAttackingThird );
  }
}

// The team that takes the restart gets the credit or the loss, by the side of the next touch after
// its kick. Both come from the flags in the steps that the loop builds from the two sides of a
// case.
TEST( MatchFigures, RestartsAreKeptOrLostByTheirNextTouch )
{
  struct Case
  {
    const char *strMode;
    const char *strTaker, *strNext;  // sides
    int         iKeptLeft, iLostLeft, iKeptRight, iLostRight;
  };
  // The suffix of a mode does not always name the team with the ball: after foul_charge_l the
  // right team takes the free kick. When the left team touches it next, the loss is the right
  // team's.
  const std::vector<Case> cases = {
    { "kick_in_l", "l", "l", 1, 0, 0, 0 },
    { "corner_kick_l", "l", "r", 0, 1, 0, 0 },
    { "goal_kick_r", "r", "r", 0, 0, 1, 0 },
    { "foul_charge_l", "r", "l", 0, 0, 0, 1 },  // the right team's free kick
    { "play_on", "l", "l", 0, 0, 0, 0 },       // no restart
  };
  for( const Case &tc : cases )
  {
    SCOPED_TRACE( tc.strMode );
    // The taker has number 4 and the next player number 6, so they are two players even when both
    // are on the same side. Otherwise the second touch would be the taker's own.
    MatchFigures figures = figuresOf(
        { { tc.strMode, 0, 0, 0, 0, { player( tc.strTaker, 4, STAND ), player( tc.strNext, 6, STAND, 9 ) } },
          { "play_on", 0, 0, 0, 0, { player( tc.strTaker, 4, KICK ), player( tc.strNext, 6, STAND, 9 ) } },
          { "play_on", 9, 0, 0, 0, { player( tc.strTaker, 4, STAND ), player( tc.strNext, 6, KICK, 9 ) } } } );
    EXPECT_EQ( tc.iKeptLeft, figures.teams[0].iRestartsKept );
    EXPECT_EQ( tc.iLostLeft, figures.teams[0].iRestartsLost );
    EXPECT_EQ( tc.iKeptRight, figures.teams[1].iRestartsKept );
    EXPECT_EQ( tc.iLostRight, figures.teams[1].iRestartsLost );
  }
}

// The right team attacks the left team's goal at x = -52.5: the left team's
// own third is x < -17.5.
TEST( MatchFigures, EntriesIntoTheOwnThirdCountThoseThatEndInAShot )
{
  // An entry is charged to the team whose third it is, and only while the opponents had the last
  // touch. It counts as ending in a shot if a shot falls before the ball leaves the third or is
  // won back.
  struct Case
  {
    const char         *strWhat;
    std::vector<Step>   steps;
    int                 iEntries, iShots;
  };
  // The kick of r 9 outside the third makes it the right team's ball before it comes in. The step
  // inside has no touch, so the position of the ball alone makes the entry.
  const Step carry = { "play_on", -10, 0, 0, 0, { player( "r", 9, KICK, -10 ), player( "l", 4, STAND, -40 ) } };
  const Step inside = { "play_on", -28, 0, 0, 0, { player( "r", 9, STAND, -27 ), player( "l", 4, STAND, -40 ) } };
  // At x = -12 the ball is out of the third again, which closes the first entry without a shot.
  // Coming back in opens a second, and the shot belongs to that one alone: 2 entries, 1 with a
  // shot.
  const Step outside = { "play_on", -12, 0, 0, 0, { player( "r", 9, STAND, -19 ), player( "l", 4, STAND, -40 ) } };
  // The kick flag shows up in the step in which the ball has already moved by its velocity, from x
  // = -28 to -28 - 2.5 = -30.5.
  const Step shot = { "play_on", -30.5, 0, -2.5, 0, { player( "r", 9, KICK, -28 ), player( "l", 4, STAND, -40 ) } };
  const Step cleared = { "play_on", -30, 0, 0, 0, { player( "r", 9, STAND, -30 ), player( "l", 4, KICK, -30 ) } };
  const std::vector<Case> cases = {
    { "carried in and shot", { carry, inside, shot }, 1, 1 },
    { "carried in and cleared", { carry, inside, cleared }, 1, 0 },
    { "out of the third again, back in and shot", { carry, inside, outside, inside, shot }, 2, 1 },
    { "the own team's ball is no entry",
      { { "play_on", -10, 0, 0, 0, { player( "l", 4, KICK, -10 ) } },
        { "play_on", -20, 0, 0, 0, { player( "l", 4, STAND, -10 ) } } },
      0, 0 },
    { "the right team's own third lies at x > 17.5",
      { { "play_on", 10, 0, 0, 0, { player( "l", 9, KICK, 10 ) } },
        { "play_on", 20, 0, 0, 0, { player( "l", 9, STAND, 19 ) } } },
      0, 0 },
  };
  for( const Case &tc : cases )
  {
    SCOPED_TRACE( tc.strWhat );
    MatchFigures figures = figuresOf( tc.steps );
    EXPECT_EQ( tc.iEntries, leftValue( figures, "third_entries" ) );
    EXPECT_EQ( tc.iShots, leftValue( figures, "third_entries_shot" ) );
  }
  // The shot distance is 52.5 - 28 = 24.5. It is taken at x = -28, where the ball lay one step
  // earlier; the place where the kicked ball is first seen, x = -30.5, would give 22.
  MatchFigures figures = figuresOf( { carry, inside, shot } );
  // from where the ball was kicked, 28 m before the goal line
  EXPECT_DOUBLE_EQ( 24.5, figures.teams[1].dShotDistance );
  // The same shot seen from the other side: what one team shoots, the other has against it, with
  // equal distance.
  EXPECT_DOUBLE_EQ( 24.5, figures.teams[0].dShotDistanceAgainst );
  EXPECT_EQ( 1, figures.teams[0].iShotsAgainst );
}

// A goal is traced back to the start of the scorers' possession, not to their last touch. The
// steps below are parts from which the cases are put together, so cases differ just in how the
// right team comes to the ball.
TEST( MatchFigures, GoalsConcededCountHowTheScorersWonTheBall )
{
  // the right team wins the ball at x = 8, carries it and scores at x = -52.5
  const Step passed = { "play_on", 0, 0, 0, 0, { player( "l", 2, KICK ), player( "r", 9, STAND, 8 ) } };
  // The case of the lost dribble uses the same step taken but leaves out arrived. The ball is then
  // last seen at x = 1 before r 9 touches it, next to the kicker, and not at x = 8 as in the
  // interception.
  const Step dribbled = { "play_on", 1, 0, 0, 0, { player( "l", 2, KICK ), player( "r", 9, STAND, 1 ) } };
  const Step arrived = { "play_on", 8, 0, 0, 0, { player( "l", 2, STAND ), player( "r", 9, STAND, 8 ) } };
  const Step taken = { "play_on", 8, 0, 0, 0, { player( "l", 2, STAND ), player( "r", 9, KICK, 8 ) } };
  // At speed 2.5 the ball has 7.5 m to go to the goal line and would roll 41.7 m, so it is a shot.
  // The goalie stands 5 m to the side of its path.
  const Step shot = { "play_on", -45, 0, -2.5, 0, { player( "r", 9, KICK, -43 ), player( "l", 1, GOALIE, -50, 5 ) } };
  const Step goal = { "goal_r", -52.6, 0, 0, 0, { player( "r", 9, STAND, -43 ), player( "l", 1, GOALIE, -50, 5 ) } };
  const Step caught = { "goalie_catch_ball_l", -50, 0, 0, 0, { player( "r", 9, STAND, -43 ), player( "l", 1, CATCH, -50 ) } };
  // Play stops here, so the right team gets the ball from a restart and has not taken it from an
  // opponent. The goal that follows is therefore of the origin GOALS_BY_OTHER.
  const Step kickIn = { "kick_in_r", 0, 34, 0, 0, { player( "l", 2, STAND ), player( "r", 9, STAND, 0, 34 ) } };
  const Step thrown = { "play_on", 0, 34, 0, 0, { player( "l", 2, STAND ), player( "r", 9, KICK, 0, 34 ) } };
  const Step carried = { "play_on", -40, 0, 0, 0, { player( "l", 2, STAND ), player( "r", 9, STAND, -41 ) } };
  struct Case
  {
    const char       *strWhat;
    std::vector<Step> steps;
    // With -1 no origin in the loop below matches, so the saved shot must leave all the counts at
    // 0.
    int               iOrigin;  // GOALS_BY_..., or -1: no goal
    int               iShotCatches;
  };
  const std::vector<Case> cases = {
    { "after an interception", { passed, arrived, taken, shot, goal }, GOALS_BY_INTERCEPTION, 0 },
    { "after a lost dribble", { dribbled, taken, shot, goal }, GOALS_BY_DRIBBLE_LOST, 0 },
    { "after the own team's kick out of play", { passed, kickIn, thrown, carried, shot, goal },
      GOALS_BY_OTHER, 0 },
    { "saved", { passed, arrived, taken, shot, caught }, -1, 1 },
  };
  for( const Case &tc : cases )
  {
    SCOPED_TRACE( tc.strWhat );
    MatchFigures figures = figuresOf( tc.steps );
    // Relies on the origins being consecutive from GOALS_BY_INTERCEPTION to GOALS_BY_OTHER, as
    // they also serve as indexes of the array.
    for( int iBy = GOALS_BY_INTERCEPTION; iBy <= GOALS_BY_OTHER; iBy++ )
      EXPECT_EQ( iBy == tc.iOrigin ? 1 : 0, figures.teams[0].aiGoalsConceded[iBy] )
        << "origin " << iBy;
    EXPECT_EQ( 0, figures.teams[1].aiGoalsConceded[GOALS_BY_OTHER] );
    EXPECT_EQ( 1, figures.teams[0].iShotsAgainst );
    EXPECT_EQ( tc.iShotCatches, figures.teams[0].iShotCatches );
    // The share is catches divided by shots against. As each case has exactly one shot, it equals
    // the number of catches, 0 or 1; a case with two shots would need its own expected value.
    EXPECT_DOUBLE_EQ( tc.iShotCatches, leftValue( figures, "catches_vs_shots_frac" ) );
  }
}

// Whether a kick is far depends on the reach of the player's type and on where the player and the
// ball are in the cycle of the command. With this header type 0 reaches 0.3 + 0.1 + 0.7 = 1.1 m,
// still short of 1.2 m, while r 5 at 1.05 m is in reach. The player texts are written out because
// player( ) knows only type 0.
TEST( MatchFigures, KicksAtABallOutOfReachUseThePlayersTypes )
{
  // type 1 reaches 0.3 + 0.1 + 0.9 = 1.3 m with this log's ball size; the
  // default type 0 reaches 1.085 m
  const std::string strHeader =
    "(server_param (ball_size 0.1)(kickable_margin 0.7))\n"
    "(player_type (id 0)(player_size 0.3)(kickable_margin 0.7))\n"
    "(player_type (id 1)(player_speed_max 1.05)(player_size 0.3)(kickable_margin 0.9))\n";
  // "((l 2) TYPE STATE X Y VX VY BODY NECK)": all 1.2 m from the ball at (0, 0)
  std::vector<Step> steps = {
    { "play_on", 0, 0, 0, 0,
      { "((l 2) 0 0x1 1.2 0 0 0 0 0)", "((l 3) 1 0x1 0 1.2 0 0 0 0)",
        "((l 4) 0 0x1 -1.2 0 0 0 0 0)", "((r 5) 0 0x1 0 -1.05 0 0 0 0)" } },
    { "play_on", 0, 0, 0, 0, { "((l 2) 0 0x1 0.5 0 0 0 0 0)" } } };
  // A kick command counts only if the player can be found in a recorded step of that cycle, since
  // without a position there is no distance. That leaves three for the left team: players 2 and 3
  // at cycle 1 and player 2 at cycle 2.
  const std::string strRcl =
    "1,0\tRecv my_team_2: (kick 50 0)\n"             // type 0 at 1.2 m: far
    "1,0\tRecv my_team_3: (kick 50 0)(turn_neck 5)\n"  // type 1: in reach
    "1,0\tRecv my_team_4: (say (kick 50 0))\n"        // no kick command
    "1,0\tRecv Them_5: (kick 20 0)\n"                 // in reach
    "2,0\tRecv my_team_2: (kick 50 0)\n"             // now in reach
    "2,0\tRecv my_team_3: (kick 50 0)\n"             // not on the field
    "9,0\tRecv my_team_2: (kick 50 0)\n";            // a cycle not recorded
  MatchFigures figures = figuresOf( steps, strRcl, strHeader );
  // One of these three is far, player 2 at cycle 1, hence the share of 1 / 3 below. Kicks out of
  // reach stay in the total.
  EXPECT_EQ( 3, figures.teams[0].iKickCommands );
  EXPECT_EQ( 1, figures.teams[0].iKicksFar );
  EXPECT_EQ( 1, figures.teams[1].iKickCommands );
  EXPECT_EQ( 0, figures.teams[1].iKicksFar );
  EXPECT_DOUBLE_EQ( 1.0 / 3, leftValue( figures, "kicks_far_frac" ) );

  // without the types every player reaches 1.085 m: the type 1 player's kick
  // is far too
  EXPECT_EQ( 2, figuresOf( steps, strRcl ).teams[0].iKicksFar );
}

// Their half is x > 0 for the left team and x < 0 for the right team, so the x of the right team
// has to be turned round before it is compared.
TEST( MatchFigures, KicksInTheirHalfCountInEachTeamsOwnFrame )
{
  // kicks in play by the left team at x -10 and 12, by the right one at
  // x -12 (its opponents' half), and a free kick of the left team at x 30,
  // which is a restart, not a kick in play
  std::vector<Step> steps = {
    { "play_on", -10, 0, 0, 0, { player( "l", 2, STAND, -10 ) } },
    { "play_on", -10, 0, 0, 0, { player( "l", 2, KICK, -10 ) } },
    { "play_on", 12, 0, 0, 0, { player( "l", 3, STAND, 12 ) } },
    { "play_on", 12, 0, 0, 0, { player( "l", 3, KICK, 12 ) } },
    { "play_on", -12, 0, 0, 0, { player( "r", 5, STAND, -12 ) } },
    { "play_on", -12, 0, 0, 0, { player( "r", 5, KICK, -12 ) } },
    { "free_kick_l", 30, 0, 0, 0, { player( "l", 4, STAND, 30 ) } },
    { "play_on", 30, 0, 0, 0, { player( "l", 4, KICK, 30 ) } } };
  // The free kick at x = 30 is what could spoil the count: taken as a kick in play it would give
  // the left team 3 kicks with 2 in the other half, and a share of 2 / 3 in place of 1 / 2.
  MatchFigures figures = figuresOf( steps );
  EXPECT_EQ( 2, figures.teams[0].iKicksInPlay );
  EXPECT_EQ( 1, figures.teams[0].iKicksInTheirHalf );
  EXPECT_DOUBLE_EQ( 0.5, leftValue( figures, "kicks_their_half_frac" ) );
  EXPECT_EQ( 1, figures.teams[1].iKicksInPlay );
  EXPECT_EQ( 1, figures.teams[1].iKicksInTheirHalf );
}

// A cycle belongs to the team that touched the ball last, so the left team has cycles 2 to 4 and
// the right team 5 to 7. Cycle 1 belongs to nobody and is left out of the share: 3 / 6 and not 3 /
// 7.
TEST( MatchFigures, PossessionShareLengthsAndMetresRunFollowThePlayOnCycles )
{
  // cycle 1 has no touch yet; the left team touches at 2, the right at 5;
  // the left field player 2 runs 1 m a cycle and is moved 20 m at 6
  std::vector<Step> steps;
  // The x of player 2 in cycles 1 to 7. The steps are 1, 1, 1, 1, 20 and 1 m; the 20 m cannot be
  // run in one cycle, so it is taken as a move and dropped, which leaves 5 m.
  const double adX[] = { 0, 1, 2, 3, 4, 24, 25 };
  // The index i is one less than the cycle, so the kicks at i = 1 and i = 4 fall in cycles 2 and
  // 5.
  for( int i = 0; i < 7; i++ )
    steps.push_back( { "play_on", 0, 0, 0, 0,
                       { player( "l", 1, GOALIE, -50 + 3 * i ),
                         player( "l", 2, i == 1 ? KICK : STAND, adX[i] ),
                         player( "r", 5, i == 4 ? KICK : STAND ) } } );
  MatchFigures figures = figuresOf( steps );
  EXPECT_EQ( 7, figures.iPlayOn );
  EXPECT_DOUBLE_EQ( 3.0 / 6, leftValue( figures, "possession_frac" ) );
  // Each team has a single possession of 3 cycles, so the median and the mean are both 3.
  EXPECT_DOUBLE_EQ( 3, figures.teams[0].dPossessionMedian );
  EXPECT_DOUBLE_EQ( 3, figures.teams[1].dPossessionMean );
  // the goalie's 3 m steps do not count: only player 2's 5 m
  EXPECT_DOUBLE_EQ( 5, figures.teams[0].dRunMetres );
  // The metres are put in relation to the play_on cycles, all 7 of them, also the one in which the
  // moved step was dropped: 5 * 100 / 7 = 71.4.
  EXPECT_DOUBLE_EQ( 5 * 100.0 / 7, figures.teams[0].dRunPer100 );
  EXPECT_DOUBLE_EQ( 0, figures.teams[1].dRunMetres );
}

// A short match of the real server (both teams ours): whatever the figures
// are, they have to add up.
TEST( MatchFigures, OnARealGameLogTheFiguresAddUp )
{
  // No exact figures are expected here. The checks are sums and bounds that hold for any match, so
  // they need no change when the recorded log is replaced, apart from the number of player types.
  GameRecord  record;
  std::string strError;
  ASSERT_TRUE( record.read( std::string( TEST_DATA_DIR ) + "/match/match.rcg", &strError ) )
    << strError;
  ASSERT_EQ( 18u, record.playerTypes( ).size( ) );
  MatchFigures figures = computeFigures( record, CommandLog( ) );
  // The right team's share is worked out here from the raw cycle counts and added to the left
  // team's printed one. The cast keeps the division from being done in whole numbers.
  EXPECT_NEAR( 1.0, leftValue( figures, "possession_frac" ) +
                        figures.teams[1].iLastTouchCycles /
                            (double)( figures.teams[0].iLastTouchCycles +
                                      figures.teams[1].iLastTouchCycles ),
               1e-9 );
  // Turned round on purpose: the goals the left team concedes are the right team's score, so index
  // 0 holds iScoreRight.
  int iGoals[2] = { figures.iScoreRight, figures.iScoreLeft };  // conceded
  for( int iSide = 0; iSide < 2; iSide++ )
  {
    SCOPED_TRACE( iSide );
    const TeamFigures &team = figures.teams[iSide];
    int iEnds = 0, iConceded = 0;
    for( int iEnd = 0; iEnd < END_COUNT; iEnd++ )
      iEnds += team.aiPossessionEnds[iEnd];
    for( int iConcededBy : team.aiGoalsConceded )
      iConceded += iConcededBy;
    // Without this check a reader that found no touches at all would pass, since 0 possessions and
    // 0 ends also agree.
    EXPECT_GT( team.iPossessions, 0 );
    // Holds only if each possession is given exactly one end, also the one still running when the
    // log stops.
    EXPECT_EQ( team.iPossessions, iEnds );
    // Every goal in the score must get exactly one origin, whatever way the ball was won.
    EXPECT_EQ( iGoals[iSide], iConceded );
    // From here on the smaller count is a subset of the larger one: forward passes of the
    // completed ones, completed ones of the attempts, entries with a shot of all entries.
    EXPECT_LE( team.iPassesCompleted, team.iPassAttempts );
    EXPECT_LE( team.iForwardPasses, team.iPassesCompleted );
    EXPECT_LE( team.iThirdEntryShots, team.iThirdEntries );
    EXPECT_LE( team.iPossessionsAttackingThird, team.iPossessions );
    // A wide range for plausible running, not an expected value. A player who runs 1 m in every
    // cycle makes 100 m in 100 cycles.
    EXPECT_GT( team.dRunPer100, 10.0 );  // field players do run
    EXPECT_LT( team.dRunPer100, 120.0 );
  }
}

}  // namespace
