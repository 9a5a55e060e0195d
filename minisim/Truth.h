// The per-step record of a match, in the plain text form of the real server's traces:
//   <cycle> <stopped> <obj> <x> <y> <vx> <vy> <body> <neck> <stamina> <type> <state>
// The stand-in adds one row per step with obj "m": <cycle> <stopped> m <play_mode> <score_l>
// <score_r> - - - - - -, which readers of the real files skip like any unknown object.
#ifndef MINISIM_TRUTH_H
#define MINISIM_TRUTH_H

#include "World.h"

#include <ostream>

// Only declared: GameRecord.h brings the team's own PlayModeT and PM_ names, which
// would meet this namespace's in every file that uses both.
struct RecordedCycle;

namespace minisim {

const unsigned TRUTH_STANDING = 0x1;
const unsigned TRUTH_KICK = 0x2;
const unsigned TRUTH_GOALIE = 0x8;
const unsigned TRUTH_CATCH = 0x10;
const unsigned TRUTH_CATCH_FAULT = 0x20;
const unsigned TRUTH_BALL_COLLIDE = 0x440;
const unsigned TRUTH_PLAYER_COLLIDE = 0x800;
const unsigned TRUTH_TACKLE = 0x1000;

void writeTruthStep(std::ostream &os, const WorldState &world);

// The team names at the world's step, "-" for a side nobody has joined. The
// record carries them once and again whenever they change.
void writeTruthTeams(std::ostream &os, const WorldState &world);

// Puts a recorded step into a world state (positions, velocities, angles, stamina, types).
// Players not in the step are switched off. The record is read by GameRecord (records/).
void applyTruthStep(const RecordedCycle &step, WorldState &world);

} // namespace minisim

#endif
