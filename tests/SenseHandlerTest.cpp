// The parsers of the server's messages and the cycle timing of the alarm.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ActHandler.h"
#include "CaptureStream.h"
#include "Connection.h"
#include "Formations.h"
#include "Logger.h"
#include "Parse.h"
#include "PlayerSettings.h"
#include "SenseHandler.h"
#include "Sensing.h"
#include "ServerSettings.h"
#include "Trace.h"
#include "UdpPeer.h"
#include "WorldModel.h"

namespace
{

// TEST_DATA_DIR has to be a macro for a string literal, because it is joined with the literal
// after it at compile time. The closing slash lets a file name be appended directly.
const std::string TRACES = TEST_DATA_DIR "/traces/";

// Builds a complete body message in which only the cycle and the view mode vary. The view mode is
// given as quality, then angle, as in "high normal". The command counts are all 0, so the message
// suits tests of timing rather than of counting.
std::string senseBody( int iCycle, const char *strView = "high normal" )
{
  return "(sense_body " + std::to_string( iCycle ) + " (view_mode " + strView +
         ") (stamina 8000 1) (speed 0 0) (head_angle 0) (kick 0) (dash 0) "
         "(turn 0) (say 0) (turn_neck 0) (catch 0) (move 0) (change_view 0) "
         "(arm (movable 0) (expires 0) (target 0 0) (count 0)) (focus "
         "(target none) (count 0)) (tackle (expires 0) (count 0)))";
}

// Builds a visual message for the given cycle. strObjects is pasted in as it stands, so it must
// bring its own balanced brackets; the default is a single flag, enough where only the arrival
// matters.
std::string see( int iCycle, const char *strObjects = "((f c) 10 0)" )
{
  return "(see " + std::to_string( iCycle ) + " " + strObjects + ")";
}

// The first message of the given kind that P2 received in walk.msgs.
std::string recorded( const char *strStart )
{
  std::vector<TraceLine> lines;
  readTrace( TRACES + "walk.msgs", &lines );
  // The compare looks only at the first strlen( strStart ) characters, so "(player_type (id 1)"
  // picks the type with that id and a bare "(server_param" picks the first such message whatever
  // its contents.
  for( const TraceLine &line : receivedBy( lines, "P2" ) )
    if( line.strText.compare( 0, strlen( strStart ), strStart ) == 0 )
      return line.strText;
  // ADD_FAILURE marks the test as failed but does not leave it, so the caller goes on with the
  // empty string returned below.
  ADD_FAILURE( ) << "no " << strStart << " in walk.msgs";
  return "";
}

// Returns the text with the first occurrence of strPart cut out. The string is taken by value, so
// the caller's recording stays whole and can be used for further variants.
std::string without( std::string str, const std::string &strPart )
{
  size_t i = str.find( strPart );
  // A part that does not occur fails the test. Otherwise a changed recording would leave the
  // message uncut, and the case built from it would no longer test what it claims to.
  EXPECT_NE( std::string::npos, i ) << strPart;
  if( i != std::string::npos )
    str.erase( i, strPart.size( ) );
  return str;
}

} // namespace

TEST( SenseHandler, InitSetsSideNumberAndPlayMode )
{
  struct Case
  {
    const char *strMsg;
    // The expected return value of feed. It also decides which number the test compares: iNumber
    // counts only when the message is accepted.
    bool        bAccepted;
    SideT       side;
    int         iNumber;
    ObjectT     objAgent;
    PlayModeT   playMode;
  };
  // The accepted numbers run from 1 to 11, so 0 and 12 are the nearest refused ones. 99999999999
  // does not fit a 32-bit int, whose largest value is 2147483647, and must be refused instead of
  // wrapping to some smaller number.
  const std::vector<Case> cases = {
    { "(init r 7 before_kick_off)", true, SIDE_RIGHT, 7, OBJECT_TEAMMATE_7,
      PM_BEFORE_KICK_OFF },
    { "(init l 1 play_on)", true, SIDE_LEFT, 1, OBJECT_TEAMMATE_1, PM_PLAY_ON },
    { "(init l 11 kick_off_r)", true, SIDE_LEFT, 11, OBJECT_TEAMMATE_11,
      PM_KICK_OFF_RIGHT },
    // a number no server gives is refused before anything is changed
    { "(init r 12 play_on)", false, SIDE_ILLEGAL, UnknownIntValue,
      OBJECT_ILLEGAL, PM_BEFORE_KICK_OFF },
    { "(init r 99999999999 play_on)", false, SIDE_ILLEGAL, UnknownIntValue,
      OBJECT_ILLEGAL, PM_BEFORE_KICK_OFF },
    { "(init l 0 play_on)", false, SIDE_ILLEGAL, UnknownIntValue,
      OBJECT_ILLEGAL, PM_BEFORE_KICK_OFF },
    { "(init l -3 play_on)", false, SIDE_ILLEGAL, UnknownIntValue,
      OBJECT_ILLEGAL, PM_BEFORE_KICK_OFF },
    // the coach's answer names no player
    { "(init l ok)", true, SIDE_LEFT, 0, OBJECT_ILLEGAL, PM_BEFORE_KICK_OFF },
  };
  for( const Case &test : cases )
  {
    SCOPED_TRACE( test.strMsg );
    // A fresh fixture for each case, so that the side, number and play mode expected after a
    // refused message are the untouched starting values and not those of the case before.
    Sensing s;
    // Read before the message is fed, since a refused init must leave the number as it was. The
    // UnknownIntValue entries of the refused cases are therefore not compared with anything.
    int iNumberBefore = s.wm.getPlayerNumber( );
    EXPECT_EQ( test.bAccepted, s.feed( test.strMsg ) );
    EXPECT_EQ( test.side, s.wm.getSide( ) );
    EXPECT_EQ( test.bAccepted ? test.iNumber : iNumberBefore,
               s.wm.getPlayerNumber( ) );
    EXPECT_EQ( test.objAgent, s.wm.getAgentObjectType( ) );
    EXPECT_EQ( test.playMode, s.wm.getPlayMode( ) );
  }
}

