/*
 * Holds the agent's estimates of fixed marks, ball, players and itself as plain values, most of
 * them stored together with the time they are valid for. A caller writes value and time through
 * one setter, reads them back one by one, and can also restamp the time alone. Fresh records have
 * zero vectors and marker angles, so it is the time, starting at the never cycle, that tells
 * whether a position was ever set. Setters do not update related estimates, so relative, global
 * and last-seen data agree only when the caller writes them all; the agent's neck setter, which
 * also derives the body angle, is the exception. Confidence rests on timeLastSeen alone, which has
 * its own setter.
 */
#include "Objects.h"

#include <algorithm>
#include <cmath>

namespace
{
const double EPS_VELOCITY = 0.0001;  // shorter velocities count as rest

// Used only for printing: the show overloads without a team name print players under this one,
// whichever team they belong to.
const char *const DEFAULT_TEAM_NAME = "Team_L";

// Builds the value at each call, so it is also valid for a record constructed during static
// initialisation. In timeLastSeen its cycle of -1 makes getConfidence return 0.
Time timeNever( )
{
  return Time( Object::CYCLE_NEVER, 0 );
}

// The printed name of an object.
struct ObjectName
{
  // getObjectStr receives no size, so this must hold the longest name, team name and terminator
  // included.
  char str[MAX_OBJECT_STRING];

  ObjectName( ObjectT o, const char *strTeamName )
  {
    // Keeps the buffer a valid, empty string should the call below write nothing into it.
    str[0] = '\0';
    SoccerTypes::getObjectStr( str, o, strTeamName );
  }
};
}

/*****************************************************************************/
/*                                 Object                                    */
/*****************************************************************************/

Object::Object( )
  : objectType( OBJECT_ILLEGAL ), timeLastSeen( timeNever( ) ),
    posGlobal( 0, 0 ), timeGlobalPosition( timeNever( ) ), posRelative( 0, 0 ),
    timeRelativePosition( timeNever( ) ), posGlobalLastSee( 0, 0 ),
    timeGlobalPosDerivedFromSee( timeNever( ) )
{
}

// The type is not checked. The result is true for any input, as with the other setters here except
// those of Stamina, which return false when they had to clamp.
bool Object::setType( ObjectT o )
{
  objectType = o;
  return true;
}

// Only the resulting vector is kept. getRelativeDistance and getRelativeAngle work distance and
// angle out again from it, so both overloads feed them alike.
bool Object::setRelativePosition( double dDist, AngDeg ang, Time time )
{
  posRelative = VecPosition( dDist, ang, POLAR );
  timeRelativePosition = time;
  return true;
}

// No conversion happens here: v must already be in the agent's neck frame.
bool Object::setRelativePosition( VecPosition v, Time time )
{
  posRelative = v;
  timeRelativePosition = time;
  return true;
}

VecPosition Object::getRelativePosition( ) const
{
  return posRelative;
}

// Changes the stamp and leaves the vector, so the old vector then counts as valid for the new
// time.
bool Object::setTimeRelativePosition( Time time )
{
  timeRelativePosition = time;
  return true;
}

Time Object::getTimeRelativePosition( ) const
{
  return timeRelativePosition;
}

// Gives 0 for a record whose relative position was never set, the same as for an object at the
// agent's own spot; timeRelativePosition tells the two apart.
double Object::getRelativeDistance( ) const
{
  return posRelative.getMagnitude( );
}

// The direction is normalized here, while the show methods print it just as getDirection returns
// it.
AngDeg Object::getRelativeAngle( ) const
{
  return VecPosition::normalizeAngle( posRelative.getDirection( ) );
}

// Leaves posRelative and timeLastSeen alone, so a predicted position does not make the object
// count as seen.
bool Object::setGlobalPosition( VecPosition p, Time time )
{
  posGlobal = p;
  timeGlobalPosition = time;
  return true;
}

VecPosition Object::getGlobalPosition( ) const
{
  return posGlobal;
}

bool Object::setTimeGlobalPosition( Time time )
{
  timeGlobalPosition = time;
  return true;
}

Time Object::getTimeGlobalPosition( ) const
{
  return timeGlobalPosition;
}

// Kept apart from posGlobal, so later calls of setGlobalPosition do not overwrite the position
// taken from the last sight.
bool Object::setGlobalPositionLastSee( VecPosition p, Time time )
{
  posGlobalLastSee = p;
  timeGlobalPosDerivedFromSee = time;
  return true;
}

VecPosition Object::getGlobalPositionLastSee( ) const
{
  return posGlobalLastSee;
}

