#ifndef SOCCERTYPES_H
#define SOCCERTYPES_H

#include <climits>
#include <iostream>

#include "Geometry.h"

class ServerSettings;

// Markers for values that are not known.
const double UnknownDoubleValue = -1000.0;
const double UnknownAngleValue = -1000.0;
const int    UnknownIntValue = -1000;
const int    UnknownTime = -20;
const int    UnknownMessageNr = -30;

// Minimum size of the buffer given to SoccerCommand::getCommandString.
const int MAX_COMMAND_STRING = 256;
// Minimum size of the buffer given to SoccerTypes::getObjectStr
// (a player name holds a team name of up to 64 characters).
const int MAX_OBJECT_STRING = 128;
// Size of the say text of a SoccerCommand, terminating zero included.
const int MAX_SAY_STRING = 10;

// Every object that can be seen or named; the values are used in arithmetic.
enum ObjectT {
  OBJECT_BALL = 0,
  OBJECT_GOAL_L,
  OBJECT_GOAL_R,
  OBJECT_GOAL_UNKNOWN,
  OBJECT_LINE_L,
  OBJECT_LINE_R,
  OBJECT_LINE_B,
  OBJECT_LINE_T,
  OBJECT_FLAG_L_T,  // 8
  OBJECT_FLAG_T_L_50,
  OBJECT_FLAG_T_L_40,
  OBJECT_FLAG_T_L_30,
  OBJECT_FLAG_T_L_20,
  OBJECT_FLAG_T_L_10,
  OBJECT_FLAG_T_0,
  OBJECT_FLAG_C_T,
  OBJECT_FLAG_T_R_10,
  OBJECT_FLAG_T_R_20,
  OBJECT_FLAG_T_R_30,
  OBJECT_FLAG_T_R_40,
  OBJECT_FLAG_T_R_50,
  OBJECT_FLAG_R_T,
  OBJECT_FLAG_R_T_30,
  OBJECT_FLAG_R_T_20,
  OBJECT_FLAG_R_T_10,
  OBJECT_FLAG_G_R_T,
  OBJECT_FLAG_R_0,
  OBJECT_FLAG_G_R_B,
  OBJECT_FLAG_R_B_10,
  OBJECT_FLAG_R_B_20,
  OBJECT_FLAG_R_B_30,
  OBJECT_FLAG_R_B,
  OBJECT_FLAG_B_R_50,
  OBJECT_FLAG_B_R_40,
  OBJECT_FLAG_B_R_30,
  OBJECT_FLAG_B_R_20,
  OBJECT_FLAG_B_R_10,
  OBJECT_FLAG_C_B,
  OBJECT_FLAG_B_0,
  OBJECT_FLAG_B_L_10,
  OBJECT_FLAG_B_L_20,
  OBJECT_FLAG_B_L_30,
  OBJECT_FLAG_B_L_40,
  OBJECT_FLAG_B_L_50,
  OBJECT_FLAG_L_B,
  OBJECT_FLAG_L_B_30,
  OBJECT_FLAG_L_B_20,
  OBJECT_FLAG_L_B_10,
  OBJECT_FLAG_G_L_B,
  OBJECT_FLAG_L_0,
  OBJECT_FLAG_G_L_T,
  OBJECT_FLAG_L_T_10,
  OBJECT_FLAG_L_T_20,
  OBJECT_FLAG_L_T_30,
  OBJECT_FLAG_P_L_T,
  OBJECT_FLAG_P_L_C,
  OBJECT_FLAG_P_L_B,
  OBJECT_FLAG_P_R_T,
  OBJECT_FLAG_P_R_C,
  OBJECT_FLAG_P_R_B,
  OBJECT_FLAG_C,      // 60
  OBJECT_TEAMMATE_1,  // 61
  OBJECT_TEAMMATE_2,
  OBJECT_TEAMMATE_3,
  OBJECT_TEAMMATE_4,
  OBJECT_TEAMMATE_5,
  OBJECT_TEAMMATE_6,
  OBJECT_TEAMMATE_7,
  OBJECT_TEAMMATE_8,
  OBJECT_TEAMMATE_9,
  OBJECT_TEAMMATE_10,
  OBJECT_TEAMMATE_11,
  OBJECT_TEAMMATE_UNKNOWN,  // 72
  OBJECT_OPPONENT_1,        // 73
  OBJECT_OPPONENT_2,
  OBJECT_OPPONENT_3,
  OBJECT_OPPONENT_4,
  OBJECT_OPPONENT_5,
  OBJECT_OPPONENT_6,
  OBJECT_OPPONENT_7,
  OBJECT_OPPONENT_8,
  OBJECT_OPPONENT_9,
  OBJECT_OPPONENT_10,
  OBJECT_OPPONENT_11,
  OBJECT_OPPONENT_UNKNOWN,  // 84
  OBJECT_PLAYER_UNKNOWN,
  OBJECT_UNKNOWN,
  OBJECT_TEAMMATE_GOALIE,
  OBJECT_OPPONENT_GOALIE,
  OBJECT_ILLEGAL,
  OBJECT_MAX_OBJECTS  // 90, the count
};

