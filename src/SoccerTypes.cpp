/*
 * Translates between the server's text protocol and the agent's own types, and implements the
 * cycle time those types carry. Outgoing, a command first stores its raw arguments;
 * getCommandString later checks them against the server settings and writes the text, or leaves
 * the buffer empty. Incoming, object names, referee words, view settings and sides are matched
 * against tables or single telling letters, and an unreadable word becomes the illegal value of
 * its type. Lookups by enumerator depend on the tables having the order of the enumerations.
 * Reports of bad arguments and unknown words go through two helpers, and the one for unknown words
 * shares a locked rate limiter between threads.
 */
#include "SoccerTypes.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "ServerSettings.h"
#include "LogLevels.h"
#include "Logger.h"

namespace
{

// Writes one error line, "(Class::function) " and the formatted text: the
// name from the compiler (reportError passes the caller's), the text bounded
// so that a hostile argument cannot overrun anything.
void reportErrorIn( const char *strFunction, const char *strFormat, ... )
    __attribute__( ( format( printf, 2, 3 ) ) );

// Formats into a local buffer first, so text beyond 511 characters is cut and the stream receives
// a finished string. The format attribute on the declaration lets the compiler check the arguments
// against the format, as it does for printf.
void reportErrorIn( const char *strFunction, const char *strFormat, ... )
{
  char    strBuf[512];
  va_list ap;
  va_start( ap, strFormat );
  vsnprintf( strBuf, sizeof( strBuf ), strFormat, ap );
  va_end( ap );
  ErrorLine( strFunction ) << strBuf;
}

// This has to be a macro: __PRETTY_FUNCTION__ is expanded where the macro is used and so names the
// caller. Inside a normal function it would name the helper itself.
#define reportError( ... ) reportErrorIn( __PRETTY_FUNCTION__, __VA_ARGS__ )

// A word from the server that this agent does not know: always in the text
// log, and on the error stream at most once per interval, since one unknown
// referee word can come dozens of times in a match. The coach's sensing
// thread and its main thread may both read server words, so the limiter is
// locked.
const double SECONDS_BETWEEN_NOTICES = 10.0;

void reportNotice( const char *strFunction, const char *strFormat, ... )
    __attribute__( ( format( printf, 2, 3 ) ) );

// The text log is written before the lock is taken, so it receives every notice and does not wait
// for the limiter. Callers pass their name by hand, as this helper has no macro.
void reportNotice( const char *strFunction, const char *strFormat, ... )
{
  // One mutex and one limiter serve all callers of this function, and the language makes their
  // first construction thread-safe. The limiter must keep its state between calls, so it cannot be
  // an ordinary local.
  static std::mutex    mutexNotices;
  static ReportLimiter limiter( SECONDS_BETWEEN_NOTICES );

  char    strBuf[256];
  va_list ap;
  va_start( ap, strFormat );
  vsnprintf( strBuf, sizeof( strBuf ), strFormat, ap );
  va_end( ap );
  Log.log( LOG_MESSAGES, "(%s) %s", strFunction, strBuf );

  // Held until the function returns, so it covers the whole output statement along with the
  // limiter's decision.
  std::lock_guard<std::mutex> lock( mutexNotices );
  ErrorLine( strFunction, limiter ) << strBuf;
}

// Character at position iPos of a zero-terminated text, or '\0' when the text
// ends before it. Never reads beyond the terminating zero.
char charAt( const char *str, int iPos )
{
  if( str == nullptr )
    return '\0';
  // Looks at each character before the wanted one, because a zero anywhere earlier means the
  // position lies outside the text. For "(b" and position 3 the loop meets the zero at index 2 and
  // returns it.
  for( int i = 0; i < iPos; i++ )
    if( str[i] == '\0' )
      return '\0';
  return str[iPos];
}

// Truncation toward zero that is defined for every double (NaN gives 0).
int truncToInt( double d )
{
  // NaN has to be caught first: it fails both comparisons below and would reach the cast, which is
  // undefined for it.
  if( std::isnan( d ) )
    return 0;
  // The limits are compared as doubles before the cast, since converting a double outside the int
  // range is undefined behaviour. Infinities end here as well, as the largest or smallest int.
  if( d >= static_cast<double>( INT_MAX ) )
    return INT_MAX;
  if( d <= static_cast<double>( INT_MIN ) )
    return INT_MIN;
  return static_cast<int>( d );
}

// The whole number nearest to d, as a command carries it: truncation would
// send a turn of 59.99999 as 59 and a catch at -45 as -44.
int roundToInt( double d )
{
  // Halves go away from zero, so 2.5 becomes 3 and -2.5 becomes -3. NaN and huge values are dealt
  // with by truncToInt, so the result is defined for them too.
  return truncToInt( std::round( d ) );
}

// Both limits belong to the range. NaN and infinities are refused, and so is the -1000 that marks
// an unset argument wherever the range does not reach that far; this is how forgotten arguments
// are caught when a command is rendered.
bool isBetween( double d, double dMin, double dMax )
{
  return std::isfinite( d ) && dMin <= d && d <= dMax;
}

// Texts of the objects 0 to 60 as they appear in see messages.
const char *const OBJECT_TEXTS[OBJECT_FLAG_C + 1] = {
  "(b)",        "(g l)",      "(g r)",      "(g ?)",      "(l l)",
  "(l r)",      "(l b)",      "(l t)",      "(f l t)",    "(f t l 50)",
  "(f t l 40)", "(f t l 30)", "(f t l 20)", "(f t l 10)", "(f t 0)",
  "(f c t)",    "(f t r 10)", "(f t r 20)", "(f t r 30)", "(f t r 40)",
  "(f t r 50)", "(f r t)",    "(f r t 30)", "(f r t 20)", "(f r t 10)",
  "(f g r t)",  "(f r 0)",    "(f g r b)",  "(f r b 10)", "(f r b 20)",
  "(f r b 30)", "(f r b)",    "(f b r 50)", "(f b r 40)", "(f b r 30)",
  "(f b r 20)", "(f b r 10)", "(f c b)",    "(f b 0)",    "(f b l 10)",
  "(f b l 20)", "(f b l 30)", "(f b l 40)", "(f b l 50)", "(f l b)",
  "(f l b 30)", "(f l b 20)", "(f l b 10)", "(f g l b)",  "(f l 0)",
  "(f g l t)",  "(f l t 10)", "(f l t 20)", "(f l t 30)", "(f p l t)",
  "(f p l c)",  "(f p l b)",  "(f p r t)",  "(f p r c)",  "(f p r b)",
  "(f c)"
};

// Indexed directly by PlayModeT, so a new mode has to be entered at the same place here as in the
// enumeration. Note that the indirect free kicks stand with right before left. A missing entry at
// the end would still compile and leave a null pointer.
const char *const PLAY_MODE_TEXTS[PM_ILLEGAL] = { "before_kick_off",
                                                  "kick_off_l",
                                                  "kick_off_r",
                                                  "kick_in_l",
                                                  "kick_in_r",
                                                  "corner_kick_l",
                                                  "corner_kick_r",
                                                  "goal_kick_l",
                                                  "goal_kick_r",
                                                  "goal_l",
                                                  "goal_r",
                                                  "free_kick_fault_l",
                                                  "free_kick_fault_r",
                                                  "free_kick_l",
                                                  "free_kick_r",
                                                  "indirect_free_kick_r",
                                                  "indirect_free_kick_l",
                                                  "back_pass_l",
                                                  "back_pass_r",
                                                  "offside_l",
                                                  "offside_r",
                                                  "play_on",
                                                  "time_over",
                                                  "penalty_setup_l",
                                                  "penalty_setup_r",
                                                  "penalty_ready_l",
                                                  "penalty_ready_r",
                                                  "penalty_taken_l",
                                                  "penalty_taken_r",
                                                  "play_off",
                                                  "quit",
                                                  "foul_charge_l",
                                                  "foul_charge_r",
                                                  "foul_push_l",
                                                  "foul_push_r",
                                                  "catch_fault_l",
                                                  "catch_fault_r",
                                                  "illegal_defense_l",
                                                  "illegal_defense_r" };

// Ties a referee word to the play mode it brings about, so that one table serves both the lookup
// of the message and the lookup of the mode.
struct RefereeEntry
{
  const char *strText;
  // PM_ILLEGAL marks words that announce an event without naming a mode, such as half_time or a
  // card. A foul maps to the free kick of the other side: foul_l gives PM_FREE_KICK_RIGHT.
  PlayModeT   pm;
};

// Indexed by RefereeMessageT.
const RefereeEntry REFEREE_TABLE[REFC_MAX_MESSAGES] = {
  { nullptr, PM_ILLEGAL },
  { "before_kick_off", PM_BEFORE_KICK_OFF },
  { "kick_off_l", PM_KICK_OFF_LEFT },
  { "kick_off_r", PM_KICK_OFF_RIGHT },
  { "kick_in_l", PM_KICK_IN_LEFT },
  { "kick_in_r", PM_KICK_IN_RIGHT },
  { "corner_kick_l", PM_CORNER_KICK_LEFT },
  { "corner_kick_r", PM_CORNER_KICK_RIGHT },
  { "goal_kick_l", PM_GOAL_KICK_LEFT },
  { "goal_kick_r", PM_GOAL_KICK_RIGHT },
  { "free_kick_l", PM_FREE_KICK_LEFT },
  { "free_kick_r", PM_FREE_KICK_RIGHT },
  { "indirect_free_kick_r", PM_INDIRECT_FREE_KICK_RIGHT },
  { "indirect_free_kick_l", PM_INDIRECT_FREE_KICK_LEFT },
  { "free_kick_fault_l", PM_FREE_KICK_FAULT_LEFT },
  { "free_kick_fault_r", PM_FREE_KICK_FAULT_RIGHT },
  { "back_pass_l", PM_BACK_PASS_LEFT },
  { "back_pass_r", PM_BACK_PASS_RIGHT },
  { "play_on", PM_PLAY_ON },
  { "time_over", PM_TIME_OVER },
  { "play_off", PM_FROZEN },
  { "quit", PM_QUIT },
  { "offside_l", PM_OFFSIDE_LEFT },
  { "offside_r", PM_OFFSIDE_RIGHT },
  { "half_time", PM_ILLEGAL },
  { "time_up", PM_ILLEGAL },
  { "time_up_without_a_team", PM_ILLEGAL },
  { "time_extended", PM_ILLEGAL },
  { "foul_l", PM_FREE_KICK_RIGHT },
  { "foul_r", PM_FREE_KICK_LEFT },
  { "goal_l", PM_GOAL_LEFT },
  { "goal_r", PM_GOAL_RIGHT },
  { "drop_ball", PM_ILLEGAL },
  { "goalie_catch_ball_l", PM_ILLEGAL },
  { "goalie_catch_ball_r", PM_ILLEGAL },
  { "penalty_setup_l", PM_PENALTY_SETUP_LEFT },
  { "penalty_setup_r", PM_PENALTY_SETUP_RIGHT },
  { "penalty_ready_l", PM_PENALTY_READY_LEFT },
  { "penalty_ready_r", PM_PENALTY_READY_RIGHT },
  { "penalty_taken_l", PM_PENALTY_TAKEN_LEFT },
  { "penalty_taken_r", PM_PENALTY_TAKEN_RIGHT },
  { "penalty_miss_l", PM_ILLEGAL },
  { "penalty_miss_r", PM_ILLEGAL },
  { "penalty_score_l", PM_ILLEGAL },
  { "penalty_score_r", PM_ILLEGAL },
  { "penalty_foul_l", PM_ILLEGAL },
  { "penalty_foul_r", PM_ILLEGAL },
  { "penalty_onfield_l", PM_ILLEGAL },
  { "penalty_onfield_r", PM_ILLEGAL },
  { "penalty_winner_l", PM_ILLEGAL },
  { "penalty_winner_r", PM_ILLEGAL },
  { "penalty_draw", PM_ILLEGAL },
  { "foul_charge_l", PM_FOUL_CHARGE_LEFT },
  { "foul_charge_r", PM_FOUL_CHARGE_RIGHT },
  { "foul_push_l", PM_FOUL_PUSH_LEFT },
  { "foul_push_r", PM_FOUL_PUSH_RIGHT },
  { "catch_fault_l", PM_CATCH_FAULT_LEFT },
  { "catch_fault_r", PM_CATCH_FAULT_RIGHT },
  { "illegal_defense_l", PM_ILLEGAL_DEFENSE_LEFT },
  { "illegal_defense_r", PM_ILLEGAL_DEFENSE_RIGHT },
  { "yellow_card_l", PM_ILLEGAL },
  { "yellow_card_r", PM_ILLEGAL },
  { "red_card_l", PM_ILLEGAL },
  { "red_card_r", PM_ILLEGAL }
};

// Whether str is the referee text strText as the server sends it: the text
// itself, at the end of str or before the bracket that closes the message,
// or with a number appended, as goal_l_2 carries the new score.
bool isRefereeText( const char *str, const char *strText )
{
  // The null test for the table text matters too, since the entry for the illegal message has
  // none.
  if( str == nullptr || strText == nullptr )
    return false;
  size_t iLen = std::strlen( strText );
  if( std::strncmp( str, strText, iLen ) != 0 )
    return false;
  // The character after the match decides, because some words begin with others. For
  // "time_up_without_a_team" the text "time_up" matches, but the underscore is followed by a
  // letter and the entry is passed over. In "goal_l_2" a digit follows the underscore, so it
  // counts as goal_l.
  char cNext = str[iLen];
  return cNext == '\0' || cNext == ')' || cNext == ' ' ||
         ( cNext == '_' &&
           std::isdigit( static_cast<unsigned char>( str[iLen + 1] ) ) );
}

// Whether the text at str begins with the whole team name, followed by the
// end of the name (a quote, a blank or a closing bracket), so that a team
// whose name merely begins with ours is not taken for ours.
bool isTeamNameAt( const char *str, const char *strTeam, size_t iLen )
{
  // strncmp stops at the end of a shorter text, so the character at iLen is read only after the
  // whole name has matched. With the team "Team", the text "Team2" matches here but is refused for
  // the "2" that follows.
  if( strncmp( str, strTeam, iLen ) != 0 )
    return false;
  char c = str[iLen];
  return c == '"' || c == ' ' || c == ')' || c == '\0';
}

// Finds the end of one word in a message. The terminating zero stops it too, so callers have to
// check which of the three characters they landed on.
const char *skipToSpaceOrClosingBracket( const char *str )
{
  while( *str != '\0' && *str != ' ' && *str != ')' )
    str++;
  return str;
}

// First closing bracket at or after str, or the terminating zero.
const char *skipToClosingBracket( const char *str )
{
  while( *str != '\0' && *str != ')' )
    str++;
  return str;
}

// Reads the player number that the name holds in the text at str, without
// skipping ahead: only digits that stand right here count. Returns -1 when
// there is none, and a large value (never overflowing) for a long number.
int readPlayerNumber( const char **str )
{
  // Works on a copy, so the caller's pointer stays where it was when no digit is found. After a
  // number it points at the first character behind the digits.
  const char *s = *str;
  if( *s < '0' || *s > '9' )
    return -1;
  int iNr = 0;
  while( *s >= '0' && *s <= '9' )
  {
    // Once the value has four digits, further ones are skipped without being added, so it cannot
    // exceed 9999. "12345" gives 1234, which is just as far outside the player numbers, and the
    // pointer still moves past the whole number.
    if( iNr < 1000 )
      iNr = iNr * 10 + ( *s - '0' );
    s++;
  }
  *str = s;
  return iNr;
}

// Reads the forms from "(p)" to "(p "Team" 9 goalie)", where each further part may be missing. A
// closing bracket after a part means that less is known and gives one of the unknown players; a
// text that breaks off there is illegal. The caller must have checked that str[1] is a letter,
// since reading starts at str + 2. strEnd is brought up to date at each stage, so that an early
// return also tells how far reading came.
ObjectT getPlayerFromStr( const char *str, bool *isGoalie,
                          const char *strMyTeamName, const char **strEnd )
{
  // Starts behind the letter, so a name without team or number stops at once on its bracket, while
  // the longer forms stop on the blank.
  const char *s = skipToSpaceOrClosingBracket( str + 2 );
  *strEnd = s;
  if( *s == ')' )
    return OBJECT_PLAYER_UNKNOWN;
  if( *s == '\0' )
    return OBJECT_ILLEGAL;

  s++;  // the blank before the team name
  bool   bTeammate = false;
  size_t iLen = strMyTeamName != nullptr ? strlen( strMyTeamName ) : 0;
  // A null or empty own name would match anything, so then the player counts as an opponent.
  // Otherwise the name is tried at this position and one further on, because the server may put it
  // in quotes.
  if( iLen > 0 )
    bTeammate = isTeamNameAt( s, strMyTeamName, iLen ) ||
                ( *s != '\0' && isTeamNameAt( s + 1, strMyTeamName, iLen ) );

  s = skipToSpaceOrClosingBracket( s );
  *strEnd = s;
  if( *s == ')' )
    return bTeammate ? OBJECT_TEAMMATE_UNKNOWN : OBJECT_OPPONENT_UNKNOWN;
  if( *s == '\0' )
    return OBJECT_ILLEGAL;

  s++;
  int iNr = readPlayerNumber( &s );
  *strEnd = s;
  // A missing number arrives as -1 and is refused together with numbers outside the team.
  if( iNr < 1 || iNr > 11 )
    return OBJECT_ILLEGAL;
  // Behind the number a further word starting with g marks the goalkeeper. The tests on *s come
  // first, so that s[1] is not read beyond the end of the text.
  if( *s != ')' && *s != '\0' && s[1] == 'g' && isGoalie != nullptr )
    *isGoalie = true;
  // Relies on the eleven players of a team being consecutive in ObjectT: number 1 adds 0, number
  // 11 adds 10.
  return static_cast<ObjectT>(
      ( bTeammate ? OBJECT_TEAMMATE_1 : OBJECT_OPPONENT_1 ) + iNr - 1 );
}

// Searches the flag range of the object table in order. The table texts include their closing
// bracket, so a short name such as "(f c)" cannot match the beginning of "(f c t)".
ObjectT getFlagFromStr( const char *str )
{
  // Every visual message names a dozen flags: their texts' lengths are
  // measured once, and the character after "(f " (where most of them
  // differ) is compared before the whole text.
  static const auto LENGTHS = []( ) {
    // Entries for the objects before the first flag stay 0; the search below starts at the same
    // index and does not use them.
    std::array<size_t, OBJECT_FLAG_C + 1> lengths{ };
    for( int i = OBJECT_FLAG_L_T; i <= OBJECT_FLAG_C; i++ )
      lengths[i] = strlen( OBJECT_TEXTS[i] );
    return lengths;
  }( );
  const int iKey = 3;  // "(f x": every flag's text is longer
  // With three characters present, index 3 is at worst the terminating zero, so the comparison in
  // the loop stays inside the text. A zero there equals no flag's key and ends as illegal.
  if( str[0] == '\0' || str[1] == '\0' || str[2] == '\0' )
    return OBJECT_ILLEGAL;
  for( int i = OBJECT_FLAG_L_T; i <= OBJECT_FLAG_C; i++ )
    if( str[iKey] == OBJECT_TEXTS[i][iKey] &&
        strncmp( str, OBJECT_TEXTS[i], LENGTHS[i] ) == 0 )
      return static_cast<ObjectT>( i );
  return OBJECT_ILLEGAL;
}

// Position of a flag or goal for a team playing on the left side.
VecPosition getFlagPositionLeft( ObjectT o, double dGoalWidth )
{
  // Field measures in metres from the centre spot: half the length and half the width, and the
  // outer flags 5 metres beyond the lines (52.5 + 5 and 34 + 5). Top has negative y and bottom
  // positive y, and the own goal lies at negative x.
  const double dLength = 52.5, dOutX = 57.5, dWidth = 34.0, dOutY = 39.0;
  const double dPenaltyX = 36.0, dPenaltyY = 20.16;
  switch( o )
  {
    case OBJECT_GOAL_L: return VecPosition( -dLength, 0 );
    case OBJECT_GOAL_R: return VecPosition( dLength, 0 );
    case OBJECT_FLAG_L_T: return VecPosition( -dLength, -dWidth );
    case OBJECT_FLAG_R_T: return VecPosition( dLength, -dWidth );
    case OBJECT_FLAG_R_B: return VecPosition( dLength, dWidth );
    case OBJECT_FLAG_L_B: return VecPosition( -dLength, dWidth );
    case OBJECT_FLAG_C: return VecPosition( 0, 0 );
    case OBJECT_FLAG_C_T: return VecPosition( 0, -dWidth );
    case OBJECT_FLAG_C_B: return VecPosition( 0, dWidth );
    case OBJECT_FLAG_T_0: return VecPosition( 0, -dOutY );
    case OBJECT_FLAG_B_0: return VecPosition( 0, dOutY );
    case OBJECT_FLAG_L_0: return VecPosition( -dOutX, 0 );
    case OBJECT_FLAG_R_0: return VecPosition( dOutX, 0 );
    case OBJECT_FLAG_T_L_50: return VecPosition( -50, -dOutY );
    case OBJECT_FLAG_T_L_40: return VecPosition( -40, -dOutY );
    case OBJECT_FLAG_T_L_30: return VecPosition( -30, -dOutY );
    case OBJECT_FLAG_T_L_20: return VecPosition( -20, -dOutY );
    case OBJECT_FLAG_T_L_10: return VecPosition( -10, -dOutY );
    case OBJECT_FLAG_T_R_10: return VecPosition( 10, -dOutY );
    case OBJECT_FLAG_T_R_20: return VecPosition( 20, -dOutY );
    case OBJECT_FLAG_T_R_30: return VecPosition( 30, -dOutY );
    case OBJECT_FLAG_T_R_40: return VecPosition( 40, -dOutY );
    case OBJECT_FLAG_T_R_50: return VecPosition( 50, -dOutY );
    case OBJECT_FLAG_B_L_50: return VecPosition( -50, dOutY );
    case OBJECT_FLAG_B_L_40: return VecPosition( -40, dOutY );
    case OBJECT_FLAG_B_L_30: return VecPosition( -30, dOutY );
    case OBJECT_FLAG_B_L_20: return VecPosition( -20, dOutY );
    case OBJECT_FLAG_B_L_10: return VecPosition( -10, dOutY );
    case OBJECT_FLAG_B_R_10: return VecPosition( 10, dOutY );
    case OBJECT_FLAG_B_R_20: return VecPosition( 20, dOutY );
    case OBJECT_FLAG_B_R_30: return VecPosition( 30, dOutY );
    case OBJECT_FLAG_B_R_40: return VecPosition( 40, dOutY );
    case OBJECT_FLAG_B_R_50: return VecPosition( 50, dOutY );
    case OBJECT_FLAG_L_T_30: return VecPosition( -dOutX, -30 );
    case OBJECT_FLAG_L_T_20: return VecPosition( -dOutX, -20 );
    case OBJECT_FLAG_L_T_10: return VecPosition( -dOutX, -10 );
    case OBJECT_FLAG_L_B_10: return VecPosition( -dOutX, 10 );
    case OBJECT_FLAG_L_B_20: return VecPosition( -dOutX, 20 );
    case OBJECT_FLAG_L_B_30: return VecPosition( -dOutX, 30 );
    case OBJECT_FLAG_R_T_30: return VecPosition( dOutX, -30 );
    case OBJECT_FLAG_R_T_20: return VecPosition( dOutX, -20 );
    case OBJECT_FLAG_R_T_10: return VecPosition( dOutX, -10 );
    case OBJECT_FLAG_R_B_10: return VecPosition( dOutX, 10 );
    case OBJECT_FLAG_R_B_20: return VecPosition( dOutX, 20 );
    case OBJECT_FLAG_R_B_30: return VecPosition( dOutX, 30 );
    // The goal post flags are the ones that depend on the server's goal width; with 14.02 they
    // stand at y = -7.01 and 7.01.
    case OBJECT_FLAG_G_L_T: return VecPosition( -dLength, -dGoalWidth / 2 );
    case OBJECT_FLAG_G_L_B: return VecPosition( -dLength, dGoalWidth / 2 );
    case OBJECT_FLAG_G_R_T: return VecPosition( dLength, -dGoalWidth / 2 );
    case OBJECT_FLAG_G_R_B: return VecPosition( dLength, dGoalWidth / 2 );
    case OBJECT_FLAG_P_L_T: return VecPosition( -dPenaltyX, -dPenaltyY );
    case OBJECT_FLAG_P_L_C: return VecPosition( -dPenaltyX, 0 );
    case OBJECT_FLAG_P_L_B: return VecPosition( -dPenaltyX, dPenaltyY );
    case OBJECT_FLAG_P_R_T: return VecPosition( dPenaltyX, -dPenaltyY );
    case OBJECT_FLAG_P_R_C: return VecPosition( dPenaltyX, 0 );
    case OBJECT_FLAG_P_R_B: return VecPosition( dPenaltyX, dPenaltyY );
    // Reached for anything without a fixed place, such as a goal or flag that was seen but not
    // identified. Callers recognise it by the unknown coordinates.
    default: return VecPosition( UnknownDoubleValue, UnknownDoubleValue );
  }
}

}  // namespace

