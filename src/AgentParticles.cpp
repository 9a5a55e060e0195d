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
  // Kept: the flag lies between dMin and dMax and within MAX_ANGLE_DIFF of
  // the direction angFlag, as seen from the particle. Both tests on squares
  // and a dot product: a square root and an arc tangent for each of the
  // particles and flags were the most of the localisation's time.
  const double dMinSq = dMin > 0 ? dMin * dMin : 0.0;
  const double dMaxSq = dMax > 0 ? dMax * dMax : 0.0;
  const double dCos = cos( Deg2Rad( MAX_ANGLE_DIFF ) );
  const double dCosSq = dCos * dCos;
  const double dDirX = cos( Deg2Rad( angFlag ) );
  const double dDirY = sin( Deg2Rad( angFlag ) );
  int          iNrKept = 0;
  for( int i = 0; i < std::min( iNrLeft, NR_PARTICLES ); i++ )
  {
    double dX = posFlag.getX( ) - m_positions[i].getX( );
    double dY = posFlag.getY( ) - m_positions[i].getY( );
    double dDistSq = dX * dX + dY * dY;
    if( ! ( dDistSq > dMinSq && dDistSq < dMaxSq ) )
      continue;
    double dDot = dX * dDirX + dY * dDirY;
    if( dDot >= 0 && dDot * dDot >= dDistSq * dCosSq )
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
