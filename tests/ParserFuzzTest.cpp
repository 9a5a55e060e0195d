// Truncated, oversized and garbage messages through the parsers and the
// world model's decoders: reported and dropped, never a crash, never a read
// outside a buffer (the sanitizer builds check the latter).

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CaptureStream.h"
#include "Sensing.h"
#include "Trace.h"

namespace
{

// Joined by the compiler, so TEST_DATA_DIR has to be a string literal.
const std::string TRACES = TEST_DATA_DIR "/traces/";

// Synchronous mode: body messages arm no alarm, so no thread is started.
struct SynchSensing : Sensing
{
  SynchSensing( ) : Sensing( true ) { }
};

// One message of every kind a player gets, most of them recorded.
std::vector<std::string> corpus( )
{
  std::vector<std::string> messages;
  std::vector<TraceLine> lines;
  readTrace( TRACES + "walk.msgs", &lines );
  // Beginnings of messages, each long enough to tell similar kinds apart: the blank in "(see "
  // keeps "(see_global" out, and the two forms of change_player_type differ in what follows the 2.
  const char *kinds[] = { "(init", "(server_param", "(player_param",
                          "(player_type", "(sense_body", "(see ",
                          "(change_player_type 2 1", "(change_player_type 2)",
                          "(hear 0 referee", "(hear 71 self",
                          "(hear 72 -165 our", "(hear 121 135 opp" };
  // Takes the first message P2 received for each beginning; the break leaves only the inner loop.
  // A beginning that no line has adds nothing.
  for( const char *strKind : kinds )
    for( const TraceLine &line : receivedBy( lines, "P2" ) )
      if( line.strText.compare( 0, strlen( strKind ), strKind ) == 0 )
      {
        messages.push_back( line.strText );
        break;
      }
  // The kinds from here on are written by hand and do not depend on the trace.
  messages.push_back( "(hear 12 -30 our 3 \"cD58283724\")" );
  messages.push_back( "(hear 0 online_coach_left (freeform \"hello team\"))" );
  messages.push_back( "(error too_many_moves)" );
  messages.push_back( "(ok check_ball 120 in_field)" );
  messages.push_back( "(think)" );
  messages.push_back(
    "(fullstate 10 (pmode play_on) (vmode high normal) (count 1 2 3 4 5 6 7 8) "
    "(arm (movable 0) (expires 0) (target 0 0) (count 9)) (score 0 0) "
    "((b) 1 2 0.5 0.25) ((p l 2 0) 10 5 0.1 0 30 10 (stamina 7000 0.9 1)) "
    "((p r 1 g) -40 0 0 0 0 0 (stamina 8000 1 1)))" );
  messages.push_back( "(see_global 5 ((g r) 52.5 0) ((b) 1 2 0.5 0.1) "
                      "((p \"Probe\" 2) 3 4 0 0 90 10) "
                      "((p \"Other\" 1 goalie) -50 0 0 0 0 0))" );
  return messages;
}

// Closes the quote and the brackets a cut-off message left open, so that
// it passes the bracket check and reaches the parser behind it.
std::string closed( const std::string &str )
{
  // Brackets inside quotes are text and do not count. A cut like (hear 1 -30 our 3 "a(b has depth
  // 1 and an open quote, so it gets a quote and one bracket. Surplus closing brackets make the
  // depth negative, and then none is added.
  std::string strResult = str;
  int  iDepth  = 0;
  bool bQuoted = false;
  for( char c : str )
  {
    if( c == '"' )
      bQuoted = ! bQuoted;
    else if( ! bQuoted && c == '(' )
      iDepth++;
    else if( ! bQuoted && c == ')' )
      iDepth--;
  }
  // The quote goes first, or the added brackets would become part of the quoted text.
  if( bQuoted )
    strResult += '"';
  for( ; iDepth > 0; iDepth-- )
    strResult += ')';
  return strResult;
}

// After any garbage the player goes on: good messages are still read, and
// read right (a parser left in a bad state would misread them).
void expectGoodMessagesStillRead( SynchSensing &s )
{
  // Side and number differ from the left side and number 2 that GarbageAndExtremeValues starts
  // with, so values left over from there would not pass.
  s.feedAndUpdate( "(init r 3 play_on)" );
  s.feedAndUpdate( "(sense_body 77 (view_mode high normal) (stamina 8000 1) "
                   "(speed 0 0) (head_angle 0) (kick 0) (dash 0) (turn 0) "
                   "(say 0) (turn_neck 0) (catch 0) (move 0) (change_view 0))" );
  EXPECT_EQ( SIDE_RIGHT, s.wm.getSide( ) );
  EXPECT_EQ( 3, s.wm.getPlayerNumber( ) );
  EXPECT_EQ( 77, s.wm.getCurrentCycle( ) );
  EXPECT_EQ( PM_PLAY_ON, s.wm.getPlayMode( ) );
}

} // namespace

TEST( ParserFuzz, EveryCutOfEveryMessage )
{
  // One instance takes all the messages, so damage done by one cut can show up in a later one or
  // in the final check.
  SynchSensing s;
  {
    // The captures swallow the flood of reports; the inner block ends them before the final
    // checks.
    CaptureStream err( std::cerr ), out( std::cout );
    // The lengths run from the empty text to the whole message, both included.
    for( const std::string &strMsg : corpus( ) )
      for( size_t iLen = 0; iLen <= strMsg.size( ); iLen++ )
      {
        s.feedAndUpdate( strMsg.substr( 0, iLen ) );
        // The bare cut tests the bracket check, the closed one the parser behind it.
        s.feedAndUpdate( closed( strMsg.substr( 0, iLen ) ) );
      }
  }
  expectGoodMessagesStillRead( s );
}

