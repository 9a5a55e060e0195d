#ifndef TOOLS_MATCH_MATCHFIGURES_H
#define TOOLS_MATCH_MATCHFIGURES_H

#include <map>
#include <string>
#include <vector>

#include "CommandLog.h"
#include "GameRecord.h"
#include "Possession.h"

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

  // What a coach looks at; each is defined where it is computed.
  int    iLastTouchCycles = 0;  // possession by last touch
  int    iPassAttempts = 0;     // in play, not counting lost dribbles
  int    iPassesCompleted = 0;
  int    iForwardPasses = 0;
  int    iPossessions = 0;
  double dPossessionMedian = 0;  // play_on cycles
  double dPossessionMean = 0;
  int    iPossessionsAttackingThird = 0;
  int    aiPossessionEnds[END_COUNT] = { };
  int    iThirdEntries = 0;  // into the own third
  int    iThirdEntryShots = 0;
  int    iShotsAgainst = 0;
  double dShotDistance = 0;  // mean, to the goal centre; 0 without shots
  double dShotDistanceAgainst = 0;
  int    aiGoalsConceded[4] = { };  // by GOALS_BY_* below
  int    iShotCatches = 0;
  int    iRestartsKept = 0;
  int    iRestartsLost = 0;
  int    iKickCommands = 0;
  int    iKicksFar = 0;
  int    iKicksInPlay = 0;
  int    iKicksInTheirHalf = 0;
  double dRunMetres = 0;  // mean over field players
  double dRunPer100 = 0;  // the same per 100 play_on cycles
};

// How the scorers of a goal won the ball for that possession.
enum GoalsByT {
  GOALS_BY_INTERCEPTION,
  GOALS_BY_DRIBBLE_LOST,
  GOALS_BY_RESTART_LOST,
  GOALS_BY_OTHER  // a loose ball, a ball out, an own goal and the rest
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
std::vector<std::pair<std::string, double>>
figureValues( const MatchFigures &figures );

// key=value lines: score, cycles, play_on, mode_*, crossings_*, and per team
// (_l, _r) kicks, passes, shots, catches, offsides, body_cov_min with its
// player, and body_cov_<side><number> for every player. Then per team what a
// coach looks at; keys ending in _frac are shares from 0 to 1 (0 when
// nothing was there to share). A touch is a kick, a catch, a tackle that
// moved the ball, or the ball running into the player.
//   possession_frac      play_on cycles in which the team touched the ball
//                        last / play_on cycles with a known last touch
//   pass_attempts        kicks from play_on whose next touch, with the ball
//                        in play in between, is another player's; not
//                        counted: shots, kicks followed by a stop (out,
//                        offside) before any touch, and kicks the opponent
//                        took within 2.5 m of the kicker (a lost dribble)
//   passes_completed     ... of those, the next touch a teammate's
//   pass_completion_frac completed / attempts
//   forward_passes       completed ones that moved the ball 5 m or more
//                        towards the opponents' goal (touch to touch)
//   possessions          runs of touches by the team until the opponent
//                        touches or play stops (a stop for the team's own
//                        restart, like its goalie's catch, does not end one)
//   possession_len_median, possession_len_mean   their play_on cycles
//   possessions_att_third  those with the ball beyond x = 17.5 (team frame)
//   poss_end_shot, poss_end_restart_lost, poss_end_dribble_lost,
//   poss_end_intercepted, poss_end_ball_out, poss_end_other: how they ended,
//                        first match in that order (see PossessionEndT)
//   third_entries        the ball crossing into the own third (x < -17.5)
//                        in play while the opponent has possession
//   third_entries_shot, third_entries_shot_frac  those followed by an
//                        opponent's shot before the ball left the third or
//                        the possession ended
//   shots_against, shot_dist, shot_dist_against  shots of the opponent; the
//                        mean distance of the ball at the kick to the goal
//                        centre (0 without shots)
//   goals_against_intercepted, goals_against_dribble_lost,
//   goals_against_restart_lost, goals_against_other  goals conceded by how
//                        the scorers won the ball for that possession
//   shot_catches         the goalie's catches right after an opponent's shot
//   catches_vs_shots_frac  shot_catches / shots_against
//   restarts_kept, restarts_lost  the team's restart kicks whose next touch
//                        (ball in play) is a teammate's / the opponent's
//   kick_cmds, kicks_far, kicks_far_frac  kick commands sent, those sent
//                        while the record shows the ball beyond the player's
//                        kickable distance (its type's, else 1.085 m), share
//   kicks_their_half_frac  the team's kicks from play_on with the ball in
//                        the opponents' half (x > 0, team frame) / all its
//                        kicks from play_on: where the team plays
//   run_m, run_m_per100  metres run per field player in play_on (steps over
//                        3 m are moves, not counted), and per 100 play_on
//                        cycles
void printFigures( const MatchFigures &figures, std::ostream &os );

#endif
