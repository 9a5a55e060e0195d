/*
 * Holds the rules of a simulated soccer match, its sizes, speeds, stamina model, timing and ports,
 * as plain numbers handed out through getters. ServerSettings keeps the match-wide values: they
 * start from the field initialisers and change later by name through setValue, from a file through
 * readValues, or one at a time through the setters. HeteroPlayerSettings holds the values that can
 * differ per player type; it has no setters, so whoever fills it writes the public fields
 * directly. Both classes carry a maximal kick distance that depends partly on sizes stored beside
 * it, so those sizes and the distance have to change together.
 */
#ifndef SERVERSETTINGS_H
#define SERVERSETTINGS_H

#include <iostream>

#include "GenericValues.h"

// Size of the log file name buffer, terminating zero included.
const int MAX_LOG_FILE_NAME = 256;

// The agent's copy of the simulation server's parameters. Starts with the
// server's defaults; a settings file and the server's own parameter
// message overwrite them. The maximal kick distance is derived from player
// size, kickable margin and ball size and kept up to date on every change
// of those through setValue, readValues or their own setters.
class ServerSettings : public GenericValues
{
protected:
  // Distances are in metres on the field, so the goal posts stand at 14.02 / 2 = 7.01 to either
  // side of the middle of the goal line.
  double dGoalWidth = 14.02;
  // Enters the maximal kick distance. A derived class can write this protected field directly, but
  // the distance then keeps its old value; going through setPlayerSize keeps the two in step.
  double dPlayerSize = 0.3;
  // Share of its speed a player keeps into the next cycle. A steady acceleration a therefore
  // settles at the speed a / (1 - 0.4); full dashes give 100 * 0.006 = 0.6 per cycle and settle at
  // 1.0, below the limit of 1.2. The decay has to stay below 1 for such a settling speed to exist.
  double dPlayerDecay = 0.4;
  // Movement noise grows with speed: at speed 1.0 each axis is disturbed by at most 0.1 per cycle,
  // and a player standing still is not disturbed.
  double dPlayerRand = 0.1;
  double dPlayerWeight = 60;
  double dPlayerSpeedMax = 1.2;
  double dPlayerAccelMax = 1;
  double dStaminaMax = 4000;
  // Stamina won back per cycle at full recovery. A full dash of power 100 costs 100, so the net
  // loss is 55 per cycle, and a rested player falls from 4000 to the first threshold at 1200 after
  // about 51 cycles.
  double dStaminaIncMax = 45;
  // Thresholds are fractions of dStaminaMax, not stamina amounts: 0.3 means 1200 of 4000. At or
  // below it recovery shrinks by dRecoverDec per cycle down to dRecoverMin, so falling from 1 to
  // 0.5 takes 250 cycles. There is no matching increment, which makes a loss of recovery lasting,
  // unlike one of effort.
  double dRecoverDecThr = 0.3;
  double dRecoverDec = 0.002;
  double dRecoverMin = 0.5;
  // Effort scales the result of a dash and moves both ways. It falls by 0.005 per cycle at or
  // below 1200 stamina and rises by 0.01 at or above 2400, so 1 to 0.6 takes 80 cycles and the way
  // back 40. Between the two thresholds it stays as it is, which is why the lower one must not
  // exceed the upper one.
  double dEffortDecThr = 0.3;
  double dEffortDec = 0.005;
  double dEffortIncThr = 0.6;
  double dEffortInc = 0.01;
  double dEffortMin = 0.6;
  double dEffortMax = 1;
  // The three hearing values work as a budget: it holds at most iHearMax, gains iHearInc per cycle
  // and pays iHearDecay per message heard. With 2, 1 and 2 one message empties it and two cycles
  // refill it, so a player hears a teammate at most every second cycle.
  int    iHearMax = 2;
  int    iHearInc = 1;
  int    iHearDecay = 2;
  // Makes turning harder at speed: the real turn is the requested moment divided by (1 + inertia *
  // speed). At speed 1.0 a moment of 180 turns the body by 180 / 6 = 30 degrees; standing still it
  // turns the full 180.
  double dInertiaMoment = 5;
  // Milliseconds, like the other fields whose names end in Step apart from the two quantize steps.
  int    iSenseBodyStep = 100;
  double dCatchableAreaL = 1.2;
  double dCatchableAreaW = 1;
  double dCatchProbability = 1;
  // Catch directions are in degrees relative to the goalie's body. This and the maximum have
  // getters but no setters of their own in the table below.
  double dMinCatchAngle = -90;
  double dMaxCatchAngle = 90;
  int    iCatchBanCycle = 5;
  int    iGoalieMaxMoves = 2;
  double dBallSize = 0.085;
  // The ball keeps 94 percent of its speed per cycle, so without noise it rolls speed / (1 - 0.94)
  // in total: a shot at 2.7 covers 45 metres before it dies out. A value of 1 would make that
  // division by zero in code that predicts where the ball stops.
  double dBallDecay = 0.94;
  double dBallRand = 0.05;
  double dBallWeight = 0.2;
  double dBallSpeedMax = 2.7;
  double dBallAccelMax = 2.7;
  double dWindForce = 0;
  double dWindDir = 0;
  double dWindRand = 0;
  bool   bWindRandom = false;
  // Free space between the edges of player and ball within which a kick still works. It is not the
  // distance between their centres; that is player size plus margin plus ball size, 0.3 + 0.7 +
  // 0.085 = 1.085 with these defaults.
  double dKickableMargin = 0.7;
  double dCkickMargin = 1;
  // Turns dash power into acceleration: 100 * 0.006 = 0.6 at full effort, which stays below the
  // cap dPlayerAccelMax.
  double dDashPowerRate = 0.006;
  // Turns kick power into ball acceleration: 100 * 0.027 = 2.7, exactly the cap dBallAccelMax.
  // That is the best case, with the ball close and straight ahead; a ball further off or behind
  // the player gets less.
  double dKickPowerRate = 0.027;
  double dKickRand = 0;
  // Full width of the normal view cone in degrees, so a player sees 45 degrees to either side of
  // its face direction.
  double dVisibleAngle = 90;
  double dAudioCutDist = 50;
  // Seen distances are rounded on a logarithmic scale with this step, so the error grows with
  // distance: neighbouring values lie about 10 percent apart, roughly 2 metres at 20 metres.
  // dQuantizeStepL is the finer step used for lines.
  double dQuantizeStep = 0.1;
  double dQuantizeStepL = 0.01;
  int    iMaxPower = 100;
  // Negative power dashes backwards, so the power range runs from this value to iMaxPower. Code
  // that clamps a power needs both ends, not just the size of the maximum.
  int    iMinPower = -100;
  int    iMaxMoment = 180;
  int    iMinMoment = -180;
  // Limits one neck turn, while iMaxNeckAng and iMinNeckAng limit where the neck may end up
  // relative to the body. A turn of 180 is accepted as a command, but the neck still stops at 90.
  int    iMaxNeckMoment = 180;
  int    iMinNeckMoment = -180;
  int    iMaxNeckAng = 90;
  int    iMinNeckAng = -90;
  // Three separate ports: players connect to the first, the trainer to the second and the online
  // coach to the third. Changing one does not move the others.
  int    iPort = 6000;
  int    iCoachPort = 6001;
  int    iOlCoachPort = 6002;
  int    iSayCoachCntMax = 128;
  int    iSayCoachMsgSize = 128;
  // Length in cycles of the window in which the coach's messages are counted; the four Win values
  // after it say how many of each kind are allowed per window. With these defaults that is one
  // definition, one meta, one advice and one info message every 300 cycles.
  int    iClangWinSize = 300;
  int    iClangDefineWin = 1;
  int    iClangMetaWin = 1;
  int    iClangAdviceWin = 1;
  int    iClangInfoWin = 1;
  int    iClangMessDelay = 50;
  int    iClangMessPerCycle = 1;
  int    iSendViStep = 100;
  // Length of one cycle in milliseconds, and so the base for turning times into cycles. Visual
  // messages come every iSendStep = 150 by default, so 300 milliseconds hold three cycles but only
  // two visual messages: one cycle in three passes without new sight.
  int    iSimulatorStep = 100;
  int    iSendStep = 150;
  int    iRecvStep = 10;
  // In seconds, unlike the step fields: 300 seconds at 100 milliseconds a cycle make 3000 cycles
  // per half. The plain product that getHalfTimeTimesStep returns is 300 * 100 = 30000, which is
  // not that number of cycles.
  int    iHalfTime = 300;
  int    iDropBallTime = 200;
  int    iSayMsgSize = 512;
  bool   bUseOffside = true;
  double dOffsideActiveAreaSize = 5;
  bool   bForbidKickOffOffside = true;
  double dOffsideKickMargin = 9.15;
  bool   bVerbose = false;
  int    iRecordVersion = 3;
  bool   bRecordLog = true;
  bool   bSendLog = true;
  bool   bLogTimes = false;
  // Holds at most 255 characters and the terminating zero; a name of 256 characters is already too
  // long. getLogFile hands out a pointer to this buffer, not a copy, so the text behind it changes
  // with the next accepted name and the pointer dies with the object.
  char   strLogFile[MAX_LOG_FILE_NAME] = "server.log";
  bool   bSynchMode = false;
  // One switch per side of the field, so one team can get noise-free world state while the other
  // plays with normal sight.
  bool   bFullStateL = false;
  bool   bFullStateR = false;
  int    iPlayerTypes = 7;
  int    iSubsMax = 3;
  int    iPtMax = 1;  // players of one type per team
  // From here the Delta fields describe how the server draws player types. A Min and Max pair
  // bounds a random offset to a match-wide value; a Factor multiplies such an offset to get the
  // price paid in another value. Where both ends are 0, as here, the types do not differ in that
  // respect.
  double dPlayerSpeedMaxDeltaMin = 0;
  double dPlayerSpeedMaxDeltaMax = 0;
  double dStaminaIncMaxDeltaFactor = 0;
  double dPlayerDecayDeltaMin = 0;
  double dPlayerDecayDeltaMax = 0.2;
  // Price for the decay offset above: an offset of 0.2 raises decay from 0.4 to 0.6 and inertia
  // from 5 to 5 + 0.2 * 25 = 10, so a type that keeps its speed better turns worse.
  double dInertiaMomentDeltaFactor = 25;
  double dDashPowerRateDeltaMin = 0;
  double dDashPowerRateDeltaMax = 0;
  double dPlayerSizeDeltaFactor = -100;
  double dKickableMarginDeltaMin = 0;
  double dKickableMarginDeltaMax = 0.2;
  // Couples reach to accuracy: the full margin offset of 0.2 adds 0.2 * 0.5 = 0.1 to the kick
  // noise.
  double dKickRandDeltaFactor = 0.5;
  double dExtraStaminaDeltaMin = 0;
  double dExtraStaminaDeltaMax = 100;
  // Negative, so extra stamina is paid for with effort: the largest offset of 100 lowers the
  // maximum effort from 1 to 0.8 and, through the next factor, the minimum from 0.6 to 0.4.
  double dEffortMaxDeltaFactor = -0.002;
  double dEffortMinDeltaFactor = -0.002;
  double dNewDashPowerRateDeltaMin = 0;
  double dNewDashPowerRateDeltaMax = 0.002;
  double dNewStaminaIncMaxDeltaFactor = -100000;
  int    iSlowDownFactor = 1;
  // Within this distance a player notices objects outside its view cone too, though with less
  // detail than inside it.
  double dVisibleDistance = 3;
  double dExtraStamina = 50;           // today's server; sent per player type
  double dStaminaCapacity = 130600;    // negative: no capacity model
  double dPenDistX = 11;
  double dPenMaxGoalieDistX = 4;
  bool   bPenAllowMultKicks = false;
  // A tackle fails more often the further the ball is. Straight ahead the chance of failure is
  // (distance / dTackleDist) to the power dTackleExponent: at 1 metre (1 / 2)^6, under 2 percent,
  // and at 2 metres certain. dTackleBackDist takes the place of this distance for a ball behind
  // the player, so a 0 here or there needs care in a division.
  double dTackleDist = 2;
  double dTackleBackDist = 0.5;
  double dTackleWidth = 1;
  double dTackleExponent = 6;
  // Cycles the player cannot move after a tackle, whether it worked or not, so a missed one costs
  // a full second at 100 milliseconds per cycle.
  int    iTackleCycles = 10;
  double dTacklePowerRate = 0.027;
  // A backward dash at power 100 gives 100 * 0.006 * 0.7 = 0.42 acceleration, against 0.6
  // forwards.
  double dBackDashRate = 0.7;
  double dSideDashRate = 0.4;
  double dMaximalKickDist = 0.0;  // derived: recomputed on every change

public:
  // The field initialisers have run before the constructor's body starts, so the body can rely on
  // all defaults. The derived kick distance is still 0.0 at that point.
  ServerSettings( );