/*****************************************************************************/
/*********************************** Time ************************************/
/*****************************************************************************/

Time::Time( int iTime, int iStopped ) : m_iTime( iTime ), m_iStopped( iStopped )
{
}

// The server's clock stands still during stoppages, so a repeated time counts as one more stopped
// cycle. From (100,0) another 100 gives (100,1), and 101 then gives (101,0). It must therefore be
// called once per cycle: a second call with the same time counts a stoppage that did not happen.
bool Time::updateTime( int iTime )
{
  if( m_iTime == iTime )
  {
    m_iStopped = addSaturated( m_iStopped, 1 );
  }
  else
  {
    m_iTime = iTime;
    m_iStopped = 0;
  }
  return true;
}

bool Time::setTimeStopped( int iTime )
{
  m_iStopped = iTime;
  return true;
}

bool Time::isStopped( ) const
{
  return m_iStopped != 0;
}

// Moves whichever counter is running. With a running clock (100,0) plus 2 is (102,0); with a
// stopped one (100,3) plus 2 is (100,5), since nobody can tell when play resumes.
Time Time::getTimeAddedWith( int iCycles ) const
{
  Time t( m_iTime, m_iStopped );
  if( iCycles > 0 )
  {
    if( t.m_iStopped > 0 )
      t.m_iStopped = addSaturated( t.m_iStopped, iCycles );
    else
      t.m_iTime = addSaturated( t.m_iTime, iCycles );
  }
  else
  {
    if( t.m_iStopped > 0 )
      t.m_iStopped = addSaturated( t.m_iStopped, iCycles );
    else
      t.m_iTime = addSaturated( t.m_iTime, iCycles );
    // The match starts at 0, so going back further ends there: (3,0) minus 5 is (0,0).
    if( t.m_iTime < 0 )
      t.m_iTime = 0;
  }
  return t;
}