enum ObjectSetT {
  OBJECT_SET_TEAMMATES = 0,
  OBJECT_SET_OPPONENTS,
  OBJECT_SET_PLAYERS,
  OBJECT_SET_TEAMMATES_NO_GOALIE,
  OBJECT_SET_FLAGS,
  OBJECT_SET_LINES,
  OBJECT_SET_ILLEGAL
};

enum PlayModeT {
  PM_BEFORE_KICK_OFF = 0,
  PM_KICK_OFF_LEFT,
  PM_KICK_OFF_RIGHT,
  PM_KICK_IN_LEFT,
  PM_KICK_IN_RIGHT,
  PM_CORNER_KICK_LEFT,
  PM_CORNER_KICK_RIGHT,
  PM_GOAL_KICK_LEFT,
  PM_GOAL_KICK_RIGHT,
  PM_GOAL_LEFT,
  PM_GOAL_RIGHT,
  PM_FREE_KICK_FAULT_LEFT,
  PM_FREE_KICK_FAULT_RIGHT,
  PM_FREE_KICK_LEFT,
  PM_FREE_KICK_RIGHT,
  PM_INDIRECT_FREE_KICK_RIGHT,  // RIGHT before LEFT, as the server lists them
  PM_INDIRECT_FREE_KICK_LEFT,
  PM_BACK_PASS_LEFT,
  PM_BACK_PASS_RIGHT,
  PM_OFFSIDE_LEFT,
  PM_OFFSIDE_RIGHT,
  PM_PLAY_ON,
  PM_TIME_OVER,
  PM_PENALTY_SETUP_LEFT,
  PM_PENALTY_SETUP_RIGHT,
  PM_PENALTY_READY_LEFT,
  PM_PENALTY_READY_RIGHT,
  PM_PENALTY_TAKEN_LEFT,
  PM_PENALTY_TAKEN_RIGHT,
  PM_FROZEN,
  PM_QUIT,
  // The faults of today's server: like offside, each names the side that
  // committed it, stops the clock for a while and leads to a free kick (or
  // an indirect one) for the other side.
  PM_FOUL_CHARGE_LEFT,  // 31
  PM_FOUL_CHARGE_RIGHT,
  PM_FOUL_PUSH_LEFT,
  PM_FOUL_PUSH_RIGHT,
  PM_CATCH_FAULT_LEFT,
  PM_CATCH_FAULT_RIGHT,
  PM_ILLEGAL_DEFENSE_LEFT,
  PM_ILLEGAL_DEFENSE_RIGHT,
  PM_ILLEGAL  // 39
};

