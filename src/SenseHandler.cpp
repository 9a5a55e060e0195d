#include "SenseHandler.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <thread>

#include "ActHandler.h"
#include "Logger.h"
#include "Parse.h"
#include "LogLevels.h"

// A key of a parameter message, and the key of the server settings under
// which its value is kept (null: the same).
struct ParamKey
{
  const char *strParam;
  const char *strKey;
};

namespace
{

// Longest excerpt of a bad message written to the error stream.
const int MAX_EXCERPT = 200;

// Longest value of one server parameter.
const int MAX_PARAM_VALUE = 128;

// Longest text of a message written to the text log in one line.
const int MAX_LOGGED_TEXT = 3000;

// Simulator steps outside this range (in milliseconds) are not believed.
const int MIN_SIM_STEP_MS = 1;
const int MAX_SIM_STEP_MS = 10000;

char charAt( const char *str, size_t iLength, size_t i )
{
  return ( i < iLength ) ? str[i] : '\0';
}

// Why strMsg cannot be a server message, or null when it can be: it must be
// printable text holding one parenthesised expression with balanced
// brackets (brackets inside quoted text do not count).
const char *whyMalformed( const char *strMsg )
{
  if( strMsg[0] != '(' )
    return "does not begin with a bracket";
  int         iDepth = 0;
  bool        bQuoted = false;
  const char *str = strMsg;
  for( ; *str != '\0'; str++ )
  {
    unsigned char c = (unsigned char)*str;
    if( c >= 0x7f || ( c < 0x20 && c != '\t' && c != '\n' && c != '\r' ) )
      return "not text";
    if( c == '"' )
      bQuoted = ! bQuoted;
    else if( ! bQuoted && c == '(' )
      iDepth++;
    else if( ! bQuoted && c == ')' && --iDepth == 0 )
      break;
  }
  if( iDepth != 0 )
    return "brackets do not balance";
  for( str++; *str != '\0'; str++ )
    if( ! isspace( (unsigned char)*str ) )
      return "text after the closing bracket";
  return nullptr;
}

// Whether strMsg begins with "(" strWord followed by a blank or ")".
bool isMessageOf( const char *strMsg, const char *strWord )
{
  size_t iLen = strlen( strWord );
  if( strMsg[0] != '(' || strncmp( strMsg + 1, strWord, iLen ) != 0 )
    return false;
  char c = strMsg[iLen + 1];
  return c == ' ' || c == ')';
}

bool isDigit( char c )
{
  return c >= '0' && c <= '9';
}

// The value of the parameter (strKey VALUE) in strMsg: the text after the
// blank, or null when there is none. The key must match as a whole name,
// so "port" does not find (coach_port 6001).
char *findValue( char *strMsg, const char *strKey )
{
  char strPattern[MAX_PARAM_VALUE];
  int  iLen = snprintf( strPattern, sizeof( strPattern ), "(%s ", strKey );
  if( iLen < 0 || iLen >= (int)sizeof( strPattern ) )
    return nullptr;
  char *str = strstr( strMsg, strPattern );
  return ( str == nullptr ) ? nullptr : str + iLen;
}

// One of the one-letter marks the server may write after a player's values
// in the coach's view: "t" while tackling, "k" after a kick, and the card
// marks of later versions. A lone letter, so "nan" is none.
bool isPlayerMark( const char *str )
{
  return isalpha( (unsigned char)str[0] ) && ( str[1] == ' ' || str[1] == ')' );
}

// Skips the marks after a player's values, up to what follows them.
void skipPlayerMarks( char **strCursor )
{
  while( isPlayerMark( *strCursor ) )
  {
    ( *strCursor )++;
    Parse::gotoFirstNonSpace( strCursor );
  }
}

// Reads at most iMax numbers up to the next bracket, as the server writes
// them (Parse::parseNumber). Returns how many were read, or -1 when there
// are too many or something else stands there: "nan", "inf" or letters,
// values that cannot be trusted and spoil the whole object.
int readNumbers( char **strCursor, double *dValues, int iMax,
                 bool bMarksFollow = false )
{
  int iNr = 0;
  for( ;; )
  {
    char c = Parse::gotoFirstNonSpace( strCursor );
    if( c == ')' || c == '(' || c == '\0' )
      return iNr;
    if( bMarksFollow && isPlayerMark( *strCursor ) )
      return iNr;
    if( iNr >= iMax || ! Parse::parseNumber( strCursor, &dValues[iNr] ) )
      return -1;
    iNr++;
  }
}

// Why the numbers at str could not be read: a value the server marks as
// not a number (or infinite) is told apart from a damaged text.
const char *whyBadValues( const char *str )
{
  char c = (char)tolower( (unsigned char)str[0] );
  if( c == '-' || c == '+' )
    c = (char)tolower( (unsigned char)str[1] );
  return ( c == 'n' || c == 'i' ) ? "value not a finite number (nan or inf)"
                                  : "bad object values";
}

// A message as a short, printable excerpt for the error stream.
void makeExcerpt( const char *strMsg, char *strOut, int iSize )
{
  int i = 0;
  for( ; strMsg[i] != '\0' && i < iSize - 1; i++ )
  {
    unsigned char c = (unsigned char)strMsg[i];
    strOut[i] = ( c >= 0x20 && c < 0x7f ) ? (char)c : '?';
  }
  strOut[i] = '\0';
}

// Writes a message to the text log, cut to one log line.
void logText( int iLevel, const char *strMsg )
{
  if( Log.isInLogLevel( iLevel ) )
    Log.log( iLevel, "%.*s", MAX_LOGGED_TEXT, strMsg );
}

// A count from the network as an int, without overflowing the conversion.
int toInt( double d )
{
  const double dLimit = 1e9;
  if( ! ( d > -dLimit ) )
    return (int)-dLimit;
  return ( d < dLimit ) ? (int)d : (int)dLimit;
}

// The server parameters read from its server_param message, with the key
// under which each is kept in the server settings where that differs.
const ParamKey SERVER_PARAM_KEYS[] = {
  { "goal_width", nullptr },
  { "player_size", nullptr },
  { "player_decay", nullptr },
  { "player_rand", nullptr },
  { "player_weight", nullptr },
  { "player_speed_max", nullptr },
  { "player_accel_max", nullptr },
  { "stamina_max", nullptr },
  { "stamina_inc_max", nullptr },
  { "recover_dec_thr", nullptr },
  { "recover_min", nullptr },
  { "recover_dec", nullptr },
  { "effort_dec_thr", nullptr },
  { "effort_min", nullptr },
  { "effort_dec", nullptr },
  { "effort_inc_thr", nullptr },
  { "effort_inc", nullptr },
  { "kick_rand", nullptr },
  { "ball_size", nullptr },
  { "ball_decay", nullptr },
  { "ball_rand", nullptr },
  { "ball_weight", nullptr },
  { "ball_speed_max", nullptr },
  { "ball_accel_max", nullptr },
  { "dash_power_rate", nullptr },
  { "kick_power_rate", nullptr },
  { "kickable_margin", nullptr },
  { "catch_probability", nullptr },
  { "catchable_area_l", nullptr },
  { "catchable_area_w", nullptr },
  { "goalie_max_moves", nullptr },
  { "maxpower", nullptr },
  { "minpower", nullptr },
  { "maxmoment", nullptr },
  { "minmoment", nullptr },
  { "maxneckmoment", nullptr },
  { "minneckmoment", nullptr },
  { "maxneckang", nullptr },
  { "minneckang", nullptr },
  { "visible_angle", nullptr },
  { "visible_distance", nullptr },
  { "audio_cut_dist", nullptr },
  { "quantize_step", nullptr },
  { "quantize_step_l", nullptr },
  { "ckick_margin", nullptr },
  { "wind_dir", nullptr },
  { "wind_force", nullptr },
  { "wind_rand", nullptr },
  { "wind_random", nullptr },
  { "inertia_moment", nullptr },
  { "half_time", nullptr },
  { "drop_ball_time", nullptr },
  { "port", nullptr },
  { "coach_port", nullptr },
  { "olcoach_port", "ol_coach_port" },
  { "say_coach_cnt_max", nullptr },
  { "say_coach_msg_size", nullptr },
  { "simulator_step", nullptr },
  { "send_step", nullptr },
  { "recv_step", nullptr },
  { "sense_body_step", nullptr },
  { "say_msg_size", nullptr },
  { "clang_win_size", nullptr },
  { "clang_define_win", nullptr },
  { "clang_meta_win", nullptr },
  { "clang_advice_win", nullptr },
  { "clang_info_win", nullptr },
  { "clang_mess_delay", nullptr },
  { "clang_mess_per_cycle", nullptr },
  { "hear_max", nullptr },
  { "hear_inc", nullptr },
  { "hear_decay", nullptr },
  { "catch_ban_cycle", nullptr },
  { "send_vi_step", nullptr },
  { "use_offside", nullptr },
  { "offside_active_area_size", nullptr },
  { "forbid_kick_off_offside", nullptr },
  { "verbose", nullptr },
  { "offside_kick_margin", nullptr },
  { "slow_down_factor", nullptr },
  { "synch_mode", nullptr },
  { "fullstate_l", nullptr },
  { "fullstate_r", nullptr },
  { "pen_dist_x", nullptr },
  { "pen_max_goalie_dist_x", "pen_goalie_max_dist_x" },
  { "pen_allow_mult_kicks", nullptr },
  { "tackle_dist", nullptr },
  { "tackle_back_dist", nullptr },
  { "tackle_width", nullptr },
  { "tackle_cycles", nullptr },
  { "tackle_power_rate", nullptr },
  { "tackle_exponent", nullptr },
};

// Newer parameters that a server sends only to newer clients; without them
// the defaults of today's server stay.
const char *const OPTIONAL_SERVER_PARAM_KEYS[] = {
  "back_dash_rate",
  "side_dash_rate",
  "extra_stamina",
  "stamina_capacity",
};

const ParamKey PLAYER_PARAM_KEYS[] = {
  { "player_types", nullptr },
  { "subs_max", nullptr },
  { "player_speed_max_delta_min", nullptr },
  { "player_speed_max_delta_max", nullptr },
  { "stamina_inc_max_delta_factor", nullptr },
  { "player_decay_delta_min", nullptr },
  { "player_decay_delta_max", nullptr },
  { "inertia_moment_delta_factor", nullptr },
  { "dash_power_rate_delta_min", nullptr },
  { "dash_power_rate_delta_max", nullptr },
  { "player_size_delta_factor", nullptr },
  { "kickable_margin_delta_min", nullptr },
  { "kickable_margin_delta_max", nullptr },
  { "kick_rand_delta_factor", nullptr },
  { "extra_stamina_delta_min", nullptr },
  { "extra_stamina_delta_max", nullptr },
  { "effort_max_delta_factor", nullptr },
  { "effort_min_delta_factor", nullptr },
  { "new_dash_power_rate_delta_min", nullptr },
  { "new_dash_power_rate_delta_max", nullptr },
  { "new_stamina_inc_max_delta_factor", nullptr },
};

// Longest list of key names in one report line.
const int MAX_KEY_LIST = 2048;

// Appends ", " (unless first) and strName to the list in strList; a name
// that does not fit ends the list with "...".
void appendKey( char *strList, const char *strName )
{
  size_t iLen = strlen( strList );
  if( iLen >= (size_t)MAX_KEY_LIST - 4 )
    return;  // already ended with "..."
  int iAdded = snprintf( strList + iLen, MAX_KEY_LIST - iLen, "%s%s",
                         iLen > 0 ? ", " : "", strName );
  if( iAdded < 0 || iLen + iAdded >= (size_t)MAX_KEY_LIST - 4 )
    snprintf( strList + MAX_KEY_LIST - 4, 4, "..." );
}

// The values of a player_type message, in the order processNewHeteroPlayer
// takes them.
const char *const PLAYER_TYPE_KEYS[] = {
  "player_speed_max", "stamina_inc_max", "player_decay",    "inertia_moment",
  "dash_power_rate",  "player_size",     "kickable_margin", "kick_rand",
  "extra_stamina",    "effort_max",      "effort_min",
};
const int NR_PLAYER_TYPE_KEYS = (int)( sizeof( PLAYER_TYPE_KEYS ) /
                                       sizeof( PLAYER_TYPE_KEYS[0] ) );

// Reports of bad messages go out at most once a second; the server's error
// answers at most once a cycle.
const double SECONDS_BETWEEN_REPORTS = 1.0;
const double SECONDS_BETWEEN_SERVER_ERRORS = 0.1;

// Until the first body message times a cycle, the alarm is set as for a
// cycle whose visual message comes late.
const double FRACTION_WAIT_BEFORE_FIRST_SENSE = 0.85;

// The simulator step in microseconds, within the believable range.
int getSimStepMicroseconds( int iStepMs )
{
  const int iMicrosecondsPerMs = 1000;
  if( iStepMs < MIN_SIM_STEP_MS )
    iStepMs = MIN_SIM_STEP_MS;
  else if( iStepMs > MAX_SIM_STEP_MS )
    iStepMs = MAX_SIM_STEP_MS;
  return iStepMs * iMicrosecondsPerMs;
}

// The visual messages come in a pattern that repeats every three cycles:
// every 150 ms with a normal view, every 300 ms with a wide one, in cycles
// of 100 ms. The view frequencies are those the world model gives for the
// two views.
const int    CYCLES_SEE_PATTERN = 3;
const double VIEW_FREQ_NORMAL = 1.0;
const double VIEW_FREQ_WIDE = 2.0;

}  // namespace

