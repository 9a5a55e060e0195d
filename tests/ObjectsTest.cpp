/*
 * Checks the rules by which field objects and stamina store, limit, derive and print their values,
 * using only their public setters and getters. The table tests for confidence, velocity, stamina
 * and neck build a new object for each row, so no row depends on an earlier one, and SCOPED_TRACE
 * tells which row failed. The print test instead fills three objects once and shares them among
 * its rows. A Time is a pair: the cycle, then the steps counted while the clock stands still.
 */
#include "Objects.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// A negative cycle means not seen yet. The row with Time( -1, 3 ) shows that the stopped steps do
// not change this.
const Time NEVER( -1, 0 );

struct ConfidenceCase
{
  const char *strName;
  Time        timeSeen;
  Time        timeNow;
  double      dExpected;
};

// Confidence is 1 minus a hundredth for each cycle since the object was seen, and 0 at the lowest:
// seen at 20 and asked at 50 gives 1 - 0.30 = 0.7. Plain counting would give 0.99 for a cycle of
// -1 asked at 0, and more than 1 for a sighting after the queried time, but both must give 0. From
// ( 50, 2 ) to ( 50, 5 ) three stopped steps count, giving 0.97.
TEST( ObjectConfidence, fallsByOneHundredthPerCycle )
{
  const std::vector<ConfidenceCase> cases = {
    { "never seen, at the start",    NEVER,           Time( 0, 0 ),    0.0  },
    { "never seen, much later",      NEVER,           Time( 500, 0 ),  0.0  },
    { "never seen while stopped",    Time( -1, 3 ),   Time( 10, 0 ),   0.0  },
    { "seen this cycle",             Time( 50, 0 ),   Time( 50, 0 ),   1.0  },
    { "seen 30 cycles ago",          Time( 20, 0 ),   Time( 50, 0 ),   0.7  },
    { "seen 99 cycles ago",          Time( 1, 0 ),    Time( 100, 0 ),  0.01 },
    { "seen 100 cycles ago",         Time( 0, 0 ),    Time( 100, 0 ),  0.0  },
    { "seen 150 cycles ago",         Time( 0, 0 ),    Time( 150, 0 ),  0.0  },
    { "seen after the queried time", Time( 60, 0 ),   Time( 50, 0 ),   0.0  },
    { "steps of a stopped clock count", Time( 50, 2 ), Time( 50, 5 ),  0.97 },
  };
  for( const ConfidenceCase &c : cases )
  {
    SCOPED_TRACE( c.strName );
    BallObject ball;
    ball.setTimeLastSeen( c.timeSeen );
    // Values such as 0.7 and 0.01 have no exact binary form, hence the small tolerance.
    EXPECT_NEAR( c.dExpected, ball.getConfidence( c.timeNow ), 1e-12 );
  }
}

// No setter is called, so the result rests on the time that each constructor leaves behind.
TEST( ObjectConfidence, freshRecordsAreNotTrusted )
{
  BallObject   ball;
  PlayerObject player;
  AgentObject  agent;
  FixedObject  flag;
  const Time   now( 3000, 0 );
  EXPECT_EQ( 0.0, ball.getConfidence( now ) );
  EXPECT_EQ( 0.0, player.getConfidence( now ) );
  EXPECT_EQ( 0.0, agent.getConfidence( now ) );
  EXPECT_EQ( 0.0, flag.getConfidence( now ) );
}

struct VelocityCase
{
  VecPosition vel;
  VecPosition velStored;
};

// A velocity is set to zero only when it is tiny as a whole. The second row, about 0.00009 long,
// becomes rest while 0.0002 is kept, so the limit lies between them.
TEST( DynamicObject, tinyVelocitiesAreStoredAsRest )
{
  const std::vector<VelocityCase> cases = {
    { VecPosition( 0.00005, 0 ),        VecPosition( 0, 0 ) },
    { VecPosition( -0.00006, 0.00007 ), VecPosition( 0, 0 ) },
    { VecPosition( 0.0002, 0 ),         VecPosition( 0.0002, 0 ) },
    { VecPosition( 0.8, -1.2 ),         VecPosition( 0.8, -1.2 ) },
  };
  for( const VelocityCase &c : cases )
  {
    SCOPED_TRACE( c.vel.getX( ) );
    BallObject ball;
    ball.setGlobalVelocity( c.vel, Time( 12, 0 ) );
    EXPECT_EQ( c.velStored, ball.getGlobalVelocity( ) );
    // The time is stored even when the velocity was replaced by zero: rest is also an observation
    // of that cycle.
    EXPECT_EQ( Time( 12, 0 ), ball.getTimeGlobalVelocity( ) );
  }
}

