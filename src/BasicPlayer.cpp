#include "BasicPlayer.h"

#include <cmath>

BasicPlayer::BasicPlayer( ActHandler *act, WorldModel *wm, ServerSettings *ss,
                          PlayerSettings *ps )
  : ACT( act ), WM( wm ), SS( ss ), PS( ps ), m_timeLastSearch( -1, 0 ),
    m_socLastSearch( CMD_ILLEGAL ), m_iSearchSign( 1 )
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

// Interim bodies: the skills that follow are being built; until then each
// says there is nothing to do.
SoccerCommand BasicPlayer::alignNeckWithBody( ) { return SoccerCommand( CMD_ILLEGAL ); }
SoccerCommand BasicPlayer::turnBackToPoint( VecPosition, int ) { return SoccerCommand( CMD_ILLEGAL ); }
SoccerCommand BasicPlayer::turnNeckToPoint( VecPosition, SoccerCommand ) { return SoccerCommand( CMD_ILLEGAL ); }
SoccerCommand BasicPlayer::turnNeckToObject( ObjectT, SoccerCommand ) { return SoccerCommand( CMD_ILLEGAL ); }
SoccerCommand BasicPlayer::searchBall( ) { return SoccerCommand( CMD_ILLEGAL ); }
SoccerCommand BasicPlayer::dashToPoint( VecPosition, int ) { return SoccerCommand( CMD_ILLEGAL ); }
SoccerCommand BasicPlayer::catchBall( ) { return SoccerCommand( CMD_ILLEGAL ); }
SoccerCommand BasicPlayer::communicate( const char * ) { return SoccerCommand( CMD_ILLEGAL ); }
SoccerCommand BasicPlayer::teleportToPos( VecPosition ) { return SoccerCommand( CMD_ILLEGAL ); }
SoccerCommand BasicPlayer::listenTo( ObjectT ) { return SoccerCommand( CMD_ILLEGAL ); }
SoccerCommand BasicPlayer::tackle( ) { return SoccerCommand( CMD_ILLEGAL ); }
SoccerCommand BasicPlayer::directTowards( VecPosition, AngDeg, VecPosition *, VecPosition *, AngDeg * ) { return SoccerCommand( CMD_ILLEGAL ); }
SoccerCommand BasicPlayer::moveToPos( VecPosition, AngDeg, double, bool, int ) { return SoccerCommand( CMD_ILLEGAL ); }
SoccerCommand BasicPlayer::freezeBall( ) { return SoccerCommand( CMD_ILLEGAL ); }
SoccerCommand BasicPlayer::accelerateBallToVelocity( VecPosition ) { return SoccerCommand( CMD_ILLEGAL ); }
SoccerCommand BasicPlayer::kickBallCloseToBody( AngDeg, double ) { return SoccerCommand( CMD_ILLEGAL ); }
SoccerCommand BasicPlayer::kickTo( VecPosition, double ) { return SoccerCommand( CMD_ILLEGAL ); }
SoccerCommand BasicPlayer::turnWithBallTo( AngDeg, AngDeg, double ) { return SoccerCommand( CMD_ILLEGAL ); }
SoccerCommand BasicPlayer::collideWithBall( ) { return SoccerCommand( CMD_ILLEGAL ); }
SoccerCommand BasicPlayer::interceptClose( ) { return SoccerCommand( CMD_ILLEGAL ); }
SoccerCommand BasicPlayer::interceptCloseGoalie( ) { return SoccerCommand( CMD_ILLEGAL ); }
SoccerCommand BasicPlayer::intercept( bool ) { return SoccerCommand( CMD_ILLEGAL ); }
SoccerCommand BasicPlayer::dribble( AngDeg, DribbleT ) { return SoccerCommand( CMD_ILLEGAL ); }
SoccerCommand BasicPlayer::directPass( VecPosition, PassT ) { return SoccerCommand( CMD_ILLEGAL ); }
SoccerCommand BasicPlayer::holdBall( ) { return SoccerCommand( CMD_ILLEGAL ); }
SoccerCommand BasicPlayer::cycleNeck( ) { return SoccerCommand( CMD_ILLEGAL ); }
VecPosition BasicPlayer::getInterceptionPointBall( int *i, bool ) { if( i ) *i = -1; return VecPosition( 0, 0 ); }
VecPosition BasicPlayer::getActiveInterceptionPointBall( int *i, bool ) { if( i ) *i = -1; return VecPosition( 0, 0 ); }
void BasicPlayer::Predict( VecPosition, VecPosition, int, VecPosition *, int &finishTime, float &, float & ) { finishTime = 1000; }