bool Time::addToTime( int iCycles )
{
  *this = getTimeAddedWith( iCycles );
  return true;
}

void Time::show( std::ostream &os ) const
{
  os << "(" << m_iTime << "," << m_iStopped << ")";
}

Time Time::operator+( const int &i ) const
{
  return getTimeAddedWith( i );
}

// The cycle numbers are added, but the stopped count is taken from the right operand, so the order
// matters: (100,3) + (5,2) is (105,2), while the reverse gives (105,3).
Time Time::operator+( Time t ) const
{
  return Time( addSaturated( m_iTime, t.m_iTime ), t.m_iStopped );
}

// The smallest int has no positive counterpart and negating it would overflow, so the largest int
// stands in for it.
Time Time::operator-( const int &i ) const
{
  return getTimeAddedWith( i == INT_MIN ? INT_MAX : -i );
}

int Time::operator-( Time t ) const
{
  return getTimeDifference( t );
}

// The count is cleared explicitly because updateTime raises it when the time is unchanged:
// assigning 100 to (100,4) passes through (100,5) and ends as (100,0).
Time &Time::operator=( const int &i )
{
  updateTime( i );
  m_iStopped = 0;
  return *this;
}

// updateTime may have changed the stopped count, so the right operand's count is stored
// afterwards. Swapping the two lines would lose it.
Time &Time::operator+=( Time t )
{
  updateTime( addSaturated( m_iTime, t.m_iTime ) );
  m_iStopped = t.m_iStopped;
  return *this;
}

