#include "MatchFigures.h"

#include <cmath>
#include <cstdio>
#include <ostream>
#include <set>

namespace
{

// The field and the ball as the server has them by default.
const double GOAL_LINE_X = 52.5;
const double GOAL_HALF_WIDTH = 7.01;
const double BALL_DECAY = 0.94;
// The ball changes half only once it is this far past the line, so that a
// ball rolling along it is not counted again and again.
const double CROSSING_MARGIN = 1.0;

struct Touch
{
  size_t iStep;  // index into the record's steps
  int    iSide;  // 0 left, 1 right
  int    iNumber;
  bool   bKick;
};

int sideIndex( SideT side )
{
  return side == SIDE_LEFT ? 0 : 1;
}

bool isPlayOn( const RecordedCycle &c )
{
  return c.strPlayMode == "play_on";
}

// Every kick and successful catch, in order. A kick is a step in which the
// server's kick flag appears without its fault flag: the real server may
// keep the flag up for more than one step after a kick.
std::vector<Touch> findTouches( const GameRecord &record )
{
  std::vector<Touch>                touches;
  const std::vector<RecordedCycle> &steps = record.cycles( );
  for( size_t i = 0; i < steps.size( ); i++ )
    for( const RecordedPlayer &p : steps[i].players )
    {
      const RecordedPlayer *before = i > 0 ? steps[i - 1].player( p.side,
                                                                  p.iNumber )
                                           : nullptr;
      bool                  bKick = ( p.uState & STATE_KICK ) &&
                   ! ( p.uState & STATE_KICK_FAULT );
      bool bKickBefore = before != nullptr && ( before->uState & STATE_KICK ) &&
                         ! ( before->uState & STATE_KICK_FAULT );
      bool bCatch = ( p.uState & STATE_CATCH ) &&
                    ! ( p.uState & STATE_CATCH_FAULT );
      if( ( bKick && ! bKickBefore ) || bCatch )
        touches.push_back( { i, sideIndex( p.side ), p.iNumber, ! bCatch } );
    }
  return touches;
}

// Whether the ball, from its position and velocity, rolls over the goal line
// at x = dLineX between the posts before it stops.
bool rollsIntoGoal( VecPosition pos, VecPosition vel, double dLineX )
{
  double dToLine = dLineX - pos.getX( );
  if( vel.getX( ) == 0 || ( dToLine > 0 ) != ( vel.getX( ) > 0 ) )
    return std::fabs( dToLine ) < 1e-9 &&
           std::fabs( pos.getY( ) ) < GOAL_HALF_WIDTH;
  double dReach = vel.getX( ) /
                  ( 1 - BALL_DECAY );  // x distance until it stops
  if( std::fabs( dReach ) < std::fabs( dToLine ) )
    return false;
  double dY = pos.getY( ) + vel.getY( ) * dToLine / vel.getX( );
  return std::fabs( dY ) < GOAL_HALF_WIDTH;
}

// Whether the ball passed the goal line between the posts from one step to
// the next.
bool crossedIntoGoal( VecPosition from, VecPosition to, double dLineX )
{
  double dFrom = dLineX - from.getX( ), dTo = dLineX - to.getX( );
  if( dFrom == 0 || ( dFrom > 0 ) == ( dTo > 0 ) )
    return false;
  double dY = from.getY( ) +
              ( to.getY( ) - from.getY( ) ) * dFrom / ( dFrom - dTo );
  return std::fabs( dY ) < GOAL_HALF_WIDTH;
}

// A kick at step iKick is a shot when the ball's path after it reaches the
// opponents' goal line between the posts: as seen until it is touched again
// or play stops, and from there on as it would roll.
bool isShot( const GameRecord &record, size_t iKick, size_t iNextTouch,
             int iSide )
{
  const std::vector<RecordedCycle> &steps = record.cycles( );
  double dLineX = iSide == 0 ? GOAL_LINE_X : -GOAL_LINE_X;
  size_t iLast = iKick;
  for( size_t i = iKick + 1; i < steps.size( ) && i < iNextTouch; i++ )
  {
    if( crossedIntoGoal( steps[i - 1].posBall, steps[i].posBall, dLineX ) )
      return true;
    if( ! isPlayOn( steps[i] ) )
      return false;  // out, or a call: where it lies now says nothing
    iLast = i;
  }
  return rollsIntoGoal( steps[iLast].posBall, steps[iLast].velBall, dLineX );
}

void countTouches( const GameRecord &record, MatchFigures *figures )
{
  const std::vector<RecordedCycle> &steps = record.cycles( );
  std::vector<Touch>                touches = findTouches( record );
  for( size_t t = 0; t < touches.size( ); t++ )
  {
    const Touch &touch = touches[t];
    TeamFigures &team = figures->teams[touch.iSide];
    if( ! touch.bKick )
    {
      team.iCatches++;
      continue;
    }
    team.iKicks++;
    size_t iNext = t + 1 < touches.size( ) ? touches[t + 1].iStep
                                           : steps.size( );
    if( isShot( record, touch.iStep, iNext, touch.iSide ) )
      team.iShots++;
    if( t + 1 >= touches.size( ) )
      continue;
    const Touch &next = touches[t + 1];
    bool         bInPlay = true;  // the ball stayed in play up to the touch
    for( size_t i = touch.iStep + 1; i < next.iStep && bInPlay; i++ )
      bInPlay = isPlayOn( steps[i] );
    if( bInPlay && next.iSide == touch.iSide && next.iNumber != touch.iNumber &&
        next.iStep > touch.iStep )
      team.iPasses++;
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
    if( c.iStopped == 0 && isPlayOn( c ) )
      figures->iPlayOn++;
    double dX = c.posBall.getX( );
    int    iNow = dX > CROSSING_MARGIN ? 1 : dX < -CROSSING_MARGIN ? -1 : 0;
    if( iNow == 0 )
      continue;
    // a crossing is a move in play; a ball put back for a kick-off is not
    if( iHalf != 0 && iNow != iHalf && i > 0 && isPlayOn( steps[i - 1] ) )
      ( iNow > 0 ? figures->iCrossingsLR : figures->iCrossingsRL )++;
    iHalf = iNow;
  }
}

void computeCoverage( const GameRecord &record, const CommandLog &commands,
                      MatchFigures *figures )
{
  std::set<int>                 playOn;   // cycles in play_on
  std::set<std::pair<int, int>> players;  // (side, number) seen on the field
  for( const RecordedCycle &c : record.cycles( ) )
  {
    if( c.iStopped == 0 && isPlayOn( c ) )
      playOn.insert( c.iCycle );
    for( const RecordedPlayer &p : c.players )
      players.insert( { sideIndex( p.side ), p.iNumber } );
  }
  std::set<std::pair<std::pair<int, int>, int>> acted;  // (player, cycle)
  for( const SentDatagram &s : commands.sent( ) )
    if( s.iStopped == 0 && playOn.count( s.iCycle ) &&
        hasBodyCommand( s.strText ) )
      acted.insert( { { sideIndex( s.side ), s.iNumber }, s.iCycle } );
  std::map<std::pair<int, int>, int> counts;
  for( const auto &entry : acted )
    counts[entry.first]++;
  for( const auto &player : players )
    figures->teams[player.first].coverage[player.second] =
        playOn.empty( ) ? 0.0 : (double)counts[player] / playOn.size( );
}

}  // namespace

