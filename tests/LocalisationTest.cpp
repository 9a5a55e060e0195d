// The agent's self-localisation: the band of true distances behind a
// reported one, the particles checked against the seen flags, and the
// fallbacks when no particle fits.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "PerceptionFixture.h"

namespace
{

/*****************************************************************************/
/************************ inverse of the quantisation ************************/
/*****************************************************************************/

using QuantisationBand = PerceptionFixture;

TEST_F( QuantisationBand, KnownBands )
{
  struct Case
  {
    double dReported, dLogStep;
    double dMin, dMax;
  };
  const std::vector<Case> cases = {
    { 0.0,  0.01, 0.0,   0.05002 },   // nothing below zero
    { 10.0, 0.1,  9.488, 10.486  },   // the ball's and players' step
    { 10.0, 0.01, 9.924, 10.125  },   // the flags' step
    { 70.8, 0.01, 70.457, 71.16  },   // a flag at 71.15 m is sent as 70.8
    { 0.5,  0.01, 0.4471, 0.5516 },   // below 1 m the logarithm is negative
  };
  for( const Case &c : cases )
  {
    double dMin = -1, dMax = -1;
    ASSERT_TRUE( wm.getMinMaxDistQuantizeValue( c.dReported, &dMin, &dMax,
                                                c.dLogStep, 0.1 ) );
    EXPECT_NEAR( dMin, c.dMin, 1e-3 ) << c.dReported << " step " << c.dLogStep;
    EXPECT_NEAR( dMax, c.dMax, 1e-2 ) << c.dReported << " step " << c.dLogStep;
  }
  EXPECT_FALSE( wm.getMinMaxDistQuantizeValue( 10, nullptr, nullptr, 0.1, 0.1 ) );
}

// Whatever the true distance, the band of the reported one holds it, and
// is no wider than the two roundings allow.
TEST_F( QuantisationBand, HoldsEveryTrueDistance )
{
  for( double dLogStep : { 0.1, 0.01 } )
    for( double dTrue = 0.02; dTrue < 125.0; dTrue += 0.0137 )
    {
      double dReported = reportedDistance( dTrue, dLogStep );
      double dMin, dMax;
      wm.getMinMaxDistQuantizeValue( dReported, &dMin, &dMax, dLogStep, 0.1 );
      ASSERT_LT( dMin, dTrue ) << dTrue << " reported " << dReported;
      ASSERT_GT( dMax, dTrue ) << dTrue << " reported " << dReported;
      ASSERT_LT( dMax - dMin, 2.2 * dLogStep * dMax + 0.25 ) << dTrue;
    }
}

/*****************************************************************************/
/******************************* localisation ********************************/
/*****************************************************************************/

// The agent at (-20, 5) looks (neck) at 10 degrees, towards the right goal
// line, with a normal view.
struct Localisation : public PerceptionFixture
{
  const VecPosition posTrue{ -20, 5 };
  const AngDeg      angTrue = 10;

  // Four flags within the view cone, and the right goal line.
  void seeView( )
  {
    for( ObjectT o : { OBJECT_FLAG_C, OBJECT_FLAG_P_R_T, OBJECT_FLAG_P_R_C,
                       OBJECT_FLAG_P_R_B } )
      seeFlag( o, posTrue, angTrue );
    seeRightLine( posTrue, angTrue );
  }

  int nrFlagsSeen( )
  {
    int n = 0, iIndex;
    for( ObjectT o = wm.iterateObjectStart( iIndex, OBJECT_SET_FLAGS, 1.0 );
         o != OBJECT_ILLEGAL;
         o = wm.iterateObjectNext( iIndex, OBJECT_SET_FLAGS, 1.0 ) )
      n++;
    wm.iterateObjectDone( iIndex );
    return n;
  }

