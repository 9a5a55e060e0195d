// Tracking of the other players: players seen without a number are put on
// a slot, objects missing from a view that should have shown them are moved
// or forgotten, the speed of a seen player is bounded, and the chance of a
// tackle follows the player's reach.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "PerceptionFixture.h"

namespace
{

// The agent stands at the centre spot looking along the x axis with a
// normal view (half width 45 degrees, reliable cone 29.25 degrees).
struct TrackingScene : public Perception
{
  // With the agent at the origin facing 0, relative and global coordinates coincide: a player seen
  // at 13 m in direction 0 is at (13, 0). The tests rely on this when they compare seen distances
  // with global positions.
  TrackingScene( ) { placeAgent( VecPosition( 0, 0 ), 0 ); }

  // A player of unknown number (or team) in this cycle's visual message.
  // The identity range is the whole team (or both) unless given.
  void seeUnknown( ObjectT objKind, double dDist, int iDir,
                   ObjectT objMin = OBJECT_ILLEGAL,
                   ObjectT objMax = OBJECT_ILLEGAL )
  {
    // The two defaults test different kinds, so that OBJECT_PLAYER_UNKNOWN takes the else branch
    // in both and gets the range from OBJECT_TEAMMATE_1 to OBJECT_OPPONENT_11. A bound passed by
    // the caller is left as it is.
    if( objMin == OBJECT_ILLEGAL )
      objMin = objKind == OBJECT_OPPONENT_UNKNOWN ? OBJECT_OPPONENT_1
                                                  : OBJECT_TEAMMATE_1;
    if( objMax == OBJECT_ILLEGAL )
      objMax = objKind == OBJECT_TEAMMATE_UNKNOWN ? OBJECT_TEAMMATE_11
                                                  : OBJECT_OPPONENT_11;
    // Speed and angles are passed as unknown, which leaves distance, direction and the identity
    // range to decide which slot the player gets.
    wm.processNewObjectInfo( objKind, now( ), dDist, iDir, UnknownDoubleValue,
                             UnknownDoubleValue, UnknownAngleValue,
                             UnknownAngleValue, false, objMin, objMax,
                             UnknownDoubleValue, false );
  }