TEST( SenseHandler, RefereeMessagesSetPlayModeAndScore )
{
  struct Case
  {
    const char *strInit;
    const char *strMsg;
    PlayModeT   playMode;
    // Seen from the agent's own team: goal_l_1 gives 1 to a player of the left side and -1 to one
    // of the right side.
    int         iGoalDiff;
  };
  // The number behind a goal is not added to the difference: goal_r_12 still changes it by one. A
  // catch by the goalie and a yellow card leave the play_on of the init message in force.
  const std::vector<Case> cases = {
    { "(init l 2 before_kick_off)", "(hear 0 referee kick_off_l)",
      PM_KICK_OFF_LEFT, 0 },
    { "(init l 2 before_kick_off)", "(hear 0 referee play_on)", PM_PLAY_ON, 0 },
    { "(init r 2 play_on)", "(hear 69 referee goal_l_1)", PM_GOAL_LEFT, -1 },
    { "(init l 2 play_on)", "(hear 69 referee goal_l_1)", PM_GOAL_LEFT, 1 },
    { "(init l 2 play_on)", "(hear 69 referee goal_r_12)", PM_GOAL_RIGHT, -1 },
    { "(init r 2 play_on)", "(hear 69 referee goal_r_1)", PM_GOAL_RIGHT, 1 },
    { "(init l 1 play_on)", "(hear 10 referee goalie_catch_ball_l)",
      PM_PLAY_ON, 0 },
    { "(init l 1 play_on)", "(hear 124 referee free_kick_fault_l)",
      PM_FREE_KICK_FAULT_LEFT, 0 },
    { "(init l 1 play_on)", "(hear 3 referee penalty_score_l)", PM_FROZEN,
      0 },
    // the faults of today's server and the cards, which set no play mode
    { "(init l 1 play_on)", "(hear 410 referee foul_charge_r)",
      PM_FOUL_CHARGE_RIGHT, 0 },
    { "(init r 1 play_on)", "(hear 410 referee catch_fault_l)",
      PM_CATCH_FAULT_LEFT, 0 },
    { "(init r 1 play_on)", "(hear 410 referee illegal_defense_r)",
      PM_ILLEGAL_DEFENSE_RIGHT, 0 },
    { "(init r 1 play_on)", "(hear 410 referee yellow_card_l_5)", PM_PLAY_ON,
      0 },
  };
  for( const Case &test : cases )
  {
    SCOPED_TRACE( std::string( test.strInit ) + " " + test.strMsg );
    Sensing s;
    // The init message has to come first, because the side it sets decides whether a goal counts
    // for or against the agent's team.
    ASSERT_TRUE( s.feed( test.strInit ) );
    EXPECT_TRUE( s.feed( test.strMsg ) );
    EXPECT_EQ( test.playMode, s.wm.getPlayMode( ) );
    EXPECT_EQ( test.iGoalDiff, s.wm.getGoalDiff( ) );
    // The first blank stands right behind "(hear", so the first integer found from there is the
    // cycle: "(hear 69 referee goal_l_1)" gives Time( 69, 0 ).
    char *str = strchr( const_cast<char *>( test.strMsg ), ' ' );
    EXPECT_EQ( Time( Parse::parseFirstInt( &str ), 0 ),
               s.wm.getTimeLastRefereeMessage( ) );
    if( test.iGoalDiff != 0 )         // after a goal the ball waits in the goal
    {
      // The opponent's goal lies at positive x for both sides. With a difference of 1 the ball
      // must be beyond x = 52.5, with -1 beyond x = -52.5; the product covers both with one
      // comparison.
      EXPECT_GT( test.iGoalDiff * s.wm.getBallPos( ).getX( ), 52.5 );
      EXPECT_EQ( 0.0, s.wm.getBallSpeed( ) );
    }
  }
}

// The agent plays on the left here, so SIDE_RIGHT shows that the letter of the message is stored
// as the side itself and is not turned into own or other team.
TEST( SenseHandler, PenaltySideFromTheReferee )
{
  Sensing s;
  s.feed( "(init l 3 play_on)" );
  s.feed( "(hear 3000 referee penalty_onfield_r)" );
  EXPECT_EQ( SIDE_RIGHT, s.wm.getSidePenalty( ) );
}

TEST( SenseHandler, ChangePlayerTypeChecksNumberAndType )
{
  struct Case
  {
    const char *strMsg;
    bool        bAccepted;
    ObjectT     objSubstituted;   // opponent marked as substituted
    ObjectT     objTeammate;      // teammate whose type changed
    int         iType;
  };
  // One number reports a substitution by the opponents, with the new type unknown; two numbers
  // give a teammate and its new type. Players run from 1 to 11 and types from 0 to 17, and the
  // refused cases lie just outside these ranges or below zero.
  const std::vector<Case> cases = {
    { "(change_player_type 5)", true, OBJECT_OPPONENT_5, OBJECT_ILLEGAL, 0 },
    { "(change_player_type 5 3)", true, OBJECT_ILLEGAL, OBJECT_TEAMMATE_5, 3 },
    { "(change_player_type 11 17)", true, OBJECT_ILLEGAL, OBJECT_TEAMMATE_11,
      17 },
    { "(change_player_type 0)", false, OBJECT_ILLEGAL, OBJECT_ILLEGAL, 0 },
    { "(change_player_type 12)", false, OBJECT_ILLEGAL, OBJECT_ILLEGAL, 0 },
    { "(change_player_type 12 3)", false, OBJECT_ILLEGAL, OBJECT_ILLEGAL, 0 },
    { "(change_player_type 5 18)", false, OBJECT_ILLEGAL, OBJECT_ILLEGAL, 0 },
    { "(change_player_type 5 -1)", false, OBJECT_ILLEGAL, OBJECT_ILLEGAL, 0 },
    { "(change_player_type -3 1)", false, OBJECT_ILLEGAL, OBJECT_ILLEGAL, 0 },
  };
  for( const Case &test : cases )
  {
    SCOPED_TRACE( test.strMsg );
    Sensing s;
    s.feed( "(init l 2 before_kick_off)" );
    EXPECT_EQ( test.bAccepted, s.feed( test.strMsg ) );

    // The whole set is compared, not just the expected member, so marking a second opponent by
    // mistake also fails, as does marking one when a teammate was meant.
    const std::set<ObjectT> &setSubstituted = s.wm.getSubstitutedOpp( );
    if( test.objSubstituted == OBJECT_ILLEGAL )
      EXPECT_TRUE( setSubstituted.empty( ) );
    else
      EXPECT_EQ( std::set<ObjectT>{ test.objSubstituted }, setSubstituted );
    // Goes through all teammates, so a type stored for the wrong one is noticed too. In the case
    // "5 3" teammate 5 must have type 3 and the other ten must still have type 0.
    for( int i = 0; i < MAX_TEAMMATES; i++ )
    {
      ObjectT o = SoccerTypes::getTeammateObjectFromIndex( i );
      EXPECT_EQ( o == test.objTeammate ? test.iType : 0,
                 s.wm.getHeteroPlayerType( o ) ) << i;
    }
  }
}

