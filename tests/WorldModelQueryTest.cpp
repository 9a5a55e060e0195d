/*
 * Checks the spatial and tactical queries of WorldModel against small hand-placed scenes whose
 * answers can be worked out on paper. Every test builds a QueryScene, and most run a table of
 * local Case rows through one loop. Where the queries can share a scene, the rows hold lambdas
 * that capture it by reference; where a row needs its own ball, players or play mode, the loop
 * builds a new scene so that nothing carries over from the row before. Players take an optional
 * age in cycles, and each cycle costs 0.01 of confidence, which decides whether a query counts
 * them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "CaptureStream.h"
#include "QueryScene.h"

namespace
{

// Tolerance for results that come from a single distance or a copied coordinate. The strategic
// position and widest gap tests use 1e-6 instead, since their values pass through longer sums or
// trigonometry.
const double EPS = 1e-9;

/*****************************************************************************/
/*                     counts, closest and furthest                          */
/*****************************************************************************/

TEST( WorldModelQuery, CountsInRegionsTakeOnlyConfidentMembersStrictlyInside )
{
  // The opponents are placed so that each one sits on one side of some border. Opponent 4 is 20
  // cycles old and so at 0.80, too low to be counted anywhere, which leaves five confident
  // opponents. With teammates 7 and 9 and the agent, the players set comes to 8.
  QueryScene s;
  s.setAgent( VecPosition( -10, 0 ) );
  s.setPlayer( OBJECT_TEAMMATE_7, VecPosition( 5, 3 ) );
  s.setPlayer( OBJECT_TEAMMATE_9, VecPosition( 25, 0 ) );
  s.setPlayer( OBJECT_OPPONENT_2, VecPosition( 10, 0 ) );
  s.setPlayer( OBJECT_OPPONENT_3, VecPosition( 20, 5 ) );
  s.setPlayer( OBJECT_OPPONENT_4, VecPosition( 30, -10 ), 20 );  // 0.80
  s.setPlayer( OBJECT_OPPONENT_5, VecPosition( 15, 1.5 ) );
  s.setPlayer( OBJECT_OPPONENT_6, VecPosition( 10, -6 ) );
  s.setPlayer( OBJECT_OPPONENT_8, VecPosition( 9.8, 4.4 ) );

  WorldModel &wm = s.wm;
  // Holds opponents 2, 5, 6 and 8. Opponent 3 has x = 20, exactly on the right edge, so an
  // inclusive comparison would raise the count from 4 to 5.
  Rect rectMid( VecPosition( 0, -10 ), VecPosition( 20, 10 ) );
  struct Case { const char *strName; std::function<int( )> count; int iExpected; };
  // In the cones, a member counts if its distance from the axis is below the width factor times
  // its projection on the axis. For 0.5, opponent 8 passes with 4.4 < 4.9 and opponent 6 fails
  // with 6 > 5. In the short cone, opponent 8 projects to 9.8, before the end at 10.5, but lies
  // about 10.74 from the start and is dropped, so only opponent 2 remains.
  const std::vector<Case> cases = {
    { "circle: the border point (10,-6) is outside",
      [&] { return wm.getNrInSetInCircle( OBJECT_SET_OPPONENTS,
                                          Circle( VecPosition( 10, 0 ), 6 ) ); },
      3 },
    { "circle around an opponent of too little confidence",
      [&] { return wm.getNrInSetInCircle( OBJECT_SET_OPPONENTS,
                                          Circle( VecPosition( 30, -10 ), 1 ) ); },
      0 },
    { "no rectangle counts every confident opponent",
      [&] { return wm.getNrInSetInRectangle( OBJECT_SET_OPPONENTS ); }, 5 },
    { "no rectangle, players: opponents, teammates and the agent",
      [&] { return wm.getNrInSetInRectangle( OBJECT_SET_PLAYERS ); }, 8 },
    { "rectangle: (20,5) on its border is outside",
      [&] { return wm.getNrInSetInRectangle( OBJECT_SET_OPPONENTS, &rectMid ); },
      4 },
    { "wide cone along the x axis",
      [&] { return wm.getNrInSetInCone( OBJECT_SET_OPPONENTS, 0.5,
                                        VecPosition( 0, 0 ),
                                        VecPosition( 30, 0 ) ); },
      4 },
    { "narrow cone: 1.5 off at 15 m is not below 0.1 per metre",
      [&] { return wm.getNrInSetInCone( OBJECT_SET_OPPONENTS, 0.1,
                                        VecPosition( 0, 0 ),
                                        VecPosition( 30, 0 ) ); },
      1 },
    { "short cone: a projection beyond the end, or a point farther than it",
      [&] { return wm.getNrInSetInCone( OBJECT_SET_OPPONENTS, 0.5,
                                        VecPosition( 0, 0 ),
                                        VecPosition( 10.5, 0 ) ); },
      1 },
  };
  for( const Case &c : cases )
    EXPECT_EQ( c.count( ), c.iExpected ) << c.strName;
}

