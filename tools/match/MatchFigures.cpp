/*
 * Turns a recorded match and the datagrams its players sent into one MatchFigures, then gives that
 * out as pairs or as printed lines. computeFigures makes one pass per group of figures, and the
 * passes add to the same struct. The touches are found once and feed the kick, pass and possession
 * counts. Two passes lean on earlier ones: the mean shot distance needs the shots from
 * countTouches, and the running per 100 cycles needs iPlayOn from countModesAndCrossings. Both
 * outputs take the coach's figures from coachValues, so a row added there appears in both.
 */
#include "MatchFigures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <set>

#include "FieldGeometry.h"

namespace
{

// The ball changes half only once it is this far past the line, so that a
// ball rolling along it is not counted again and again.
const double CROSSING_MARGIN = 1.0;
// A completed pass is a forward pass when the ball gained this much towards
// the opponents' goal from the kick to the receiver's touch.
const double FORWARD_PASS_GAIN = 5.0;
// The game log writes positions to four decimals.
const double KICKABLE_TOLERANCE = 0.001;
// A player's step longer than this is a move or a restart's teleport; the
// fastest player runs about 1.2 m per cycle.
const double MAX_RUN_STEP = 3.0;

SideT sideOf( int iSide )
{
  return iSide == 0 ? SIDE_LEFT : SIDE_RIGHT;
}

// The x of pos as team iSide sees it, so that one test serves both teams: above 0 is the
// opponents' half.
double xInFrame( VecPosition pos, int iSide )
{
  return toTeamFrame( pos, sideOf( iSide ) ).getX( );
}

// Kicks, catches and passes as they were counted from the start: a pass is
// any kick whose next touch, with the ball in play in between, is a
// teammate's (restart kicks included).
void countTouches( const GameRecord &record, const std::vector<Touch> &touches,
                   MatchFigures *figures )
{
  // Kicks by left 7, left 7 and left 9 with the ball in play throughout give three kicks but one
  // pass, from the second to the third: a player's next touch of his own ball is a dribble.
  for( size_t t = 0; t < touches.size( ); t++ )
  {
    const Touch &touch = touches[t];
    TeamFigures &team = figures->teams[touch.iSide];
    if( touch.kind == TOUCH_CATCH )
      team.iCatches++;
    if( touch.kind != TOUCH_KICK )
      continue;
    team.iKicks++;
    if( touch.bShot )
      team.iShots++;
    // The last touch of the match has no successor, so it counts as a kick but cannot become a
    // pass.
    if( t + 1 >= touches.size( ) )
      continue;
    const Touch &next = touches[t + 1];
    if( stayedInPlay( record, touch, next ) && next.iSide == touch.iSide &&
        next.iNumber != touch.iNumber )
      team.iPasses++;
  }
}

// Passes in play, restarts kept and lost, where the kicks in play and the
// shots came from, and the goalies' catches of the shots.
void countPassesAndRestarts( const GameRecord         &record,
                             const std::vector<Touch> &touches,
                             MatchFigures             *figures )
{
  // Sums per side, turned into means once all touches are through.
  double adShotDistance[2] = { 0, 0 };
  for( size_t t = 0; t < touches.size( ); t++ )
  {
    const Touch &touch = touches[t];
    TeamFigures &team = figures->teams[touch.iSide];
    if( touch.kind != TOUCH_KICK )
      continue;
    // Counted before the next touch is looked at, so a kick that goes straight out still tells
    // where the team plays.
    if( touch.bInPlay )
    {
      team.iKicksInPlay++;
      if( xInFrame( touch.posBall, touch.iSide ) > 0 )
        team.iKicksInTheirHalf++;
    }
    // Added before the check for a stop below, since a shot that scores has no further touch in
    // play.
    if( touch.bShot )  // the distance from the goal centre it aimed at
      adShotDistance[touch.iSide] += ( toTeamFrame( touch.posBall,
                                                    sideOf( touch.iSide ) ) -
                                       VecPosition( PITCH_HALF_LENGTH, 0 ) )
                                         .getMagnitude( );
    if( t + 1 >= touches.size( ) ||
        ! stayedInPlay( record, touch, touches[t + 1] ) )
      continue;  // no touch before a stop: a shot, a ball out, a call
    const Touch &next = touches[t + 1];
    bool         bTeammate = next.iSide == touch.iSide;
    // The order of these branches decides what a kick is. A shot comes first, so it is never a
    // pass attempt or a kept restart here, even if a teammate touches the ball next; countTouches
    // does count that one in iPasses.
    if( touch.bShot )
    {
      if( ! bTeammate && next.kind == TOUCH_CATCH )
        figures->teams[next.iSide].iShotCatches++;
    }
    else if( touch.bRestart )
      ( bTeammate ? team.iRestartsKept : team.iRestartsLost )++;
    else if( ! touch.bInPlay || ( next.iNumber == touch.iNumber && bTeammate ) )
      continue;  // a dribble, or a kick in a stopped mode the server refused
    else if( bTeammate )
    {
      // A completed pass raises both counters, while one that went to an opponent raises only the
      // attempts, so completed / attempts stays within 0 and 1. The gain uses the kicker's frame
      // for both points: from x = 10 to x = 15 is forward, from 10 to 14.9 is not.
      team.iPassAttempts++;
      team.iPassesCompleted++;
      if( xInFrame( next.posBall, touch.iSide ) -
              xInFrame( touch.posBall, touch.iSide ) >=
          FORWARD_PASS_GAIN )
        team.iForwardPasses++;
    }
    else if( ! takenFromCarrier( record, touch, next ) )
      team.iPassAttempts++;
  }
  for( int iSide = 0; iSide < 2; iSide++ )
  {
    TeamFigures &team = figures->teams[iSide];
    team.iShotsAgainst = figures->teams[1 - iSide].iShots;
    // iShots was filled by countTouches from the same kicks that were summed here, so countTouches
    // must have run before this.
    if( team.iShots > 0 )
      team.dShotDistance = adShotDistance[iSide] / team.iShots;
  }
  // A loop of its own, because the left team's figure needs the right team's mean, which is ready
  // only after the loop above has ended.
  for( int iSide = 0; iSide < 2; iSide++ )
    figures->teams[iSide].dShotDistanceAgainst =
        figures->teams[1 - iSide].dShotDistance;
}

// Takes a copy because it sorts. { 2, 9, 4 } gives 4, { 3, 8 } gives 5.5, and an empty list gives
// 0.
double median( std::vector<int> values )
{
  if( values.empty( ) )
    return 0;
  std::sort( values.begin( ), values.end( ) );
  size_t iMid = values.size( ) / 2;
  return values.size( ) % 2 == 1 ? values[iMid]
                                 : ( values[iMid - 1] + values[iMid] ) / 2.0;
}

// How the scorers won the ball: the way the conceding side's possession
// before the scoring one ended.
GoalsByT goalOrigin( const PossessionLog &log, size_t iStep, int iScorer )
{
  const std::vector<Possession> &runs = log.possessions;
  for( size_t k = 0; k < runs.size( ); k++ )
  {
    // compare returns 0 for a match, so this skips runs that ended at another step or not with a
    // goal mode.
    if( runs[k].iEnd != iStep || runs[k].strStopMode.compare( 0, 5, "goal_" ) )
      continue;
    // Without a conceding run directly before the scoring one there is nothing to explain the
    // goal. That covers an own goal, where the run belongs to the other side, the first run of the
    // match, and two runs of the scorers in a row. The test for k == 0 also keeps k - 1 in range.
    if( runs[k].iSide != iScorer || k == 0 || runs[k - 1].iSide == iScorer )
      return GOALS_BY_OTHER;
    switch( runs[k - 1].end )
    {
      case END_PASS_INTERCEPTED: return GOALS_BY_INTERCEPTION;
      case END_DRIBBLE_LOST: return GOALS_BY_DRIBBLE_LOST;
      case END_RESTART_LOST: return GOALS_BY_RESTART_LOST;
      default: return GOALS_BY_OTHER;
    }
  }
  // Reached when no possession ended with a goal at this step.
  return GOALS_BY_OTHER;
}

void countPossessions( const GameRecord &record, const PossessionLog &log,
                       MatchFigures *figures )
{
  // The single lengths are kept, not just their sum, because the median needs them.
  std::vector<int> lengths[2];
  for( const Possession &p : log.possessions )
  {
    TeamFigures &team = figures->teams[p.iSide];
    team.iPossessions++;
    team.aiPossessionEnds[p.end]++;
    if( p.bAttackingThird )
      team.iPossessionsAttackingThird++;
    lengths[p.iSide].push_back( p.iPlayOnCycles );
  }
  for( int iSide = 0; iSide < 2; iSide++ )
  {
    TeamFigures &team = figures->teams[iSide];
    team.iLastTouchCycles = log.aiLastTouchCycles[iSide];
    team.dPossessionMedian = median( lengths[iSide] );
    double dSum = 0;
    for( int iLength : lengths[iSide] )
      dSum += iLength;
    // A team that never had the ball gets 0 instead of a division by zero.
    team.dPossessionMean = lengths[iSide].empty( )
                               ? 0
                               : dSum / lengths[iSide].size( );
  }
  for( const ThirdEntry &entry : log.entries )
  {
    figures->teams[entry.iSide].iThirdEntries++;
    if( entry.bShot )
      figures->teams[entry.iSide].iThirdEntryShots++;
  }
  const std::vector<RecordedCycle> &steps = record.cycles( );
  for( size_t i = 0; i < steps.size( ); i++ )
  {
    const std::string &strMode = steps[i].strPlayMode;
    // A goal mode can last over many steps, and only its first one is a goal: goal_l, goal_l,
    // goal_l counts once. That first step is also the one goalOrigin compares with the end of a
    // possession.
    if( ( strMode != "goal_l" && strMode != "goal_r" ) ||
        ( i > 0 && steps[i - 1].strPlayMode == strMode ) )
      continue;
    int iScorer = strMode == "goal_l" ? 0 : 1;
    // The goal is booked on the side that conceded it, so goal_l adds to teams[1].
    figures->teams[1 - iScorer]
        .aiGoalsConceded[goalOrigin( log, i, iScorer )]++;
  }
}

void countModesAndCrossings( const GameRecord &record, MatchFigures *figures )
{
  const std::vector<RecordedCycle> &steps = record.cycles( );
  int iHalf = 0;  // -1, +1 once the ball is clearly in a half
  // the announced modes, else (a record without them) those of the steps
  std::vector<std::string> modes;
  for( const auto &change : record.modeChanges( ) )
    modes.push_back( change.second );
  // Runs only for a record without announced modes. A mode is taken where it differs from the step
  // before: play_on, play_on, offside_l, play_on gives three entries.
  for( size_t i = 0; i < steps.size( ) && record.modeChanges( ).empty( ); i++ )
    if( i == 0 || steps[i].strPlayMode != steps[i - 1].strPlayMode )
      modes.push_back( steps[i].strPlayMode );
  for( const std::string &strMode : modes )
  {
    figures->playModes[strMode]++;
    if( strMode == "offside_l" )
      figures->teams[0].iOffsides++;
    else if( strMode == "offside_r" )
      figures->teams[1].iOffsides++;
  }
  for( size_t i = 0; i < steps.size( ); i++ )
  {
    const RecordedCycle &c = steps[i];
    // This count is later the divisor for the metres run per 100 cycles.
    if( c.iStopped == 0 && isPlayOn( c ) )
      figures->iPlayOn++;
    double dX = c.posBall.getX( );
    // Within the margin the ball is in neither half and iHalf keeps its value. With x going -3,
    // 0.5, -0.5, 1.2 in play, the only crossing is at 1.2, from left to right.
    int    iNow = dX > CROSSING_MARGIN ? 1 : dX < -CROSSING_MARGIN ? -1 : 0;
    if( iNow == 0 )
      continue;
    // a crossing is a move in play; a ball put back for a kick-off is not
    if( iHalf != 0 && iNow != iHalf && i > 0 && isPlayOn( steps[i - 1] ) )
      ( iNow > 0 ? figures->iCrossingsLR : figures->iCrossingsRL )++;
    // Updated even when nothing was counted, so a ball carried across during a stop is not taken
    // for a crossing later. The first clear half of the match is likewise just remembered.
    iHalf = iNow;
  }
}

void computeCoverage( const GameRecord &record, const CommandLog &commands,
                      MatchFigures *figures )
{
  std::set<int>                 playOn;   // cycles in play_on
  // Collected from the record, not from the commands, so that a player who sent nothing still gets
  // a line with share 0.
  std::set<std::pair<int, int>> players;  // (side, number) seen on the field
  for( const RecordedCycle &c : record.cycles( ) )
  {
    if( c.iStopped == 0 && isPlayOn( c ) )
      playOn.insert( c.iCycle );
    for( const RecordedPlayer &p : c.players )
      players.insert( { sideIndex( p.side ), p.iNumber } );
  }
  // A set, because a player may send several datagrams in one cycle and that cycle must count
  // once; otherwise the share could pass 1.
  std::set<std::pair<std::pair<int, int>, int>> acted;  // (player, cycle)
  for( const SentDatagram &s : commands.sent( ) )
    if( s.iStopped == 0 && playOn.count( s.iCycle ) &&
        hasBodyCommand( s.strText ) )
      acted.insert( { { sideIndex( s.side ), s.iNumber }, s.iCycle } );
  std::map<std::pair<int, int>, int> counts;
  for( const auto &entry : acted )
    counts[entry.first]++;
  // With 4 play_on cycles and body commands in 3 of them the share is 0.75. For a player without
  // any, counts[player] creates a 0. Senders that never appear in the record are dropped here.
  for( const auto &player : players )
    figures->teams[player.first].coverage[player.second] =
        playOn.empty( ) ? 0.0 : (double)counts[player] / playOn.size( );
}

// Kick commands sent while the server's record of that cycle shows the ball
// beyond the player's kickable distance: the server refuses them. Commands
// of cycles or players the record lacks are not judged.
void countFarKicks( const GameRecord &record, const CommandLog &commands,
                    MatchFigures *figures )
{
  for( const SentDatagram &s : commands.sent( ) )
  {
    // A datagram counts at most once, whatever else its text holds.
    if( ! hasCommand( s.strText, "kick" ) )
      continue;
    const RecordedCycle  *step = record.at( s.iCycle, s.iStopped );
    const RecordedPlayer *p = step ? step->player( s.side, s.iNumber )
                                   : nullptr;
    // Left out of both counters, so that kicks_far_frac compares only kicks that could be judged.
    if( p == nullptr )
      continue;
    TeamFigures &team = figures->teams[sideIndex( s.side )];
    team.iKickCommands++;
    // The tolerance absorbs the rounding of the logged positions: with a kickable distance of
    // 1.085 m, 1.0855 m is still near and 1.087 m is far.
    if( ( p->pos - step->posBall ).getMagnitude( ) >
        record.kickableDistance( p->iType ) + KICKABLE_TOLERANCE )
      team.iKicksFar++;
  }
}

// Metres run in play_on: the sum of each field player's steps between
// consecutive live cycles, moves and teleports left out.
void countRunning( const GameRecord &record, MatchFigures *figures )
{
  const std::vector<RecordedCycle>     &steps = record.cycles( );
  std::map<std::pair<int, int>, double> metres;  // (side, number) of fielders
  std::set<std::pair<int, int>>         goalies;
  for( size_t i = 0; i < steps.size( ); i++ )
    for( const RecordedPlayer &p : steps[i].players )
    {
      std::pair<int, int> who{ sideIndex( p.side ), p.iNumber };
      // One step with the goalie flag takes the player out of the mean for the whole match. The
      // flag may turn up late, so goalies are gathered here and removed only after the loop.
      if( p.uState & STATE_GOALIE )
        goalies.insert( who );
      // Creates the entry before any step is skipped, so a field player who never ran still weighs
      // in the mean with 0 m.
      double &dMetres = metres[who];
      // Both steps must be live and one cycle apart; across a gap the distance would cover several
      // cycles and be mistaken for one stride.
      if( i == 0 || ! isLive( steps[i] ) || ! isLive( steps[i - 1] ) ||
          steps[i].iCycle != steps[i - 1].iCycle + 1 )
        continue;
      const RecordedPlayer *before = steps[i - 1].player( p.side, p.iNumber );
      // A player missing from the step before has no starting point and adds nothing.
      double dStep = before ? ( p.pos - before->pos ).getMagnitude( ) : 0;
      // A longer step is dropped whole, not cut to the limit: 3.0 m counts, 3.1 m adds 0.
      if( dStep <= MAX_RUN_STEP )
        dMetres += dStep;
    }
  double adSum[2] = { 0, 0 };
  int    aiPlayers[2] = { 0, 0 };
  for( const auto &entry : metres )
    if( ! goalies.count( entry.first ) )
    {
      adSum[entry.first.first] += entry.second;
      aiPlayers[entry.first.first]++;
    }
  for( int iSide = 0; iSide < 2; iSide++ )
  {
    TeamFigures &team = figures->teams[iSide];
    // Field players with 400 m and 600 m give 500 m, which over 2000 play_on cycles is 25 m per
    // 100. The divisor is the number of players seen at any time in the match, not those on the
    // field at once.
    team.dRunMetres = aiPlayers[iSide] ? adSum[iSide] / aiPlayers[iSide] : 0;
    team.dRunPer100 = figures->iPlayOn > 0
                          ? team.dRunMetres * 100 / figures->iPlayOn
                          : 0;
  }
}

// One figure of a team: its key without the side, its value, and whether it
// is a count.
struct TeamValue
{
  const char *strKey;
  double      dValue;
  // Only chooses the number format in printFigures; figureValues ignores it.
  bool        bCount;
};

// The cast comes before the division, which would otherwise cut 3 of 4 down to 0. An empty whole
// gives 0.
double share( int iPart, int iWhole )
{
  return iWhole > 0 ? (double)iPart / iWhole : 0;
}

// The figures a coach looks at, in the order they are printed; see
// printFigures in the header for their definitions.
std::vector<TeamValue> coachValues( const MatchFigures &figures, int iSide )
{
  const TeamFigures &team = figures.teams[iSide];
  const int         *aiEnd = team.aiPossessionEnds;
  const int         *aiGoals = team.aiGoalsConceded;
  // Cycles of both teams together, so the two possession shares add up to 1 unless neither team
  // has any: 600 and 400 give 0.6 and 0.4.
  int                iKnown = figures.teams[0].iLastTouchCycles +
               figures.teams[1].iLastTouchCycles;
  return {
    { "possession_frac", share( team.iLastTouchCycles, iKnown ), false },
    { "pass_attempts", (double)team.iPassAttempts, true },
    { "passes_completed", (double)team.iPassesCompleted, true },
    { "pass_completion_frac",
      share( team.iPassesCompleted, team.iPassAttempts ), false },
    { "forward_passes", (double)team.iForwardPasses, true },
    { "possessions", (double)team.iPossessions, true },
    { "possession_len_median", team.dPossessionMedian, false },
    { "possession_len_mean", team.dPossessionMean, false },
    { "possessions_att_third", (double)team.iPossessionsAttackingThird, true },
    { "poss_end_shot", (double)aiEnd[END_SHOT], true },
    { "poss_end_restart_lost", (double)aiEnd[END_RESTART_LOST], true },
    { "poss_end_dribble_lost", (double)aiEnd[END_DRIBBLE_LOST], true },
    { "poss_end_intercepted", (double)aiEnd[END_PASS_INTERCEPTED], true },
    { "poss_end_ball_out", (double)aiEnd[END_BALL_OUT], true },
    { "poss_end_other", (double)aiEnd[END_OTHER], true },
    { "third_entries", (double)team.iThirdEntries, true },
    { "third_entries_shot", (double)team.iThirdEntryShots, true },
    { "third_entries_shot_frac",
      share( team.iThirdEntryShots, team.iThirdEntries ), false },
    { "shots_against", (double)team.iShotsAgainst, true },
    { "shot_dist", team.dShotDistance, false },
    { "shot_dist_against", team.dShotDistanceAgainst, false },
    { "goals_against_intercepted", (double)aiGoals[GOALS_BY_INTERCEPTION],
      true },
    { "goals_against_dribble_lost", (double)aiGoals[GOALS_BY_DRIBBLE_LOST],
      true },
    { "goals_against_restart_lost", (double)aiGoals[GOALS_BY_RESTART_LOST],
      true },
    { "goals_against_other", (double)aiGoals[GOALS_BY_OTHER], true },
    { "shot_catches", (double)team.iShotCatches, true },
    { "catches_vs_shots_frac", share( team.iShotCatches, team.iShotsAgainst ),
      false },
    { "restarts_kept", (double)team.iRestartsKept, true },
    { "restarts_lost", (double)team.iRestartsLost, true },
    { "kick_cmds", (double)team.iKickCommands, true },
    { "kicks_far", (double)team.iKicksFar, true },
    { "kicks_far_frac", share( team.iKicksFar, team.iKickCommands ), false },
    { "kicks_their_half_frac",
      share( team.iKicksInTheirHalf, team.iKicksInPlay ), false },
    { "run_m", team.dRunMetres, false },
    { "run_m_per100", team.dRunPer100, false }
  };
}

}  // namespace

