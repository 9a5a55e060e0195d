#ifndef TOOLS_MATCH_POSSESSION_H
#define TOOLS_MATCH_POSSESSION_H

#include <string>
#include <vector>

#include "GameRecord.h"
#include "Touches.h"

// Which side had the ball, run by run, and the opponents' way into each
// side's own third.

// How a possession ended, first match in this order:
enum PossessionEndT {
  END_SHOT,              // its last kick was a shot
  END_RESTART_LOST,      // its last touch was a restart kick the opponent took
  END_DRIBBLE_LOST,      // the opponent took the ball from the carrier (see
                         // takenFromCarrier)
  END_PASS_INTERCEPTED,  // the opponent took a kicked ball away from the kicker
  END_BALL_OUT,          // out for the opponents' kick-in, corner or goal kick
  END_OTHER,             // any other stop (offside, foul, goal, half time)
  END_COUNT
};

// A run of touches by one side until the other side touches the ball or play
// stops. A stop that gives the side its own restart (its goalie's catch, an
// offence of the opponent) does not end it: the side keeps the ball.
struct Possession
{
  int    iSide = 0;
  size_t iStart = 0;         // the step of its first touch
  size_t iEnd = 0;           // the step that ended it (steps' count: never)
  int    iPlayOnCycles = 0;  // live steps from iStart before iEnd
  bool   bAttackingThird = false;  // the ball beyond x = 17.5 in the
                                   // side's frame in one of them
  PossessionEndT end = END_OTHER;
  std::string    strStopMode;  // the mode that ended it; "" for a touch
};

// The ball crossing into a side's own third (x < -17.5 in its frame) in play
// while the opponent has possession.
struct ThirdEntry
{
  int    iSide = 0;  // the defending side
  size_t iStep = 0;
  bool   bShot = false;  // the opponent shot before the ball left the third
                         // or the possession ended
};

struct PossessionLog
{
  std::vector<Possession> possessions;
  std::vector<ThirdEntry> entries;
  // live steps in which the side touched the ball last (touches of that
  // step included); steps before the first touch count for neither
  int aiLastTouchCycles[2] = { 0, 0 };
};

const double THIRD_X = 17.5;

PossessionLog followPossessions( const GameRecord         &record,
                                 const std::vector<Touch> &touches );

#endif
