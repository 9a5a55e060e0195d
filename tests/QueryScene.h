#ifndef QUERYSCENE_H
#define QUERYSCENE_H

#include "SceneSetup.h"

// A world model of team "Us" (player 5 unless told otherwise) in which the
// tests put the agent, the ball and the other players directly, as a perfect
// visual message of the current cycle would. Every player has the server's
// default body (heterogeneous type 0).
struct QueryScene : PlayerWorld
{
  ObjectT objAgent;

  explicit QueryScene( SideT side = SIDE_LEFT, int iNumber = 5 )
    : PlayerWorld( FT_433_OFFENSIVE, 4 ), objAgent( joinTeam( wm, side, iNumber ) )
  {
    useDefaultPlayerType( wm, SS );
    wm.setPlayMode( PM_PLAY_ON );
    setNow( 100 );
  }

  // A new cycle whose body and visual messages have both been processed.
  void setNow( int iCycle ) { seeAt( wm, Time( iCycle, 0 ) ); }

  int now( ) const { return wm.getCurrentCycle( ); }

  void setAgent( VecPosition pos, AngDeg angBody = 0,
                 VecPosition vel = VecPosition( 0, 0 ) )
  {
    wm.processSeeGlobalInfo( objAgent, wm.getCurrentTime( ), pos, vel, angBody,
                             0 );
    wm.updateRelativeFromGlobal( );
  }

  void setBall( VecPosition pos, VecPosition vel = VecPosition( 0, 0 ) )
  {
    wm.processSeeGlobalInfo( OBJECT_BALL, wm.getCurrentTime( ), pos, vel, 0, 0 );
    wm.updateObjectRelativeFromGlobal( OBJECT_BALL );
  }

  // Another player at rest at pos, facing angBody, seen iAge cycles ago.
  void setPlayer( ObjectT o, VecPosition pos, int iAge = 0, AngDeg angBody = 0 )
  {
    wm.processSeeGlobalInfo( o, Time( now( ) - iAge, 0 ), pos,
                             VecPosition( 0, 0 ), angBody, 0 );
    wm.updateObjectRelativeFromGlobal( o );
  }
};

#endif
