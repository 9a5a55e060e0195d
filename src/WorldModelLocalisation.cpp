// Where the agent is and where it looks, from the flags and lines it sees.

#include "WorldModel.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "LogLevels.h"
#include "Logger.h"

// Estimates the agent's position, neck direction and velocity with a particle filter fed by seen
// flags and lines. calculateStateAgent settles the neck angle first, moves the particles, drops
// those that contradict a flag, averages the survivors and then resamples. That order matters
// because the steps share m_particles and pass on only a count: the survivors are its first
// entries. When there is no neck angle, or no particle survives even after a refill,
// calculateStateAgent2 computes the state from pairs of flags and the particles restart at its
// position.
void WorldModel::setRandomSeed( unsigned int iSeed )
{
  m_particles.seed( iSeed );
}

const VecPosition *WorldModel::getParticlesAgent( ) const
{
  return m_particles.getPositions( );
}

// Lower edge of the values that round to dOutput. The floor of 1.0e-10 keeps the result positive,
// so that the caller can take its logarithm.
double WorldModel::invQuantizeMin( double dOutput, double dQuantizeStep ) const
{
  // A step of 0 (or less) means that the value is not quantised.
  if( ! ( dQuantizeStep > 0.0 ) )
    return std::max( 1.0e-10, dOutput );
  // With step 0.1 an output of 3.0 is step 30, so the edge is 29.5 * 0.1 = 2.95.
  double dMin = ( rint( dOutput / dQuantizeStep ) - 0.5 ) * dQuantizeStep;
  return std::max( 1.0e-10, dMin );
}

// Upper edge, half a step above the rounded value: 3.0 with step 0.1 gives 3.05. There is no floor
// here, because the caller also passes logarithms, which may be negative.
double WorldModel::invQuantizeMax( double dOutput, double dQuantizeStep ) const
{
  if( ! ( dQuantizeStep > 0.0 ) )
    return dOutput;
  return ( rint( dOutput / dQuantizeStep ) + 0.5 ) * dQuantizeStep;
}

// Finds the band of true distances behind a reported one. The distance was rounded twice, first
// its logarithm in steps of x1 and then the result in steps of x2, so the rounding is undone in
// reverse: x2 first, then x1. With both steps 0.1, a reported 10.0 gives 9.95 to 10.05 and then
// about 9.49 to 10.49.
bool WorldModel::getMinMaxDistQuantizeValue( double dOutput, double *dMin,
                                             double *dMax, double x1,
                                             double x2 ) const
{
  if( dMin == nullptr || dMax == nullptr )
    return false;
  // The small offsets keep a reported value that lies exactly on a step
  // edge inside its own step.
  double dOutputBelow = dOutput - 1.0e-10;
  if( dOutputBelow < 0 )
    *dMin = 0.0;
  else
  {
    // The lower edge of the logarithm's step is not floored at zero as a
    // distance is: below 1 m the logarithm is negative, and a floor would
    // put the band's lower edge at 1 m, above the true distance.
    double dLog = log( invQuantizeMin( dOutputBelow, x2 ) );
    // A reported 0.5 with both steps 0.1 arrives here as ln 0.45, about -0.80, and becomes -0.85,
    // so the band starts at about 0.43.
    if( x1 > 0.0 )
      dLog = ( rint( dLog / x1 ) - 0.5 ) * x1;
    *dMin = exp( dLog );
  }
  *dMax = exp(
      invQuantizeMax( log( invQuantizeMax( dOutput + 1.0e-10, x2 ) ), x1 ) );
  return true;
}