TEST( ParserFuzz, RandomlyChangedCharacters )
{
  SynchSensing s;
  // The fixed seed gives the same number sequence in each run, so that a failure can be repeated.
  std::mt19937 random( 20240613 );
  // Mostly characters that carry meaning in a message, so that changes hit brackets, quotes, signs
  // and numbers often; the last two are a control character and a byte with the high bit set.
  const std::string strAlphabet = " ()\"-.0123456789abcdeglnoprstx\x01\xff";
  {
    CaptureStream err( std::cerr ), out( std::cout );
    for( const std::string &strMsg : corpus( ) )
      for( int iVariant = 0; iVariant < 300; iVariant++ )
      {
        std::string str = strMsg;
        // One to four changes. Two may hit the same place or put back the character already there,
        // so a variant can differ less or not at all. The message must not be empty, since its
        // size is the divisor below.
        int iChanges = 1 + (int)( random( ) % 4 );
        for( int i = 0; i < iChanges; i++ )
          str[random( ) % str.size( )] =
            strAlphabet[random( ) % strAlphabet.size( )];
        s.feedAndUpdate( str );
        s.feedAndUpdate( closed( str ) );
      }
  }
  expectGoodMessagesStillRead( s );
}

TEST( ParserFuzz, GarbageAndExtremeValues )
{
  const std::string strLong( 4000, 'x' );
  // Too large for the integer types and, with 400 digits, for a double as well.
  const std::string strDigits( 400, '9' );
  std::string strFullSee = "(see 1";
  // Each player adds 30 characters to the first 6, so the loop stops after 136 players at 4086,
  // and the closing bracket makes it 4087.
  while( strFullSee.size( ) < 4080 )
    strFullSee += " ((p \"Other\" 5) 10 20 0 0 0 0)";
  strFullSee += ")";
  // Sixty players without team or number, which differ only in their last value, 0 to 59.
  std::string strManyPlayers = "(see 1";
  for( int i = 0; i < 60; i++ )
    strManyPlayers += " ((p) 10 " + std::to_string( i ) + ")";
  strManyPlayers += ")";

  // The row with the embedded '\0' gives its length of 19, because a string built from the literal
  // alone would end at the 2. Some rows are well formed and only carry odd values, so not each of
  // them has to be reported.
  const std::vector<std::string> cases = {
    "", "(", ")", "()", "(((((", "(s", "(se", "(see", "(see )", "(see -1)",
    "(sense_body)", "(sense_body x)", "(sense_body -5)",
    "(sense_body " + strDigits + ")", "(see " + strDigits + " ((b) 1 2))",
    "(init)", "(init l)", "(init l x)", "(init l -3 play_on)",
    "(init l " + strDigits + " play_on)", "(init " + strLong + ")",
    "(hear)", "(hear 1)", "(hear 1 referee)", "(hear 1 referee " + strLong + ")",
    "(hear 1 -30 our)", "(hear 1 -30 our 3)", "(hear 1 -30 our 3 \"",
    "(hear 1 -30 our " + strDigits + " \"abcd\")",
    "(change_player_type)", "(change_player_type " + strDigits + " 1)",
    "(change_player_type 2 " + strDigits + ")",
    "(player_type)", "(player_type (id 3)(player_speed_max))",
    "(player_type (id " + strDigits + "))",
    "(player_type (id 3)(player_speed_max 1e400)(stamina_inc_max nan)"
    "(player_decay -1e400)(inertia_moment 5)(dash_power_rate 0.006)"
    "(player_size 0.3)(kickable_margin 0.7)(kick_rand 0.1)(extra_stamina 50)"
    "(effort_max 1)(effort_min 0.6))",
    "(server_param (simulator_step " + strDigits + ")(port -1))",
    "(server_param (goal_width " + strLong + "))",
    "(ok)", "(ok check_ball)", "(ok check_ball " + strDigits + " goal_l)",
    "(fullstate 1)", "(fullstate 1 (count 1 2))",
    "(fullstate 1 (count 1e300 -1e300 nan 4 5 6 7 8) ((b) 1 2 3 4))",
    "(fullstate 1 (count 1 2 3 4 5 6 7 8) ((b) 1 2 3 4) ((p l 99 0) 1 2 3 4 5 6 "
    "(stamina 1 2 3)))",
    "(see_global 1 ((b)))", "(see_global 1 ((p \"x\" 99) 1 2))",
    "(see_global 1 ((zz) 1 2))", "(see_global 1 (b) 1 2)",
    strFullSee, strManyPlayers, "(see 1 ((f c) 1e400 nan) ((b) -0 -0 -0 -0))",
    std::string( "(init l 2\0 play_on)", 19 ), "\x7f\x80\x81",
    "(see 1 ((p \"Other" + strLong + "\" 3) 1 2))",
  };

  SynchSensing s;
  {
    CaptureStream err( std::cerr ), out( std::cout );
    // A valid init first, so that the cases meet a player that already has a side and a number.
    s.feedAndUpdate( "(init l 2 before_kick_off)" );
    for( const std::string &strMsg : cases )
    {
      s.feedAndUpdate( strMsg );
      s.feedAndUpdate( "(sense_body 1 (view_mode high normal) (stamina 8000 1) "
                       "(speed 0 0) (head_angle 0) (kick 0) (dash 0) (turn 0) "
                       "(say 0) (turn_neck 0) (catch 0) (move 0) "
                       "(change_view 0))" );
      // Fed a second time because the good sense_body in between has changed the state the message
      // meets.
      s.feedAndUpdate( strMsg );
    }
  }
  // Shows that garbage is counted and not silently swallowed. It is a lower bound, so adding rows
  // does not break it.
  EXPECT_GT( s.sh.getNrMalformedMessages( ), 10 );
  expectGoodMessagesStillRead( s );
}