// The tie between opponents 2 and 3 makes the result depend on the order in which a set is walked,
// as a later member at an equal distance does not replace the one already held. Changing that
// order, or the strict comparison, would change the first expected object.
TEST( WorldModelQuery, ClosestAndFurthestPickTheFirstStrictlyBetterMember )
{
  QueryScene s;
  s.setAgent( VecPosition( -5, 0 ) );
  s.setBall( VecPosition( 0, 0 ) );
  s.setPlayer( OBJECT_TEAMMATE_7, VecPosition( -5, 4 ) );
  s.setPlayer( OBJECT_OPPONENT_2, VecPosition( 3, 0 ) );
  s.setPlayer( OBJECT_OPPONENT_3, VecPosition( 0, -3 ) );     // ties with 2
  // Five cycles old means confidence 0.95. That is enough for the default threshold of the queries
  // to an object or position, but not for 0.96, and the relative queries leave it out because it
  // was not in the latest visual message.
  s.setPlayer( OBJECT_OPPONENT_8, VecPosition( 10, 0 ), 5 );  // not just seen

  WorldModel &wm = s.wm;
  struct Case
  {
    const char *strName;
    // The pointer is passed through to the query's optional distance output, so one lambda serves
    // for the calls with and without it.
    std::function<ObjectT( double * )> query;
    ObjectT objExpected;
    double  dDistExpected;
  };
  // When no member qualifies, the object is OBJECT_ILLEGAL and the distance is the start value of
  // the search: 1000 for closest, -1000 for furthest. A threshold of 1.01 forces this, since
  // confidence does not exceed 1. From the agent at (-5, 0), opponent 3 is at sqrt(25 + 9) and
  // opponent 2 at 8; opponent 8 would be furthest at 15 if its age did not rule it out.
  const std::vector<Case> cases = {
    { "to the ball: of two at 3 m the higher object wins",
      [&]( double *d ) { return wm.getClosestInSetTo( OBJECT_SET_OPPONENTS,
                                                      OBJECT_BALL, d ); },
      OBJECT_OPPONENT_3, 3.0 },
    { "to an opponent: never the target itself",
      [&]( double *d ) { return wm.getClosestInSetTo( OBJECT_SET_OPPONENTS,
                                                      OBJECT_OPPONENT_2, d ); },
      OBJECT_OPPONENT_3, std::sqrt( 18.0 ) },
    { "to the agent: the teammate beside it, never the agent itself",
      [&]( double *d ) { return wm.getClosestInSetTo( OBJECT_SET_TEAMMATES_NO_GOALIE,
                                                      s.objAgent, d ); },
      OBJECT_TEAMMATE_7, 4.0 },
    { "nobody above the threshold",
      [&]( double *d ) { return wm.getClosestInSetTo( OBJECT_SET_OPPONENTS,
                                                      OBJECT_BALL, d, 1.01 ); },
      OBJECT_ILLEGAL, 1000.0 },
    { "to a position",
      [&]( double *d ) { return wm.getClosestInSetTo( OBJECT_SET_OPPONENTS,
                                                      VecPosition( 9, 1 ), d ); },
      OBJECT_OPPONENT_8, std::sqrt( 2.0 ) },
    { "to a position, with a threshold above the older one",
      [&]( double *d ) { return wm.getClosestInSetTo( OBJECT_SET_OPPONENTS,
                                                      VecPosition( 9, 1 ), d,
                                                      0.96 ); },
      OBJECT_OPPONENT_2, std::sqrt( 37.0 ) },
    { "closest to the agent: only those of the last visual message",
      [&]( double *d ) { return wm.getClosestRelativeInSet( OBJECT_SET_OPPONENTS,
                                                            d ); },
      OBJECT_OPPONENT_3, std::sqrt( 34.0 ) },
    { "furthest from the agent: the older one is left out",
      [&]( double *d ) { return wm.getFurthestRelativeInSet( OBJECT_SET_OPPONENTS,
                                                             d ); },
      OBJECT_OPPONENT_2, 8.0 },
    { "closest teammate to the agent is not the agent itself",
      [&]( double *d ) { return wm.getClosestRelativeInSet( OBJECT_SET_TEAMMATES,
                                                            d ); },
      OBJECT_TEAMMATE_7, 4.0 },
    { "furthest of a set with nothing seen",
      [&]( double *d ) { return wm.getFurthestRelativeInSet( OBJECT_SET_LINES,
                                                             d ); },
      OBJECT_ILLEGAL, -1000.0 },
  };
  for( const Case &c : cases )
  {
    // Starts at a value that no row expects, so a query that forgets to write the distance fails
    // the check.
    double dDist = 0;
    EXPECT_EQ( c.query( &dDist ), c.objExpected ) << c.strName;
    EXPECT_NEAR( dDist, c.dDistExpected, EPS ) << c.strName;
    // The distance output is optional: a null pointer must be accepted and must not change which
    // object is chosen.
    EXPECT_EQ( c.query( nullptr ), c.objExpected ) << c.strName;
  }
}

/*****************************************************************************/
/*                                 areas                                     */
/*****************************************************************************/

