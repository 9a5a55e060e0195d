#include "WorldModel.h"

#include <cmath>

/*****************************************************************************/
/******************* queries about the current situation *********************/
/*****************************************************************************/

bool WorldModel::isConfidenceGood( ObjectT o ) const
{
  return getConfidence( o ) > PS->getPlayerConfThr( ) &&
         o != getAgentObjectType( );
}

Time WorldModel::getTimeFromConfidence( double dConf ) const
{
  // The small margin keeps a confidence such as 0.97, which is not exact in
  // binary, from losing a whole cycle in the truncation.
  int iCycles = (int)( ( 1.0 - dConf ) * 100.0 + 1e-6 );
  return getCurrentTime( ) - iCycles;
}

int WorldModel::getNrInSetInRectangle( ObjectSetT set, Rect *rect ) const
{
  double dConfThr = PS->getPlayerConfThr( );
  int    iNr = 0;
  int    iIndex;
  for( ObjectT o = iterateObjectStart( iIndex, set, dConfThr );
       o != OBJECT_ILLEGAL;
       o = iterateObjectNext( iIndex, set, dConfThr ) )
    if( rect == nullptr || rect->isInside( getGlobalPosition( o ) ) )
      iNr++;
  iterateObjectDone( iIndex );
  return iNr;
}

double WorldModel::getMaxTraveledDistance( ObjectT o ) const
{
  return ( getCurrentTime( ) - getTimeLastSeen( o ) ) *
         SS->getPlayerSpeedMax( );
}

/*****************************************************************************/
/*************************** positioning queries *****************************/
/*****************************************************************************/

VecPosition WorldModel::getStrategicPosition( int iPlayer, FormationT ft )
{
  if( formations == nullptr )
    return VecPosition( UnknownDoubleValue, UnknownDoubleValue );
  if( iPlayer > 11 )
    std::cerr << "WM:getStrategicPosition with player nr " << iPlayer
              << std::endl;
  if( iPlayer == -1 )
    iPlayer = formations->getPlayerInFormation( OBJECT_ILLEGAL );

  // Interim: before kick-off the exact rule; otherwise the ball position
  // with the offside limit taken from the ball alone. The play-mode rules,
  // the defenders' offside line and ball possession come with the
  // positioning work.
  VecPosition posBall( 0, 0 );
  double      dMaxX = -2.0;
  if( ! isBeforeKickOff( ) )
  {
    posBall = getBallPos( );
    dMaxX   = std::max( -0.5, std::max( posBall.getX( ), 0.0 ) - 1.5 );
  }
  return formations->getStrategicPosition( iPlayer, posBall, dMaxX, false,
                                           PS->getMaxYPercentage( ), ft );
}
