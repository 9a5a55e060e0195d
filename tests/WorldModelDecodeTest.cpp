/*
 * Gives the world model visual and body messages as text and checks the picture it builds from
 * them. The small tests use one agent fixed at cycle 30 and call the decoders directly, so no
 * tracking alters the decoded values. The replays go the full way instead: store a message, set
 * its time, update, then compare with a second, simpler parse of the same text and with recorded
 * stamina. The last group feeds cut, malformed and random texts through both ways and checks that
 * limits and the agent's own data hold.
 */
#include <gtest/gtest.h>

#include "CaptureStream.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "Logger.h"
#include "WorldModel.h"
#include "SceneSetup.h"
#include "WorldModelTestPeer.h"

namespace
{

// The text log of this program, kept in memory so that the tests can look
// for the decoder's complaints.
std::ostringstream &logSink( )
{
  // Static, so the logger's stream lives until the program ends. The logger is set up on the first
  // call, and later calls just return the stream; the replay clears it before use.
  static std::ostringstream os;
  static bool bInit = false;
  if( ! bInit )
  {
    Log.setOutputStream( os );
    Log.addLogLevel( 4 );
    bInit = true;
  }
  return os;
}

// A player of team "Us", number 5 unless told otherwise, whose last visual
// message was of cycle 30 (so decoded objects are stamped with that time).
struct Agent
{
  // The order of these members matters: wm is given the addresses of the three before it, so they
  // have to be constructed earlier and destroyed later.
  ServerSettings SS;
  PlayerSettings PS;
  Formations     formations{ SOURCE_DIR "/formations.conf", FT_INITIAL, 4 };
  WorldModel     wm{ &SS, &PS, &formations };
  Time           timeSee{ 30, 0 };

  explicit Agent( SideT side = SIDE_LEFT, int iNumber = 5 )
  {
    wm.setSide( side );
    wm.setTeamName( "Us" );
    wm.setAgentObjectType( SoccerTypes::getTeammateObjectFromIndex( iNumber - 1 ) );
    wm.setPlayerNumber( iNumber );
    wm.setPlayMode( PM_PLAY_ON );
    // A visual message without objects gives the update nothing to decode. With both times at
    // (30,0) afterwards, an object decoded by a test carries exactly timeSee, and one not seen
    // keeps another time.
    wm.storeSeeMessage( "(see 30)" );
    wm.setTimeLastSenseMessage( timeSee );
    wm.setTimeLastSeeMessage( timeSee );
    wm.updateAll( );
  }

  // Decodes one visual message without the tracking that follows it.
  void decodeSee( const std::string &strMsg )
  {
    // A fatal assertion returns from its own function, so it needs a void function and ends this
    // helper, not the calling test.
    ASSERT_TRUE( wm.storeSeeMessage( strMsg.c_str( ) ) );
    wm.processLastSeeMessage( );
  }