  // The slot that took a player seen now at that distance, or OBJECT_ILLEGAL.
  ObjectT slotSeenAt( double dDist )
  {
    // Indices below MAX_TEAMMATES are teammates and the rest opponents, shifted down by
    // MAX_TEAMMATES, so both teams must have the same number of slots.
    for( int i = 0; i < 2 * MAX_TEAMMATES; i++ )
    {
      ObjectT o = i < MAX_TEAMMATES
                    ? SoccerTypes::getTeammateObjectFromIndex( i )
                    : SoccerTypes::getOpponentObjectFromIndex( i - MAX_TEAMMATES );
      // Being seen now is not enough: a row may also place a known teammate in this cycle, such as
      // teammate 3 at 10 m beside an unknown player at 10.5 m. The distance tells the two apart,
      // so a row must not use the same distance for both.
      if( o != AGENT && wm.getTimeLastSeen( o ) == now( ) &&
          fabs( wm.getRelativeDistance( o ) - dDist ) < 1e-9 )
        return o;
    }
    return OBJECT_ILLEGAL;
  }
};

// The table tests build a new TrackingScene per row and leave the inherited one alone; the speed
// test works on the inherited scene directly.
struct PlayerTracking : public ::testing::Test, public TrackingScene
{
};

/*****************************************************************************/
/************************* mapping of unknown players ************************/
/*****************************************************************************/

TEST_F( PlayerTracking, UnknownPlayerTakesTheSlotItCanBe )
{
  struct Case
  {
    const char *strName;
    // Runs on the row's own scene before the unknown player is reported, so the beliefs it sets
    // are older than the message or, with age 0, part of the same cycle.
    std::function<void( TrackingScene & )> setup;
    ObjectT     objKind;
    double      dDist;
    int         iDir;
    ObjectT     objExpected;          // OBJECT_ILLEGAL: kept apart
    ObjectT     objMin = OBJECT_ILLEGAL;  // the message's identity range
    ObjectT     objMax = OBJECT_ILLEGAL;
  };
  const std::vector<Case> cases = {
    { "3 m from a teammate seen 2 cycles ago: that teammate",
      []( TrackingScene &f ) {
        // Two cycles at the maximal speed of 1.2 make the 2.4 m named in the next row, and 2 m are
        // added to that. The player seen at 13 m is 3 m away, inside 4.4 m; the one at 15 m is 5 m
        // away, outside it.
        f.believe( OBJECT_TEAMMATE_3, VecPosition( 10, 0 ), 2 );
        // Gives the slot a type of its own, so that the check after the mapping has something to
        // compare.
        f.wm.setHeteroPlayerType( OBJECT_TEAMMATE_3, 4 ); },
      OBJECT_TEAMMATE_UNKNOWN, 13, 0, OBJECT_TEAMMATE_3 },
    { "5 m from it, farther than 2.4 + 2: kept apart, no number guessed",
      []( TrackingScene &f ) {
        f.believe( OBJECT_TEAMMATE_3, VecPosition( 10, 0 ), 2 ); },
      OBJECT_TEAMMATE_UNKNOWN, 15, 0, OBJECT_ILLEGAL },
    { "next to a teammate seen in this message: not that one, kept apart",
      []( TrackingScene &f ) {
        // Age 0 means that the teammate was itself seen in this cycle. Its slot is taken, although
        // it is just 0.5 m from the unknown player.
        f.believe( OBJECT_TEAMMATE_3, VecPosition( 10, 0 ), 0 ); },
      OBJECT_TEAMMATE_UNKNOWN, 10.5, 0, OBJECT_ILLEGAL },
    { "next to a teammate the message order rules out: kept apart",
      []( TrackingScene &f ) {
        f.believe( OBJECT_TEAMMATE_3, VecPosition( 10, 0 ), 2 ); },
      OBJECT_TEAMMATE_UNKNOWN, 10.5, 0, OBJECT_ILLEGAL, OBJECT_TEAMMATE_4,
      OBJECT_TEAMMATE_6 },
    { "the one of two near teammates the message order allows",
      []( TrackingScene &f ) {
        // Teammate 3 is nearer (0.5 m against 1.5 m) but lies below the range that starts at
        // teammate 4, so the range has to win over the distance.
        f.believe( OBJECT_TEAMMATE_3, VecPosition( 10, 0 ), 2 );
        f.believe( OBJECT_TEAMMATE_4, VecPosition( 12, 0 ), 2 ); },
      OBJECT_TEAMMATE_UNKNOWN, 10.5, 0, OBJECT_TEAMMATE_4, OBJECT_TEAMMATE_4,
      OBJECT_TEAMMATE_6 },
    { "an opponent 1 m from a tracked opponent: that opponent",
      []( TrackingScene &f ) {
        // 20.9 m at 17 degrees is about (19.99, 6.11), which is 1.1 m from the believed position.
        f.believe( OBJECT_OPPONENT_7, VecPosition( 20, 5 ), 3 ); },
      OBJECT_OPPONENT_UNKNOWN, 20.9, 17, OBJECT_OPPONENT_7 },
    { "an opponent far from all: kept apart",
      []( TrackingScene &f ) {
        f.believe( OBJECT_OPPONENT_7, VecPosition( -20, 5 ), 3 ); },
      OBJECT_OPPONENT_UNKNOWN, 20.9, 17, OBJECT_ILLEGAL },
    { "unknown team 30 m away, far from everybody tracked: kept apart",
      []( TrackingScene &f ) {
        f.believe( OBJECT_TEAMMATE_3, VecPosition( 10, 0 ), 2 ); },
      OBJECT_PLAYER_UNKNOWN, 30, 0, OBJECT_ILLEGAL },
    { "unknown team 1 m from a tracked opponent: that opponent",
      []( TrackingScene &f ) {
        // The message does not tell the team, so the range covers both teams and an opponent slot
        // can be chosen.
        f.believe( OBJECT_OPPONENT_7, VecPosition( 29, 0 ), 2 ); },
      OBJECT_PLAYER_UNKNOWN, 30, 0, OBJECT_OPPONENT_7 },
  };
  for( const Case &c : cases )
  {
    TrackingScene f;
    c.setup( f );
    // Read before the mapping, since the mapping is what could change it. For rows that expect no
    // slot the value is not compared.
    int iType = f.wm.getHeteroPlayerType( c.objExpected );
    f.seeUnknown( c.objKind, c.dDist, c.iDir, c.objMin, c.objMax );
    f.wm.mapUnknownPlayers( f.now( ) );

    EXPECT_EQ( f.slotSeenAt( c.dDist ), c.objExpected ) << c.strName;
    // The list of unknown players has to be empty in both outcomes: a player is either put on a
    // slot or counted as unmatched, not left waiting for the next call.
    EXPECT_EQ( WorldModelTestPeer::nrUnknownPlayers( f.wm ), 0 ) << c.strName;
    EXPECT_EQ( f.wm.getNrUnmatchedPlayers( ),
               c.objExpected == OBJECT_ILLEGAL ? 1 : 0 ) << c.strName;
    if( c.objExpected != OBJECT_ILLEGAL )
    {
      // A guess, not an identity that was seen; the slot's type stays.
      EXPECT_FALSE( f.wm.isKnownPlayer( c.objExpected ) ) << c.strName;
      EXPECT_EQ( f.wm.getHeteroPlayerType( c.objExpected ), iType ) << c.strName;
    }
  }
}

/*****************************************************************************/
/****************************** ghost removal ********************************/
/*****************************************************************************/

TEST_F( PlayerTracking, OpponentMissingFromTheView )
{
  enum Outcome { FORGOTTEN, LEFT, AT_CONE_EDGE, AT_FEELING_DISTANCE };
  struct Case
  {
    const char *strName;
    AngDeg  angRel;
    double  dDist;
    int     iAge;                   // cycles since it was seen
    Outcome outcome;
  };
  // At 10 m, going from 24.25 to the view edge at 45 degrees is a way of about 3.6 m. Five cycles
  // at speed 1.2 cover 6 m, one cycle covers 1.2 m. From 4.25 degrees the way is about 7 m, too
  // far even for five cycles, so that opponent is forgotten.
  const std::vector<Case> cases = {
    { "5 degrees inside the cone, could have walked out: at the edge",
      24.25, 10, 5, AT_CONE_EDGE },
    { "the same, seen a cycle ago: could not have, left",
      24.25, 10, 1, LEFT },
    { "25 degrees inside the cone: forgotten", 4.25, 10, 5, FORGOTTEN },
    { "on the other side of the view: at that edge", -24.25, 10, 5,
      AT_CONE_EDGE },
    { "outside the reliable cone: left", 35, 10, 5, LEFT },
    { "within the feeling distance behind: at the feeling distance",
      180, 2, 1, AT_FEELING_DISTANCE },
  };
  for( const Case &c : cases )
  {
    TrackingScene f;
    VecPosition pos = VecPosition::getVecPositionFromPolar( c.dDist, c.angRel );
    f.believe( OBJECT_OPPONENT_2, pos, c.iAge );
    f.wm.removeGhosts( );

    VecPosition posAfter = f.wm.getGlobalPosition( OBJECT_OPPONENT_2 );
    // Time( -1, 0 ) as the time last seen is the mark of a forgotten object.
    bool bForgotten = f.wm.getTimeLastSeen( OBJECT_OPPONENT_2 ) == Time( -1, 0 );
    EXPECT_EQ( bForgotten, c.outcome == FORGOTTEN ) << c.strName;
    // This holds for LEFT and for FORGOTTEN alike: forgetting resets the time last seen but must
    // leave the old position in place.
    VecPosition posExpected = pos;
    // The opponent is moved to the edge of the whole view at 45 degrees, not to that of the
    // reliable cone at 29.25, on the side where it was believed. Its distance stays the same.
    if( c.outcome == AT_CONE_EDGE )
      posExpected = VecPosition::getVecPositionFromPolar(
                      c.dDist, c.angRel > 0 ? 45 : -45 );
    else if( c.outcome == AT_FEELING_DISTANCE )
      posExpected = VecPosition::getVecPositionFromPolar( 3.0, c.angRel );
    EXPECT_LT( posAfter.getDistanceTo( posExpected ), 1e-9 ) << c.strName;
    if( c.outcome == AT_CONE_EDGE || c.outcome == AT_FEELING_DISTANCE )
    {
      // A moved opponent carries the current time on its position, though it was not seen in this
      // cycle.
      EXPECT_EQ( f.wm.getTimeGlobalPosition( OBJECT_OPPONENT_2 ), f.now( ) )
          << c.strName;
    }
  }
}

TEST_F( PlayerTracking, TeammateAndBallMissingFromTheView )
{
  struct Case
  {
    const char *strName;
    ObjectT     o;
    VecPosition pos;
    bool        bOpponentAtIt;      // an unseen opponent 0.14 m from it
    bool        bForgotten;
  };
  // The point (10, 1) lies at 5.7 degrees, inside the reliable cone. (10, 9) lies at 42 degrees:
  // within the view's 45 but outside the cone, so its absence proves nothing. Unlike an opponent,
  // a missing teammate or ball is not moved to an edge.
  const std::vector<Case> cases = {
    { "teammate in the cone", OBJECT_TEAMMATE_3, VecPosition( 10, 1 ), false,
      true },
    { "teammate outside the cone", OBJECT_TEAMMATE_3, VecPosition( 10, 9 ),
      false, false },
    { "ball in the cone", OBJECT_BALL, VecPosition( 10, 1 ), false, true },
    { "ball within the feeling distance behind", OBJECT_BALL,
      VecPosition( -2, 0 ), false, true },
    { "ball outside the cone, out of feeling", OBJECT_BALL,
      VecPosition( 10, 9 ), false, false },
    { "ball in the cone with an opponent at it", OBJECT_BALL,
      VecPosition( 4, 0.5 ), true, false },
  };
  for( const Case &c : cases )
  {
    TrackingScene f;
    f.believe( c.o, c.pos, 1 );
    VecPosition posOpp = c.pos + VecPosition( 0.1, 0.1 );
    // The opponent is as old as the ball and also absent from the view, so it can stand for what
    // hides the ball.
    if( c.bOpponentAtIt )
      f.believe( OBJECT_OPPONENT_6, posOpp, 1 );
    f.wm.removeGhosts( );
    EXPECT_EQ( f.wm.getTimeLastSeen( c.o ) == Time( -1, 0 ), c.bForgotten )
        << c.strName;
    if( c.bOpponentAtIt )
    {
      // The opponent hides the ball: it is where the opponent is.
      EXPECT_EQ( f.wm.getGlobalPosition( c.o ), posOpp ) << c.strName;
    }
  }
}

/*****************************************************************************/
/**************************** seen players ***********************************/
/*****************************************************************************/

TEST_F( PlayerTracking, SeenSpeedIsBoundedByTheServersLimit )
{
  // The bound for noise is 1.2 * ( 1 + 0.1 ) = 1.32. A speed of 1.3 is below it and is kept as
  // seen, while 2.0 is above it and is cut to 1.2, not to 1.32.
  struct Case { double dSeenSpeed, dSpeed; };
  // Maximal speed 1.2 with player rand 0.1: up to 1.32 may be noise.
  const std::vector<Case> cases = { { 2.0, 1.2 }, { 1.3, 1.3 }, { 0.5, 0.5 } };
  for( const Case &c : cases )
  {
    // The player is straight ahead and its direction does not change, so the change of distance is
    // its whole speed. Each pass reports the same teammate in the same cycle and replaces the
    // values of the pass before.
    wm.processNewObjectInfo( OBJECT_TEAMMATE_3, now( ), 10, 0, c.dSeenSpeed, 0,
                             0, 0, false, OBJECT_ILLEGAL, OBJECT_ILLEGAL,
                             UnknownDoubleValue, false );
    VecPosition pos, vel;
    ASSERT_TRUE( wm.calculateStatePlayer( OBJECT_TEAMMATE_3, &pos, &vel ) );
    EXPECT_NEAR( vel.getMagnitude( ), c.dSpeed, 1e-9 ) << c.dSeenSpeed;
    EXPECT_LT( pos.getDistanceTo( VecPosition( 10, 0 ) ), 1e-9 );
  }
}

/*****************************************************************************/
/**************************** tackle probability *****************************/
/*****************************************************************************/

TEST_F( PlayerTracking, TackleProbabilityFollowsTheReach )
{
  // Tackle reach 2 ahead and 0.5 behind, width 1, exponent 6.
  struct Case
  {
    const char *strName;
    // OBJECT_ILLEGAL stands for the agent itself here; no other player is then placed.
    ObjectT     o;
    VecPosition posBall;
    int         iAge;                // cycles since o was seen
    bool        bSeeThisCycle;       // the last visual message is of now
    double      dProb;
  };
  // The failure chance adds one term per axis, ( offset / reach ) to the power 6. Half the reach
  // gives 0.5^6 = 0.015625, so the chance is 0.984375; half the width as well takes off a second
  // such term and gives 0.96875.
  const double p6 = pow( 0.5, 6 );
  // The opponent is believed at (3, 0) with the ball at the origin. Coming 2.1 m nearer leaves 0.9
  // m of a reach of 2, so the failure chance is 0.45^6, about 0.0083.
  const std::vector<Case> cases = {
    { "agent, ball at the reach", OBJECT_ILLEGAL, VecPosition( 2, 0 ), 0, true, 0.0 },
    { "agent, ball at half the reach", OBJECT_ILLEGAL, VecPosition( 1, 0 ), 0,
      true, 1 - p6 },
    { "agent, ball half aside too", OBJECT_ILLEGAL, VecPosition( 1, 0.5 ), 0,
      true, 1 - 2 * p6 },
    { "agent, ball behind at half the back reach", OBJECT_ILLEGAL,
      VecPosition( -0.25, 0 ), 0, true, 1 - p6 },
    { "opponent 3 m off, seen now: out of reach", OBJECT_OPPONENT_2,
      VecPosition( 0, 0 ), 0, true, 0.0 },
    { "seen 3 cycles ago: came 2.1 m nearer, facing the ball",
      OBJECT_OPPONENT_2, VecPosition( 0, 0 ), 3, false,
      1 - pow( 0.9 / 2.0, 6 ) },
    { "not in this cycle's view: would have been felt, so 3 m off",
      OBJECT_OPPONENT_2, VecPosition( 0, 0 ), 3, true, 0.0 },
  };
  for( const Case &c : cases )
  {
    TrackingScene f;
    // Body angle 180 turns the opponent at (3, 0) towards the ball at the origin, so the forward
    // reach applies.
    if( c.o != OBJECT_ILLEGAL )
      f.believe( c.o, VecPosition( 3, 0 ), c.iAge, VecPosition( 0, 0 ), 180 );
    // With the last visual message a cycle old, the opponent's absence from it says nothing about
    // now, and it may have come nearer. With a message of now, it would have been felt within 3 m.
    if( ! c.bSeeThisCycle )
      WorldModelTestPeer::setTimeLastSeeMessage( f.wm, f.now( ) - 1 );
    // The method takes a pointer to a position that is not const, and the row is const, hence the
    // copy.
    VecPosition posBall = c.posBall;
    EXPECT_NEAR( f.wm.getProbTackleSucceeds( c.o, 0, &posBall ), c.dProb, 1e-9 )
        << c.strName;
  }
}

} // namespace