Time &Time::operator+=( const int &i )
{
  addToTime( i );
  return *this;
}

Time &Time::operator-=( Time t )
{
  // Negated as a long long, where even the smallest int has a positive counterpart.
  updateTime( addSaturated( m_iTime, -static_cast<long long>( t.m_iTime ) ) );
  m_iStopped = 0;
  return *this;
}

Time &Time::operator-=( const int &i )
{
  addToTime( i == INT_MIN ? INT_MAX : -i );
  return *this;
}

// Equality is defined by a difference of zero cycles. The other comparisons are built on this one
// and on operator<, so a change to getTimeDifference reaches all of them.
bool Time::operator!=( Time t ) const
{
  return getTimeDifference( t ) != 0;
}
bool Time::operator!=( const int &i ) const
{
  // A plain number stands for that cycle with the clock running, as in the other comparisons with
  // an int.
  return *this != Time( i, 0 );
}
bool Time::operator==( Time t ) const
{
  return ! ( *this != t );
}
bool Time::operator==( const int &i ) const
{
  return ! ( *this != i );
}
bool Time::operator<( Time t ) const
{
  return getTimeDifference( t ) < 0;
}
bool Time::operator<( const int &i ) const
{
  return *this < Time( i, 0 );
}
bool Time::operator<=( Time t ) const
{
  return *this < t || *this == t;
}
bool Time::operator<=( const int &i ) const
{
  return *this <= Time( i, 0 );
}
bool Time::operator>( Time t ) const
{
  return ! ( *this <= t );
}
bool Time::operator>( const int &i ) const
{
  return *this > Time( i, 0 );
}
bool Time::operator>=( Time t ) const
{
  return ! ( *this < t );
}
bool Time::operator>=( const int &i ) const
{
  return *this >= Time( i, 0 );
}

std::ostream &operator<<( std::ostream &os, Time t )
{
  t.show( os );
  return os;
}

/*****************************************************************************/
/******************************* SoccerCommand *******************************/
/*****************************************************************************/

SoccerCommand::SoccerCommand( CommandT com, double d1, double d2, double d3 )
  : SS( nullptr ), time( -1, 0 ), commandType( CMD_ILLEGAL ),
    dAngle( UnknownDoubleValue ), dPower( UnknownDoubleValue ),
    vq( VQ_ILLEGAL ), va( VA_ILLEGAL ), dX( UnknownDoubleValue ),
    dY( UnknownDoubleValue ), str{ }, iTimes( 1 )
{
  // A view change has no numeric fields of its own: d1 carries the angle and d2 the quality as
  // enumerator values. Both are turned back into enumerators here, and the overload for view
  // settings is chosen by their types.
  if( com == CMD_CHANGEVIEW )
  {
    // Only values that name a view setting are converted; anything else
    // (the -1000 default, NaN) is the illegal setting.
    ViewAngleT   v = VA_ILLEGAL;
    ViewQualityT q = VQ_ILLEGAL;
    // The range is tested on the double before the conversion, so a value that names no enumerator
    // is not cast. NaN fails both comparisons and leaves the illegal setting.
    if( d1 >= static_cast<double>( VA_NARROW ) &&
        d1 <= static_cast<double>( VA_WIDE ) )
      v = static_cast<ViewAngleT>( static_cast<int>( d1 ) );
    if( d2 >= static_cast<double>( VQ_HIGH ) &&
        d2 <= static_cast<double>( VQ_LOW ) )
      q = static_cast<ViewQualityT>( static_cast<int>( d2 ) );
    makeCommand( com, v, q );
  }
  else if( com != CMD_SAY )
  {
    // A say command needs text and is left out: built from numbers it stays CMD_ILLEGAL and later
    // renders as an empty string.
    makeCommand( com, d1, d2, d3 );
  }
}

// The delegated constructor fills every field with its unset value first, so makeCommand has to
// write only what the message needs.
SoccerCommand::SoccerCommand( CommandT com, const char *msg )
  : SoccerCommand( CMD_ILLEGAL )
{
  makeCommand( com, msg );
}

// Stores arguments without checking them; that happens when the text is made, because the limits
// come from the server settings. Fields that the command does not use keep their previous values
// when an object is used again.
void SoccerCommand::makeCommand( CommandT com, double d1, double d2, double d3 )
{
  commandType = com;
  switch( com )
  {
    case CMD_DASH:
      dPower = d1;
      dAngle = d2;
      break;
    case CMD_TACKLE: dPower = d1; break;
    case CMD_TURN:
    case CMD_TURNNECK:
    case CMD_CATCH: dAngle = d1; break;
    case CMD_KICK:
      dPower = d1;
      dAngle = d2;
      break;
    case CMD_MOVE:
      dX = d1;
      dY = d2;
      // The body angle is optional for a move and counts as 0 when left out. The text sent to the
      // server contains the position alone.
      dAngle = ( d3 == UnknownDoubleValue ) ? 0 : d3;
      break;
    case CMD_CHANGEPLAYER:
    case CMD_ATTENTIONTO:
    // These commands borrow the coordinate fields for other pairs: player number and type for a
    // change, team sign and player number for attention, distance and direction for pointing.
    case CMD_POINTTO:
      dX = d1;
      dY = d2;
      break;
    default: break;
  }
}