TEST( WorldModelQuery, AreasAreStrictAndTheSameInTheOwnFrameOfEitherSide )
{
  enum AreaT { IN_FIELD, BEFORE_GOAL, OWN_PENALTY, THEIR_PENALTY };
  struct Case { AreaT area; VecPosition pos; double dMargin; bool bExpected; };
  // The rows sit just inside and just outside each border. The margin shrinks the field on all
  // sides: with 1, x must stay below 51.5 and y below 33, so (52, 0) is out and (-51.4, 32.9) is
  // in. Before the goal, x = 34 is out, yet y = 8 still counts and 8.01 does not, so that area
  // includes its side borders.
  const std::vector<Case> cases = {
    { IN_FIELD,      VecPosition( 52.5, 0 ),     0, false },
    { IN_FIELD,      VecPosition( 52.4, 0 ),     0, true  },
    { IN_FIELD,      VecPosition( 0, 34 ),       0, false },
    { IN_FIELD,      VecPosition( 0, -33.9 ),    0, true  },
    { IN_FIELD,      VecPosition( 52, 0 ),       1, false },
    { IN_FIELD,      VecPosition( -51.4, 32.9 ), 1, true  },
    { BEFORE_GOAL,   VecPosition( 40, 8 ),       0, true  },
    { BEFORE_GOAL,   VecPosition( 40, 8.01 ),    0, false },
    { BEFORE_GOAL,   VecPosition( 34, 0 ),       0, false },
    { BEFORE_GOAL,   VecPosition( 34.1, -8 ),    0, true  },
    { BEFORE_GOAL,   VecPosition( -40, 0 ),      0, false },
    { OWN_PENALTY,   VecPosition( -40, 10 ),     0, true  },
    { OWN_PENALTY,   VecPosition( 40, 10 ),      0, false },  // theirs
    { OWN_PENALTY,   VecPosition( 36.1, -20.1 ), 0, false },
    { OWN_PENALTY,   VecPosition( -36, 0 ),      0, false },
    { OWN_PENALTY,   VecPosition( -40, 20.16 ),  0, false },
    { OWN_PENALTY,   VecPosition( -40, -20.1 ),  0, true  },
    { THEIR_PENALTY, VecPosition( 40, 10 ),      0, true  },
    { THEIR_PENALTY, VecPosition( -40, 10 ),     0, false },
    { THEIR_PENALTY, VecPosition( 36, 0 ),       0, false },
    { THEIR_PENALTY, VecPosition( 36.1, -20.1 ), 0, true  },
  };
  // Positions are in the team's own frame, where the own goal is at negative x whichever side is
  // played. The same table must therefore hold unchanged for both sides; a query that mixed in
  // global coordinates would fail for the right side.
  for( SideT side : { SIDE_LEFT, SIDE_RIGHT } )
  {
    QueryScene s( side );
    for( const Case &c : cases )
    {
      bool b = false;
      switch( c.area )
      {
        // The margin applies to this query alone; the rows for the other areas carry 0 and do not
        // pass it on.
        case IN_FIELD:      b = s.wm.isInField( c.pos, c.dMargin );   break;
        case BEFORE_GOAL:   b = s.wm.isBeforeGoal( c.pos );           break;
        case OWN_PENALTY:   b = s.wm.isInOwnPenaltyArea( c.pos );     break;
        case THEIR_PENALTY: b = s.wm.isInTheirPenaltyArea( c.pos );   break;
      }
      EXPECT_EQ( b, c.bExpected ) << "area " << c.area << " at " << c.pos
                                  << " margin " << c.dMargin << " side "
                                  << side;
    }
  }
}

// Outside a shoot-out the own penalty area is at negative x, as the previous test shows. Here it
// depends on both the agent's side and the side of the goal in use, so for a right side agent and
// the left goal the answers for x = 45 and x = -45 swap.
TEST( WorldModelQuery, OwnPenaltyAreaInAShootOutIsTheOneOfItsGoal )
{
  // The shoot-out is played at one goal; in the own frame of the right
  // side the left goal lies at the far end.
  struct Case
  {
    SideT       side, sidePenalty;
    VecPosition pos;
    bool        bExpected;
  };
  const std::vector<Case> cases = {
    { SIDE_LEFT, SIDE_LEFT, VecPosition( -45, 5 ), true },
    { SIDE_LEFT, SIDE_LEFT, VecPosition( 45, 5 ), false },
    { SIDE_RIGHT, SIDE_LEFT, VecPosition( 45, 5 ), true },
    { SIDE_RIGHT, SIDE_LEFT, VecPosition( -45, 5 ), false },
  };
  for( const Case &c : cases )
  {
    QueryScene s( c.side );
    // The play mode is what makes the query look at the penalty side, so both have to be set
    // before the call.
    s.wm.setPlayMode( PM_PENALTY_SETUP_LEFT );
    s.wm.setSidePenalty( c.sidePenalty );
    EXPECT_EQ( s.wm.isInOwnPenaltyArea( c.pos ), c.bExpected )
        << c.side << " " << c.pos;
  }
}

