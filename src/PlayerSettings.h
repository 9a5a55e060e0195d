/*
 * Holds the numbers the agent's behaviours compare against or pass on when they decide. A field
 * starts at its in-class default, is registered by name in the constructor, and can then be
 * changed by name through the base class or by its setter. The role behaviours fetch the values
 * through the getters at each decision, so a change counts from the next read. The fields are
 * plain values without a lock, so changing them while another thread reads needs synchronisation
 * by the caller.
 */
#ifndef PLAYERSETTINGS_H
#define PLAYERSETTINGS_H

#include "GenericValues.h"

// The agent's own tuning parameters, with built-in defaults that a client
// settings file may override.
class PlayerSettings : public GenericValues
{
protected:
  double dPlayerConfThr = 0.88;
  double dPlayerHighConfThr = 0.92;
  // Field players and goalie search for the ball while their confidence in it is strictly below
  // this, except before kick-off: 0.89 makes them search, exactly 0.9 lets them play on.
  double dBallConfThr = 0.9;
  double dPlayerDistTolerance = 7.5;
  // Handed to moveToPos when a field player runs to its place or covers the ball; the blocking run
  // passes a fixed 5 instead, and the walk before kick-off 20.
  double dPlayerWhenToTurnAngle = 7.0;
  double dPlayerWhenToKick = 0.85;
  int    iPlayerWhenToIntercept = 30;
  double dClearBallDist = 5.0;
  double dClearBallOppMaxDist = 30.0;
  double dClearBallToSideAngle = 17.0;
  double dConeWidth = 0.5;
  // End speed asked for in open-play passes and at the kick-off; passTo may settle for less over a
  // long distance.
  double dPassEndSpeed = 1.2;
  // Asked for instead of 1.2 when a restart or the goalie's kick-out finds a free teammate; a
  // clearance uses its own constant.
  double dFastPassEndSpeed = 1.8;
  double dPassExtraX = 0.0;
  double dFractionWaitNoSee = 0.61;
  double dFractionWaitSeeBegin = 0.7;
  double dFractionWaitSeeEnd = 0.85;
  double dMarkDistance = 5.0;
  double dStratAreaRadius = 5.0;
  double dShootRiskProbability = 0.88;
  int    iCyclesCatchWait = 20;
  // In whole seconds: with 9 the main loop ends once the server has been silent that long.
  int    iServerTimeOut = 9;
  double dDribbleAngThr = 20.0;
  double dTurnWithBallAngThr = 45.0;
  double dTurnWithBallFreezeThr = 0.2;
  // Kept as a plain int, so matching it to a formation is left to the code that reads it.
  int    iInitialFormation = 2;
  double dMaxYPercentage = 0.8;
  bool   bIdle = false;  // joins and keeps its picture, never acts

public:
  // Needs no settings file: without one the object works on the defaults above.
  PlayerSettings( );

