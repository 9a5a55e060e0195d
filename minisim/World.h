// The state of a match: what the simulation changes and what the sensors describe.
#ifndef MINISIM_WORLD_H
#define MINISIM_WORLD_H

#include "Params.h"
#include "Vec.h"

#include <string>

namespace minisim {

const int MS_MAX_TEAM = 11;
const int MS_MAX_PLAYERS = 2 * MS_MAX_TEAM;

enum PlayModeT
{
  PM_BEFORE_KICK_OFF,
  PM_PLAY_ON,
  PM_TIME_OVER,
  PM_KICK_OFF_L,
  PM_KICK_OFF_R,
  PM_KICK_IN_L,
  PM_KICK_IN_R,
  PM_FREE_KICK_L,
  PM_FREE_KICK_R,
  PM_CORNER_KICK_L,
  PM_CORNER_KICK_R,
  PM_GOAL_KICK_L,
  PM_GOAL_KICK_R,
  PM_GOAL_L,
  PM_GOAL_R,
  PM_DROP_BALL,
  PM_PENALTY_SETUP_L,
  PM_PENALTY_SETUP_R,
  PM_PENALTY_READY_L,
  PM_PENALTY_READY_R,
  PM_PENALTY_TAKEN_L,
  PM_PENALTY_TAKEN_R,
  PM_PENALTY_MISS_L,
  PM_PENALTY_MISS_R,
  PM_PENALTY_SCORE_L,
  PM_PENALTY_SCORE_R,
  PM_ILLEGAL
};

const char *playModeText(PlayModeT mode);
PlayModeT playModeFromText(const std::string &str);
bool isSetPlay(PlayModeT mode);        // a kick by the favoured side turns it into play_on
bool isStoppage(PlayModeT mode);       // time is frozen while objects still move
bool kickAllowed(PlayModeT mode);
bool isPenaltyMode(PlayModeT mode);    // a play mode of the penalty shoot-out

enum ViewWidthT { VW_NARROW, VW_NORMAL, VW_WIDE };
enum ViewQualityT { VQ_HIGH, VQ_LOW };

const char *viewWidthText(ViewWidthT width);
const char *viewQualityText(ViewQualityT quality);
double viewConeRad(ViewWidthT width, double dVisibleAngleDeg, bool bSynchSee);

struct PlayerState
{
  bool bActive = false;
  char cSide = 'l';
  int iUnum = 0;
  bool bGoalie = false;
  int iType = 0;
  Vec posPlayer;
  Vec velPlayer;
  Vec accPlayer;
  double angBody = 0.0;      // radians, committed at the last step
  double angNeck = 0.0;      // radians, relative to the body, committed
  double angBodyNext = 0.0;  // after the turn commands of this cycle
  double angNeckNext = 0.0;
  double dStamina = 8000;
  double dEffort = 1.0;
  double dRecovery = 1.0;
  double dCapacity = 130600;
  ViewWidthT viewWidth = VW_NORMAL;
  ViewQualityT viewQuality = VQ_HIGH;
  bool bSynchSee = false;    // sees locked to the cycle, after (synch_see)

  int iKickCount = 0;
  int iDashCount = 0;
  int iTurnCount = 0;
  int iSayCount = 0;
  int iTurnNeckCount = 0;
  int iCatchCount = 0;
  int iMoveCount = 0;
  int iChangeViewCount = 0;
  int iTackleCount = 0;
  int iTackleExpires = 0;    // cycles of the tackle freeze left

  // Per-cycle bookkeeping, cleared at every step.
  bool bBodyDone = false;
  bool bNeckDone = false;
  bool bDashPending = false;
  double dDashPower = 0.0;
  double dDashDir = 0.0;     // degrees
  bool bKicked = false;      // commands of this cycle, for the truth record
  bool bCatchTried = false;
  bool bCatchFault = false;
  unsigned uTruthFlags = 0;  // the state flags of the last step, as the truth file shows them

  int iCatchBan = 0;
  int iGoalieMoves = 0;
  double dHearTeam = 1.0;    // hearing capacity for teammates and opponents
  double dHearOpp = 1.0;
};

struct BallState
{
  Vec posBall;
  Vec velBall;
  Vec accBall;
};

struct WorldState
{
  ServerParams params;
  int iTime = 0;
  int iStopped = 0;          // steps made at the same time value
  PlayModeT playMode = PM_BEFORE_KICK_OFF;
  int iScoreL = 0;
  int iScoreR = 0;
  std::string strTeamL;
  std::string strTeamR;
  BallState ball;
  PlayerState aPlayers[MS_MAX_PLAYERS];   // left 1..11, then right 1..11

  static int index(char cSide, int iUnum) { return (cSide == 'l' ? 0 : MS_MAX_TEAM) + iUnum - 1; }
  PlayerState &player(char cSide, int iUnum) { return aPlayers[index(cSide, iUnum)]; }
  const PlayerState &player(char cSide, int iUnum) const { return aPlayers[index(cSide, iUnum)]; }
  const std::string &teamName(char cSide) const { return cSide == 'l' ? strTeamL : strTeamR; }
  PlayerType typeOf(const PlayerState &p) const { return playerTypeFor(p.iType, params); }
};

} // namespace minisim

#endif