/*****************************************************************************/
/************************** construction and threads *************************/
/*****************************************************************************/

SenseHandler::SenseHandler( Connection *c, WorldModel *wm, ServerSettings *ss,
                            PlayerSettings *ps )
  : WM( wm ), SS( ss ), PS( ps ), connection( c ), m_act( nullptr ),
    iTimeSignal( 0 ), iTriCounter( 0 ), m_iSeeCounter( 0 ), iSimStep( 0 ),
    m_bAlarmArmed( false ), m_bSeeDue( false ), m_timeDecided( -1, 0 ),
    m_bSleptForThink( false ), m_lFetchesAtWake( -1 ),
    m_tpReceived( std::chrono::steady_clock::now( ) ),
    m_bStopListening( false ), m_iNrIgnored( 0 ), m_iNrMalformed( 0 ),
    m_limiterReports( SECONDS_BETWEEN_REPORTS ),
    m_limiterErrors( SECONDS_BETWEEN_SERVER_ERRORS )
{
  iSimStep = getSimStepMicroseconds( SS->getSimulatorStep( ) );
  iTimeSignal = (int)( iSimStep * FRACTION_WAIT_BEFORE_FIRST_SENSE );
}

SenseHandler::~SenseHandler( ) = default;

void SenseHandler::setCommandHandler( ActHandler *act )
{
  m_act = act;
}

void *sense_callback( void *v )
{
  Log.log( LOG_STARTUP, "Starting to listen for server messages" );
  SenseHandler *s = static_cast<SenseHandler *>( v );
  s->handleMessagesFromServer( );
  return nullptr;
}