TEST( WorldModelQuery, SituationCodeByPosition )
{
  QueryScene s;
  struct Case { VecPosition pos; int iExpected; };
  // The points bracket the changes between codes. In the middle lane the code goes from 2 to 6
  // between x = 30 and x = 32; on the flank it goes from 3 to 4 between 24.9 and 30, and from 4 to
  // 5 between 30 and 38. Code 3 is expected at y = 15 as well as at y = -20, so both flanks are
  // treated alike.
  const std::vector<Case> cases = {
    { VecPosition( -10, 30 ), 1 }, { VecPosition( -5, 0 ), 2 },
    { VecPosition( 30, 0 ), 2 },   { VecPosition( 32, 0 ), 6 },
    { VecPosition( 10, 15 ), 3 },  { VecPosition( 24.9, -20 ), 3 },
    { VecPosition( 30, 20 ), 4 },  { VecPosition( 38, -20 ), 5 },
    { VecPosition( 40, -20 ), 5 },
  };
  for( const Case &c : cases )
    EXPECT_EQ( s.wm.getSit( c.pos ), c.iExpected ) << c.pos;
}

/*****************************************************************************/
/*                     ball states and confidence                            */
/*****************************************************************************/

TEST( WorldModelQuery, KickableAndCatchableBall )
{
  struct Case
  {
    const char *strName;
    VecPosition posAgent, posBall;
    int  iCyclesSinceCatch;   // -1: never caught
    bool bKickable, bCatchable;
  };
  // The catch rows behind the side follow from the limited turn. The ball at (-0.3, 0.8) from the
  // agent is still 0.3 off the axis after a turn of 90 degrees, within half the width of 0.5; at
  // (-0.6, 0.6) it is 0.6 off and out of reach. Both are under 0.9 m away, so they stay kickable.
  // The catch ban covers 5 cycles, and catching is possible again from the 6th.
  const std::vector<Case> cases = {
    { "ball at the feet in the own penalty area",
      VecPosition( -48, 0 ), VecPosition( -47, 0 ), -1, true, true },
    // kick distance 1.085, catchable_area_l 1.2 (the server's default)
    { "beyond the kick distance, within the catch area",
      VecPosition( -48, 0 ), VecPosition( -46.85, 0 ), -1, false, true },
    { "beyond the catch area",
      VecPosition( -48, 0 ), VecPosition( -46.7, 0 ), -1, false, false },
    { "in the opponents' penalty area",
      VecPosition( 48, 0 ), VecPosition( 47, 0 ), -1, true, false },
    { "outside the penalty area",
      VecPosition( -35, 0 ), VecPosition( -34, 0 ), -1, true, false },
    // the body faces +x; a catch turns at most 90 degrees from it, and its
    // area is a metre wide
    { "beside the body",
      VecPosition( -48, 0 ), VecPosition( -48, 1.0 ), -1, true, true },
    { "a little behind the side, within the area's width",
      VecPosition( -48, 0 ), VecPosition( -48.3, 0.8 ), -1, true, true },
    { "behind the side, beyond the area's width",
      VecPosition( -48, 0 ), VecPosition( -48.6, 0.6 ), -1, true, false },
    { "right behind the body",
      VecPosition( -48, 0 ), VecPosition( -48.9, 0 ), -1, true, false },
    { "the last cycle of the catch ban",
      VecPosition( -48, 0 ), VecPosition( -47, 0 ), 5, true, false },
    { "the first cycle after the catch ban",
      VecPosition( -48, 0 ), VecPosition( -47, 0 ), 6, true, true },
  };
  for( const Case &c : cases )
  {
    QueryScene s;
    s.setAgent( c.posAgent );
    s.setBall( c.posBall );
    // Rows with -1 leave the scene's own catch time alone, so the ban plays no part in them.
    if( c.iCyclesSinceCatch >= 0 )
      s.wm.setTimeLastCatch( Time( s.now( ) - c.iCyclesSinceCatch, 0 ) );
    EXPECT_EQ( s.wm.isBallKickable( ), c.bKickable ) << c.strName;
    EXPECT_EQ( s.wm.isBallCatchable( ), c.bCatchable )
        << c.strName << ", ball at "
        << s.wm.getRelativeDistance( OBJECT_BALL );
  }
}

TEST( WorldModelQuery, BallPossessionGoesToTheSideThatReachesTheBallFirst )
{
  struct Case
  {
    const char *strName;
    VecPosition posTeammate, posOpponent;
    bool bOurs;
  };
  // In the last row both players stand 0.5 m from the ball, so neither is faster by distance; the
  // tie must be settled in our favour.
  const std::vector<Case> cases = {
    { "teammate next to the ball", VecPosition( 10.5, 0 ),
      VecPosition( 20, 0 ), true },
    { "opponent next to the ball", VecPosition( 20, 0 ),
      VecPosition( 10.5, 0 ), false },
    { "both at it: the teammate counts", VecPosition( 10.5, 0 ),
      VecPosition( 9.5, 0 ), true },
  };
  for( const Case &c : cases )
  {
    QueryScene s;
    // Far from the ball, so that the agent, which is a teammate too, does not decide who gets
    // there first.
    s.setAgent( VecPosition( -30, 20 ) );
    s.setBall( VecPosition( 10, 0 ) );
    s.setPlayer( OBJECT_TEAMMATE_9, c.posTeammate );
    s.setPlayer( OBJECT_OPPONENT_4, c.posOpponent );
    EXPECT_EQ( s.wm.isBallInOurPossesion( ), c.bOurs ) << c.strName;
  }
}