// With any command other than a view change the type is still taken over, while the view fields
// keep what they held.
void SoccerCommand::makeCommand( CommandT com, ViewAngleT v, ViewQualityT q )
{
  commandType = com;
  if( com == CMD_CHANGEVIEW )
  {
    va = v;
    vq = q;
  }
}

void SoccerCommand::makeCommand( CommandT com, const char *msg )
{
  commandType = com;
  if( com != CMD_SAY )
    return;
  // Emptied before any check, so a refused or missing message leaves no older text behind. An
  // empty text is what makes the rendering fail.
  str[0] = '\0';
  if( msg == nullptr )
    return;
  // The server drops longer say messages anyway; refusing keeps the buffer
  // intact and turns the command into a reported failure when rendered.
  if( strlen( msg ) >= sizeof( str ) )
  {
    reportError( "say message longer than %d "
                 "characters refused",
                 static_cast<int>( sizeof( str ) ) - 1 );
    return;
  }
  snprintf( str, sizeof( str ), "%s", msg );
}

bool SoccerCommand::isIllegal( ) const
{
  return commandType == CMD_ILLEGAL;
}

// A dash made with a power alone keeps the unset mark in dAngle, which means straight ahead. Dash
// code should ask here and not read the field.
AngDeg SoccerCommand::getDashDirection( ) const
{
  return ( dAngle == UnknownDoubleValue ) ? 0.0 : dAngle;
}

// Gives the share of power that takes effect in a direction, the same for left and right. It falls
// in a straight line from 1 ahead to the side rate at 90 degrees, then moves in a straight line to
// the back rate at 180. With side 0.4 and back 0.7, 45 degrees gives 0.7 and 135 gives 0.55; both
// lines meet at 90.
double SoccerCommand::getDashDirectionRate( const ServerSettings *ss,
                                            AngDeg                angDir )
{
  double dAbs = std::fabs( VecPosition::normalizeAngle( angDir ) );
  double dSide = ss->getSideDashRate( );
  if( dAbs <= 90 )
    return dSide + ( 1.0 - dSide ) * ( 1.0 - dAbs / 90.0 );
  double dBack = ss->getBackDashRate( );
  return dBack - ( dBack - dSide ) * ( 1.0 - ( dAbs - 90.0 ) / 90.0 );
}

// Tells which power and direction a dash command really sends, so that prediction and text agree.
// A dash with power 0 or more passes unchanged. A negative one is turned round and its power
// rescaled, so that the push stays the same: -50 straight ahead becomes 50 × 1 / 0.7 = 71 at 180
// degrees. Either output pointer may be null.
void SoccerCommand::getDashAsSent( const ServerSettings *ss, double dPower,
                                   AngDeg angDir, double *dPowerSent,
                                   AngDeg *angDirSent )
{
  AngDeg angSent = angDir;
  if( dPower < 0 )
  {
    // The same push, but from a positive power the other way round.
    angSent = VecPosition::normalizeAngle( angDir + 180 );
    double dRateWanted = getDashDirectionRate( ss, angDir );
    double dRateSent = getDashDirectionRate( ss, angSent );
    // A direction with rate 0 would divide by zero, so full power is sent then. Otherwise the
    // power grows when the new direction is the weaker one.
    dPower = ( dRateSent > 0 ) ? -dPower * dRateWanted / dRateSent
                               : ss->getMaxPower( );
    // The limit can cut into the push: -100 straight ahead would need 143 and is sent as 100, so
    // it comes out weaker than asked for.
    dPower = std::min( dPower, static_cast<double>( ss->getMaxPower( ) ) );
    // Whole, as the text carries it, so that the prediction is of what the
    // server gets.
    dPower = std::round( dPower );
  }
  if( dPowerSent != nullptr )
    *dPowerSent = dPower;
  if( angDirSent != nullptr )
    *angDirSent = angSent;
}

// Prints the stored arguments for people to read, without checking or rounding them as the sent
// text does. The words also differ in places from the server's, so this output is not a command.
void SoccerCommand::show( std::ostream &os ) const
{
  switch( commandType )
  {
    case CMD_DASH: os << commandType << " " << dPower; break;
    case CMD_TURN:
    case CMD_TURNNECK: os << commandType << " " << dAngle; break;
    case CMD_KICK: os << commandType << " " << dPower << " " << dAngle; break;
    case CMD_MOVE:
      os << commandType << " " << dX << " " << dY << " " << dAngle;
      break;
    case CMD_CATCH: os << "catch " << dAngle; break;
    case CMD_SENSEBODY: os << "sense_body"; break;
    case CMD_SAY: os << "say " << str; break;
    case CMD_CHANGEPLAYER:
      os << "change_player " << truncToInt( dX ) << " " << truncToInt( dY );
      break;
    case CMD_ATTENTIONTO:
      os << "attentionto " << truncToInt( dX ) << " " << truncToInt( dY );
      break;
    case CMD_TACKLE: os << "tackle " << truncToInt( dPower ); break;
    case CMD_POINTTO: os << "pointto " << dX << " " << dY; break;
    case CMD_ILLEGAL: os << "illegal"; break;
    default: os << "unknown"; break;
  }
  os << "\n";
}

// Writes the server text into strOut, which must hold at least MAX_COMMAND_STRING characters. The
// settings pointer is kept in SS because the make functions read their limits from there without
// testing it, so they rely on being called from here. On failure the result is false and the
// buffer is empty.
bool SoccerCommand::getCommandString( char *strOut, ServerSettings *ss )
{
  if( strOut == nullptr )
  {
    reportError( "no output buffer" );
    return false;
  }
  strOut[0] = '\0';
  SS = ss;
  // An illegal command stands for nothing to send, which is not an error: the text is empty and
  // the result true, even without settings.
  if( commandType == CMD_ILLEGAL )
    return true;
  if( SS == nullptr )
  {
    reportError( "no server settings" );
    return false;
  }

  const int iSize = MAX_COMMAND_STRING;
  bool      bOk = false;
  switch( commandType )
  {
    case CMD_DASH: bOk = makeDashCommand( strOut, iSize ); break;
    case CMD_TURN: bOk = makeTurnCommand( strOut, iSize ); break;
    case CMD_TURNNECK: bOk = makeTurnNeckCommand( strOut, iSize ); break;
    case CMD_CHANGEVIEW: bOk = makeChangeViewCommand( strOut, iSize ); break;
    case CMD_CATCH: bOk = makeCatchCommand( strOut, iSize ); break;
    case CMD_KICK: bOk = makeKickCommand( strOut, iSize ); break;
    case CMD_MOVE: bOk = makeMoveCommand( strOut, iSize ); break;
    case CMD_SENSEBODY: bOk = makeSenseBodyCommand( strOut, iSize ); break;
    case CMD_SAY: bOk = makeSayCommand( strOut, iSize ); break;
    case CMD_CHANGEPLAYER:
      bOk = makeChangePlayerCommand( strOut, iSize );
      break;
    case CMD_ATTENTIONTO: bOk = makeAttentionToCommand( strOut, iSize ); break;
    case CMD_TACKLE: bOk = makeTackleCommand( strOut, iSize ); break;
    case CMD_POINTTO: bOk = makePointToCommand( strOut, iSize ); break;
    default: reportError( "Unkown command!" ); break;
  }
  // A buffer that is sent without a look at the result then holds no half-made command.
  if( ! bOk )
    strOut[0] = '\0';
  return bOk;
}

bool SoccerCommand::makeDashCommand( char *strOut, int iSize )
{
  int iMin = static_cast<int>( SS->getMinPower( ) );
  int iMax = static_cast<int>( SS->getMaxPower( ) );
  // The power is checked as the caller gave it, so negative values down to the minimum pass and
  // are converted further down.
  if( ! isBetween( dPower, SS->getMinPower( ), SS->getMaxPower( ) ) )
  {
    reportError( "power %d out of bounds "
                 "(%d,%d)",
                 truncToInt( dPower ), iMin, iMax );
    // The refused value is also replaced in the stored command, so the object no longer carries
    // the bad power after the report.
    dPower = 0.0;
    return false;
  }
  AngDeg angDir = getDashDirection( );
  if( ! isBetween( angDir, SS->getMinMoment( ), SS->getMaxMoment( ) ) )
  {
    reportError( "direction %d out of bounds "
                 "(%d,%d)",
                 truncToInt( angDir ), static_cast<int>( SS->getMinMoment( ) ),
                 static_cast<int>( SS->getMaxMoment( ) ) );
    dAngle = 0.0;
    return false;
  }
  double dPowerSent;
  AngDeg angSent;
  getDashAsSent( SS, dPower, angDir, &dPowerSent, &angSent );
  // A direction that rounds to 0 is left out, which gives the older short form: power 80 at 0.3
  // degrees becomes "(dash 80)", at 30 degrees "(dash 80 30)".
  if( roundToInt( angSent ) == 0 )
    snprintf( strOut, iSize, "(dash %d)", roundToInt( dPowerSent ) );
  else
    snprintf( strOut, iSize, "(dash %d %d)", roundToInt( dPowerSent ),
              roundToInt( angSent ) );
  return true;
}