enum RefereeMessageT {
  REFC_ILLEGAL = 0,
  REFC_BEFORE_KICK_OFF,
  REFC_KICK_OFF_LEFT,
  REFC_KICK_OFF_RIGHT,
  REFC_KICK_IN_LEFT,
  REFC_KICK_IN_RIGHT,
  REFC_CORNER_KICK_LEFT,
  REFC_CORNER_KICK_RIGHT,
  REFC_GOAL_KICK_LEFT,
  REFC_GOAL_KICK_RIGHT,
  REFC_FREE_KICK_LEFT,  // 10
  REFC_FREE_KICK_RIGHT,
  REFC_INDIRECT_FREE_KICK_RIGHT,
  REFC_INDIRECT_FREE_KICK_LEFT,
  REFC_FREE_KICK_FAULT_LEFT,
  REFC_FREE_KICK_FAULT_RIGHT,
  REFC_BACK_PASS_LEFT,
  REFC_BACK_PASS_RIGHT,
  REFC_PLAY_ON,
  REFC_TIME_OVER,
  REFC_FROZEN,  // 20
  REFC_QUIT,
  REFC_OFFSIDE_LEFT,
  REFC_OFFSIDE_RIGHT,
  REFC_HALF_TIME,
  REFC_TIME_UP,
  REFC_TIME_UP_WITHOUT_A_TEAM,
  REFC_TIME_EXTENDED,
  REFC_FOUL_LEFT,
  REFC_FOUL_RIGHT,
  REFC_GOAL_LEFT,  // 30
  REFC_GOAL_RIGHT,
  REFC_DROP_BALL,
  REFC_GOALIE_CATCH_BALL_LEFT,
  REFC_GOALIE_CATCH_BALL_RIGHT,
  REFC_PENALTY_SETUP_LEFT,
  REFC_PENALTY_SETUP_RIGHT,
  REFC_PENALTY_READY_LEFT,
  REFC_PENALTY_READY_RIGHT,
  REFC_PENALTY_TAKEN_LEFT,
  REFC_PENALTY_TAKEN_RIGHT,  // 40
  REFC_PENALTY_MISS_LEFT,
  REFC_PENALTY_MISS_RIGHT,
  REFC_PENALTY_SCORE_LEFT,
  REFC_PENALTY_SCORE_RIGHT,
  REFC_PENALTY_FOUL_LEFT,
  REFC_PENALTY_FOUL_RIGHT,
  REFC_PENALTY_ONFIELD_LEFT,
  REFC_PENALTY_ONFIELD_RIGHT,
  REFC_PENALTY_WINNER_LEFT,
  REFC_PENALTY_WINNER_RIGHT,  // 50
  REFC_PENALTY_DRAW,          // 51
  REFC_FOUL_CHARGE_LEFT,
  REFC_FOUL_CHARGE_RIGHT,
  REFC_FOUL_PUSH_LEFT,
  REFC_FOUL_PUSH_RIGHT,
  REFC_CATCH_FAULT_LEFT,
  REFC_CATCH_FAULT_RIGHT,
  REFC_ILLEGAL_DEFENSE_LEFT,
  REFC_ILLEGAL_DEFENSE_RIGHT,
  // a card for one player: the text carries the player's number after the
  // side, as yellow_card_l_5
  REFC_YELLOW_CARD_LEFT,  // 60
  REFC_YELLOW_CARD_RIGHT,
  REFC_RED_CARD_LEFT,
  REFC_RED_CARD_RIGHT,
  REFC_MAX_MESSAGES  // the count
};

enum ViewAngleT { VA_NARROW = 0, VA_NORMAL, VA_WIDE, VA_ILLEGAL };

enum ViewQualityT { VQ_HIGH = 0, VQ_LOW, VQ_ILLEGAL };

enum SideT { SIDE_LEFT = 0, SIDE_RIGHT, SIDE_ILLEGAL };

enum CommandT {
  CMD_ILLEGAL = 0,
  CMD_DASH,
  CMD_TURN,
  CMD_TURNNECK,
  CMD_CHANGEVIEW,
  CMD_CATCH,
  CMD_KICK,
  CMD_MOVE,
  CMD_SENSEBODY,
  CMD_SAY,
  CMD_CHANGEPLAYER,
  CMD_ATTENTIONTO,
  CMD_TACKLE,
  CMD_POINTTO,
  CMD_MAX_COMMANDS  // 14, the count
};

// Positional role of a place in a formation.
enum PlayerT {
  PT_ILLEGAL = 0,
  PT_GOALKEEPER,
  PT_DEFENDER_CENTRAL,
  PT_DEFENDER_SWEEPER,
  PT_DEFENDER_WING,
  PT_MIDFIELDER_CENTER,
  PT_MIDFIELDER_WING,
  PT_ATTACKER_WING,
  PT_ATTACKER,
  MAX_PLAYER_TYPES
};

