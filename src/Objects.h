#ifndef OBJECTS_H
#define OBJECTS_H

#include <algorithm>
#include <iostream>

#include "Geometry.h"
#include "SoccerTypes.h"

// Records of everything the agent can perceive. They only store values,
// each estimate stamped with the time it was valid; the estimation itself
// lives in the world model.

class Object
{
protected:
  ObjectT     objectType;
  Time        timeLastSeen;
  VecPosition posGlobal;
  Time        timeGlobalPosition;
  VecPosition posRelative;  // in the agent's neck frame
  Time        timeRelativePosition;
  VecPosition posGlobalLastSee;
  Time        timeGlobalPosDerivedFromSee;

public:
  Object( );
  virtual ~Object( ) = default;

  virtual void show( std::ostream &os = std::cout ) const = 0;

  bool    setType( ObjectT o );
  ObjectT getType( ) const;

  bool        setRelativePosition( double dDist, AngDeg ang, Time time );
  bool        setRelativePosition( VecPosition v, Time time );
  VecPosition getRelativePosition( ) const;
  bool        setTimeRelativePosition( Time time );
  Time        getTimeRelativePosition( ) const;
  double      getRelativeDistance( ) const;
  AngDeg      getRelativeAngle( ) const;

  bool        setGlobalPosition( VecPosition p, Time time );
  VecPosition getGlobalPosition( ) const;
  bool        setTimeGlobalPosition( Time time );
  Time        getTimeGlobalPosition( ) const;

  bool        setGlobalPositionLastSee( VecPosition p, Time time );
  VecPosition getGlobalPositionLastSee( ) const;
  bool        setTimeGlobalPosDerivedFromSee( Time time );
  Time        getTimeGlobalPosDerivedFromSee( ) const;

  bool setTimeLastSeen( Time time );
  Time getTimeLastSeen( ) const;

  double getConfidence( Time time ) const;

  // A record that was never seen carries this cycle in timeLastSeen.
  static constexpr int CYCLE_NEVER = -1;
  // Confidence drops by this fraction per cycle since the object was seen.
  static constexpr double CONFIDENCE_DECAY_CYCLES = 100.0;
};

// In the header: the loops over the players ask these for every player at
// every step of their predictions.
inline ObjectT Object::getType( ) const
{
  return objectType;
}

inline double Object::getConfidence( Time time ) const
{
  if( timeLastSeen.getTime( ) == CYCLE_NEVER )
    return 0.0;
  double dCycles = time.getTimeDifference( timeLastSeen );
  double dConf = std::max( 0.0, 1.0 - dCycles / CONFIDENCE_DECAY_CYCLES );
  // Seen after the queried time: the record cannot be trusted for it.
  if( dConf > 1.0 )
    return 0.0;
  return dConf;
}

// Flags, goals and lines: their global position follows from the type and
// the agent's side and is not stored.
class FixedObject : public Object
{
public:
  using Object::getGlobalPosition;

  VecPosition getGlobalPosition( SideT s, double dGoalWidth = 14.02 ) const;
  AngDeg      getGlobalAngle( SideT s ) const;
  void        show( std::ostream &os = std::cout ) const override;
};

class DynamicObject : public Object
{
protected:
  VecPosition vecGlobalVelocity;
  Time        timeGlobalVelocity;
  double      dRelativeDistanceChange;
  double      dRelativeAngleChange;
  Time        timeChangeInformation;
  VecPosition vecGlobalVelocityLastSee;

public:
  DynamicObject( );

  void show( std::ostream &os = std::cout ) const override = 0;

  bool        setGlobalVelocity( VecPosition v, Time time );
  VecPosition getGlobalVelocity( ) const;
  double      getSpeed( ) const;
  bool        setTimeGlobalVelocity( Time time );
  Time        getTimeGlobalVelocity( ) const;

  bool   setRelativeDistanceChange( double d, Time time );
  double getRelativeDistanceChange( ) const;
  bool   setRelativeAngleChange( double d, Time time );
  double getRelativeAngleChange( ) const;
  bool   setTimeChangeInformation( Time time );
  Time   getTimeChangeInformation( ) const;

  bool        setGlobalVelocityLastSee( VecPosition v );
  VecPosition getGlobalVelocityLastSee( ) const;
};

class BallObject : public DynamicObject
{
public:
  void show( std::ostream &os = std::cout ) const override;
};

class PlayerObject : public DynamicObject
{
protected:
  bool    isKnownPlayer;
  ObjectT objRangeMin;  // identity range of an unknown player
  ObjectT objRangeMax;
  bool    isGoalie;
  AngDeg  angGlobalBodyAngle;
  AngDeg  angGlobalNeckAngle;
  AngDeg  angGlobalBodyAngleLastSee;
  Time    timeGlobalAngles;
  int     iHeteroPlayerType;
  Time    m_timeTackle;
  AngDeg  m_angGlobalArm;
  Time    m_timeGlobalArm;
  AngDeg  angRelativeBodyAngle;  // relative to the agent's neck
  AngDeg  angRelativeNeckAngle;
  Time    timeRelativeAngles;

public:
  PlayerObject( );