TEST( WorldModelQuery, ConfidenceThresholdsLeaveOutTheAgent )
{
  // All three opponents share one position, so only their age can tell them apart. The ages place
  // the lower threshold between 0.87 and 0.89 and the higher one between 0.89 and 0.93. The agent
  // gets false from both queries despite full confidence, so callers cannot use them to ask about
  // the agent itself.
  QueryScene s;
  s.setAgent( VecPosition( 0, 0 ) );
  s.setPlayer( OBJECT_OPPONENT_2, VecPosition( 5, 0 ), 13 );  // 0.87
  s.setPlayer( OBJECT_OPPONENT_3, VecPosition( 5, 0 ), 11 );  // 0.89
  s.setPlayer( OBJECT_OPPONENT_4, VecPosition( 5, 0 ), 7 );   // 0.93
  struct Case { ObjectT o; bool bGood, bVeryGood; };
  const std::vector<Case> cases = {
    { OBJECT_OPPONENT_2, false, false },
    { OBJECT_OPPONENT_3, true,  false },
    { OBJECT_OPPONENT_4, true,  true  },
    { s.objAgent,        false, false },   // confidence 1
  };
  for( const Case &c : cases )
  {
    EXPECT_EQ( s.wm.isConfidenceGood( c.o ), c.bGood ) << c.o;
    EXPECT_EQ( s.wm.isConfidenceVeryGood( c.o ), c.bVeryGood ) << c.o;
  }
}

TEST( WorldModelQuery, ConfidenceStandsForAWholeNumberOfCycles )
{
  QueryScene s;
  // The result is the current time minus the age, so the clock needs a known value: at 50, a
  // confidence of 0.88 means 12 cycles and gives 38.
  s.setNow( 50 );
  struct Case { double dConf; Time timeExpected; };
  // 0.97 is not exact in binary; it must still mean 3 cycles, not 2.
  const std::vector<Case> cases = {
    { 1.0, Time( 50, 0 ) }, { 0.97, Time( 47, 0 ) }, { 0.88, Time( 38, 0 ) },
    { 0.9, Time( 40, 0 ) },
  };
  for( const Case &c : cases )
    EXPECT_EQ( s.wm.getTimeFromConfidence( c.dConf ), c.timeExpected )
        << c.dConf;
}

TEST( WorldModelQuery, SortOrdersLargestFirstAndMovesTheObjectsAlong )
{
  QueryScene s;
  // The two arrays are parallel: entry i of p belongs to value i of d, and the sort must swap both
  // together. Opponents 3 and 4 share the value 3 and are expected to keep their order.
  ObjectT p[] = { OBJECT_OPPONENT_1, OBJECT_OPPONENT_3, OBJECT_OPPONENT_2,
                  OBJECT_OPPONENT_4 };
  double  d[] = { 1, 3, 2, 3 };
  // Stops the test on failure, since the contents checked below mean nothing if the sort refused
  // to run.
  ASSERT_TRUE( s.wm.sort( p, d, 4 ) );
  EXPECT_EQ( std::vector<double>( d, d + 4 ), ( std::vector<double>{ 3, 3, 2, 1 } ) );
  EXPECT_EQ( std::vector<ObjectT>( p, p + 4 ),
             ( std::vector<ObjectT>{ OBJECT_OPPONENT_3, OBJECT_OPPONENT_4,
                                     OBJECT_OPPONENT_2, OBJECT_OPPONENT_1 } ) );

  // Has to exist before the failing call so that the message lands in the capture. A null array
  // must give false and a report on the error stream rather than a crash.
  CaptureStream err( std::cerr );
  EXPECT_FALSE( s.wm.sort( nullptr, d, 4 ) );
  // A reverse search limited to position 0 finds the text only at the very start, so this checks
  // the prefix and leaves the rest of the message free.
  EXPECT_EQ( err.text( ).rfind( "(WorldModel::sort)", 0 ), 0u );
}

/*****************************************************************************/
/*                             offside line                                  */
/*****************************************************************************/

