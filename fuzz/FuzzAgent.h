#ifndef FUZZ_FUZZAGENT_H
#define FUZZ_FUZZAGENT_H

// One player of the team "Probe" (the team of the recordings the seeds come
// from), built afresh for every input so that an input's outcome never
// depends on the inputs before it (the settings are shared and stay at
// their defaults). Synchronous mode keeps the sender thread from starting:
// the fuzzers run on one thread.

#include <cstddef>
#include <cstdint>

#include "Connection.h"
#include "Formations.h"
#include "FuzzSupport.h"
#include "PlayerSettings.h"
#include "SenseHandler.h"
#include "ServerSettings.h"
#include "WorldModel.h"

// Read once: the formations are not what these targets are after.
inline Formations *sharedFormations( )
{
  static Formations formations( FORMATIONS_FILE, FT_433_OFFENSIVE, 1 );
  return &formations;
}

// The settings at their defaults, built once: building them is most of the
// cost of a run. Only inputs that never reach a parameter message may use
// them.
struct SharedSettings
{
  ServerSettings ss;
  PlayerSettings ps;
  SharedSettings( ) { ss.setSynchMode( true ); }
};

inline SharedSettings &sharedSettings( )
{
  static SharedSettings settings;
  return settings;
}

struct FuzzAgent
{
  ServerSettings &ss = sharedSettings( ).ss;
  PlayerSettings &ps = sharedSettings( ).ps;
  WorldModel      wm{ &ss, &ps, sharedFormations( ) };
  Connection      c;
  SenseHandler    sh{ &c, &wm, &ss, &ps };

  // A player that has joined on side with number iNumber and has been told
  // the cycle iCycle by a body message.
  FuzzAgent( SideT side, int iNumber, int iCycle )
  {
    wm.setTeamName( "Probe" );
    char strInit[64];
    snprintf( strInit, sizeof( strInit ), "(init %c %d play_on)",
              side == SIDE_LEFT ? 'l' : 'r', iNumber );
    feed( strInit );
    char strSense[256];
    snprintf( strSense, sizeof( strSense ),
              "(sense_body %d (view_mode high normal) (stamina 8000 1) "
              "(speed 0 0) (head_angle 0) (kick 0) (dash 0) (turn 0) (say 0) "
              "(turn_neck 0) (catch 0) (move 0) (change_view 0))",
              iCycle );
    feed( strSense );
  }

  // As the sensing thread and then the main thread would handle it.
  void feed( const char *strMsg )
  {
    char strBuf[MAX_MSG_SENSE];
    snprintf( strBuf, sizeof( strBuf ), "%s", strMsg );
    sh.analyzeMessage( strBuf );
    wm.updateAll( );
  }
};

#endif