bool SoccerCommand::makeTurnCommand( char *strOut, int iSize )
{
  int iMin = static_cast<int>( SS->getMinMoment( ) );
  int iMax = static_cast<int>( SS->getMaxMoment( ) );
  // Checked before rounding. As the limits are whole numbers, rounding a value inside them cannot
  // lead outside.
  if( ! isBetween( dAngle, SS->getMinMoment( ), SS->getMaxMoment( ) ) )
  {
    reportError( "argument %d incorrect "
                 "(%d, %d)",
                 truncToInt( dAngle ), iMin, iMax );
    dAngle = 0.0;
    return false;
  }
  snprintf( strOut, iSize, "(turn %d)", roundToInt( dAngle ) );
  return true;
}

bool SoccerCommand::makeTurnNeckCommand( char *strOut, int iSize )
{
  // less than a degree beyond a limit is the limit: the server would clamp
  int iAngle = truncToInt( dAngle );
  // The truncated angle is compared, which gives the limits their tolerance: 180.7 counts as 180
  // and passes, 181 is refused. The finite test is needed as well, because NaN truncates to 0 and
  // would pass as a valid angle.
  if( ! std::isfinite( dAngle ) || iAngle < SS->getMinNeckMoment( ) ||
      iAngle > SS->getMaxNeckMoment( ) )
  {
    reportError( "argument %d is wrong", iAngle );
    dAngle = 0.0;
    return false;
  }
  // Rounding can step over the limit that truncation respected, as 180.7 rounds to 181, so the
  // result is brought back to 180.
  iAngle = std::max( static_cast<int>( SS->getMinNeckMoment( ) ),
                     std::min( roundToInt( dAngle ),
                               static_cast<int>( SS->getMaxNeckMoment( ) ) ) );
  snprintf( strOut, iSize, "(turn_neck %d)", iAngle );
  return true;
}

bool SoccerCommand::makeChangeViewCommand( char *strOut, int iSize )
{
  const char *strVa = SoccerTypes::getViewAngleStr( va );
  const char *strVq = SoccerTypes::getViewQualityStr( vq );
  // The lookups return null for illegal settings, which covers both an unset view and numbers that
  // named none. The message replaces null by an empty string, since printing a null pointer with
  // %s is undefined.
  if( strVa == nullptr || strVq == nullptr )
  {
    reportError( "wrong arguments %s "
                 "%s",
                 strVa != nullptr ? strVa : "", strVq != nullptr ? strVq : "" );
    return false;
  }
  snprintf( strOut, iSize, "(change_view %s %s)", strVa, strVq );
  return true;
}

bool SoccerCommand::makeCatchCommand( char *strOut, int iSize )
{
  // A catch direction is bounded by the moment limits. It is rounded afterwards, so -44.6 is sent
  // as -45.
  if( ! isBetween( dAngle, SS->getMinMoment( ), SS->getMaxMoment( ) ) )
  {
    reportError( "angle %f out of bounds", dAngle );
    return false;
  }
  snprintf( strOut, iSize, "(catch %d)", roundToInt( dAngle ) );
  return true;
}

bool SoccerCommand::makeKickCommand( char *strOut, int iSize )
{
  // One wrong argument refuses the whole kick. An argument that was not set is caught here as
  // well, since its -1000 lies far outside the default limits.
  if( ! isBetween( dPower, SS->getMinPower( ), SS->getMaxPower( ) ) ||
      ! isBetween( dAngle, SS->getMinMoment( ), SS->getMaxMoment( ) ) )
  {
    reportError( "one argument %d or %d is "
                 "wrong",
                 truncToInt( dPower ), truncToInt( dAngle ) );
    return false;
  }
  snprintf( strOut, iSize, "(kick %d %d)", roundToInt( dPower ),
            roundToInt( dAngle ) );
  return true;
}

bool SoccerCommand::makeMoveCommand( char *strOut, int iSize )
{
  // The limits are those of the outer flags, so positions up to 5 metres outside the lines are
  // accepted. The server receives whole metres: -10.4 is sent as -10.
  if( ! isBetween( dX, -57.5, 57.5 ) || ! isBetween( dY, -39.0, 39.0 ) )
  {
    reportError( "one argument %d or %d is "
                 "wrong",
                 truncToInt( dX ), truncToInt( dY ) );
    return false;
  }
  snprintf( strOut, iSize, "(move %d %d)", roundToInt( dX ), roundToInt( dY ) );
  return true;
}

bool SoccerCommand::makeSenseBodyCommand( char *strOut, int iSize )
{
  snprintf( strOut, iSize, "(sense_body)" );
  return true;
}

bool SoccerCommand::makeSayCommand( char *strOut, int iSize )
{
  // Covers a message that was missing, empty or refused as too long, because makeCommand leaves
  // the text empty in each of these cases.
  if( str[0] == '\0' )
  {
    reportError( "no string filled in" );
    return false;
  }
  snprintf( strOut, iSize, "(say \"%s\")", str );
  return true;
}

bool SoccerCommand::makeChangePlayerCommand( char *strOut, int iSize )
{
  int iNr = roundToInt( dX );
  int iType = roundToInt( dY );
  // The finite tests are not covered by the range tests: NaN rounds to 0, which is a valid player
  // type. Numbers run from 1 to 11 and types from 0 to 17.
  if( ! std::isfinite( dX ) || ! std::isfinite( dY ) || iNr < 1 || iNr > 11 ||
      iType < 0 || iType > 17 )
  {
    reportError( "argument %d or %d "
                 "is wrong",
                 iNr, iType );
    return false;
  }
  snprintf( strOut, iSize, "(change_player_type %d %d)", iNr, iType );
  return true;
}

bool SoccerCommand::makeAttentionToCommand( char *strOut, int iSize )
{
  // A negative player number switches attention off, and so does a number that was left unset. NaN
  // is not less than 0 and is refused further down.
  if( dY < 0 )
  {
    snprintf( strOut, iSize, "(attentionto off)" );
    return true;
  }
  // The sign of dX picks the team: 1 and 7 give "(attentionto our 7)", -1 and 7 give "(attentionto
  // opp 7)".
  const char *strTeam = dX < 0 ? "opp" : "our";
  int         iNr = roundToInt( dY );
  if( ! std::isfinite( dY ) || iNr < 1 || iNr > 11 )
  {
    reportError( "argument %s or %d "
                 "is wrong",
                 strTeam, iNr );
    return false;
  }
  snprintf( strOut, iSize, "(attentionto %s %d)", strTeam, iNr );
  return true;
}

bool SoccerCommand::makeTackleCommand( char *strOut, int iSize )
{
  // The field is the same power as that of a dash, but here it is sent as it stands: a negative
  // value keeps its sign.
  if( ! isBetween( dPower, SS->getMinPower( ), SS->getMaxPower( ) ) )
  {
    reportError( "power %d out of bounds "
                 "(%d,%d)",
                 truncToInt( dPower ), static_cast<int>( SS->getMinPower( ) ),
                 static_cast<int>( SS->getMaxPower( ) ) );
    return false;
  }
  snprintf( strOut, iSize, "(tackle %d)", roundToInt( dPower ) );
  return true;
}

bool SoccerCommand::makePointToCommand( char *strOut, int iSize )
{
  // A negative distance ends the pointing, and the direction is then not looked at.
  if( dX < 0 )
  {
    snprintf( strOut, iSize, "(pointto off)" );
    return true;
  }
  // A distance far beyond the field would not fit the text; such a value is
  // wrong anyway, so it fails like a wrong direction does.
  const double dMaxDistance = 1e6;
  if( ! isBetween( dX, 0, dMaxDistance ) ||
      ! isBetween( dY, SS->getMinMoment( ), SS->getMaxMoment( ) ) )
  {
    reportError( "arg %f or %f is wrong", dX, dY );
    return false;
  }
  // Unlike most commands this one keeps two decimals: distance 10 and direction 45.5 give
  // "(pointto 10.00 45.50)".
  snprintf( strOut, iSize, "(pointto %1.2f %1.2f)", dX, dY );
  return true;
}