enum PlayerSetT { PS_DEFENDERS = 0, PS_MIDFIELDERS, PS_ATTACKERS, PS_ALL };

// A fixed underlying type: a number read from a file or a command line may
// be out of range, and it must be representable before it is checked.
enum FormationT : int {
  FT_ILLEGAL = 0,
  FT_INITIAL,
  FT_433_OFFENSIVE,
  FT_334_OFFENSIVE,
  FT_DEFENSIVE,
  FT_OPEN_DEFENSIVE,
  FT_343_ATTACKING,
  MAX_FORMATION_TYPES
};

enum BallStatusT {
  BS_ILLEGAL = 0,
  BS_IN_FIELD,
  BS_GOAL_LEFT,
  BS_GOAL_RIGHT,
  BS_OUT_OF_FIELD
};

enum MarkT { MARK_ILLEGAL = 0, MARK_GOAL, MARK_BISECTOR, MARK_BALL };

enum TiredNessT {
  TIREDNESS_ILLEGAL = 0,
  TIREDNESS_GOOD,
  TIREDNESS_AVERAGE,
  TIREDNESS_BAD,
  TIREDNESS_VERY_BAD,
  TIREDNESS_TERRIBLE
};

enum FeatureT {
  FEATURE_ILLEGAL = 0,
  FEATURE_FASTEST_OPPONENT_TO_BALL,
  FEATURE_FASTEST_TEAMMATE_TO_BALL,
  FEATURE_FASTEST_PLAYER_TO_BALL,
  FEATURE_FASTEST_TEAMMATE_TO_BALL_NO_GOALIE,
  FEATURE_INTERCEPTION_POINT_BALL,
  FEATURE_INTERCEPT_CLOSE,
  FEATURE_INTERCEPT_CYCLES_ME,
  FEATURE_BEST_SCORING_POINT,
  MAX_FEATURES
};

enum DirectionT {
  DIR_ILLEGAL = 0,
  DIR_NORTH,
  DIR_NORTHWEST,
  DIR_NORTHEAST,
  DIR_CENTER,
  DIR_EAST,
  DIR_WEST,
  DIR_SOUTHWEST,
  DIR_SOUTHEAST,
  DIR_SOUTH,
  DIR_MAX
};

enum DribbleT {
  DRIBBLE_ILLEGAL = 0,
  DRIBBLE_WITHBALL,
  DRIBBLE_SLOW,
  DRIBBLE_FAST
};

enum PassT { PASS_ILLEGAL = 0, PASS_FAST, PASS_NORMAL };

enum ClearBallT {
  CLEAR_BALL_ILLEGAL = 0,
  CLEAR_BALL_OFFENSIVE,
  CLEAR_BALL_DEFENSIVE,
  CLEAR_BALL_OFFENSIVE_SIDE,
  CLEAR_BALL_GOAL
};

enum ActionT {
  ACT_ILLEGAL = 0,
  ACT_SEARCH_BALL,
  ACT_KICK_BALL,
  ACT_CATCH_BALL,
  ACT_INTERCEPT,
  ACT_MARK,
  ACT_TELEPORT_TO_STRATEGIC_POSITION,
  ACT_WATCH_BALL,
  ACT_ANTICIPATE_BALL,
  ACT_GOTO_STRATEGIC_POSITION,
  ACT_TURN_BODY_TO_CENTER,
  ACT_MOVE_TO_DEAD_BALL_POSITION,
  ACT_INTERCEPT_SCORING_ATTEMPT,
  ACT_DEFEND_GOALLINE,
  ACT_TELEPORT_AFTER_CATCH,
  ACT_TACKLE,
  ACT_HOLD_BALL
};

// The game time as the server counts it: the cycle, and how many sensing
// steps have passed while the cycle stood still (dead-ball pauses).
class Time
{
public:
  int m_iTime;
  int m_iStopped;

  Time( int iTime = -1, int iStopped = 0 );