bool Object::setTimeGlobalPosDerivedFromSee( Time time )
{
  timeGlobalPosDerivedFromSee = time;
  return true;
}

Time Object::getTimeGlobalPosDerivedFromSee( ) const
{
  return timeGlobalPosDerivedFromSee;
}

// The reference point of getConfidence: a difference of 25 cycles to this time gives 1 - 25 / 100
// = 0.75, and from 100 cycles on the confidence is 0.
bool Object::setTimeLastSeen( Time time )
{
  timeLastSeen = time;
  return true;
}
Time Object::getTimeLastSeen( ) const
{
  return timeLastSeen;
}

/*****************************************************************************/
/*                               FixedObject                                 */
/*****************************************************************************/

VecPosition FixedObject::getGlobalPosition( SideT s, double dGoalWidth ) const
{
  // Worked out from the type at each call, so setType must come first. The inherited getter
  // without arguments returns the stored posGlobal instead, which this does not read or fill.
  return SoccerTypes::getGlobalPositionFlag( getType( ), s, dGoalWidth );
}

// Asks for the angle of a line, so it is meant for objects whose type is a line. Nothing is
// cached, and another side s may give another angle.
AngDeg FixedObject::getGlobalAngle( SideT s ) const
{
  return SoccerTypes::getGlobalAngleLine( getType( ), s );
}

void FixedObject::show( std::ostream &os ) const
{
  // The global position would need a side, which show is not given, so only relative and sight
  // data are printed.
  ObjectName name( getType( ), DEFAULT_TEAM_NAME );
  os << name.str << " rel(" << posRelative
     << " r:" << posRelative.getMagnitude( )
     << " phi:" << posRelative.getDirection( ) << " t:" << timeRelativePosition
     << ")"
     << " seen:" << timeLastSeen << std::endl;
}

/*****************************************************************************/
/*                              DynamicObject                                */
/*****************************************************************************/

DynamicObject::DynamicObject( )
  : vecGlobalVelocity( 0, 0 ), timeGlobalVelocity( timeNever( ) ),
    dRelativeDistanceChange( UnknownDoubleValue ),
    dRelativeAngleChange( UnknownDoubleValue ),
    timeChangeInformation( timeNever( ) ), vecGlobalVelocityLastSee( 0, 0 )
{
}

bool DynamicObject::setGlobalVelocity( VecPosition v, Time time )
{
  // Drops tiny remainders, so that a resting object has exactly zero speed: (0.00005, 0) is stored
  // as (0, 0), while (0.001, 0) is kept. The time is stamped in both cases.
  if( v.getMagnitude( ) < EPS_VELOCITY )
    v = VecPosition( 0, 0 );
  vecGlobalVelocity = v;
  timeGlobalVelocity = time;
  return true;
}

VecPosition DynamicObject::getGlobalVelocity( ) const
{
  return vecGlobalVelocity;
}

double DynamicObject::getSpeed( ) const
{
  return vecGlobalVelocity.getMagnitude( );
}

bool DynamicObject::setTimeGlobalVelocity( Time time )
{
  timeGlobalVelocity = time;
  return true;
}

Time DynamicObject::getTimeGlobalVelocity( ) const
{
  return timeGlobalVelocity;
}

// Shares timeChangeInformation with the angle change. Setting just one of the two stamps both, so
// an older angle change would then look as new as this distance change.
bool DynamicObject::setRelativeDistanceChange( double d, Time time )
{
  dRelativeDistanceChange = d;
  timeChangeInformation = time;
  return true;
}

double DynamicObject::getRelativeDistanceChange( ) const
{
  return dRelativeDistanceChange;
}

bool DynamicObject::setRelativeAngleChange( double d, Time time )
{
  dRelativeAngleChange = d;
  timeChangeInformation = time;
  return true;
}

double DynamicObject::getRelativeAngleChange( ) const
{
  return dRelativeAngleChange;
}

bool DynamicObject::setTimeChangeInformation( Time time )
{
  timeChangeInformation = time;
  return true;
}

Time DynamicObject::getTimeChangeInformation( ) const
{
  return timeChangeInformation;
}

// Takes no time and does not round small velocities to rest, unlike setGlobalVelocity.
bool DynamicObject::setGlobalVelocityLastSee( VecPosition v )
{
  vecGlobalVelocityLastSee = v;
  return true;
}

VecPosition DynamicObject::getGlobalVelocityLastSee( ) const
{
  return vecGlobalVelocityLastSee;
}