  // One getter and setter pair a line, kept as a table.
  // clang-format off
  double getPlayerConfThr() const { return dPlayerConfThr; }
  // Like the other setters in this table, it stores the value as given and returns true whatever
  // it is, so the result says nothing about the range; the caller has to keep it sensible.
  bool   setPlayerConfThr( double v ) { dPlayerConfThr = v; return true; }
  double getPlayerHighConfThr() const { return dPlayerHighConfThr; }
  bool   setPlayerHighConfThr( double v ) { dPlayerHighConfThr = v; return true; }
  double getBallConfThr() const { return dBallConfThr; }
  // Raising this makes the agent search sooner: at 0.95 a ball known with confidence 0.92 is
  // searched for, while at the default 0.9 it is played.
  bool   setBallConfThr( double v ) { dBallConfThr = v; return true; }
  double getPlayerDistTolerance() const { return dPlayerDistTolerance; }
  bool   setPlayerDistTolerance( double v ) { dPlayerDistTolerance = v; return true; }
  double getPlayerWhenToTurnAngle() const { return dPlayerWhenToTurnAngle; }
  bool   setPlayerWhenToTurnAngle( double v ) { dPlayerWhenToTurnAngle = v; return true; }
  double getPlayerWhenToKick() const { return dPlayerWhenToKick; }
  bool   setPlayerWhenToKick( double v ) { dPlayerWhenToKick = v; return true; }
  int    getPlayerWhenToIntercept() const { return iPlayerWhenToIntercept; }
  // The int setters drop the fraction of a double passed to them: 30.9 is stored as 30.
  bool   setPlayerWhenToIntercept( int v ) { iPlayerWhenToIntercept = v; return true; }
  double getClearBallDist() const { return dClearBallDist; }
  bool   setClearBallDist( double v ) { dClearBallDist = v; return true; }
  double getClearBallOppMaxDist() const { return dClearBallOppMaxDist; }
  bool   setClearBallOppMaxDist( double v ) { dClearBallOppMaxDist = v; return true; }
  double getClearBallToSideAngle() const { return dClearBallToSideAngle; }
  bool   setClearBallToSideAngle( double v ) { dClearBallToSideAngle = v; return true; }
  double getConeWidth() const { return dConeWidth; }
  bool   setConeWidth( double v ) { dConeWidth = v; return true; }
  double getPassEndSpeed() const { return dPassEndSpeed; }
  bool   setPassEndSpeed( double v ) { dPassEndSpeed = v; return true; }
  double getFastPassEndSpeed() const { return dFastPassEndSpeed; }
  bool   setFastPassEndSpeed( double v ) { dFastPassEndSpeed = v; return true; }
  double getPassExtraX() const { return dPassExtraX; }
  bool   setPassExtraX( double v ) { dPassExtraX = v; return true; }
  double getFractionWaitNoSee() const { return dFractionWaitNoSee; }
  bool   setFractionWaitNoSee( double v ) { dFractionWaitNoSee = v; return true; }
  double getFractionWaitSeeBegin() const { return dFractionWaitSeeBegin; }
  // Begin and end are set independently and never compared. Going from 0.7 and 0.85 to 0.9 and
  // 0.95 with begin first leaves begin above end until the second call.
  bool   setFractionWaitSeeBegin( double v ) { dFractionWaitSeeBegin = v; return true; }
  double getFractionWaitSeeEnd() const { return dFractionWaitSeeEnd; }
  bool   setFractionWaitSeeEnd( double v ) { dFractionWaitSeeEnd = v; return true; }
  double getMarkDistance() const { return dMarkDistance; }
  bool   setMarkDistance( double v ) { dMarkDistance = v; return true; }
  double getStratAreaRadius() const { return dStratAreaRadius; }
  bool   setStratAreaRadius( double v ) { dStratAreaRadius = v; return true; }
  double getShootRiskProbability() const { return dShootRiskProbability; }
  bool   setShootRiskProbability( double v ) { dShootRiskProbability = v; return true; }
  int    getCyclesCatchWait() const { return iCyclesCatchWait; }
  bool   setCyclesCatchWait( int v ) { iCyclesCatchWait = v; return true; }
  int    getServerTimeOut() const { return iServerTimeOut; }
  bool   setServerTimeOut( int v ) { iServerTimeOut = v; return true; }
  double getDribbleAngThr() const { return dDribbleAngThr; }
  bool   setDribbleAngThr( double v ) { dDribbleAngThr = v; return true; }
  double getTurnWithBallAngThr() const { return dTurnWithBallAngThr; }
  bool   setTurnWithBallAngThr( double v ) { dTurnWithBallAngThr = v; return true; }
  double getTurnWithBallFreezeThr() const { return dTurnWithBallFreezeThr; }
  bool   setTurnWithBallFreezeThr( double v ) { dTurnWithBallFreezeThr = v; return true; }
  int    getInitialFormation() const { return iInitialFormation; }
  bool   setInitialFormation( int v ) { iInitialFormation = v; return true; }
  double getMaxYPercentage() const { return dMaxYPercentage; }
  bool   setMaxYPercentage( double v ) { dMaxYPercentage = v; return true; }
  bool   getIdle() const { return bIdle; }
  bool   setIdle( bool v ) { bIdle = v; return true; }
  // clang-format on
};

#endif