TEST( SenseHandler, ServerParamKeysMatchAsWholeNames )
{
  // Uses a recorded message, so the keys come in the order in which a server sent them. A search
  // for "port" that accepted part of a name would stop at coach_port and return 31641 instead of
  // 31640.
  Sensing s;
  std::string strMsg = recorded( "(server_param" );
  EXPECT_TRUE( s.feed( strMsg ) );

  // coach_port and olcoach_port come before port in the server's order
  EXPECT_EQ( 31640, s.ss.getPort( ) );
  EXPECT_EQ( 31641, s.ss.getCoachPort( ) );
  EXPECT_EQ( 31642, s.ss.getOlCoachPort( ) );
  // kept under the client's own names
  EXPECT_DOUBLE_EQ( 14, s.ss.getPenMaxGoalieDistX( ) );
  EXPECT_DOUBLE_EQ( 8000, s.ss.getStaminaMax( ) );
  EXPECT_DOUBLE_EQ( 3, s.ss.getBallSpeedMax( ) );
  EXPECT_EQ( 300, s.ss.getHalfTime( ) );
  EXPECT_EQ( 1, s.ss.getHearMax( ) );
  EXPECT_DOUBLE_EQ( 0.7 + 0.3 + 0.085, s.ss.getMaximalKickDist( ) );
  // The message is complete, so reading it must not count as a malformed one either.
  EXPECT_EQ( 0, s.sh.getNrMalformedMessages( ) );
}

TEST( SenseHandler, MissingOrUnreadableServerParamKeepsTheOldValue )
{
  struct Case
  {
    const char *strRemove;       // taken out of the recorded message
    const char *strInsert;       // put in its place
    // A part of the line expected on the error stream; a missing key and a key with an unreadable
    // value are reported with different words.
    const char *strReport;
  };
  // The last value equals 0.1 as a number, but it has well over a hundred digits and must be
  // reported as unreadable, like the empty value before it.
  const std::vector<Case> cases = {
    { "(kick_rand 0.1)", "", "  error finding kick_rand" },
    { "(kick_rand 0.1)", "(kick_rand )", "error reading kick_rand" },
    { "(kick_rand 0.1)",
      "(kick_rand 0.1000000000000000000000000000000000000000000000000000000"
      "000000000000000000000000000000000000000000000000000000000000000000000"
      "0000000000000000000)",
      "error reading kick_rand" },
  };
  for( const Case &test : cases )
  {
    SCOPED_TRACE( test.strInsert );
    Sensing s;
    // Set to something other than the 0.1 of the recording, so that a value kept can be told from
    // a value read.
    s.ss.setKickRand( 0.5 );
    std::string strMsg = recorded( "(server_param" );
    size_t i = strMsg.find( test.strRemove );
    ASSERT_NE( std::string::npos, i );
    // An empty strInsert removes the key altogether; the others leave the key in place and spoil
    // only its value.
    strMsg.replace( i, strlen( test.strRemove ), test.strInsert );

    CaptureStream err( std::cerr );
    s.feed( strMsg );
    const std::string strErr = err.text( );
    EXPECT_DOUBLE_EQ( 0.5, s.ss.getKickRand( ) );
    EXPECT_NE( std::string::npos, strErr.find( test.strReport ) );
    // exactly one line: the other keys were read
    EXPECT_EQ( 1, std::count( strErr.begin( ), strErr.end( ), '\n' ) ) << strErr;
    // The port is read from the same message, which shows that one bad key does not stop the
    // others from being taken.
    EXPECT_EQ( 31640, s.ss.getPort( ) );
  }
}

// A parameter message that lacks most keys is one line on the error
// stream, naming what is missing, not a line per key.
TEST( SenseHandler, PartialParameterMessagesAreReportedInOneLine )
{
  struct Case
  {
    const char *strMsg;
    // Only a sample of the absent keys; the test does not fix the full list or its order.
    std::vector<const char *> missing;   // some of the keys named
  };
  const std::vector<Case> cases = {
    { "(server_param (goal_width 10))",
      { "player_size", "simulator_step", "tackle_exponent" } },
    { "(player_param (subs_max 3))",
      { "player_types", "new_stamina_inc_max_delta_factor" } },
  };
  for( const Case &test : cases )
  {
    SCOPED_TRACE( test.strMsg );
    Sensing s;
    CaptureStream err( std::cerr );
    s.feed( test.strMsg );
    const std::string strErr = err.text( );
    // With exactly one line break in the text, the words "error finding" and all the keys looked
    // for below must stand in the same report.
    EXPECT_EQ( 1, std::count( strErr.begin( ), strErr.end( ), '\n' ) ) << strErr;
    EXPECT_NE( std::string::npos, strErr.find( "error finding" ) ) << strErr;
    for( const char *strKey : test.missing )
      EXPECT_NE( std::string::npos, strErr.find( strKey ) ) << strKey;
  }
  // what was there is taken
  Sensing s;
  // Captures the report of the absent keys, which is expected here and was already checked in the
  // loop above.
  CaptureStream err( std::cerr );
  s.feed( "(server_param (goal_width 10))" );
  EXPECT_DOUBLE_EQ( 10, s.ss.getGoalWidth( ) );
}

TEST( SenseHandler, PlayerTypesAreReadByName )
{
  const std::string strRecorded = recorded( "(player_type (id 1)" );
  // the same values with the keys in another order
  std::string strReordered = without( strRecorded, "(player_decay 0.461714)" );
  // Puts player_decay directly before effort_min and adds a key that is not known. A reader that
  // went by position would now give wrong values, and one that insisted on known keys would refuse
  // the message.
  strReordered.insert( strReordered.find( "(effort_min" ),
                       "(player_decay 0.461714)(some_new_key 3)" );

  // Both texts have to pass the same expectations, so the second differs in its result only if the
  // order of the keys or the extra key matters.
  for( const std::string &strMsg : { strRecorded, strReordered } )
  {
    SCOPED_TRACE( strMsg );
    Sensing s;
    EXPECT_TRUE( s.feed( strMsg ) );
    // The index is the id from the message, here 1, not the order of arrival.
    HeteroPlayerSettings pt = s.wm.getInfoHeteroPlayer( 1 );
    EXPECT_DOUBLE_EQ( 1.05, pt.dPlayerSpeedMax );
    EXPECT_DOUBLE_EQ( 49.3075, pt.dStaminaIncMax );
    EXPECT_DOUBLE_EQ( 0.461714, pt.dPlayerDecay );
    EXPECT_DOUBLE_EQ( 6.54285, pt.dInertiaMoment );
    EXPECT_DOUBLE_EQ( 0.00528208, pt.dDashPowerRate );
    EXPECT_DOUBLE_EQ( 0.3, pt.dPlayerSize );
    EXPECT_DOUBLE_EQ( 0.690561, pt.dKickableMargin );
    EXPECT_DOUBLE_EQ( 0.0905608, pt.dKickRand );
    EXPECT_DOUBLE_EQ( 66.69, pt.dExtraStamina );
    EXPECT_DOUBLE_EQ( 0.93324, pt.dEffortMax );
    EXPECT_DOUBLE_EQ( 0.53324, pt.dEffortMin );
  }
}

