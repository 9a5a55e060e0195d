// The match itself: player commands, one simulation step and the referee.
// Knows nothing of sockets; what it has to say goes into an outbox.
#ifndef MINISIM_SIMULATOR_H
#define MINISIM_SIMULATOR_H

#include "World.h"

#include <random>
#include <string>
#include <vector>

namespace minisim {

// Recipients of an outgoing message besides a single player index (0..21).
const int TO_ALL = -1;        // every player and every online coach
const int TO_COACH_L = -2;
const int TO_COACH_R = -3;
const int TO_TRAINER = -4;    // the trainer (offline coach) only

struct Outgoing
{
  int iTo;
  std::string strText;
};

struct SayMessage
{
  int iSpeaker;
  Vec posSpeaker;
  std::string strMessage;
};

// A player put at a given spot when it joins and again when the match starts.
struct Placement
{
  char cSide = 'l';
  int iUnum = 1;
  Vec pos;
  bool bBody = false;
  double dBodyDeg = 0.0;
};

// Options that shape a match rather than the physics.
struct MatchOptions
{
  std::vector<Placement> placements;
  bool bStartPlayOn = false;   // the start puts the scene in play_on instead of kicking off
  bool bBall = false;          // where the ball is at the start, and how it rolls
  Vec posBall;
  Vec velBall;
  int iExpectedPlayers = 22;   // the automatic kick-off waits for this many
  int iKickOffWait = 100;      // steps in before_kick_off once they are all there
  int iConnectWait = 300;      // kick off anyway this many steps after the first player came
  bool bAutoKickOff = true;
  bool bReferee = true;        // false: nothing is ever called, as with server::coach=true
  bool bPenalties = false;     // a draw at the end of normal time goes to a shoot-out
};

// The penalty shoot-out's rules as today's server has them (its defaults).
const double PEN_DIST_X = 42.5;          // from the goal line to the spot
const double PEN_MAX_GOALIE_DIST_X = 14; // the keeper's line before the kick
const int PEN_NR_KICKS = 5;
const int PEN_MAX_EXTRA_KICKS = 5;
const int PEN_BEFORE_SETUP_WAIT = 10;
const int PEN_SETUP_WAIT = 70;
const int PEN_READY_WAIT = 10;
const int PEN_TAKEN_WAIT = 150;

class Simulator
{
public:
  explicit Simulator(const ServerParams &params, unsigned uSeed, const MatchOptions &options);

  WorldState &world() { return m_world; }
  const WorldState &world() const { return m_world; }

  // Joins a player; returns its index or -1 with the error reply text in strError.
  int addPlayer(const std::string &strTeam, bool bGoalie, double dVersion, std::string &strError);
  void removePlayer(int iPlayer);
  // Registers the online coach of a team; returns the side or '?' with the error reply.
  char addCoach(const std::string &strTeam, std::string &strError);

  // Carries out the commands of one datagram of a player; replies go to the outbox.
  // Returns false when the datagram held a malformed command (the earlier ones took effect).
  bool executePlayerText(int iPlayer, const std::string &strText);
  bool executeCoachText(char cSide, const std::string &strText);
  // The trainer's datagram: like the real server, only its first command counts.
  void executeTrainerText(const std::string &strText);
  bool trainerEye() const { return m_bTrainerEye; }
  bool trainerDone() const { return m_bTrainerDone; }

  // One simulation step with the referee.
  void step();
  // The say messages of the cycle just finished, as each player hears them.
  void deliverHear();
  void kickOff();

  std::vector<Outgoing> takeOutbox();
  bool wantsSenseBody(int iPlayer) const { return m_abSenseBodyNow[iPlayer]; }
  void clearSenseBodyRequest(int iPlayer) { m_abSenseBodyNow[iPlayer] = false; }
  bool isDone(int iPlayer) const { return m_abDone[iPlayer]; }
  bool coachDone(char cSide) const { return m_abCoachDone[cSide == 'l' ? 0 : 1]; }
  bool coachEye(char cSide) const { return m_abCoachEye[cSide == 'l' ? 0 : 1]; }
  bool hasCoach(char cSide) const { return m_abCoach[cSide == 'l' ? 0 : 1]; }
  void clearDone();
  bool byeRequested(int iPlayer) const { return m_abBye[iPlayer]; }
  int connectedPlayers() const;