bool SenseHandler::waitForDecision( const std::atomic<bool> &bContinue )
{
  using Clock = std::chrono::steady_clock;
  // the longest single wait, so that a stop request is seen soon
  const auto durMaxWait = std::chrono::milliseconds( 100 );
  const auto durSilence = std::chrono::seconds( PS->getServerTimeOut( ) );
  char       strBuf[MAX_MSG_SENSE];
  auto       tpLastHeard = Clock::now( );
  while( bContinue && ! m_bStopListening )
  {
    auto tpNow = Clock::now( );
    // what has arrived comes before an alarm that is due: after a long
    // decision a body message of the next cycle may be waiting, and the
    // commands of a cycle that is over must not leave in the new one
    if( m_bAlarmArmed && tpNow >= m_tpAlarm &&
        ! connection->waitForMessageUntil( tpNow ) )
    {
      // the visual message did not come in time: decide on what is there,
      // and the commands leave right after
      if( ! hasDecidedThisCycle( ) )
      {
        m_timeDecided = WM->getCurrentTime( );
        return true;
      }
      fireAlarm( );
      continue;
    }
    if( tpNow - tpLastHeard >= durSilence )
      return false;
    // With an alarm to keep, the wait ends at it; without one (always in
    // the synchronous mode) the receive itself waits, up to the socket's
    // time-out, which saves a system call per datagram.
    if( m_bAlarmArmed )
    {
      auto tpWake = std::min( { tpNow + durMaxWait, tpLastHeard + durSilence,
                                m_tpAlarm } );
      if( ! connection->waitForMessageUntil( tpWake ) )
      {
        if( ! connection->isConnected( ) )
          return false;
        // an error pending on the socket ends a wait early: no busy loop
        std::this_thread::sleep_until( tpWake );
        continue;
      }
    }
    else
    {
      connection->setReceiveTimeout( (int)durMaxWait.count( ) );
      if( SS->getSynchMode( ) )
        sleepForThink( );
    }
    int iNrTaken = 0;
    if( ! receiveAndAnalyze( strBuf, &iNrTaken ) )
    {
      ERROR_LINE << "receive error; stop listening";
      return false;
    }
    // a stranger's datagrams, dropped, do not keep the player waiting
    if( iNrTaken > 0 )
      tpLastHeard = Clock::now( );
    if( WM->takeNewInformation( ) && isDecisionDue( ) )
    {
      if( SS->getSynchMode( ) )
        learnThinkWait( );
      m_timeDecided = WM->getCurrentTime( );
      return true;
    }
  }
  return false;
}

// Waking for every datagram of the synchronous mode's burst cost a task
// switch apiece, more than the update they start. So once per decision,
// when nothing waits to be analysed, the loop sleeps until the think
// message is expected and then takes the whole burst with one receive.
void SenseHandler::sleepForThink( )
{
  if( m_bSleptForThink || connection->hasFetched( ) )
    return;
  auto tpSent = connection->getTimeLastSent( );
  if( tpSent < m_tpDecided )
    return;  // the last decision's commands have not left
  m_bSleptForThink = true;
  auto tpWake = tpSent + std::chrono::microseconds(
                             m_thinkWait.getOffsetMicroseconds( ) );
  if( std::chrono::steady_clock::now( ) >= tpWake )
    return;  // a wake that tells nothing about the offset
  std::this_thread::sleep_until( tpWake );
  m_lFetchesAtWake = connection->getNrFetches( );
}

// At the think message: whether the one receive after the sleep brought it.
void SenseHandler::learnThinkWait( )
{
  if( m_lFetchesAtWake >= 0 )
    m_thinkWait.learn( connection->getNrFetches( ) - m_lFetchesAtWake <= 1 );
  m_bSleptForThink = false;
  m_lFetchesAtWake = -1;
  m_tpDecided = std::chrono::steady_clock::now( );
}

void ThinkWait::learn( bool bThinkWasIn )
{
  if( bThinkWasIn )
    m_iOffsetUs -= m_iOffsetUs / 32 + 1;
  else
    m_iOffsetUs += m_iOffsetUs / 8 + 4;
  m_iOffsetUs = std::clamp( m_iOffsetUs, 0, MAX_US );
}

bool SenseHandler::hasDecidedThisCycle( ) const
{
  return m_timeDecided == WM->getCurrentTime( );
}

// Whether what just arrived completes the cycle's information. In the
// synchronous mode the think message says so (the body, visual and hear
// messages come before it). Otherwise the body message does in a cycle
// without a visual message, and the visual message in the others; one that
// comes after a decision but before the commands left is worth a second
// decision, one after the commands left waits for the next cycle.
bool SenseHandler::isDecisionDue( ) const
{
  if( SS->getSynchMode( ) || WM->getPlayMode( ) == PM_TIME_OVER )
    return true;
  Time timeNow = WM->getCurrentTime( );
  bool bSeeIn = WM->getTimeLastRecvSeeMessage( ) == timeNow;
  ActHandler *act = commandHandler( );
  if( hasDecidedThisCycle( ) )
    return bSeeIn && act != nullptr && act->getTimeLastSent( ) != timeNow;
  return bSeeIn || ! m_bSeeDue || WM->isFullStateOn( );
}

void SenseHandler::handleMessagesFromServer( )
{
  // a wait that returns early without data (an error pending on the socket)
  // must not turn the loop into a busy one
  const int iWaitMs = 100;
  char      strBuf[MAX_MSG_SENSE];
  while( ! m_bStopListening )
  {
    if( ! connection->isConnected( ) )
    {
      ERROR_LINE << "not connected; "
                 << "stop listening";
      return;
    }
    auto tpWait = std::chrono::steady_clock::now( );
    if( ! connection->waitForMessage( iWaitMs ) )
    {
      std::this_thread::sleep_until( tpWait +
                                     std::chrono::milliseconds( iWaitMs ) );
      continue;
    }
    if( ! receiveAndAnalyze( strBuf ) )
    {
      ERROR_LINE << "receive error; "
                 << "stop listening";
      return;
    }
  }
}

// The server sends the teammates' words of the last cycle right behind the
// body message; a teammate that kicked tells there where the ball goes. So
// the update that the body message starts waits for them (at most
// BURST_WAIT_MS per datagram, MAX_BURST_HEAR of them) and takes them in.
bool SenseHandler::receiveAndAnalyze( char *strBuf, int *piNrTaken )
{
  int iNrTaken = 0;
  if( piNrTaken == nullptr )
    piNrTaken = &iNrTaken;
  *piNrTaken = 0;
  strBuf[0] = '\0';
  int iResult = connection->receiveMessage( strBuf, MAX_MSG_SENSE );
  if( iResult < 0 )
    return false;
  if( iResult == 0 || strBuf[0] == '\0' )
    return true;
  ( *piNrTaken )++;
  if( ! isMessageOf( strBuf, "sense_body" ) )
  {
    analyzeMessage( strBuf );
    return true;
  }

  WM->holdNewInformation( true );
  analyzeMessage( strBuf );
  // in the synchronous mode the think message comes after all of them
  bool bHear = ! SS->getSynchMode( );
  for( int i = 0; i < MAX_BURST_HEAR && bHear &&
                  connection->waitForMessage( BURST_WAIT_MS );
       i++ )
  {
    strBuf[0] = '\0';
    iResult = connection->receiveMessage( strBuf, MAX_MSG_SENSE );
    if( iResult < 0 )
    {
      WM->holdNewInformation( false );
      return false;
    }
    if( iResult == 0 || strBuf[0] == '\0' )
      continue;
    ( *piNrTaken )++;
    bHear = isMessageOf( strBuf, "hear" );
    analyzeMessage( strBuf );
  }
  WM->holdNewInformation( false );
  return true;
}

void SenseHandler::stopListening( )
{
  m_bStopListening = true;
}

int SenseHandler::getNrIgnoredMessages( ) const
{
  return m_iNrIgnored;
}

int SenseHandler::getNrMalformedMessages( ) const
{
  return m_iNrMalformed;
}

/*****************************************************************************/
/******************************** cycle timing *******************************/
/*****************************************************************************/