/*****************************************************************************/
/*                               BallObject                                  */
/*****************************************************************************/

void BallObject::show( std::ostream &os ) const
{
  ObjectName name( getType( ), DEFAULT_TEAM_NAME );
  // Prints the raw members: a change never set shows as UnknownDoubleValue, and a time never set
  // shows the never cycle.
  os << name.str << "r: " << posRelative.getMagnitude( )
     << " phi: " << posRelative.getDirection( ) << " vel: " << vecGlobalVelocity
     << " " << timeGlobalVelocity << " rel: " << posRelative << ", "
     << timeRelativePosition << " global: " << posGlobal << ", "
     << timeGlobalPosition << ", changes: " << dRelativeDistanceChange << ", "
     << dRelativeAngleChange << " last seen:" << timeLastSeen
     << " globalposderived: " << timeGlobalPosDerivedFromSee << std::endl;
}

/*****************************************************************************/
/*                              PlayerObject                                 */
/*****************************************************************************/

PlayerObject::PlayerObject( )
  : isKnownPlayer( false ), objRangeMin( OBJECT_ILLEGAL ),
    objRangeMax( OBJECT_ILLEGAL ), isGoalie( false ),
    angGlobalBodyAngle( UnknownAngleValue ),
    angGlobalNeckAngle( UnknownAngleValue ),
    angGlobalBodyAngleLastSee( UnknownAngleValue ),
    timeGlobalAngles( timeNever( ) ), iHeteroPlayerType( 0 ),
    m_timeTackle( timeNever( ) ), m_angGlobalArm( UnknownAngleValue ),
    m_timeGlobalArm( timeNever( ) ), angRelativeBodyAngle( UnknownAngleValue ),
    angRelativeNeckAngle( UnknownAngleValue ),
    timeRelativeAngles( timeNever( ) )
{
}

// Body and neck share timeRelativeAngles, so the later of the two calls decides the time for both.
// When only one angle is known, the other keeps its old value or UnknownAngleValue under the new
// time.
bool PlayerObject::setRelativeBodyAngle( AngDeg ang, Time time )
{
  angRelativeBodyAngle = ang;
  timeRelativeAngles = time;
  return true;
}

AngDeg PlayerObject::getRelativeBodyAngle( ) const
{
  return angRelativeBodyAngle;
}

bool PlayerObject::setRelativeNeckAngle( AngDeg ang, Time time )
{
  angRelativeNeckAngle = ang;
  timeRelativeAngles = time;
  return true;
}

AngDeg PlayerObject::getRelativeNeckAngle( ) const
{
  return angRelativeNeckAngle;
}

bool PlayerObject::setTimeRelativeAngles( Time time )
{
  timeRelativeAngles = time;
  return true;
}

Time PlayerObject::getTimeRelativeAngles( ) const
{
  return timeRelativeAngles;
}

// Stored as given, without normalizing. timeGlobalAngles also covers the neck angle, so both
// should be set for the same time.
bool PlayerObject::setGlobalBodyAngle( AngDeg ang, Time time )
{
  angGlobalBodyAngle = ang;
  timeGlobalAngles = time;
  return true;
}

AngDeg PlayerObject::getGlobalBodyAngle( ) const
{
  return angGlobalBodyAngle;
}

bool PlayerObject::setGlobalNeckAngle( AngDeg ang, Time time )
{
  angGlobalNeckAngle = ang;
  timeGlobalAngles = time;
  return true;
}

AngDeg PlayerObject::getGlobalNeckAngle( ) const
{
  return angGlobalNeckAngle;
}

bool PlayerObject::setTimeGlobalAngles( Time time )
{
  timeGlobalAngles = time;
  return true;
}

Time PlayerObject::getTimeGlobalAngles( ) const
{
  return timeGlobalAngles;
}

// Has no time of its own, and setGlobalBodyAngle does not change it.
bool PlayerObject::setGlobalBodyAngleLastSee( AngDeg ang )
{
  angGlobalBodyAngleLastSee = ang;
  return true;
}

AngDeg PlayerObject::getGlobalBodyAngleLastSee( ) const
{
  return angGlobalBodyAngleLastSee;
}

bool PlayerObject::setGlobalArm( AngDeg ang, Time time )
{
  m_angGlobalArm = ang;
  m_timeGlobalArm = time;
  return true;
}

AngDeg PlayerObject::getGlobalArm( ) const
{
  return m_angGlobalArm;
}

bool PlayerObject::setTimeGlobalArm( Time time )
{
  m_timeGlobalArm = time;
  return true;
}

