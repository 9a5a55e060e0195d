#ifndef TESTS_MOTIONSCENES_H
#define TESTS_MOTIONSCENES_H

// Scenes that prove the scene harness with plain commands, no skill: a turn
// to a point 90 degrees to the side ends facing it on the server's truth,
// and five full dashes move the agent as the world model's motion model
// says. They run on the stand-in and on the real server alike.

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SceneHarness.h"

namespace motion_scenes
{

const int TRIALS = 4;

// Random spots well inside the field, from a fixed seed.
inline std::vector<Placement> placements( unsigned uSeed )
{
  std::mt19937 rng( uSeed );
  std::uniform_real_distribution<double> x( -30, 30 ), y( -20, 20 ), ang( -180, 180 );
  std::vector<Placement> places;
  for( int i = 0; i < TRIALS; i++ )
  {
    Placement place;
    place.posAgent = VecPosition( x( rng ), y( rng ) );
    place.angBody  = ang( rng );
    place.posBall  = place.posAgent + VecPosition( 2, ang( rng ), POLAR );
    places.push_back( place );
  }
  return places;
}

// Turns until the point 10 m away, 90 degrees to the right, is ahead.
inline Skill turnToPoint( VecPosition posTarget )
{
  return [posTarget]( BasicPlayer &, WorldModel &wm, SkillRecord &record ) {
    AngDeg ang = VecPosition::normalizeAngle(
      ( posTarget - wm.getAgentGlobalPosition( ) ).getDirection( ) -
      wm.getAgentGlobalBodyAngle( ) );
    if( std::fabs( ang ) < 2 )
    {
      // a turn's noise shows only in the next visual message
      record.bDone = wm.getTimeLastSeeMessage( ) == wm.getCurrentTime( );
      return SoccerCommand( CMD_ILLEGAL );
    }
    return SoccerCommand( CMD_TURN,
      wm.getAngleForTurn( ang, wm.getAgentGlobalVelocity( ).getMagnitude( ) ) );
  };
}

inline void runTurnScene( const SceneOptions &options, double dMaxErrorDeg )
{
  SceneHarness harness( options );
  std::vector<Trial>       trials;
  std::vector<VecPosition> targets;
  for( const Placement &place : placements( options.uSeed ) )
  {
    targets.push_back( place.posAgent +
                       VecPosition( 10, place.angBody + 90, POLAR ) );
    trials.push_back( harness.runTrial( place, turnToPoint( targets.back( ) ),
                                        8, 1 ) );
    ASSERT_TRUE( trials.back( ).bReady ) << harness.error( );
  }
  ASSERT_TRUE( harness.finish( ) ) << harness.error( );
  for( size_t i = 0; i < trials.size( ); i++ )
  {
    SCOPED_TRACE( "trial " + std::to_string( i ) );
    const Trial &trial = trials[i];
    EXPECT_TRUE( trial.record.bDone ) << "still turning after 8 cycles";
    const RecordedPlayer *agent = harness.agentTruth( trial, trial.iEnd + 1 );
    ASSERT_NE( nullptr, agent );
    AngDeg angTo = ( targets[i] - agent->pos ).getDirection( );
    EXPECT_LT( std::fabs( VecPosition::normalizeAngle( angTo - agent->angBody ) ),
               dMaxErrorDeg );
  }
}

// Five dashes of full power from a standing start.
inline Skill dashFive( )
{
  return []( BasicPlayer &, WorldModel &wm, SkillRecord &record ) {
    double &dCalls = record.values["calls"];
    if( dCalls == 0 )
    {
      // where the world model's motion model expects the agent after them
      VecPosition pos = wm.getAgentGlobalPosition( );
      VecPosition vel = wm.getAgentGlobalVelocity( );
      Stamina     sta = wm.getAgentStamina( );
      record.values["start_x"] = pos.getX( );
      record.values["start_y"] = pos.getY( );
      for( int i = 0; i < 5; i++ )
        wm.predictStateAfterDash( 100, &pos, &vel, &sta,
                                  wm.getAgentGlobalBodyAngle( ) );
      record.values["moved_x"] = pos.getX( ) - record.values["start_x"];
      record.values["moved_y"] = pos.getY( ) - record.values["start_y"];
    }
    record.bDone = ++dCalls >= 5;
    return SoccerCommand( CMD_DASH, 100 );
  };
}

// dMaxError: metres of the predicted move the truth may differ by.
inline void runDashScene( const SceneOptions &options, double dMaxError )
{
  SceneHarness harness( options );
  std::vector<Trial> trials;
  for( const Placement &place : placements( options.uSeed + 1 ) )
  {
    trials.push_back( harness.runTrial( place, dashFive( ), 5, 1 ) );
    ASSERT_TRUE( trials.back( ).bReady ) << harness.error( );
  }
  ASSERT_TRUE( harness.finish( ) ) << harness.error( );
  for( size_t i = 0; i < trials.size( ); i++ )
  {
    SCOPED_TRACE( "trial " + std::to_string( i ) );
    const Trial &trial = trials[i];
    ASSERT_EQ( 5, trial.iEnd - trial.iStart + 1 );
    const RecordedPlayer *start = harness.agentTruth( trial, trial.iStart );
    const RecordedPlayer *end   = harness.agentTruth( trial, trial.iEnd + 1 );
    ASSERT_TRUE( start != nullptr && end != nullptr );
    VecPosition moved     = end->pos - start->pos;
    VecPosition predicted( trial.record.values.at( "moved_x" ),
                           trial.record.values.at( "moved_y" ) );
    EXPECT_GT( predicted.getMagnitude( ), 4.0 );   // five dashes of 100
    EXPECT_LT( ( moved - predicted ).getMagnitude( ), dMaxError )
      << "moved " << moved << ", predicted " << predicted;
    // forward: along the body direction it was placed with
    EXPECT_LT( std::fabs( VecPosition::normalizeAngle( moved.getDirection( ) -
                                                       start->angBody ) ), 10 );
  }
}

} // namespace motion_scenes

#endif