// Returns true only when the particles gave the answer. After the fallback it returns false
// although the results are filled in, and then the angle can be UnknownAngleValue. With a null
// pointer nothing is written.
bool WorldModel::calculateStateAgent( VecPosition *posGlobal,
                                      VecPosition *velGlobal,
                                      AngDeg      *angGlobal )
{
  if( posGlobal == nullptr || velGlobal == nullptr || angGlobal == nullptr )
  {
    ERROR_LINE << "null result pointer";
    return false;
  }

  // The neck angle from the line that is furthest away.
  AngDeg  angNeck = getAgentGlobalNeckAngle( );
  // The line's global angle minus the angle at which it is seen is the neck angle: 90 and 30 give
  // 60. If the last message holds no line, the earlier neck angle stays in use.
  ObjectT objLine = getFurthestRelativeInSet( OBJECT_SET_LINES );
  if( objLine != OBJECT_ILLEGAL )
    angNeck = VecPosition::normalizeAngle( getGlobalAngle( objLine ) -
                                           getRelativeAngle( objLine ) );
  else if( m_timeLineNoDist == timeLastSeeMessage )
    angNeck = VecPosition::normalizeAngle( getGlobalAngle( m_objLineNoDist ) -
                                           m_angLineNoDist );
  else
    Log.log( LOG_NOT_AS_EXPECTED,
             "(WorldModel::calculateStateAgent) no line in last see "
             "message" );

  // Without a line and without a neck angle from before, no particle can
  // be checked by direction: only the pairs of flags can tell.
  if( angNeck == UnknownAngleValue )
  {
    calculateStateAgent2( posGlobal, velGlobal, angGlobal );
    initParticlesAgent( *posGlobal );
    return false;
  }

  // Replace the particles' move after the body message by the velocity in
  // this better neck direction.
  VecPosition vel = agentObject.getSpeedRelToNeck( );
  vel.rotate( angNeck );
  // The stored speed has already decayed, so dividing by the decay gives the distance moved in the
  // cycle: 0.2 with decay 0.4 means 0.5.
  if( SS->getPlayerDecay( ) > 0.0 )
    vel /= SS->getPlayerDecay( );
  updateParticlesAgent( vel, false );

  int iNrLeft = checkParticlesAgent( angNeck );
  if( iNrLeft == 0 )
  {
    // Refilling around the closest flag satisfies only that flag, so the new particles must pass
    // the check against all flags too.
    initParticlesAgent( angNeck );
    iNrLeft = checkParticlesAgent( angNeck );
  }
  if( iNrLeft == 0 )
  {
    calculateStateAgent2( posGlobal, velGlobal, angGlobal );
    initParticlesAgent( *posGlobal );
    return false;
  }

  *posGlobal = averageParticles( m_particles.getPositions( ), iNrLeft );
  resampleParticlesAgent( iNrLeft );

  // Now that the position is known, every seen flag gives a neck angle, and their mean replaces
  // the one from a single line. Without flags the earlier angle is kept.
  AngDeg ang = calculateAngleAgentWithPos( *posGlobal );
  if( ang != UnknownAngleValue )
    angNeck = ang;
  *angGlobal = angNeck;
  *velGlobal = agentObject.getSpeedRelToNeck( );
  velGlobal->rotate( angNeck );
  return true;
}

void WorldModel::initParticlesAgent( AngDeg angGlobal )
{
  ObjectT objFlag = getClosestRelativeInSet( OBJECT_SET_FLAGS );
  if( objFlag == OBJECT_ILLEGAL )
  {
    Log.log( LOG_NOT_AS_EXPECTED,
             "(WorldModel::%s) no flag in last see message",
             "initParticlesAgent" );
    return;
  }

  double dMin, dMax;
  getMinMaxDistQuantizeValue( getRelativeDistance( objFlag ), &dMin, &dMax,
                              SS->getQuantizeStepL( ), QUANTIZE_STEP_DIST );
  // The half turn reverses the view: a flag seen at 30 with the neck at 20 lies in direction 50,
  // so the agent lies in direction 230 from the flag.
  m_particles.fillAround( getGlobalPosition( objFlag ), dMin, dMax,
                          getRelativeAngle( objFlag ) + 180.0 + angGlobal );
}

void WorldModel::initParticlesAgent( VecPosition posInitial )
{
  m_particles.fillAt( posInitial );
}

