// The per-step record of a match, in the plain text form of the real server's traces:
//   <cycle> <stopped> <obj> <x> <y> <vx> <vy> <body> <neck> <stamina> <type> <state>
// The stand-in adds one row per step with obj "m": <cycle> <stopped> m <play_mode> <score_l>
// <score_r> - - - - - -, which readers of the real files skip like any unknown object.
#ifndef MINISIM_TRUTH_H
#define MINISIM_TRUTH_H

#include "World.h"

#include <ostream>
#include <string>
#include <vector>

namespace minisim {

struct TruthObject
{
  std::string strObj;     // "b", "l3", "r11"
  Vec pos;
  Vec vel;
  double dBodyDeg = 0.0;
  double dNeckDeg = 0.0;
  double dStamina = 0.0;
  int iType = 0;
  unsigned uState = 0;
};

struct TruthStep
{
  int iCycle = 0;
  int iStopped = 0;
  bool bHasMode = false;
  std::string strPlayMode;
  int iScoreL = 0;
  int iScoreR = 0;
  std::vector<TruthObject> objects;
};

const unsigned TRUTH_STANDING = 0x1;
const unsigned TRUTH_KICK = 0x2;
const unsigned TRUTH_GOALIE = 0x8;
const unsigned TRUTH_CATCH = 0x10;
const unsigned TRUTH_CATCH_FAULT = 0x20;
const unsigned TRUTH_BALL_COLLIDE = 0x440;
const unsigned TRUTH_PLAYER_COLLIDE = 0x800;
const unsigned TRUTH_TACKLE = 0x1000;

// Reads a whole file; malformed lines are reported once and skipped.
bool readTruthFile(const std::string &strPath, std::vector<TruthStep> &steps);
// Parses one row; returns false on a malformed one.
bool parseTruthLine(const std::string &strLine, TruthStep &step, TruthObject &object,
                    bool *pbModeRow);

void writeTruthStep(std::ostream &os, const WorldState &world);

// Puts a recorded step into a world state (positions, velocities, angles, stamina, types).
// Players not in the step are switched off.
void applyTruthStep(const TruthStep &step, WorldState &world);

} // namespace minisim

#endif