MatchFigures computeFigures( const GameRecord &record,
                             const CommandLog &commands )
{
  MatchFigures figures;
  if( record.cycles( ).empty( ) )
    return figures;
  const RecordedCycle &last = record.cycles( ).back( );
  figures.iScoreLeft = last.iScoreLeft;
  figures.iScoreRight = last.iScoreRight;
  figures.iCycles = last.iCycle;
  countModesAndCrossings( record, &figures );
  countTouches( record, &figures );
  computeCoverage( record, commands, &figures );
  return figures;
}

std::vector<std::pair<std::string, double>> figureValues(
    const MatchFigures &figures )
{
  std::vector<std::pair<std::string, double>> values = {
      { "score_l", figures.iScoreLeft },
      { "score_r", figures.iScoreRight },
      { "cycles", figures.iCycles },
      { "play_on", figures.iPlayOn },
      { "crossings_lr", figures.iCrossingsLR },
      { "crossings_rl", figures.iCrossingsRL } };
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
  return values;
}

void printFigures( const MatchFigures &figures, std::ostream &os )
{
  os << "score=" << figures.iScoreLeft << ":" << figures.iScoreRight << "\n"
     << "cycles=" << figures.iCycles << "\n"
     << "play_on=" << figures.iPlayOn << "\n";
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
    double dLowest = 2;
    char   strShare[32];
    for( const auto &player : team.coverage )
    {
      std::snprintf( strShare, sizeof( strShare ), "%.4f", player.second );
      os << "body_cov_" << astrSide[iSide] << player.first << "=" << strShare
         << "\n";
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
}
