/*
 * Answers questions about the estimated match situation: who stands where, where the offside line
 * lies, where a player should go, which gap between opponents is widest and who reaches the ball
 * first. Counting and closest or furthest queries walk an object set with iterateObjectStart,
 * iterateObjectNext and iterateObjectDone, filtered by a confidence threshold. Answers about
 * reaching the ball are kept in m_features: getFastestInSetTo asks isFeatureRelevant whether an
 * entry still matches the latest messages and lets createInterceptFeatures refill the table if
 * not. Possession, strategic positions and the supporter drawing build on those entries. The last
 * part turns the same estimates into drawing commands and a numeric log line.
 */
#include "WorldModel.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Logger.h"
#include "FieldGeometry.h"
#include "LogLevels.h"

namespace
{

// Sentinels of the closest and furthest queries.
const double DIST_NOTHING_CLOSEST = 1000.0;
const double DIST_NOTHING_FURTHEST = -1000.0;

// Cycles counted when no player reaches the ball.
const int CYCLES_NOBODY = 100;

// A point is at rest once its speed drops below this.
const double EPS_SPEED = 0.0001;

// Most directions getDirectionOfWidestAngle works with: the eleven
// opponents and the two ends of the window.
const int MAX_WIDEST_ANGLES = 13;

// Gate for both getFastestInSetTo versions: a set that is not one of these four is answered with
// OBJECT_ILLEGAL before a player is simulated.
bool isPlayerSet( ObjectSetT set )
{
  return set == OBJECT_SET_TEAMMATES || set == OBJECT_SET_OPPONENTS ||
         set == OBJECT_SET_PLAYERS || set == OBJECT_SET_TEAMMATES_NO_GOALIE;
}

// Must hold before a feature number is used as an index into m_features; MAX_FEATURES itself is
// already out of range.
bool isValidFeature( FeatureT type )
{
  return type >= FEATURE_ILLEGAL && type < MAX_FEATURES;
}

// Sorts a handful of numbers ascending (insertion sort: the arrays here hold
// at most a few teens of values).
void sortAscending( double *d, int n )
{
  // The part before i is always sorted, so n of 0 or 1 needs no work. For 0, 90, 40 the last value
  // is lifted out, 90 moves up one place and 40 lands between them.
  for( int i = 1; i < n; i++ )
  {
    double dValue = d[i];
    int    j = i - 1;
    // The strict comparison stops at an equal value, so no element is moved without need.
    for( ; j >= 0 && d[j] > dValue; j-- )
      d[j + 1] = d[j];
    d[j + 1] = dValue;
  }
}

// Appends to a fixed text buffer, keeping it terminated and never writing
// beyond it; returns false once the text had to be cut.
bool appendText( char *strBuf, size_t iSize, const char *strFormat, ... )
    __attribute__( ( format( printf, 3, 4 ) ) );

// Works on whatever text is already in the buffer, so strBuf must hold a terminated string before
// the first call; the callers here start from an empty one. A cut text stays in the buffer, and
// the result is the one sign of the cut.
bool appendText( char *strBuf, size_t iSize, const char *strFormat, ... )
{
  size_t iLen = strnlen( strBuf, iSize );
  // With iSize 10 and nine characters stored, only the terminator's place is left, so nothing can
  // be added.
  if( iLen + 1 >= iSize )
    return false;
  va_list ap;
  va_start( ap, strFormat );
  int iWritten = vsnprintf( strBuf + iLen, iSize - iLen, strFormat, ap );
  va_end( ap );
  // vsnprintf returns the length the full text would have had. A value equal to the remaining
  // space already means that the last character gave way to the terminator.
  return iWritten >= 0 && (size_t)iWritten < iSize - iLen;
}
}

/*****************************************************************************/
/******************* queries about the current situation *********************/
/*****************************************************************************/

int WorldModel::getNrInSetInCircle( ObjectSetT set, Circle c ) const
{
  // Players whose confidence does not pass the setting's threshold are left out, so the count
  // covers believed positions and may be lower than the real number.
  double dConfThr = PS->getPlayerConfThr( );
  int    iNr = 0;
  int    iIndex;
  for( ObjectT o = iterateObjectStart( iIndex, set, dConfThr );
       o != OBJECT_ILLEGAL; o = iterateObjectNext( iIndex, set, dConfThr ) )
    if( c.isInside( getGlobalPosition( o ) ) )
      iNr++;
  iterateObjectDone( iIndex );
  return iNr;
}

// A null rect places no limit on the position: the result is then the number of members that pass
// the confidence threshold.
int WorldModel::getNrInSetInRectangle( ObjectSetT set, Rect *rect ) const
{
  double dConfThr = PS->getPlayerConfThr( );
  int    iNr = 0;
  int    iIndex;
  for( ObjectT o = iterateObjectStart( iIndex, set, dConfThr );
       o != OBJECT_ILLEGAL; o = iterateObjectNext( iIndex, set, dConfThr ) )
    if( rect == nullptr || rect->isInside( getGlobalPosition( o ) ) )
      iNr++;
  iterateObjectDone( iIndex );
  return iNr;
}

// Counts the members in a cone that opens from start towards end. Each one is projected onto the
// axis, and its distance to the axis is compared with the cone's half width at that place.
int WorldModel::getNrInSetInCone( ObjectSetT set, double dWidth,
                                  VecPosition start, VecPosition end ) const
{
  double dConfThr = PS->getPlayerConfThr( );
  Line   line = Line::makeLineFromTwoPoints( start, end );
  // Rounds off the far end. With end 10 m away and dWidth 0.5, a player 9.5 m along the axis and 4
  // m beside it is within the half width of 4.75 m, but about 10.3 m from start, so it is not
  // counted.
  double dDistEnd = start.getDistanceTo( end );
  int    iNr = 0;
  int    iIndex;
  for( ObjectT o = iterateObjectStart( iIndex, set, dConfThr );
       o != OBJECT_ILLEGAL; o = iterateObjectNext( iIndex, set, dConfThr ) )
  {
    VecPosition pos = getGlobalPosition( o );
    // With dWidth 0.5, a projection 10 m from start allows less than 5 m to the side. The
    // in-between test is needed as well, because the line runs on behind start, where the width
    // would grow again.
    VecPosition posProj = line.getPointOnLineClosestTo( pos );
    // The cone's half width grows by dWidth per metre from its start.
    if( pos.getDistanceTo( posProj ) <
            dWidth * posProj.getDistanceTo( start ) &&
        line.isInBetween( posProj, start, end ) &&
        pos.getDistanceTo( start ) < dDistEnd )
      iNr++;
  }
  iterateObjectDone( iIndex );
  return iNr;
}

namespace
{
// The member of a set whose distance (given by distanceOf) beats all others
// by isBetter, starting from dStart; members for which skip holds are left out.
template <class Skip, class Distance, class Better>
ObjectT getBestInSet( const WorldModel &wm, ObjectSetT set, double dConfThr,
                      double dStart, Skip skip, Distance distanceOf,
                      Better isBetter, double *dDist )
{
  ObjectT objBest = OBJECT_ILLEGAL;
  // The start value doubles as the answer for an empty set: the caller gets OBJECT_ILLEGAL and,
  // through dDist, 1000 or -1000. A closest query therefore never returns a member 1000 or more
  // away.
  double  dBest = dStart;
  int     iIndex;
  for( ObjectT o = wm.iterateObjectStart( iIndex, set, dConfThr );
       o != OBJECT_ILLEGAL; o = wm.iterateObjectNext( iIndex, set, dConfThr ) )
  {
    if( skip( o ) )
      continue;
    double d = distanceOf( o );
    if( isBetter( d, dBest ) )
    {
      dBest = d;
      objBest = o;
    }
  }
  // The walk is closed on the one path out of the loop; the members that skip rejects continue
  // inside it and do not leave early.
  wm.iterateObjectDone( iIndex );
  if( dDist != nullptr )
    *dDist = dBest;
  return objBest;
}

// Strict, so that of two members at the same distance the one met first in the set stays the
// answer.
bool isCloser( double d, double dBest )
{
  return d < dBest;
}

// Goes with the start value of -1000, which a real distance, being zero or more, beats at once.
bool isFurther( double d, double dBest )
{
  return d > dBest;
}
}

// The target is skipped because it may belong to the set itself; its distance of 0 would otherwise
// win over the other members.
ObjectT WorldModel::getClosestInSetTo( ObjectSetT set, ObjectT objTarget,
                                       double *dDist, double dConfThr ) const
{
  // -1.0 is the mark for "use the configured threshold", so it cannot serve as a threshold of its
  // own here.
  if( dConfThr == -1.0 )
    dConfThr = PS->getPlayerConfThr( );
  VecPosition posTarget = getGlobalPosition( objTarget );
  return getBestInSet(
      *this, set, dConfThr, DIST_NOTHING_CLOSEST,
      [objTarget]( ObjectT o ) { return o == objTarget; },
      [this, posTarget]( ObjectT o ) {
        return getGlobalPosition( o ).getDistanceTo( posTarget );
      },
      isCloser, dDist );
}