TEST( SenseHandler, BadPlayerTypesAreDropped )
{
  const std::string strRecorded = recorded( "(player_type (id 1)" );
  std::string strId18 = strRecorded;
  // The 6 is the length of "(id 1)". The new id 18 is one above the highest type, 17, while the
  // rest of the message stays valid, so only the id can be the reason for the refusal.
  strId18.replace( strId18.find( "(id 1)" ), 6, "(id 18)" );
  const std::vector<std::string> cases = {
    strId18,
    without( strRecorded, "(effort_min 0.53324)" ),
    without( strRecorded, "(id 1)" ),
  };
  // A message with a bad id, one without a value and one without an id must each be dropped as a
  // whole; none of the values that could be read may reach a type.
  for( const std::string &strMsg : cases )
  {
    SCOPED_TRACE( strMsg );
    Sensing s;
    CaptureStream err( std::cerr );
    EXPECT_FALSE( s.feed( strMsg ) );
    EXPECT_NE( "", err.text( ) );
    // every type stays the default player it was
    for( int i = 0; i < MAX_HETERO_PLAYERS; i++ )
      EXPECT_EQ( s.ss.getPlayerDecay( ),
                 s.wm.getInfoHeteroPlayer( i ).dPlayerDecay );
  }
}

TEST( SenseHandler, UnexpectedMessagesAreReportedOrDropped )
{
  struct Case
  {
    const char *strMsg;
    bool        bAccepted;
    const char *strErr;     // expected on the error stream ("" for nothing)
    const char *strOut;     // expected on standard output
  };
  // Three outcomes are kept apart: a message can be accepted, refused with a report, or refused
  // silently, as clang and score are. The answer "(error ...)" is refused too, but its text goes
  // to standard output and not to the error stream.
  const std::vector<Case> cases = {
    { "(warning no_such_team_or_already_have_11_players)", false,
      "(SenseHandler::analyzeMessage) ignored message: (warning", "" },
    { "(reconnect l before_kick_off)", false, "ignored message: (reconnect",
      "" },
    { "(sxnse_body 3)", false, "ignored message: (sxnse_body 3)", "" },
    { "(clang (ver 7 8))", false, "", "" },
    { "(score 10 0 0)", false, "", "" },
    { "(ok say)", true, "", "" },
    { "(error too_many_moves)", false, "", ",-1000) (error too_many_moves)" },
    { "(see_global)", false, "no cycle number", "" },
    { "no bracket", false, "dropped message", "" },
    { "(init l 2 play_on", false, "brackets do not balance", "" },
    { "(init l 2 play_on))", false, "text after the closing bracket", "" },
    { "(init l 2 play_on) x", false, "text after the closing bracket", "" },
    { "(init l \x01 play_on)", false, "not text", "" },
  };
  for( const Case &test : cases )
  {
    SCOPED_TRACE( test.strMsg );
    Sensing s;
    // Declared outside the block below, so that the captured texts outlive the two captures and
    // can be compared after these have ended.
    std::string strErr, strOut;
    {
      CaptureStream err( std::cerr ), out( std::cout );
      EXPECT_EQ( test.bAccepted, s.feed( test.strMsg ) );
      strErr = err.text( );
      strOut = out.text( );
    }
    // An empty expectation means that nothing at all may be written. Any other is looked for as a
    // part of the text, since the lines hold more than the words given here.
    if( test.strErr[0] == '\0' )
      EXPECT_EQ( "", strErr );
    else
      EXPECT_NE( std::string::npos, strErr.find( test.strErr ) ) << strErr;
    if( test.strOut[0] == '\0' )
      EXPECT_EQ( "", strOut );
    else
      EXPECT_NE( std::string::npos, strOut.find( test.strOut ) ) << strOut;
  }
}

TEST( SenseHandler, ReportsOfAFloodAreLimited )
{
  // One message that is not handled and three that lack most of what they need, so the limit is
  // checked for several kinds of report.
  const std::vector<std::string> floods = {
    "(warning flood)",
    "(player_type (id 3))",
    "(server_param (goal_width 1))",
    "(player_param (subs_max 1))",
  };
  for( const std::string &strFlood : floods )
  {
    SCOPED_TRACE( strFlood );
    Sensing s;
    CaptureStream err( std::cerr );
    for( int i = 0; i < 1000; i++ )
      s.feed( strFlood );
    const std::string strErr = err.text( );
    // A thousand equal messages may give two lines at most; one line for each would give a
    // thousand.
    EXPECT_LE( std::count( strErr.begin( ), strErr.end( ), '\n' ), 2 );
  }
  Sensing s;
  CaptureStream err( std::cerr );
  for( int i = 0; i < 1000; i++ )
    s.feed( "(warning flood)" );
  // The limit applies to the lines written and not to the counter, which must include the messages
  // that were passed over without a report.
  EXPECT_EQ( 1000, s.sh.getNrIgnoredMessages( ) );
}

TEST( SenseHandler, TeammateMessagesAreCheckedBeforeTheyAreStored )
{
  struct Case
  {
    int         iTime;
    const char *strText;     // the hear message after its cycle
    bool        bStored;
  };
  // The first letter of the text gives the last digit of the cycle it was sent in, with a for 0, c
  // for 2 and j for 9. At cycle 12 a c is current, at 14 it is two cycles old and still stored, at
  // 15 it is too old. At cycle 10 a j means cycle 9 and not 19.
  const std::vector<Case> cases = {
    { 12, " -30 our 3 \"cD58283724\")", true },
    { 14, " -30 our 3 \"cD58283724\")", true },   // two cycles old
    { 15, " -30 our 3 \"cD58283724\")", false },  // three cycles old
    { 10, " 45 our 3 \"jD58283724\")", true },    // cycle 9, across the 10s
    { 12, " -30 opp \"cD58283724\")", false },
    { 72, " -165 our 1 \"p1 here\")", false },    // no cycle letter
    { 12, " -30 our 3 \"c\")", false },           // too short
    { 12, " -30 our 12 \"cD58283724\")", false },
    { 12, " coach \"cD58283724\")", false },
    { 12, " online_coach_left (freeform \"c\"))", false },
    { 12, " -30 our", false },
    { 12, "", false },
  };
  for( const Case &test : cases )
  {
    SCOPED_TRACE( test.strText );
    Sensing s;
    s.feed( "(init l 2 play_on)" );
    // analyzePlayerMessage takes a pointer to writable characters, so the literal is copied into a
    // buffer first. The + 1 takes the closing zero along; the empty text thus becomes a buffer of
    // one character.
    std::vector<char> buf( test.strText, test.strText + strlen( test.strText ) + 1 );
    EXPECT_EQ( test.bStored, s.sh.analyzePlayerMessage( test.iTime, buf.data( ) ) );
  }
}

