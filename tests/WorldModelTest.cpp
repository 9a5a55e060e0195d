/*
 * Exercises the storage side of the world model: what it answers before any message, how setters
 * and raw messages change it, which numbers and texts it refuses, and how queued commands are
 * tracked. Most tests share a fixture that owns the settings, the formations and one model
 * pointing at them; each test gets its own copy. A typical test joins a side, sets the current
 * cycle, feeds positions or messages in, runs updateAll where pending messages have to be applied,
 * and reads the result through the getters. The last two tests leave the fixture and run a second
 * thread against the model, to check the wake-up and the store lock.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CaptureStream.h"
#include "WorldModel.h"
#include "WorldModelTestPeer.h"

namespace
{

// A world model for a player of team "Us" with number 5.
struct WorldModelFixture : public ::testing::Test
{
  ServerSettings SS;
  PlayerSettings PS;
  Formations     formations{ SOURCE_DIR "/formations.conf", FT_INITIAL, 4 };
  // Holds pointers to the three members above, so it has to stay declared after them: members are
  // built in declaration order and destroyed in reverse, which keeps the settings alive as long as
  // the model.
  WorldModel     wm{ &SS, &PS, &formations };

  // Can be called again within one test to change side or number, which some tests use to imitate
  // a reconnect.
  void joinAs( SideT side, int iNumber = 5 )
  {
    wm.setSide( side );
    wm.setTeamName( "Us" );
    // The index is zero-based while the shirt number starts at 1: number 5 becomes index 4, which
    // is OBJECT_TEAMMATE_5.
    wm.setAgentObjectType( SoccerTypes::getTeammateObjectFromIndex( iNumber - 1 ) );
    wm.setPlayerNumber( iNumber );
  }

  // Makes the current time `cycle` (as a received body message would).
  void setNow( int iCycle )
  {
    wm.setTimeLastSenseMessage( Time( iCycle, 0 ) );
  }

  // Puts a player (or the ball) at a global position, seen at `timeSeen`.
  void place( ObjectT o, VecPosition pos, Time timeSeen )
  {
    // Velocity and both angles are passed as zero, so tests using this helper depend on position
    // and time alone. A timeSeen before the current cycle gives an object that has already lost
    // confidence.
    wm.processSeeGlobalInfo( o, timeSeen, pos, VecPosition( 0, 0 ), 0, 0 );
  }
};

using WorldModelStore = WorldModelFixture;

// Pins the values a fresh model reports, which other code can meet before the first server message
// has arrived.
TEST_F( WorldModelStore, StartsBeforeKickOffWithNothingKnown )
{
  EXPECT_EQ( wm.getPlayMode( ), PM_BEFORE_KICK_OFF );
  EXPECT_EQ( wm.getSide( ), SIDE_ILLEGAL );
  EXPECT_EQ( wm.getAgentObjectType( ), OBJECT_ILLEGAL );
  EXPECT_EQ( wm.getGoalDiff( ), 0 );
  EXPECT_EQ( wm.getTimeLastSenseMessage( ), Time( 0, 1 ) );
  EXPECT_EQ( wm.getTimeLastSeeMessage( ), Time( -1, 0 ) );
  // 1000 stands for "no catch that counts". The catch test below expects the same value after a
  // catch by the other side and after a catch dated in the future.
  EXPECT_EQ( wm.getTimeSinceLastCatch( ), 1000 );
  EXPECT_DOUBLE_EQ( wm.getAgentStamina( ).getStamina( ), SS.getStaminaMax( ) );
  EXPECT_DOUBLE_EQ( wm.getAgentEffort( ), 1.0 );
  EXPECT_EQ( wm.getCheckBallStatus( ), BS_ILLEGAL );
  // With nothing queued there is nothing that could have been missed, so the answer is true.
  EXPECT_TRUE( wm.isQueuedActionPerformed( ) );
  EXPECT_STREQ( wm.getTeamName( ), "" );
  EXPECT_DOUBLE_EQ( wm.getConfidence( OBJECT_BALL ), 0.0 );
  EXPECT_DOUBLE_EQ( wm.getConfidence( OBJECT_OPPONENT_3 ), 0.0 );
  // Asking for a type without a record yields the unknown marks, not an arbitrary position or
  // time.
  EXPECT_EQ( wm.getGlobalPosition( OBJECT_ILLEGAL ),
             VecPosition( UnknownDoubleValue, UnknownDoubleValue ) );
  EXPECT_EQ( wm.getTimeGlobalPosition( OBJECT_TEAMMATE_UNKNOWN ),
             Time( UnknownTime, 0 ) );
}

// Coordinates are relative to the agent's side: the opponent goal is at x = 52.5 for both sides,
// so the left goal moves from 52.5 to -52.5 when the same model changes from right to left.
// Joining twice shows that the flag positions are not fixed by the first side.
TEST_F( WorldModelStore, FlagPositionsFollowTheSide )
{
  joinAs( SIDE_RIGHT );
  EXPECT_EQ( wm.getGlobalPosition( OBJECT_GOAL_L ), VecPosition( 52.5, 0 ) );
  EXPECT_EQ( wm.getPosOpponentGoal( ), VecPosition( 52.5, 0 ) );
  joinAs( SIDE_LEFT );
  EXPECT_EQ( wm.getGlobalPosition( OBJECT_GOAL_L ), VecPosition( -52.5, 0 ) );
  EXPECT_EQ( wm.getPosOpponentGoal( ), VecPosition( 52.5, 0 ) );
}

// One row of the table below: a member function pointer selects the predicate, and bExpected is
// the answer for an agent playing on the given side.
struct PredicateCase
{
  const char *strName;
  bool ( WorldModel::*predicate )( PlayModeT ) const;
  PlayModeT pm;
  SideT     side;
  bool      bExpected;
};

TEST_F( WorldModelStore, PlayModePredicatesDependOnTheSide )
{
  // Play modes differ in whose side they name. A kick-in names the side that takes it, while
  // offside, back pass and fouls name the offender: PM_OFFSIDE_RIGHT is a dead ball for the left
  // side, and PM_OFFSIDE_LEFT is not. The two rows with SIDE_ILLEGAL check that an agent without a
  // side gets false for both "us" and "them".
  const std::vector<PredicateCase> cases = {
    { "kick off us left",      &WorldModel::isKickOffUs,    PM_KICK_OFF_LEFT,  SIDE_LEFT,  true  },
    { "kick off us right",     &WorldModel::isKickOffUs,    PM_KICK_OFF_LEFT,  SIDE_RIGHT, false },
    { "kick off them right",   &WorldModel::isKickOffThem,  PM_KICK_OFF_LEFT,  SIDE_RIGHT, true  },
    { "kick in us right",      &WorldModel::isKickInUs,     PM_KICK_IN_RIGHT,  SIDE_RIGHT, true  },
    { "corner them left",      &WorldModel::isCornerKickThem, PM_CORNER_KICK_RIGHT, SIDE_LEFT, true },
    { "goal kick us right",    &WorldModel::isGoalKickUs,   PM_GOAL_KICK_LEFT, SIDE_RIGHT, false },
    { "indirect fk us right",  &WorldModel::isFreeKickUs,   PM_INDIRECT_FREE_KICK_RIGHT, SIDE_RIGHT, true },
    { "indirect fk us left",   &WorldModel::isFreeKickUs,   PM_INDIRECT_FREE_KICK_RIGHT, SIDE_LEFT, false },
    { "indirect fk them left", &WorldModel::isFreeKickThem, PM_INDIRECT_FREE_KICK_RIGHT, SIDE_LEFT, true },
    { "fk fault us = ours",    &WorldModel::isFreeKickFaultUs, PM_FREE_KICK_FAULT_LEFT, SIDE_LEFT, true },
    { "back pass them",        &WorldModel::isBackPassThem, PM_BACK_PASS_LEFT, SIDE_RIGHT, true  },
    { "offside us",            &WorldModel::isOffsideUs,    PM_OFFSIDE_RIGHT,  SIDE_RIGHT, true  },
    { "penalty ready us",      &WorldModel::isPenaltyUs,    PM_PENALTY_READY_RIGHT, SIDE_RIGHT, true },
    { "penalty taken them",    &WorldModel::isPenaltyThem,  PM_PENALTY_TAKEN_RIGHT, SIDE_LEFT, true },
    { "penalty setup us",      &WorldModel::isPenaltyUs,    PM_PENALTY_SETUP_RIGHT, SIDE_LEFT, false },
    { "dead ball us: offside right", &WorldModel::isDeadBallUs, PM_OFFSIDE_RIGHT, SIDE_LEFT, true },
    { "dead ball us: own offside",   &WorldModel::isDeadBallUs, PM_OFFSIDE_LEFT,  SIDE_LEFT, false },
    { "dead ball them: own back pass", &WorldModel::isDeadBallThem, PM_BACK_PASS_RIGHT, SIDE_RIGHT, true },
    { "dead ball them: play on", &WorldModel::isDeadBallThem, PM_PLAY_ON,      SIDE_RIGHT, false },
    // the faults of today's server name the side that committed them: the
    // restart is the other side's
    { "dead ball us: their foul",    &WorldModel::isDeadBallUs,   PM_FOUL_CHARGE_RIGHT, SIDE_LEFT, true },
    { "dead ball them: our foul",    &WorldModel::isDeadBallThem, PM_FOUL_CHARGE_RIGHT, SIDE_RIGHT, true },
    { "dead ball us: our foul",      &WorldModel::isDeadBallUs,   PM_FOUL_CHARGE_LEFT,  SIDE_LEFT, false },
    { "dead ball us: their push",    &WorldModel::isDeadBallUs,   PM_FOUL_PUSH_LEFT,    SIDE_RIGHT, true },
    { "dead ball us: their catch fault", &WorldModel::isDeadBallUs, PM_CATCH_FAULT_LEFT, SIDE_RIGHT, true },
    { "dead ball them: our catch fault", &WorldModel::isDeadBallThem, PM_CATCH_FAULT_LEFT, SIDE_LEFT, true },
    { "dead ball us: their illegal defence", &WorldModel::isDeadBallUs, PM_ILLEGAL_DEFENSE_RIGHT, SIDE_LEFT, true },
    { "dead ball them: our illegal defence", &WorldModel::isDeadBallThem, PM_ILLEGAL_DEFENSE_RIGHT, SIDE_RIGHT, true },
    { "fault us: offside",           &WorldModel::isFaultUs,      PM_OFFSIDE_LEFT,      SIDE_LEFT, true },
    { "fault us: their foul",        &WorldModel::isFaultUs,      PM_FOUL_CHARGE_LEFT,  SIDE_RIGHT, false },
    { "fault them: their foul",      &WorldModel::isFaultThem,    PM_FOUL_CHARGE_LEFT,  SIDE_RIGHT, true },
    { "before kick off: goal",  &WorldModel::isBeforeKickOff, PM_GOAL_RIGHT,   SIDE_LEFT,  true  },
    { "before kick off: their kick off", &WorldModel::isBeforeKickOff, PM_KICK_OFF_RIGHT, SIDE_LEFT, true },
    { "before kick off: play on", &WorldModel::isBeforeKickOff, PM_PLAY_ON,     SIDE_LEFT,  false },
    { "no side: never us",     &WorldModel::isKickInUs,     PM_KICK_IN_LEFT,   SIDE_ILLEGAL, false },
    { "no side: never them",   &WorldModel::isKickInThem,   PM_KICK_IN_LEFT,   SIDE_ILLEGAL, false },
  };
  for( const PredicateCase &c : cases )
  {
    wm.setSide( c.side );
    // The current mode is set to play on first, so that the answer for c.pm has to come from the
    // argument and not from the mode stored in the model.
    wm.setPlayMode( PM_PLAY_ON );
    // The parentheses around wm.*c.predicate are required, because the call operator binds tighter
    // than the member pointer operator.
    EXPECT_EQ( ( wm.*c.predicate )( c.pm ), c.bExpected ) << c.strName;
    // Without an argument the predicates ask about the current play mode.
    wm.setPlayMode( c.pm );
    EXPECT_EQ( ( wm.*c.predicate )( PM_ILLEGAL ), c.bExpected ) << c.strName;
  }
}

// The expected values fit the factors wide 2, normal 1, narrow 0.5 and high 1, low 0.5. Wide with
// low gives 2 * 0.5 = 1.0, and narrow with low gives 0.5 * 0.5 = 0.25.
TEST_F( WorldModelStore, ViewFrequencyIsWidthTimesQuality )
{
  struct Case { ViewAngleT va; ViewQualityT vq; double dExpected; };
  const std::vector<Case> cases = {
    { VA_WIDE,   VQ_LOW,  1.0 }, { VA_NARROW, VQ_HIGH, 0.5 },
    { VA_NORMAL, VQ_HIGH, 1.0 }, { VA_NARROW, VQ_LOW,  0.25 },
  };
  for( const Case &c : cases )
    EXPECT_DOUBLE_EQ( wm.getAgentViewFrequency( c.va, c.vq ), c.dExpected );
  // Illegal arguments stand for the agent's current view mode.
  wm.setAgentViewAngle( VA_WIDE );
  wm.setAgentViewQuality( VQ_HIGH );
  // Called without arguments, it uses the stored wide and high: 2 * 1 = 2.0.
  EXPECT_DOUBLE_EQ( wm.getAgentViewFrequency( ), 2.0 );
}

// A goal kick for the own side restarts the count just as a catch by the own goalie does; the same
// events of the other side leave it alone.
TEST_F( WorldModelStore, CatchTimeRestartsWithOwnGoalKickOnly )
{
  joinAs( SIDE_RIGHT );
  setNow( 50 );
  wm.updateAll( );                       // body message of cycle 50 applied
  wm.setPlayMode( PM_GOAL_KICK_LEFT );   // theirs
  EXPECT_EQ( wm.getTimeSinceLastCatch( ), 1000 );
  wm.processCatchedBall( REFC_GOALIE_CATCH_BALL_LEFT, Time( 50, 0 ) );
  EXPECT_EQ( wm.getTimeSinceLastCatch( ), 1000 );
  wm.setPlayMode( PM_GOAL_KICK_RIGHT );  // ours
  // The goal kick was set during cycle 50, which becomes the start of the count.
  EXPECT_EQ( wm.getTimeSinceLastCatch( ), 0 );
  setNow( 53 );
  wm.updateAll( );
  // 53 - 50 = 3 cycles since the own goal kick.
  EXPECT_EQ( wm.getTimeSinceLastCatch( ), 3 );
  wm.processCatchedBall( REFC_GOALIE_CATCH_BALL_RIGHT, Time( 53, 0 ) );
  EXPECT_EQ( wm.getTimeSinceLastCatch( ), 0 );
  // A catch of a count that has since gone back does not ban catching.
  wm.processCatchedBall( REFC_GOALIE_CATCH_BALL_RIGHT, Time( 80, 0 ) );
  // The catch is dated 80 while the current cycle is 53, so the difference would be -27. The model
  // answers 1000 instead of a negative count.
  EXPECT_EQ( wm.getTimeSinceLastCatch( ), 1000 );
}

TEST_F( WorldModelStore, FlagsOfTheLastVisualMessageInBothDirections )
{
  joinAs( SIDE_LEFT );
  setNow( 10 );
  // Four flags are seen, in an order that differs from the one the iteration is expected to
  // return, so the test also shows that the result does not follow the message order.
  wm.storeSeeMessage( "(see 10 ((f c) 10 0) ((g r) 60 5) ((f r t) 70 -20)"
                      " ((f t 0) 30 -60))" );
  wm.setTimeLastSeeMessage( Time( 10, 0 ) );
  wm.updateAll( );

  // Runs a whole iteration: start sets iIndex, next advances it until OBJECT_ILLEGAL marks the
  // end, and done closes it. Set, threshold and direction are handed over again at each step, so
  // they have to be the same in start and next.
  auto collect = [&]( double dConf, bool bForward ) {
    std::vector<ObjectT> objects;
    int iIndex;
    for( ObjectT o = wm.iterateObjectStart( iIndex, OBJECT_SET_FLAGS, dConf,
                                            bForward );
         o != OBJECT_ILLEGAL;
         o = wm.iterateObjectNext( iIndex, OBJECT_SET_FLAGS, dConf, bForward ) )
      objects.push_back( o );
    wm.iterateObjectDone( iIndex );
    return objects;
  };
  std::vector<ObjectT> seen = { OBJECT_FLAG_C, OBJECT_FLAG_R_T, OBJECT_FLAG_T_0,
                                OBJECT_GOAL_R };
  // A threshold of 1.0 leaves just the flags of the latest visual message.
  EXPECT_EQ( collect( 1.0, false ), seen );
  EXPECT_EQ( collect( 1.0, true ),
             std::vector<ObjectT>( seen.rbegin( ), seen.rend( ) ) );
  // Without a threshold every flag is a member, seen or not.
  EXPECT_EQ( collect( -1.0, false ).size( ), (size_t)MAX_FLAGS );

  // A later visual message replaces the seen set.
  setNow( 11 );
  wm.storeSeeMessage( "(see 11 ((f c) 9 0))" );
  wm.setTimeLastSeeMessage( Time( 11, 0 ) );
  wm.updateAll( );
  EXPECT_EQ( collect( 1.0, false ), std::vector<ObjectT>{ OBJECT_FLAG_C } );
}

// Confidence falls by 0.01 for each cycle since the object was seen: at cycle 100, a player seen
// at 87 has 1 - 13/100 = 0.87.
TEST_F( WorldModelStore, PlayerSetsApplyTheConfidenceThreshold )
{
  joinAs( SIDE_LEFT );
  setNow( 100 );
  place( OBJECT_OPPONENT_3, VecPosition( 10, 0 ), Time( 87, 0 ) );   // 0.87
  place( OBJECT_OPPONENT_4, VecPosition( 10, 5 ), Time( 95, 0 ) );   // 0.95
  place( OBJECT_OPPONENT_9, VecPosition( 10, 9 ), Time( 100, 0 ) );  // 1.00

  auto count = [&]( ObjectSetT set, double dConf ) {
    std::vector<ObjectT> objects;
    int iIndex;
    for( ObjectT o = wm.iterateObjectStart( iIndex, set, dConf );
         o != OBJECT_ILLEGAL; o = wm.iterateObjectNext( iIndex, set, dConf ) )
      objects.push_back( o );
    wm.iterateObjectDone( iIndex );
    return objects;
  };
  // For opponents, -1 selects a default threshold, which lies above 0.87 and not above 0.95, so
  // opponent 3 drops out. Comparing whole vectors also fixes the order, with 9 before 4.
  EXPECT_EQ( count( OBJECT_SET_OPPONENTS, -1.0 ),
             ( std::vector<ObjectT>{ OBJECT_OPPONENT_9, OBJECT_OPPONENT_4 } ) );
  // An explicit 0.5 replaces the default and lets all three in.
  EXPECT_EQ( count( OBJECT_SET_OPPONENTS, 0.5 ).size( ), 3u );
  // -1 admits every member of the other sets, never-seen teammates included.
  EXPECT_EQ( count( OBJECT_SET_TEAMMATES_NO_GOALIE, -1.0 ).size( ), 11u );
  // The plain teammates set applies the default threshold to -1, as the opponents set does, and
  // finds nobody because no teammate has been seen.
  EXPECT_EQ( count( OBJECT_SET_TEAMMATES, -1.0 ).size( ), 0u );
  // Left to its defaults, the rectangle count arrives at the same two opponents as the iteration
  // with -1.
  EXPECT_EQ( wm.getNrInSetInRectangle( OBJECT_SET_OPPONENTS ), 2 );
}

TEST_F( WorldModelStore, TeammateGoalieIsLeftOutOfTheNoGoalieSet )
{
  joinAs( SIDE_LEFT );
  setNow( 20 );
  place( OBJECT_TEAMMATE_3, VecPosition( -48, 2 ), Time( 20, 0 ) );
  place( OBJECT_TEAMMATE_7, VecPosition( 0, 2 ), Time( 20, 0 ) );
  // The rest of the test means something only if teammate 3, two metres off the goal's axis near x
  // = -52.5, was taken for the goalie, hence an assertion that stops here.
  ASSERT_EQ( wm.getOwnGoalieType( ), OBJECT_TEAMMATE_3 );
  int    iIndex;
  double dConf = PS.getPlayerConfThr( );
  std::vector<ObjectT> objects;
  for( ObjectT o = wm.iterateObjectStart( iIndex,
                                          OBJECT_SET_TEAMMATES_NO_GOALIE, dConf );
       o != OBJECT_ILLEGAL;
       o = wm.iterateObjectNext( iIndex, OBJECT_SET_TEAMMATES_NO_GOALIE, dConf ) )
    objects.push_back( o );
  // Both teammates were seen in the current cycle, so it is the goalie role and not low confidence
  // that removes teammate 3.
  EXPECT_EQ( objects, std::vector<ObjectT>{ OBJECT_TEAMMATE_7 } );
}

// Any player close in front of the goal counts as goalie, while number 1 is accepted over a wider
// area: at (47, 8) number 6 is refused and number 1 taken. Even number 1 is refused at (30, 0).
TEST_F( WorldModelStore, GoalieIsFoundByFlagOrPosition )
{
  struct Case
  {
    const char *strName;
    ObjectT     o;
    VecPosition pos;
    ObjectT     objExpected;
  };
  const std::vector<Case> cases = {
    { "in front of the goal",            OBJECT_OPPONENT_6, VecPosition( 47, 3 ),  OBJECT_OPPONENT_6 },
    { "beside the goal",                 OBJECT_OPPONENT_6, VecPosition( 47, 8 ),  OBJECT_ILLEGAL },
    { "number 1 beside the goal",        OBJECT_OPPONENT_1, VecPosition( 47, 8 ),  OBJECT_OPPONENT_1 },
    { "number 1 far out",                OBJECT_OPPONENT_1, VecPosition( 41, 25 ), OBJECT_OPPONENT_1 },
    { "number 1 in midfield",            OBJECT_OPPONENT_1, VecPosition( 30, 0 ),  OBJECT_ILLEGAL },
  };
  for( const Case &c : cases )
  {
    // A new model for each case, because a goalie found in one case could otherwise influence the
    // next.
    WorldModel model( &SS, &PS, &formations );
    model.setSide( SIDE_LEFT );
    model.setAgentObjectType( OBJECT_TEAMMATE_5 );
    model.setPlayerNumber( 5 );
    model.setTimeLastSenseMessage( Time( 30, 0 ) );
    model.processSeeGlobalInfo( c.o, Time( 30, 0 ), c.pos, VecPosition( 0, 0 ),
                                0, 0 );
    EXPECT_EQ( model.getOppGoalieType( ), c.objExpected ) << c.strName;
    // The mirrored position in front of the own goal for the own goalie.
    ObjectT objMate = SoccerTypes::getTeammateObjectFromIndex(
                          SoccerTypes::getIndex( c.o ) );
    // The own goal lies on the negative side, so negating the position gives the matching place:
    // (47, 3) becomes (-47, -3). The cases use numbers 6 and 1, so the teammate built from them is
    // not the agent, who has number 5.
    model.processSeeGlobalInfo( objMate, Time( 30, 0 ), -c.pos,
                                VecPosition( 0, 0 ), 0, 0 );
    // Where the opponent was not accepted as goalie, the mirrored teammate must not be either.
    ObjectT objMateExpected = c.objExpected == OBJECT_ILLEGAL ? OBJECT_ILLEGAL
                                                              : objMate;
    EXPECT_EQ( model.getOwnGoalieType( ), objMateExpected ) << c.strName;
  }
}

TEST_F( WorldModelStore, OpponentSeenAsGoalieIsRemembered )
{
  joinAs( SIDE_LEFT );
  setNow( 40 );
  // The team name differs from the "Us" set by joinAs, which makes number 4 an opponent; the word
  // goalie after the number is what marks the role.
  wm.storeSeeMessage( "(see 40 ((f c) 10 0) ((p \"Them\" 4 goalie) 20 10 0 0 0 0))" );
  wm.setTimeLastSeeMessage( Time( 40, 0 ) );
  wm.updateAll( );
  // Far from the goal, but marked as goalie.
  EXPECT_EQ( wm.getOppGoalieType( ), OBJECT_OPPONENT_4 );
  // OBJECT_OPPONENT_GOALIE has to resolve to the player remembered as goalie, so both lookups must
  // give the same position.
  EXPECT_EQ( wm.getGlobalPosition( OBJECT_OPPONENT_GOALIE ),
             wm.getGlobalPosition( OBJECT_OPPONENT_4 ) );
}

TEST_F( WorldModelStore, HeterogeneousTypesGiveEachPlayerItsKickDistance )
{
  joinAs( SIDE_LEFT );
  ASSERT_TRUE( wm.processNewHeteroPlayer( 3, 1.1, 46, 0.45, 6, 0.0058, 0.3,
                                          0.8, 0.15, 60, 0.95, 0.55 ) );
  // The kick distance is player size plus kickable margin plus ball size, here 0.3 + 0.8 = 1.1
  // plus the ball size from the server settings.
  const double dKickDist3 = 0.3 + 0.8 + SS.getBallSize( );
  EXPECT_DOUBLE_EQ( wm.getInfoHeteroPlayer( 3 ).dMaximalKickDist, dKickDist3 );

  // The type is given to an opponent first, to check the getters for a single player before the
  // agent's own type changes the shared settings.
  ASSERT_TRUE( wm.setHeteroPlayerType( OBJECT_OPPONENT_2, 3 ) );
  EXPECT_EQ( wm.getHeteroPlayerType( OBJECT_OPPONENT_2 ), 3 );
  EXPECT_DOUBLE_EQ( wm.getMaximalKickDist( OBJECT_OPPONENT_2 ), dKickDist3 );
  EXPECT_DOUBLE_EQ( wm.getPlayerSpeedMax( OBJECT_OPPONENT_2 ), 1.1 );
  EXPECT_DOUBLE_EQ( wm.getEffortMax( OBJECT_OPPONENT_2 ), 0.95 );

  // The agent's own type also becomes the server settings it moves by.
  ASSERT_TRUE( wm.setHeteroPlayerType( OBJECT_TEAMMATE_5, 3 ) );
  EXPECT_DOUBLE_EQ( SS.getKickableMargin( ), 0.8 );
  EXPECT_DOUBLE_EQ( SS.getPlayerDecay( ), 0.45 );
  EXPECT_DOUBLE_EQ( SS.getMaximalKickDist( ), dKickDist3 );
  // Non-players stand for the agent.
  EXPECT_DOUBLE_EQ( wm.getMaximalKickDist( OBJECT_ILLEGAL ), dKickDist3 );
}

// The agent's number names the agent's own record, also when the number
// comes late or changes (a reconnect), and the player it left is a plain
// teammate's record again.
TEST_F( WorldModelStore, TheAgentsNumberNamesItsOwnRecord )
{
  // Tells whether a type leads to the agent's record by asking for its dynamic class. A
  // dynamic_cast of a null pointer gives null, so a type without any record also answers false.
  // The cast to const picks the lookup for a const model.
  auto isAgentRecord = [&]( ObjectT o ) {
    return dynamic_cast<const AgentObject *>(
               static_cast<const WorldModel &>( wm ).getObjectPtrFromType( o ) ) !=
           nullptr;
  };
  // Before a number is set, teammate 5 is not the agent.
  EXPECT_FALSE( isAgentRecord( OBJECT_TEAMMATE_5 ) );
  joinAs( SIDE_LEFT, 5 );
  EXPECT_TRUE( isAgentRecord( OBJECT_TEAMMATE_5 ) );
  // The lookups for objects and for players have to lead to the same record; otherwise an update
  // through one would be missed through the other.
  EXPECT_EQ( wm.getPlayerPtrFromType( OBJECT_TEAMMATE_5 ),
             wm.getObjectPtrFromType( OBJECT_TEAMMATE_5 ) );
  joinAs( SIDE_LEFT, 7 );
  EXPECT_TRUE( isAgentRecord( OBJECT_TEAMMATE_7 ) );
  EXPECT_FALSE( isAgentRecord( OBJECT_TEAMMATE_5 ) );
  // Number 5 still has a record after the agent has moved to 7, now that of an ordinary teammate.
  EXPECT_NE( wm.getPlayerPtrFromType( OBJECT_TEAMMATE_5 ), nullptr );

  // Kinds without a record of their own, and the count past the types.
  for( ObjectT o : { OBJECT_TEAMMATE_UNKNOWN, OBJECT_OPPONENT_UNKNOWN,
                     OBJECT_GOAL_UNKNOWN, OBJECT_ILLEGAL, OBJECT_MAX_OBJECTS } )
  {
    EXPECT_EQ( wm.getObjectPtrFromType( o ), nullptr ) << (int)o;
    EXPECT_EQ( wm.getPlayerPtrFromType( o ), nullptr ) << (int)o;
  }
  // The ball has an object record but is no player, so the player lookup returns null where the
  // object lookup does not.
  EXPECT_EQ( wm.getPlayerPtrFromType( OBJECT_BALL ), nullptr );
  EXPECT_NE( wm.getObjectPtrFromType( OBJECT_BALL ), nullptr );
  EXPECT_NE( wm.getObjectPtrFromType( OBJECT_FLAG_C ), nullptr );
  EXPECT_NE( wm.getObjectPtrFromType( OBJECT_LINE_T ), nullptr );
}

TEST_F( WorldModelStore, OutOfRangeNumbersFromTheServerAreRefused )
{
  joinAs( SIDE_LEFT );
  // Collects what the refusals write to cerr, so it has to exist before the first refused call.
  CerrCapture err;

  EXPECT_FALSE( wm.processNewHeteroPlayer( 18, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 ) );
  EXPECT_FALSE( wm.processNewHeteroPlayer( -1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 ) );
  EXPECT_FALSE( wm.setHeteroPlayerType( OBJECT_TEAMMATE_2, 18 ) );
  EXPECT_FALSE( wm.setHeteroPlayerType( OBJECT_TEAMMATE_2, -1 ) );
  // Player numbers 0 and 12, as a parser computes them from the number.
  ObjectT objNumber0  = static_cast<ObjectT>( OBJECT_TEAMMATE_1 - 1 );
  ObjectT objNumber12 = static_cast<ObjectT>( OBJECT_TEAMMATE_1 + 11 );
  ObjectT objOpp12    = static_cast<ObjectT>( OBJECT_OPPONENT_1 + 11 );
  EXPECT_FALSE( wm.setHeteroPlayerType( objNumber0, 2 ) );
  EXPECT_FALSE( wm.setHeteroPlayerType( objNumber12, 2 ) );
  EXPECT_FALSE( wm.setSubstitutedOpp( objOpp12 ) );
  EXPECT_FALSE( wm.setSubstitutedOpp( static_cast<ObjectT>( OBJECT_OPPONENT_1 - 1 ) ) );
  EXPECT_TRUE( wm.setSubstitutedOpp( OBJECT_OPPONENT_11 ) );
  EXPECT_FALSE( wm.setPlayerNumber( 12 ) );
  EXPECT_FALSE( wm.setAgentObjectType( objNumber12 ) );
  EXPECT_FALSE( wm.setNrOfCommands( static_cast<CommandT>( 14 ), 3 ) );
  EXPECT_FALSE( wm.setNrOfCommands( static_cast<CommandT>( -1 ), 3 ) );
  // An index past the last type yields a record whose kick distance is zero.
  EXPECT_EQ( wm.getInfoHeteroPlayer( 18 ).dMaximalKickDist, 0.0 );

  // This call has no result to check; the expectations further down confirm that the agent's
  // number and type came through unchanged.
  wm.processSeeGlobalInfo( objNumber12, Time( 1, 0 ), VecPosition( 1, 1 ),
                           VecPosition( 0, 0 ), 0, 0 );
  wm.processSeeGlobalInfo( objNumber0, Time( 1, 0 ), VecPosition( 1, 1 ),
                           VecPosition( 0, 0 ), 0, 0 );

  EXPECT_EQ( wm.getPlayerNumber( ), 5 );
  EXPECT_EQ( wm.getAgentObjectType( ), OBJECT_TEAMMATE_5 );
  // Of the three substitution calls, just the one for opponent 11 was accepted, so the set holds a
  // single entry.
  EXPECT_EQ( wm.getSubstitutedOpp( ).size( ), 1u );
  EXPECT_NE( err.text( ).find( "(WorldModel::processNewHeteroPlayer)" ),
             std::string::npos );
}

TEST_F( WorldModelStore, NamesAndSayTextKeepTheirTerminatingZero )
{
  CerrCapture err;
  // An overlong team name is reported as false but still stored, cut to 63 characters plus the
  // terminating zero. The say text below behaves differently: when refused, it leaves the old text
  // in place.
  EXPECT_FALSE( wm.setTeamName( std::string( 100, 'x' ).c_str( ) ) );
  EXPECT_EQ( std::string( wm.getTeamName( ) ), std::string( 63, 'x' ) );

  // A say text is never cut (a cut number says another number): one the
  // server takes is kept whole, a longer one is refused and says so.
  EXPECT_TRUE( wm.setCommunicationString( "abcdefghij" ) );
  EXPECT_STREQ( wm.getCommunicationString( ), "abcdefghij" );
  EXPECT_FALSE( wm.setCommunicationString( "abcdefghijkl" ) );
  EXPECT_STREQ( wm.getCommunicationString( ), "abcdefghij" );
  EXPECT_NE( err.text( ).find( "(WorldModel::setCommunicationString)" ),
             std::string::npos );
}

TEST_F( WorldModelStore, OverlongRawMessagesAreRefused )
{
  CerrCapture err;
  ASSERT_TRUE( wm.storeSeeMessage( "(see 1 ((f c) 1 2))" ) );
  // With the 7 characters in front and the closing bracket, the text is MAX_MSG_WM + 8 characters
  // long, more than the buffer holds.
  std::string strLong = "(see 1 " + std::string( MAX_MSG_WM, 'x' ) + ")";
  EXPECT_FALSE( wm.storeSeeMessage( strLong.c_str( ) ) );
  EXPECT_FALSE( wm.storeSenseMessage( strLong.c_str( ) ) );
  EXPECT_FALSE( wm.storeHearMessage( nullptr ) );
  EXPECT_FALSE( wm.storePlayerMessage( 3, strLong.c_str( ), 10 ) );
  // Exactly as long as fits, zero included.
  std::string strFits( MAX_MSG_WM - 1, 'y' );
  EXPECT_TRUE( wm.storeHearMessage( strFits.c_str( ) ) );

  // A refused message must not damage the stored one: the first visual message is still there in
  // full.
  EXPECT_STREQ( wm.getLastSeeMessage( ), "(see 1 ((f c) 1 2))" );
  EXPECT_EQ( std::string( wm.getLastHearMessage( ) ), strFits );
  EXPECT_NE( err.text( ).find( "(WorldModel::storeSeeMessage)" ),
             std::string::npos );
}

TEST_F( WorldModelStore, QueuedActionIsPerformedWhenItsCounterMoved )
{
  joinAs( SIDE_LEFT );
  setNow( 7 );
  SoccerCommand commands[2] = { SoccerCommand( CMD_DASH, 50 ),
                                SoccerCommand( CMD_TURNNECK, 30 ) };
  // Stamps the commands in the caller's array with the current time, here cycle 7, which the later
  // check compares with the cycle before the new body message.
  wm.processQueuedCommands( commands, 2 );
  EXPECT_EQ( commands[0].time, Time( 7, 0 ) );

  // The body message of the next cycle, as seen by the hole check.
  WorldModelTestPeer::setTimeLastSenseMessage( wm, Time( 8, 0 ) );
  // Both counters go from 0 to 1, which shows that the server carried out the dash and the neck
  // turn.
  wm.setNrOfCommands( CMD_DASH, 1 );
  wm.setNrOfCommands( CMD_TURNNECK, 1 );
  EXPECT_TRUE( wm.isQueuedActionPerformed( ) );
  // Storing 1 again means the server reported no further dash, so the queued dash counts as not
  // performed even though the neck turn was.
  wm.setNrOfCommands( CMD_DASH, 1 );          // counter did not move
  EXPECT_FALSE( wm.isQueuedActionPerformed( ) );
  // Kinds that were not queued in the previous cycle do not matter.
  wm.setNrOfCommands( CMD_DASH, 2 );
  // The kick counter stands still at 0, but no kick was queued in cycle 7, so it is ignored.
  wm.setNrOfCommands( CMD_KICK, 0 );
  EXPECT_TRUE( wm.isQueuedActionPerformed( ) );
}

TEST_F( WorldModelStore, AtMostOneCommandOfEachKindIsQueued )
{
  joinAs( SIDE_LEFT );
  setNow( 3 );
  // Renders the queue as text, which lets the test notice any change without access to the private
  // slots.
  auto shown = [&]( ) {
    std::ostringstream os;
    wm.showQueuedCommands( os );
    return os.str( );
  };
  std::string strBefore = shown( );

  std::vector<SoccerCommand> fifteen( 15, SoccerCommand( CMD_DASH, 80 ) );
  CerrCapture err;
  // Fifteen commands are refused as a whole: the queue prints as before and the commands keep
  // their initial time of -1.
  wm.processQueuedCommands( fifteen.data( ), 15 );
  EXPECT_EQ( err.text( ), "(WorldModel::processQueuedCommands) queuedCommands array "
                         "cannot contain so many commands!\n" );
  EXPECT_EQ( shown( ), strBefore );
  EXPECT_EQ( fifteen[0].time, Time( -1, 0 ) );

  // Fourteen are accepted. Thirteen of them are dashes and share one slot, yet every command in
  // the caller's array gets the time stamp, including those that did not keep the slot.
  std::vector<SoccerCommand> fourteen( 14, SoccerCommand( CMD_DASH, 80 ) );
  fourteen[13] = SoccerCommand( CMD_TURN, 45 );
  wm.processQueuedCommands( fourteen.data( ), 14 );
  EXPECT_NE( shown( ), strBefore );
  for( const SoccerCommand &soc : fourteen )
    EXPECT_EQ( soc.time, Time( 3, 0 ) );
}

TEST_F( WorldModelStore, WaitTimesOutAndClearsTheFlag )
{
  PS.setServerTimeOut( 1 );
  wm.setTimeLastSenseMessage( Time( 1, 0 ) );   // new information
  // The information came before the wait began and is reported all the same; reporting it clears
  // the flag.
  EXPECT_TRUE( wm.waitForNewInformation( ) );
  EXPECT_FALSE( wm.waitForNewInformation( ) ); // flag was cleared: time-out
}

TEST( ThreadedWorldModel, NewInformationWakesTheWaitingThread )
{
  ServerSettings SS;
  PlayerSettings PS;
  // The waiter's own time-out is far beyond the bound below: after its
  // time-out the wait would report the flag all the same, so only a real
  // wake-up lets it return in time.
  PS.setServerTimeOut( 30 );
  Formations fs( SOURCE_DIR "/formations.conf", FT_INITIAL, 0 );
  WorldModel wm( &SS, &PS, &fs );

  std::atomic<bool> bStarted{ false };
  // The future of std::async waits for its thread on destruction. Being declared after the model
  // and the flag, it is destroyed before them, so the thread cannot outlive what it refers to,
  // even when the assertion below ends the test early.
  std::future<bool> result = std::async( std::launch::async, [&]( ) {
    bStarted = true;
    return wm.waitForNewInformation( );
  } );
  while( ! bStarted )
    std::this_thread::yield( );
  // bStarted is set just before the wait is entered, so this pause gives the other thread time to
  // be really waiting when the message time is set.
  std::this_thread::sleep_for( std::chrono::milliseconds( 20 ) );
  wm.setTimeLastSeeMessage( Time( 1, 0 ) );
  ASSERT_EQ( std::future_status::ready,
             result.wait_for( std::chrono::seconds( 10 ) ) )
    << "the waiting thread was not woken";
  EXPECT_TRUE( result.get( ) );
}

// Checks that an update under the store lock does not see half of a cycle. Each body message ties
// its numbers together: cycle i carries i dashes and a stamina of 8000 - i, so cycle 200 has 200
// and 7800, and a mixture of two cycles fails the comparison.
TEST( ThreadedWorldModel, StoresAndUpdatesDoNotInterleave )
{
  ServerSettings SS;
  PlayerSettings PS;
  PS.setServerTimeOut( 2 );
  Formations fs( SOURCE_DIR "/formations.conf", FT_INITIAL, 0 );
  WorldModel wm( &SS, &PS, &fs );
  wm.setSide( SIDE_LEFT );
  wm.setTeamName( "Us" );
  wm.setAgentObjectType( OBJECT_TEAMMATE_2 );
  wm.setPlayerNumber( 2 );

  const int iLastCycle = 200;
  std::thread sensing( [&]( ) {
    char strMsg[MAX_MSG_WM];
    for( int i = 1; i <= iLastCycle; i++ )
    {
      // Held until the end of the loop body, so the body message, the visual message, their times
      // and the play mode become visible to the other thread as one unit.
      auto lock = wm.lockStore( );
      snprintf( strMsg, sizeof( strMsg ),
                "(sense_body %d (view_mode high normal) (stamina %d 1) "
                "(speed 0 0) (head_angle 0) (kick 0) (dash %d) (turn 0) "
                "(say 0) (turn_neck 0) (catch 0) (move 0) (change_view 0) "
                "(arm (movable 0) (expires 0) (target 0 0) (count 0)) "
                "(focus (target none) (count 0)) (tackle (expires 0) "
                "(count 0)))", i, 8000 - i, i );
      wm.storeSenseMessage( strMsg );
      wm.setTimeLastSenseMessage( Time( i, 0 ) );
      snprintf( strMsg, sizeof( strMsg ),
                "(see %d ((f c) %d 0) ((b) 5 10) ((l r) 60 90))", i, 10 + i % 5 );
      wm.storeSeeMessage( strMsg );
      wm.setTimeLastSeeMessage( Time( i, 0 ) );
      wm.setPlayMode( i % 2 ? PM_PLAY_ON : PM_KICK_IN_LEFT );
    }
  } );

  // The main thread's loop: every update sees one whole body message, whose
  // counter and stamina belong together.
  while( wm.waitForNewInformation( ) )
  {
    auto lock = wm.lockStore( );
    wm.updateAll( );
    int iCycle = wm.getTimeLastSenseMessage( ).getTime( );
    // Before the first body message the time is still at cycle 0, where the counter and stamina of
    // the messages do not apply yet.
    if( iCycle > 0 )
    {
      // Expectations and not assertions: an assertion would return from the test with the thread
      // still joinable, and destroying such a std::thread ends the program.
      EXPECT_EQ( wm.getNrOfCommands( CMD_DASH ), iCycle );
      EXPECT_DOUBLE_EQ( wm.getAgentStamina( ).getStamina( ), 8000 - iCycle );
    }
    // Leaves as soon as the last cycle has been applied, without waiting for another time-out.
    if( iCycle == iLastCycle )
      break;
  }
  sensing.join( );
  // If the wait timed out before cycle 200 was applied, the loop ended early and this check
  // reports it.
  EXPECT_EQ( wm.getTimeLastSenseMessage( ), Time( iLastCycle, 0 ) );
}

} // namespace
