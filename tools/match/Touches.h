#ifndef TOOLS_MATCH_TOUCHES_H
#define TOOLS_MATCH_TOUCHES_H

#include <string>
#include <vector>

#include "GameRecord.h"

// Who touched the ball when, as a game log shows it. Sides are indices: 0 the
// left team, 1 the right one.

enum TouchKindT {
  TOUCH_KICK,       // the kick flag rose without its fault flag
  TOUCH_CATCH,      // a catch without its fault flag
  TOUCH_TACKLE,     // the tackle flag rose without its fault flag, the ball
                    // knocked on in that step
  TOUCH_COLLISION,  // the ball ran into the player (flagged, or knocked back
                    // right beside the player)
};

struct Touch
{
  size_t      iStep = 0;  // index into the record's steps
  int         iSide = 0;
  int         iNumber = 0;
  TouchKindT  kind = TOUCH_KICK;
  bool        bRestart = false;  // the first kick of the own side's restart
  bool        bInPlay = false;   // a kick from play_on (the step before)
  bool        bShot = false;     // see isShot in Touches.cpp
  VecPosition posBall;           // where the ball was: the step before
};

int  sideIndex( SideT side );
bool isPlayOn( const RecordedCycle &c );
// A play_on step that advanced the clock.
bool isLive( const RecordedCycle &c );

// The side (0, 1) a play mode gives the next kick to: its own restarts
// (kick_in_l: 0) and the other side's offences (offside_r, foul_charge_r:
// 0); -1 for play_on, goals, drop balls and the like.
int restartSide( const std::string &strMode );
// kick_in, corner_kick or goal_kick of either side.
bool isBallOutMode( const std::string &strMode );

// Every touch of the match in the order of the steps.
std::vector<Touch> findTouches( const GameRecord &record );

// Whether the ball was still the carrier's when the other side took it: the
// carrier's last touch was no kick, or a gentle one (the ball left slower
// than PASS_SPEED) and the taker touched it within DRIBBLE_REACH of the
// carrier. Such a loss is a lost dribble, not a pass: a ball kicked hard
// and blocked at once is a failed pass.
const double DRIBBLE_REACH = 2.5;
const double PASS_SPEED = 1.5;  // metres per cycle
bool         takenFromCarrier( const GameRecord &record, const Touch &carrier,
                               const Touch &taker );

// Whether the ball stayed in play from the touch's step to the next touch.
bool stayedInPlay( const GameRecord &record, const Touch &touch,
                   const Touch &next );

#endif
