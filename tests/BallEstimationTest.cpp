// The ball's velocity from a visual message: which source is taken (the
// change values, two sightings, the prediction) and the rules and limits
// that overrule it; and where a dead ball lies.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "PerceptionFixture.h"

namespace
{

// The agent stands at the centre spot looking along the x axis, at rest.
struct BallScene : public Perception
{
  BallScene( ) { placeAgent( VecPosition( 0, 0 ), 0 ); }

  // The ball in this cycle's visual message.
  void seeBall( double dDist, int iDir, double dDistChange = UnknownDoubleValue,
                double dDirChange = UnknownDoubleValue )
  {
    // Both change values default to unknown, so a call with two arguments stands for a sighting
    // without them and the velocity has to come from another source.
    wm.processNewObjectInfo( OBJECT_BALL, now( ), dDist, iDir, dDistChange,
                             dDirChange, UnknownAngleValue, UnknownAngleValue,
                             false, OBJECT_ILLEGAL, OBJECT_ILLEGAL,
                             UnknownDoubleValue, false );
  }

  // The ball seen as before, applied as after a visual message.
  void seeBallAndUpdate( double dDist, int iDir )
  {
    // The update turns the stored sighting into a believed position, which a sighting in a later
    // cycle can then be compared with.
    seeBall( dDist, iDir );
    wm.updateDynamicObjectAfterSee( OBJECT_BALL );
  }

  // The velocity the model predicted for this cycle.
  void predict( VecPosition vel )
  {
    // The prediction's position is a mere filler here. A test in which the predicted position
    // matters has to call processSeeGlobalInfo itself.
    wm.processSeeGlobalInfo( OBJECT_BALL, now( ), VecPosition( 0, 0 ), vel, 0, 0 );
  }