Time PlayerObject::getTimeGlobalArm( ) const
{
  return m_timeGlobalArm;
}

// Only the time is stored; whether the tackle still lasts is for the caller to work out from it.
bool PlayerObject::setTimeTackle( Time time )
{
  m_timeTackle = time;
  return true;
}

Time PlayerObject::getTimeTackle( ) const
{
  return m_timeTackle;
}

// The bounds are neither compared nor checked against the object's type, so the caller must pass
// them in order.
bool PlayerObject::setPossibleRange( ObjectT objMin, ObjectT objMax )
{
  objRangeMin = objMin;
  objRangeMax = objMax;
  return true;
}

ObjectT PlayerObject::getMinRange( ) const
{
  return objRangeMin;
}
ObjectT PlayerObject::getMaxRange( ) const
{
  return objRangeMax;
}

// Sets the flag alone: the type and the possible range stay as they are and need their own setters
// when a player is identified.
bool PlayerObject::setIsKnownPlayer( bool b )
{
  isKnownPlayer = b;
  return true;
}
bool PlayerObject::getIsKnownPlayer( ) const
{
  return isKnownPlayer;
}
bool PlayerObject::setIsGoalie( bool b )
{
  isGoalie = b;
  return true;
}
bool PlayerObject::getIsGoalie( ) const
{
  return isGoalie;
}

// The index is not range checked here; it is 0 until set.
bool PlayerObject::setHeteroPlayerType( int iIndex )
{
  iHeteroPlayerType = iIndex;
  return true;
}

int PlayerObject::getHeteroPlayerType( ) const
{
  return iHeteroPlayerType;
}

void PlayerObject::show( std::ostream &os ) const
{
  show( DEFAULT_TEAM_NAME, os );
}

void PlayerObject::show( const char *strTeamName, std::ostream &os ) const
{
  ObjectName name( getType( ), strTeamName );
  // The confidence is taken at the time of the global position, not at the current time: a player
  // last seen 10 cycles before that time prints 0.9, however long ago that was.
  os << name.str << " conf: " << getConfidence( timeGlobalPosition )
     << " pos: " << posGlobal << "," << timeGlobalPosition
     << " vel: " << vecGlobalVelocity << "," << timeGlobalVelocity
     << " ang (b:" << angGlobalBodyAngle << ",n:" << angGlobalNeckAngle << "),"
     << timeGlobalAngles << "known: " << ( isKnownPlayer ? 1 : 0 )
     << " lastseen:" << timeLastSeen << std::endl;
}

/*****************************************************************************/
/*                                 Stamina                                   */
/*****************************************************************************/

Stamina::Stamina( double dStamina, double dEffort, double dRecovery,
                  double dCapacity )
  : m_dCapacity( dCapacity )
{
  // Going through the setters makes the bounds hold from the start: (-5, 1.2, 0.5) becomes stamina
  // 0, effort 1 and recovery 0.5. Their results are dropped, so clamping goes unreported. The
  // capacity is not clamped, since a negative one means no limit.
  setStamina( dStamina );
  setEffort( dEffort );
  setRecovery( dRecovery );
}

// False means that the value was replaced by 0, not that the old one was kept. There is no upper
// limit here, as the maximum is not known to this class.
bool Stamina::setStamina( double d )
{
  if( d < 0 )
  {
    m_dStamina = 0;
    return false;
  }
  m_dStamina = d;
  return true;
}

double Stamina::getStamina( ) const
{
  return m_dStamina;
}

namespace
{
// Stores d clamped to [0, 1]; true when no clamping was needed.
bool storeFraction( double d, double &dStore )
{
  // Both bounds count as inside: 0 and 1 are stored unchanged with true, while 1.2 is stored as 1
  // with false.
  if( d < 0 )
  {
    dStore = 0;
    return false;
  }
  if( d > 1 )
  {
    dStore = 1;
    return false;
  }
  dStore = d;
  return true;
}
}

bool Stamina::setEffort( double d )
{
  return storeFraction( d, m_dEffort );
}
double Stamina::getEffort( ) const
{
  return m_dEffort;
}
bool Stamina::setRecovery( double d )
{
  return storeFraction( d, m_dRecovery );
}
double Stamina::getRecovery( ) const
{
  return m_dRecovery;
}

void Stamina::show( std::ostream &os ) const
{
  os << "(sta:" << m_dStamina << ", eff:" << m_dEffort
     << ", rec: " << m_dRecovery << ")" << std::endl;
}

/*****************************************************************************/
/*                               AgentObject                                 */
/*****************************************************************************/