struct StaminaCase
{
  const char                             *strName;
  // Returns what the setter returns: true if the value was stored as given, false if it had to be
  // clamped.
  std::function<bool( Stamina & )>        set;
  std::function<double( const Stamina & )> get;
  bool                                    bAccepted;
  double                                  dStored;
};

// A refused value is not dropped: the nearest bound is stored and the setter returns false. The
// bounds themselves are accepted, as zero stamina and effort 1 show. Effort and recovery are held
// between 0 and 1, while stamina has only its lower bound tested here.
TEST( Stamina, settersClampAndTellWhetherTheyHadTo )
{
  auto sta = []( const Stamina &s ) { return s.getStamina( ); };
  auto eff = []( const Stamina &s ) { return s.getEffort( ); };
  auto rec = []( const Stamina &s ) { return s.getRecovery( ); };
  const std::vector<StaminaCase> cases = {
    { "negative stamina", []( Stamina &s ) { return s.setStamina( -3 ); },
      sta, false, 0.0 },
    { "zero stamina", []( Stamina &s ) { return s.setStamina( 0 ); },
      sta, true, 0.0 },
    { "large stamina", []( Stamina &s ) { return s.setStamina( 8000 ); },
      sta, true, 8000.0 },
    { "effort above 1", []( Stamina &s ) { return s.setEffort( 1.5 ); },
      eff, false, 1.0 },
    { "effort below 0", []( Stamina &s ) { return s.setEffort( -0.1 ); },
      eff, false, 0.0 },
    { "effort at 1", []( Stamina &s ) { return s.setEffort( 1.0 ); },
      eff, true, 1.0 },
    { "recovery above 1", []( Stamina &s ) { return s.setRecovery( 2 ); },
      rec, false, 1.0 },
    { "recovery below 0", []( Stamina &s ) { return s.setRecovery( -1 ); },
      rec, false, 0.0 },
    { "recovery inside", []( Stamina &s ) { return s.setRecovery( 0.6 ); },
      rec, true, 0.6 },
  };
  for( const StaminaCase &c : cases )
  {
    SCOPED_TRACE( c.strName );
    // None of these starting values is expected by a row, so a setter that stored nothing would
    // fail.
    Stamina s( 2000, 0.5, 0.5 );
    EXPECT_EQ( c.bAccepted, c.set( s ) );
    EXPECT_DOUBLE_EQ( c.dStored, c.get( s ) );
  }
}

// A constructor has no return value to report clamping, so only the stored values tell: -5 becomes
// 0, 2 becomes 1 and -1 becomes 0.
TEST( Stamina, constructionClampsLikeTheSetters )
{
  Stamina s( -5, 2, -1 );
  EXPECT_EQ( 0.0, s.getStamina( ) );
  EXPECT_EQ( 1.0, s.getEffort( ) );
  EXPECT_EQ( 0.0, s.getRecovery( ) );
}

struct NeckCase
{
  AngDeg angBodyRelToNeck;
  AngDeg angNeck;
  AngDeg angBodyExpected;
};

// The global body angle is the neck angle plus the body's angle relative to the neck, brought back
// into the range around zero: 170 + 30 = 200 becomes -160, and -170 - 30 = -200 becomes 160.
TEST( AgentObject, bodyFollowsTheNeckAcrossTheSeam )
{
  const std::vector<NeckCase> cases = {
    { 30,  170, -160 },
    { -30, -170, 160 },
    { 0,   45,   45  },
    { -90, 90,   0   },
  };
  for( const NeckCase &c : cases )
  {
    SCOPED_TRACE( c.angNeck );
    AgentObject agent;
    agent.setBodyAngleRelToNeck( c.angBodyRelToNeck );
    agent.setGlobalNeckAngle( c.angNeck );
    EXPECT_DOUBLE_EQ( c.angNeck, agent.getGlobalNeckAngle( ) );
    EXPECT_DOUBLE_EQ( c.angBodyExpected, agent.getGlobalBodyAngle( ) );
  }
}

// The constructor argument sets the stamina alone; effort and recovery start at their upper bound
// of 1.
TEST( AgentObject, startsWithTheGivenMaximalStamina )
{
  AgentObject agent( 8000 );
  EXPECT_EQ( 8000.0, agent.getStamina( ).getStamina( ) );
  EXPECT_EQ( 1.0, agent.getStamina( ).getEffort( ) );
  EXPECT_EQ( 1.0, agent.getStamina( ).getRecovery( ) );
}