// Unlike the version for an object, nobody is skipped, so the agent itself can be the answer.
// processUnsureHearInfo relies on this to notice that a heard position is the agent's own.
ObjectT WorldModel::getClosestInSetTo( ObjectSetT set, VecPosition pos,
                                       double *dDist, double dConfThr ) const
{
  if( dConfThr == -1.0 )
    dConfThr = PS->getPlayerConfThr( );
  return getBestInSet(
      *this, set, dConfThr, DIST_NOTHING_CLOSEST,
      []( ObjectT ) { return false; },
      [this, pos]( ObjectT o ) {
        return getGlobalPosition( o ).getDistanceTo( pos );
      },
      isCloser, dDist );
}

// The agent is left out of both relative queries: its distance to itself
// is not a distance to another player.
ObjectT WorldModel::getClosestRelativeInSet( ObjectSetT set,
                                             double    *dDist ) const
{
  // These two queries pass a fixed threshold of 1.0 instead of the setting. On the scale of
  // getTimeFromConfidence that value means an age of 0 cycles.
  ObjectT objAgent = getAgentObjectType( );
  return getBestInSet(
      *this, set, 1.0, DIST_NOTHING_CLOSEST,
      [objAgent]( ObjectT o ) { return o == objAgent; },
      [this]( ObjectT o ) { return getRelativeDistance( o ); }, isCloser,
      dDist );
}

ObjectT WorldModel::getFurthestRelativeInSet( ObjectSetT set,
                                              double    *dDist ) const
{
  ObjectT objAgent = getAgentObjectType( );
  return getBestInSet(
      *this, set, 1.0, DIST_NOTHING_FURTHEST,
      [objAgent]( ObjectT o ) { return o == objAgent; },
      [this]( ObjectT o ) { return getRelativeDistance( o ); }, isFurther,
      dDist );
}

bool WorldModel::isBallKickable( ) const
{
  return getRelativeDistance( OBJECT_BALL ) < SS->getMaximalKickDist( );
}

// A catch needs three things: the ban after the last catch has run out, the ball lies in the area
// the keeper can cover from its present body angle, and the ball is inside the own penalty area.
bool WorldModel::isBallCatchable( ) const
{
  // A time equal to the ban still counts as banned; with a ban of 5 cycles the first possible
  // catch is in the sixth.
  if( getTimeSinceLastCatch( ) <= SS->getCatchBanCycle( ) )
    return false;
  return isInCatchArea( getBallPos( ), getAgentGlobalPosition( ),
                        getAgentGlobalBodyAngle( ) ) &&
         isInOwnPenaltyArea( getBallPos( ) );
}

bool WorldModel::isInCatchArea( VecPosition posBall, VecPosition posKeeper,
                                AngDeg angBody ) const
{
  // The catch area is a rectangle along the catch direction, which the
  // server keeps within its angle limits of the body; a catch that misses
  // still bans the next ones for a while.
  VecPosition posRel = ( posBall - posKeeper ).rotate( -angBody );
  // The best catch direction is straight at the ball, as far as the limits allow. With limits of
  // -45 and 45 degrees, a ball at 30 gives 30, and a ball at 60 gives 45.
  AngDeg      angCatch = std::clamp( posRel.getDirection( ),
                                     SS->getMinCatchAngle( ),
                                     SS->getMaxCatchAngle( ) );
  // Turns posRel so that the catch direction becomes the x axis. A ball within the limits ends up
  // with y near 0, so only its distance matters; one 15 degrees beyond them keeps a sideways
  // offset that is tested against half the width.
  posRel.rotate( -angCatch );
  return posRel.getX( ) >= 0 && posRel.getX( ) <= SS->getCatchableAreaL( ) &&
         fabs( posRel.getY( ) ) <= SS->getCatchableAreaW( ) / 2;
}

// Possession is a prediction, not contact: the ball is ours if a teammate is expected to reach it
// first. A tie counts for us, as createInterceptFeatures prefers the team on equal cycles. The
// call may refill the feature table, which is why the method is not const.
bool WorldModel::isBallInOurPossesion( )
{
  ObjectT o = getFastestInSetTo( OBJECT_SET_PLAYERS, OBJECT_BALL );
  return o != OBJECT_ILLEGAL && SoccerTypes::isTeammate( o );
}

// Answers false for the agent whatever its confidence, so a loop that filters with this method
// deals with other players only. A confidence equal to the threshold is not enough.
bool WorldModel::isConfidenceGood( ObjectT o ) const
{
  return getConfidence( o ) > PS->getPlayerConfThr( ) &&
         o != getAgentObjectType( );
}

bool WorldModel::isConfidenceVeryGood( ObjectT o ) const
{
  return getConfidence( o ) > PS->getPlayerHighConfThr( ) &&
         o != getAgentObjectType( );
}

// Reads a confidence as an age, at 0.01 per cycle. A ball message 2 cycles old reaches
// processPerfectHearInfoBall with 1.0 - 0.02 - 0.01 = 0.97 and is stamped 3 cycles back.
Time WorldModel::getTimeFromConfidence( double dConf ) const
{
  // The small margin keeps a confidence such as 0.97, which is not exact in
  // binary, from losing a whole cycle in the truncation.
  int iCycles = (int)( ( 1.0 - dConf ) * 100.0 + 1e-6 );
  return getCurrentTime( ) - iCycles;
}

// An upper bound: cycles since the object was last seen times the players' top speed. Five cycles
// at a top speed of 1.0 give 5 m, whatever the object really did.
double WorldModel::getMaxTraveledDistance( ObjectT o ) const
{
  return ( getCurrentTime( ) - getTimeLastSeen( o ) ) *
         SS->getPlayerSpeedMax( );
}

// A positive margin shrinks the field on all four sides and a negative one enlarges it. The
// handling of heard positions passes -5.0 and so accepts points up to 5 m beyond the lines.
bool WorldModel::isInField( VecPosition pos, double dMargin ) const
{
  Rect rect(
      VecPosition( dMargin - PITCH_HALF_LENGTH, PITCH_HALF_WIDTH - dMargin ),
      VecPosition( PITCH_HALF_LENGTH - dMargin, dMargin - PITCH_HALF_WIDTH ) );
  return rect.isInside( pos );
}

// Looks at the goal at positive x only, the end at which isInTheirPenaltyArea also looks.
bool WorldModel::isBeforeGoal( VecPosition pos ) const
{
  // a strip 18.5 m deep in front of the goal, a metre wider than it
  double dHalf = SS->getGoalWidth( ) / 2.0 + 1.0;
  Rect   rect( VecPosition( PITCH_HALF_LENGTH, dHalf ),
               VecPosition( PITCH_HALF_LENGTH - 18.5, -dHalf ) );
  return rect.isInside( pos );
}

bool WorldModel::isInOwnPenaltyArea( VecPosition pos ) const
{
  // Outside a shoot-out the own side decides; during one, m_sidePenalty names the goal being
  // played at, whichever team is shooting.
  SideT side = sideSide;
  if( isPenaltyUs( ) || isPenaltyThem( ) )
    side = m_sidePenalty;
  ObjectT objFlag = ( side == SIDE_LEFT ) ? OBJECT_FLAG_P_L_C
                                          : OBJECT_FLAG_P_R_C;
  // Only the area in front of that goal: beyond its flag, seen from the
  // middle (in a shoot-out that goal may lie at either end).
  double dFlagX = getGlobalPosition( objFlag ).getX( );
  // The sign of the flag's x tells which way "beyond" points: a flag at -36 needs a ball with a
  // smaller x, a flag at 36 one with a greater x.
  bool   bBeyond = ( dFlagX < 0 ) ? pos.getX( ) < dFlagX : pos.getX( ) > dFlagX;
  return bBeyond && std::fabs( pos.getY( ) ) < PENALTY_AREA_HALF_WIDTH;
}

bool WorldModel::isInTheirPenaltyArea( VecPosition pos ) const
{
  // The flag is the one on the side opposite to ours. The comparison below expects it at positive
  // x, so there is no mirrored case as in isInOwnPenaltyArea.
  ObjectT objFlag = ( sideSide == SIDE_LEFT ) ? OBJECT_FLAG_P_R_C
                                              : OBJECT_FLAG_P_L_C;
  return pos.getX( ) > getGlobalPosition( objFlag ).getX( ) &&
         std::fabs( pos.getY( ) ) < PENALTY_AREA_HALF_WIDTH;
}