TEST( WorldModelQuery, OffsideLineIsTheSecondLastDefenderOrTheBall )
{
  struct Opp { ObjectT o; VecPosition pos; int iAge; };
  struct Case
  {
    const char      *strName;
    std::vector<Opp> opponents;
    double           dBallX;
    double           dCommX;     // communicated offside line
    int              iCommAge;   // -1: none heard
    double           dOffsideX;
    double           dOffsideXNoComm;
    ObjectT          objDefender;
  };
  const Opp back1{ OBJECT_OPPONENT_4, VecPosition( 20, 0 ), 0 };
  const Opp back2{ OBJECT_OPPONENT_5, VecPosition( 30, 5 ), 0 };
  const Opp goalie{ OBJECT_OPPONENT_1, VecPosition( 50, 0 ), 0 };
  // The line is the largest of the half-way line, the ball's x and the second last defender's x,
  // with the goalkeeper counted as last. Unseen, he is assumed behind the others, so defenders at
  // 20 and 30 give 30. An opponent beyond 36 takes that last place himself, so 20 and 40 give 20.
  // A ball at 35 moves the line but not the defender reported. A heard line counts up to an age of
  // 2 cycles, and only if it lies further forward.
  const std::vector<Case> cases = {
    { "nobody seen, ball in the own half: the half-way line",
      {}, -10, 0, -1, 0, 0, OBJECT_ILLEGAL },
    { "nobody seen, ball ahead", {}, 15, 0, -1, 15, 15, OBJECT_ILLEGAL },
    { "opponents in their own half do not count",
      { { OBJECT_OPPONENT_2, VecPosition( -10, 0 ), 0 },
        { OBJECT_OPPONENT_3, VecPosition( -20, 0 ), 0 } },
      -5, 0, -1, 0, 0, OBJECT_ILLEGAL },
    { "goalkeeper unseen: it is assumed behind the last defender",
      { back1, back2 }, 0, 0, -1, 30, 30, OBJECT_OPPONENT_5 },
    { "goalkeeper seen: the second last",
      { back1, back2, goalie }, 0, 0, -1, 30, 30, OBJECT_OPPONENT_5 },
    { "a defender beyond 36 without a goalkeeper: the second last",
      { back1, { OBJECT_OPPONENT_6, VecPosition( 40, 20 ), 0 } }, 0, 0, -1,
      20, 20, OBJECT_OPPONENT_4 },
    { "an opponent of too little confidence is left out",
      { back1, back2, goalie, { OBJECT_OPPONENT_7, VecPosition( 40, 0 ), 15 } },
      0, 0, -1, 30, 30, OBJECT_OPPONENT_5 },
    { "the ball ahead of the defenders", { back1, back2, goalie }, 35, 0, -1,
      35, 35, OBJECT_OPPONENT_5 },
    { "a line heard 2 cycles ago", { back1, back2, goalie }, 0, 38, 2,
      38, 30, OBJECT_OPPONENT_5 },
    { "a line heard 3 cycles ago is too old", { back1, back2, goalie }, 0, 38,
      3, 30, 30, OBJECT_OPPONENT_5 },
    { "a heard line behind the seen one", { back1, back2, goalie }, 0, 25, 0,
      30, 30, OBJECT_OPPONENT_5 },
  };
  for( const Case &c : cases )
  {
    QueryScene s;
    s.setAgent( VecPosition( -20, 0 ) );
    s.setBall( VecPosition( c.dBallX, 10 ) );
    for( const Opp &opp : c.opponents )
      s.setPlayer( opp.o, opp.pos, opp.iAge );
    // Goes through the test peer to set the heard line and its time directly, without composing a
    // message. Rows with -1 keep the state of a scene that has heard nothing.
    if( c.iCommAge >= 0 )
      WorldModelTestPeer::setCommOffsideX( s.wm, c.dCommX,
                                           Time( s.now( ) - c.iCommAge, 0 ) );
    double dX = -1;
    EXPECT_EQ( s.wm.getLastOpponentDefender( &dX ), c.objDefender ) << c.strName;
    // The flag says whether a heard line may take part. Asking both ways on the same scene shows
    // that it changes only this answer: 38 with it and 30 without it for the line heard 2 cycles
    // ago.
    EXPECT_NEAR( s.wm.getOffsideX( true ), c.dOffsideX, EPS ) << c.strName;
    EXPECT_NEAR( s.wm.getOffsideX( false ), c.dOffsideXNoComm, EPS )
        << c.strName;
  }
}

/*****************************************************************************/
/*                          strategic positions                              */
/*****************************************************************************/

