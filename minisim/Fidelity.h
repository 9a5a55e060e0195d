// Compares the stand-in's sensory messages with the real server's recordings: for every see
// and sense_body a recorded player received, the stand-in renders its own message from the
// recorded true state and the two are compared entry by entry.
#ifndef MINISIM_FIDELITY_H
#define MINISIM_FIDELITY_H

#include <ostream>
#include <string>
#include <vector>

namespace minisim {

struct ShareCount
{
  long lIdentical = 0;       // text for text
  long lRounding = 0;        // equal once the truth's own rounding (0.0001 m, 0.001 deg) is allowed
  long lTotal = 0;
  double share() const { return lTotal == 0 ? 1.0 : static_cast<double>(lIdentical) / lTotal; }
  double shareUpToRounding() const
  {
    return lTotal == 0 ? 1.0 : static_cast<double>(lIdentical + lRounding) / lTotal;
  }
};

struct FidelityStats
{
  ShareCount landmarks;
  ShareCount lines;
  ShareCount ball;
  ShareCount players;          // identical up to the band draw
  ShareCount playersExact;     // fully named players only, text for text
  ShareCount senseBodies;
  long lSees = 0;
  long lSeesSkipped = 0;       // a mid-cycle move or catch made the recorded state stale
  std::vector<std::string> differences;   // the first few, for diagnosis

  void add(const FidelityStats &other);
};

// Splits "(see T (a) (b) ...)" into its top-level entries; false if it is malformed.
bool splitSeeEntries(const std::string &strSee, int &iTime, std::vector<std::string> &entries);

// Runs the comparison for one scenario of a trace folder (NAME.msgs, NAME.*.msgs, NAME.truth).
bool compareScenario(const std::string &strDir, const std::string &strScenario,
                     FidelityStats &stats);

void printFidelity(std::ostream &os, const std::string &strLabel, const FidelityStats &stats);

} // namespace minisim

#endif
