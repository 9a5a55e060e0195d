#ifndef AGENTPARTICLES_H
#define AGENTPARTICLES_H

#include <random>

#include "Geometry.h"

// The particle filter of the agent's self-localisation: a cloud of places
// where the agent may stand, moved with the agent, thinned out by each seen
// flag and refilled from the survivors. Its random numbers come from its
// own generator, so that a run can be repeated exactly (seed).
class AgentParticles
{
public:
  static constexpr int NR_PARTICLES = 100;

  // Particles are dropped when a flag's direction differs by more than
  // this: the server rounds directions to whole degrees, and the neck angle
  // taken from a line is rounded as well.
  static constexpr double MAX_ANGLE_DIFF = 1.0;

  void seed( unsigned int iSeed );
  // Every particle at one place (after a move command or a fresh estimate).
  void fillAt( VecPosition pos );
  // Spread over the band in which a flag at posFlag was seen: distances
  // dMin to dMax in the direction angToAgent (from the flag) give or take
  // MAX_ANGLE_DIFF.
  void fillAround( VecPosition posFlag, double dMin, double dMax,
                   AngDeg angToAgent );
  // Moves every particle by vel. A visual message replaces the move the
  // body message made (bAfterSense false): that one is undone first.
  void move( VecPosition vel, bool bAfterSense );
  // Of the first iNrLeft particles, keeps (at the front) those from which
  // a flag at posFlag lies dMin to dMax away in the global direction
  // angFlag; returns how many are left.
  int keepSeenFrom( int iNrLeft, VecPosition posFlag, double dMin, double dMax,
                    AngDeg angFlag );
  // Refills the particles behind the first iLeft with copies of those.
  void               resample( int iLeft );
  const VecPosition *getPositions( ) const;

private:
  // A uniform number in [0, 1).
  double drawUniform( );

  VecPosition  m_positions[NR_PARTICLES];
  std::mt19937 m_rng;
  // The velocity of the last move; a visual message undoes it and moves
  // the particles by its own, better estimate.
  VecPosition m_velPrev;
};

#endif