MatchFigures computeFigures( const GameRecord &record,
                             const CommandLog &commands )
{
  MatchFigures figures;
  // Without steps all figures stay 0. The return is also needed because back() on an empty vector
  // is undefined.
  if( record.cycles( ).empty( ) )
    return figures;
  const RecordedCycle &last = record.cycles( ).back( );
  figures.iScoreLeft = last.iScoreLeft;
  figures.iScoreRight = last.iScoreRight;
  figures.iCycles = last.iCycle;
  // Stays ahead of countRunning, which divides by the iPlayOn counted here.
  countModesAndCrossings( record, &figures );
  std::vector<Touch> touches = findTouches( record );
  countTouches( record, touches, &figures );
  countPassesAndRestarts( record, touches, &figures );
  countPossessions( record, followPossessions( record, touches ), &figures );
  countFarKicks( record, commands, &figures );
  countRunning( record, &figures );
  computeCoverage( record, commands, &figures );
  return figures;
}

// Leaves out the play modes and the coverage per player, whose keys vary with the match. What
// remains is the same keys in the same order for any match, so the lists of several matches line
// up by position.
std::vector<std::pair<std::string, double>>
figureValues( const MatchFigures &figures )
{
  std::vector<std::pair<std::string, double>> values = {
    { "score_l", figures.iScoreLeft },
    { "score_r", figures.iScoreRight },
    { "cycles", figures.iCycles },
    { "play_on", figures.iPlayOn },
    { "crossings_lr", figures.iCrossingsLR },
    { "crossings_rl", figures.iCrossingsRL }
  };
  const char *const astrSide[2] = { "l", "r" };
  for( int iSide = 0; iSide < 2; iSide++ )
  {
    const TeamFigures &team = figures.teams[iSide];
    const std::string  strEnd = std::string( "_" ) + astrSide[iSide];
    values.push_back( { "kicks" + strEnd, team.iKicks } );
    values.push_back( { "passes" + strEnd, team.iPasses } );
    values.push_back( { "shots" + strEnd, team.iShots } );
    values.push_back( { "catches" + strEnd, team.iCatches } );
    values.push_back( { "offsides" + strEnd, team.iOffsides } );
  }
  // A second loop over the sides, so the basic counts of both teams come before the coach's
  // figures, in the same order as printFigures writes them.
  for( int iSide = 0; iSide < 2; iSide++ )
    for( const TeamValue &value : coachValues( figures, iSide ) )
      values.push_back( { value.strKey + std::string( "_" ) + astrSide[iSide],
                          value.dValue } );
  return values;
}