bool SenseHandler::setTimeSignal( )
{
  double dFreq = WM->getAgentViewFrequency( );
  double dWait;
  if( dFreq == VIEW_FREQ_NORMAL )  // two visual messages in three cycles
  {
    switch( iTriCounter % CYCLES_SEE_PATTERN )
    {
      case 0:  // the visual message comes early in this cycle
        dWait = PS->getFractionWaitSeeBegin( );
        m_bSeeDue = true;
        iTriCounter = 0;
        break;
      case 1:  // it comes late
        dWait = PS->getFractionWaitSeeEnd( );
        m_bSeeDue = true;
        break;
      default:  // none in this cycle
        dWait = PS->getFractionWaitNoSee( );
        m_bSeeDue = false;
        break;
    }
  }
  else if( dFreq == VIEW_FREQ_WIDE )  // one visual message in three cycles
  {
    m_bSeeDue = iTriCounter % CYCLES_SEE_PATTERN == 0;
    if( ! m_bSeeDue )
      dWait = PS->getFractionWaitNoSee( );
    else
    {
      dWait = PS->getFractionWaitSeeEnd( );
      iTriCounter = 0;
    }
  }
  else
  {
    dWait = PS->getFractionWaitSeeEnd( );
    m_bSeeDue = true;
  }

  // a fraction from a settings file outside the cycle makes no sense
  if( ! ( dWait >= 0.0 ) )
    dWait = 0.0;
  else if( dWait > 1.0 )
    dWait = 1.0;

  iTimeSignal = (int)( dWait * iSimStep );
  // only its value modulo the pattern's length counts
  iTriCounter = iTriCounter % CYCLES_SEE_PATTERN + 1;
  armAlarm( iTimeSignal );
  return true;
}

int SenseHandler::getTimeSignal( ) const
{
  return iTimeSignal;
}

void SenseHandler::armAlarm( int iMicroSeconds )
{
  m_tpAlarm = m_tpReceived + std::chrono::microseconds( iMicroSeconds );
  m_bAlarmArmed = true;
}

ActHandler *SenseHandler::commandHandler( ) const
{
  return m_act != nullptr ? m_act : ACT;
}

void SenseHandler::fireAlarm( )
{
  m_bAlarmArmed = false;
  Log.logWithTime( LOG_TIMING, "alarm handler!!" );
  ActHandler *act = commandHandler( );
  if( act != nullptr )
    act->sendCommands( );
}

/*****************************************************************************/
/****************************** error reporting ******************************/
/*****************************************************************************/

void SenseHandler::reportMalformed( const char *strFunction, const char *strWhy,
                                    const char *strMsg )
{
  m_iNrMalformed++;
  char strExcerpt[MAX_EXCERPT + 1];
  makeExcerpt( strMsg, strExcerpt, sizeof( strExcerpt ) );
  ErrorLine( strFunction, m_limiterReports )
      << "dropped message, " << strWhy << ": " << strExcerpt;
}

void SenseHandler::reportIgnored( const char *strMsg )
{
  m_iNrIgnored++;
  int iSuppressed = 0;
  if( ! m_limiterReports.allow( secondsNow( ), &iSuppressed ) )
    return;
  char strExcerpt[MAX_EXCERPT + 1];
  makeExcerpt( strMsg, strExcerpt, sizeof( strExcerpt ) );
  std::cerr << "(" << WM->getCurrentTime( ) << ", " << WM->getPlayerNumber( )
            << ") (SenseHandler::analyzeMessage) "
            << "ignored message: " << strExcerpt;
  if( iSuppressed > 0 )
    std::cerr << " (" << iSuppressed
              << " more bad messages since the last report)";
  std::cerr << std::endl;
}

// The server's error answers go to the console, at most one a cycle: a
// server that answers every datagram with an error must not flood it.
void SenseHandler::reportServerError( const char *strMsg )
{
  int iSuppressed = 0;
  if( ! m_limiterErrors.allow( secondsNow( ), &iSuppressed ) )
    return;
  char strExcerpt[MAX_EXCERPT + 1];
  makeExcerpt( strMsg, strExcerpt, sizeof( strExcerpt ) );
  std::cout << "(" << WM->getCurrentCycle( ) << "," << WM->getPlayerNumber( )
            << ") " << strExcerpt;
  if( iSuppressed > 0 )
    std::cout << " (" << iSuppressed
              << " more errors since the last one shown)";
  std::cout << "\n";
}

// Reads the cycle number that must follow the message's keyword.
bool SenseHandler::readCycle( char **strCursor, const char *strFunction,
                              const char *strMsg, int *piCycle )
{
  Parse::gotoFirstNonSpace( strCursor );
  if( ! isDigit( **strCursor ) )
  {
    reportMalformed( strFunction, "no cycle number", strMsg );
    return false;
  }
  int iCycle = Parse::parseFirstInt( strCursor );
  if( iCycle > MAX_CYCLE_IN_MESSAGE )
  {
    reportMalformed( strFunction, "cycle number out of range", strMsg );
    return false;
  }
  *piCycle = iCycle;
  return true;
}

bool SenseHandler::isBallNear( ) const
{
  return WM->getRelativeDistance( OBJECT_BALL ) < SS->getVisibleDistance( );
}

/*****************************************************************************/
/********************************* dispatch **********************************/
/*****************************************************************************/

void SenseHandler::setAnswerHandler( std::function<void( const char * )> h )
{
  m_answerHandler = std::move( h );
}

bool SenseHandler::analyzeMessage( char *strMsg )
{
  m_tpReceived = std::chrono::steady_clock::now( );
  if( strMsg == nullptr )
    return false;
  const char *strWhy = whyMalformed( strMsg );
  if( strWhy != nullptr )
  {
    reportMalformed( __PRETTY_FUNCTION__, strWhy, strMsg );
    return false;
  }

  // one message is stored completely before the main thread updates
  auto lock = WM->lockStore( );
  logText( LOG_STARTUP, strMsg );

  bool isAnswer = isMessageOf( strMsg, "ok" ) ||
                  isMessageOf( strMsg, "error" ) ||
                  isMessageOf( strMsg, "warning" );
  if( isAnswer && m_answerHandler )
    m_answerHandler( strMsg );
  bool bResult = false;
  if( dispatchMessage( strMsg, isAnswer, &bResult ) )
    return bResult;
  reportIgnored( strMsg );
  return false;
}

// Hands the message to the reader of its kind, which gives *pbResult;
// false when the message is of no kind this agent reads.
bool SenseHandler::dispatchMessage( char *strMsg, bool isAnswer,
                                    bool *pbResult )
{
  size_t iLen = strlen( strMsg );
  *pbResult = false;
  switch( charAt( strMsg, iLen, 1 ) )
  {
    case 'c':
      if( charAt( strMsg, iLen, 2 ) != 'h' )
        return true;  // clang and the like
      if( isMessageOf( strMsg, "change_player_type" ) )
      {
        *pbResult = analyzeChangePlayerTypeMessage( strMsg );
        return true;
      }
      return false;
    case 'e': reportServerError( strMsg ); return true;
    case 'f':
      if( ! isMessageOf( strMsg, "fullstate" ) )
        return false;
      *pbResult = analyzeFullStateMessage( strMsg );
      return true;
    case 'h':
      if( ! isMessageOf( strMsg, "hear" ) )
        return false;
      *pbResult = analyzeHearMessage( strMsg );
      return true;
    case 'i':
      if( ! isMessageOf( strMsg, "init" ) )
        return false;
      *pbResult = analyzeInitMessage( strMsg );
      return true;
    case 'o':
      if( iLen > 14 && strMsg[4] == 'c' && strMsg[10] == 'b' &&
          isMessageOf( strMsg, "ok" ) )
        analyzeCheckBall( strMsg );
      *pbResult = true;
      return true;
    case 'p':
      if( charAt( strMsg, iLen, 8 ) == 't' )
      {
        if( ! isMessageOf( strMsg, "player_type" ) )
          return false;
        *pbResult = analyzePlayerTypeMessage( strMsg );
        return true;
      }
      if( ! isMessageOf( strMsg, "player_param" ) )
        return false;
      *pbResult = analyzePlayerParamMessage( strMsg );
      return true;
    case 's': return dispatchMessageOfS( strMsg, iLen, pbResult );
    case 't':
      if( ! isMessageOf( strMsg, "think" ) )
        return false;
      Log.logWithTime( LOG_TIMING, " incoming think message" );
      WM->processRecvThink( true );
      return true;
    case 'w':
      *pbResult = true;
      return isAnswer && m_answerHandler;  // the handler has it
    default: return false;
  }
}