  bool allParticlesAt( VecPosition pos )
  {
    for( int i = 0; i < NR_PARTICLES_AGENT; i++ )
      if( wm.getParticlesAgent( )[i].getDistanceTo( pos ) > 1e-9 )
        return false;
    return true;
  }
};

TEST_F( Localisation, ParticlesFarAwayAreRedrawnAroundTheClosestFlag )
{
  placeAgent( VecPosition( 0, 0 ), 0 );   // an old, wrong belief
  wm.initParticlesAgent( VecPosition( 30, -20 ) );
  seeView( );
  ASSERT_EQ( nrFlagsSeen( ), 4 );

  VecPosition pos, vel;
  AngDeg      ang;
  EXPECT_TRUE( wm.calculateStateAgent( &pos, &vel, &ang ) );
  EXPECT_LT( pos.getDistanceTo( posTrue ), 0.2 );
  EXPECT_NEAR( ang, angTrue, 0.5 );
  // The survivors were copied over the dropped particles: all agree with
  // the view now.
  for( int i = 0; i < NR_PARTICLES_AGENT; i++ )
    EXPECT_LT( wm.getParticlesAgent( )[i].getDistanceTo( posTrue ), 0.5 ) << i;
}

TEST_F( Localisation, SingleFlagKeepsTheParticlesInItsBandAndDirection )
{
  placeAgent( VecPosition( 0, 0 ), 0 );
  wm.initParticlesAgent( VecPosition( 30, -20 ) );
  seeFlag( OBJECT_FLAG_C, posTrue, angTrue );              // 20.6 m away
  seeRightLine( posTrue, angTrue );

  VecPosition pos, vel;
  AngDeg      ang;
  EXPECT_TRUE( wm.calculateStateAgent( &pos, &vel, &ang ) );
  double dMin, dMax;
  wm.getMinMaxDistQuantizeValue( wm.getRelativeDistance( OBJECT_FLAG_C ),
                                 &dMin, &dMax, SS.getQuantizeStepL( ), 0.1 );
  VecPosition posFlag = wm.getGlobalPosition( OBJECT_FLAG_C );
  for( int i = 0; i < NR_PARTICLES_AGENT; i++ )
  {
    VecPosition rel = posFlag - wm.getParticlesAgent( )[i];
    EXPECT_GT( rel.getMagnitude( ), dMin ) << i;
    EXPECT_LT( rel.getMagnitude( ), dMax ) << i;
  }
  // One flag fixes the distance well and the direction to a degree.
  EXPECT_LT( pos.getDistanceTo( posTrue ), 0.4 );
}

TEST_F( Localisation, ContradictingFlagsFallBackToThePairs )
{
  placeAgent( VecPosition( 0, 0 ), 0 );
  seeView( );
  // One flag 3 m off: no place agrees with all flags.
  ObjectT o = OBJECT_FLAG_P_R_C;
  wm.processNewObjectInfo( o, now( ), wm.getRelativeDistance( o ) + 3.0,
                           (int)rint( wm.getRelativeAngle( o ) ),
                           UnknownDoubleValue, UnknownDoubleValue,
                           UnknownAngleValue, UnknownAngleValue, false,
                           OBJECT_ILLEGAL, OBJECT_ILLEGAL, UnknownDoubleValue,
                           false );

  VecPosition pos, vel;
  AngDeg      ang;
  EXPECT_FALSE( wm.calculateStateAgent( &pos, &vel, &ang ) );
  VecPosition posPairs, velPairs;
  AngDeg      angPairs;
  wm.calculateStateAgent2( &posPairs, &velPairs, &angPairs );
  EXPECT_EQ( pos, posPairs );
  EXPECT_TRUE( allParticlesAt( pos ) );
  // The fusion weighs the wrong flag like the others: still near.
  EXPECT_LT( pos.getDistanceTo( posTrue ), 2.5 );
  EXPECT_NEAR( ang, angTrue, 3.0 );
}

TEST_F( Localisation, WithoutFlagsTheParticlesOnlyMove )
{
  placeAgent( VecPosition( 0, 0 ), 0 );
  wm.initParticlesAgent( posTrue );
  seeRightLine( posTrue, angTrue );               // a line gives the neck
  // Sensed: 0.4 m per cycle straight ahead of the neck, decay 0.4.
  wm.processNewAgentInfo( VQ_HIGH, VA_NORMAL, 8000, 1, 0.4, 0, 0, 0, 0, 0,
                          VecPosition( 0, 0 ) );
  VecPosition pos, vel;
  AngDeg      ang;
  EXPECT_TRUE( wm.calculateStateAgent( &pos, &vel, &ang ) );
  VecPosition posMoved = posTrue + VecPosition::getVecPositionFromPolar( 1.0, ang );
  EXPECT_LT( pos.getDistanceTo( posMoved ), 1e-9 );
  EXPECT_NEAR( ang, angTrue, 1.0 );
  EXPECT_NEAR( vel.getMagnitude( ), 0.4, 1e-9 );
}

// A low-quality view gives directions only: no flag can place the agent,
// but the line still tells where the neck points, so the dead reckoning's
// drift in direction ends there.
TEST_F( Localisation, ALineWithoutDistanceStillGivesTheNeck )
{
  for( AngDeg angNeck : { 10.0, -50.0, 75.0 } )
  {
    SCOPED_TRACE( angNeck );
    placeAgent( posTrue, angNeck + 25 );          // a belief 25 degrees off
    wm.initParticlesAgent( posTrue );
    AngDeg angNormal = VecPosition::normalizeAngle( 0.0 - angNeck );
    int    iDir = (int)rint( angNormal > 0 ? angNormal - 90 : angNormal + 90 );
    wm.processNewObjectInfo( OBJECT_LINE_R, now( ), UnknownDoubleValue, iDir,
                             UnknownDoubleValue, UnknownDoubleValue,
                             UnknownAngleValue, UnknownAngleValue, false,
                             OBJECT_ILLEGAL, OBJECT_ILLEGAL, UnknownDoubleValue,
                             false );
    VecPosition pos, vel;
    AngDeg      ang;
    wm.calculateStateAgent( &pos, &vel, &ang );
    EXPECT_NEAR( ang, angNeck, 1.0 );
  }
}

TEST_F( Localisation, UnknownNeckAndNoLineUseThePairs )
{
  // A fresh agent knows no neck angle; without a line only the pairs of
  // flags, which need no direction, can place it.
  for( ObjectT o : { OBJECT_FLAG_C, OBJECT_FLAG_P_R_T, OBJECT_FLAG_P_R_C,
                     OBJECT_FLAG_P_R_B } )
    seeFlag( o, posTrue, angTrue );
  ASSERT_EQ( wm.getAgentGlobalNeckAngle( ), UnknownAngleValue );
  VecPosition pos, vel;
  AngDeg      ang;
  EXPECT_FALSE( wm.calculateStateAgent( &pos, &vel, &ang ) );
  EXPECT_LT( pos.getDistanceTo( posTrue ), 0.5 );
  EXPECT_NEAR( ang, angTrue, 1.0 );
  EXPECT_TRUE( allParticlesAt( pos ) );
}

TEST_F( Localisation, SameSeedSameEstimate )
{
  auto localise = [&]( unsigned iSeed ) {
    WorldModel model( &SS, &PS, &formations );
    model.setSide( SIDE_LEFT );
    model.setAgentObjectType( AGENT );
    model.setRandomSeed( iSeed );
    model.setTimeLastSenseMessage( now( ) );
    WorldModelTestPeer::setTimeLastSeeMessage( model, now( ) );
    model.processSeeGlobalInfo( AGENT, now( ), VecPosition( 0, 0 ),
                                VecPosition( 0, 0 ), 0, 0 );
    for( ObjectT o : { OBJECT_FLAG_C, OBJECT_FLAG_P_R_C, OBJECT_FLAG_R_0 } )
    {
      VecPosition rel = SoccerTypes::getGlobalPositionFlag( o, SIDE_LEFT ) - posTrue;
      model.processNewObjectInfo( o, now( ),
                                  reportedDistance( rel.getMagnitude( ), 0.01 ),
                                  (int)rint( rel.getDirection( ) - angTrue ),
                                  UnknownDoubleValue, UnknownDoubleValue,
                                  UnknownAngleValue, UnknownAngleValue, false,
                                  OBJECT_ILLEGAL, OBJECT_ILLEGAL,
                                  UnknownDoubleValue, false );
    }
    VecPosition pos, vel;
    AngDeg      ang = angTrue;
    model.initParticlesAgent( ang );
    return model.averageParticles( model.getParticlesAgent( ),
                                   NR_PARTICLES_AGENT );
  };
  EXPECT_EQ( localise( 7 ), localise( 7 ) );
  EXPECT_NE( localise( 7 ), localise( 8 ) );
}

/*****************************************************************************/
/************************ position from two flags ****************************/
/*****************************************************************************/

TEST_F( PerceptionFixture, PositionFromTwoFlags )
{
  // The centre flag (0, 0) and the bottom centre flag (0, 34), 34 apart.
  struct Case
  {
    const char *strName;
    double dDistC;  int iDirC;
    double dDistB;  int iDirB;
    VecPosition posExpected;
  };
  const double dDiag = sqrt( 10.0 * 10.0 + 34.0 * 34.0 );
  const std::vector<Case> cases = {
    { "bottom flag seen left of the centre flag: from the left",
      10, 0, dDiag, 74, VecPosition( -10, 0 ) },
    { "seen in the other order: from the right",
      10, 0, dDiag, -74, VecPosition( 10, 0 ) },
    { "equal directions count as the other order",
      10, 5, dDiag, 5, VecPosition( 10, 0 ) },
    { "circles that do not meet: on the line, d_par from the first",
      10, 0, 50, 30, VecPosition( 0, ( 100.0 + 34 * 34 - 2500.0 ) / 68.0 ) },
  };
  for( const Case &c : cases )
  {
    for( auto flag : { std::make_pair( OBJECT_FLAG_C, std::make_pair( c.dDistC, c.iDirC ) ),
                       std::make_pair( OBJECT_FLAG_C_B, std::make_pair( c.dDistB, c.iDirB ) ) } )
      wm.processNewObjectInfo( flag.first, now( ), flag.second.first,
                               flag.second.second, UnknownDoubleValue,
                               UnknownDoubleValue, UnknownAngleValue,
                               UnknownAngleValue, false, OBJECT_ILLEGAL,
                               OBJECT_ILLEGAL, UnknownDoubleValue, false );
    VecPosition pos = wm.calculatePosAgentWith2Flags( OBJECT_FLAG_C, OBJECT_FLAG_C_B );
    EXPECT_NEAR( pos.getX( ), c.posExpected.getX( ), 1e-9 ) << c.strName;
    EXPECT_NEAR( pos.getY( ), c.posExpected.getY( ), 1e-9 ) << c.strName;
  }
  // A flag without a record gives no position.
  EXPECT_EQ( wm.calculatePosAgentWith2Flags( OBJECT_FLAG_C, OBJECT_ILLEGAL ).getX( ),
             UnknownDoubleValue );
}

TEST_F( PerceptionFixture, NeckFromAPositionNeedsFlags )
{
  EXPECT_EQ( wm.calculateAngleAgentWithPos( VecPosition( 0, 0 ) ),
             UnknownAngleValue );
  VecPosition posAgent( 10, -5 );
  for( ObjectT o : { OBJECT_FLAG_C, OBJECT_GOAL_L, OBJECT_FLAG_P_L_C } )
    seeFlag( o, posAgent, -170 );
  EXPECT_NEAR( VecPosition::normalizeAngle(
                 wm.calculateAngleAgentWithPos( posAgent ) + 170 ), 0, 0.5 );
}

} // namespace