TEST( SenseHandler, FullStateOnTheRightSideIsMirrored )
{
  Sensing s;
  s.feed( "(init r 2 before_kick_off)" );
  // All nine command counts differ, and they are not in one list: the first eight come from the
  // count group, the ninth from the arm group. The agent is right player 2, so the l player must
  // become an opponent.
  ASSERT_TRUE( s.feed(
    "(fullstate 10 (pmode before_kick_off) (vmode low wide) "
    "(count 1 2 3 4 5 6 7 8) (arm (movable 0) (expires 0) (target 0 0) "
    "(count 9)) (score 0 0) ((b) 1 2 0.5 0.25) "
    "((p r 2 0) 10 5 0.1 0 30 10 (stamina 7000 0.9 1)) "
    "((p l 1 g) -40 0 0 0 0 0 (stamina 8000 1 1)))" ) );

  EXPECT_EQ( Time( 10, 0 ), s.wm.getCurrentTime( ) );
  EXPECT_EQ( PM_BEFORE_KICK_OFF, s.wm.getPlayMode( ) );
  // the play mode's letters do not disturb the view mode
  EXPECT_EQ( VQ_LOW, s.wm.getAgentViewQuality( ) );
  EXPECT_EQ( VA_WIDE, s.wm.getAgentViewAngle( ) );
  const CommandT commands[] = { CMD_KICK, CMD_DASH, CMD_TURN, CMD_CATCH,
                                CMD_MOVE, CMD_TURNNECK, CMD_CHANGEVIEW,
                                CMD_SAY, CMD_POINTTO };
  // The commands above stand in the order of the counts, so commands[i] must have the count i + 1.
  // Two counts exchanged by the parser would fail here.
  for( int i = 0; i < 9; i++ )
    EXPECT_EQ( i + 1, s.wm.getNrOfCommands( commands[i] ) ) << i;
  EXPECT_DOUBLE_EQ( 7000, s.wm.getAgentStamina( ).getStamina( ) );

  // For a player of the right side both coordinates change their sign, so (10, 5) becomes (-10,
  // -5).
  EXPECT_EQ( VecPosition( -10, -5 ), s.wm.getAgentGlobalPosition( ) );
  // The body angle turns by half a circle: 30 becomes 30 - 180 = -150.
  EXPECT_NEAR( -150, s.wm.getAgentGlobalBodyAngle( ), 1e-9 );
  EXPECT_EQ( VecPosition( 40, 0 ), s.wm.getGlobalPosition( OBJECT_OPPONENT_1 ) );
  // The angle 0 turns into half a circle, which can be written as 180 or as -180. Taking the
  // absolute value accepts both.
  EXPECT_NEAR( 180, std::fabs( s.wm.getGlobalBodyAngle( OBJECT_OPPONENT_1 ) ),
               1e-9 );
  // before the kick-off the ball lies still at the centre
  EXPECT_EQ( VecPosition( 0, 0 ), s.wm.getBallPos( ) );
}

TEST( SenseHandler, SeeGlobalStoresEveryObject )
{
  Sensing s;
  // The team name must be set before the message is fed. No init message gives it here, and the
  // name in each player's entry is what separates teammates from opponents.
  s.wm.setTeamName( "Quellor" );
  ASSERT_TRUE( s.feed( "(see_global 5 ((g r) 52.5 0) ((b) 1 2 0.5 0.1) "
                       "((p \"Quellor\" 2) 3 4 0 0 90 10) "
                       "((p \"Other\" 1 goalie) -50 0 0 0 0 0))" ) );
  EXPECT_EQ( VecPosition( 1, 2 ), s.wm.getBallPos( ) );
  EXPECT_EQ( VecPosition( 3, 4 ), s.wm.getGlobalPosition( OBJECT_TEAMMATE_2 ) );
  // Behind the position come the two velocities and then the body and neck angles, so 90 is the
  // body angle and the 10 after it must not be taken for it.
  EXPECT_DOUBLE_EQ( 90, s.wm.getGlobalBodyAngle( OBJECT_TEAMMATE_2 ) );
  EXPECT_EQ( VecPosition( -50, 0 ), s.wm.getGlobalPosition( OBJECT_OPPONENT_1 ) );
  EXPECT_EQ( 5, s.wm.getTimeLastSeeGlobalMessage( ).getTime( ) );
}

// The coach's view as today's server writes it: numbers in exponent form
// and as -0, the pointing direction of a pointing player and the mark of a
// tackling one. None of it may cost the message.
TEST( SenseHandler, SeeGlobalReadsWhatTheServerWrites )
{
  Sensing s;
  s.wm.setTeamName( "Quellor" );
  CaptureStream capture( std::cerr );
  ASSERT_TRUE( s.feed( "(see_global 812 ((g r) 52.5 0) "
                       "((b) -3.5 1e+01 2.5e-01 -2.69313e-52) "
                       "((p \"Quellor\" 1 goalie) -40 1.99356e-10 0 0 0 0) "
                       "((p \"Quellor\" 2) 3 -0 0 0 90 10 45) "
                       "((p \"Quellor\" 3) 7 8 0.1 0 -90 0 t) "
                       "((p \"Other\" 4 goalie) -50 0 -0 0 0 0 k))" ) );
  // The odd number forms and the extra marks are normal input, so they may not cause a report even
  // though the message is accepted.
  EXPECT_EQ( "", capture.text( ) );
  // The exponent has to be read with the number: 1e+01 is 10, while a reader that stopped at the e
  // would give 1.
  EXPECT_EQ( VecPosition( -3.5, 10 ), s.wm.getBallPos( ) );
  EXPECT_DOUBLE_EQ( 0.25, s.wm.getGlobalVelocity( OBJECT_BALL ).getX( ) );
  EXPECT_NEAR( -40, s.wm.getGlobalPosition( OBJECT_TEAMMATE_1 ).getX( ), 1e-9 );
  EXPECT_EQ( VecPosition( 3, 0 ), s.wm.getGlobalPosition( OBJECT_TEAMMATE_2 ) );
  EXPECT_EQ( VecPosition( 7, 8 ), s.wm.getGlobalPosition( OBJECT_TEAMMATE_3 ) );
  // The mark t follows the neck angle; the body angle before it must come out as -90 all the same.
  EXPECT_DOUBLE_EQ( -90, s.wm.getGlobalBodyAngle( OBJECT_TEAMMATE_3 ) );
  EXPECT_EQ( VecPosition( -50, 0 ), s.wm.getGlobalPosition( OBJECT_OPPONENT_4 ) );
}