  // Call this after seeBall( ): the update works out velocity and position together from the
  // stored sighting, so tests of the ball's position call it too and ignore the result.
  VecPosition estimate( )
  {
    wm.updateDynamicObjectAfterSee( OBJECT_BALL );
    return wm.getGlobalVelocity( OBJECT_BALL );
  }
};

// The table tests build a new BallScene for each case and leave the inherited one alone. Tests
// with a single set-up use the inherited scene directly.
struct BallEstimation : public ::testing::Test, public BallScene
{
};

// Change values that give (1.0, 0.1) for a ball 10 m straight ahead: 1.0
// away from the agent, and 0.1 / 10 radians of turn.
const double DIST_CHANGE = 1.0;
const double DIR_CHANGE  = Rad2Deg( 0.01 );

TEST_F( BallEstimation, VelocitySource )
{
  struct Case
  {
    const char *strName;
    std::function<void( BallScene & )> setup;
    VecPosition velExpected;
  };
  // The share of its speed that the ball keeps from one cycle to the next. A move measured between
  // sightings is the speed before this loss, hence the extra factor in the expected values.
  const double dDecay = 0.94;
  const std::vector<Case> cases = {
    { "change values near the prediction: their mean with it",
      []( BallScene &f ) {
        // The two sources differ by 0.05 on each axis, which counts as near: (1.0 + 1.05) / 2 =
        // 1.025 and (0.1 + 0.05) / 2 = 0.075.
        f.predict( VecPosition( 1.05, 0.05 ) );
        f.seeBall( 10, 0, DIST_CHANGE, DIR_CHANGE ); },
      VecPosition( 1.025, 0.075 ) },
    { "change values far from the prediction: the change values",
      []( BallScene &f ) {
        // Here x differs by 0.5, too much for averaging; a mean would have given 0.75.
        f.predict( VecPosition( 0.5, 0 ) );
        f.seeBall( 10, 0, DIST_CHANGE, DIR_CHANGE ); },
      VecPosition( 1.0, 0.1 ) },
    { "felt a cycle before, 1 m nearer: the move, decayed",
      []( BallScene &f ) {
        // The clock is set back for the older sighting and then forward again by the same amount,
        // so the second sighting falls in the original cycle. The ball moved 1.0 m, which leaves
        // 0.94 after decay.
        f.at( f.now( ) - 1 );
        f.seeBallAndUpdate( 1.5, 0 );
        f.at( f.now( ) + 1 );
        f.seeBall( 2.5, 0 ); },
      VecPosition( dDecay, 0 ) },
    { "felt two cycles before: the second cycle's move, decayed",
      []( BallScene &f ) {
        // With first speed v the ball covers v + 0.94 v = 1.0 m in two cycles, so v is about
        // 0.515. The second cycle's move is 0.94 v, about 0.485, and one more decay gives about
        // 0.455.
        f.at( f.now( ) - 2 );
        f.seeBallAndUpdate( 1.9, 0 );
        f.at( f.now( ) + 2 );
        f.seeBall( 2.9, 0 ); },
      VecPosition( dDecay * dDecay / ( 1 + dDecay ), 0 ) },
    { "two cycles, a player near the point between: the prediction",
      []( BallScene &f ) {
        f.at( f.now( ) - 2 );
        f.seeBallAndUpdate( 1.9, 0 );
        f.at( f.now( ) + 2 );
        // The teammate stands about 0.5 m from where the ball was halfway, so it may have touched
        // the ball and the two sightings no longer describe one free roll. Without this player the
        // result would be about 0.455.
        f.believe( OBJECT_TEAMMATE_3, VecPosition( 2.4, 0.5 ) );
        f.predict( VecPosition( 0.3, 0 ) );
        f.seeBall( 2.9, 0 ); },
      VecPosition( 0.3, 0 ) },
    { "a collision at the last body message: the prediction",
      []( BallScene &f ) {
        f.at( f.now( ) - 1 );
        f.seeBallAndUpdate( 1.5, 0 );
        f.at( f.now( ) + 1 );
        // Set after the clock is back, so that the collision carries the current cycle. The
        // sightings alone would give 0.94, as in the case without a collision.
        WorldModelTestPeer::setCollision( f.wm, true, f.now( ) );
        f.predict( VecPosition( 0.3, 0 ) );
        f.seeBall( 2.5, 0 ); },
      VecPosition( 0.3, 0 ) },
    { "beyond the feeling distance without change values: the prediction",
      []( BallScene &f ) {
        // The ball again moves 1.0 m in a cycle, but at 9 to 10 m the difference of two sightings
        // is not used; it would have given 0.94.
        f.at( f.now( ) - 1 );
        f.seeBallAndUpdate( 9, 0 );
        f.at( f.now( ) + 1 );
        f.predict( VecPosition( 0.3, 0 ) );
        f.seeBall( 10, 0 ); },
      VecPosition( 0.3, 0 ) },
    { "free kick: at rest",
      []( BallScene &f ) {
        // The change values say that the ball moves, yet the play mode overrules them.
        f.wm.setPlayMode( PM_FREE_KICK_RIGHT );
        f.seeBall( 10, 0, DIST_CHANGE, DIR_CHANGE ); },
      VecPosition( 0, 0 ) },
    { "their goal kick: moving",
      []( BallScene &f ) {
        f.wm.setPlayMode( PM_GOAL_KICK_RIGHT );
        f.seeBall( 10, 0, DIST_CHANGE, DIR_CHANGE ); },
      VecPosition( 1.0, 0.1 ) },
    { "own goalie caught it a cycle ago: at rest",
      []( BallScene &f ) {
        // The catch lies one cycle back and still stops the ball, against change values that show
        // it moving.
        f.wm.setTimeLastCatch( f.now( ) - 1 );
        f.seeBall( 10, 0, DIST_CHANGE, DIR_CHANGE ); },
      VecPosition( 0, 0 ) },
    { "an opponent at the ball, out of the agent's reach: at rest",
      []( BallScene &f ) {
        f.at( f.now( ) - 1 );
        f.seeBallAndUpdate( 9, 0 );
        f.at( f.now( ) + 1 );
        // The opponent is 0.3 m from the ball. The prediction of 0.3 would win otherwise, so a
        // result of zero shows that the opponent rule comes after the choice of source.
        f.believe( OBJECT_OPPONENT_4, VecPosition( 10.3, 0 ) );
        f.predict( VecPosition( 0.3, 0 ) );
        f.seeBall( 10, 0 ); },
      VecPosition( 0, 0 ) },
    { "an opponent at the ball, but the ball seen rolling on: the change values",
      []( BallScene &f ) {
        f.believe( OBJECT_OPPONENT_4, VecPosition( 10.3, 0 ) );
        f.seeBall( 10, 0, DIST_CHANGE, DIR_CHANGE ); },
      VecPosition( 1.0, 0.1 ) },
    { "faster than the server allows: the maximal speed",
      []( BallScene &f ) { f.seeBall( 10, 0, 3.5, 0 ); },
      VecPosition( 2.7, 0 ) },
  };
  for( const Case &c : cases )
  {
    // A new scene per case keeps play modes, believed players, collisions and catches from leaking
    // into the next one.
    BallScene f;
    c.setup( f );
    VecPosition vel = f.estimate( );
    EXPECT_NEAR( vel.getX( ), c.velExpected.getX( ), 1e-9 ) << c.strName;
    EXPECT_NEAR( vel.getY( ), c.velExpected.getY( ), 1e-9 ) << c.strName;
  }
}

// The changes seen from a moving agent with its neck turned.
TEST_F( BallEstimation, VelocityFromChangeValues )
{
  struct Case
  {
    const char *strName;
    double dDistChange, dDirChange;
    VecPosition velExpected;
  };
  const std::vector<Case> cases = {
    { "moving away along the line of sight", 0.2, 0, VecPosition( 0.5, 0.2 ) },
    { "crossing the line of sight", 0, 1.0,
      VecPosition( 0.5 - 10 * Deg2Rad( 1.0 ), 0 ) },
  };
  // The agent moves at 0.5 along x and looks along y.
  placeAgent( VecPosition( 0, 0 ), 90, VecPosition( 0.5, 0 ) );
  // The ball is 10 m away along y. A distance change of 0.2 adds to y, while a growing direction
  // turns the ball towards negative x: 10 m times 1 degree in radians is about 0.175, leaving 0.5
  // - 0.175 = 0.325. The agent's own 0.5 is added because the changes are relative to it.
  for( const Case &c : cases )
  {
    seeBall( 10, 0, c.dDistChange, c.dDirChange );
    // Asks for the calculation directly, without the update that estimate( ) runs.
    VecPosition vel = wm.calculateVelocityDynamicObject( OBJECT_BALL );
    EXPECT_NEAR( vel.getX( ), c.velExpected.getX( ), 1e-9 ) << c.strName;
    EXPECT_NEAR( vel.getY( ), c.velExpected.getY( ), 1e-9 ) << c.strName;
  }
  // An illegal object yields the unknown value in x, not a zero velocity, so a caller has to test
  // for it.
  EXPECT_EQ( wm.calculateVelocityDynamicObject( OBJECT_ILLEGAL ).getX( ),
             UnknownDoubleValue );
}

TEST_F( BallEstimation, DeadBallLiesWhereTheRulesPutIt )
{
  struct Case
  {
    const char *strName;
    PlayModeT   pm;
    int         iDir;            // of the ball 10 m away
    VecPosition posExpected;
  };
  // Direction 30 puts the ball at y = 10 * sin( 30 ) = 5 and x at about 8.66. A kick-in keeps x
  // and moves y to a touch line chosen by the sign of y, with 0 counting as the top.
  const std::vector<Case> cases = {
    { "kick-in, ball seen on the centre line: the top line",
      PM_KICK_IN_RIGHT, 0, VecPosition( 10, -34 ) },
    { "kick-in, ball seen below: the bottom line",
      PM_KICK_IN_LEFT, 30, VecPosition( 10 * cosDeg( 30 ), 34 ) },
    { "own back pass outside the goal area: where it was seen",
      PM_BACK_PASS_LEFT, 30, VecPosition( 10 * cosDeg( 30 ), 5 ) },
    { "their back pass outside the goal area: where it was seen",
      PM_BACK_PASS_RIGHT, -30, VecPosition( 10 * cosDeg( 30 ), -5 ) },
    { "play on: where it was seen",
      PM_PLAY_ON, 0, VecPosition( 10, 0 ) },
  };
  for( const Case &c : cases )
  {
    BallScene f;
    f.wm.setPlayMode( c.pm );
    f.seeBall( 10, c.iDir );
    f.estimate( );
    VecPosition pos = f.wm.getBallPos( );
    EXPECT_NEAR( pos.getX( ), c.posExpected.getX( ), 1e-9 ) << c.strName;
    EXPECT_NEAR( pos.getY( ), c.posExpected.getY( ), 1e-9 ) << c.strName;
  }
}

// Where the referee puts the ball for a restart (the server's places), and
// that it waits there however it rolled before.
TEST_F( BallEstimation, RestartPutsTheBallWhereTheRefereeDoes )
{
  struct Case
  {
    const char *strName;
    PlayModeT   pm;
    VecPosition posBefore;
    VecPosition posExpected;
  };
  // The sign of the ball's y picks the side, and the play mode picks the end of the field. A
  // corner kick is placed 1 m inside both lines: 52.5 - 1 = 51.5 and 34 - 1 = 33. For the kick-in
  // both coordinates are cut back to the field's edge.
  const std::vector<Case> cases = {
    { "own corner, ball out on the top: the top corner",
      PM_CORNER_KICK_LEFT, VecPosition( 54, -20 ), VecPosition( 51.5, -33 ) },
    { "their corner, ball out on the bottom: their bottom corner",
      PM_CORNER_KICK_RIGHT, VecPosition( -53, 3 ), VecPosition( -51.5, 33 ) },
    { "own goal kick: the own goal area's corner on the ball's side",
      PM_GOAL_KICK_LEFT, VecPosition( -55, 2 ), VecPosition( -47, 9.16 ) },
    { "their goal kick: their goal area's corner",
      PM_GOAL_KICK_RIGHT, VecPosition( 54, -1 ), VecPosition( 47, -9.16 ) },
    { "kick-in: on the touch line, within the field",
      PM_KICK_IN_RIGHT, VecPosition( 53.5, 35.5 ), VecPosition( 52.5, 34 ) },
    { "free kick: where it was",
      PM_FREE_KICK_LEFT, VecPosition( 10, 5 ), VecPosition( 10, 5 ) },
  };
  for( const Case &c : cases )
  {
    BallScene f;
    // The ball starts with a speed, otherwise the check for rest would prove nothing.
    f.believe( OBJECT_BALL, c.posBefore, 0, VecPosition( 1.5, -0.5 ) );
    // The mode has to be set first, since the place depends on it.
    f.wm.setPlayMode( c.pm );
    f.wm.placeBallForRestart( );
    // One cycle of prediction exposes a leftover velocity: the ball would drift off its place by
    // about 1.5 in x.
    f.wm.updateDynamicObjectForNextCycle( OBJECT_BALL, 1 );
    VecPosition pos = f.wm.getBallPos( );
    EXPECT_NEAR( pos.getX( ), c.posExpected.getX( ), 1e-9 ) << c.strName;
    EXPECT_NEAR( pos.getY( ), c.posExpected.getY( ), 1e-9 ) << c.strName;
    EXPECT_EQ( f.wm.getGlobalVelocity( OBJECT_BALL ), VecPosition( 0, 0 ) )
        << c.strName;
  }
}

// A far ball is reported only to within a band of distances; a good
// prediction inside that band is worth keeping, a wrong one is not.
TEST_F( BallEstimation, FarSightingIsWeighedAgainstAFittingPrediction )
{
  struct Case
  {
    const char *strName;
    VecPosition posPredicted;
    // Between the prediction 19.5 and the sighting 20.1, the range 19.6 to 19.8 gives the
    // prediction at least half the weight. Equal bounds demand the sighting itself.
    double      dXMin, dXMax;          // where the estimate may end up
  };
  // 20.1 is reported for every distance from about 19.2 to 21.1 m.
  const std::vector<Case> cases = {
    { "prediction inside the band: mostly kept", VecPosition( 19.5, 0 ),
      19.6, 19.8 },
    { "prediction outside the band: the sighting", VecPosition( 23, 0 ),
      20.1, 20.1 },
  };
  for( const Case &c : cases )
  {
    BallScene f;
    f.at( f.now( ) - 1 );
    f.seeBallAndUpdate( 18.5, 0 );
    f.at( f.now( ) + 1 );
    f.believe( OBJECT_BALL, c.posPredicted, 1 );
    // Unlike predict( ), this call passes the real predicted position, because that is what the
    // sighting is weighed against.
    f.wm.processSeeGlobalInfo( OBJECT_BALL, f.now( ), c.posPredicted,
                               VecPosition( 0, 0 ), 0, 0 );
    f.seeBall( 20.1, 0 );
    f.estimate( );
    VecPosition pos = f.wm.getBallPos( );
    EXPECT_GE( pos.getX( ), c.dXMin - 1e-9 ) << c.strName;
    EXPECT_LE( pos.getX( ), c.dXMax + 1e-9 ) << c.strName;
    EXPECT_NEAR( pos.getY( ), 0, 1e-9 ) << c.strName;
  }
}

TEST_F( BallEstimation, BeforeKickOffTheBallLiesOnTheCentreSpot )
{
  wm.setPlayMode( PM_BEFORE_KICK_OFF );
  // Taken alone, this sighting would put a moving ball near (8.66, 5), so both zero results below
  // come from the play mode.
  seeBall( 10, 30, DIST_CHANGE, DIR_CHANGE );
  // This has to run before the position is read, because its update is what moves the ball to the
  // spot.
  EXPECT_EQ( estimate( ), VecPosition( 0, 0 ) );
  EXPECT_EQ( wm.getBallPos( ), VecPosition( 0, 0 ) );
}

} // namespace
