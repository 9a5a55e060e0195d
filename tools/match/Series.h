#ifndef TOOLS_MATCH_SERIES_H
#define TOOLS_MATCH_SERIES_H

#include <ostream>
#include <string>
#include <utility>
#include <vector>

// A series of matches of our team (always the left one) against an
// opponent: each match's result and figures, and what they say together.

struct MatchResult
{
  int         iMatch = 0;       // 1, 2, ... in the order they were started
  std::string strDir;           // the match's log folder
  int         iStatus = -1;     // run-match's exit status (0: a good match)
  bool        bRecord = false;  // its game log could be read
  int         iGoalsFor = 0;
  int         iGoalsAgainst = 0;
  // every figure of the match, as figureValues gives them
  std::vector<std::pair<std::string, double>> figures;

  bool isGood( ) const { return iStatus == 0 && bRecord; }
};

// A mean and the half-width of its 95 % confidence interval (Student's t;
// 0 for fewer than two values).
struct MeanInterval
{
  double dMean = 0;
  double dHalfWidth = 0;
  int    iCount = 0;
};
MeanInterval meanInterval( const std::vector<double> &values );

struct SeriesSummary
{
  int          iMatches = 0;  // all of them
  int          iFailed = 0;   // not good: left out of everything below
  int          iWins = 0, iDraws = 0, iLosses = 0;
  int          iGoalsFor = 0, iGoalsAgainst = 0;
  MeanInterval goalsFor, goalsAgainst, goalDifference;
  // every figure's mean over the good matches, in the order of the first
  std::vector<std::pair<std::string, MeanInterval>> figures;
};

SeriesSummary summarise( const std::vector<MatchResult> &results );

// Reads a played match's folder: the game log's score and the figures.
// iStatus is what run-match said (or -1 when it is not known).
MatchResult readMatchResult( int iMatch, const std::string &strDir,
                             int iStatus );

// One line per match as it ends: its number, score and a few headline
// figures (those of them the figures have).
std::string matchLine( const MatchResult &result, int iMatches );

// The summary for people: results, goals, the goal difference with its
// interval, and every figure's mean.
void printSummary( const SeriesSummary &summary, std::ostream &os );

// The same for programs: a CSV row per match (all figures as columns), and
// JSON with the matches and the summary.
void writeCsv( const std::vector<MatchResult> &results, std::ostream &os );
void writeJson( const std::vector<MatchResult> &results,
                const SeriesSummary &summary, std::ostream &os );

#endif