// A value the server could only write when something went wrong is not
// taken for a place: the message is dropped with a line that says why.
TEST( SenseHandler, SeeGlobalRefusesValuesThatAreNoNumbers )
{
  for( const char *strBall : { "((b) nan 0 0 0)", "((b) 1 2 inf 0)",
                               "((b) 1 2 -inf 0)", "((b) 1x 2 0 0)" } )
  {
    SCOPED_TRACE( strBall );
    Sensing s;
    s.wm.setTeamName( "Quellor" );
    CaptureStream capture( std::cerr );
    EXPECT_FALSE( s.feed( std::string( "(see_global 5 " ) + strBall + ")" ) );
    // True for inf as well as for nan, since both contain an n. Only the ball with "1x" has none;
    // it is expected to be reported as bad object values instead.
    bool bNaN = strstr( strBall, "n" ) != nullptr;
    EXPECT_NE( std::string::npos,
               capture.text( ).find( bNaN ? "not a finite number"
                                          : "bad object values" ) )
        << capture.text( );
  }
}

// A red card takes the player off the field: a teammate is no longer
// counted, an opponent no longer tracked, and the agent itself, when it is
// the one sent off, knows it. A yellow card is only counted.
TEST( SenseHandler, CardsAreCountedAndARedOneSendsOff )
{
  Sensing s;
  // Makes the agent teammate 4 of the right side. From here on an r in a card means a teammate and
  // an l an opponent.
  ASSERT_TRUE( s.feed( "(init r 4 play_on)" ) );
  EXPECT_TRUE( s.feed( "(hear 300 referee yellow_card_r_7)" ) );
  EXPECT_EQ( 1, s.wm.getNrYellowCards( OBJECT_TEAMMATE_7 ) );
  EXPECT_FALSE( s.wm.isSentOff( OBJECT_TEAMMATE_7 ) );
  EXPECT_EQ( 11, s.wm.getNrPlayersOnField( OBJECT_SET_TEAMMATES ) );

  // a second yellow card: the server sends both texts
  EXPECT_TRUE( s.feed( "(hear 500 referee yellow_card_r_7)" ) );
  // The yellow card alone does not send the player off in this test; the red card text of the same
  // cycle follows it, and the number of teammates must fall by one only, from 11 to 10.
  EXPECT_TRUE( s.feed( "(hear 500 referee red_card_r_7)" ) );
  EXPECT_TRUE( s.wm.isSentOff( OBJECT_TEAMMATE_7 ) );
  EXPECT_EQ( 10, s.wm.getNrPlayersOnField( OBJECT_SET_TEAMMATES ) );
  EXPECT_FALSE( s.wm.isAgentSentOff( ) );

  EXPECT_TRUE( s.feed( "(hear 600 referee red_card_l_11)" ) );
  EXPECT_TRUE( s.wm.isSentOff( OBJECT_OPPONENT_11 ) );
  EXPECT_EQ( 10, s.wm.getNrPlayersOnField( OBJECT_SET_OPPONENTS ) );

  EXPECT_TRUE( s.feed( "(hear 700 referee red_card_r_4)" ) );
  EXPECT_TRUE( s.wm.isAgentSentOff( ) );
  // Teammate 7 and now the agent itself are off the field, so 11 - 2 = 9 remain.
  EXPECT_EQ( 9, s.wm.getNrPlayersOnField( OBJECT_SET_TEAMMATES ) );

  // a card for no player is reported and changes nothing
  CaptureStream capture( std::cerr );
  // Both messages are still accepted: a number beyond 11 or a missing one makes the card unusable
  // but not the message. The opponents must stay at the 10 left after the red card of number 11.
  EXPECT_TRUE( s.feed( "(hear 800 referee red_card_l_12)" ) );
  EXPECT_TRUE( s.feed( "(hear 800 referee red_card_l)" ) );
  EXPECT_NE( std::string::npos, capture.text( ).find( "card for no player" ) );
  EXPECT_EQ( 10, s.wm.getNrPlayersOnField( OBJECT_SET_OPPONENTS ) );
}

TEST( SenseHandler, CheckBallAnswer )
{
  Sensing s;
  EXPECT_TRUE( s.feed( "(ok check_ball 120 in_field)" ) );
  EXPECT_EQ( Time( 120, 0 ), s.wm.getTimeCheckBall( ) );
  EXPECT_EQ( BS_IN_FIELD, s.wm.getCheckBallStatus( ) );
}

// The tests below feed body messages, which arm the alarm and with it the
// sender thread.

TEST(ThreadedSenseHandler, StoppedClockCountsBodyMessages )
{
  struct Step
  {
    int  iCycle;
    // The second part of a Time counts further body messages within the same cycle, so the third
    // message of cycle 100 gives Time( 100, 2 ).
    Time timeExpected;
  };
  const std::vector<Step> steps = {
    { 100, Time( 100, 0 ) },
    { 100, Time( 100, 1 ) },     // the clock stands still
    { 100, Time( 100, 2 ) },
    { 101, Time( 101, 0 ) },
    { 103, Time( 103, 0 ) },     // a missed cycle
    { 90,  Time( 90, 0 ) },      // backwards: taken as it comes
  };
  // One fixture for all steps, because the expected time depends on the message before: the count
  // goes up while the cycle stays the same and returns to 0 as soon as it changes, forwards or
  // backwards.
  Sensing s;
  s.feed( "(init l 2 play_on)" );
  for( const Step &step : steps )
  {
    SCOPED_TRACE( step.iCycle );
    EXPECT_TRUE( s.feed( senseBody( step.iCycle ) ) );
    EXPECT_EQ( step.timeExpected, s.wm.getCurrentTime( ) );
  }
}