// Sorts a position into one of six zones. The order of the tests matters, since each relies on
// what the earlier ones ruled out: (30, 0) is central and gives 2, (35, 0) gives 6, and (30, 20)
// fails the central test and the limit of 25, so it gives 4. A y of exactly 15 or -15 belongs to
// the wings.
int WorldModel::getSit( VecPosition v ) const
{
  if( v.getX( ) < -5.0 )
    return 1;
  if( v.getY( ) > -15.0 && v.getY( ) < 15.0 )
    return v.getX( ) < 32.0 ? 2 : 6;
  if( v.getX( ) < 25.0 )
    return 3;
  if( v.getX( ) < 38.0 )
    return 4;
  return 5;
}

// Sorts descending by d and carries p along, so that p[i] still belongs to d[i] afterwards. The
// arrays may be null only when n is 0 or less.
bool WorldModel::sort( ObjectT *p, double *d, int n ) const
{
  if( n > 0 && ( p == nullptr || d == nullptr ) )
  {
    ERROR_LINE << "no arrays to sort";
    return false;
  }
  // After round i, d[i] holds the greatest of the values from i on. For 1, 3, 2 the first round
  // gives 3, 1, 2 and the second 3, 2, 1.
  for( int i = 0; i < n; i++ )
    for( int j = i + 1; j < n; j++ )
      if( d[i] < d[j] )
      {
        std::swap( d[i], d[j] );
        std::swap( p[i], p[j] );
      }
  return true;
}

/*****************************************************************************/
/********************** offside line and positioning *************************/
/*****************************************************************************/

ObjectT WorldModel::getLastOpponentDefender( double *dX ) const
{
  // Both start on the half-way line, so the result is never behind it.
  double  dHighest = 0.0, dSecond = 0.0;
  // The objects stay OBJECT_ILLEGAL while nobody is found past the half-way line, so a caller can
  // get a valid x of 0 without a player belonging to it.
  ObjectT objHighest = OBJECT_ILLEGAL, objSecond = OBJECT_ILLEGAL;
  for( int i = 0; i < MAX_OPPONENTS; i++ )
  {
    ObjectT o = SoccerTypes::getOpponentObjectFromIndex( i );
    // Opponents whose position is too old do not count, which can pull the line back to defenders
    // who are still believed.
    if( ! isConfidenceGood( o ) )
      continue;
    double x = getGlobalPosition( o ).getX( );
    if( x > dHighest )
    {
      // The former leader has to move to second place before it is overwritten. With x values of
      // 30, 45 and 40 the pair goes from (30, 0) to (45, 30) to (45, 40), and 40 is the result.
      dSecond = dHighest;
      objSecond = objHighest;
      dHighest = x;
      objHighest = o;
    }
    else if( x > dSecond )
    {
      dSecond = x;
      objSecond = o;
    }
  }
  // An unseen goalkeeper is assumed behind the last defender seen.
  if( dHighest < PENALTY_AREA_X && getOppGoalieType( ) == OBJECT_ILLEGAL )
  {
    // The unseen goalkeeper takes the place of the furthest opponent, so the furthest one seen
    // becomes the second last. With defenders at 20 and 25 the answer changes from 20 to 25.
    dSecond = dHighest;
    objSecond = objHighest;
  }
  if( dX != nullptr )
    *dX = dSecond;
  return objSecond;
}

double WorldModel::getOffsideX( bool bIncludeComm ) const
{
  double dDefenderX;
  getLastOpponentDefender( &dDefenderX );
  // The ball counts too: a ball ahead of the second last opponent moves the line up to itself.
  double dX = std::max( getBallPos( ).getX( ), dDefenderX );
  // The heard line can only push the result forward. processPlayerMessage stamps it one cycle
  // back, so while the clock runs it is used in the cycle it was heard and in the next one.
  if( bIncludeComm && getCurrentTime( ) - m_timeCommOffsideX <= 2 )
    dX = std::max( dX, m_dCommOffsideX );
  return dX;
}

// Prepares the three inputs of the formation: a player number, a forward limit dMaxX, and a ball
// position that may be shifted on purpose to move the whole team.
VecPosition WorldModel::getStrategicPosition( int iPlayer, FormationT ft )
{
  // Without a formation both coordinates are UnknownDoubleValue, so a caller has to check the
  // result before moving there.
  if( formations == nullptr )
    return VecPosition( UnknownDoubleValue, UnknownDoubleValue );
  if( iPlayer > 11 )
    std::cerr << "WM:getStrategicPosition with player nr " << iPlayer
              << std::endl;

  // A working copy. The limit below needs the real ball, so it is computed before the copy is
  // shifted for the play mode: an own ball at x 10 in open play is handed on as 15, and one at 10
  // for their free kick as 5.
  VecPosition posBall = getBallPos( );
  bool        bOwnBall = isBallInOurPossesion( );
  // -1 leaves the choice of the player to the formation object. The number is replaced before the
  // range test below, which protects the lookup of the teammate.
  if( iPlayer == -1 )
    iPlayer = formations->getPlayerInFormation( OBJECT_ILLEGAL );

  // Forward limit: just behind the offside line, or the ball when we have it
  // and it is ahead of the player.
  double dMaxX = std::max( -0.5, getOffsideX( true ) - 1.5 );
  // With the offside line at 20 the limit is 18.5. If we have the ball at 25 and the player stands
  // at 10, the limit rises to 25, since a player behind the ball may go up to it.
  if( bOwnBall && iPlayer >= 0 && iPlayer < MAX_TEAMMATES &&
      posBall.getX( ) > getGlobalPosition(
                            SoccerTypes::getTeammateObjectFromIndex( iPlayer ) )
                            .getX( ) )
    dMaxX = std::max( dMaxX, posBall.getX( ) );

  // Only the first matching mode applies. The first two can only lower the limit, while a fault of
  // ours replaces it, even by a greater value.
  if( isGoalKickThem( ) )
    dMaxX = std::min( dMaxX, 35.0 );
  else if( isBeforeKickOff( ) )
    dMaxX = std::min( dMaxX, -2.0 );
  else if( isFaultUs( ) )  // the referee clears us from the ball
    dMaxX = posBall.getX( ) - 0.5;

  // The ball position the formation follows in this play mode.
  if( isBeforeKickOff( ) )
    posBall.setVecPosition( 0, 0 );
  else if( isGoalKickUs( ) ||
           getTimeSinceLastCatch( ) < PS->getCyclesCatchWait( ) + 5 ||
           ( isFreeKickUs( ) && posBall.getX( ) < -PENALTY_AREA_X ) )
    posBall.setX( -21.25 );
  else if( getConfidence( OBJECT_BALL ) < PS->getBallConfThr( ) )
    posBall.setVecPosition( 0, 0 );
  else if( isGoalKickThem( ) ||
           ( isFreeKickThem( ) && posBall.getX( ) > PENALTY_AREA_X ) )
    posBall.setX( 26.0 );
  else if( isFreeKickThem( ) )
    posBall.setX( posBall.getX( ) - 5.0 );
  else if( bOwnBall && ! isDeadBallUs( ) && ! isDeadBallThem( ) )
    posBall.setX( posBall.getX( ) + 5.0 );
  else if( posBall.getX( ) < -31.0 )
    posBall = predictPosAfterNrCycles( OBJECT_BALL, 3, 100 );

  // Gets the shifted ball together with the unshifted limit, so a ball moved 5 m forward does not
  // by itself allow a player to go 5 m further.
  return formations->getStrategicPosition( iPlayer, posBall, dMaxX, bOwnBall,
                                           PS->getMaxYPercentage( ), ft );
}