// Each flag tests only the particles that passed the flags before it, as the count is handed on.
// With no flag in view the count stays NR_PARTICLES_AGENT and all particles stand.
int WorldModel::checkParticlesAgent( AngDeg angGlobalNeck )
{
  int iNrLeft = NR_PARTICLES_AGENT;
  int iIndex;
  for( ObjectT o = iterateObjectStart( iIndex, OBJECT_SET_FLAGS, 1.0 );
       o != OBJECT_ILLEGAL;
       o = iterateObjectNext( iIndex, OBJECT_SET_FLAGS, 1.0 ) )
  {
    double dMin, dMax;
    getMinMaxDistQuantizeValue( getRelativeDistance( o ), &dMin, &dMax,
                                SS->getQuantizeStepL( ), QUANTIZE_STEP_DIST );
    iNrLeft = m_particles.keepSeenFrom( iNrLeft, getGlobalPosition( o ), dMin,
                                        dMax,
                                        getRelativeAngle( o ) + angGlobalNeck );
  }
  iterateObjectDone( iIndex );
  return iNrLeft;
}

void WorldModel::updateParticlesAgent( VecPosition vel, bool bAfterSense )
{
  m_particles.move( vel, bAfterSense );
}

VecPosition WorldModel::averageParticles( const VecPosition *posArray,
                                          int                iLength ) const
{
  // An empty set has no mean; this also prevents a division by zero.
  if( posArray == nullptr || iLength <= 0 )
    return VecPosition( UnknownDoubleValue, UnknownDoubleValue );
  VecPosition posSum( 0, 0 );
  for( int i = 0; i < iLength; i++ )
    posSum += posArray[i];
  return posSum / iLength;
}

void WorldModel::resampleParticlesAgent( int iLeft )
{
  m_particles.resample( iLeft );
}

bool WorldModel::calculateStateAgent2( VecPosition *posGlobal,
                                       VecPosition *velGlobal,
                                       AngDeg      *angGlobal )
{
  if( posGlobal == nullptr || velGlobal == nullptr || angGlobal == nullptr )
  {
    ERROR_LINE << "null result pointer";
    return false;
  }

  // Fuse the positions from every pair of flags, each weighted by the width
  // of the two distance bands (the variance of a uniform distribution).
  double dX = 0.0, dY = 0.0, dVar = UnknownDoubleValue;
  double dStepL = SS->getQuantizeStepL( );
  int    iIndex1, iIndex2;
  for( ObjectT o1 = iterateObjectStart( iIndex1, OBJECT_SET_FLAGS, 1.0 );
       o1 != OBJECT_ILLEGAL;
       o1 = iterateObjectNext( iIndex1, OBJECT_SET_FLAGS, 1.0 ) )
  {
    double dMin1, dMax1;
    getMinMaxDistQuantizeValue( getRelativeDistance( o1 ), &dMin1, &dMax1,
                                dStepL, QUANTIZE_STEP_DIST );
    // Starting from a copy of the outer index visits each pair once: flags A, B, C give AB, AC and
    // BC.
    iIndex2 = iIndex1;
    for( ObjectT o2 = iterateObjectNext( iIndex2, OBJECT_SET_FLAGS, 1.0 );
         o2 != OBJECT_ILLEGAL;
         o2 = iterateObjectNext( iIndex2, OBJECT_SET_FLAGS, 1.0 ) )
    {
      double dMin2, dMax2;
      getMinMaxDistQuantizeValue( getRelativeDistance( o2 ), &dMin2, &dMax2,
                                  dStepL, QUANTIZE_STEP_DIST );
      VecPosition pos = calculatePosAgentWith2Flags( o1, o2 );
      double      dVarPair = ( dMax1 - dMin1 ) * ( dMax1 - dMin1 ) / 12.0 +
                        ( dMax2 - dMin2 ) * ( dMax2 - dMin2 ) / 12.0;
      // Must come before the fusion, or the unknown marker would be averaged in as a coordinate.
      if( pos.getX( ) == UnknownDoubleValue )
        continue;
      if( dVar == UnknownDoubleValue )
      {
        dX = pos.getX( );
        dY = pos.getY( );
        dVar = dVarPair;
      }
      else if( dVarPair + dVar > 0.0 )
      {
        // The less certain the estimate so far, the more the new pair counts. Variances 0.4 so far
        // and 0.1 for the pair give 0.8: the position moves 80 percent of the way and the variance
        // falls to 0.08.
        double dK = dVar / ( dVarPair + dVar );
        dX += dK * ( pos.getX( ) - dX );
        dY += dK * ( pos.getY( ) - dY );
        dVar -= dK * dVar;
      }
    }
  }
  iterateObjectDone( iIndex1 );

  *posGlobal = VecPosition( dX, dY );
  *angGlobal = calculateAngleAgentWithPos( *posGlobal );
  *velGlobal = agentObject.getSpeedRelToNeck( );
  // Without a known angle the velocity stays relative to the neck.
  if( *angGlobal != UnknownAngleValue )
    velGlobal->rotate( *angGlobal );
  return true;
}

