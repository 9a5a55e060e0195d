/*
 * Measures how closely the simulator's sense_body and see messages match those a server sent in a
 * recorded scenario. The truth file and all recordings are loaded first, because sides, team names
 * and scene events are gathered across files; then each client's lines are replayed in order. A
 * body message selects the truth step and supplies the view mode, effort and counters, and the
 * visual messages after it are compared against that same step. Texts that differ are tried again
 * on worlds jittered within the truth's rounding, so the statistics separate identical, explained
 * by rounding, and noted as different.
 */
#include "Fidelity.h"

#include "Sensors.h"
#include "Truth.h"

#include "GameRecord.h"
#include "Recording.h"

#include <algorithm>
#include <functional>
#include <random>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>

namespace minisim {

namespace {

bool startsWith(const std::string &str, const char *szPrefix)
{
  return str.compare(0, std::char_traits<char>::length(szPrefix), szPrefix) == 0;
}

// The object name of an entry: "((f c) 7 31)" gives "(f c)".
std::string entryName(const std::string &strEntry)
{
  // The name runs from index 1 to the first closing bracket inclusive, which makes its length
  // equal to pos. In "((f c) 7 31)" pos is 5, so five characters from index 1 give "(f c)". Text
  // without a closing bracket gives an empty name.
  size_t pos = strEntry.find(')');
  if (strEntry.size() < 2 || pos == std::string::npos)
    return std::string();
  return strEntry.substr(1, pos);
}

// Sorts a recorded entry by its object name, for entries that have no simulated counterpart to
// take the category from. The comparison is case-sensitive, and whatever is not a flag, goal, ball
// or line counts as a player, an empty name included.
SeeCategoryT categoryOfName(const std::string &strName)
{
  if (startsWith(strName, "(f") || startsWith(strName, "(g") || strName == "(F)" || strName == "(G)")
    return SC_LANDMARK;
  if (strName == "(b)" || strName == "(B)")
    return SC_BALL;
  if (startsWith(strName, "(l"))
    return SC_LINE;
  return SC_PLAYER;
}

// Returns a reference into stats, so callers increment the counter in place. A category without
// its own case lands in players.
ShareCount &countFor(FidelityStats &stats, SeeCategoryT category)
{
  switch (category)
  {
    case SC_LANDMARK: return stats.landmarks;
    case SC_BALL: return stats.ball;
    case SC_LINE: return stats.lines;
    default: return stats.players;
  }
}

// Lists the texts the simulator could send for one entry, where a random draw may choose between
// variants. With dProbAlt 0.3 both the main text and strAlt are listed; with 1.0 the main text
// drops out. The list always holds at least one element, and compareSee relies on that when it
// prints the first one.
std::vector<std::string> optionsOf(const SeeEntry &entry)
{
  std::vector<std::string> options{entry.strText};
  if (!entry.strAlt.empty() && entry.dProbAlt > 0.0)
    options.push_back(entry.strAlt);
  if (!entry.strAlt2.empty() && entry.dProbAlt2 > 0.0)
    options.push_back(entry.strAlt2);
  // A band that forces the alternative leaves the main text impossible.
  if (entry.dProbAlt2 >= 1.0)
    options = {entry.strAlt2};
  else if (entry.dProbAlt >= 1.0 && !entry.strAlt.empty())
  {
    options = {entry.strAlt};
    if (!entry.strAlt2.empty() && entry.dProbAlt2 > 0.0)
      options.push_back(entry.strAlt2);
  }
  return options;
}

void noteDifference(FidelityStats &stats, const std::string &strWhat)
{
  // The cap keeps a badly matching scenario from filling the list; the counters still include
  // every entry beyond it.
  if (stats.differences.size() < 40)
    stats.differences.push_back(strWhat);
}

// Identifies an object across two simulated worlds. Distances and angles stay out of the key, so a
// jittered copy with other numbers still matches, and the player index tells apart players whose
// visible names are the same.
std::string entryKey(const SeeEntry &entry)
{
  return std::to_string(entry.category) + entryName(entry.strText) + std::to_string(entry.iPlayerIndex);
}

bool isNamedPlayer(const std::string &strEntry)
{
  // True only when both team and number are visible: (p "Probe" 5) has a quote followed by a
  // space, (p "Probe") does not.
  std::string strName = entryName(strEntry);
  return startsWith(strName, "(p \"") && strName.find("\" ") != std::string::npos;
}

// Takes the number of the attempt and returns the entries seen in a freshly jittered world.
typedef std::function<std::vector<SeeEntry>(int)> Perturbation;
const int PERTURBATIONS = 300;
// A body message has to match as a whole in a single attempt, whereas visual entries are settled
// one at a time, each by whichever attempt fits it; hence the far larger number of tries.
const int BODY_PERTURBATIONS = 20000;

// An entry that is not the same in both messages.
struct Pending
{
  int iMine;          // -1: only in the recording
  int iReal;          // -1: only in the stand-in's message
  SeeCategoryT category;
};

// Aligns the stand-in's entries with the recorded ones (both keep the server's fixed order:
// the longest common sequence, a same text counting more than a same object) and counts
// every entry, and those identical, per category. Returns the others.
std::vector<Pending> alignEntries(const std::vector<SeeEntry> &mine,
                                  const std::vector<std::vector<std::string>> &options,
                                  const std::vector<std::string> &real, FidelityStats &stats)
{
  const size_t n = mine.size(), m = real.size();
  // 2: one of the texts the stand-in could send; 1: the same object; -1: another.
  auto score = [&](size_t i, size_t j) {
    const std::vector<std::string> &opts = options[i];
    if (std::find(opts.begin(), opts.end(), real[j]) != opts.end())
      return 2;
    std::string strName = entryName(real[j]);
    for (const std::string &opt : opts)
      if (entryName(opt) == strName)
        return 1;
    return -1;
  };
  // best[i][j] is the highest score reachable from entry i of mine and entry j of the recording
  // onwards. The extra row and column of zeros stand for an exhausted list, and filling from the
  // end lets the walk below run forwards. For mine A, B against a recorded B, best[0][0] is 2: A
  // is passed over and B pairs with B.
  std::vector<std::vector<int>> best(n + 1, std::vector<int>(m + 1, 0));
  for (size_t i = n; i-- > 0;)
    for (size_t j = m; j-- > 0;)
    {
      int s = score(i, j);
      int v = std::max(best[i + 1][j], best[i][j + 1]);
      if (s > 0)
        v = std::max(v, best[i + 1][j + 1] + s);
      best[i][j] = v;
    }
  std::vector<Pending> pending;
  size_t i = 0, j = 0;
  while (i < n || j < m)
  {
    // Once either list is used up the score is -1, which also keeps the next test from reading
    // beyond the table.
    int s = (i < n && j < m) ? score(i, j) : -1;
    // Pairs two entries only if that still reaches the best total; a pair that fits locally but
    // would cost more later is passed over. A pair adds one to the total, not two.
    if (s > 0 && best[i][j] == best[i + 1][j + 1] + s)
    {
      ShareCount &count = countFor(stats, mine[i].category);
      ++count.lTotal;
      bool bNamed = isNamedPlayer(real[j]);
      if (bNamed)
        ++stats.playersExact.lTotal;
      if (s == 2)
      {
        ++count.lIdentical;
        if (bNamed)
          ++stats.playersExact.lIdentical;
      }
      else
        pending.push_back({static_cast<int>(i), static_cast<int>(j), mine[i].category});
      ++i;
      ++j;
    }
    else if (i < n && (j >= m || best[i][j] == best[i + 1][j]))
    {
      pending.push_back({static_cast<int>(i), -1, mine[i].category});
      ++countFor(stats, mine[i].category).lTotal;
      ++i;
    }
    else
    {
      // With no simulated entry to ask, the category has to come from the recorded name.
      pending.push_back({-1, static_cast<int>(j), categoryOfName(entryName(real[j]))});
      ++countFor(stats, pending.back().category).lTotal;
      ++j;
    }
  }
  return pending;
}

// Whether the jittered state explains a difference: the same object with the recorded
// text, the object out of view, or a recorded entry the stand-in now sends too.
bool explainedBy(const Pending &pend, const std::vector<SeeEntry> &mine,
                 const std::vector<std::string> &real, const std::vector<SeeEntry> &jittered)
{
  if (pend.iMine < 0)
  {
    // The recording has an entry the simulator did not produce: it is explained if some object in
    // the jittered world could be sent with exactly that text.
    for (const SeeEntry &e : jittered)
    {
      std::vector<std::string> opts = optionsOf(e);
      if (std::find(opts.begin(), opts.end(), real[pend.iReal]) != opts.end())
        return true;
    }
    return false;
  }
  std::string strKey = entryKey(mine[pend.iMine]);
  const SeeEntry *pFound = nullptr;
  // An object whose bBehind flag changes under the jitter does not count as found, so for an entry
  // the recording lacks this is the same as leaving the view.
  for (const SeeEntry &e : jittered)
    if (entryKey(e) == strKey && e.bBehind == mine[pend.iMine].bBehind)
      pFound = &e;
  if (pend.iReal < 0)
    return pFound == nullptr;   // the object leaves the view within the rounding
  // The same object, other values.
  if (pFound == nullptr)
    return false;
  std::vector<std::string> opts = optionsOf(*pFound);
  return std::find(opts.begin(), opts.end(), real[pend.iReal]) != opts.end();
}

// Counts identical entries per category; entries that differ are tried again on states
// jittered within the truth's rounding, and those that still differ are noted.
void compareSee(const std::vector<SeeEntry> &mine, const std::vector<std::string> &real,
                FidelityStats &stats, const std::string &strContext, const Perturbation &perturb)
{
  std::vector<std::vector<std::string>> options(mine.size());
  for (size_t i = 0; i < mine.size(); ++i)
    options[i] = optionsOf(mine[i]);
  std::vector<Pending> pending = alignEntries(mine, options, real, stats);
  if (pending.empty())
    return;
  std::vector<bool> resolved(pending.size(), false);
  size_t iOpen = pending.size();
  // Each difference may be explained by a different attempt; no single jittered world has to
  // account for all of them. The loop ends as soon as nothing is open.
  for (int k = 0; k < PERTURBATIONS && iOpen > 0; ++k)
  {
    std::vector<SeeEntry> jittered = perturb(k);
    for (size_t p = 0; p < pending.size(); ++p)
    {
      const Pending &pend = pending[p];
      if (resolved[p] || !explainedBy(pend, mine, real, jittered))
        continue;
      resolved[p] = true;
      --iOpen;
      // Entries explained here were already counted in lTotal during the alignment, so only the
      // rounding count grows.
      ++countFor(stats, pend.category).lRounding;
      if (pend.iReal >= 0 && isNamedPlayer(real[pend.iReal]))
        ++stats.playersExact.lRounding;
    }
  }
  for (size_t p = 0; p < pending.size(); ++p)
  {
    if (resolved[p])
      continue;
    const Pending &pend = pending[p];
    std::string strMine = pend.iMine >= 0 ? options[pend.iMine][0] : std::string("-");
    std::string strReal = pend.iReal >= 0 ? real[pend.iReal] : std::string("-");
    noteDifference(stats, strContext + " mine " + strMine + " real " + strReal);
  }
}

// Moves every recorded value by up to the truth's rounding: 0.00005 m, 0.0005 degrees.
void jitterWorld(WorldState &world, std::mt19937 &rng)
{
  // The corners of the rounding box, or a point inside it.
  auto shift = [&rng](double dStep) {
    // The values 0, 1 and 2 give minus one step, no shift and plus one step; 3 gives a uniform
    // point between the extremes. For lengths, 0 therefore means -0.00005 m. Trying the extremes
    // often helps where a printed value flips only at the edge of the rounding.
    int k = static_cast<int>(rng() % 4);
    if (k == 3)
      return dStep * (2.0 * std::uniform_real_distribution<double>(0.0, 1.0)(rng) - 1.0);
    return (k - 1) * dStep;
  };
  // Half a unit of the fourth decimal for lengths and of the third decimal for degrees, the latter
  // converted to radians like the angles it is added to.
  const double dLen = 5e-5, dAng = deg2rad(5e-4);
  world.ball.posBall += Vec(shift(dLen), shift(dLen));
  world.ball.velBall += Vec(shift(dLen), shift(dLen));
  for (PlayerState &p : world.aPlayers)
  {
    p.posPlayer += Vec(shift(dLen), shift(dLen));
    p.velPlayer += Vec(shift(dLen), shift(dLen));
    p.angBody += shift(dAng);
    p.angNeck += shift(dAng);
  }
}

// Takes the view mode, effort and counters of a recorded sense_body, which the truth lacks.
bool readBodyInputs(const std::string &strText, PlayerState &p)
{
  int iTime;
  char szQuality[8], szWidth[8];
  double dStamina, dEffort, dSpeed, dSpeedDir, dHead;
  int aCounts[12];
  // The counters go straight into p, so after a partial match some of them may have changed while
  // view mode and effort have not; the caller drops the step in that case. The second %*s swallows
  // the target's closing bracket along with its value, as in "0)".
  int n = std::sscanf(strText.c_str(),
                      "(sense_body %d (view_mode %7[a-z] %7[a-z]) (stamina %lf %lf) (speed %lf %lf) "
                      "(head_angle %lf) (kick %d) (dash %d) (turn %d) (say %d) (turn_neck %d) "
                      "(catch %d) (move %d) (change_view %d) (arm (movable %d) (expires %d) "
                      "(target %*s %*s (count %d)) (focus (target none) (count %d)) "
                      "(tackle (expires %d) (count %d",
                      &iTime, szQuality, szWidth, &dStamina, &dEffort, &dSpeed, &dSpeedDir, &dHead,
                      &p.iKickCount, &p.iDashCount, &p.iTurnCount, &p.iSayCount, &p.iTurnNeckCount,
                      &p.iCatchCount, &p.iMoveCount, &p.iChangeViewCount, &aCounts[0], &aCounts[1],
                      &aCounts[2], &aCounts[3], &p.iTackleExpires, &p.iTackleCount);
  // All 22 stored conversions must succeed; the skipped %*s fields are not part of that number.
  if (n != 22)
    return false;
  p.viewQuality = std::string(szQuality) == "low" ? VQ_LOW : VQ_HIGH;
  std::string strWidth(szWidth);
  p.viewWidth = strWidth == "narrow" ? VW_NARROW : strWidth == "wide" ? VW_WIDE : VW_NORMAL;
  p.dEffort = dEffort;
  return true;
}

void applyChangeView(const std::string &strText, PlayerState &p)
{
  // The command names the width first and the quality second, the reverse of sense_body. The
  // quality is optional: "(change_view wide)" converts one word and leaves the preset "high".
  // Without a width, p stays as it was.
  char szWidth[16] = "", szQuality[16] = "high";
  int n = std::sscanf(strText.c_str(), "(change_view %15[a-z] %15[a-z]", szWidth, szQuality);
  if (n < 1)
    return;
  std::string strWidth(szWidth);
  p.viewWidth = strWidth == "narrow" ? VW_NARROW : strWidth == "wide" ? VW_WIDE : VW_NORMAL;
  p.viewQuality = std::string(szQuality) == "low" ? VQ_LOW : VQ_HIGH;
}

// A command that makes the truth step out of date before the next visual message. A ball placement
// can be replayed onto the world, since the command holds the new values; a disturbance cannot,
// and the message is skipped instead.
struct SceneEvent
{
  long lTime;
  bool bDisturbs;       // moves a player or may move the goalie: the recorded state is stale
  bool bBallMove;
  Vec posBall;
  Vec velBall;
};

void collectEvent(const RecordedDatagram &line, std::vector<SceneEvent> &events)
{
  if (line.bReceived)
    return;
  SceneEvent ev{line.iTimeMs, false, false, Vec(), Vec()};
  const std::string &t = line.strText;
  if (line.strClient == "T")
  {
    double x, y, dir, vx, vy;
    // Has to be tested before the plain "(move" further down, which would also match and turn a
    // ball placement into a disturbance.
    if (startsWith(t, "(move (ball)"))
    {
      // A position alone is enough, but the velocity is used only when all five numbers are there:
      // "(move (ball) 10 5 0 1 0)" places the ball at (10, 5) with velocity (1, 0), while "(move
      // (ball) 10 5)" leaves the velocity at a default Vec.
      int n = std::sscanf(t.c_str(), "(move (ball) %lf %lf %lf %lf %lf", &x, &y, &dir, &vx, &vy);
      if (n >= 2)
      {
        ev.bBallMove = true;
        ev.posBall = Vec(x, y);
        ev.velBall = (n == 5) ? Vec(vx, vy) : Vec();
      }
    }
    else if (startsWith(t, "(start)"))
    {
      ev.bBallMove = true;
    }
    else if (startsWith(t, "(move"))
      ev.bDisturbs = true;
  }
  else if (line.strClient != "C" && (startsWith(t, "(move") || startsWith(t, "(catch")))
    ev.bDisturbs = true;
  if (ev.bDisturbs || ev.bBallMove)
    events.push_back(ev);
}

// Side letter and number of one client, taken from the server's answer to its init; together they
// give the player's index in the world.
struct ClientInfo
{
  char cSide = '?';
  int iUnum = 0;
};

} // namespace

void FidelityStats::add(const FidelityStats &other)
{
  // The two arrays are walked in step, so both must list the counters in the same order, and a new
  // counter needs an entry in each as well as a higher loop bound.
  ShareCount *aMine[] = {&landmarks, &lines, &ball, &players, &playersExact, &senseBodies};
  const ShareCount *aOther[] = {&other.landmarks, &other.lines, &other.ball,
                                &other.players, &other.playersExact, &other.senseBodies};
  for (int i = 0; i < 6; ++i)
  {
    aMine[i]->lIdentical += aOther[i]->lIdentical;
    aMine[i]->lRounding += aOther[i]->lRounding;
    aMine[i]->lTotal += aOther[i]->lTotal;
  }
  lSees += other.lSees;
  lSeesSkipped += other.lSeesSkipped;
  for (const std::string &str : other.differences)
    if (differences.size() < 40)
      differences.push_back(str);
}

bool splitSeeEntries(const std::string &strSee, int &iTime, std::vector<std::string> &entries)
{
  entries.clear();
  int iConsumed = 0;
  // %n stores how many characters were read but does not add to sscanf's result, so success is 1.
  // For "(see 30 ((b) 5 0))" it stores 7, and the scan continues behind the cycle number.
  if (std::sscanf(strSee.c_str(), "(see %d%n", &iTime, &iConsumed) != 1)
    return false;
  size_t pos = static_cast<size_t>(iConsumed);
  while (pos < strSee.size())
  {
    char c = strSee[pos];
    if (c == ' ')
    {
      ++pos;
      continue;
    }
    // A closing bracket outside any entry ends the message and must be its last character. "(see
    // 30)" is therefore valid and gives an empty list.
    if (c == ')')
      return pos + 1 == strSee.size();
    if (c != '(')
      return false;
    int iDepth = 0;
    size_t start = pos;
    // Brackets inside quotes, as a team name might contain, do not change the depth.
    bool bQuoted = false;
    for (; pos < strSee.size(); ++pos)
    {
      char d = strSee[pos];
      if (d == '"')
        bQuoted = !bQuoted;
      else if (!bQuoted && d == '(')
        ++iDepth;
      else if (!bQuoted && d == ')' && --iDepth == 0)
        break;
    }
    if (pos >= strSee.size())
      return false;
    entries.push_back(strSee.substr(start, pos - start + 1));
    ++pos;
  }
  // The text ended before the message was closed. Entries found so far remain in the list, so
  // callers must check the result before using them.
  return false;
}

namespace {

// Everything recorded of one scenario: every client's lines, the scene's
// events in time order, who played on which side.
struct Scenario
{
  std::string strName;
  std::vector<std::vector<RecordedDatagram>> contents;   // per recording file
  std::vector<SceneEvent> events;
  std::map<std::string, ClientInfo> clients;
  std::string strTeamOfSide[2];
  long lLastSetup = -1;   // the trainer's last placement before the kick-off
  // Keyed by cycle and by the count of steps within a stopped cycle. The pointers lead into the
  // GameRecord held by compareScenario, which must outlive the scenario.
  std::map<std::pair<int, int>, const RecordedCycle *> truthIndex;
};

// The main recording of a scenario and one per other player.
std::vector<std::string> scenarioFiles(const std::string &strDir, const std::string &strScenario)
{
  std::vector<std::string> files;
  std::error_code ec;
  for (const auto &entry : std::filesystem::directory_iterator(strDir, ec))
  {
    std::string strName = entry.path().filename().string();
    // For "walk" this accepts "walk.msgs" and "walk.P4.msgs"; the dot in the prefix keeps
    // "walk2.msgs" out.
    if (strName == strScenario + ".msgs" ||
        (startsWith(strName, (strScenario + ".").c_str()) && strName.size() > 5 &&
         strName.compare(strName.size() - 5, 5, ".msgs") == 0))
      files.push_back(entry.path().string());
  }
  // Directory order is unspecified; sorting makes the replay order, and with it the order of the
  // noted differences, repeatable.
  std::sort(files.begin(), files.end());
  return files;
}

void readScenario(const std::vector<std::string> &files, Scenario &scenario)
{
  scenario.contents.resize(files.size());
  for (size_t f = 0; f < files.size(); ++f)
  {
    std::string strError;
    readRecording(files[f], &scenario.contents[f], &strError);
    for (const RecordedDatagram &line : scenario.contents[f])
    {
      collectEvent(line, scenario.events);
      // Only the first (start) read sets the time. Without one it stays at -1.
      if (line.strClient == "T" && !line.bReceived && startsWith(line.strText, "(start)") &&
          scenario.lLastSetup < 0)
        scenario.lLastSetup = line.iTimeMs;
      char cSide;
      int iUnum;
      if (line.bReceived && (line.strClient[0] == 'P' || line.strClient[0] == 'O') &&
          std::sscanf(line.strText.c_str(), "(init %c %d", &cSide, &iUnum) == 2)
      {
        scenario.clients[line.strClient] = ClientInfo{cSide, iUnum};
        scenario.strTeamOfSide[cSide == 'l' ? 0 : 1] =
            line.strClient[0] == 'P' ? "Probe" : "Other";
      }
    }
  }
  // The events were collected file by file. compareSeeMessage applies ball placements in list
  // order and lets the last one win, so they must be in order of time.
  std::sort(scenario.events.begin(), scenario.events.end(),
            [](const SceneEvent &a, const SceneEvent &b) { return a.lTime < b.lTime; });
}

// One client's replay through its recording: the world as the truth has it
// and what the client's own last body message said about itself.
struct ClientReplay
{
  std::string strClient;
  int iSelf = 0;
  WorldState world;
  PlayerState inputs;      // view mode, effort and counters of the last sense_body
  // Null while no truth step belongs to the last body message; visual messages are skipped until
  // the next one that has a step.
  const RecordedCycle *pStep = nullptr;
  long lStepTime = -1;
  int iLastCycle = -1, iRepeat = 0;
};

// Our body message for the truth's step against the recorded one: the same,
// the same up to the record's rounding, or a difference.
void compareSenseBody(const Scenario &scenario, ClientReplay &replay, const RecordedDatagram &line,
                      FidelityStats &stats)
{
  // Skips the 12 characters of "(sense_body " to reach the cycle number.
  int iCycle = std::atoi(line.strText.c_str() + 12);
  // While the clock stands still the same cycle arrives repeatedly: cycles 57, 57, 58 give 0, 1,
  // 0, the second half of the truth key. This is updated ahead of every early return, so that
  // skipped messages still count as repeats.
  replay.iRepeat = (iCycle == replay.iLastCycle) ? replay.iRepeat + 1 : 0;
  replay.iLastCycle = iCycle;
  // Before the kick-off every step repeats cycle 0 and the truth has one row for it.
  auto it = scenario.truthIndex.find({iCycle, iCycle == 0 ? 0 : replay.iRepeat});
  replay.pStep = (it == scenario.truthIndex.end()) ? nullptr : it->second;
  replay.lStepTime = line.iTimeMs;
  if (!readBodyInputs(line.strText, replay.inputs) || replay.pStep == nullptr)
  {
    replay.pStep = nullptr;
    return;
  }
  if (iCycle == 0 && line.iTimeMs <= scenario.lLastSetup)
    return;   // the players still stand where they connected
  WorldState &world = replay.world;
  applyTruthStep(*replay.pStep, world);
  PlayerState &self = world.aPlayers[replay.iSelf];
  // The assignment from the recorded inputs below overwrites the whole player, so the values the
  // truth knows are saved first and put back afterwards. View mode, effort and counters thus come
  // from the recorded message itself.
  double dStamina = self.dStamina;
  bool bActive = self.bActive;
  Vec pos = self.posPlayer, vel = self.velPlayer;
  double angBody = self.angBody, angNeck = self.angNeck;
  self = replay.inputs;
  self.bActive = bActive;
  self.dStamina = dStamina;
  self.posPlayer = pos;
  self.velPlayer = vel;
  self.angBody = angBody;
  self.angNeck = angNeck;
  std::string strMine = buildSenseBody(world, replay.iSelf);
  ++stats.senseBodies.lTotal;
  if (strMine == line.strText)
  {
    ++stats.senseBodies.lIdentical;
    return;
  }
  // A fixed seed makes every run try the same sequence of shifts and arrive at the same counts.
  std::mt19937 rng(777);
  // A velocity below the truth's rounding still has a direction in the server,
  // which the record cannot tell: take the recorded one.
  std::string strReal = line.strText;
  // Turns a recorded "(speed 0 -63)" into "(speed 0 0)". The jittered worlds below get a default
  // velocity to match, as a shift would otherwise give the player an arbitrary direction again.
  if (self.velPlayer.length() < 1.5e-4)
  {
    size_t iPos = strReal.find("(speed 0 ");
    size_t iEnd = strReal.find(')', iPos == std::string::npos ? 0 : iPos);
    if (iPos != std::string::npos && iEnd != std::string::npos)
      strReal.replace(iPos, iEnd - iPos + 1, "(speed 0 0)");
  }
  bool bOk = false;
  for (int k = 0; k < BODY_PERTURBATIONS && !bOk; ++k)
  {
    WorldState jittered = world;
    jitterWorld(jittered, rng);
    if (self.velPlayer.length() < 1.5e-4)
      jittered.aPlayers[replay.iSelf].velPlayer = Vec();
    bOk = buildSenseBody(jittered, replay.iSelf) == strReal;
  }
  if (bOk)
    ++stats.senseBodies.lRounding;
  else
    noteDifference(stats, scenario.strName + " " + replay.strClient + " mine " + strMine +
                              " real " + line.strText);
}

// Our visual message for the truth's step against the recorded one; a view
// that a trainer's command or a kick changed since the step is skipped.
void compareSeeMessage(const Scenario &scenario, ClientReplay &replay, const RecordedDatagram &line,
                       FidelityStats &stats)
{
  ++stats.lSees;
  if (replay.pStep == nullptr ||
      (replay.pStep->iCycle == 0 && line.iTimeMs <= scenario.lLastSetup))
  {
    ++stats.lSeesSkipped;
    return;
  }
  WorldState &world = replay.world;
  // Applied anew for each visual message, because an earlier one of the same step may have left a
  // replayed ball placement in the world.
  applyTruthStep(*replay.pStep, world);
  bool bStale = false;
  for (const SceneEvent &ev : scenario.events)
  {
    // Only events from the body message up to this visual message matter, both ends included.
    // Earlier ones belong to a previous step.
    if (ev.lTime < replay.lStepTime || ev.lTime > line.iTimeMs)
      continue;
    if (ev.bDisturbs)
      bStale = true;
    if (ev.bBallMove)
    {
      world.ball.posBall = ev.posBall;
      world.ball.velBall = ev.velBall;
    }
  }
  if (bStale)
  {
    ++stats.lSeesSkipped;
    return;
  }
  PlayerState &self = world.aPlayers[replay.iSelf];
  // The inputs may be newer than the body message: a change_view sent since then has already been
  // applied to them.
  self.viewWidth = replay.inputs.viewWidth;
  self.viewQuality = replay.inputs.viewQuality;
  int iTime;
  std::vector<std::string> real;
  if (!splitSeeEntries(line.strText, iTime, real))
  {
    noteDifference(stats, "unparsable " + line.strText);
    return;
  }
  std::mt19937 rng(12345);
  // Each attempt starts from this unshifted copy; jittering the previous result would let the
  // shifts add up beyond the rounding.
  const WorldState base = world;
  Perturbation perturb = [&](int) {
    WorldState jittered = base;
    jitterWorld(jittered, rng);
    return collectSeeEntries(jittered, replay.iSelf);
  };
  compareSee(collectSeeEntries(world, replay.iSelf), real, stats,
             scenario.strName + " " + replay.strClient + " t" + std::to_string(iTime), perturb);
}

void replayClient(const Scenario &scenario, const std::vector<RecordedDatagram> &lines,
                  const std::string &strClient, const ClientInfo &info, FidelityStats &stats)
{
  // Starts afresh for every file and client, so nothing carries over between recordings.
  ClientReplay replay;
  replay.strClient = strClient;
  replay.iSelf = WorldState::index(info.cSide, info.iUnum);
  replay.world.strTeamL = scenario.strTeamOfSide[0];
  replay.world.strTeamR = scenario.strTeamOfSide[1];
  for (const RecordedDatagram &line : lines)
  {
    if (line.strClient != strClient)
      continue;
    // Lines the client sent matter here only for the view mode; everything compared is something
    // it received. The order of the lines must be kept, since a visual message relies on the body
    // message before it.
    if (!line.bReceived)
    {
      if (startsWith(line.strText, "(change_view"))
        applyChangeView(line.strText, replay.inputs);
    }
    else if (startsWith(line.strText, "(sense_body"))
      compareSenseBody(scenario, replay, line, stats);
    else if (startsWith(line.strText, "(see "))
      compareSeeMessage(scenario, replay, line, stats);
  }
}

} // namespace

bool compareScenario(const std::string &strDir, const std::string &strScenario,
                     FidelityStats &stats)
{
  GameRecord truth;
  std::string strError;
  const std::string strTruth = strDir + "/" + strScenario + ".truth";
  // Without a readable truth there is nothing to compare with, so this fails, whereas malformed
  // lines are only reported and the remaining steps are used.
  if (!truth.readTruth(strTruth, &strError))
  {
    std::cerr << "(Fidelity::compareScenario) " << strError << "\n";
    return false;
  }
  if (truth.malformedLines() > 0)
    std::cerr << "(Fidelity::compareScenario) skipped " << truth.malformedLines()
              << " malformed lines in " << strTruth << "\n";
  Scenario scenario;
  scenario.strName = strScenario;
  for (const RecordedCycle &step : truth.cycles())
    scenario.truthIndex[{step.iCycle, step.iStopped}] = &step;

  std::vector<std::string> files = scenarioFiles(strDir, strScenario);
  if (files.empty())
  {
    std::cerr << "(Fidelity::compareScenario) no recordings for " << strScenario << "\n";
    return false;
  }
  readScenario(files, scenario);
  // Every client is tried against every file; lines of other clients are ignored, so a file
  // without the client adds nothing.
  for (const std::vector<RecordedDatagram> &lines : scenario.contents)
    for (const auto &client : scenario.clients)
      replayClient(scenario, lines, client.first, client.second, stats);
  return true;
}

void printFidelity(std::ostream &os, const std::string &strLabel, const FidelityStats &stats)
{
  char buf[512];
  // Formats one row through the shared buffer; the shares are fractions and are printed as
  // percentages.
  auto line = [&](const char *szWhat, const ShareCount &c) {
    std::snprintf(buf, sizeof(buf), "  %-28s %7ld of %7ld identical %7.3f %%, up to truth rounding %7.3f %%\n",
                  szWhat, c.lIdentical, c.lTotal, 100.0 * c.share(), 100.0 * c.shareUpToRounding());
    os << buf;
  };
  os << strLabel << ": " << stats.lSees << " see messages, " << stats.lSeesSkipped
     << " skipped (state changed inside the cycle)\n";
  line("landmarks", stats.landmarks);
  line("lines", stats.lines);
  line("ball", stats.ball);
  line("players (up to band draw)", stats.players);
  line("named players, exact", stats.playersExact);
  line("sense_body", stats.senseBodies);
}

} // namespace minisim