AgentObject::AgentObject( double dStaminaMax )
  : viewAngle( VA_NORMAL ), viewQuality( VQ_HIGH ),
    stamina( dStaminaMax, 1.0, 1.0 ), velSpeedRelToNeck( 0, 0 ),
    angBodyAngleRelToNeck( UnknownAngleValue ), posPositionDifference( 0, 0 ),
    m_bArmMovable( false ), m_iArmExpires( 0 ), m_posGlobalArm( 0, 0 ),
    m_iTackleExpires( 0 )
{
}

// Needs setBodyAngleRelToNeck first, since the sum uses the stored offset: neck 20 and offset 30
// give body 50. timeGlobalAngles is not stamped, so the caller sets it separately. This method
// also hides the inherited setter that takes a time, which on an AgentObject must be called as
// PlayerObject::setGlobalNeckAngle.
bool AgentObject::setGlobalNeckAngle( AngDeg ang )
{
  angGlobalNeckAngle = ang;
  angGlobalBodyAngle = VecPosition::normalizeAngle( angBodyAngleRelToNeck +
                                                    ang );
  return true;
}

// The global body angle does not follow until the next setGlobalNeckAngle.
bool AgentObject::setBodyAngleRelToNeck( AngDeg ang )
{
  angBodyAngleRelToNeck = ang;
  return true;
}

AngDeg AgentObject::getBodyAngleRelToNeck( ) const
{
  return angBodyAngleRelToNeck;
}

bool AgentObject::setViewAngle( ViewAngleT va )
{
  viewAngle = va;
  return true;
}
ViewAngleT AgentObject::getViewAngle( ) const
{
  return viewAngle;
}

bool AgentObject::setViewQuality( ViewQualityT vq )
{
  viewQuality = vq;
  return true;
}

ViewQualityT AgentObject::getViewQuality( ) const
{
  return viewQuality;
}

bool AgentObject::setStamina( Stamina sta )
{
  stamina = sta;
  return true;
}
// Returns a copy, so a change to it reaches the agent only when passed back through setStamina.
Stamina AgentObject::getStamina( ) const
{
  return stamina;
}

// Kept beside the global velocity; neither is derived from the other here.
bool AgentObject::setSpeedRelToNeck( VecPosition v )
{
  velSpeedRelToNeck = v;
  return true;
}

VecPosition AgentObject::getSpeedRelToNeck( ) const
{
  return velSpeedRelToNeck;
}

// Only stored: posGlobal is not shifted by it.
bool AgentObject::setPositionDifference( VecPosition p )
{
  posPositionDifference = p;
  return true;
}

VecPosition AgentObject::getPositionDifference( ) const
{
  return posPositionDifference;
}

bool AgentObject::setArmMovable( bool b )
{
  m_bArmMovable = b;
  return true;
}
bool AgentObject::getArmMovable( ) const
{
  return m_bArmMovable;
}
// Nothing in this class counts the value down, so it stays until the caller stores a new one.
bool AgentObject::setArmExpires( int i )
{
  m_iArmExpires = i;
  return true;
}
int AgentObject::getArmExpires( ) const
{
  return m_iArmExpires;
}

// Independent of the arm angle kept by PlayerObject; a caller that changes one must set the other
// too. No time is stored with it.
bool AgentObject::setGlobalArmPosition( VecPosition p )
{
  m_posGlobalArm = p;
  return true;
}

VecPosition AgentObject::getGlobalArmPosition( ) const
{
  return m_posGlobalArm;
}

// Separate from setTimeTackle, and likewise not counted down here.
bool AgentObject::setTackleExpires( int i )
{
  m_iTackleExpires = i;
  return true;
}
int AgentObject::getTackleExpires( ) const
{
  return m_iTackleExpires;
}

void AgentObject::show( std::ostream &os ) const
{
  show( DEFAULT_TEAM_NAME, os );
}

void AgentObject::show( const char *strTeamName, std::ostream &os ) const
{
  ObjectName name( getType( ), strTeamName );
  // The value after "b:" is the body angle relative to the neck, whereas PlayerObject::show prints
  // the global one under the same label.
  os << name.str << " (global(" << posGlobal << ", " << timeGlobalPosition
     << ") (vel(" << vecGlobalVelocity << ", " << timeGlobalVelocity
     << ") (angles(n:" << angGlobalNeckAngle << ", b:" << angBodyAngleRelToNeck
     << ") ";
  // Must stay last: Stamina::show writes the line end that closes this record.
  stamina.show( os );
}