// Returns the middle of the widest gap between opponents as seen from posOrg, inside the window
// from angMin to angMax. Opponents become directions, the window gets virtual bounds, and the gaps
// between neighbouring directions are compared. Without opponents nearby there is one gap, and the
// answer is the middle of the window.
AngDeg WorldModel::getDirectionOfWidestAngle( VecPosition posOrg, AngDeg angMin,
                                              AngDeg angMax, AngDeg *angLargest,
                                              double dDist ) const
{
  // Directions to the opponents near the agent, ascending.
  AngDeg      angOpp[MAX_OPPONENTS];
  int         iNrOpp = 0;
  VecPosition posAgent = getAgentGlobalPosition( );
  double      dConfThr = PS->getPlayerConfThr( );
  int         iIndex;
  for( ObjectT o = iterateObjectStart( iIndex, OBJECT_SET_OPPONENTS, dConfThr );
       o != OBJECT_ILLEGAL && iNrOpp < MAX_OPPONENTS;
       o = iterateObjectNext( iIndex, OBJECT_SET_OPPONENTS, dConfThr ) )
  {
    VecPosition pos = getGlobalPosition( o );
    // Nearness is measured from the agent but the direction from posOrg, so the two differ when
    // posOrg is not the agent's position.
    if( pos.getDistanceTo( posAgent ) < dDist )
      angOpp[iNrOpp++] = ( pos - posOrg ).getDirection( );
  }
  iterateObjectDone( iIndex );
  sortAscending( angOpp, iNrOpp );

  // Keep a margin to the goalkeeper near the goal: a shot next to him fails.
  ObjectT objGoalie = getOppGoalieType( );
  if( objGoalie != OBJECT_ILLEGAL && posOrg.getX( ) > 26.25 &&
      getGlobalPosition( objGoalie ).getDistanceTo( posOrg ) < dDist )
  {
    AngDeg angGoalie =
        ( getGlobalPosition( objGoalie ) - posOrg ).getDirection( );
    Log.log( LOG_ATTACK, "direction_widest_angle: min %f max %f angGoalie %f",
             angMin, angMax, angGoalie );
    // The goalkeeper cuts off one side, chosen by the half of the field. For posOrg at positive y,
    // a window of -60 to 20 and a goalkeeper at 10 degrees, the upper bound drops to -23. The
    // outer max and min keep the bounds from crossing.
    if( posOrg.getY( ) > 0 )
      angMax = std::max(
          angMin,
          std::min( VecPosition::normalizeAngle( angGoalie - 33 ), angMax ) );
    else
      angMin = std::min( angMax, std::max( angMin, VecPosition::normalizeAngle(
                                                       angGoalie + 33 ) ) );
    Log.log( LOG_ATTACK, "direction_widest_angle after: %f %f", angMin,
             angMax );
  }

  // Mirror each bound at the nearest opponent direction into a virtual
  // bound, so that an opponent just outside the window narrows the gap.
  AngDeg angProjMin = angMin, angProjMax = angMax;
  // Larger than any difference of two directions, so the first opponent always sets both virtual
  // bounds; without one they stay at the real bounds.
  double dMinDiffMin = 1000.0, dMinDiffMax = 1000.0;
  AngDeg angKept[MAX_OPPONENTS];
  int    iNrKept = 0;
  for( int i = 0; i < iNrOpp; i++ )
  {
    AngDeg a = angOpp[i];
    if( std::fabs( a - angMin ) < dMinDiffMin )
    {
      dMinDiffMin = std::fabs( a - angMin );
      // The distance goes outward whichever side the opponent is on. For a bound of -30, opponents
      // at -40 and at -20 both give -40; in the second case the gap from -40 to -20 has its middle
      // exactly at the bound.
      angProjMin = angMin - dMinDiffMin;
    }
    if( std::fabs( a - angMax ) < dMinDiffMax )
    {
      dMinDiffMax = std::fabs( a - angMax );
      angProjMax = angMax + dMinDiffMax;
    }
    // Only directions strictly inside the window split it; the others have had their effect
    // through the virtual bounds.
    if( a > angMin && a < angMax )
      angKept[iNrKept++] = a;
  }

  // A window without width has only its one direction; the circle
  // arithmetic below would take it for a full turn and answer the opposite.
  if( angProjMax - angProjMin == 0.0 )
  {
    if( angLargest != nullptr )
      *angLargest = 0.0;
    return angMin;
  }

  // Directions measured from the lower virtual bound, in (0, 360].
  auto fromProjMin = [angProjMin]( AngDeg a ) {
    // Unwraps directions across the jump at 180 degrees. With angProjMin 170, the direction -170
    // gives 20 after normalizing, 380 after the shift and 20 again as the result. A difference of
    // 0 comes out as 360.
    double v = VecPosition::normalizeAngle( a - angProjMin ) + 360.0;
    return v > 360.0 ? v - 360.0 : v;
  };
  double v[MAX_WIDEST_ANGLES];
  int    iNr = 0;
  // The lower bound is entered directly as 0, because fromProjMin would turn it into 360.
  v[iNr++] = 0.0;
  for( int i = 0; i < iNrKept; i++ )
    v[iNr++] = fromProjMin( angKept[i] );
  v[iNr++] = fromProjMin( angProjMax );
  // Needed although the directions were sorted before: measured from the lower bound, their order
  // can differ where the window crosses 180 degrees.
  sortAscending( v, iNr );

  double dLargest = -1.0;
  AngDeg angBest = angMin;
  for( int i = 0; i + 1 < iNr; i++ )
  {
    // Half a gap is both the measure and the step to its middle. For 0, 20 and 70 with angProjMin
    // at -40 the halves are 10 and 25, so the answer is 20 - 40 + 25 = 5 degrees. Of equal gaps
    // the first one stays.
    double dHalf = VecPosition::normalizeAngle( ( v[i + 1] - v[i] ) / 2.0 );
    if( dHalf > dLargest )
    {
      dLargest = dHalf;
      angBest = VecPosition::normalizeAngle( v[i] + angProjMin + dHalf );
    }
  }
  // This is half the width of the gap, the free angle to either side of the returned direction,
  // not the full width.
  if( angLargest != nullptr )
    *angLargest = dLargest;
  return angBest;
}

/*****************************************************************************/
/*************** interception and fastest-player features ********************/
/*****************************************************************************/

bool WorldModel::isFeatureRelevant( FeatureT type )
{
  // Decides whether a cached entry may still be used. It has a side effect, the remembered body
  // message below, so asking twice in the same cycle can give two different answers.
  if( ! isValidFeature( type ) )
  {
    ERROR_LINE << "illegal feature " << type;
    return false;
  }
  // An entry is current if it was made no earlier than the latest see message and the latest hear
  // message; either one arriving later outdates it.
  const Feature &feature = m_features[type];
  bool           bRelevant = feature.getTimeSee( ) >= timeLastSeeMessage &&
                   feature.getTimeHear( ) >= timeLastHearMessage;

  // A kick applied to the ball estimate outdates everything predicted from
  // the old ball; checked once per body message.
  if( m_timeLastRelevanceSense != timeLastSenseMessage )
  {
    // Set before the kick is looked at, so only the first question after a body message is refused
    // because of the kick. For a ball entry, getFastestInSetTo answers that refusal by refilling
    // the table, after which the entries are good again.
    m_timeLastRelevanceSense = timeLastSenseMessage;
    if( m_bPerformedKick )
      bRelevant = false;
  }

  // These two depend on the agent's own state, which every body message
  // changes.
  if( type == FEATURE_INTERCEPTION_POINT_BALL ||
      type == FEATURE_INTERCEPT_CLOSE )
    bRelevant = bRelevant && feature.getTimeSense( ) >= timeLastSenseMessage;
  return bRelevant;
}

// Returns a copy without checking its age; isFeatureRelevant has to be asked first if that
// matters. An illegal type gives a default Feature.
Feature WorldModel::getFeature( FeatureT type ) const
{
  if( ! isValidFeature( type ) )
  {
    ERROR_LINE << "illegal feature " << type;
    return Feature( );
  }
  return m_features[type];
}

// Stores an entry in the cache. While m_bPlayersHalfUpdated is set, the entry's number is also
// kept as a bit, so type 3 adds the value 8 to the mask.
bool WorldModel::setFeature( FeatureT type, Feature feature )
{
  if( ! isValidFeature( type ) )
  {
    ERROR_LINE << "illegal feature " << type;
    return false;
  }
  // Remembered so that the body update can drop it once all have moved.
  if( m_bPlayersHalfUpdated )
    m_iFeaturesHalfUpdated |= 1u << type;
  m_features[type] = feature;
  return true;
}