  // Takes name and value as text and is virtual, so a caller holding only a GenericValues
  // reference gets this version. A further parameter that enters the maximal kick distance has to
  // trigger the recomputation on this path as well as in its own setter.
  bool setValue( const char *strName, const char *strValue ) override;
  bool readValues( const char *strFile, const char *strSeparator ) override;

  // One getter and setter pair a line, kept as a table.
  // clang-format off
  double getGoalWidth() const { return dGoalWidth; }
  // The setters with a body here store the value as given and return true, without a range check,
  // so limits and matching pairs such as minimum and maximum are up to the caller. The bool result
  // carries information only for setters that can refuse, such as setLogFile.
  bool   setGoalWidth( double v ) { dGoalWidth = v; return true; }
  double getPlayerSize() const { return dPlayerSize; }
  // Defined outside the class, unlike its neighbours: this setter and those for ball size and
  // kickable margin change an input of the maximal kick distance. Shrinking the player from 0.3 to
  // 0.2 lowers that distance from 1.085 to 0.985.
  bool   setPlayerSize( double v );
  double getPlayerDecay() const { return dPlayerDecay; }
  bool   setPlayerDecay( double v ) { dPlayerDecay = v; return true; }
  double getPlayerRand() const { return dPlayerRand; }
  bool   setPlayerRand( double v ) { dPlayerRand = v; return true; }
  double getPlayerWeight() const { return dPlayerWeight; }
  bool   setPlayerWeight( double v ) { dPlayerWeight = v; return true; }
  double getPlayerSpeedMax() const { return dPlayerSpeedMax; }
  bool   setPlayerSpeedMax( double v ) { dPlayerSpeedMax = v; return true; }
  double getPlayerAccelMax() const { return dPlayerAccelMax; }
  bool   setPlayerAccelMax( double v ) { dPlayerAccelMax = v; return true; }
  double getStaminaMax() const { return dStaminaMax; }
  bool   setStaminaMax( double v ) { dStaminaMax = v; return true; }
  double getStaminaIncMax() const { return dStaminaIncMax; }
  bool   setStaminaIncMax( double v ) { dStaminaIncMax = v; return true; }
  double getRecoverDecThr() const { return dRecoverDecThr; }
  bool   setRecoverDecThr( double v ) { dRecoverDecThr = v; return true; }
  double getRecoverDec() const { return dRecoverDec; }
  bool   setRecoverDec( double v ) { dRecoverDec = v; return true; }
  double getRecoverMin() const { return dRecoverMin; }
  bool   setRecoverMin( double v ) { dRecoverMin = v; return true; }
  double getEffortDecThr() const { return dEffortDecThr; }
  bool   setEffortDecThr( double v ) { dEffortDecThr = v; return true; }
  double getEffortDec() const { return dEffortDec; }
  bool   setEffortDec( double v ) { dEffortDec = v; return true; }
  double getEffortIncThr() const { return dEffortIncThr; }
  bool   setEffortIncThr( double v ) { dEffortIncThr = v; return true; }
  double getEffortInc() const { return dEffortInc; }
  bool   setEffortInc( double v ) { dEffortInc = v; return true; }
  double getEffortMin() const { return dEffortMin; }
  bool   setEffortMin( double v ) { dEffortMin = v; return true; }
  double getEffortMax() const { return dEffortMax; }
  bool   setEffortMax( double v ) { dEffortMax = v; return true; }
  int    getHearMax() const { return iHearMax; }
  bool   setHearMax( int v ) { iHearMax = v; return true; }
  int    getHearInc() const { return iHearInc; }
  bool   setHearInc( int v ) { iHearInc = v; return true; }
  int    getHearDecay() const { return iHearDecay; }
  bool   setHearDecay( int v ) { iHearDecay = v; return true; }
  double getInertiaMoment() const { return dInertiaMoment; }
  bool   setInertiaMoment( double v ) { dInertiaMoment = v; return true; }
  int    getSenseBodyStep() const { return iSenseBodyStep; }
  bool   setSenseBodyStep( int v ) { iSenseBodyStep = v; return true; }
  double getCatchableAreaL() const { return dCatchableAreaL; }
  bool   setCatchableAreaL( double v ) { dCatchableAreaL = v; return true; }
  double getCatchableAreaW() const { return dCatchableAreaW; }
  bool   setCatchableAreaW( double v ) { dCatchableAreaW = v; return true; }
  double getCatchProbability() const { return dCatchProbability; }
  bool   setCatchProbability( double v ) { dCatchProbability = v; return true; }
  double getMinCatchAngle() const { return dMinCatchAngle; }
  double getMaxCatchAngle() const { return dMaxCatchAngle; }
  int    getCatchBanCycle() const { return iCatchBanCycle; }
  bool   setCatchBanCycle( int v ) { iCatchBanCycle = v; return true; }
  int    getGoalieMaxMoves() const { return iGoalieMaxMoves; }
  bool   setGoalieMaxMoves( int v ) { iGoalieMaxMoves = v; return true; }
  double getBallSize() const { return dBallSize; }
  bool   setBallSize( double v );
  double getBallDecay() const { return dBallDecay; }
  bool   setBallDecay( double v ) { dBallDecay = v; return true; }
  double getBallRand() const { return dBallRand; }
  bool   setBallRand( double v ) { dBallRand = v; return true; }
  double getBallWeight() const { return dBallWeight; }
  bool   setBallWeight( double v ) { dBallWeight = v; return true; }
  double getBallSpeedMax() const { return dBallSpeedMax; }
  bool   setBallSpeedMax( double v ) { dBallSpeedMax = v; return true; }
  double getBallAccelMax() const { return dBallAccelMax; }
  bool   setBallAccelMax( double v ) { dBallAccelMax = v; return true; }
  double getWindForce() const { return dWindForce; }
  bool   setWindForce( double v ) { dWindForce = v; return true; }
  double getWindDir() const { return dWindDir; }
  bool   setWindDir( double v ) { dWindDir = v; return true; }
  double getWindRand() const { return dWindRand; }
  bool   setWindRand( double v ) { dWindRand = v; return true; }
  bool   getWindRandom() const { return bWindRandom; }
  bool   setWindRandom( bool v ) { bWindRandom = v; return true; }
  double getKickableMargin() const { return dKickableMargin; }
  bool   setKickableMargin( double v );
  double getCkickMargin() const { return dCkickMargin; }
  bool   setCkickMargin( double v ) { dCkickMargin = v; return true; }
  double getDashPowerRate() const { return dDashPowerRate; }
  bool   setDashPowerRate( double v ) { dDashPowerRate = v; return true; }
  double getKickPowerRate() const { return dKickPowerRate; }
  bool   setKickPowerRate( double v ) { dKickPowerRate = v; return true; }
  double getKickRand() const { return dKickRand; }
  bool   setKickRand( double v ) { dKickRand = v; return true; }
  double getVisibleAngle() const { return dVisibleAngle; }
  bool   setVisibleAngle( double v ) { dVisibleAngle = v; return true; }
  double getAudioCutDist() const { return dAudioCutDist; }
  bool   setAudioCutDist( double v ) { dAudioCutDist = v; return true; }
  double getQuantizeStep() const { return dQuantizeStep; }
  bool   setQuantizeStep( double v ) { dQuantizeStep = v; return true; }
  double getQuantizeStepL() const { return dQuantizeStepL; }
  bool   setQuantizeStepL( double v ) { dQuantizeStepL = v; return true; }
  int    getMaxPower() const { return iMaxPower; }
  bool   setMaxPower( int v ) { iMaxPower = v; return true; }
  int    getMinPower() const { return iMinPower; }
  bool   setMinPower( int v ) { iMinPower = v; return true; }
  int    getMaxMoment() const { return iMaxMoment; }
  bool   setMaxMoment( int v ) { iMaxMoment = v; return true; }
  int    getMinMoment() const { return iMinMoment; }
  bool   setMinMoment( int v ) { iMinMoment = v; return true; }
  int    getMaxNeckMoment() const { return iMaxNeckMoment; }
  bool   setMaxNeckMoment( int v ) { iMaxNeckMoment = v; return true; }
  int    getMinNeckMoment() const { return iMinNeckMoment; }
  bool   setMinNeckMoment( int v ) { iMinNeckMoment = v; return true; }
  int    getMaxNeckAng() const { return iMaxNeckAng; }
  bool   setMaxNeckAng( int v ) { iMaxNeckAng = v; return true; }
  int    getMinNeckAng() const { return iMinNeckAng; }
  bool   setMinNeckAng( int v ) { iMinNeckAng = v; return true; }
  int    getPort() const { return iPort; }
  bool   setPort( int v ) { iPort = v; return true; }
  int    getCoachPort() const { return iCoachPort; }
  bool   setCoachPort( int v ) { iCoachPort = v; return true; }
  int    getOlCoachPort() const { return iOlCoachPort; }
  bool   setOlCoachPort( int v ) { iOlCoachPort = v; return true; }
  int    getSayCoachCntMax() const { return iSayCoachCntMax; }
  bool   setSayCoachCntMax( int v ) { iSayCoachCntMax = v; return true; }
  int    getSayCoachMsgSize() const { return iSayCoachMsgSize; }
  bool   setSayCoachMsgSize( int v ) { iSayCoachMsgSize = v; return true; }
  int    getClangWinSize() const { return iClangWinSize; }
  bool   setClangWinSize( int v ) { iClangWinSize = v; return true; }
  int    getClangDefineWin() const { return iClangDefineWin; }
  bool   setClangDefineWin( int v ) { iClangDefineWin = v; return true; }
  int    getClangMetaWin() const { return iClangMetaWin; }
  bool   setClangMetaWin( int v ) { iClangMetaWin = v; return true; }
  int    getClangAdviceWin() const { return iClangAdviceWin; }
  bool   setClangAdviceWin( int v ) { iClangAdviceWin = v; return true; }
  int    getClangInfoWin() const { return iClangInfoWin; }
  bool   setClangInfoWin( int v ) { iClangInfoWin = v; return true; }
  int    getClangMessDelay() const { return iClangMessDelay; }
  bool   setClangMessDelay( int v ) { iClangMessDelay = v; return true; }
  int    getClangMessPerCycle() const { return iClangMessPerCycle; }
  bool   setClangMessPerCycle( int v ) { iClangMessPerCycle = v; return true; }
  int    getSendViStep() const { return iSendViStep; }
  bool   setSendViStep( int v ) { iSendViStep = v; return true; }
  int    getSimulatorStep() const { return iSimulatorStep; }
  bool   setSimulatorStep( int v ) { iSimulatorStep = v; return true; }
  int    getSendStep() const { return iSendStep; }
  bool   setSendStep( int v ) { iSendStep = v; return true; }
  int    getRecvStep() const { return iRecvStep; }
  bool   setRecvStep( int v ) { iRecvStep = v; return true; }
  int    getHalfTime() const { return iHalfTime; }
  bool   setHalfTime( int v ) { iHalfTime = v; return true; }
  // half_time × simulator_step, the period of the drawing's quiet cycles.
  // Both factors come from the server or a settings file and may be
  // anything, so the product is made wide and cut to the int range.
  int    getHalfTimeTimesStep() const;
  int    getDropBallTime() const { return iDropBallTime; }
  bool   setDropBallTime( int v ) { iDropBallTime = v; return true; }
  int    getSayMsgSize() const { return iSayMsgSize; }
  bool   setSayMsgSize( int v ) { iSayMsgSize = v; return true; }
  bool   getUseOffside() const { return bUseOffside; }
  bool   setUseOffside( bool v ) { bUseOffside = v; return true; }
  double getOffsideActiveAreaSize() const { return dOffsideActiveAreaSize; }
  bool   setOffsideActiveAreaSize( double v ) { dOffsideActiveAreaSize = v; return true; }
  bool   getForbidKickOffOffside() const { return bForbidKickOffOffside; }
  bool   setForbidKickOffOffside( bool v ) { bForbidKickOffOffside = v; return true; }
  double getOffsideKickMargin() const { return dOffsideKickMargin; }
  bool   setOffsideKickMargin( double v ) { dOffsideKickMargin = v; return true; }
  bool   getVerbose() const { return bVerbose; }
  bool   setVerbose( bool v ) { bVerbose = v; return true; }
  int    getRecordVersion() const { return iRecordVersion; }
  bool   setRecordVersion( int v ) { iRecordVersion = v; return true; }
  bool   getRecordLog() const { return bRecordLog; }
  bool   setRecordLog( bool v ) { bRecordLog = v; return true; }
  bool   getSendLog() const { return bSendLog; }
  bool   setSendLog( bool v ) { bSendLog = v; return true; }
  bool   getLogTimes() const { return bLogTimes; }
  bool   setLogTimes( bool v ) { bLogTimes = v; return true; }
  bool   getSynchMode() const { return bSynchMode; }
  bool   setSynchMode( bool v ) { bSynchMode = v; return true; }
  bool   getFullStateLeft() const { return bFullStateL; }
  bool   setFullStateLeft( bool v ) { bFullStateL = v; return true; }
  bool   getFullStateRight() const { return bFullStateR; }
  bool   setFullStateRight( bool v ) { bFullStateR = v; return true; }
  int    getPlayerTypes() const { return iPlayerTypes; }
  bool   setPlayerTypes( int v ) { iPlayerTypes = v; return true; }
  int    getSubsMax() const { return iSubsMax; }
  bool   setSubsMax( int v ) { iSubsMax = v; return true; }
  int    getPtMax() const { return iPtMax; }
  bool   setPtMax( int v ) { iPtMax = v; return true; }
  double getPlayerSpeedMaxDeltaMin() const { return dPlayerSpeedMaxDeltaMin; }
  bool   setPlayerSpeedMaxDeltaMin( double v ) { dPlayerSpeedMaxDeltaMin = v; return true; }
  double getPlayerSpeedMaxDeltaMax() const { return dPlayerSpeedMaxDeltaMax; }
  bool   setPlayerSpeedMaxDeltaMax( double v ) { dPlayerSpeedMaxDeltaMax = v; return true; }
  double getStaminaIncMaxDeltaFactor() const { return dStaminaIncMaxDeltaFactor; }
  bool   setStaminaIncMaxDeltaFactor( double v ) { dStaminaIncMaxDeltaFactor = v; return true; }
  double getPlayerDecayDeltaMin() const { return dPlayerDecayDeltaMin; }
  bool   setPlayerDecayDeltaMin( double v ) { dPlayerDecayDeltaMin = v; return true; }
  double getPlayerDecayDeltaMax() const { return dPlayerDecayDeltaMax; }
  bool   setPlayerDecayDeltaMax( double v ) { dPlayerDecayDeltaMax = v; return true; }
  double getInertiaMomentDeltaFactor() const { return dInertiaMomentDeltaFactor; }
  bool   setInertiaMomentDeltaFactor( double v ) { dInertiaMomentDeltaFactor = v; return true; }
  double getDashPowerRateDeltaMin() const { return dDashPowerRateDeltaMin; }
  bool   setDashPowerRateDeltaMin( double v ) { dDashPowerRateDeltaMin = v; return true; }
  double getDashPowerRateDeltaMax() const { return dDashPowerRateDeltaMax; }
  bool   setDashPowerRateDeltaMax( double v ) { dDashPowerRateDeltaMax = v; return true; }
  double getPlayerSizeDeltaFactor() const { return dPlayerSizeDeltaFactor; }
  bool   setPlayerSizeDeltaFactor( double v ) { dPlayerSizeDeltaFactor = v; return true; }
  double getKickableMarginDeltaMin() const { return dKickableMarginDeltaMin; }
  bool   setKickableMarginDeltaMin( double v ) { dKickableMarginDeltaMin = v; return true; }
  double getKickableMarginDeltaMax() const { return dKickableMarginDeltaMax; }
  bool   setKickableMarginDeltaMax( double v ) { dKickableMarginDeltaMax = v; return true; }
  double getKickRandDeltaFactor() const { return dKickRandDeltaFactor; }
  bool   setKickRandDeltaFactor( double v ) { dKickRandDeltaFactor = v; return true; }
  double getExtraStaminaDeltaMin() const { return dExtraStaminaDeltaMin; }
  bool   setExtraStaminaDeltaMin( double v ) { dExtraStaminaDeltaMin = v; return true; }
  double getExtraStaminaDeltaMax() const { return dExtraStaminaDeltaMax; }
  bool   setExtraStaminaDeltaMax( double v ) { dExtraStaminaDeltaMax = v; return true; }
  double getEffortMaxDeltaFactor() const { return dEffortMaxDeltaFactor; }
  bool   setEffortMaxDeltaFactor( double v ) { dEffortMaxDeltaFactor = v; return true; }
  double getEffortMinDeltaFactor() const { return dEffortMinDeltaFactor; }
  bool   setEffortMinDeltaFactor( double v ) { dEffortMinDeltaFactor = v; return true; }
  double getNewDashPowerRateDeltaMin() const { return dNewDashPowerRateDeltaMin; }
  bool   setNewDashPowerRateDeltaMin( double v ) { dNewDashPowerRateDeltaMin = v; return true; }
  double getNewDashPowerRateDeltaMax() const { return dNewDashPowerRateDeltaMax; }
  bool   setNewDashPowerRateDeltaMax( double v ) { dNewDashPowerRateDeltaMax = v; return true; }
  double getNewStaminaIncMaxDeltaFactor() const { return dNewStaminaIncMaxDeltaFactor; }
  bool   setNewStaminaIncMaxDeltaFactor( double v ) { dNewStaminaIncMaxDeltaFactor = v; return true; }
  int    getSlowDownFactor() const { return iSlowDownFactor; }
  bool   setSlowDownFactor( int v ) { iSlowDownFactor = v; return true; }
  double getVisibleDistance() const { return dVisibleDistance; }
  bool   setVisibleDistance( double v ) { dVisibleDistance = v; return true; }
  double getExtraStamina() const { return dExtraStamina; }
  bool   setExtraStamina( double v ) { dExtraStamina = v; return true; }
  double getStaminaCapacity() const { return dStaminaCapacity; }
  bool   setStaminaCapacity( double v ) { dStaminaCapacity = v; return true; }
  double getPenDistX() const { return dPenDistX; }
  bool   setPenDistX( double v ) { dPenDistX = v; return true; }
  double getPenMaxGoalieDistX() const { return dPenMaxGoalieDistX; }
  bool   setPenMaxGoalieDistX( double v ) { dPenMaxGoalieDistX = v; return true; }
  bool   getPenAllowMultKicks() const { return bPenAllowMultKicks; }
  bool   setPenAllowMultKicks( bool v ) { bPenAllowMultKicks = v; return true; }
  double getTackleDist() const { return dTackleDist; }
  bool   setTackleDist( double v ) { dTackleDist = v; return true; }
  double getTackleBackDist() const { return dTackleBackDist; }
  bool   setTackleBackDist( double v ) { dTackleBackDist = v; return true; }
  double getTackleWidth() const { return dTackleWidth; }
  bool   setTackleWidth( double v ) { dTackleWidth = v; return true; }
  double getTackleExponent() const { return dTackleExponent; }
  bool   setTackleExponent( double v ) { dTackleExponent = v; return true; }
  int    getTackleCycles() const { return iTackleCycles; }
  bool   setTackleCycles( int v ) { iTackleCycles = v; return true; }
  double getTacklePowerRate() const { return dTacklePowerRate; }
  bool   setTacklePowerRate( double v ) { dTacklePowerRate = v; return true; }
  // Share of a dash's power that pushes straight backwards (180) and
  // sideways (90); newer servers only, which do not send them to a v9 client.
  double getBackDashRate() const { return dBackDashRate; }
  bool   setBackDashRate( double v ) { dBackDashRate = v; return true; }
  double getSideDashRate() const { return dSideDashRate; }
  bool   setSideDashRate( double v ) { dSideDashRate = v; return true; }
  double getMaximalKickDist() const { return dMaximalKickDist; }
  // Overwrites the derived value only until the next recomputation: a later change of player size,
  // ball size or kickable margin replaces what was set here.
  bool   setMaximalKickDist( double v ) { dMaximalKickDist = v; return true; }
  // clang-format on

