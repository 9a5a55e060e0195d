#ifndef SCENESETUP_H
#define SCENESETUP_H

// The first steps of the world-model scenes of the tests and benchmarks,
// which set up a state directly instead of through the server's messages.

#include "Formations.h"
#include "PlayerSettings.h"
#include "ServerSettings.h"
#include "SoccerTypes.h"
#include "WorldModel.h"
#include "WorldModelTestPeer.h"

// The settings, the formations (the project's file, at the given place) and
// the world model of one player, with their defaults.
struct PlayerWorld
{
  ServerSettings SS;
  PlayerSettings PS;
  Formations     formations;
  WorldModel     wm{ &SS, &PS, &formations };

  explicit PlayerWorld( FormationT formation, int iPlace )
    : formations( SOURCE_DIR "/formations.conf", formation, iPlace ) { }
};

// The agent of team "Us" with the given side and number, as the command
// line and the init message make it; returns the agent's object.
inline ObjectT joinTeam( WorldModel &wm, SideT side, int iNumber )
{
  ObjectT objAgent = SoccerTypes::getTeammateObjectFromIndex( iNumber - 1 );
  wm.setSide( side );
  wm.setTeamName( "Us" );
  wm.setAgentObjectType( objAgent );
  wm.setPlayerNumber( iNumber );
  return objAgent;
}

// Every player moves as the server's default type (0) does.
inline void useDefaultPlayerType( WorldModel &wm, const ServerSettings &SS )
{
  wm.processNewHeteroPlayer( 0, SS.getPlayerSpeedMax( ), SS.getStaminaIncMax( ),
                             SS.getPlayerDecay( ), SS.getInertiaMoment( ),
                             SS.getDashPowerRate( ), SS.getPlayerSize( ),
                             SS.getKickableMargin( ), SS.getKickRand( ),
                             SS.getExtraStamina( ), SS.getEffortMax( ),
                             SS.getEffortMin( ) );
}

// The current time t, with both the body and the visual message of t
// processed, as updateAll leaves them.
inline void seeAt( WorldModel &wm, Time t )
{
  wm.setTimeLastSenseMessage( t );
  WorldModelTestPeer::setTimeLastSenseMessage( wm, t );
  WorldModelTestPeer::setTimeLastSeeMessage( wm, t );
}

#endif