// Fills five ball features in one look-ahead. For i = 0, 1, 2 and so on it predicts the ball i
// cycles on and asks how many cycles each player needs to get there; the first i that is not below
// a player's need is that player's interception. Features already stored are not computed again,
// which keeps the later steps cheaper.
bool WorldModel::createInterceptFeatures( )
{
  // The decision code asks for the features a few times a body message;
  // more calls than this point to a decision that loops.
  const int iMaxCallsPerSense = 4;
  // The first call of a body message sets the count to 0, so the message appears from the sixth
  // call on. It is only a warning; the features are still made.
  if( timeLastSenseMessage == m_timeLastInterceptCall )
    m_iNrInterceptCalls++;
  else
    m_iNrInterceptCalls = 0;
  m_timeLastInterceptCall = timeLastSenseMessage;
  if( m_iNrInterceptCalls > iMaxCallsPerSense )
    std::cerr << iPlayerNumber
              << " called createIntercept too often: " << m_iNrInterceptCalls
              << std::endl;

  ObjectT objAgent = getAgentObjectType( );
  auto    makeFeature = [&]( FeatureT type, ObjectT obj, int iCycles ) {
    Log.log( LOG_PREDICTION,
                "log feature %d object %d in %d cycles sense %d see %d", (int)type,
                (int)obj, iCycles, timeLastSenseMessage.getTime( ),
                timeLastSeeMessage.getTime( ) );
    // The entry holds an absolute cycle, not a duration. With the last see message at 200 and i at
    // 7 it stores 207, and getFastestInSetTo called in cycle 202 turns this back into 5.
    setFeature( type,
                   Feature( timeLastSeeMessage, timeLastSenseMessage,
                            timeLastHearMessage, obj,
                            timeLastSeeMessage.getTime( ) + iCycles,
                            VecPosition( 0, 0 ), SoccerCommand( CMD_ILLEGAL ) ) );
  };

  // Starts with both teams and shrinks to the opponents once the results for the team and the
  // agent are stored.
  ObjectSetT set = OBJECT_SET_PLAYERS;
  // Starts one below zero because the loop counts up first; step 0 tests the ball where it is now.
  int        i = -1;
  ObjectT    objFastestTeam = OBJECT_ILLEGAL, objFastestOpp = OBJECT_ILLEGAL;
  int        iCyclesTeamNoGoalie = -1, iCyclesMe = -1, iCyclesOpp = -1;
  bool       bFinishedPlayer = false, bFinishedTeam = false;
  bool       bFinishedTeamNoGoalie = false, bFinishedOpp = false;
  bool       bFinishedMe = false, bOnlyMe = false, bFinished = false;
  // The look-ahead never goes beyond the cycles that mean "nobody", which
  // also bounds the sweep for a mistaken setting.
  int    iWhenToIntercept = std::min( PS->getPlayerWhenToIntercept( ),
                                      CYCLES_NOBODY );
  double dSpeedMax = SS->getPlayerSpeedMax( );

  // The players taken into account, and where they are, once for the whole
  // look-ahead.
  ObjectT     objPlayers[MAX_TEAMMATES + MAX_OPPONENTS];
  VecPosition posPlayers[MAX_TEAMMATES + MAX_OPPONENTS];
  int         iNrPlayers = 0;
  int         iIndex;
  for( ObjectT o = iterateObjectStart( iIndex, set, -1.0 );
       o != OBJECT_ILLEGAL && iNrPlayers < MAX_TEAMMATES + MAX_OPPONENTS;
       o = iterateObjectNext( iIndex, set, -1.0 ) )
  {
    objPlayers[iNrPlayers] = o;
    posPlayers[iNrPlayers++] = getGlobalPosition( o );
  }
  iterateObjectDone( iIndex );

  while( ! bFinished && i <= iWhenToIntercept )
  {
    i++;
    // The minima belong to one ball position and start anew at each step. The objects found last
    // are kept, so the last step still has somebody to name if nobody qualifies then.
    int iMinTeam = CYCLES_NOBODY, iMinOpp = CYCLES_NOBODY;
    Log.log( LOG_PREDICTION, "fastest loop: %d", i );
    VecPosition posBall = predictPosAfterNrCycles( OBJECT_BALL, i );

    for( int iPlayer = 0; iPlayer < iNrPlayers; iPlayer++ )
    {
      ObjectT o = objPlayers[iPlayer];
      if( set == OBJECT_SET_OPPONENTS && ! SoccerTypes::isOpponent( o ) )
        continue;
      // Players who cannot be there in time even at top speed are not
      // simulated at all.
      if( i + 1 <= posPlayers[iPlayer].getDistanceTo( posBall ) / dSpeedMax )
        continue;
      // Once the teammates' features are stored, only the agent's own time is still of interest on
      // our side.
      if( bOnlyMe && ! SoccerTypes::isOpponent( o ) && o != objAgent )
        continue;
      Log.log( LOG_PREDICTION, "call predictNrCyclesToPoint %d %d %d", (int)o,
               i, (int)set );
      // Costly compared with the distance test above, which is why the tests that leave players
      // out come first.
      int n = predictNrCyclesToPoint( o, posBall );
      if( SoccerTypes::isOpponent( o ) )
      {
        if( n < iMinOpp )
        {
          iMinOpp = n;
          objFastestOpp = o;
        }
      }
      else if( n < iMinTeam )
      {
        iMinTeam = n;
        objFastestTeam = o;
      }
    }

    bool bLastCall = ( i == iWhenToIntercept );
    // In the last step i becomes 100, the value for "nobody", and bLastCall makes the open rules
    // fire. This also ends the outer loop.
    if( bLastCall )
      i = CYCLES_NOBODY;  // everything still missing is made now

    // Apply the first rule that fits until none does.
    for( ;; )
    {
      // Each rule sets its own flag, so this loop ends. The opponent's rule comes last on purpose:
      // once it has fired, the next rounds complete the remaining team features, and the whole
      // look-ahead ends in this step.
      if( ! bFinishedPlayer &&
          ( i >= std::min( iMinTeam, iMinOpp ) || bLastCall ) )
      {
        // The smaller need wins, and on equal cycles the team is preferred. This is the tie on
        // which isBallInOurPossesion rests.
        makeFeature( FEATURE_FASTEST_PLAYER_TO_BALL,
                     iMinTeam <= iMinOpp ? objFastestTeam : objFastestOpp, i );
        bFinishedPlayer = true;
        continue;
      }
      // Fires once i reaches the team's need, or without that when the opponent is known or this
      // is the last step.
      if( ! ( bFinishedTeam ||
              ( i < iMinTeam && ! bFinishedOpp && ! bLastCall ) ) )
      {
        // The opponent gets to the ball here, so later ball positions no longer matter. The
        // teammate is looked for as the fastest to this fixed point, with no velocity, and i
        // becomes the cycles that teammate needs.
        if( bFinishedOpp )
          objFastestTeam = getFastestInSetTo( OBJECT_SET_TEAMMATES, posBall,
                                              VecPosition( 0, 0 ), 0, &i );
        makeFeature( FEATURE_FASTEST_TEAMMATE_TO_BALL, objFastestTeam, i );
        bFinishedTeam = true;
        continue;
      }
      if( ! bFinishedTeamNoGoalie &&
          ( ( i >= iMinTeam && objFastestTeam != getOwnGoalieType( ) ) ||
            bFinishedOpp || bLastCall ) )
      {
        // If the goalkeeper is the fastest, the field players need a search of their own.
        // Otherwise the teammate and the i left by the rule above hold for this feature too.
        if( bFinishedOpp && objFastestTeam == getOwnGoalieType( ) )
          objFastestTeam = getFastestInSetTo( OBJECT_SET_TEAMMATES_NO_GOALIE,
                                              posBall, VecPosition( 0, 0 ), 0,
                                              &i );
        makeFeature( FEATURE_FASTEST_TEAMMATE_TO_BALL_NO_GOALIE, objFastestTeam,
                     i );
        iCyclesTeamNoGoalie = i;
        bFinishedTeamNoGoalie = true;
        continue;
      }
      if( ! bFinishedMe && ( ( i >= iMinTeam && objFastestTeam == objAgent ) ||
                             bFinishedOpp || bLastCall ) )
      {
        // If the agent is not the fastest, its own time to the point where the opponent gets the
        // ball is computed. Overwriting i does no harm, since the look-ahead ends in this step
        // once the opponent is known.
        if( bFinishedOpp && objFastestTeam != objAgent )
          i = predictNrCyclesToPoint( objAgent, posBall );
        makeFeature( FEATURE_INTERCEPT_CYCLES_ME, objAgent, i );
        iCyclesMe = i;
        bFinishedMe = true;
        continue;
      }
      // Nothing more to do at this i: either the opponent is stored, or no opponent is there in
      // time yet and the next ball position has to be tried.
      if( bFinishedOpp || ( i < iMinOpp && ! bLastCall ) )
        break;
      makeFeature( FEATURE_FASTEST_OPPONENT_TO_BALL, objFastestOpp, i );
      iCyclesOpp = i;
      bFinishedOpp = true;
    }

    if( bFinishedTeam && bFinishedTeamNoGoalie )
    {
      bOnlyMe = true;  // later sweeps compute the opponents and the agent
      if( bFinishedMe )
        set = OBJECT_SET_OPPONENTS;
      bFinished = bFinishedMe && bFinishedOpp && bFinishedPlayer;
    }
  }
  Log.log( LOG_PREDICTION, "creatIntercept: team %d me %d opp %d",
           iCyclesTeamNoGoalie, iCyclesMe, iCyclesOpp );
  return true;
}