/*****************************************************************************/
/********************************** Feature **********************************/
/*****************************************************************************/

Feature::Feature( )
  : Feature( Time( UnknownTime, 0 ), Time( UnknownTime, 0 ),
             Time( UnknownTime, 0 ), OBJECT_ILLEGAL )
{
}

// Keeps a computed result together with the see, sense and hear times it belongs to. Nothing in
// the class compares these times, so the user of a feature has to decide whether it is still
// current; the default constructor sets all three to the unknown time.
Feature::Feature( Time timeSee, Time timeSense, Time timeHear, ObjectT object,
                  double dInfo, VecPosition vec, SoccerCommand soc )
{
  setFeature( timeSee, timeSense, timeHear, object, dInfo, vec, soc );
}

// Replaces the whole record in one call. The single setters change one field and leave the times
// alone, so a new value stored through them needs its times set separately.
bool Feature::setFeature( Time timeSee, Time timeSense, Time timeHear,
                          ObjectT object, double dInfo, VecPosition vec,
                          SoccerCommand soc )
{
  m_timeSee = timeSee;
  m_timeSense = timeSense;
  m_timeHear = timeHear;
  m_object = object;
  m_dInfo = dInfo;
  m_vec = vec;
  m_soc = soc;
  return true;
}

bool Feature::setTimeSee( Time time )
{
  m_timeSee = time;
  return true;
}

Time Feature::getTimeSee( ) const
{
  return m_timeSee;
}

bool Feature::setTimeSense( Time time )
{
  m_timeSense = time;
  return true;
}

Time Feature::getTimeSense( ) const
{
  return m_timeSense;
}

bool Feature::setTimeHear( Time time )
{
  m_timeHear = time;
  return true;
}

Time Feature::getTimeHear( ) const
{
  return m_timeHear;
}

bool Feature::setObject( ObjectT obj )
{
  m_object = obj;
  return true;
}

ObjectT Feature::getObject( ) const
{
  return m_object;
}

bool Feature::setInfo( double d )
{
  m_dInfo = d;
  return true;
}

double Feature::getInfo( ) const
{
  return m_dInfo;
}

bool Feature::setVec( VecPosition pos )
{
  m_vec = pos;
  return true;
}

VecPosition Feature::getVec( ) const
{
  return m_vec;
}

bool Feature::setCommand( SoccerCommand soc )
{
  m_soc = soc;
  return true;
}

// Returns a copy. Rendering a command stores the settings pointer and may reset a refused
// argument, and on the copy neither affects what is kept here.
SoccerCommand Feature::getCommand( ) const
{
  return m_soc;
}

/*****************************************************************************/
/******************************** SoccerTypes ********************************/
/*****************************************************************************/

char *SoccerTypes::getObjectStr( char *strBuf, ObjectT o,
                                 const char *strTeamName )
{
  if( strBuf == nullptr )
    return nullptr;
  const int iSize = MAX_OBJECT_STRING;
  // Tested in order, from fixed objects to players and unknown ones. A player gets the given team
  // name; without one, teammates are written as l and opponents as r whatever side they really
  // play on. Teammate 3 of "Team" becomes "(p Team 3)", and without a name "(p l 3)". The buffer
  // must hold MAX_OBJECT_STRING characters.
  if( o >= OBJECT_BALL && o <= OBJECT_FLAG_C )
    snprintf( strBuf, iSize, "%s", OBJECT_TEXTS[o] );
  else if( isKnownPlayer( o ) && strTeamName != nullptr )
    snprintf( strBuf, iSize, "(p %s %d)", strTeamName, getIndex( o ) + 1 );
  else if( isKnownPlayer( o ) && isTeammate( o ) )
    snprintf( strBuf, iSize, "(p l %d)", getIndex( o ) + 1 );
  else if( isKnownPlayer( o ) )
    snprintf( strBuf, iSize, "(p r %d)", getIndex( o ) + 1 );
  else if( o == OBJECT_TEAMMATE_UNKNOWN || o == OBJECT_OPPONENT_UNKNOWN )
    snprintf( strBuf, iSize, "(p %s)",
              strTeamName != nullptr ? strTeamName : "" );
  else if( o == OBJECT_PLAYER_UNKNOWN )
    snprintf( strBuf, iSize, "(p)" );
  else if( o == OBJECT_UNKNOWN )
    snprintf( strBuf, iSize, "(unknown)" );
  else
    snprintf( strBuf, iSize, "illegal: %d", static_cast<int>( o ) );
  return strBuf;
}

ObjectT SoccerTypes::getObjectFromStr( char **str, bool *isGoalie,
                                       const char *strMyTeamName )
{
  // Reset before anything can return, so a value from an earlier call does not survive; the player
  // branch only ever sets it to true.
  if( isGoalie != nullptr )
    *isGoalie = false;
  if( str == nullptr || *str == nullptr )
    return OBJECT_ILLEGAL;

  const char *strName = *str;
  const char *strEnd = strName;  // where reading stopped
  ObjectT     o = OBJECT_ILLEGAL;
  // The letter after the bracket tells the kind of object. Capital letters are sent for objects
  // that are near but not properly seen: flag and goal then stay unidentified, whereas a ball is a
  // ball in both cases.
  switch( charAt( strName, 1 ) )
  {
    case 'b':
    case 'B': o = OBJECT_BALL; break;
    case 'F': o = OBJECT_UNKNOWN; break;
    case 'G': o = OBJECT_GOAL_UNKNOWN; break;
    case 'g':
      // Anything other than l in the fourth place, a text cut short included, is taken as the
      // right goal.
      o = charAt( strName, 3 ) == 'l' ? OBJECT_GOAL_L : OBJECT_GOAL_R;
      break;
    case 'l':
      switch( charAt( strName, 3 ) )
      {
        case 'b': o = OBJECT_LINE_B; break;
        case 'l': o = OBJECT_LINE_L; break;
        case 'r': o = OBJECT_LINE_R; break;
        case 't': o = OBJECT_LINE_T; break;
        default: o = OBJECT_ILLEGAL; break;
      }
      break;
    case 'f': o = getFlagFromStr( strName ); break;
    case 'p':
    case 'P':
      o = getPlayerFromStr( strName, isGoalie, strMyTeamName, &strEnd );
      break;
    default: reportError( "Unknown msg: %.200s", strName ); break;
  }
  // Leave the pointer on the bracket that closes the name (or on the end of
  // a truncated text), never beyond it.
  *str += skipToClosingBracket( strEnd ) - strName;
  return o;
}

// The index counts from 0, so 0 is player 1 and 10 is player 11. It is not checked, and a larger
// one leaves the teammates; the same goes for opponents below.
ObjectT SoccerTypes::getTeammateObjectFromIndex( int iIndex )
{
  return static_cast<ObjectT>( OBJECT_TEAMMATE_1 + iIndex );
}

ObjectT SoccerTypes::getOpponentObjectFromIndex( int iIndex )
{
  return static_cast<ObjectT>( OBJECT_OPPONENT_1 + iIndex );
}

// Puts both teams in one ring: teammates 1 to 11, then opponents 1 to 11, then teammate 1 again.
// Inside a team it relies on consecutive enumerators. An object that is not a known player is its
// own successor, so a loop that waits for it to change would not end.
ObjectT SoccerTypes::getSuccessorPlayer( ObjectT o )
{
  if( o == OBJECT_TEAMMATE_11 )
    return OBJECT_OPPONENT_1;
  if( o == OBJECT_OPPONENT_11 )
    return OBJECT_TEAMMATE_1;
  if( ! isKnownPlayer( o ) )
    return o;
  return static_cast<ObjectT>( o + 1 );
}

// The exact reverse of getSuccessorPlayer: for a known player, one step with each leads back to
// the start.
ObjectT SoccerTypes::getPredecessorPlayer( ObjectT o )
{
  if( o == OBJECT_TEAMMATE_1 )
    return OBJECT_OPPONENT_11;
  if( o == OBJECT_OPPONENT_1 )
    return OBJECT_TEAMMATE_11;
  if( ! isKnownPlayer( o ) )
    return o;
  return static_cast<ObjectT>( o - 1 );
}

