#ifndef PERCEPTIONFIXTURE_H
#define PERCEPTIONFIXTURE_H

// A world model of a left-side agent (number 5, team "Us") in play-on, and
// a small stand-in for the server's eyes: what a visual message reports of
// an object, quantised as the server does.

#include <cmath>

#include <gtest/gtest.h>

#include "SceneSetup.h"

// The server's quantisation: rint(v / q) * q.
inline double quantize( double v, double q )
{
  return rint( v / q ) * q;
}

// The distance a visual message reports: step 0.01 for flags and goals
// (quantize_step_l), 0.1 for the ball and players (quantize_step).
inline double reportedDistance( double dTrue, double dLogStep )
{
  return quantize( exp( quantize( log( dTrue + 1e-10 ), dLogStep ) ), 0.1 );
}

struct Perception : PlayerWorld
{
  const ObjectT AGENT = OBJECT_TEAMMATE_5;

  Perception( ) : PlayerWorld( FT_INITIAL, 4 )
  {
    joinTeam( wm, SIDE_LEFT, 5 );       // as AGENT
    wm.setPlayMode( PM_PLAY_ON );
    useDefaultPlayerType( wm, SS );
    at( Time( 50, 0 ) );
  }

  // The current time, and the time of the visual message last applied.
  void at( Time t ) { seeAt( wm, t ); }

  Time now( ) const { return wm.getCurrentTime( ); }

  // The agent stands at pos, looking (neck) in direction angNeck.
  void placeAgent( VecPosition pos, AngDeg angNeck,
                   VecPosition vel = VecPosition( 0, 0 ) )
  {
    wm.processSeeGlobalInfo( AGENT, now( ), pos, vel, angNeck, 0 );
  }

  // An object whose position the model believes, last seen iAge cycles ago.
  void believe( ObjectT o, VecPosition pos, int iAge = 0,
                VecPosition vel = VecPosition( 0, 0 ), AngDeg angBody = 0 )
  {
    wm.processSeeGlobalInfo( o, now( ) - iAge, pos, vel, angBody, 0 );
    wm.updateObjectRelativeFromGlobal( o );
  }

  // The agent sees object o at the given true position in this cycle's
  // visual message (distance and direction as the server reports them).
  void see( ObjectT o, VecPosition posTrue, VecPosition posAgent,
            AngDeg angNeck )
  {
    VecPosition rel = posTrue - posAgent;
    bool   bFlag = SoccerTypes::isFlag( o );
    double dDist = reportedDistance( rel.getMagnitude( ),
                                     bFlag ? SS.getQuantizeStepL( ) : 0.1 );
    int    iDir  = (int)rint( VecPosition::normalizeAngle(
                                rel.getDirection( ) - angNeck ) );
    wm.processNewObjectInfo( o, now( ), dDist, iDir, UnknownDoubleValue,
                             UnknownDoubleValue, UnknownAngleValue,
                             UnknownAngleValue, false, OBJECT_ILLEGAL,
                             OBJECT_ILLEGAL, UnknownDoubleValue, false );
  }

  // The agent sees a flag at its true place.
  void seeFlag( ObjectT o, VecPosition posAgent, AngDeg angNeck )
  {
    see( o, SoccerTypes::getGlobalPositionFlag( o, SIDE_LEFT, SS.getGoalWidth( ) ),
         posAgent, angNeck );
  }

  // The right goal line straight ahead or at an angle: its stored direction
  // is the perpendicular's, which the decoder derives from the line's own.
  void seeRightLine( VecPosition posAgent, AngDeg angNeck )
  {
    AngDeg angNormal = VecPosition::normalizeAngle( 0.0 - angNeck );
    int    iDir = (int)rint( angNormal > 0 ? angNormal - 90 : angNormal + 90 );
    double dDist = ( 52.5 - posAgent.getX( ) ) / cosDeg( angNormal );
    wm.processNewObjectInfo( OBJECT_LINE_R, now( ),
                             reportedDistance( dDist, SS.getQuantizeStepL( ) ),
                             iDir, UnknownDoubleValue, UnknownDoubleValue,
                             UnknownAngleValue, UnknownAngleValue, false,
                             OBJECT_ILLEGAL, OBJECT_ILLEGAL, UnknownDoubleValue,
                             false );
  }
};

// The same as a test fixture.
struct PerceptionFixture : public ::testing::Test, public Perception
{
};

#endif
