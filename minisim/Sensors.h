// The sensory messages, built as pure functions of the match state.
#ifndef MINISIM_SENSORS_H
#define MINISIM_SENSORS_H

#include "World.h"

#include <functional>
#include <string>
#include <vector>

namespace minisim {

double quantize(double dValue, double dStep);
// Distance as a see message reports it: rounded on a log scale, then to dStep.
double quantizeDistance(double dDist, double dLogStep, double dStep);

struct Landmark
{
  const char *szName;
  Vec posLandmark;
};
const Landmark *landmarks(int *piCount);

enum SeeCategoryT { SC_LANDMARK, SC_BALL, SC_PLAYER, SC_LINE };

// One object of a see message. A random band decision picks between the texts:
// strAlt2 with probability dProbAlt2, else strAlt with probability dProbAlt, else strText.
struct SeeEntry
{
  SeeCategoryT category;
  bool bBehind = false;     // outside the cone, seen by being close
  std::string strText;
  std::string strAlt;
  double dProbAlt = 0.0;
  std::string strAlt2;
  double dProbAlt2 = 0.0;
  int iPlayerIndex = -1;    // for players: index in WorldState::aPlayers
};

std::vector<SeeEntry> collectSeeEntries(const WorldState &world, int iObserver);

// Returns a uniform draw in [0, 1).
typedef std::function<double()> UniformSource;
std::string renderSee(int iTime, const std::vector<SeeEntry> &entries, const UniformSource &draw);
std::string buildSee(const WorldState &world, int iObserver, const UniformSource &draw);

std::string buildSenseBody(const WorldState &world, int iPlayer);
std::string buildSeeGlobal(const WorldState &world);

// The direction of the speaker relative to the listener's body, as hear reports it.
int hearDirection(const PlayerState &listener, const Vec &posSpeaker);

} // namespace minisim

#endif