// The angle 190 lies past the half circle and is stored as 190 - 360 = -170, with the distance
// unchanged.
TEST( Object, relativeAngleIsNormalised )
{
  BallObject ball;
  ball.setRelativePosition( 10, 190, Time( 4, 0 ) );
  EXPECT_NEAR( 10.0, ball.getRelativeDistance( ), 1e-9 );
  EXPECT_NEAR( -170.0, ball.getRelativeAngle( ), 1e-9 );
}

struct ShowCase
{
  const char                        *strName;
  // Wraps the call because the show overloads differ in their arguments: some take a team name,
  // others just the stream.
  std::function<void( std::ostream & )> show;
  std::string                        strExpected;
};

// The whole text is compared, blanks and final line feed included, so any change to a show
// method's format needs the same change here.
TEST( ObjectsShow, printOutsHaveTheirFixedForm )
{
  const Time t( 42, 0 );
  PlayerObject player;
  player.setType( OBJECT_TEAMMATE_7 );
  player.setGlobalPosition( VecPosition( 10, -5 ), t );
  // Two cycles before the other times of the player, which gives the printed confidence of 0.98.
  player.setTimeLastSeen( Time( 40, 0 ) );
  player.setGlobalVelocity( VecPosition( 0.5, 0 ), t );
  player.setGlobalBodyAngle( 90, t );
  player.setGlobalNeckAngle( 45, t );
  player.setIsKnownPlayer( true );

  AgentObject agent( 3500 );
  agent.setType( OBJECT_TEAMMATE_2 );
  agent.setGlobalPosition( VecPosition( -20, 3 ), t );
  agent.setGlobalVelocity( VecPosition( 0, 0.25 ), t );
  // The printout shows this relative angle as b:-30, not the global body angle, which would be 60
  // - 30 = 30.
  agent.setBodyAngleRelToNeck( -30 );
  agent.setGlobalNeckAngle( 60 );
  agent.setStamina( Stamina( 3500, 0.8, 1 ) );

  BallObject ball;
  ball.setType( OBJECT_BALL );
  // Given as x and y here, but printed in polar form as well: ( 0, 5 ) gives r: 5 and phi: 90. Its
  // cycle 41 differs from the 42 of the global position, so swapped times would show.
  ball.setRelativePosition( VecPosition( 0, 5 ), Time( 41, 0 ) );
  ball.setGlobalPosition( VecPosition( 1, 2 ), t );
  ball.setGlobalVelocity( VecPosition( 1, 0 ), t );
  ball.setTimeLastSeen( Time( 41, 0 ) );
  ball.setGlobalPositionLastSee( VecPosition( 1, 2 ), Time( 41, 0 ) );

  // The lambdas hold the objects by reference, so these must stay alive and unchanged until the
  // loop has run them.
  const std::vector<ShowCase> cases = {
    { "player with team name",
      [&]( std::ostream &os ) { player.show( "Quellor", os ); },
      "(p Quellor 7) conf: 0.98 pos: ( 10, -5 ),(42,0) "
      "vel: ( 0.5, 0 ),(42,0) ang (b:90,n:45),(42,0)known: 1 "
      "lastseen:(40,0)\n" },
    { "player without team name uses Team_L",
      [&]( std::ostream &os ) { player.show( os ); },
      "(p Team_L 7) conf: 0.98 pos: ( 10, -5 ),(42,0) "
      "vel: ( 0.5, 0 ),(42,0) ang (b:90,n:45),(42,0)known: 1 "
      "lastseen:(40,0)\n" },
    { "agent with its stamina",
      [&]( std::ostream &os ) { agent.show( "Quellor", os ); },
      "(p Quellor 2) (global(( -20, 3 ), (42,0)) (vel(( 0, 0.25 ), (42,0)) "
      "(angles(n:60, b:-30) (sta:3500, eff:0.8, rec: 1)\n" },
    { "ball",
      [&]( std::ostream &os ) { ball.show( os ); },
      "(b)r: 5 phi: 90 vel: ( 1, 0 ) (42,0) rel: ( 0, 5 ), (41,0) "
      "global: ( 1, 2 ), (42,0), changes: -1000, -1000 last seen:(41,0) "
      "globalposderived: (41,0)\n" },
  };
  for( const ShowCase &c : cases )
  {
    SCOPED_TRACE( c.strName );
    std::ostringstream os;
    c.show( os );
    EXPECT_EQ( c.strExpected, os.str( ) );
  }
}

}