// Takes one of two paths: for the ball it reads the cached features, and for another object it
// runs its own look-ahead over the object's predicted positions. The cycles returned through the
// pointer are counted from now.
ObjectT WorldModel::getFastestInSetTo( ObjectSetT set, ObjectT obj,
                                       int *iCyclesToIntercept )
{
  if( ! isPlayerSet( set ) )
  {
    std::cerr << "WorldModel::getFastestInSetTo unknown set: " << (int)set
              << std::endl;
    return OBJECT_ILLEGAL;
  }

  if( obj == OBJECT_BALL )
  {
    // The feature for both teams together is the default; it is also used for OBJECT_SET_PLAYERS,
    // the one accepted set without a case of its own.
    FeatureT type = FEATURE_FASTEST_PLAYER_TO_BALL;
    switch( set )
    {
      case OBJECT_SET_OPPONENTS: type = FEATURE_FASTEST_OPPONENT_TO_BALL; break;
      case OBJECT_SET_TEAMMATES: type = FEATURE_FASTEST_TEAMMATE_TO_BALL; break;
      case OBJECT_SET_TEAMMATES_NO_GOALIE:
        type = FEATURE_FASTEST_TEAMMATE_TO_BALL_NO_GOALIE;
        break;
      default:
        // Asking the two sides first refreshes the cache when needed.
        getFastestInSetTo( OBJECT_SET_OPPONENTS, OBJECT_BALL );
        getFastestInSetTo( OBJECT_SET_TEAMMATES, OBJECT_BALL );
        break;
    }
    if( ! isFeatureRelevant( type ) )
    {
      Log.log( LOG_PREDICTION, "create intercept features" );
      createInterceptFeatures( );
      Log.log( LOG_PREDICTION, "call fastest again" );
      // The features were just made: read them without asking again, so that
      // a sweep that stores nothing cannot make this recurse for ever.
    }
    const Feature &feature = m_features[type];
    // The stored cycle can already have passed when the entry is read, so the difference is kept
    // from going below 0.
    if( iCyclesToIntercept != nullptr )
      *iCyclesToIntercept = std::max( 0, (int)feature.getInfo( ) -
                                             getCurrentCycle( ) );
    return feature.getObject( );
  }

  // how many cycles ahead the fastest player to the object is looked for
  const int   iMaxCycles = 30;
  double      dSpeedMax = SS->getPlayerSpeedMax( );
  double      dConfThr = PS->getPlayerConfThr( );
  int         i = -1, iMin = CYCLES_NOBODY;
  ObjectT     objFastest = OBJECT_ILLEGAL;
  VecPosition posObj;
  // Ends at the first i at which somebody needs no more than i cycles: if the fastest needs 6 for
  // the position of step 6, the answer is 6. Otherwise it gives up just after iMaxCycles.
  while( i < iMin && i <= iMaxCycles )
  {
    i++;
    iMin = CYCLES_NOBODY;
    posObj = predictPosAfterNrCycles( obj, i, 100, nullptr, nullptr, true );
    Log.log( LOG_PREDICTION, "fastest loop: %d fastest_opp %d", i, iMaxCycles );
    int iIndex;
    for( ObjectT o = iterateObjectStart( iIndex, set, dConfThr );
         o != OBJECT_ILLEGAL; o = iterateObjectNext( iIndex, set, dConfThr ) )
    {
      // A lower limit for the time needed, as if the player ran straight at top speed. At a top
      // speed of 1.0, a player 12 m away cannot arrive before cycle 12, so it is not simulated at
      // step 5.
      double dCyclesMin = getGlobalPosition( o ).getDistanceTo( posObj ) /
                          dSpeedMax;
      if( dCyclesMin < iMin && dCyclesMin < i + 1 )
      {
        Log.log( LOG_PREDICTION, "call predictNrCyclesToPoint %d %d", (int)o,
                 i );
        int n = predictNrCyclesToPoint( o, posObj );
        if( n < iMin )
        {
          iMin = n;
          objFastest = o;
        }
      }
    }
    iterateObjectDone( iIndex );
  }
  // Nobody came close enough to be simulated within the look-ahead. The object's last predicted
  // position is then treated as a fixed point, and i is replaced by the cycles needed to reach it.
  if( objFastest == OBJECT_ILLEGAL )
    objFastest = getFastestInSetTo( set, posObj, VecPosition( 0, 0 ), 0, &i );
  if( iCyclesToIntercept != nullptr )
    *iCyclesToIntercept = i;
  return objFastest;
}

// Finds the fastest player to a point that moves by vel each cycle and slows by dDecay. Callers in
// this class pass a velocity of 0 to ask about a fixed place, which takes a single pass.
ObjectT WorldModel::getFastestInSetTo( ObjectSetT set, VecPosition pos,
                                       VecPosition vel, double dDecay,
                                       int *iCyclesToIntercept )
{
  if( ! isPlayerSet( set ) )
  {
    std::cerr << "WorldModel::getFastestInSetTo unknown set: " << (int)set
              << std::endl;
    return OBJECT_ILLEGAL;
  }

  double  dSpeedMax = SS->getPlayerSpeedMax( );
  double  dConfThr = PS->getPlayerConfThr( );
  int     i = 0, iMin = CYCLES_NOBODY;
  ObjectT objFastest = OBJECT_ILLEGAL;
  // the point's path is followed until nobody reaches it
  while( i <= iMin && i < CYCLES_NOBODY )
  {
    i++;
    iMin = CYCLES_NOBODY;
    Log.log( LOG_PREDICTION, "fastest to point: %d", i );
    int iIndex;
    for( ObjectT o = iterateObjectStart( iIndex, set, dConfThr );
         o != OBJECT_ILLEGAL; o = iterateObjectNext( iIndex, set, dConfThr ) )
    {
      // A player who could not beat the best so far even at top speed is not simulated; iMin falls
      // during the pass, so this leaves out more and more of them.
      if( getGlobalPosition( o ).getDistanceTo( pos ) / dSpeedMax < iMin )
      {
        int n = predictNrCyclesToPoint( o, pos );
        if( n < iMin )
        {
          iMin = n;
          objFastest = o;
        }
      }
    }
    iterateObjectDone( iIndex );
    // The point moves only after all players were tested against it, so the first pass uses the
    // position that was given.
    pos += vel;
    vel *= dDecay;
    if( vel.getMagnitude( ) < EPS_SPEED )
    {
      // The point stands still from now on: the fastest to it is known.
      i = iMin;
      // Breaks the loop condition i <= iMin on purpose. If the fastest needs 7 cycles, i becomes 7
      // and iMin 6, the loop ends and 7 is reported; if nobody gets there, 100 is.
      iMin--;
    }
  }
  if( iCyclesToIntercept != nullptr )
    *iCyclesToIntercept = i;
  return objFastest;
}

// A slot counts as free when its confidence is no longer above the player threshold, so an old,
// forgotten player may be overwritten. processUnsureHearInfo puts players of unknown number here.
// OBJECT_ILLEGAL means that the set has no free slot.
ObjectT WorldModel::getFirstEmptySpotInSet( ObjectSetT set,
                                            int /*iUnknownPlayer*/ ) const
{
  int     iIndex;
  ObjectT objFound = OBJECT_ILLEGAL;
  for( ObjectT o = iterateObjectStart( iIndex, set, 0.0, true );
       o != OBJECT_ILLEGAL; o = iterateObjectNext( iIndex, set, 0.0, true ) )
  {
    if( getConfidence( o ) <= PS->getPlayerConfThr( ) &&
        o != getAgentObjectType( ) )
    {
      objFound = o;
      break;
    }
  }
  // Reached after the break as well, so the walk is closed whether or not a slot was found.
  iterateObjectDone( iIndex );
  return objFound;
}

/*****************************************************************************/
/******************************** debug output *******************************/
/*****************************************************************************/

namespace
{
const char *const COLOR_LEFT_TEAM = "ffff00";
const char *const COLOR_RIGHT_TEAM = "0000ff";
const char *const COLOR_BALL = "ff0000";
const char *const COLOR_NO_AGENT = "ffffff";

// Longest drawing text: twenty ticks of the ball path and more.
const int MAX_DRAW_TEXT = 3072;
// Numeric line: values unknown or not trusted are written as this.
const double VALUE_UNKNOWN = -10.0;
// Only objects this close are written to the numeric line.
const double DIST_OBJECT_INFO = 20.0;
}

// Holds at cycle 0 and at each multiple of the period: with a period of 3000 that is 0, 3000, 6000
// and so on. The drawing methods that ask it write nothing then.
bool WorldModel::isQuietDrawCycle( ) const
{
  int iPeriod = SS->getHalfTimeTimesStep( );
  // The remainder below would divide by zero for a period of 0, so only cycle 0 is quiet in that
  // case.
  if( iPeriod <= 0 )
    return getCurrentCycle( ) == 0;
  return getCurrentCycle( ) % iPeriod == 0;
}

// The index is checked because an agent without a valid number has no entry in m_colorPlayers.
const char *WorldModel::getAgentColor( ) const
{
  int i = getAgentIndex( );
  return ( i >= 0 && i < MAX_TEAMMATES ) ? m_colorPlayers[i] : COLOR_NO_AGENT;
}

// Every position that goes into a drawing must pass through here once, since m_iMultX and m_iMultY
// adapt the agent's coordinates to the drawing's.
VecPosition WorldModel::getDrawPosition( VecPosition pos ) const
{
  return VecPosition( m_iMultX * pos.getX( ), m_iMultY * pos.getY( ) );
}