// The messages that begin with an s: body, visual, global visual and the
// server's parameters.
bool SenseHandler::dispatchMessageOfS( char *strMsg, size_t iLen,
                                       bool *pbResult )
{
  switch( charAt( strMsg, iLen, 3 ) )
  {
    case 'n':
      if( ! isMessageOf( strMsg, "sense_body" ) )
        return false;
      *pbResult = analyzeSenseMessage( strMsg );
      if( *pbResult && WM->isFullStateOn( ) )
        WM->updateAfterSenseMessage( );
      return true;
    case 'r':
      if( ! isMessageOf( strMsg, "server_param" ) )
        return false;
      *pbResult = analyzeServerParamMessage( strMsg );
      return true;
    case 'e':
      if( charAt( strMsg, iLen, 5 ) == 'g' )
      {
        if( ! isMessageOf( strMsg, "see_global" ) )
          return false;
        *pbResult = analyzeSeeGlobalMessage( strMsg );
        return true;
      }
      if( ! isMessageOf( strMsg, "see" ) )
        return false;
      *pbResult = WM->isFullStateOn( ) ? false : analyzeSeeMessage( strMsg );
      return true;
    default: return true;  // score and the like
  }
}

/*****************************************************************************/
/******************************* body and see ********************************/
/*****************************************************************************/

bool SenseHandler::analyzeSenseMessage( char *strMsg )
{
  logText( LOG_RAW_TEXT, strMsg );
  char *str = strMsg + strlen( "(sense_body" );
  int   iCycle;
  if( ! readCycle( &str, __PRETTY_FUNCTION__, strMsg, &iCycle ) )
    return false;

  // armed before anything else, so the commands leave on time
  if( ! SS->getSynchMode( ) )
    setTimeSignal( );

  if( ! WM->storeSenseMessage( strMsg ) )
    return false;
  if( Log.isInLogLevel( LOG_ATTACK ) && isBallNear( ) )
    Log.logWithTime( LOG_ATTACK, "%.*s", MAX_LOGGED_TEXT, strMsg );

  Time timeOld = WM->getCurrentTime( );
  Time timeNew = timeOld;
  timeNew.updateTime( iCycle );
  if( timeNew.getTimeDifference( timeOld ) > 1 )
    Log.log( LOG_STARTUP, "Missed a sense!!" );

  Log.logWithTime( LOG_TIMING, "\n\nSENSE (%d, %d)", timeNew.getTime( ),
                   timeNew.getTimeStopped( ) );
  Log.restartTimer( );
  iSimStep = getSimStepMicroseconds( SS->getSimulatorStep( ) );
  Log.logWithTime( LOG_TIMING, " alarm after %d", iTimeSignal );

  WM->setTimeLastSenseMessage( timeNew );
  return true;
}

bool SenseHandler::analyzeSeeMessage( char *strMsg )
{
  char *str = strMsg + strlen( "(see" );
  int   iCycle;
  if( ! readCycle( &str, __PRETTY_FUNCTION__, strMsg, &iCycle ) )
    return false;

  Time timeSense = WM->getTimeLastRecvSenseMessage( );
  if( timeSense.getTime( ) != iCycle )
  {
    LIMITED_ERROR_LINE( m_limiterReports )
        << "see and different time as sense:" << timeSense.getTime( ) << " vs. "
        << iCycle;
    return false;
  }

  Time timeLastSee = WM->getTimeLastSeeMessage( );
  if( timeLastSee == timeSense )
    m_iSeeCounter = ( m_iSeeCounter < 2 ) ? m_iSeeCounter + 1 : 2;
  else
    m_iSeeCounter = 1;
  if( m_iSeeCounter >= 2 )
  {
    Log.logWithTime( LOG_MESSAGES, "second see message in cycle; do nothing " );
    return true;
  }

  // stored only when used, so a pending update never decodes a text of
  // another cycle than its time says
  if( ! WM->storeSeeMessage( strMsg ) )
    return false;
  if( Log.isInLogLevel( LOG_TIMING ) )
    Log.logWithTime( LOG_TIMING, " %.*s", MAX_LOGGED_TEXT, strMsg );
  if( Log.isInLogLevel( LOG_ATTACK ) && isBallNear( ) )
    Log.logWithTime( LOG_ATTACK, " %.*s", MAX_LOGGED_TEXT, strMsg );

  // keep the three-cycle pattern of the alarm in phase with the visual
  // messages: a gap this long since the last one means that this one came
  // early in its cycle, and the pattern starts anew
  const int iGapNewPatternNormal = 2;
  const int iGapNewPatternWide = 3;
  double    dFreq = WM->getAgentViewFrequency( );
  int       iDiff = timeSense.getTimeDifference( timeLastSee );
  if( ( dFreq == VIEW_FREQ_NORMAL && iDiff == iGapNewPatternNormal ) ||
      ( dFreq == VIEW_FREQ_WIDE && iDiff == iGapNewPatternWide ) )
    iTriCounter = 1;

  WM->setTimeLastSeeMessage( timeSense );
  return true;
}

bool SenseHandler::analyzeSeeGlobalMessage( char *strMsg )
{
  Log.logWithTime( LOG_TIMING, " incoming see global message" );
  char *str = strMsg + strlen( "(see_global" );
  int   iCycle;
  if( ! readCycle( &str, __PRETTY_FUNCTION__, strMsg, &iCycle ) )
    return false;
  if( ! WM->storeSeeMessage( strMsg ) )
    return false;
  Time time = WM->getCurrentTime( );
  time.updateTime( iCycle );

  for( ;; )
  {
    char c = Parse::gotoFirstNonSpace( &str );
    if( c == ')' )
      break;
    if( c != '(' || str[1] != '(' )
    {
      reportMalformed( __PRETTY_FUNCTION__, "object expected", strMsg );
      return false;
    }
    str++;
    char   *strObject = str;
    bool    bGoalie;
    ObjectT o = SoccerTypes::getObjectFromStr( &str, &bGoalie,
                                               WM->getTeamName( ) );
    if( *str == ')' )
      str++;
    // x y, then vx vy, then body neck and a pointing direction, then marks
    double d[7];
    int    iNr = readNumbers( &str, d, 7, true );
    if( iNr > 0 )
      skipPlayerMarks( &str );
    if( iNr < 2 || *str != ')' )
    {
      reportMalformed( __PRETTY_FUNCTION__, whyBadValues( str ), strMsg );
      return false;
    }
    str++;
    for( int i = iNr; i < 6; i++ )
      d[i] = UnknownDoubleValue;
    if( o == OBJECT_ILLEGAL )
    {
      Log.log( LOG_MESSAGES, "Illegal object" );
      Log.log( LOG_MESSAGES, "total messages: %.*s", MAX_LOGGED_TEXT, strMsg );
      Log.log( LOG_MESSAGES, "rest of message: %.*s", MAX_LOGGED_TEXT,
               strObject );
    }
    WM->processSeeGlobalInfo( o, time, VecPosition( d[0], d[1] ),
                              VecPosition( d[2], d[3] ), d[4], d[5] );
  }
  WM->setTimeLastSeeGlobalMessage( time );
  return true;
}

