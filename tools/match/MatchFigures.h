#ifndef TOOLS_MATCH_MATCHFIGURES_H
#define TOOLS_MATCH_MATCHFIGURES_H

#include <map>
#include <string>
#include <vector>

#include "CommandLog.h"
#include "GameRecord.h"

// The figures of one match, from its game log and what the players sent.
// Index 0 of the per-team arrays is the left team, 1 the right one.
struct TeamFigures
{
  int iKicks = 0;
  int iPasses = 0;  // a kick whose next touch is a teammate's
  int iShots = 0;   // a kick whose path reaches the goal line between the posts
  int iCatches = 0;   // the goalie's successful catches
  int iOffsides = 0;  // offside calls against the team
  // share of play_on cycles with a body command, per player number 1..11
  // (those on the field only)
  std::map<int, double> coverage;
};

struct MatchFigures
{
  int iScoreLeft = 0;
  int iScoreRight = 0;
  int iCycles = 0;
  int iPlayOn = 0;       // cycles in play_on
  int iCrossingsLR = 0;  // the ball over the halfway line towards +x
  int iCrossingsRL = 0;
  std::map<std::string, int> playModes;  // how often each mode began
  TeamFigures                teams[2];
};

MatchFigures computeFigures( const GameRecord &record,
                             const CommandLog &commands );

// The figures as ordered (key, value) pairs, the keys as printFigures writes
// them: what a series of matches averages and writes to its CSV and JSON.
std::vector<std::pair<std::string, double>> figureValues(
    const MatchFigures &figures );

// key=value lines: score, cycles, play_on, mode_*, crossings_*, and per team
// (_l, _r) kicks, passes, shots, catches, offsides, body_cov_min with its
// player, and body_cov_<side><number> for every player.
void printFigures( const MatchFigures &figures, std::ostream &os );

#endif
