#include "AgentParticles.h"

#include <algorithm>
#include <cmath>

void AgentParticles::seed( unsigned int iSeed )
{
  m_rng.seed( iSeed );
}

double AgentParticles::drawUniform( )
{
  // the generator's 32 bits divided by 2^32
  return m_rng( ) / 4294967296.0;
}

void AgentParticles::fillAt( VecPosition pos )
{
  for( VecPosition &posParticle : m_positions )
    posParticle = pos;
}

void AgentParticles::fillAround( VecPosition posFlag, double dMin, double dMax,
                                 AngDeg angToAgent )
{
  for( VecPosition &posParticle : m_positions )
  {
    double dDist = dMin + drawUniform( ) * ( dMax - dMin );
    AngDeg ang = VecPosition::normalizeAngle(
        angToAgent - MAX_ANGLE_DIFF + 2.0 * MAX_ANGLE_DIFF * drawUniform( ) );
    posParticle = posFlag + VecPosition::getVecPositionFromPolar( dDist, ang );
  }
}

void AgentParticles::move( VecPosition vel, bool bAfterSense )
{
  for( VecPosition &posParticle : m_positions )
  {
    if( ! bAfterSense )
      posParticle -= m_velPrev;
    posParticle += vel;
  }
  m_velPrev = vel;
}

int AgentParticles::keepSeenFrom( int iNrLeft, VecPosition posFlag, double dMin,
                                  double dMax, AngDeg angFlag )
{
  int iNrKept = 0;
  for( int i = 0; i < std::min( iNrLeft, NR_PARTICLES ); i++ )
  {
    VecPosition posDiff = posFlag - m_positions[i];
    double      dDist = posDiff.getMagnitude( );
    // the direction (an arc tangent) only for particles at the distance
    if( ! ( dDist > dMin && dDist < dMax ) )
      continue;
    AngDeg angDiff = VecPosition::normalizeAngle( posDiff.getDirection( ) -
                                                  angFlag );
    if( fabs( angDiff ) <= MAX_ANGLE_DIFF )
      m_positions[iNrKept++] = m_positions[i];
  }
  return iNrKept;
}

void AgentParticles::resample( int iLeft )
{
  if( iLeft <= 0 || iLeft > NR_PARTICLES )
    return;
  for( int i = iLeft; i < NR_PARTICLES; i++ )
  {
    int iFrom = (int)( drawUniform( ) * iLeft );
    m_positions[i] = m_positions[std::min( iFrom, iLeft - 1 )];
  }
}

const VecPosition *AgentParticles::getPositions( ) const
{
  return m_positions;
}