  bool updateTime( int iTime );
  bool setTimeStopped( int iTime );
  int  getTime( ) const;
  int  getTimeStopped( ) const;
  int  getTimeDifference( Time t ) const;
  bool isStopped( ) const;
  Time getTimeAddedWith( int iCycles ) const;
  bool addToTime( int iCycles );
  void show( std::ostream &os = std::cout ) const;

  Time operator+( const int &i ) const;
  Time operator+( Time t ) const;
  Time operator-( const int &i ) const;
  int  operator-( Time t ) const;

  Time &operator=( const int &i );
  Time &operator+=( Time t );
  Time &operator+=( const int &i );
  Time &operator-=( Time t );
  Time &operator-=( const int &i );

  bool operator!=( Time t ) const;
  bool operator!=( const int &i ) const;
  bool operator==( Time t ) const;
  bool operator==( const int &i ) const;
  bool operator<( Time t ) const;
  bool operator<( const int &i ) const;
  bool operator<=( Time t ) const;
  bool operator<=( const int &i ) const;
  bool operator>( Time t ) const;
  bool operator>( const int &i ) const;
  bool operator>=( Time t ) const;
  bool operator>=( const int &i ) const;
};

// Arithmetic on cycles that saturates instead of overflowing: cycle numbers
// come from the network and must not lead to undefined behaviour.
inline int addSaturated( int i1, long long l2 )
{
  long long l = static_cast<long long>( i1 ) + l2;
  if( l > INT_MAX )
    return INT_MAX;
  if( l < INT_MIN )
    return INT_MIN;
  return static_cast<int>( l );
}

// In the header: every confidence and age of the world model asks these,
// many times a cycle.
inline int Time::getTime( ) const
{
  return m_iTime;
}

inline int Time::getTimeStopped( ) const
{
  return m_iStopped;
}

inline int Time::getTimeDifference( Time t ) const
{
  if( m_iTime < t.m_iTime )
    return addSaturated( addSaturated( m_iTime,
                                       -static_cast<long long>( t.m_iTime ) ),
                         -static_cast<long long>( t.m_iStopped ) );
  if( m_iTime == t.m_iTime )
    return addSaturated( m_iStopped, -static_cast<long long>( t.m_iStopped ) );
  return addSaturated( m_iTime, -static_cast<long long>( t.m_iTime ) );
}

std::ostream &operator<<( std::ostream &os, Time t );

// A time before every cycle: for what never happened.
inline const Time TIME_NEVER( -1, 0 );

// One command to the server with its arguments; renders itself as protocol
// text and checks its arguments against the server's limits.
class SoccerCommand
{
public:
  ServerSettings *SS;
  Time            time;
  CommandT        commandType;
  double          dAngle;
  double          dPower;
  ViewQualityT    vq;
  ViewAngleT      va;
  double          dX;
  double          dY;
  char str[MAX_SAY_STRING];  // say message, at most MAX_SAY_STRING-1 characters
  int  iTimes;

  SoccerCommand( CommandT com = CMD_ILLEGAL, double d1 = UnknownDoubleValue,
                 double d2 = UnknownDoubleValue,
                 double d3 = UnknownDoubleValue );
  SoccerCommand( CommandT com, const char *msg );

  void makeCommand( CommandT com, double d1 = UnknownDoubleValue,
                    double d2 = UnknownDoubleValue,
                    double d3 = UnknownDoubleValue );
  void makeCommand( CommandT com, ViewAngleT v, ViewQualityT q );
  void makeCommand( CommandT com, const char *msg );

  bool isIllegal( ) const;
  void show( std::ostream &os ) const;

  // Direction of a dash relative to the body (dAngle): 0 when none is given.
  AngDeg getDashDirection( ) const;

  // Today's server clamps a negative dash power to 0: the player does not
  // move, yet the dash counts. A dash of negative power (the classic way of
  // running backwards and of braking) therefore goes out as a dash in the
  // opposite direction with the power that gives the same acceleration,
  // capped at maxpower and cut to a whole number as the text sends it. The
  // command text and the action prediction both use this, so the agent
  // predicts what it actually sends.
  static void getDashAsSent( const ServerSettings *ss, double dPower,
                             AngDeg angDir, double *dPowerSent,
                             AngDeg *angDirSent );
  // Share of the power that a dash in direction angDir (relative to the
  // body) keeps: 1 straight ahead, side_dash_rate at 90 degrees,
  // back_dash_rate at 180, linear in between.
  static double getDashDirectionRate( const ServerSettings *ss, AngDeg angDir );

