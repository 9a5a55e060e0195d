#ifndef PLAYERSCENE_H
#define PLAYERSCENE_H

#include <memory>

#include "ActHandler.h"
#include "Connection.h"
#include "Player.h"
#include "SkillScene.h"
#include "UdpPeer.h"

// A whole player of our team on a skill scene, with a command queue whose
// datagrams go to a socket of the test.
struct PlayerScene
{
  SkillScene s;
  UdpPeer    server;
  Connection c{ "127.0.0.1", server.port( ), 4096 };
  ActHandler act{ &c, &s.wm, &s.scene.SS };
  std::unique_ptr<Player> player;

  explicit PlayerScene( int iNumber ) : s( iNumber ) { }

  // Made once the settings are as the test wants them. It joins at the
  // first place of the formation, which waits for no other.
  void startPlayer( )
  {
    s.scene.formations.setPlayerInFormation( 0 );
    player = std::make_unique<Player>( &act, &s.wm, &s.scene.SS, &s.scene.PS,
                                       &s.scene.formations, "Us", 9, -1 );
  }
};

#endif