VecPosition WorldModel::calculatePosAgentWith2Flags( ObjectT objFlag1,
                                                     ObjectT objFlag2 ) const
{
  const VecPosition posUnknown( UnknownDoubleValue, UnknownDoubleValue );
  if( getObjectPtrFromType( objFlag1 ) == nullptr ||
      getObjectPtrFromType( objFlag2 ) == nullptr )
    return posUnknown;

  VecPosition posA = getGlobalPosition( objFlag1 );
  VecPosition posB = getGlobalPosition( objFlag2 );
  double      dRA = getRelativeDistance( objFlag1 );
  double      dRB = getRelativeDistance( objFlag2 );
  AngDeg      angA = getRelativeAngle( objFlag1 );
  AngDeg      angB = getRelativeAngle( objFlag2 );

  // Of the two intersections of the distance circles, the one from which
  // the flags appear in the seen order.
  double dSign = ( angB - angA > 0 ) ? 1.0 : -1.0;
  double dL = posA.getDistanceTo( posB );
  // Flags at the same place define no direction between them, and dL is a divisor below.
  if( ! ( dL > EPSILON ) )
    return posUnknown;
  double dDx = ( posB.getX( ) - posA.getX( ) ) / dL;
  double dDy = ( posB.getY( ) - posA.getY( ) ) / dL;
  // Distance from flag A along the line to B at which the agent's perpendicular meets it. Flags 10
  // apart, seen at 6 and 8, give (36 + 100 - 64) / 20 = 3.6, and the agent is then 4.8 off the
  // line.
  double dPar = ( dRA * dRA + dL * dL - dRB * dRB ) / ( 2.0 * dL );
  double dOrth2 = dRA * dRA - dPar * dPar;
  // Rounded distances can describe circles that do not meet; the agent is then placed on the line
  // through the flags instead of taking the root of a negative number.
  double dOrth = dOrth2 > 0 ? sqrt( dOrth2 ) : 0.0;
  return VecPosition( posA.getX( ) + dPar * dDx - dSign * dOrth * dDy,
                      posA.getY( ) + dPar * dDy + dSign * dOrth * dDx );
}

// Averages the neck angle that each flag implies from pos, through cosines and sines because
// angles wrap: 179 and -179 average to 180, not 0.
AngDeg WorldModel::calculateAngleAgentWithPos( VecPosition pos ) const
{
  double dCos = 0.0, dSin = 0.0;
  int    iNrFlags = 0;
  int    iIndex;
  for( ObjectT o = iterateObjectStart( iIndex, OBJECT_SET_FLAGS, 1.0 );
       o != OBJECT_ILLEGAL;
       o = iterateObjectNext( iIndex, OBJECT_SET_FLAGS, 1.0 ) )
  {
    AngDeg ang = VecPosition::normalizeAngle(
        ( getGlobalPosition( o ) - pos ).getDirection( ) -
        getRelativeAngle( o ) );
    dCos += cosDeg( ang );
    dSin += sinDeg( ang );
    iNrFlags++;
  }
  iterateObjectDone( iIndex );
  // With no flags there is nothing to average, and callers test for this value before using the
  // angle.
  if( iNrFlags == 0 )
    return UnknownAngleValue;
  return VecPosition::normalizeAngle(
      atan2Deg( dSin / iNrFlags, dCos / iNrFlags ) );
}