  bool   setRelativeBodyAngle( AngDeg ang, Time time );
  AngDeg getRelativeBodyAngle( ) const;
  bool   setRelativeNeckAngle( AngDeg ang, Time time );
  AngDeg getRelativeNeckAngle( ) const;
  bool   setTimeRelativeAngles( Time time );
  Time   getTimeRelativeAngles( ) const;

  bool   setGlobalBodyAngle( AngDeg ang, Time time );
  AngDeg getGlobalBodyAngle( ) const;
  bool   setGlobalNeckAngle( AngDeg ang, Time time );
  AngDeg getGlobalNeckAngle( ) const;
  bool   setTimeGlobalAngles( Time time );
  Time   getTimeGlobalAngles( ) const;
  bool   setGlobalBodyAngleLastSee( AngDeg ang );
  AngDeg getGlobalBodyAngleLastSee( ) const;

  bool   setGlobalArm( AngDeg ang, Time time );
  AngDeg getGlobalArm( ) const;
  bool   setTimeGlobalArm( Time time );
  Time   getTimeGlobalArm( ) const;
  bool   setTimeTackle( Time time );
  Time   getTimeTackle( ) const;

  bool    setPossibleRange( ObjectT objMin, ObjectT objMax );
  ObjectT getMinRange( ) const;
  ObjectT getMaxRange( ) const;
  bool    setIsKnownPlayer( bool b );
  bool    getIsKnownPlayer( ) const;
  bool    setIsGoalie( bool b );
  bool    getIsGoalie( ) const;
  bool    setHeteroPlayerType( int iIndex );
  int     getHeteroPlayerType( ) const;

  void show( std::ostream &os = std::cout ) const override;
  void show( const char *strTeamName, std::ostream &os = std::cout ) const;
};

class Stamina
{
  double m_dStamina;   // never negative
  double m_dEffort;    // within [0, 1]
  double m_dRecovery;  // within [0, 1]
  // What recovery may still restore this half; negative when no capacity
  // limits it (servers before the capacity model, or one that turned it off).
  double m_dCapacity;

public:
  Stamina( double dStamina = 4000.0, double dEffort = 1.0,
           double dRecovery = 1.0, double dCapacity = -1.0 );

  bool   setStamina( double d );
  double getStamina( ) const;
  bool   setEffort( double d );
  double getEffort( ) const;
  bool   setRecovery( double d );
  double getRecovery( ) const;
  void   setCapacity( double d ) { m_dCapacity = d; }
  double getCapacity( ) const { return m_dCapacity; }
  void   show( std::ostream &os = std::cout ) const;
};

// The agent itself. Its neck setter without a time also moves the body,
// which stays at a fixed angle to the neck.
class AgentObject : public PlayerObject
{
  ViewAngleT   viewAngle;
  ViewQualityT viewQuality;
  Stamina      stamina;
  VecPosition  velSpeedRelToNeck;
  AngDeg       angBodyAngleRelToNeck;
  VecPosition  posPositionDifference;
  bool         m_bArmMovable;
  int          m_iArmExpires;
  VecPosition  m_posGlobalArm;
  int          m_iTackleExpires;

public:
  explicit AgentObject( double dStaminaMax = 4000.0 );

  bool         setGlobalNeckAngle( AngDeg ang );
  bool         setBodyAngleRelToNeck( AngDeg ang );
  AngDeg       getBodyAngleRelToNeck( ) const;
  bool         setViewAngle( ViewAngleT va );
  ViewAngleT   getViewAngle( ) const;
  bool         setViewQuality( ViewQualityT vq );
  ViewQualityT getViewQuality( ) const;
  bool         setStamina( Stamina sta );
  Stamina      getStamina( ) const;
  bool         setSpeedRelToNeck( VecPosition v );
  VecPosition  getSpeedRelToNeck( ) const;
  bool         setPositionDifference( VecPosition p );
  VecPosition  getPositionDifference( ) const;
  bool         setArmMovable( bool b );
  bool         getArmMovable( ) const;
  bool         setArmExpires( int i );
  int          getArmExpires( ) const;
  bool         setGlobalArmPosition( VecPosition p );
  VecPosition  getGlobalArmPosition( ) const;
  bool         setTackleExpires( int i );
  int          getTackleExpires( ) const;

  void show( std::ostream &os = std::cout ) const override;
  void show( const char *strTeamName, std::ostream &os = std::cout ) const;
};

#endif