void printFigures( const MatchFigures &figures, std::ostream &os )
{
  os << "score=" << figures.iScoreLeft << ":" << figures.iScoreRight << "\n"
     << "cycles=" << figures.iCycles << "\n"
     << "play_on=" << figures.iPlayOn << "\n";
  // The map yields the modes in alphabetical order, not in order of play. An empty mode name is
  // printed as mode_unknown.
  for( const auto &mode : figures.playModes )
    os << "mode_" << ( mode.first.empty( ) ? "unknown" : mode.first ) << "="
       << mode.second << "\n";
  os << "crossings_lr=" << figures.iCrossingsLR << "\n"
     << "crossings_rl=" << figures.iCrossingsRL << "\n";
  const char *const astrSide[2] = { "l", "r" };
  for( int iSide = 0; iSide < 2; iSide++ )
  {
    const TeamFigures &team = figures.teams[iSide];
    const std::string  strEnd = std::string( "_" ) + astrSide[iSide];
    os << "kicks" << strEnd << "=" << team.iKicks << "\n"
       << "passes" << strEnd << "=" << team.iPasses << "\n"
       << "shots" << strEnd << "=" << team.iShots << "\n"
       << "catches" << strEnd << "=" << team.iCatches << "\n"
       << "offsides" << strEnd << "=" << team.iOffsides << "\n";
    int    iLowest = 0;
    // Above any possible share, so the first player always replaces it. If iLowest is still 0
    // after the loop the team had no players, and the minimum lines are left out.
    double dLowest = 2;
    char   strShare[32];
    for( const auto &player : team.coverage )
    {
      std::snprintf( strShare, sizeof( strShare ), "%.4f", player.second );
      os << "body_cov_" << astrSide[iSide] << player.first << "=" << strShare
         << "\n";
      // Strictly less, and the map runs by rising number, so a tie goes to the lower one: 0.98 for
      // 2, 0.91 for 5 and 0.91 for 9 name player 5.
      if( player.second < dLowest )
      {
        dLowest = player.second;
        iLowest = player.first;
      }
    }
    if( iLowest > 0 )
    {
      std::snprintf( strShare, sizeof( strShare ), "%.4f", dLowest );
      os << "body_cov_min" << strEnd << "=" << strShare << "\n"
         << "body_cov_min" << strEnd << "_who=" << iLowest << "\n";
    }
  }
  for( int iSide = 0; iSide < 2; iSide++ )
    for( const TeamValue &value : coachValues( figures, iSide ) )
    {
      char strValue[32];
      // A count of 12 is written as 12, a share of 0.75 as 0.7500.
      std::snprintf( strValue, sizeof( strValue ),
                     value.bCount ? "%.0f" : "%.4f", value.dValue );
      os << value.strKey << "_" << astrSide[iSide] << "=" << strValue << "\n";
    }
}