  // Writes the protocol text into str, which must hold at least
  // MAX_COMMAND_STRING characters. On failure the text is empty.
  bool getCommandString( char *str, ServerSettings *ss );

private:
  bool makeCatchCommand( char *str, int iSize );
  bool makeChangeViewCommand( char *str, int iSize );
  bool makeDashCommand( char *str, int iSize );
  bool makeKickCommand( char *str, int iSize );
  bool makeMoveCommand( char *str, int iSize );
  bool makeSayCommand( char *str, int iSize );
  bool makeSenseBodyCommand( char *str, int iSize );
  bool makeTurnCommand( char *str, int iSize );
  bool makeTurnNeckCommand( char *str, int iSize );
  bool makeChangePlayerCommand( char *str, int iSize );
  bool makeAttentionToCommand( char *str, int iSize );
  bool makeTackleCommand( char *str, int iSize );
  bool makePointToCommand( char *str, int iSize );
};

// A cached world-model answer, stamped with the times of the information it
// was computed from.
class Feature
{
  Time          m_timeSee;
  Time          m_timeSense;
  Time          m_timeHear;
  ObjectT       m_object;
  double        m_dInfo;
  VecPosition   m_vec;
  SoccerCommand m_soc;

public:
  Feature( );
  Feature( Time timeSee, Time timeSense, Time timeHear, ObjectT object,
           double        dInfo = UnknownDoubleValue,
           VecPosition   vec = VecPosition( 0, 0 ),
           SoccerCommand soc = SoccerCommand( CMD_ILLEGAL ) );

  bool setFeature( Time timeSee, Time timeSense, Time timeHear, ObjectT object,
                   double dInfo, VecPosition vec, SoccerCommand soc );
  bool setTimeSee( Time time );
  Time getTimeSee( ) const;
  bool setTimeSense( Time time );
  Time getTimeSense( ) const;
  bool setTimeHear( Time time );
  Time getTimeHear( ) const;
  bool setObject( ObjectT obj );
  ObjectT       getObject( ) const;
  bool          setInfo( double d );
  double        getInfo( ) const;
  bool          setVec( VecPosition pos );
  VecPosition   getVec( ) const;
  bool          setCommand( SoccerCommand soc );
  SoccerCommand getCommand( ) const;
};

// Conversions between the enumerations and the server's texts, object
// classification and the fixed positions of the field. Static only.
class SoccerTypes
{
public:
  SoccerTypes( ) = delete;

  // strBuf must hold at least MAX_OBJECT_STRING characters.
  static char   *getObjectStr( char *strBuf, ObjectT o,
                               const char *strTeamName = nullptr );
  static ObjectT getObjectFromStr( char **str, bool *isGoalie,
                                   const char *strMyTeamName );
  static int     getIndex( ObjectT o );
  static ObjectT getTeammateObjectFromIndex( int iIndex );
  static ObjectT getOpponentObjectFromIndex( int iIndex );
  static bool    isInSet( ObjectT o, ObjectSetT o_g,
                          ObjectT objGoalie = OBJECT_ILLEGAL );
  static bool    isFlag( ObjectT o );
  static bool    isLine( ObjectT o );
  static bool    isGoal( ObjectT o );
  static bool    isBall( ObjectT o );
  static bool    isTeammate( ObjectT o );
  static bool    isOpponent( ObjectT o );
  static bool    isKnownPlayer( ObjectT o );
  // The identity order of the players in a visual message: the left team
  // first, each team by number, wrapping from the last player to the first.
  static ObjectT getSuccessorPlayer( ObjectT o );
  static ObjectT getPredecessorPlayer( ObjectT o );
  // Whether o lies in the range objMin ... objMax of that order (an unset
  // range admits everybody).
  static bool    isInIdentityRange( ObjectT o, ObjectT objMin, ObjectT objMax );
  static bool    isPlayer( ObjectT o );
  static ObjectT getGoalOpponent( SideT s );
  static VecPosition getGlobalPositionFlag( ObjectT o, SideT s,
                                            double dGoalWidth = 14.02 );
  static AngDeg      getGlobalAngleLine( ObjectT o, SideT s );