  // Exposed for tests: the game rules applied to the current state.
  void setPlayMode(PlayModeT mode);
  std::string refereeText(const std::string &strMessage) const;

private:
  WorldState m_world;
  MatchOptions m_options;
  std::mt19937 m_rng;
  std::vector<Outgoing> m_outbox;
  std::vector<SayMessage> m_says;
  bool m_abSenseBodyNow[MS_MAX_PLAYERS] = {};
  bool m_abDone[MS_MAX_PLAYERS] = {};
  bool m_abBye[MS_MAX_PLAYERS] = {};
  bool m_abCoachSetType[MS_MAX_PLAYERS] = {};   // the type counts against pt_max
  int m_aiSubs[2] = {};                          // substitutions after the first kick-off
  int m_aiTypeUsed[2][MS_PLAYER_TYPES] = {};     // players given each type since it
  bool m_abCoach[2] = {};
  bool m_abCoachEye[2] = {};
  bool m_abCoachDone[2] = {};
  bool m_bTrainerEye = false;
  bool m_bTrainerDone = false;
  int m_iHalf = 1;
  int m_iModeSteps = 0;          // steps since the play mode was set
  int m_iWaitSteps = 0;          // steps in before_kick_off with enough players
  int m_iStepsSinceFirst = -1;   // steps since the first player joined
  bool m_bFirstKickOff = true;
  char m_cLastToucher = '?';
  int m_iBallHolder = -1;        // the goalie holding the ball
  int m_iPauseSteps = 0;         // steps left in the pause after a goal

  // The penalty shoot-out (Penalty.cpp).
  bool m_bShootOutStarted = false;
  char m_cPenSide = 'l';         // the goal the kicks go to
  char m_cPenTaker = 'l';        // the side whose kick it is
  int m_iPenTimer = -1;          // steps left in the phase
  int m_iPenTaken = 0;           // kicks of both sides so far
  int m_aiPenScore[2] = {};
  unsigned m_auPenKicked[2] = {}; // shirt numbers (bits) that kicked since the last reset
  int m_iPenLastTaker = -1;      // the player who kicked this penalty
  bool m_bPenTimeOver = false;

  double uniform(double dMin, double dMax);
  Vec noise(const Vec &vel, double dRand);
  void broadcast(const std::string &strText) { m_outbox.push_back({TO_ALL, strText}); }
  void announce(const std::string &strMessage);
  void changeMode(PlayModeT mode);

  bool executeCommand(int iPlayer, const std::string &strName, const std::string &strArgs);
  bool executeRequest(int iPlayer, const std::string &strName, const std::string &strArgs);
  bool commandChangeView(PlayerState &p, const std::string &strArgs);
  void commandDash(PlayerState &p, double dPower, double dDir);
  void commandTurn(PlayerState &p, double dMoment);
  void commandTurnNeck(PlayerState &p, double dMoment);
  void commandKick(int iPlayer, double dPower, double dDir);
  bool commandMove(int iPlayer, double dX, double dY);
  void commandCatch(int iPlayer, double dDir);
  void commandTackle(int iPlayer, double dPower);
  bool commandSay(int iPlayer, const std::string &strArgs);
  void commandScore(int iPlayer);
  void afterTouch(char cSide);

  void applyDash(PlayerState &p);
  void movePlayers();
  void moveBall();
  void resolveCollisions();
  void updateStamina(PlayerState &p);
  void referee(const Vec &posBallBefore);
  void refereeBeforeKickOff();
  void refereeAfterGoal(char cScorer);
  void endHalf();
  bool judgeGoalLine(const Vec &posBallBefore);
  bool judgeTouchLine();
  void refereeSetPlays();
  void keepPlayersInBounds();
  void clearOpponents(char cFavoured, double dRadius);
  void resetForKickOff(char cSide);
  void assignTypes();
  std::string changePlayerType(char cSide, int iUnum, int iType);
  void announceType(const PlayerState &p);
  void dropBall();
  void applyPlacement(PlayerState &p);

  // The penalty shoot-out (Penalty.cpp).
  void startShootOut();
  void penaltyMode(PlayModeT mode);
  void penaltyInit();
  void penaltyReferee(const Vec &posBallBefore);
  void penaltyTimeout(bool bCheckL, bool bCheckR);
  void penaltyTimer(bool bCheckL, bool bCheckR, const Vec &posBallBefore);
  void penaltyKick(int iPlayer);
  void penaltyCatch(const PlayerState &catcher);
  void penaltyScore(char cSide);
  void penaltyMiss(char cSide);
  void penaltyFoul(char cSide);
  void penaltyCheckScore();
  bool penaltyCheckPlayers(char cSide) const;
  void penaltyPlaceAll(char cSide);
  int penaltyCandidateTaker() const;
  void freezeBall();
  double penSign() const { return m_cPenSide == 'l' ? -1.0 : 1.0; }

public:
  // The shoot-out's figures: kicks scored by a side, and the winner ('l',
  // 'r', or '?' while there is none).
  int penaltyScoreOf(char cSide) const { return m_aiPenScore[cSide == 'l' ? 0 : 1]; }
  char penaltyWinner() const { return m_cPenWinner; }

private:
  char m_cPenWinner = '?';

  // The trainer's commands (Trainer.cpp).
  void trainerReply(const std::string &strText) { m_outbox.push_back({TO_TRAINER, strText}); }
  void trainerMove(const std::string &strText);
  void trainerRecover();
};

} // namespace minisim

#endif