// Player 10 of the offensive 4-3-3 (index 9, an attacker): home (8, 0),
// attraction 0.5 in x and 0.25 in y, x between -12 and 45. So the place is
// x = 8 + 0.5 * ball x, at most the forward limit, y = 0.25 * ball y, for
// the ball position and limit that the play mode gives.
TEST( WorldModelQuery, StrategicPositionFollowsThePlayModesBallAndLimit )
{
  struct Case
  {
    const char *strName;
    PlayModeT   pm;
    VecPosition posBall, velBall;
    int         iBallAge;
    bool        bOurBall;         // a teammate or an opponent at the ball
    int         iCyclesSinceCatch;   // -1: none
    VecPosition posExpected;
  };
  const VecPosition rest( 0, 0 );
  // Each row can be traced with the formula above. Their free kick with the ball at (10, 4) takes
  // the ball as x = 5, so 8 + 2.5 = 10.5, cut to the limit 10 - 1.5 = 8.5, and y = 0.25 * 4 = 1.
  // With our ball at x = 10 it is taken as 15, so 15.5 is cut to the ball's 10. In the last row
  // the speed decays by 0.94 per cycle, giving a ball x of about -37.18 and a place of about
  // -10.59, still above the lower bound -12.
  const std::vector<Case> cases = {
    { "before kick-off: ball at the centre, never beyond -2",
      PM_BEFORE_KICK_OFF, VecPosition( 20, 10 ), rest, 0, false, -1,
      VecPosition( -2, 0 ) },
    { "play on: the ball as it is, limit -0.5 at least",
      PM_PLAY_ON, VecPosition( -20, 8 ), rest, 0, false, -1,
      VecPosition( -2, 2 ) },
    { "own goal kick: ball x taken as -21.25",
      PM_GOAL_KICK_LEFT, VecPosition( -47, 9 ), rest, 0, false, -1,
      VecPosition( -2.625, 2.25 ) },
    { "just after a catch: ball x taken as -21.25",
      PM_PLAY_ON, VecPosition( -45, 5 ), rest, 0, false, 10,
      VecPosition( -2.625, 1.25 ) },
    { "ball not believed: the centre",
      PM_PLAY_ON, VecPosition( 30, 10 ), rest, 15, false, -1,
      VecPosition( 8, 0 ) },
    { "their goal kick: ball x taken as 26",
      PM_GOAL_KICK_RIGHT, VecPosition( 47, -9 ), rest, 0, false, -1,
      VecPosition( 21, -2.25 ) },
    { "their free kick near their goal: ball x taken as 26",
      PM_FREE_KICK_RIGHT, VecPosition( 40, 0 ), rest, 0, false, -1,
      VecPosition( 21, 0 ) },
    { "their free kick: 5 back, limit 1.5 behind the ball",
      PM_FREE_KICK_RIGHT, VecPosition( 10, 4 ), rest, 0, false, -1,
      VecPosition( 8.5, 1 ) },
    { "own offside: limit half a metre behind the ball",
      PM_OFFSIDE_LEFT, VecPosition( 10, 0 ), rest, 0, false, -1,
      VecPosition( 9.5, 0 ) },
    { "our ball: 5 ahead, limit the ball ahead of player 10",
      PM_PLAY_ON, VecPosition( 10, 4 ), rest, 0, true, -1,
      VecPosition( 10, 1 ) },
    { "ball deep in the own half: where it is 3 cycles later",
      PM_PLAY_ON, VecPosition( -40, 10 ), VecPosition( 1, 0 ), 0, false, -1,
      VecPosition( 8 + 0.5 * ( -40 + 1 + 0.94 + 0.94 * 0.94 ), 2.5 ) },
  };
  for( const Case &c : cases )
  {
    QueryScene s;
    s.wm.setPlayMode( c.pm );
    s.setAgent( VecPosition( -30, -20 ) );
    // Used in place of setBall because a row also sets the ball's velocity and age. An age of 15
    // leaves 0.85, which makes the ball not believed, and the prediction in the last row needs the
    // velocity.
    s.wm.processSeeGlobalInfo( OBJECT_BALL, Time( s.now( ) - c.iBallAge, 0 ),
                               c.posBall, c.velBall, 0, 0 );
    // Player 10 himself, at x = 5. The row with our ball depends on this, as its limit applies
    // while the ball is ahead of him.
    s.setPlayer( OBJECT_TEAMMATE_10, VecPosition( 5, 0 ) );
    // An opponent just behind the ball does not move the offside line.
    VecPosition posAtBall = c.posBall + VecPosition( c.bOurBall ? 0.5 : -0.5, 0 );
    // Whoever stands half a metre from the ball decides possession, and with it whether the ball
    // is taken 5 further ahead.
    s.setPlayer( c.bOurBall ? OBJECT_TEAMMATE_9 : OBJECT_OPPONENT_3, posAtBall );
    if( c.iCyclesSinceCatch >= 0 )
      s.wm.setTimeLastCatch( Time( s.now( ) - c.iCyclesSinceCatch, 0 ) );

    // Index 9 is player 10, as indices start at 0. With FT_ILLEGAL as the formation, the expected
    // places are those of the 4-3-3 described above.
    VecPosition pos = s.wm.getStrategicPosition( 9, FT_ILLEGAL );
    EXPECT_NEAR( pos.getX( ), c.posExpected.getX( ), 1e-6 ) << c.strName;
    EXPECT_NEAR( pos.getY( ), c.posExpected.getY( ), 1e-6 ) << c.strName;
  }
}

// An index of -1 stands for the agent, so it must give the same place as the agent's own index 4.
// Naming a formation replaces the current one for that call only in the sense tested here: player
// 10 gets his kick-off place with y = 0, although the ball at y = 8 would pull him to y = 2 in the
// 4-3-3.
TEST( WorldModelQuery, StrategicPositionOfTheAgentAndOfAnotherFormation )
{
  QueryScene s;                       // the agent is index 4 in the formation
  s.setAgent( VecPosition( -30, -20 ) );
  s.setBall( VecPosition( -20, 8 ) );
  s.setPlayer( OBJECT_OPPONENT_3, VecPosition( -19.5, 8 ) );
  EXPECT_EQ( s.wm.getStrategicPosition( -1, FT_ILLEGAL ),
             s.wm.getStrategicPosition( 4, FT_ILLEGAL ) );
  // The initial formation does not follow the ball.
  EXPECT_EQ( s.wm.getStrategicPosition( 9, FT_INITIAL ), VecPosition( -10.5, 0 ) );

  CaptureStream err( std::cerr );
  // The returned position is ignored; the row of valid indices ends before 12, and what matters is
  // that the call reports the number it was given.
  s.wm.getStrategicPosition( 12, FT_ILLEGAL );
  EXPECT_NE( err.text( ).find( "WM:getStrategicPosition with player nr 12" ),
             std::string::npos );
}

