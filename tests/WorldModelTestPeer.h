#ifndef WORLDMODELTESTPEER_H
#define WORLDMODELTESTPEER_H

#include "WorldModel.h"

// Reaches into a world model to set up states that only a long match (or a
// collision, which the dead reckoning detects) would produce, and to read
// the unknown-player slots that the tracking empties after each update.
class WorldModelTestPeer
{
public:
  static int  nrUnknownPlayers( const WorldModel &wm )
  { return wm.iNrUnknownPlayers; }
  static const PlayerObject &unknownPlayer( const WorldModel &wm, int i )
  { return wm.UnknownPlayers[i]; }

  static void setHoleStatistics( WorldModel &wm, int iNrHoles,
                                 Time timeBeginInterval, int iNrHolesLastTime )
  {
    wm.iNrHoles            = iNrHoles;
    wm.m_timeBeginInterval = timeBeginInterval;
    wm.m_iNrHolesLastTime  = iNrHolesLastTime;
  }
  static void setQueuedCommandTime( WorldModel &wm, CommandT c, Time t )
  { wm.queuedCommands[c].time = t; }
  static void setTimeLastSenseMessage( WorldModel &wm, Time t )
  { wm.timeLastSenseMessage = t; }
  // The times the picture was last updated with, as updateAll sets them.
  static void setTimeLastSeeMessage( WorldModel &wm, Time t )
  { wm.timeLastSeeMessage = t; }
  // What the hearing and the dead reckoning would leave behind.
  static void setCommOffsideX( WorldModel &wm, double dX, Time t )
  {
    wm.m_dCommOffsideX    = dX;
    wm.m_timeCommOffsideX = t;
  }
  static void setPerformedKick( WorldModel &wm, bool b )
  { wm.m_bPerformedKick = b; }
  // What a body update that detected a collision leaves behind.
  static void setCollision( WorldModel &wm, bool b, Time t )
  {
    wm.m_bWasCollision     = b;
    wm.m_timeLastCollision = t;
  }
};

#endif