TEST(ThreadedSenseHandler, AlarmDelayFollowsTheViewMode )
{
  struct Case
  {
    ViewAngleT       va;
    ViewQualityT     vq;
    // Six values cover two rounds of a pattern of three cycles, so the test also sees that the
    // pattern starts again.
    std::vector<int> delaysMs;     // of consecutive body messages
  };
  const std::vector<Case> cases = {
    { VA_NORMAL, VQ_HIGH, { 70, 85, 61, 70, 85, 61 } },
    { VA_WIDE, VQ_LOW, { 70, 85, 61, 70, 85, 61 } },
    { VA_WIDE, VQ_HIGH, { 85, 61, 61, 85, 61, 61 } },
    { VA_NARROW, VQ_HIGH, { 85, 85, 85, 85, 85, 85 } },
    { VA_NORMAL, VQ_LOW, { 85, 85, 85, 85, 85, 85 } },
  };
  for( const Case &test : cases )
  {
    SCOPED_TRACE( SoccerTypes::getViewAngleStr( test.va ) );
    Sensing s;
    // The view is set directly in the world model, without a body message, so the delays below
    // depend on the view mode and the number of calls alone.
    s.wm.setAgentViewAngle( test.va );
    s.wm.setAgentViewQuality( test.vq );
    for( int iDelay : test.delaysMs )
    {
      // Each call stands for one body message and moves the pattern on by one cycle. For the
      // normal view in high quality the calls give 70, 85, 61 and then 70 again.
      s.sh.setTimeSignal( );
      // getTimeSignal counts in microseconds and the table in milliseconds, hence the factor 1000:
      // 85 ms is compared with 85000.
      EXPECT_NEAR( iDelay * 1000, s.sh.getTimeSignal( ), 1 );
    }
  }
}

TEST(ThreadedSenseHandler, VisualMessagesBringTheAlarmIntoPhase )
{
  // normal view: visual messages early in one cycle, late in the next, none
  // in the third. They start in cycle 2, not in the cycle the pattern starts
  // with; the one of cycle 5, two cycles after the last, moves the pattern
  // so that the late one (6) waits longest and the empty cycle (7) least
  struct Step
  {
    int  iCycle;
    bool bSee;
    int  iDelayMs;
  };
  // Unmoved, the pattern 70, 85, 61 would give 61 in cycle 6 and 70 in cycle 7. The visual message
  // of cycle 5 moves it, so these cycles get 85 and 61, and 70 and 85 follow in 8 and 9.
  const std::vector<Step> steps = {
    { 1, false, 70 }, { 2, true, 85 }, { 3, true, 61 }, { 4, false, 70 },
    { 5, true, 85 },  { 6, true, 85 }, { 7, false, 61 }, { 8, true, 70 },
    { 9, true, 85 },
  };
  Sensing s;
  s.feed( "(init l 2 play_on)" );
  for( const Step &step : steps )
  {
    SCOPED_TRACE( step.iCycle );
    ASSERT_TRUE( s.feed( senseBody( step.iCycle ) ) );
    // Checked before the visual message of the same cycle is fed, so a visual message can show its
    // effect on the delay from the next cycle on at the earliest.
    EXPECT_NEAR( step.iDelayMs * 1000, s.sh.getTimeSignal( ), 1 );
    // The world model is updated after the body message and again after the visual one, so both
    // are processed before the next cycle begins.
    s.wm.updateAll( );
    if( step.bSee )
    {
      ASSERT_TRUE( s.feed( see( step.iCycle ) ) );
      s.wm.updateAll( );
    }
  }
}

TEST(ThreadedSenseHandler, SecondVisualMessageInACycleIsNotUsed )
{
  Sensing s;
  s.feed( "(init l 2 play_on)" );
  s.feed( senseBody( 5 ) );
  s.wm.updateAll( );
  const std::string strFirst = see( 5, "((f c) 10 0)" );
  EXPECT_TRUE( s.feed( strFirst ) );
  s.wm.updateAll( );
  // The second message is accepted, as the return value shows, yet the stored text must stay that
  // of the first. The distances 10 and 20 make the two texts different.
  EXPECT_TRUE( s.feed( see( 5, "((f c) 20 0)" ) ) );
  EXPECT_EQ( strFirst, s.wm.getLastSeeMessage( ) );
}

TEST(ThreadedSenseHandler, VisualMessageOfAnotherCycleIsNotUsed )
{
  Sensing s;
  s.feed( "(init l 2 play_on)" );
  s.feed( senseBody( 5 ) );
  CaptureStream err( std::cerr );
  // The last body message was of cycle 5, so a visual message of cycle 6 has no body state to go
  // with it and is refused.
  EXPECT_FALSE( s.feed( see( 6 ) ) );
  EXPECT_NE( std::string::npos,
             err.text( ).find( "(SenseHandler::analyzeSeeMessage) see and "
                               "different time as sense:5 vs. 6" ) );
  EXPECT_STREQ( "", s.wm.getLastSeeMessage( ) );
  // The receive time must still be the starting value Time( -1, 0 ); a refused message may not
  // look like one that arrived.
  EXPECT_EQ( Time( -1, 0 ), s.wm.getTimeLastRecvSeeMessage( ) );
}

TEST(ThreadedSenseHandler, SynchronousModeArmsNoAlarm )
{
  Sensing s;
  // Set before the first body message, which would otherwise arm the alarm.
  s.ss.setSynchMode( true );
  s.feed( "(init l 2 play_on)" );
  // The value before any body message. It must be unchanged after each of the three, while in the
  // other mode a body message sets a new delay.
  int iTimeSignal = s.sh.getTimeSignal( );
  for( int iCycle = 1; iCycle <= 3; iCycle++ )
  {
    s.feed( senseBody( iCycle ) );
    EXPECT_EQ( iTimeSignal, s.sh.getTimeSignal( ) );
  }
}

TEST( SenseHandler, DashRatesAreReadOnlyWhenTheServerSendsThem )
{
  // A version 9 client does not get them: the defaults of today's server
  // stay, without complaint.
  Sensing s;
  std::string strMsg = recorded( "(server_param" );
  // Makes sure that the recording lacks the key. If it held the rates, the checks of the defaults
  // below would prove nothing.
  ASSERT_EQ( std::string::npos, strMsg.find( "back_dash_rate" ) );
  {
    CaptureStream err( std::cerr );
    s.feed( strMsg );
    EXPECT_EQ( "", err.text( ) );
  }
  EXPECT_DOUBLE_EQ( 0.7, s.ss.getBackDashRate( ) );
  EXPECT_DOUBLE_EQ( 0.4, s.ss.getSideDashRate( ) );

  // A server that sends them is believed.
  strMsg.insert( strMsg.find( "(ball_accel_max" ),
                 "(back_dash_rate 0.6)(side_dash_rate 0.25)" );
  // Fed to the same fixture, so the rates sent now must replace the defaults that the first
  // message left in place.
  s.feed( strMsg );
  EXPECT_DOUBLE_EQ( 0.6, s.ss.getBackDashRate( ) );
  EXPECT_DOUBLE_EQ( 0.25, s.ss.getSideDashRate( ) );
}

