#ifndef TESTS_SUPPORT_SENSING_H
#define TESTS_SUPPORT_SENSING_H

#include <string>
#include <vector>

#include "Connection.h"
#include "Formations.h"
#include "PlayerSettings.h"
#include "SenseHandler.h"
#include "ServerSettings.h"
#include "WorldModel.h"

// A sense handler on a world model, fed by hand instead of by a socket. In
// synchronous mode body messages arm no alarm, so no thread is started.
struct Sensing
{
  ServerSettings ss;
  PlayerSettings ps;
  Formations     fs{ SOURCE_DIR "/formations.conf", FT_433_OFFENSIVE, 1 };
  WorldModel     wm{ &ss, &ps, &fs };
  Connection     c;                       // not connected: nothing is sent
  SenseHandler   sh{ &c, &wm, &ss, &ps };

  explicit Sensing( bool bSynchMode = false ) { ss.setSynchMode( bSynchMode ); }

  // As the receiving side would handle it.
  bool feed( const std::string &strMsg )
  {
    std::vector<char> buf( strMsg.begin( ), strMsg.end( ) );
    buf.push_back( '\0' );
    return sh.analyzeMessage( buf.data( ) );
  }

  // As the receiving side and then the deciding side would handle it.
  void feedAndUpdate( const std::string &strMsg )
  {
    feed( strMsg );
    wm.updateAll( );
  }
};

#endif
