// Prints how closely the stand-in's see and sense_body messages match the real server's
// recordings. Usage: minisim_fidelity TRACE_DIR [SCENARIO...] [--diff]
#include "../Fidelity.h"

#include <cstring>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char **argv)
{
  if (argc < 2)
  {
    std::cerr << "usage: minisim_fidelity TRACE_DIR [SCENARIO...] [--diff]\n";
    return 2;
  }
  std::string strDir = argv[1];
  std::vector<std::string> scenarios;
  bool bDiff = false;
  // The option may stand anywhere after the directory; any other argument counts as a scenario
  // name, even a mistyped option.
  for (int i = 2; i < argc; ++i)
  {
    if (std::strcmp(argv[i], "--diff") == 0)
      bDiff = true;
    else
      scenarios.push_back(argv[i]);
  }
  if (scenarios.empty())
    scenarios = {"walk", "exact", "right", "goalie", "coach"};
  minisim::FidelityStats total;
  for (const std::string &strScenario : scenarios)
  {
    minisim::FidelityStats stats;
    // One scenario that cannot be compared ends the run with code 1, so the total is printed only
    // when each scenario went through.
    if (!minisim::compareScenario(strDir, strScenario, stats))
      return 1;
    minisim::printFidelity(std::cout, strScenario, stats);
    if (bDiff)
      for (const std::string &str : stats.differences)
        std::cout << "    " << str << "\n";
    // Added up across scenarios for the closing "all" line.
    total.add(stats);
  }
  minisim::printFidelity(std::cout, "all", total);
  return 0;
}
