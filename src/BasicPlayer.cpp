#include "BasicPlayer.h"

#include <cmath>

BasicPlayer::BasicPlayer( ActHandler *act, WorldModel *wm, ServerSettings *ss,
                          PlayerSettings *ps )
  : ACT( act ), WM( wm ), SS( ss ), PS( ps )
{
}

SoccerCommand BasicPlayer::turnBodyToPoint( VecPosition pos, int iCycles )
{
  // where the agent drifts to: each cycle it moves by its velocity, which
  // then decays
  VecPosition posAgent = WM->getAgentGlobalPosition( );
  VecPosition velAgent = WM->getAgentGlobalVelocity( );
  double      dDecay   = WM->getPlayerDecay( );
  for( int i = 0; i < iCycles; i++ )
  {
    posAgent += velAgent;
    velAgent *= dDecay;
  }

  AngDeg angTurn = VecPosition::normalizeAngle(
    ( pos - posAgent ).getDirection( ) - WM->getAgentGlobalBodyAngle( ) );

  // the faster the agent moves, the less a turn turns it
  angTurn *= 1.0 + WM->getInertiaMoment( ) * WM->getAgentSpeed( );
  if( angTurn > SS->getMaxMoment( ) )
    angTurn = SS->getMaxMoment( );
  else if( angTurn < SS->getMinMoment( ) )
    angTurn = SS->getMinMoment( );
  return SoccerCommand( CMD_TURN, angTurn );
}

SoccerCommand BasicPlayer::turnBodyToObject( ObjectT o )
{
  // one cycle ahead by the object's last known velocity; the full motion
  // model comes with the prediction work
  VecPosition pos = WM->getGlobalPosition( o );
  VecPosition vel = WM->getGlobalVelocity( o );
  if( vel.getX( ) != UnknownDoubleValue && vel.getY( ) != UnknownDoubleValue )
    pos += vel;
  return turnBodyToPoint( pos, 1 );
}