  const char *getLogFile( ) const { return strLogFile; }
  // Refuses (false) a name that does not fit the buffer.
  bool setLogFile( const char *str );

private:
  // Has to run after the new input is stored, or the distance would still reflect the old one.
  // Being private, it cannot be called from a derived class, which therefore has to change the
  // inputs through their setters.
  void recomputeMaximalKickDist( );
};

// One heterogeneous player type as the server announces it. Every field is
// 0 until the type's message has been stored.
class HeteroPlayerSettings
{
public:
  // Number of the type. 0 is also a real type, the standard player, so an index of 0 does not show
  // whether a message has been stored.
  int    index = 0;
  double dPlayerSpeedMax = 0.0;
  double dStaminaIncMax = 0.0;
  // Until it is filled this is 0, as is the dash rate, so a top speed worked out for an empty
  // entry says nothing about a real player.
  double dPlayerDecay = 0.0;
  double dInertiaMoment = 0.0;
  double dDashPowerRate = 0.0;
  double dPlayerSize = 0.0;
  double dKickableMargin = 0.0;
  double dKickRand = 0.0;
  double dExtraStamina = 0.0;
  double dEffortMax = 0.0;
  double dEffortMin = 0.0;
  // Not one of the eleven announced values, which are the fields between index and this one. No
  // method of this class works it out, so the code that fills the entry has to set it too, using
  // the match-wide ball size, since a type has none of its own.
  double dMaximalKickDist = 0.0;

  // The eleven announced values on one line, as a table row.
  void show( std::ostream &out ) const;
  // The fastest this type runs: its speed limit, or the speed at which full
  // dashes (at most iMaxPower) just make up for its decay, when that is
  // lower.
  double getTopSpeed( int iMaxPower ) const;
};

#endif