// Returns false when nothing was written, be it for the log level or for a quiet cycle. bAll only
// changes the prefix of the text from "_2D_" to "all_2D_".
bool WorldModel::logCircle( int iLogLevel, VecPosition pos, double dRadius,
                            bool bAll ) const
{
  if( ! LogDraw.isInLogLevel( iLogLevel ) || isQuietDrawCycle( ) )
    return false;
  VecPosition p = getDrawPosition( pos );
  return LogDraw.log( iLogLevel, "%s_2D_ CIRCLE col=%s (%1.2f,%1.2f,%f) ;",
                      bAll ? "all" : "", getAgentColor( ), p.getX( ), p.getY( ),
                      dRadius );
}

bool WorldModel::logLine( int iLogLevel, VecPosition pos1, VecPosition pos2,
                          bool bAll ) const
{
  if( ! LogDraw.isInLogLevel( iLogLevel ) || isQuietDrawCycle( ) )
    return false;
  VecPosition p1 = getDrawPosition( pos1 ), p2 = getDrawPosition( pos2 );
  return LogDraw.log( iLogLevel,
                      "%s_2D_ LINE col=%s (%1.2f,%1.2f,%1.2f,%1.2f) ;",
                      bAll ? "all" : "", getAgentColor( ), p1.getX( ),
                      p1.getY( ), p2.getX( ), p2.getY( ) );
}

// Builds the two teams as separate texts and joins them at the end, because either team may be
// empty and a colour without circles must not be written.
bool WorldModel::logDrawInfo( int iLogLevel ) const
{
  if( ! LogDraw.isInLogLevel( iLogLevel ) || isQuietDrawCycle( ) )
    return false;
  bool bLeft = ( sideSide == SIDE_LEFT );
  char strTeam[MAX_DRAW_TEXT] = "";
  char strOpp[MAX_DRAW_TEXT] = "";
  appendText( strTeam, sizeof( strTeam ), "_2D_ CIRCLE col=%s ",
              bLeft ? COLOR_LEFT_TEAM : COLOR_RIGHT_TEAM );
  appendText( strOpp, sizeof( strOpp ), "CIRCLE col=%s ",
              bLeft ? COLOR_RIGHT_TEAM : COLOR_LEFT_TEAM );

  // Adds a circle for each member and returns how many there were; the count decides below which
  // of the two texts are used.
  auto appendSet = [this]( ObjectSetT set, char *str, size_t iSize ) {
    int iNr = 0;
    int iIndex;
    for( ObjectT o = iterateObjectStart( iIndex, set ); o != OBJECT_ILLEGAL;
         o = iterateObjectNext( iIndex, set ) )
    {
      VecPosition p = getDrawPosition( getGlobalPosition( o ) );
      appendText( str, iSize, "(%1.2f,%1.2f,1.3) ", p.getX( ), p.getY( ) );
      iNr++;
    }
    iterateObjectDone( iIndex );
    return iNr;
  };

  int iNrTeam = appendSet( OBJECT_SET_TEAMMATES, strTeam, sizeof( strTeam ) );
  // Without teammates the text is started again with the bare prefix, which removes the unused
  // colour and leaves a valid beginning for the opponents.
  if( iNrTeam > 0 )
    appendText( strTeam, sizeof( strTeam ), "; " );
  else
    snprintf( strTeam, sizeof( strTeam ), "_2D_ " );
  int iNrOpp = appendSet( OBJECT_SET_OPPONENTS, strOpp, sizeof( strOpp ) );
  appendText( strOpp, sizeof( strOpp ), ";" );
  if( iNrOpp > 0 )
    appendText( strTeam, sizeof( strTeam ), "%s", strOpp );
  if( iNrTeam + iNrOpp == 0 )
    return false;
  return LogDraw.log( iLogLevel, "%s", strTeam );
}

bool WorldModel::logDrawBallInfo( int iLogLevel ) const
{
  // Drawn in the quiet cycles too.
  if( ! LogDraw.isInLogLevel( iLogLevel ) )
    return false;
  char        str[MAX_DRAW_TEXT] = "";
  VecPosition posBall = getBallPos( );
  VecPosition p = getDrawPosition( posBall );
  appendText( str, sizeof( str ), "_2D_ CIRCLE col=%s (%1.2f,%1.2f,0.3) ; ",
              COLOR_BALL, p.getX( ), p.getY( ) );

  // The predicted path with a tick across it, as long as the speed, at
  // every cycle.
  VecPosition pos = posBall;
  VecPosition vel = getGlobalVelocity( OBJECT_BALL );
  // Computed once before the loop: the decay shortens the velocity but does not turn it, so all
  // ticks have the same direction.
  AngDeg      angTick = VecPosition::normalizeAngle( vel.getDirection( ) + 90 );
  for( int i = 0; i < 20; i++ )
  {
    // The ball moves first and slows afterwards, as in processHeardBall. With a speed of 2 and a
    // decay of 0.9, the first ticks lie 2 and 3.8 m ahead and are 2 and 1.8 m long.
    pos += vel;
    double      dSpeed = vel.getMagnitude( );
    VecPosition p1 = getDrawPosition(
        pos + VecPosition::getVecPositionFromPolar( -0.5 * dSpeed, angTick ) );
    VecPosition p2 = getDrawPosition(
        pos + VecPosition::getVecPositionFromPolar( 0.5 * dSpeed, angTick ) );
    appendText( str, sizeof( str ), "LINE col=%s (%1.2f,%1.2f,%1.2f,%1.2f);",
                COLOR_BALL, p1.getX( ), p1.getY( ), p2.getX( ), p2.getY( ) );
    vel *= SS->getBallDecay( );
  }
  VecPosition pEnd = getDrawPosition( pos );
  appendText( str, sizeof( str ), "LINE col=%s (%1.2f,%1.2f,%1.2f,%1.2f) ;",
              COLOR_BALL, p.getX( ), p.getY( ), pEnd.getX( ), pEnd.getY( ) );
  return LogDraw.log( iLogLevel, "%s", str );
}

// Draws a line from the teammate nearest to the ball to the agent, if the agent is among the next
// three and less than 20 m from the ball.
bool WorldModel::logCoordInfo( int iLogLevel ) const
{
  if( ! LogDraw.isInLogLevel( iLogLevel ) || isQuietDrawCycle( ) )
    return false;

  // The confident teammates and the agent, nearest to the ball first;
  // equal distances keep the order in which they were found.
  ObjectT objAgent = getAgentObjectType( );
  if( objAgent == OBJECT_ILLEGAL )
    return false;
  VecPosition posBall = getBallPos( );
  // One place more than there are teammates: the loop stops at MAX_TEAMMATES entries, and the
  // agent may be added after it.
  ObjectT     obj[MAX_TEAMMATES + 1];
  double      dDist[MAX_TEAMMATES + 1];
  int         iNr = 0;
  bool        bAgentFound = false;
  int         iIndex;
  for( ObjectT o = iterateObjectStart( iIndex, OBJECT_SET_TEAMMATES );
       o != OBJECT_ILLEGAL && iNr < MAX_TEAMMATES;
       o = iterateObjectNext( iIndex, OBJECT_SET_TEAMMATES ) )
  {
    bAgentFound = bAgentFound || o == objAgent;
    obj[iNr] = o;
    dDist[iNr] = getGlobalPosition( o ).getDistanceTo( posBall );
    iNr++;
  }
  iterateObjectDone( iIndex );
  // The walk over the set need not have returned the agent, yet its rank is what this method is
  // about, so it is added by hand.
  if( ! bAgentFound )
  {
    obj[iNr] = objAgent;
    dDist[iNr] = getAgentGlobalPosition( ).getDistanceTo( posBall );
    iNr++;
  }

  // Only the indices are sorted; obj and dDist stay as they were, so a place in iOrder leads to
  // both.
  int iOrder[MAX_TEAMMATES + 1];
  for( int i = 0; i < iNr; i++ )
    iOrder[i] = i;
  for( int i = 1; i < iNr; i++ )  // insertion sort keeps equal ones in order
  {
    int iCur = iOrder[i];
    int j = i - 1;
    for( ; j >= 0 && dDist[iOrder[j]] > dDist[iCur]; j-- )
      iOrder[j + 1] = iOrder[j];
    iOrder[j + 1] = iCur;
  }

  int iRankAgent = -1;
  for( int i = 0; i < iNr; i++ )
    if( obj[iOrder[i]] == objAgent )
      iRankAgent = i;
  // Rank 0 is the nearest player itself, which has no line to draw to.
  if( iRankAgent < 1 || iRankAgent > 3 ||
      getAgentGlobalPosition( ).getDistanceTo( posBall ) >= 20.0 )
    return false;

  VecPosition pFirst = getDrawPosition( getGlobalPosition( obj[iOrder[0]] ) );
  VecPosition pAgent = getDrawPosition( getAgentGlobalPosition( ) );
  char        str[MAX_DRAW_TEXT] = "";
  appendText( str, sizeof( str ), "all_2D_ " );
  appendText( str, sizeof( str ), "LINE col=%s (%1.2f,%1.2f,%1.2f,%1.2f);",
              getAgentColor( ), pFirst.getX( ), pFirst.getY( ), pAgent.getX( ),
              pAgent.getY( ) );
  return LogDraw.log( iLogLevel, "%s", str );
}