bool SenseHandler::analyzeFullStateMessage( char *strMsg )
{
  Log.restartTimer( );
  Log.logWithTime( LOG_TIMING, " incoming fullstate message" );
  Log.log( LOG_MESSAGES, " fullstate message: %.*s", MAX_LOGGED_TEXT, strMsg );
  char *str = strMsg + strlen( "(fullstate" );
  int   iCycle;
  if( ! readCycle( &str, __PRETTY_FUNCTION__, strMsg, &iCycle ) )
    return false;
  if( ! WM->storeSeeMessage( strMsg ) )
    return false;
  Time time = WM->getCurrentTime( );
  time.updateTime( iCycle );
  Log.log( LOG_MESSAGES, "fullstate time: %d", time.getTime( ) );

  FullStateAgent agent;
  readFullStateModes( strMsg, &agent );
  const char *strWhy = readFullStateCounters( strMsg, &agent );
  if( strWhy == nullptr )
    strWhy = readFullStateBall( strMsg, time, &str );
  while( strWhy == nullptr && Parse::gotoFirstNonSpace( &str ) != ')' )
    strWhy = readFullStatePlayer( &str, time, agent );
  if( strWhy != nullptr )
  {
    reportMalformed( __PRETTY_FUNCTION__, strWhy, strMsg );
    return false;
  }
  WM->setTimeLastSeeGlobalMessage( time );
  WM->setTimeLastSenseMessage( time );
  return true;
}

// The play mode (set at once) and the view mode of a fullstate message.
void SenseHandler::readFullStateModes( char *strMsg, FullStateAgent *agent )
{
  char *strValue = findValue( strMsg, "pmode" );
  if( strValue != nullptr )
  {
    Log.log( LOG_MESSAGES, "fullstate parse ref: %.*s", MAX_LOGGED_TEXT,
             strValue );
    PlayModeT pm = SoccerTypes::getPlayModeFromStr( strValue );
    if( pm != PM_ILLEGAL )
      WM->setPlayMode( pm );
  }
  strValue = findValue( strMsg, "vmode" );
  if( strValue != nullptr )
  {
    Log.log( LOG_MESSAGES, "fullstate parse qua: %.*s", MAX_LOGGED_TEXT,
             strValue );
    agent->vq = SoccerTypes::getViewQualityFromStr( strValue );
    Parse::gotoFirstSpaceOrClosingBracket( &strValue );
    Parse::gotoFirstNonSpace( &strValue );
    Log.log( LOG_MESSAGES, "fullstate parse ang: %.*s", MAX_LOGGED_TEXT,
             strValue );
    agent->va = SoccerTypes::getViewAngleFromStr( strValue );
  }
}

// The command counters (set at once), then the arm's state. Returns why
// they cannot be read, or null.
const char *SenseHandler::readFullStateCounters( char           *strMsg,
                                                 FullStateAgent *agent )
{
  char  *strValue = findValue( strMsg, "count" );
  double dCount[8];
  if( strValue == nullptr || readNumbers( &strValue, dCount, 8 ) != 8 )
    return "no command counters";
  Log.log( LOG_MESSAGES, "fullstate parse count: %.*s", MAX_LOGGED_TEXT,
           strValue );
  const CommandT commands[8] = { CMD_KICK,       CMD_DASH, CMD_TURN,
                                 CMD_CATCH,      CMD_MOVE, CMD_TURNNECK,
                                 CMD_CHANGEVIEW, CMD_SAY };
  for( int i = 0; i < 8; i++ )
    WM->setNrOfCommands( commands[i], toInt( dCount[i] ) );

  char *strArm = findValue( strMsg, "arm" );
  if( strArm == nullptr )
    return nullptr;
  double d[2];
  char  *strArmValue = findValue( strArm, "movable" );
  if( strArmValue != nullptr && readNumbers( &strArmValue, d, 1 ) == 1 )
    agent->iArmMovable = toInt( d[0] );
  strArmValue = findValue( strArm, "expires" );
  if( strArmValue != nullptr && readNumbers( &strArmValue, d, 1 ) == 1 )
    agent->iArmExpires = toInt( d[0] );
  strArmValue = findValue( strArm, "count" );
  if( strArmValue != nullptr && readNumbers( &strArmValue, d, 1 ) == 1 )
    WM->setNrOfCommands( CMD_POINTTO, toInt( d[0] ) );
  return nullptr;
}

// The ball (the score is not read), stored at once; *strCursor is left
// after it. Returns why it cannot be read, or null.
const char *SenseHandler::readFullStateBall( char *strMsg, Time time,
                                             char **strCursor )
{
  char  *str = strstr( strMsg, "((b)" );
  double dBall[4];
  if( str == nullptr )
    return "no ball";
  Log.log( LOG_MESSAGES, "fullstate parse ball: %.*s", MAX_LOGGED_TEXT, str );
  str += strlen( "((b)" );
  if( readNumbers( &str, dBall, 4 ) != 4 || *str != ')' )
    return "bad ball values";
  *strCursor = str + 1;
  bool bRight = ( WM->getSide( ) == SIDE_RIGHT );
  for( int i = 0; i < 4; i++ )
  {
    if( WM->isBeforeKickOff( ) )
      dBall[i] = 0.0;
    else if( bRight )
      dBall[i] = -dBall[i];
  }
  WM->processSeeGlobalInfo( OBJECT_BALL, time,
                            VecPosition( dBall[0], dBall[1] ),
                            VecPosition( dBall[2], dBall[3] ), -1, -1 );
  Log.log( LOG_MESSAGES, "fullstate ball: %f %f %f %f", dBall[0], dBall[1],
           dBall[2], dBall[3] );
  return nullptr;
}

// One player at *strCursor, stored at once and the cursor moved past it;
// players are named by side, and the own side's are teammates. Returns why
// it cannot be read, or null.
const char *SenseHandler::readFullStatePlayer( char **strCursor, Time time,
                                               const FullStateAgent &agent )
{
  char *str = *strCursor;
  if( str[0] != '(' || str[1] != '(' )
    return "player expected";
  Log.log( LOG_MESSAGES, "fullstate parse object: %.*s", MAX_LOGGED_TEXT, str );
  str++;
  bool    bRight = ( WM->getSide( ) == SIDE_RIGHT );
  bool    bGoalie;
  ObjectT o = SoccerTypes::getObjectFromStr( &str, &bGoalie,
                                             bRight ? "r" : "l" );
  if( *str == ')' )
    str++;
  double d[6], dStamina[3];
  char  *strStamina = nullptr;
  if( readNumbers( &str, d, 6 ) != 6 ||
      ( strStamina = findValue( str, "stamina" ) ) == nullptr ||
      readNumbers( &strStamina, dStamina, 3 ) < 2 || *strStamina != ')' )
    return "bad player values";
  str = strStamina + 1;
  if( Parse::gotoFirstNonSpace( &str ) != ')' )
    return "bad player end";
  *strCursor = str + 1;
  if( bRight )
  {
    for( int i = 0; i < 4; i++ )
      d[i] = -d[i];
    d[4] = VecPosition::normalizeAngle( d[4] + 180.0 );
  }
  Log.log( LOG_STARTUP, "fullstate obj %d: %f %f %f %f %f %f", (int)o, d[0],
           d[1], d[2], d[3], d[4], d[5] );
  if( o != OBJECT_ILLEGAL && o == WM->getAgentObjectType( ) )
    WM->processNewAgentInfo( agent.vq, agent.va, dStamina[0], dStamina[1], -1,
                             -1, -d[5], -1, agent.iArmMovable,
                             agent.iArmExpires, VecPosition( 0, 0 ) );
  WM->processSeeGlobalInfo( o, time, VecPosition( d[0], d[1] ),
                            VecPosition( d[2], d[3] ), d[4], d[5] );
  return nullptr;
}

