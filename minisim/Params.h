// Server parameters, heterogeneous player types and their protocol messages.
#ifndef MINISIM_PARAMS_H
#define MINISIM_PARAMS_H

#include <string>

namespace minisim {

const int MS_PLAYER_TYPES = 18;
// As today's server: one player of each type per team (pt_max) and three
// substitutions after the first kick-off (subs_max).
const int MS_PT_MAX = 1;
const int MS_SUBS_MAX = 3;

struct PlayerType
{
  double dPlayerSpeedMax;
  double dStaminaIncMax;
  double dPlayerDecay;
  double dInertiaMoment;
  double dDashPowerRate;
  double dPlayerSize;
  double dKickableMargin;
  double dKickRand;
  double dExtraStamina;
  double dEffortMax;
  double dEffortMin;
};

// The values the simulation uses; the rest of server_param is sent as canned text.
struct ServerParams
{
  int iPort = 6000;
  int iCoachPort = 6001;
  int iOlCoachPort = 6002;
  double dHalfTimeSeconds = 300;   // half length in seconds, 100 ms per cycle
  int iNrNormalHalfs = 2;
  bool bSynchMode = false;

  double dBallSize = 0.085;
  double dBallDecay = 0.94;
  double dBallRand = 0.05;
  double dBallSpeedMax = 3.0;
  double dBallAccelMax = 2.7;
  double dPlayerSize = 0.3;
  double dPlayerRand = 0.1;
  double dPlayerAccelMax = 1.0;
  double dKickRand = 0.1;
  double dKickPowerRate = 0.027;
  double dStaminaMax = 8000;
  double dStaminaCapacity = 130600;   // not sent to version 9 clients
  double dRecoverDecThr = 0.3;
  double dRecoverDec = 0.002;
  double dRecoverMin = 0.5;
  double dEffortDecThr = 0.3;
  double dEffortDec = 0.005;
  double dEffortIncThr = 0.6;
  double dEffortInc = 0.01;
  double dMaxPower = 100;
  double dMinPower = -100;
  double dMinDashPower = 0;           // not sent to version 9 clients
  double dMaxDashPower = 100;         // not sent to version 9 clients
  double dMaxMoment = 180;
  double dMinMoment = -180;
  double dMaxNeckMoment = 180;
  double dMinNeckMoment = -180;
  double dMaxNeckAng = 90;
  double dMinNeckAng = -90;
  double dVisibleAngle = 90;
  double dVisibleDistance = 3.0;
  double dAudioCutDist = 50;
  double dQuantizeStep = 0.1;
  double dQuantizeStepL = 0.01;
  double dCatchableAreaL = 1.2;
  double dCatchableAreaW = 1.0;
  int iCatchBanCycle = 5;
  int iGoalieMaxMoves = 2;
  double dGoalWidth = 14.02;
  int iDropBallTime = 100;
  int iSayMsgSize = 10;
  double dTackleDist = 2.0;
  double dTackleBackDist = 0.0;
  double dTackleWidth = 1.25;
  double dTackleExponent = 6;
  int iTackleCycles = 10;
  double dTacklePowerRate = 0.027;
  int iKickOffWait = 100;
  int iConnectWait = 300;

  int cyclesPerHalf() const { return static_cast<int>(dHalfTimeSeconds * 10.0 + 0.5); }
  // Sets every random movement factor to zero.
  void disableNoise() { dPlayerRand = 0.0; dBallRand = 0.0; dKickRand = 0.0; }
};

// The fixed set of player types this stand-in announces (type 0 is the default player).
const PlayerType &playerType(int iType);
PlayerType playerTypeFor(int iType, const ServerParams &params);
// The seed the fixed types were drawn from, reported in player_param.
const int MS_TYPES_SEED = 4242;

// Prints a number as the server does (C++ default stream output: 6 significant digits).
std::string formatNumber(double d);

std::string buildServerParamMessage(const ServerParams &params);
std::string buildPlayerParamMessage();
std::string buildPlayerTypeMessage(int iType, const ServerParams &params);

} // namespace minisim

#endif