/*****************************************************************************/
/*                      direction of the widest gap                          */
/*****************************************************************************/

TEST( WorldModelQuery, WidestGapBetweenOpponents )
{
  struct Case
  {
    const char              *strName;
    std::vector<VecPosition> opponents;   // opponents 2, 3, ... in this order
    VecPosition              posOrg;
    AngDeg                   angMin, angMax;
    AngDeg                   angExpected, angHalfExpected;
  };
  auto polar = []( double d, AngDeg a ) {
    return VecPosition::getVecPositionFromPolar( d, a );
  };
  const VecPosition org( 0, 0 );
  // The window ends act through virtual opponents, mirrored so that the end itself is the middle
  // of the outer gap. With opponents at -15 and 5 in the window -20 to 20, the lower one is at -25
  // and the upper at 35. The gaps are 10, 20 and 30 wide, so the last wins with its middle at 20
  // and half width 15. With one opponent at 0 both gaps are 40 wide and the lower is kept. With
  // nobody, the whole window is the gap.
  const std::vector<Case> cases = {
    { "nobody: the middle of the window", {}, org, -20, 20, 0, 20 },
    { "nobody, another window", {}, org, 10, 50, 30, 20 },
    { "one opponent in the middle: both virtual bounds, the first gap wins",
      { polar( 10, 0 ) }, org, -20, 20, -20, 20 },
    { "an opponent just outside: both bounds are mirrored at it",
      { polar( 10, 25 ) }, org, -20, 20, -20, 45 },
    { "an opponent out of range does not count",
      { polar( 25, 0 ) }, org, -20, 20, 0, 20 },
    { "two opponents: the gap at the upper bound",
      { polar( 10, -15 ), polar( 10, 5 ) }, org, -20, 20, 20, 15 },
    { "a window without width", {}, org, 10, 10, 10, 0 },
  };
  for( const Case &c : cases )
  {
    QueryScene s;
    s.setAgent( c.posOrg );
    for( size_t i = 0; i < c.opponents.size( ); i++ )
      s.setPlayer( SoccerTypes::getOpponentObjectFromIndex( (int)i + 1 ),
                   c.posOrg + c.opponents[i] );
    AngDeg angHalf = -1;
    // The last argument is the range: an opponent 25 m away is ignored, one at 10 m counts.
    AngDeg ang = s.wm.getDirectionOfWidestAngle( c.posOrg, c.angMin, c.angMax,
                                                 &angHalf, 20 );
    EXPECT_NEAR( ang, c.angExpected, 1e-6 ) << c.strName;
    EXPECT_NEAR( angHalf, c.angHalfExpected, 1e-6 ) << c.strName;
    EXPECT_NEAR( s.wm.getDirectionOfWidestAngle( c.posOrg, c.angMin, c.angMax,
                                                 nullptr, 20 ),
                 c.angExpected, 1e-6 ) << c.strName;
  }
}

TEST( WorldModelQuery, WidestGapKeepsAMarginToTheGoalkeeper )
{
  // Shooting from (40, 5) between the posts; the goalkeeper stands by the
  // near post, so the window ends 33 degrees below him and the answer is
  // the far post.
  QueryScene s;
  VecPosition posOrg( 40, 5 );
  s.setAgent( posOrg );
  VecPosition posGoalie( 51, 6 );
  s.setPlayer( OBJECT_OPPONENT_1, posGoalie );
  // The margin depends on this opponent being taken for the goalkeeper. If he were not, the angles
  // below would be testing the ordinary case, so the test stops here.
  ASSERT_EQ( s.wm.getOppGoalieType( ), OBJECT_OPPONENT_1 );
  double dHalfGoal = s.SS.getGoalWidth( ) / 2;
  // The posts seen from the shooting point bound the window. With a goal 14.02 m wide this runs
  // from about -43.9 to 9.1 degrees, and the goalkeeper is at about 5.2, so the upper end comes
  // down to about -27.8.
  AngDeg angMin = ( VecPosition( 52.5, -dHalfGoal ) - posOrg ).getDirection( );
  AngDeg angMax = ( VecPosition( 52.5, dHalfGoal ) - posOrg ).getDirection( );
  AngDeg angGoalie = ( posGoalie - posOrg ).getDirection( );

  AngDeg angHalf;
  AngDeg ang = s.wm.getDirectionOfWidestAngle( posOrg, angMin, angMax,
                                               &angHalf, 20 );
  EXPECT_NEAR( ang, angMin, 1e-6 );
  // The gap between the goalkeeper and his mirror image at the far post is centred on that post,
  // so its half width is the full angle from post to goalkeeper, about 49 degrees. The margin
  // narrows where the shot may go, not the gap that is reported.
  EXPECT_NEAR( angHalf, angGoalie - angMin, 1e-6 );
}

}