// Looks for the nearest teammate who can support the fastest one to the ball. Only an agent that
// is one of these two draws the line and writes the pair's supporter to its file.
void WorldModel::drawCoordinationGraph( )
{
  if( ! m_bCoordinationFileTried )
  {
    // Set before the attempt, so a file that cannot be opened is reported once and not tried again
    // in later cycles.
    m_bCoordinationFileTried = true;
    char strFile[128];
    snprintf( strFile, sizeof( strFile ), "logs/coord%d.txt", iPlayerNumber );
    m_osCoordination.open( strFile, std::ios::out | std::ios::trunc );
    if( ! m_osCoordination.is_open( ) )
      ERROR_LINE << "cannot open " << strFile << "; supporters are not written";
  }

  ObjectT objAgent = getAgentObjectType( );
  ObjectT objFastest = getFastestInSetTo( OBJECT_SET_TEAMMATES, OBJECT_BALL );
  VecPosition posFastest = getGlobalPosition( objFastest );
  ObjectT     objSupport = OBJECT_ILLEGAL;
  // A placeholder for the log text until a supporter is found; the choice below tests objSupport
  // first and does not rely on it.
  VecPosition posSupport = getGlobalPosition( OBJECT_ILLEGAL );

  auto consider = [&]( ObjectT o ) {
    VecPosition pos = getGlobalPosition( o );
    Log.log( LOG_SUPPORT,
             "fastest %d, check %d, last_x %f, his_x %f dist_old %f "
             "dist_new %f last_rel %f, his_rel  %f",
             (int)objFastest, (int)o, posSupport.getX( ), pos.getX( ),
             posFastest.getDistanceTo( posSupport ),
             posFastest.getDistanceTo( pos ), getRelativeDistance( objSupport ),
             getRelativeDistance( o ) );
    // A supporter stands level with the fastest or ahead of it.
    if( o == objFastest || pos.getX( ) <= posFastest.getX( ) - 5.0 )
      return;
    // Candidates up to 5 m behind the fastest get this far: with the fastest at x 20, one at 16 is
    // considered and one at 15 is not. The nearest wins, and the first found on equal distance.
    if( objSupport == OBJECT_ILLEGAL ||
        pos.getDistanceTo( posFastest ) <
            posSupport.getDistanceTo( posFastest ) )
    {
      objSupport = o;
      posSupport = pos;
    }
  };
  bool bAgentFound = false;
  int  iIndex;
  for( ObjectT o = iterateObjectStart( iIndex, OBJECT_SET_TEAMMATES );
       o != OBJECT_ILLEGAL;
       o = iterateObjectNext( iIndex, OBJECT_SET_TEAMMATES ) )
  {
    bAgentFound = bAgentFound || o == objAgent;
    consider( o );
  }
  iterateObjectDone( iIndex );
  // The agent has to be weighed like the others if the set left it out, or it could never find
  // itself to be the supporter.
  if( ! bAgentFound && objAgent != OBJECT_ILLEGAL )
    consider( objAgent );

  Log.log( LOG_SUPPORT, "team %d fastest %d me %d", (int)objSupport,
           (int)objFastest, (int)objAgent );
  // Without a supporter there is no line to draw.
  if( objAgent == OBJECT_ILLEGAL || objSupport == OBJECT_ILLEGAL ||
      ( objAgent != objSupport && objAgent != objFastest ) || isTimeStopped( ) )
    return;
  Log.log( LOG_SUPPORT,
           "create line with me (%d) (%f,%f) and closest team %d (%f,%f)",
           iPlayerNumber, posFastest.getX( ), posFastest.getY( ),
           SoccerTypes::getIndex( objSupport ) + 1, posSupport.getX( ),
           posSupport.getY( ) );
  // Drawn with the "all" prefix, from the fastest to the supporter, in the agent's colour.
  logLine( DRAW_SUPPORT, posFastest, posSupport, true );
  if( m_osCoordination.is_open( ) )
  {
    char strName[MAX_OBJECT_STRING] = "";
    SoccerTypes::getObjectStr( strName, objSupport, strTeamName );
    m_osCoordination << getCurrentCycle( ) << ": " << strName << " "
                     << SoccerTypes::getIndex( objSupport ) << std::endl;
  }
}

// Writes one line of numbers for the cycle: the time, optionally obj itself, then the ball and the
// players. Untrusted values are written as -10 instead of being left out, so each value keeps its
// column.
void WorldModel::logObjectInformation( int iLogLevel, ObjectT obj )
{
  char  *str = m_strObjectInfo;
  size_t iSize = sizeof( m_strObjectInfo );
  // Catches values that are themselves unknown, in addition to those the code below replaces
  // because of age or distance.
  auto   number = [str, iSize]( double d ) {
    if( d == UnknownDoubleValue )
      d = VALUE_UNKNOWN;
    appendText( str, iSize, " %12.6f", d );
  };

  Time timeNow = getCurrentTime( );
  // Writes from the start of the member buffer and so discards the line of the previous call; the
  // later parts are appended.
  snprintf( str, iSize, "(%4d,%3d)", timeNow.getTime( ),
            timeNow.getTimeStopped( ) );

  // For OBJECT_ILLEGAL these six columns are missing altogether, so a reader of the log has to
  // know whether an object was asked for.
  if( obj != OBJECT_ILLEGAL )
  {
    VecPosition pos = getGlobalPosition( obj );
    VecPosition vel = getGlobalVelocity( obj );
    number( pos.getX( ) );
    number( pos.getY( ) );
    number( vel.getX( ) );
    number( vel.getY( ) );
    number( getGlobalBodyAngle( obj ) );
    number( getGlobalNeckAngle( obj ) );
  }

  // The ball, where it is trusted and near.
  double      dBallConfThr = PS->getBallConfThr( );
  bool        bBallNear = getRelativeDistance( OBJECT_BALL ) < DIST_OBJECT_INFO;
  VecPosition posBall = getBallPos( );
  VecPosition velBall = getGlobalVelocity( OBJECT_BALL );
  bool bBallPos = getConfidence( OBJECT_BALL ) > dBallConfThr && bBallNear;
  // The velocity has its own time and can be older than the position, so it is tested separately.
  // With a threshold of 0.9 it must be less than 10 cycles old.
  bool bBallVel = getTimeGlobalVelocity( OBJECT_BALL ) >
                      getTimeFromConfidence( dBallConfThr ) &&
                  bBallNear;
  number( bBallPos ? posBall.getX( ) : VALUE_UNKNOWN );
  number( bBallPos ? posBall.getY( ) : VALUE_UNKNOWN );
  number( bBallVel ? velBall.getX( ) : VALUE_UNKNOWN );
  number( bBallVel ? velBall.getY( ) : VALUE_UNKNOWN );
  number( getConfidence( OBJECT_BALL ) );

  // Every player, numbered 1 to 11 for teammates and 12 to 22 for opponents.
  double dConfThr = PS->getPlayerConfThr( );
  int    iIndex;
  for( ObjectT o = iterateObjectStart( iIndex, OBJECT_SET_PLAYERS, 0.0 );
       o != OBJECT_ILLEGAL;
       o = iterateObjectNext( iIndex, OBJECT_SET_PLAYERS, 0.0 ) )
  {
    // getIndex counts from 0 in each team. With eleven teammates, the first opponent becomes 0 + 1
    // + 11 = 12.
    int iNr = SoccerTypes::getIndex( o ) + 1 +
              ( SoccerTypes::isOpponent( o ) ? MAX_TEAMMATES : 0 );
    bool bUsable = isKnownPlayer( o ) &&
                   getRelativeDistance( o ) < DIST_OBJECT_INFO;
    bool bPos = bUsable && getConfidence( o ) > dConfThr;
    bool bVel = bUsable &&
                getTimeGlobalVelocity( o ) > getTimeFromConfidence( dConfThr );
    VecPosition pos = getGlobalPosition( o );
    VecPosition vel = getGlobalVelocity( o );
    appendText( str, iSize, " %d", iNr );
    number( bPos ? pos.getX( ) : VALUE_UNKNOWN );
    number( bPos ? pos.getY( ) : VALUE_UNKNOWN );
    number( bVel ? vel.getX( ) : VALUE_UNKNOWN );
    number( bVel ? vel.getY( ) : VALUE_UNKNOWN );
    // The confidence is written if at least one of position and velocity is; a player with neither
    // shows -10 in all five columns.
    number( bPos || bVel ? getConfidence( o ) : VALUE_UNKNOWN );
  }
  iterateObjectDone( iIndex );

  // In cycle 3000 the line is built but not logged.
  if( timeNow.getTime( ) != 3000 )
    Log.log( iLogLevel, "%s", str );
}