  // Gives a null pointer when the object is not a player, so callers check it before use.
  const PlayerObject *player( ObjectT o )
  {
    return dynamic_cast<const PlayerObject *>( wm.getObjectPtrFromType( o ) );
  }
};

/*****************************************************************************/
/************************ visual message decoding ****************************/
/*****************************************************************************/

TEST( WorldModelDecode, ObjectSeenWithoutDistanceIsIgnored )
{
  Agent a;
  // A single value is a direction without a distance. The ball stays at (-1,0), the time of
  // something not yet seen, and the flag behind it is still read.
  a.decodeSee( "(see 30 ((b) 30) ((f c) 10 20))" );
  EXPECT_EQ( a.wm.getTimeLastSeen( OBJECT_FLAG_C ), a.timeSee );
  EXPECT_NEAR( a.wm.getRelativeDistance( OBJECT_FLAG_C ), 10.0, 1e-9 );
  EXPECT_NEAR( a.wm.getRelativeAngle( OBJECT_FLAG_C ), 20.0, 1e-9 );
  EXPECT_EQ( a.wm.getTimeLastSeen( OBJECT_BALL ), Time( -1, 0 ) );
}

// A direction no server sends (beyond a half turn, or not a number) or a
// distance that is not a number leaves the object out of the picture; the
// sound objects of the same message are taken.
TEST( WorldModelDecode, ObjectWithADirectionOrDistanceOutOfRangeIsIgnored )
{
  // the decoder reads plain digits, no exponents: 400 nines are infinite
  const std::string strInfinite( 400, '9' );
  struct Case { std::string strObject; ObjectT o; };
  const std::vector<Case> cases = {
    { "((f c) 10 99999999999)",                 OBJECT_FLAG_C },
    { "((f c) 10 -99999999999)",                OBJECT_FLAG_C },
    { "((f c) 10 " + strInfinite + ")",         OBJECT_FLAG_C },
    { "((f c) 10 nan)",                         OBJECT_FLAG_C },
    { "((f c) 10 180.5)",                       OBJECT_FLAG_C },
    { "((f c) " + strInfinite + " 20)",         OBJECT_FLAG_C },
    { "((f c) nan 20)",                         OBJECT_FLAG_C },
    { "((l r) 20 99999999999)",                 OBJECT_LINE_R },
    { "((b) 5 -99999999999 0 0)",               OBJECT_BALL },
    { "((b) 99999999999)",                      OBJECT_BALL },
    { "((p \"Us\" 7) 5 -1000000000000000 0 0 0 0)", OBJECT_TEAMMATE_7 },
  };
  for( const Case &c : cases )
  {
    SCOPED_TRACE( c.strObject );
    Agent a;
    // The sound flag comes after the bad object, so a decoder that lost its place in the text
    // would miss it. Its direction of -170 is close to the limit but inside it.
    a.decodeSee( std::string( "(see 30 " ) + c.strObject +
                 " ((f t 0) 20 -170))" );
    EXPECT_NE( a.wm.getTimeLastSeen( c.o ), a.timeSee );
    EXPECT_EQ( a.wm.getTimeLastSeen( OBJECT_FLAG_T_0 ), a.timeSee );
    EXPECT_NEAR( a.wm.getRelativeAngle( OBJECT_FLAG_T_0 ), -170.0, 1e-9 );
  }
}

TEST( WorldModelDecode, LineDirectionIsTurnedToItsPerpendicular )
{
  struct Case { const char *strObject; ObjectT o; double dExpected; };
  // The sent angle is the one with the line itself. A positive one is lowered by 90 and a negative
  // one raised by 90: 40 gives -50, -40 gives 50, -89 gives 1. The result points along the
  // shortest way to the line.
  const std::vector<Case> cases = {
    { "((l r) 20 40)",  OBJECT_LINE_R, -50.0 },
    { "((l r) 20 -40)", OBJECT_LINE_R,  50.0 },
    { "((l t) 35 90)",  OBJECT_LINE_T,   0.0 },
    { "((l b) 35 -89)", OBJECT_LINE_B,   1.0 },
  };
  for( const Case &c : cases )
  {
    Agent a;
    a.decodeSee( std::string( "(see 30 " ) + c.strObject + ")" );
    EXPECT_NEAR( a.wm.getRelativeAngle( c.o ), c.dExpected, 1e-9 ) << c.strObject;
    EXPECT_EQ( a.wm.getTimeLastSeen( c.o ), a.timeSee ) << c.strObject;
  }
}

TEST( WorldModelDecode, UnknownPlayersGetTheRangeOfNumbersTheyCanHave )
{
  struct Case
  {
    const char *strName;
    SideT       side;
    int         iAgent;
    const char *strMsg;
    std::vector<std::tuple<ObjectT, ObjectT, ObjectT>> slots; // min, max, kind
  };
  // Players arrive ordered by team and number, so the known neighbours bound an unknown one.
  // Between 3 and 8, without agent 5, the numbers 4, 6 and 7 are left for two players: the first
  // can be 4 or 6, as one must remain above it, and the second 6 or 7. With the team unknown the
  // range covers both teams, left team first, which puts the opponents in front for a right side
  // agent.
  const std::vector<Case> cases = {
    { "between teammates 3 and 8, agent 5 skipped", SIDE_LEFT, 5,
      "(see 30 ((p \"Us\" 3) 5 0 0 0 0 0) ((p \"Us\") 22 0) ((p \"Us\") 23 1)"
      " ((p \"Us\" 8) 15 0 0 0 0 0))",
      { { OBJECT_TEAMMATE_4, OBJECT_TEAMMATE_6, OBJECT_TEAMMATE_UNKNOWN },
        { OBJECT_TEAMMATE_6, OBJECT_TEAMMATE_7, OBJECT_TEAMMATE_UNKNOWN } } },
    { "the only player, team unknown", SIDE_LEFT, 5,
      "(see 30 ((f c) 10 0) ((p) 60 10))",
      { { OBJECT_TEAMMATE_1, OBJECT_OPPONENT_11, OBJECT_PLAYER_UNKNOWN } } },
    { "the only player, team unknown, right side", SIDE_RIGHT, 5,
      "(see 30 ((p) 60 10))",
      { { OBJECT_OPPONENT_1, OBJECT_TEAMMATE_11, OBJECT_PLAYER_UNKNOWN } } },
    { "an unknown opponent after a known teammate", SIDE_LEFT, 5,
      "(see 30 ((p \"Us\" 9) 5 0 0 0 0 0) ((p \"Them\") 30 0))",
      { { OBJECT_OPPONENT_1, OBJECT_OPPONENT_11, OBJECT_OPPONENT_UNKNOWN } } },
  };
  for( const Case &c : cases )
  {
    Agent a( c.side, c.iAgent );
    a.decodeSee( c.strMsg );
    // Fatal, because the loop below reads slots by index and must not go past the filled ones.
    ASSERT_EQ( WorldModelTestPeer::nrUnknownPlayers( a.wm ), (int)c.slots.size( ) )
        << c.strName;
    for( size_t i = 0; i < c.slots.size( ); i++ )
    {
      const PlayerObject &p = WorldModelTestPeer::unknownPlayer( a.wm, (int)i );
      EXPECT_EQ( p.getMinRange( ), std::get<0>( c.slots[i] ) ) << c.strName << i;
      EXPECT_EQ( p.getMaxRange( ), std::get<1>( c.slots[i] ) ) << c.strName << i;
      EXPECT_EQ( p.getType( ), std::get<2>( c.slots[i] ) ) << c.strName << i;
      EXPECT_FALSE( p.getIsKnownPlayer( ) ) << c.strName << i;
    }
  }
}

TEST( WorldModelDecode, UnknownPlayerWithOneNumberLeftTakesThatNumber )
{
  struct Case
  {
    const char *strName;
    SideT       side;
    int         iAgent;
    const char *strMsg;
    ObjectT     objResolved;
    double      dDist;
  };
  // A range that shrinks to one number settles who the player is. In the second case the left
  // team, "Them", comes first; after its 11 and before number 2 of "Us" there is room for number 1
  // of "Us" alone.
  const std::vector<Case> cases = {
    { "before their number 2", SIDE_LEFT, 5,
      "(see 30 ((p \"Them\") 21 0) ((p \"Them\" 2) 25 0))", OBJECT_OPPONENT_1, 21 },
    { "right side: after their 11 and before our 2", SIDE_RIGHT, 5,
      "(see 30 ((p \"Them\" 11) 10 0) ((p) 61 0) ((p \"Us\" 2) 12 0))",
      OBJECT_TEAMMATE_1, 61 },
    // Only number 6 lies between 5 and 8 once the agent, 7, is left out.
    { "the agent is skipped at the top of the range", SIDE_LEFT, 7,
      "(see 30 ((p \"Us\" 5) 5 0) ((p \"Us\") 22 0) ((p \"Us\" 8) 7 0))",
      OBJECT_TEAMMATE_6, 22 },
  };
  for( const Case &c : cases )
  {
    Agent a( c.side, c.iAgent );
    a.decodeSee( c.strMsg );
    // A settled player goes straight to its own object and takes up no slot. The distance,
    // different for each player in a message, shows that the right one was stored.
    EXPECT_EQ( WorldModelTestPeer::nrUnknownPlayers( a.wm ), 0 ) << c.strName;
    EXPECT_EQ( a.wm.getTimeLastSeen( c.objResolved ), a.timeSee ) << c.strName;
    EXPECT_NEAR( a.wm.getRelativeDistance( c.objResolved ), c.dDist, 1e-9 )
        << c.strName;
  }
}

TEST( WorldModelDecode, ValueCountDecidesWhatIsStored )
{
  struct Case
  {
    const char *strValues;
    bool        bChange, bFacing;
    double      dPointDir;
    bool        bWrongCount, bTackling;
  };
  const double NONE = UnknownDoubleValue;
  // Two values are distance and direction, four add the changes, six add body and neck angle. One
  // more number, making three or seven, is the pointing direction, and a closing "t" marks a
  // tackle. Counts of 5, 8 and 9 fit none of these: the first two values are kept, the rest is
  // dropped and a complaint is written.
  const std::vector<Case> cases = {
    { "20 10",                  false, false, NONE, false, false },
    { "20 10 0.5 2",            true,  false, NONE, false, false },
    { "20 10 0.5 2 30 40",      true,  true,  NONE, false, false },
    { "20 10 45",               false, false, 45,   false, false },
    { "20 10 0.5 2 30 40 45",   true,  true,  45,   false, false },
    { "20 10 0.5 2 30 40 t",    true,  true,  NONE, false, true  },
    { "20 10 -12 t",            false, false, -12,  false, true  },
    { "20 10 1 2 3",            false, false, NONE, true,  false },
    { "20 10 1 2 3 4 5 6",      false, false, NONE, true,  false },
    { "20 10 1 2 3 4 5 6 7",    false, false, NONE, true,  false },
  };
  for( const Case &c : cases )
  {
    Agent a;
    CerrCapture err;
    a.decodeSee( std::string( "(see 30 ((p \"Them\" 4) " ) + c.strValues +
                 ") ((f c) 7 0))" );
    const PlayerObject *p = a.player( OBJECT_OPPONENT_4 );
    ASSERT_NE( p, nullptr );
    EXPECT_NEAR( p->getRelativeDistance( ), 20.0, 1e-9 ) << c.strValues;
    EXPECT_NEAR( p->getRelativeAngle( ), 10.0, 1e-9 ) << c.strValues;
    EXPECT_EQ( p->getTimeChangeInformation( ) == a.timeSee, c.bChange )
        << c.strValues;
    if( c.bChange )
    {
      EXPECT_DOUBLE_EQ( p->getRelativeDistanceChange( ), 0.5 ) << c.strValues;
    }
    EXPECT_EQ( p->getTimeRelativeAngles( ) == a.timeSee, c.bFacing )
        << c.strValues;
    if( c.bFacing )
    {
      EXPECT_DOUBLE_EQ( p->getRelativeBodyAngle( ), 30 ) << c.strValues;
      EXPECT_DOUBLE_EQ( p->getRelativeNeckAngle( ), 40 ) << c.strValues;
    }
    // The marker comes unchanged from the table, so an exact comparison of doubles is enough.
    if( c.dPointDir != NONE )
    {
      EXPECT_DOUBLE_EQ( a.wm.getGlobalArmDirection( OBJECT_OPPONENT_4 ),
                        c.dPointDir ) << c.strValues;
    }
    else
    {
      EXPECT_EQ( a.wm.getTimeGlobalArmDirection( OBJECT_OPPONENT_4 ),
                 Time( -1, 0 ) ) << c.strValues;
    }
    EXPECT_EQ( err.text( ).find( "(WorldModel::processLastSeeMessage) wrong param nr" )
               != std::string::npos, c.bWrongCount ) << c.strValues;
    // The tackle is dated one cycle before the message that shows it, here cycle 29.
    EXPECT_EQ( p->getTimeTackle( ) == a.timeSee - 1, c.bTackling )
        << c.strValues;
    // The next object is still read.
    EXPECT_EQ( a.wm.getTimeLastSeen( OBJECT_FLAG_C ), a.timeSee ) << c.strValues;
  }
}

TEST( WorldModelDecode, NamedPlayerReplacesAGuessNearItsPlace )
{
  struct Case { const char *strName; int iGuessDir; int iCyclesSinceSeen; bool bForgotten; };
  // The guess and the named player are both 20 metres away, so the angle sets the gap: 23 degrees
  // give 2 x 20 x sin(11.5) = 8.0 metres, beyond the tolerance, and 9 degrees give 3.1. A gap
  // inside the tolerance must also be one the player can have covered since it was last seen: 2
  // cycles are too few for 3.1 metres, 5 are enough.
  const std::vector<Case> cases = {
    { "guess at the same place, seen a cycle ago", 0, 1, true },
    { "guess 8 m away, tolerance is 7.5",         23, 10, false },
    { "guess 3 m away, could not walk that far",   9,  2, false },
    { "guess 3 m away, could walk that far",       9,  5, true },
  };
  for( const Case &c : cases )
  {
    Agent a;
    // Opponent 3 was mapped from a player of unknown number: not known.
    Time timeSeen = a.timeSee - c.iCyclesSinceSeen;
    // Puts the guess into the picture directly, with a distance, a direction and an age of the
    // case's choosing; the rest is passed as unknown.
    a.wm.processNewObjectInfo( OBJECT_OPPONENT_3, timeSeen, 20, c.iGuessDir,
                               UnknownDoubleValue, UnknownDoubleValue,
                               UnknownAngleValue, UnknownAngleValue, false,
                               OBJECT_ILLEGAL, OBJECT_ILLEGAL,
                               UnknownDoubleValue, false );
    a.wm.setIsKnownPlayer( OBJECT_OPPONENT_3, false );
    a.decodeSee( "(see 30 ((p \"Them\" 7) 20 0))" );
    EXPECT_EQ( a.wm.getTimeLastSeen( OBJECT_OPPONENT_3 ) == Time( -1, 0 ),
               c.bForgotten ) << c.strName;
    EXPECT_EQ( a.wm.getTimeLastSeen( OBJECT_OPPONENT_7 ), a.timeSee ) << c.strName;
  }
}

TEST( WorldModelDecode, PlayersOfUnknownNumberBeyondTheSlotsAreDropped )
{
  Agent a;
  std::string strMsg = "(see 30";
  for( int i = 0; i < 40; i++ )
    strMsg += " ((p) " + std::to_string( 10 + i ) + " 0)";
  // The flag follows the 40 players, so it is found only if the decoder reads on after the slots
  // are full.
  strMsg += " ((f c) 5 0))";
  a.decodeSee( strMsg );
  EXPECT_EQ( WorldModelTestPeer::nrUnknownPlayers( a.wm ), MAX_UNKNOWN_PLAYERS );
  EXPECT_EQ( a.wm.getTimeLastSeen( OBJECT_FLAG_C ), a.timeSee );
  // A full update empties the slots again.
  a.wm.storeSeeMessage( strMsg.c_str( ) );
  // A later cycle than the 30 already handled makes the update take the stored message as new.
  a.wm.setTimeLastSenseMessage( Time( 31, 0 ) );
  a.wm.setTimeLastSeeMessage( Time( 31, 0 ) );
  EXPECT_TRUE( a.wm.updateAll( ) );
  EXPECT_EQ( WorldModelTestPeer::nrUnknownPlayers( a.wm ), 0 );
}

/*****************************************************************************/
/************************** body message decoding ****************************/
/*****************************************************************************/

std::string senseBody( const std::string &strFocus )
{
  // The command counts run from 1 to 11 when the focus part holds 10, so two swapped fields cannot
  // go unnoticed. The focus part is left to the caller and stands before the tackle part, which
  // shows whether reading goes on properly after it.
  return "(sense_body 30 (view_mode low wide) (stamina 7945.5 0.9) (speed 0.5 30)"
         " (head_angle 20) (kick 1) (dash 2) (turn 3) (say 4) (turn_neck 5)"
         " (catch 6) (move 7) (change_view 8) (arm (movable 1) (expires 2)"
         " (target 3 90) (count 9)) " + strFocus +
         " (tackle (expires 3) (count 11)))";
}

TEST( WorldModelDecode, BodyMessageGivesTheAgentsStateAndCounters )
{
  Agent a;
  ASSERT_TRUE( a.wm.storeSenseMessage(
                   senseBody( "(focus (target none) (count 10))" ).c_str( ) ) );
  // Decodes the stored message directly, without an update, so the values compared below are those
  // just read.
  a.wm.processLastSenseMessage( );

  EXPECT_DOUBLE_EQ( a.wm.getAgentStamina( ).getStamina( ), 7945.5 );
  EXPECT_DOUBLE_EQ( a.wm.getAgentEffort( ), 0.9 );
  EXPECT_EQ( a.wm.getAgentViewQuality( ), VQ_LOW );
  EXPECT_EQ( a.wm.getAgentViewAngle( ), VA_WIDE );
  // The message has the head's angle relative to the body; the model keeps the body relative to
  // the neck, hence the changed sign.
  EXPECT_DOUBLE_EQ( a.wm.getAgentBodyAngleRelToNeck( ), -20 );
  const AgentObject *agent =
      dynamic_cast<const AgentObject *>( a.wm.getObjectPtrFromType( OBJECT_TEAMMATE_5 ) );
  ASSERT_NE( agent, nullptr );
  // The speed is sent as magnitude and direction and is relative to the neck, so 0.5 and 30 come
  // back as a vector's polar form.
  EXPECT_NEAR( agent->getSpeedRelToNeck( ).getMagnitude( ), 0.5, 1e-9 );
  EXPECT_NEAR( agent->getSpeedRelToNeck( ).getDirection( ), 30, 1e-9 );
  // The sent value is the number of cycles until the arm can be moved, so 1 means not yet.
  EXPECT_FALSE( agent->getArmMovable( ) );
  EXPECT_EQ( agent->getArmExpires( ), 2 );
  EXPECT_EQ( agent->getTackleExpires( ), 3 );

  const std::vector<std::pair<CommandT, int>> counters = {
    { CMD_KICK, 1 }, { CMD_DASH, 2 }, { CMD_TURN, 3 }, { CMD_SAY, 4 },
    { CMD_TURNNECK, 5 }, { CMD_CATCH, 6 }, { CMD_MOVE, 7 },
    { CMD_CHANGEVIEW, 8 }, { CMD_POINTTO, 9 }, { CMD_ATTENTIONTO, 10 },
    { CMD_TACKLE, 11 } };
  for( const auto &c : counters )
    EXPECT_EQ( a.wm.getNrOfCommands( c.first ), c.second ) << c.first;
}

TEST( WorldModelDecode, StaminaCapacityOfNewerProtocolsIsReadNotTakenForSpeed )
{
  // Newer protocols send (stamina S E C); the values after it keep their
  // places.
  struct Case
  {
    const char *strStamina;
    double      dCapacityExp;
  };
  // A capacity of 0 is a real value and must not be replaced by the assumed one, which applies
  // when the field is absent.
  const std::vector<Case> cases = {
    { "(stamina 7945.5 0.9)", 130600 },  // the server's, assumed
    { "(stamina 7945.5 0.9 2500)", 2500 },
    { "(stamina 7945.5 0.9 0)", 0 },
  };
  for( const Case &c : cases )
  {
    Agent       a;
    std::string strMsg = senseBody( "(focus (target none) (count 10))" );
    // The text being replaced is 20 characters long; what takes its place may be longer.
    strMsg.replace( strMsg.find( "(stamina 7945.5 0.9)" ), 20, c.strStamina );
    ASSERT_TRUE( a.wm.storeSenseMessage( strMsg.c_str( ) ) );
    a.wm.processLastSenseMessage( );
    EXPECT_DOUBLE_EQ( a.wm.getAgentStamina( ).getCapacity( ), c.dCapacityExp )
        << c.strStamina;
    EXPECT_DOUBLE_EQ( a.wm.getAgentEffort( ), 0.9 ) << c.strStamina;
    const AgentObject *agent = dynamic_cast<const AgentObject *>(
        a.wm.getObjectPtrFromType( OBJECT_TEAMMATE_5 ) );
    ASSERT_NE( agent, nullptr );
    // Had the third stamina value been read as the speed, this would be 2500 or 0 in the last two
    // cases.
    EXPECT_NEAR( agent->getSpeedRelToNeck( ).getMagnitude( ), 0.5, 1e-9 )
        << c.strStamina;
    EXPECT_EQ( a.wm.getNrOfCommands( CMD_TACKLE ), 11 ) << c.strStamina;
  }
}

TEST( WorldModelDecode, FocusTargetOfTheBodyMessage )
{
  struct Case { const char *strFocus; ObjectT objFocus; int iCount; };
  // A team has eleven players, so "l 12" names nobody and the focus becomes OBJECT_ILLEGAL. The
  // count behind the target is still stored in that case, as it is after "none".
  const std::vector<Case> cases = {
    { "(focus (target l 10) (count 4))", OBJECT_TEAMMATE_10, 4 },
    { "(focus (target r 5) (count 2))",  OBJECT_TEAMMATE_5,  2 },
    { "(focus (target none) (count 4))", OBJECT_ILLEGAL,     4 },
    { "(focus (target none) (count 12))", OBJECT_ILLEGAL,    12 },
    { "(focus (target l 12) (count 3))", OBJECT_ILLEGAL,     3 },
  };
  for( const Case &c : cases )
  {
    Agent a;
    a.wm.storeSenseMessage( senseBody( c.strFocus ).c_str( ) );
    a.wm.processLastSenseMessage( );
    EXPECT_EQ( a.wm.getObjectFocus( ), c.objFocus ) << c.strFocus;
    EXPECT_EQ( a.wm.getNrOfCommands( CMD_ATTENTIONTO ), c.iCount ) << c.strFocus;
    // The tackle count comes after the focus part, so finding 11 shows that each form of target
    // was skipped over completely.
    EXPECT_EQ( a.wm.getNrOfCommands( CMD_TACKLE ), 11 ) << c.strFocus;
  }
}

/*****************************************************************************/
/*************************** recorded messages *******************************/
/*****************************************************************************/

struct TraceLine
{
  int         iCycle;
  char        cDirection;
  std::string strClient;
  std::string strText;
};

// Splits each line into a time, which is dropped, cycle, direction, client and the message. Lines
// without these four leading fields are skipped. A file that cannot be opened gives an empty list,
// which the replay rejects.
std::vector<TraceLine> readTrace( const std::string &strFile )
{
  std::vector<TraceLine> lines;
  std::ifstream in( strFile );
  std::string strLine;
  while( std::getline( in, strLine ) )
  {
    std::istringstream is( strLine );
    long lTime;
    TraceLine line;
    if( !( is >> lTime >> line.iCycle >> line.cDirection >> line.strClient ) )
      continue;
    // Drops the blanks before the message and takes the rest of the line, spaces included.
    std::getline( is >> std::ws, line.strText );
    lines.push_back( line );
  }
  return lines;
}

// Stamina of every player at every step, by (cycle, stopped, name).
std::map<std::tuple<int, int, std::string>, double>
readTruthStamina( const std::string &strFile )
{
  std::map<std::tuple<int, int, std::string>, double> stamina;
  std::ifstream in( strFile );
  std::string strLine;
  while( std::getline( in, strLine ) )
  {
    std::istringstream is( strLine );
    int iCycle, iStopped;
    std::string strObj, x, y, vx, vy, body, neck, strStamina;
    // The ball's line, named "b", is skipped since stamina is wanted for players. A line with too
    // few fields is skipped as well.
    if( !( is >> iCycle >> iStopped >> strObj >> x >> y >> vx >> vy >> body
              >> neck >> strStamina ) || strObj == "b" )
      continue;
    // The stopped count is part of the key because a cycle number repeats while the clock stands
    // still.
    stamina[std::make_tuple( iCycle, iStopped, strObj )] = std::stod( strStamina );
  }
  return stamina;
}

struct SeenObject
{
  std::string         strName;
  std::vector<double> values;
};

// Splits a visual message into its objects "((NAME) VALUES)", independently
// of the decoder.
std::vector<SeenObject> splitSee( const std::string &strMsg )
{
  std::vector<SeenObject> objects;
  size_t iPos = 0;
  // For "((f c) 10 20)" the first closing bracket ends the name "f c" and the second ends the
  // values 10 and 20. An object cut off before its second bracket ends the search.
  while( ( iPos = strMsg.find( "((", iPos ) ) != std::string::npos )
  {
    size_t iNameEnd  = strMsg.find( ')', iPos );
    size_t iValueEnd = strMsg.find( ')', iNameEnd + 1 );
    if( iNameEnd == std::string::npos || iValueEnd == std::string::npos )
      break;
    SeenObject object;
    object.strName = strMsg.substr( iPos + 2, iNameEnd - iPos - 2 );
    std::istringstream is( strMsg.substr( iNameEnd + 1, iValueEnd - iNameEnd - 1 ) );
    double d;
    // Stops at the first token that is not a number, so a closing "t" is left out.
    while( is >> d )
      object.values.push_back( d );
    objects.push_back( object );
    // Going on from the closing bracket keeps the search from finding the same object again.
    iPos = iValueEnd;
  }
  return objects;
}

// The player named p "TEAM" NUMBER [goalie], OBJECT_ILLEGAL for any other name.
ObjectT namedPlayer( const std::string &strName, const std::string &strTeam )
{
  std::istringstream is( strName );
  std::string strP, strQuotedTeam;
  int iNr = 0;
  // A player without a team or number fails the extraction and counts as unnamed. A word after the
  // number, such as "goalie", stays unread.
  if( !( is >> strP >> strQuotedTeam >> iNr ) || strP != "p" ||
      iNr < 1 || iNr > 11 )
    return OBJECT_ILLEGAL;
  // The team name in the message still has its quotes, so they are added for the comparison.
  bool bOwn = strQuotedTeam == "\"" + strTeam + "\"";
  // Relies on the eleven object types of a team having consecutive values: number 7 is the first
  // one plus 6.
  return static_cast<ObjectT>( ( bOwn ? OBJECT_TEAMMATE_1 : OBJECT_OPPONENT_1 )
                               + iNr - 1 );
}

struct SenseFields
{
  // Room for the 15 characters that the sscanf format allows and the terminator.
  char   strQuality[16], strWidth[16];
  double dStamina, dEffort, dSpeed, dSpeedDir;
  int    iHead;
  int    counters[8];
};

// Plays the recorded messages marked "R" for client "P2" into one world model, in order. The init
// message sets who the agent is, each body message sets the current time, and visual messages are
// dated with the latest body message. After an update the model is compared with values parsed
// here from the same text, so the decoder is not checked against itself.
void replayMainClient( const char *strScenario )
{
  const std::string strDir = TEST_DATA_DIR "/traces/";
  std::vector<TraceLine> lines = readTrace( strDir + strScenario + ".msgs" );
  auto truth = readTruthStamina( strDir + strScenario + ".truth" );
  // A missing or empty recording fails here instead of passing with nothing compared.
  ASSERT_FALSE( lines.empty( ) );
  ASSERT_FALSE( truth.empty( ) );

  ServerSettings SS;
  PlayerSettings PS;
  Formations     formations( SOURCE_DIR "/formations.conf", FT_INITIAL, 1 );
  WorldModel     wm( &SS, &PS, &formations );
  wm.setTeamName( "Probe" );
  // Only the body and visual messages are fed; every player moves as the
  // server's default type does (the tracking predicts their moves).
  useDefaultPlayerType( wm, SS );
  std::string strTruthName;
  Time timeSense( -1, 0 );
  int  iNrSee = 0, iNrSense = 0, iNrTruthCompared = 0, iNrPlayersSeen = 0;

  std::ostringstream &log = logSink( );
  log.str( "" );
  CerrCapture err;

  static const CommandT COUNTERS[8] = { CMD_KICK, CMD_DASH, CMD_TURN, CMD_SAY,
                                        CMD_TURNNECK, CMD_CATCH, CMD_MOVE,
                                        CMD_CHANGEVIEW };
  for( const TraceLine &line : lines )
  {
    if( line.cDirection != 'R' || line.strClient != "P2" )
      continue;
    const std::string &strText = line.strText;
    if( strText.compare( 0, 6, "(init " ) == 0 )
    {
      // In "(init l 5 ..." the side is the character at index 6 and the number starts at index 8,
      // where atoi reads up to the next blank.
      SideT side = strText[6] == 'l' ? SIDE_LEFT : SIDE_RIGHT;
      int   iNr  = std::atoi( strText.c_str( ) + 8 );
      wm.setSide( side );
      wm.setAgentObjectType( SoccerTypes::getTeammateObjectFromIndex( iNr - 1 ) );
      wm.setPlayerNumber( iNr );
      // Builds the name used in the stamina file, such as "l5".
      strTruthName = ( side == SIDE_LEFT ? "l" : "r" ) + std::to_string( iNr );
    }
    else if( strText.compare( 0, 12, "(sense_body " ) == 0 )
    {
      int iCycle = std::atoi( strText.c_str( ) + 12 );
      // While the clock stands still the cycle number repeats, so a second body message of cycle
      // 100 becomes (100,1). A new cycle starts again at a count of 0.
      timeSense = ( iCycle == timeSense.getTime( ) )
                    ? Time( iCycle, timeSense.getTimeStopped( ) + 1 )
                    : Time( iCycle, 0 );
      ASSERT_TRUE( wm.storeSenseMessage( strText.c_str( ) ) );
      wm.setTimeLastSenseMessage( timeSense );
      ASSERT_TRUE( wm.updateAll( ) ) << strText;
      iNrSense++;

      SenseFields f;
      // Two words, four decimals and nine integers make the 15 conversions; the skipped cycle is
      // not counted. The width is read with [a-z] because a plain string would take in the closing
      // bracket.
      ASSERT_EQ( sscanf( strText.c_str( ),
                   "(sense_body %*d (view_mode %15s %15[a-z]) (stamina %lf %lf)"
                   " (speed %lf %lf) (head_angle %d) (kick %d) (dash %d)"
                   " (turn %d) (say %d) (turn_neck %d) (catch %d) (move %d)"
                   " (change_view %d)", f.strQuality, f.strWidth, &f.dStamina,
                   &f.dEffort, &f.dSpeed, &f.dSpeedDir, &f.iHead, &f.counters[0],
                   &f.counters[1], &f.counters[2], &f.counters[3],
                   &f.counters[4], &f.counters[5], &f.counters[6],
                   &f.counters[7] ), 15 ) << strText;
      EXPECT_DOUBLE_EQ( wm.getAgentStamina( ).getStamina( ), f.dStamina ) << strText;
      EXPECT_DOUBLE_EQ( wm.getAgentEffort( ), f.dEffort ) << strText;
      EXPECT_STREQ( SoccerTypes::getViewQualityStr( wm.getAgentViewQuality( ) ),
                    f.strQuality ) << strText;
      EXPECT_STREQ( SoccerTypes::getViewAngleStr( wm.getAgentViewAngle( ) ),
                    f.strWidth ) << strText;
      EXPECT_DOUBLE_EQ( wm.getAgentBodyAngleRelToNeck( ), -f.iHead ) << strText;
      for( int i = 0; i < 8; i++ )
        EXPECT_EQ( wm.getNrOfCommands( COUNTERS[i] ), f.counters[i] ) << strText;
      EXPECT_EQ( wm.getCurrentTime( ), timeSense );

      auto it = truth.find( std::make_tuple( timeSense.getTime( ),
                                             timeSense.getTimeStopped( ),
                                             strTruthName ) );
      // Not each step needs a recorded stamina value. The comparisons are counted, and the minimum
      // at the end keeps this from hiding a wrong key.
      if( it != truth.end( ) )
      {
        EXPECT_DOUBLE_EQ( wm.getAgentStamina( ).getStamina( ), it->second )
            << strText;
        iNrTruthCompared++;
      }
    }
    else if( strText.compare( 0, 5, "(see " ) == 0 )
    {
      ASSERT_TRUE( wm.storeSeeMessage( strText.c_str( ) ) );
      // A second visual message within one body cycle (narrow view) carries
      // the same time and is not applied again.
      bool bNew = wm.getTimeLastSeeMessage( ) != timeSense;
      // Has to come after bNew is worked out, since from here on the two times are equal.
      wm.setTimeLastSeeMessage( timeSense );
      ASSERT_TRUE( wm.updateAll( ) ) << strText;
      if( ! bNew )
        continue;
      iNrSee++;
      Time timeSee = wm.getTimeLastSeeMessage( );
      ASSERT_EQ( timeSee, timeSense );

      int iNrLandmarks = 0;
      for( const SeenObject &object : splitSee( strText ) )
      {
        if( object.values.size( ) < 2 )
          continue;                       // a direction alone is not stored
        // The first letter of the name decides the check: flags and goals are counted, while ball,
        // lines and named players are looked up. Capitals other than B match no branch, so such an
        // object keeps OBJECT_ILLEGAL and is passed over.
        char c = object.strName[0];
        ObjectT o = OBJECT_ILLEGAL;
        if( c == 'f' || c == 'g' )
          iNrLandmarks++;
        else if( c == 'b' || c == 'B' )
          o = OBJECT_BALL;
        else if( c == 'l' )
        {
          const std::map<char, ObjectT> lines = {
            { 'l', OBJECT_LINE_L }, { 'r', OBJECT_LINE_R },
            { 't', OBJECT_LINE_T }, { 'b', OBJECT_LINE_B } };
          // In a name like "l r" the letter at index 2 tells which line it is. Using at() turns an
          // unexpected name into an exception instead of a silent default.
          EXPECT_EQ( wm.getTimeLastSeen( lines.at( object.strName.at( 2 ) ) ),
                     timeSee ) << object.strName;
        }
        else if( c == 'p' )
        {
          o = namedPlayer( object.strName, "Probe" );
          iNrPlayersSeen += ( o != OBJECT_ILLEGAL );
        }
        if( o == OBJECT_ILLEGAL )
          continue;
        EXPECT_EQ( wm.getTimeLastSeen( o ), timeSee ) << object.strName << " in "
                                                       << strText;
        EXPECT_NEAR( wm.getRelativeDistance( o ), object.values[0], 1e-6 )
            << object.strName << " in " << strText;
      }
      int iNrFlagsSeen = 0, iIndex;
      // A confidence of 1.0 asks for objects seen in the current cycle, so flags remembered from
      // earlier messages are not counted. The total must match the flags and goals in the text.
      for( ObjectT o = wm.iterateObjectStart( iIndex, OBJECT_SET_FLAGS, 1.0 );
           o != OBJECT_ILLEGAL;
           o = wm.iterateObjectNext( iIndex, OBJECT_SET_FLAGS, 1.0 ) )
        iNrFlagsSeen++;
      wm.iterateObjectDone( iIndex );
      EXPECT_EQ( iNrFlagsSeen, iNrLandmarks ) << strText;
    }
  }

  // These minimums prove that the loop compared something; without them a trace with no usable
  // lines would pass.
  EXPECT_GT( iNrSee, 150 );
  EXPECT_GT( iNrSense, 200 );
  EXPECT_GT( iNrTruthCompared, 190 );
  EXPECT_GT( iNrPlayersSeen, 30 );
  EXPECT_EQ( log.str( ).find( "Illegal object" ), std::string::npos );
  EXPECT_EQ( err.text( ), "" );
}

TEST( WorldModelDecode, RecordedMessagesOfALeftPlayer )
{
  replayMainClient( "walk" );
}

TEST( WorldModelDecode, RecordedMessagesOfARightPlayer )
{
  replayMainClient( "right" );
}

/*****************************************************************************/
/************************** damaged and hostile texts ************************/
/*****************************************************************************/

const char *const REAL_SEE =
  "(see 94 ((f c b) 35.5 -56) ((f b 0) 41.3 -52 0.4 0.1) ((b) 0.5 10 -0.5 4)"
  " ((p \"Probe\" 1) 3 0 0 0 0 0) ((p \"Other\" 1 goalie) 9.9 -3 0 0 180 180)"
  " ((p \"Other\") 22.2 5) ((p) 54.6 -20) ((P) 3 180) ((F) 2 170) ((B) 1 -170)"
  " ((l b) 30.1 -38))";
const char *const REAL_SENSE =
  "(sense_body 94 (view_mode high wide) (stamina 7005.29 0.93324) (speed 0 58)"
  " (head_angle 0) (kick 0) (dash 71) (turn 12) (say 1) (turn_neck 8) (catch 0)"
  " (move 0) (change_view 2) (arm (movable 0) (expires 0) (target 0 0)"
  " (count 0)) (focus (target l 10) (count 0)) (tackle (expires 0) (count 0)))";

// Decodes a text as visual and as body message, and once more through a
// full update; nothing may break, whatever the text.
void decodeAnything( Agent &a, const std::string &strText, int iCycle )
{
  // A text has to be shorter than MAX_MSG_WM to be stored, which leaves space for the terminator.
  bool bStored = a.wm.storeSeeMessage( strText.c_str( ) );
  ASSERT_EQ( bStored, strText.size( ) < (size_t)MAX_MSG_WM );
  a.wm.processLastSeeMessage( );
  ASSERT_LE( WorldModelTestPeer::nrUnknownPlayers( a.wm ), MAX_UNKNOWN_PLAYERS );
  // The same text also goes to the other decoder, so each one meets messages that were meant for
  // the other.
  a.wm.storeSenseMessage( strText.c_str( ) );
  a.wm.processLastSenseMessage( );
  // The direct decoding above does not empty the slots for unknown players. The update that
  // follows runs with new times and has to leave none of them filled.
  a.wm.setTimeLastSenseMessage( Time( iCycle, 0 ) );
  a.wm.setTimeLastSeeMessage( Time( iCycle, 0 ) );
  a.wm.updateAll( );
  ASSERT_EQ( WorldModelTestPeer::nrUnknownPlayers( a.wm ), 0 );
}

TEST( WorldModelDecodeFuzz, EveryCutOfRealMessages )
{
  Agent a;
  CerrCapture err;
  for( const char *strMsg : { REAL_SEE, REAL_SENSE } )
  {
    std::string strFull( strMsg );
    // Starts with the empty text and ends with the whole message. The cycle restarts at 40 for the
    // second message, so the model is also given times that lie in its past.
    for( size_t n = 0; n <= strFull.size( ); n++ )
      decodeAnything( a, strFull.substr( 0, n ), 40 + (int)n );
  }
  // The whole messages still decode right after all that.
  a.decodeSee( REAL_SEE );
  // Both messages are decoded once more in full, to show that the cut texts left nothing behind
  // that spoils a good one.
  EXPECT_NEAR( a.wm.getRelativeDistance( OBJECT_OPPONENT_1 ), 9.9, 1e-9 );
  a.wm.storeSenseMessage( REAL_SENSE );
  a.wm.processLastSenseMessage( );
  EXPECT_EQ( a.wm.getNrOfCommands( CMD_DASH ), 71 );
  EXPECT_EQ( a.wm.getObjectFocus( ), OBJECT_TEAMMATE_10 );
}

TEST( WorldModelDecodeFuzz, HostileTexts )
{
  // The texts stop inside names and numbers, hold numbers out of range, too many values or
  // unbalanced brackets, and mix up the two kinds of message. The run of MAX_MSG_WM - 1 characters
  // is the longest that is still accepted.
  const std::vector<std::string> texts = {
    "", "(", ")", "(see", "(see ", "(see 12", "(see 12 (", "(see 12 ((",
    "(see 12 ((p", "(see 12 ((p \"", "(see 12 ((p \"Us", "(see 12 ((p \"Us\" 3",
    "(see 12 ((p \"Us\" 99) 1 2))", "(see 12 ((p \"Us\" -4) 1 2))",
    "(see 12 ((p \"Us\" 0 goalie) 1 2))", "(see 12 ((f x y z) 1 2))",
    "(see 12 ((b) nan nan nan nan))", "(see 12 ((b) NaN", "(see 12 ((b) -",
    "(see 12 ((b) 1e308 -1e308 1e308 1e308))", "(see 12 ((b) 1e+99999))",
    "(see 12 ((f c) 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16))",
    "(see 12 ((l r) 99999999999999999999 -99999999999999999999))",
    "(see 12 ((b)) ((f c)) ((l l)))", "(see 12 (( ((( ))) )))",
    "(see 12 ((p) 1 2 t t t t))", "(see 12 ((p \"Us\") 1 2) ((p \"Us\") 1 2)))",
    "(see -2147483648 ((f c) 1 2))", "(see 99999999999 ((f c) 1 2))",
    "(sense_body", "(sense_body 1 (view_mode", "(sense_body 1 (focus (target l 99",
    "(sense_body 1 (focus (target r", "l 10", "r 5) (count", "99",
    "(sense_body 1 (view_mode x) (stamina -5 7) (speed nan nan) (head_angle 999999)",
    std::string( 5000, '(' ), std::string( MAX_MSG_WM - 1, ')' ),
    "(see 12 " + std::string( 3000, 'p' ) + ")",
  };
  Agent a;
  CerrCapture err;
  int iCycle = 50;
  for( const std::string &strText : texts )
    decodeAnything( a, strText, iCycle++ );

  // Random texts over the characters the decoders look at.
  std::mt19937 random( 20240501 );
  const std::string alphabet = "()\"pPfgblrtcBFG0123456789.-+e nNa";
  std::uniform_int_distribution<size_t> pick( 0, alphabet.size( ) - 1 );
  std::uniform_int_distribution<int> length( 0, 400 );
  for( int i = 0; i < 3000; i++ )
  {
    // Odd rounds start like a visual message and even ones like a body message, so the random part
    // is reached behind a valid beginning.
    std::string strText = i % 2 ? "(see 12 " : "(sense_body 12 ";
    for( int n = length( random ); n > 0; n-- )
      strText += alphabet[pick( random )];
    decodeAnything( a, strText, iCycle++ );
  }
  // The agent's own records stay usable.
  EXPECT_EQ( a.wm.getAgentObjectType( ), OBJECT_TEAMMATE_5 );
  // iCycle was raised after its last use, so the current time is one less: the last update was
  // carried out, whatever its text held.
  EXPECT_EQ( a.wm.getCurrentTime( ), Time( iCycle - 1, 0 ) );
}

} // namespace