TEST( ThinkWait, SettlesWhereOneWakeInFiveComesTooEarly )
{
  // The burst comes 1.2 to 2.4 ms after the commands left, varying from
  // cycle to cycle as the slowest client and the server's order of sending
  // do. Started far too early and far too late, the offset settles where
  // most wakes find the think message waiting but few sleep much past it.
  for( int iStartUs : { 0, ThinkWait::MAX_US } )
  {
    SCOPED_TRACE( iStartUs );
    ThinkWait                          wait;
    // The fixed seed gives both starting points the same sequence of gaps, so they differ only in
    // where the offset begins.
    std::mt19937                       rng( 7 );
    std::uniform_int_distribution<int> gapUs( 1200, 2400 );
    // Drives the offset to its starting point through learn itself: true shortens the wait down to
    // 0, false lengthens it up to MAX_US. The loop ends because the offset stops exactly on these
    // bounds.
    while( wait.getOffsetMicroseconds( ) != iStartUs )
      wait.learn( iStartUs == 0 );
    int iNrEarly = 0;
    for( int i = 0; i < 2000; i++ )
    {
      // True if the think message is already there on waking, that is, if the wait was at least as
      // long as the gap. A wait of 2000 finds a gap of 1500 but is too early for one of 2300.
      bool bIn = wait.getOffsetMicroseconds( ) >= gapUs( rng );
      // The first 1000 rounds are left for settling and are not counted, so dividing by 1000.0
      // below gives the share of early wakes in the rest.
      iNrEarly += ( i >= 1000 && ! bIn ) ? 1 : 0;
      wait.learn( bIn );
    }
    // Between 120 and 280 early wakes in 1000 are allowed. With gaps spread evenly from 1200 to
    // 2400, a share of 0.2 belongs to an offset near 2160, as a fifth of the gaps lie above it.
    EXPECT_NEAR( 0.2, iNrEarly / 1000.0, 0.08 );
    EXPECT_GE( wait.getOffsetMicroseconds( ), 1200 );
    EXPECT_LE( wait.getOffsetMicroseconds( ), 2400 );
  }
}

TEST( ThinkWait, StaysWithinItsBounds )
{
  ThinkWait wait;
  // 500 wakes in a row that came too early must be enough to reach the upper bound, and the same
  // number in the other direction to come back to 0. The steps beyond the bounds must have no
  // effect.
  for( int i = 0; i < 500; i++ )
    wait.learn( false );
  EXPECT_EQ( ThinkWait::MAX_US, wait.getOffsetMicroseconds( ) );
  for( int i = 0; i < 500; i++ )
    wait.learn( true );
  EXPECT_EQ( 0, wait.getOffsetMicroseconds( ) );
}

// The synchronous mode's loop against a server on a socket of the test,
// which answers every (done) with the next cycle's body, visual and think
// messages a little apart, as the real server sends them while it serves
// the other clients in between.
TEST( ThreadedSynchLoop, DecidesAtEveryThinkAndTakesTheBurstWithFewReceives )
{
  ServerSettings ss;
  PlayerSettings ps;
  Formations     fs{ SOURCE_DIR "/formations.conf", FT_433_OFFENSIVE, 1 };
  WorldModel     wm{ &ss, &ps, &fs };
  // Created before the connection, which needs the port of this peer.
  UdpPeer        server;
  Connection     c{ "127.0.0.1", server.port( ), 4096 };
  ActHandler     act{ &c, &wm, &ss };
  SenseHandler   sh{ &c, &wm, &ss, &ps };
  // Synchronous mode and the command handler are set before the first message arrives, so that no
  // body message is handled under the other mode.
  ss.setSynchMode( true );
  sh.setCommandHandler( &act );

  const int iNrCycles = 200;
  ASSERT_TRUE( c.sendMessage( "(init Quellor (version 19))" ) );
  std::string strJoin;
  // The join message is taken here, before the server thread starts, so the thread does not have
  // to look for it among the commands.
  ASSERT_TRUE( server.receive( &strJoin, 2000 ) );
  // Raised in the server thread and compared in the main thread, hence atomic; the comparison
  // comes after the join.
  std::atomic<int> iNrDone{ 0 };
  std::thread      threadServer( [&]( ) {
    auto pause = []( ) {
      std::this_thread::sleep_for( std::chrono::microseconds( 200 ) );
    };
    server.reply( "(init l 2 play_on)" );
    for( int iCycle = 1; iCycle <= iNrCycles; iCycle++ )
    {
      // The first cycle is sent without waiting, as no decision has been made yet. From the second
      // on, a (done) must come first.
      if( iCycle > 1 )
      {
        std::string strDone;
        // Skips other datagrams, such as the commands of the cycle, until one contains (done) or
        // nothing more arrives in time.
        while( server.receive( &strDone, 2000 ) &&
               strDone.find( "(done)" ) == std::string::npos )
          ;
        // Without a (done) the server gives up instead of sending cycles that were not asked for.
        if( strDone.find( "(done)" ) == std::string::npos )
          return;
        iNrDone++;
      }
      pause( );
      server.reply( senseBody( iCycle ) );
      pause( );
      server.reply( see( iCycle ) );
      pause( );
      // The think message goes out last, so the body and visual messages of the cycle are already
      // on their way when the decision is called for.
      server.reply( "(think)" );
    }
  } );

  std::atomic<bool> bContinue{ true };
  long              lFetchesHalfway = 0;
  for( int iCycle = 1; iCycle <= iNrCycles; iCycle++ )
  {
    // True once, at cycle 101, before its messages are waited for. The count of receives thus
    // covers the cycles 101 to 200, and the first hundred, in which the wait is still settling,
    // are left out.
    if( iCycle == iNrCycles / 2 + 1 )
      lFetchesHalfway = c.getNrFetches( );
    ASSERT_TRUE( sh.waitForDecision( bContinue ) ) << iCycle;
    // nothing of the burst is missed while the loop sleeps
    ASSERT_EQ( Time( iCycle, 0 ), wm.getCurrentTime( ) );
    ASSERT_EQ( Time( iCycle, 0 ), wm.getTimeLastRecvSeeMessage( ) );
    wm.updateAll( );
    // Sending the commands is what makes the server go on to the next cycle, so it has to come
    // after the checks and the update of this one.
    act.sendCommands( true );
  }
  threadServer.join( );
  // One less than the number of cycles: the first was sent without a (done), and the server no
  // longer reads the one that follows the last.
  EXPECT_EQ( iNrCycles - 1, iNrDone );
  // waking for each datagram would take three receives a cycle
  double dFetchesPerCycle =
      ( c.getNrFetches( ) - lFetchesHalfway ) / ( iNrCycles / 2.0 );
  // Less than 2 means fewer than 200 receives in the 100 counted cycles, although these brought
  // 300 messages, so a receive must often take several at once.
  EXPECT_LT( dFetchesPerCycle, 2.0 );
}