/*****************************************************************************/
/***************************** init, hear, ok ********************************/
/*****************************************************************************/

bool SenseHandler::analyzeInitMessage( char *strMsg )
{
  logText( LOG_RAW_TEXT, strMsg );
  char *str = strMsg + strlen( "(init" );
  Parse::gotoFirstNonSpace( &str );
  SideT side = SoccerTypes::getSideFromStr( str );
  Parse::gotoFirstSpaceOrClosingBracket( &str );
  Parse::gotoFirstNonSpace( &str );
  // A player's answer carries its number, 1 to 11; the coach's carries a
  // word ("ok") instead.
  bool bNumber = isDigit( *str ) || *str == '-';
  int  iNr = bNumber ? Parse::parseFirstInt( &str ) : 0;
  if( bNumber && ( iNr < 1 || iNr > MAX_TEAMMATES ) )
  {
    reportMalformed( __PRETTY_FUNCTION__, "player number out of range",
                     strMsg );
    return false;
  }

  WM->setSide( side );
  if( iNr == 0 )
  {
    WM->setPlayerNumber( 0 );
    std::cerr << str << std::endl;
    return true;
  }
  WM->setAgentObjectType( SoccerTypes::getTeammateObjectFromIndex( iNr - 1 ) );
  WM->setPlayerNumber( iNr );
  Parse::gotoFirstNonSpace( &str );
  PlayModeT pm = SoccerTypes::getPlayModeFromStr( str );
  if( pm != PM_ILLEGAL )
    WM->setPlayMode( pm );
  return true;
}

// A card: the referee text carries the player's number after the side, as
// in red_card_l_5 (the referee reader checked that the text begins so).
void SenseHandler::analyzeCard( RefereeMessageT rm, const char *strText )
{
  bool        bRed = ( rm == REFC_RED_CARD_LEFT || rm == REFC_RED_CARD_RIGHT );
  SideT       side = ( rm == REFC_YELLOW_CARD_LEFT || rm == REFC_RED_CARD_LEFT )
                         ? SIDE_LEFT
                         : SIDE_RIGHT;
  const char *strWord = SoccerTypes::getRefereeMessageStr( rm );
  const char *str = strText + strlen( strWord );
  int         iNumber = 0;
  if( *str == '_' )
    for( str++; isdigit( (unsigned char)*str ) && iNumber < 100; str++ )
      iNumber = iNumber * 10 + ( *str - '0' );
  WM->processCard( side, iNumber, bRed );
}

bool SenseHandler::analyzeHearMessage( char *strMsg )
{
  char *str = strMsg + strlen( "(hear" );
  int   iCycle;
  if( ! readCycle( &str, __PRETTY_FUNCTION__, strMsg, &iCycle ) )
    return false;
  if( ! WM->storeHearMessage( strMsg ) )
    return false;
  Time  time( iCycle, 0 );
  char *strAfterCycle = str;

  switch( Parse::gotoFirstNonSpace( &str ) )
  {
    case 'r':  // referee
    {
      logText( LOG_RAW_TEXT, strMsg );
      WM->setTimeLastRefereeMessage( time );
      Parse::gotoFirstSpaceOrClosingBracket( &str );
      Parse::gotoFirstNonSpace( &str );
      RefereeMessageT rm = SoccerTypes::getRefereeMessageFromStr( str );
      const char     *strRef = SoccerTypes::getRefereeMessageStr( rm );
      Log.logWithTime( LOG_TIMING, " referee message: %s %.*s",
                       strRef != nullptr ? strRef : "", MAX_LOGGED_TEXT,
                       strMsg );
      PlayModeT pm = SoccerTypes::getPlayModeFromRefereeMessage( rm );
      if( pm != PM_ILLEGAL )
        WM->setPlayMode( pm );

      SideT side = WM->getSide( );
      switch( rm )
      {
        case REFC_GOAL_LEFT:
        case REFC_GOAL_RIGHT:
          if( side == ( rm == REFC_GOAL_LEFT ? SIDE_LEFT : SIDE_RIGHT ) )
            WM->addOneToGoalDiff( );
          else if( side != SIDE_ILLEGAL )
            WM->subtractOneFromGoalDiff( );
          WM->processGoal( rm == REFC_GOAL_LEFT ? SIDE_LEFT : SIDE_RIGHT );
          break;
        case REFC_GOALIE_CATCH_BALL_LEFT:
        case REFC_GOALIE_CATCH_BALL_RIGHT:
          WM->processCatchedBall( rm, time );
          break;
        case REFC_PENALTY_MISS_LEFT:
        case REFC_PENALTY_MISS_RIGHT:
        case REFC_PENALTY_SCORE_LEFT:
        case REFC_PENALTY_SCORE_RIGHT: WM->setPlayMode( PM_FROZEN ); break;
        case REFC_PENALTY_ONFIELD_LEFT: WM->setSidePenalty( SIDE_LEFT ); break;
        case REFC_PENALTY_ONFIELD_RIGHT:
          WM->setSidePenalty( SIDE_RIGHT );
          break;
        case REFC_YELLOW_CARD_LEFT:
        case REFC_YELLOW_CARD_RIGHT:
        case REFC_RED_CARD_LEFT:
        case REFC_RED_CARD_RIGHT: analyzeCard( rm, str ); break;
        default: break;
      }
      break;
    }
    case 's':  // the agent's own message
      break;
    case 'o':  // the online coach
      analyzeCoachMessage( strMsg );
      break;
    default:  // another player
      Log.logWithTime( LOG_COMMUNICATION, "incoming hear: %.*s",
                       MAX_LOGGED_TEXT, strMsg );
      analyzePlayerMessage( iCycle, strAfterCycle );
      break;
  }
  return true;
}

bool SenseHandler::analyzePlayerMessage( int iTime, char *strMsg )
{
  char *str = strMsg;
  Parse::gotoFirstNonSpace( &str );
  if( WM->getPlayerNumber( ) == 0 || strlen( str ) <= 1 || str[0] == 'o' )
    return false;

  // the direction of the speaker, then "our" and its number
  if( ! isDigit( str[0] ) && ! ( str[0] == '-' && isDigit( str[1] ) ) )
    return false;
  Parse::parseFirstInt( &str );
  Parse::gotoFirstNonSpace( &str );
  if( strlen( str ) <= 1 || str[1] == 'p' )
    return false;  // only the own team's messages
  if( strncmp( str, "our", 3 ) != 0 || str[3] != ' ' )
    return false;
  str += 3;
  Parse::gotoFirstNonSpace( &str );
  if( ! isDigit( *str ) )
    return false;
  int iSender = Parse::parseFirstInt( &str );
  if( iSender < 1 || iSender > MAX_TEAMMATES )
    return false;
  Parse::gotoFirstNonSpace( &str );
  if( *str != '"' )
    return false;
  str++;

  if( strlen( str ) <= 3 )
  {
    Log.log( LOG_COMMUNICATION, "communication string too small" );
    return false;
  }
  if( str[0] < 'a' || str[0] > 'j' )
  {
    Log.log( LOG_COMMUNICATION, "communication cycle nr out of bounds: %d",
             str[0] );
    return false;
  }
  int iDiff = iTime % 10 - ( str[0] - 'a' );
  if( iDiff < 0 )
    iDiff += 10;
  if( iDiff >= 3 )
  {
    Log.log( LOG_COMMUNICATION,
             "communication string too old time %d mod %d diff %d", iTime,
             iTime % 10, iDiff );
    return false;
  }
  Log.log( LOG_COMMUNICATION, "process comm msg, diff %d time %d, %.*s", iDiff,
           iTime, MAX_LOGGED_TEXT, str );
  return WM->storePlayerMessage( iSender, str, iTime - iDiff );
}