  static const char *getPlayModeStr( PlayModeT pm );
  static PlayModeT   getPlayModeFromStr( const char *str );
  static PlayModeT   getPlayModeFromRefereeMessage( RefereeMessageT rm );

  static const char     *getRefereeMessageStr( RefereeMessageT rm );
  static RefereeMessageT getRefereeMessageFromStr( const char *str );

  static const char *getViewAngleStr( ViewAngleT va );
  static ViewAngleT  getViewAngleFromStr( const char *str );
  static AngDeg      getHalfViewAngleValue( ViewAngleT va );

  static const char  *getViewQualityStr( ViewQualityT vq );
  static ViewQualityT getViewQualityFromStr( const char *str );

  static bool isPrimaryCommand( CommandT com );

  static const char *getSideStr( SideT s );
  static SideT       getSideFromStr( const char *str );

  static BallStatusT getBallStatusFromStr( const char *str );
};

// The object-kind tests are defined here, so that the loops over all
// objects that ask them every cycle can inline them.
inline int SoccerTypes::getIndex( ObjectT o )
{
  if( o >= OBJECT_TEAMMATE_1 && o <= OBJECT_TEAMMATE_11 )
    return o - OBJECT_TEAMMATE_1;
  if( o >= OBJECT_OPPONENT_1 && o <= OBJECT_OPPONENT_11 )
    return o - OBJECT_OPPONENT_1;
  if( o == OBJECT_GOAL_L || o == OBJECT_GOAL_R )
    return o - OBJECT_GOAL_L;
  if( o >= OBJECT_FLAG_L_T && o <= OBJECT_FLAG_C )
    return o - OBJECT_FLAG_L_T + 2;
  if( isLine( o ) )
    return o - OBJECT_LINE_L;
  return -1;
}

inline bool SoccerTypes::isInSet( ObjectT o, ObjectSetT o_g, ObjectT objGoalie )
{
  switch( o_g )
  {
    case OBJECT_SET_TEAMMATES: return isKnownPlayer( o ) && isTeammate( o );
    case OBJECT_SET_OPPONENTS: return isKnownPlayer( o ) && isOpponent( o );
    case OBJECT_SET_PLAYERS: return isKnownPlayer( o );
    case OBJECT_SET_TEAMMATES_NO_GOALIE:
      return isKnownPlayer( o ) && isTeammate( o ) && o != objGoalie;
    case OBJECT_SET_FLAGS: return isFlag( o );
    case OBJECT_SET_LINES: return isLine( o );
    default: return false;
  }
}

inline bool SoccerTypes::isFlag( ObjectT o )
{
  return ( o >= OBJECT_FLAG_L_T && o <= OBJECT_FLAG_C ) || o == OBJECT_GOAL_L ||
         o == OBJECT_GOAL_R;
}

inline bool SoccerTypes::isLine( ObjectT o )
{
  return o >= OBJECT_LINE_L && o <= OBJECT_LINE_T;
}

inline bool SoccerTypes::isBall( ObjectT o )
{
  return o == OBJECT_BALL;
}

inline bool SoccerTypes::isTeammate( ObjectT o )
{
  return o >= OBJECT_TEAMMATE_1 && o <= OBJECT_TEAMMATE_UNKNOWN;
}

inline bool SoccerTypes::isOpponent( ObjectT o )
{
  return o >= OBJECT_OPPONENT_1 && o <= OBJECT_OPPONENT_UNKNOWN;
}

inline bool SoccerTypes::isKnownPlayer( ObjectT o )
{
  return ( o >= OBJECT_TEAMMATE_1 && o <= OBJECT_TEAMMATE_11 ) ||
         ( o >= OBJECT_OPPONENT_1 && o <= OBJECT_OPPONENT_11 );
}

#endif
