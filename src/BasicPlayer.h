#ifndef BASICPLAYER_H
#define BASICPLAYER_H

#include "ActHandler.h"
#include "Geometry.h"
#include "PlayerSettings.h"
#include "ServerSettings.h"
#include "SoccerTypes.h"
#include "WorldModel.h"

// The skills of the player: each turns one intention into one command,
// computed from the world model, which it never changes. The full set of
// skills and analyses comes with the skills work; this base holds what the
// main loop already needs.
class BasicPlayer
{
protected:
  ActHandler     *ACT;     // command queue
  WorldModel     *WM;
  ServerSettings *SS;
  PlayerSettings *PS;

public:
  BasicPlayer( ActHandler *act, WorldModel *wm, ServerSettings *ss,
               PlayerSettings *ps );
  virtual ~BasicPlayer( ) = default;

  // A body turn that makes the agent face pos after iCycles cycles of
  // drifting without dashing.
  SoccerCommand turnBodyToPoint  ( VecPosition pos, int iCycles = 1 );
  // A body turn towards where object o will be in the next cycle.
  SoccerCommand turnBodyToObject ( ObjectT o                        );
};

#endif