// Walks the ring from objMin to objMax, both included, so a range may cross the teams: teammate 10
// to opponent 2 holds teammates 10 and 11 and opponents 1 and 2. If either bound is not a known
// player, there is no restriction and any object is accepted.
bool SoccerTypes::isInIdentityRange( ObjectT o, ObjectT objMin, ObjectT objMax )
{
  if( ! isKnownPlayer( objMin ) || ! isKnownPlayer( objMax ) )
    return true;
  ObjectT   obj = objMin;
  const int iNrPlayers = 22;  // both teams: the length of the ring
  for( int i = 0; i < iNrPlayers; i++ )
  {
    // Tested before the upper bound, which makes objMax itself part of the range.
    if( obj == o )
      return true;
    if( obj == objMax )
      return false;
    obj = getSuccessorPlayer( obj );
  }
  return false;
}

// A goal that was seen without its side does not count, so a true result means that the object has
// a known position.
bool SoccerTypes::isGoal( ObjectT o )
{
  return o == OBJECT_GOAL_L || o == OBJECT_GOAL_R;
}

// Includes players whose number or team was not seen. Code that needs an index should use
// isKnownPlayer.
bool SoccerTypes::isPlayer( ObjectT o )
{
  return isKnownPlayer( o ) || o == OBJECT_TEAMMATE_UNKNOWN ||
         o == OBJECT_OPPONENT_UNKNOWN || o == OBJECT_PLAYER_UNKNOWN;
}

// The left team attacks the right goal and the other way round. Any other side is reported and
// gives the illegal object.
ObjectT SoccerTypes::getGoalOpponent( SideT s )
{
  if( s == SIDE_LEFT )
    return OBJECT_GOAL_R;
  if( s == SIDE_RIGHT )
    return OBJECT_GOAL_L;
  ERROR_LINE << "Wrong side argument";
  return OBJECT_ILLEGAL;
}

VecPosition SoccerTypes::getGlobalPositionFlag( ObjectT o, SideT s,
                                                double dGoalWidth )
{
  if( ! isFlag( o ) )
    return VecPosition( UnknownDoubleValue, UnknownDoubleValue );
  VecPosition pos = getFlagPositionLeft( o, dGoalWidth );
  // The right team sees the field turned by half a circle, so both signs change and its own goal
  // also lies at negative x. The right top flag at (52.5,-34) becomes (-52.5,34).
  if( s == SIDE_RIGHT )
    pos = VecPosition( -pos.getX( ), -pos.getY( ) );
  return pos;
}

AngDeg SoccerTypes::getGlobalAngleLine( ObjectT o, SideT s )
{
  AngDeg angle;
  // Directions from the centre towards each line, with 0 towards the opponent's goal for a left
  // team. As y grows downwards, the bottom line lies at 90 and the top line at -90.
  switch( o )
  {
    case OBJECT_LINE_L: angle = 180.0; break;
    case OBJECT_LINE_R: angle = 0.0; break;
    case OBJECT_LINE_B: angle = 90.0; break;
    case OBJECT_LINE_T: angle = -90.0; break;
    default:
      ERROR_LINE << "wrong objecttype! " << static_cast<int>( o );
      return UnknownAngleValue;
  }
  // The half turn of the flag positions, applied to an angle: the right line moves from 0 to 180
  // degrees away, and the top line from -90 to 90.
  if( s == SIDE_RIGHT )
    angle = VecPosition::normalizeAngle( angle + 180.0 );
  return angle;
}

const char *SoccerTypes::getPlayModeStr( PlayModeT pm )
{
  int i = static_cast<int>( pm );
  // PM_ILLEGAL and values outside the enumeration have no text. Callers have to expect the null
  // pointer before they print it.
  if( i < 0 || i >= PM_ILLEGAL )
    return nullptr;
  return PLAY_MODE_TEXTS[i];
}

PlayModeT SoccerTypes::getPlayModeFromStr( const char *str )
{
  // Goes through the referee table and not through the play mode texts, so event words are
  // understood as well: "foul_l" gives the free kick for the right. Unknown words are noted and
  // become PM_ILLEGAL.
  return getPlayModeFromRefereeMessage( getRefereeMessageFromStr( str ) );
}

PlayModeT SoccerTypes::getPlayModeFromRefereeMessage( RefereeMessageT rm )
{
  int i = static_cast<int>( rm );
  if( i < 0 || i >= REFC_MAX_MESSAGES )
    return PM_ILLEGAL;
  return REFEREE_TABLE[i].pm;
}

const char *SoccerTypes::getRefereeMessageStr( RefereeMessageT rm )
{
  int i = static_cast<int>( rm );
  if( i < 0 || i >= REFC_MAX_MESSAGES )
    return nullptr;
  return REFEREE_TABLE[i].strText;
}

RefereeMessageT SoccerTypes::getRefereeMessageFromStr( const char *str )
{
  // Starts behind the illegal entry, which has no text. The first match wins, and the strict end
  // test in isRefereeText keeps a short word from taking a longer one's place.
  for( int i = REFC_ILLEGAL + 1; i < REFC_MAX_MESSAGES; i++ )
    if( isRefereeText( str, REFEREE_TABLE[i].strText ) )
      return static_cast<RefereeMessageT>( i );
  // The text is cut to 40 characters, since str may point into a longer message. A null str
  // matches no entry and arrives here as an empty word.
  reportNotice( "SoccerTypes::getRefereeMessageFromStr",
                "unknown referee word: %.40s", str != nullptr ? str : "" );
  return REFC_ILLEGAL;
}

const char *SoccerTypes::getViewAngleStr( ViewAngleT va )
{
  switch( va )
  {
    case VA_NARROW: return "narrow";
    case VA_NORMAL: return "normal";
    case VA_WIDE: return "wide";
    default: return nullptr;
  }
}

ViewAngleT SoccerTypes::getViewAngleFromStr( const char *str )
{
  // The second letter is used because narrow and normal start alike; a, i and o tell the three
  // words apart. The rest of the word is not checked.
  switch( charAt( str, 1 ) )
  {
    case 'a': return VA_NARROW;
    case 'i': return VA_WIDE;
    case 'o': return VA_NORMAL;
    default: return VA_ILLEGAL;
  }
}

// Angle in degrees from the middle of the view to one edge, so a normal view spans 90 degrees in
// all. An illegal setting gives 0, a cone that contains nothing to either side.
AngDeg SoccerTypes::getHalfViewAngleValue( ViewAngleT va )
{
  switch( va )
  {
    case VA_NARROW: return 22.5;
    case VA_NORMAL: return 45.0;
    case VA_WIDE: return 90.0;
    default: return 0.0;
  }
}

const char *SoccerTypes::getViewQualityStr( ViewQualityT vq )
{
  switch( vq )
  {
    case VQ_HIGH: return "high";
    case VQ_LOW: return "low";
    default: return nullptr;
  }
}

ViewQualityT SoccerTypes::getViewQualityFromStr( const char *str )
{
  switch( charAt( str, 0 ) )
  {
    case 'h': return VQ_HIGH;
    case 'l': return VQ_LOW;
    default: return VQ_ILLEGAL;
  }
}

// These are the commands of which the server carries out one per cycle. Others, such as neck
// turns, view changes and messages, can be sent beside them.
bool SoccerTypes::isPrimaryCommand( CommandT com )
{
  return com == CMD_KICK || com == CMD_DASH || com == CMD_MOVE ||
         com == CMD_TURN || com == CMD_CATCH || com == CMD_TACKLE;
}

const char *SoccerTypes::getSideStr( SideT s )
{
  switch( s )
  {
    case SIDE_LEFT: return "l";
    case SIDE_RIGHT: return "r";
    default: return nullptr;
  }
}

SideT SoccerTypes::getSideFromStr( const char *str )
{
  // The first letter decides, so both the single letters from the server and the full words left
  // and right are understood. A null or empty text gives SIDE_ILLEGAL.
  switch( charAt( str, 0 ) )
  {
    case 'l': return SIDE_LEFT;
    case 'r': return SIDE_RIGHT;
    default: return SIDE_ILLEGAL;
  }
}

BallStatusT SoccerTypes::getBallStatusFromStr( const char *str )
{
  switch( charAt( str, 0 ) )
  {
    case 'i': return BS_IN_FIELD;
    case 'o': return BS_OUT_OF_FIELD;
    // The side stands in the sixth place, as in "goal_l". Any other letter there, or a text that
    // ends earlier, counts as the right goal.
    case 'g': return charAt( str, 5 ) == 'l' ? BS_GOAL_LEFT : BS_GOAL_RIGHT;
    default:
      reportNotice( "SoccerTypes::getBallStatusFromStr",
                    "unknown ball status: %.40s", str != nullptr ? str : "" );
      return BS_ILLEGAL;
  }
}