bool SenseHandler::analyzeCoachMessage( char *strMsg )
{
  Log.log( LOG_COACH, "received coach messages: %.*s", MAX_LOGGED_TEXT,
           strMsg );
  return true;
}

bool SenseHandler::analyzeCheckBall( char *strMsg )
{
  if( strncmp( strMsg, "(ok check_ball ", 15 ) != 0 )
    return false;
  char *str = strMsg + 15;
  int   iCycle;
  if( ! readCycle( &str, __PRETTY_FUNCTION__, strMsg, &iCycle ) )
    return false;
  Parse::gotoFirstNonSpace( &str );
  WM->setTimeCheckBall( Time( iCycle, 0 ) );
  WM->setCheckBallStatus( SoccerTypes::getBallStatusFromStr( str ) );
  return true;
}

bool SenseHandler::analyzeChangePlayerTypeMessage( char *strMsg )
{
  char *str = strMsg + strlen( "(change_player_type" );
  Parse::gotoFirstNonSpace( &str );
  if( ! isDigit( *str ) )
  {
    reportMalformed( __PRETTY_FUNCTION__, "no player number", strMsg );
    return false;
  }
  int iNr = Parse::parseFirstInt( &str );
  if( iNr < 1 || iNr > MAX_TEAMMATES )
  {
    reportMalformed( __PRETTY_FUNCTION__, "player number out of range",
                     strMsg );
    return false;
  }

  // a number alone: an opponent was substituted
  if( Parse::gotoFirstNonSpace( &str ) == ')' )
    return WM->setSubstitutedOpp(
        SoccerTypes::getOpponentObjectFromIndex( iNr - 1 ) );

  if( ! isDigit( *str ) )
  {
    reportMalformed( __PRETTY_FUNCTION__, "no player type", strMsg );
    return false;
  }
  int iType = Parse::parseFirstInt( &str );
  if( iType < 0 || iType >= MAX_HETERO_PLAYERS )
  {
    reportMalformed( __PRETTY_FUNCTION__, "player type out of range", strMsg );
    return false;
  }
  ObjectT obj = SoccerTypes::getTeammateObjectFromIndex( iNr - 1 );
  Log.log( LOG_COACH, "change player from message %d -> %d", (int)obj, iType );
  WM->setHeteroPlayerType( obj, iType );
  Log.log( LOG_COACH, "changed player from message %d -> %d", (int)obj,
           WM->getHeteroPlayerType( obj ) );
  return true;
}

/*****************************************************************************/
/************************** parameters and types *****************************/
/*****************************************************************************/

bool SenseHandler::readServerParam( const char *strParam, char *strMsg,
                                    const char *strKey, bool *pbMissing )
{
  char *str = findValue( strMsg, strParam );
  if( pbMissing != nullptr )
    *pbMissing = ( str == nullptr );
  if( str == nullptr )
    return false;

  // the value runs up to the closing bracket and must fit its buffer
  char strValue[MAX_PARAM_VALUE];
  int  iLen = 0;
  while( str[iLen] != '\0' && str[iLen] != ')' && iLen < MAX_PARAM_VALUE )
    iLen++;
  if( iLen == 0 || iLen >= MAX_PARAM_VALUE || str[iLen] != ')' )
    return false;
  memcpy( strValue, str, iLen );
  strValue[iLen] = '\0';
  // the server quotes its texts; everything else is a number, and one that
  // is not finite ("nan", "inf") must not become a setting
  char  *strNumber = strValue;
  double dValue;
  if( strValue[0] != '"' &&
      ( ! Parse::parseNumber( &strNumber, &dValue ) || *strNumber != '\0' ) )
  {
    LIMITED_ERROR_LINE( m_limiterReports )
        << "value of " << strParam << " not a number: " << strValue;
    return false;
  }
  return SS->setValue( strKey != nullptr ? strKey : strParam, strValue );
}

void SenseHandler::readServerParams( const char     *strFunction,
                                     const ParamKey *keys, int iNrKeys,
                                     char *strMsg )
{
  char strMissing[MAX_KEY_LIST] = "";
  char strBad[MAX_KEY_LIST] = "";
  for( int i = 0; i < iNrKeys; i++ )
  {
    bool bMissing = false;
    if( ! readServerParam( keys[i].strParam, strMsg, keys[i].strKey,
                           &bMissing ) )
      appendKey( bMissing ? strMissing : strBad, keys[i].strParam );
  }
  if( strMissing[0] == '\0' && strBad[0] == '\0' )
    return;

  // one line for the whole message, and few of them in a flood
  ErrorLine line( strFunction, m_limiterReports );
  line << WM->getPlayerNumber( ) << " ";
  if( strMissing[0] != '\0' )
    line << " error finding " << strMissing;
  if( strMissing[0] != '\0' && strBad[0] != '\0' )
    line << ";";
  if( strBad[0] != '\0' )
    line << " error reading " << strBad;
}

bool SenseHandler::analyzeServerParamMessage( char *strMsg )
{
  Log.log( LOG_MESSAGES, "%.*s", MAX_LOGGED_TEXT, strMsg );
  readServerParams( __PRETTY_FUNCTION__, SERVER_PARAM_KEYS,
                    (int)( sizeof( SERVER_PARAM_KEYS ) /
                           sizeof( SERVER_PARAM_KEYS[0] ) ),
                    strMsg );
  for( const char *strParam : OPTIONAL_SERVER_PARAM_KEYS )
    if( findValue( strMsg, strParam ) != nullptr )
      readServerParam( strParam, strMsg );
  SS->setMaximalKickDist( SS->getKickableMargin( ) + SS->getPlayerSize( ) +
                          SS->getBallSize( ) );
  return true;
}

bool SenseHandler::analyzePlayerParamMessage( char *strMsg )
{
  logText( LOG_RAW_TEXT, strMsg );
  readServerParams( __PRETTY_FUNCTION__, PLAYER_PARAM_KEYS,
                    (int)( sizeof( PLAYER_PARAM_KEYS ) /
                           sizeof( PLAYER_PARAM_KEYS[0] ) ),
                    strMsg );
  // a server that does not announce it keeps today's default of one
  if( findValue( strMsg, "pt_max" ) != nullptr )
    readServerParam( "pt_max", strMsg );
  return true;
}

bool SenseHandler::analyzePlayerTypeMessage( char *strMsg )
{
  logText( LOG_RAW_TEXT, strMsg );
  char *str = findValue( strMsg, "id" );
  if( str == nullptr || ! isDigit( *str ) )
  {
    reportMalformed( __PRETTY_FUNCTION__, "no type id", strMsg );
    return false;
  }
  int iId = Parse::parseFirstInt( &str );
  if( iId >= MAX_HETERO_PLAYERS )
  {
    reportMalformed( __PRETTY_FUNCTION__, "type id out of range", strMsg );
    return false;
  }

  // read by name: the order of the values is the server's business
  double d[NR_PLAYER_TYPE_KEYS];
  for( int i = 0; i < NR_PLAYER_TYPE_KEYS; i++ )
  {
    str = findValue( strMsg, PLAYER_TYPE_KEYS[i] );
    if( str == nullptr || readNumbers( &str, d + i, 1 ) != 1 )
    {
      char strWhy[64];
      snprintf( strWhy, sizeof( strWhy ), "error reading %s",
                PLAYER_TYPE_KEYS[i] );
      reportMalformed( __PRETTY_FUNCTION__, strWhy, strMsg );
      return false;
    }
  }
  return WM->processNewHeteroPlayer( iId, d[0], d[1], d[2], d[3], d[4], d[5],
                                     d[6], d[7], d[8], d[9], d[10] );
}
