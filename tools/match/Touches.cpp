#include "Touches.h"

#include <cmath>

#include "FieldGeometry.h"

namespace
{

// The field and the ball as the server has them by default.
const double GOAL_LINE_X = PITCH_HALF_LENGTH;
const double GOAL_HALF_WIDTH = GOAL_POST_FLAG_Y;
const double BALL_DECAY = 0.94;
// From one step to the next the ball's velocity only decays, plus the
// server's noise of up to ball_rand (0.05) of its speed per axis: a change
// beyond this means something knocked it.
const double KNOCK_MIN_CHANGE = 0.1;
const double KNOCK_SPEED_SHARE = 0.1;
// A ball that runs into a player is put back to touch it (player and ball
// size, 0.385 m) with its velocity reversed; the player moves in that step.
const double COLLISION_REACH = 0.6;

bool endsWith( const std::string &str, const std::string &strEnd )
{
  return str.size( ) > strEnd.size( ) &&
         str.compare( str.size( ) - strEnd.size( ), strEnd.size( ), strEnd ) ==
             0;
}

// The mode without its side, and the side it names (0, 1; -1 none).
std::string modeName( const std::string &strMode, int *piSide )
{
  *piSide = endsWith( strMode, "_l" ) ? 0 : endsWith( strMode, "_r" ) ? 1 : -1;
  return *piSide < 0 ? strMode : strMode.substr( 0, strMode.size( ) - 2 );
}

bool flagUp( unsigned uState, unsigned uFlag, unsigned uFault )
{
  return ( uState & uFlag ) && ! ( uState & uFault );
}

// A flag that is up without its fault flag and was not so a step before: the
// real server holds the kick flag for a while after a kick and the tackle
// flag through the tackle freeze.
bool flagRose( const RecordedPlayer &p, const RecordedPlayer *before,
               unsigned uFlag, unsigned uFault )
{
  return flagUp( p.uState, uFlag, uFault ) &&
         ! ( before != nullptr && flagUp( before->uState, uFlag, uFault ) );
}

// Whether the ball's velocity changed from step i - 1 to step i by more than
// its decay and noise.
bool ballKnocked( const std::vector<RecordedCycle> &steps, size_t i )
{
  if( i == 0 )
    return false;
  VecPosition velExpected = steps[i - 1].velBall * BALL_DECAY;
  return ( steps[i].velBall - velExpected ).getMagnitude( ) >
         KNOCK_MIN_CHANGE +
             KNOCK_SPEED_SHARE * steps[i - 1].velBall.getMagnitude( );
}

// Whether the ball, from its position and velocity, rolls over the goal line
// at x = dLineX between the posts before it stops.
bool rollsIntoGoal( VecPosition pos, VecPosition vel, double dLineX )
{
  double dToLine = dLineX - pos.getX( );
  if( vel.getX( ) == 0 || ( dToLine > 0 ) != ( vel.getX( ) > 0 ) )
    return std::fabs( dToLine ) < 1e-9 &&
           std::fabs( pos.getY( ) ) < GOAL_HALF_WIDTH;
  double dReach = vel.getX( ) /
                  ( 1 - BALL_DECAY );  // x distance until it stops
  if( std::fabs( dReach ) < std::fabs( dToLine ) )
    return false;
  double dY = pos.getY( ) + vel.getY( ) * dToLine / vel.getX( );
  return std::fabs( dY ) < GOAL_HALF_WIDTH;
}

// Whether the ball passed the goal line between the posts from one step to
// the next.
bool crossedIntoGoal( VecPosition from, VecPosition to, double dLineX )
{
  double dFrom = dLineX - from.getX( ), dTo = dLineX - to.getX( );
  if( dFrom == 0 || ( dFrom > 0 ) == ( dTo > 0 ) )
    return false;
  double dY = from.getY( ) +
              ( to.getY( ) - from.getY( ) ) * dFrom / ( dFrom - dTo );
  return std::fabs( dY ) < GOAL_HALF_WIDTH;
}

// A kick at step iKick is a shot when the ball's path after it reaches the
// opponents' goal line between the posts: as seen until it is touched again
// or play stops, and from there on as it would roll.
bool isShot( const GameRecord &record, size_t iKick, size_t iNextTouch,
             int iSide )
{
  const std::vector<RecordedCycle> &steps = record.cycles( );
  double dLineX = iSide == 0 ? GOAL_LINE_X : -GOAL_LINE_X;
  size_t iLast = iKick;
  for( size_t i = iKick + 1; i < steps.size( ) && i < iNextTouch; i++ )
  {
    if( crossedIntoGoal( steps[i - 1].posBall, steps[i].posBall, dLineX ) )
      return true;
    if( ! isPlayOn( steps[i] ) )
      return false;  // out, or a call: where it lies now says nothing
    iLast = i;
  }
  return rollsIntoGoal( steps[iLast].posBall, steps[iLast].velBall, dLineX );
}

// The touches the players' flags show in step i.
void flaggedTouches( const std::vector<RecordedCycle> &steps, size_t i,
                     std::vector<Touch> *touches )
{
  for( const RecordedPlayer &p : steps[i].players )
  {
    const RecordedPlayer *before = i > 0 ? steps[i - 1].player( p.side,
                                                                p.iNumber )
                                         : nullptr;
    TouchKindT            kind;
    if( flagUp( p.uState, STATE_CATCH, STATE_CATCH_FAULT ) )
      kind = TOUCH_CATCH;
    else if( flagRose( p, before, STATE_KICK, STATE_KICK_FAULT ) )
      kind = TOUCH_KICK;
    else if( flagRose( p, before, STATE_TACKLE, STATE_TACKLE_FAULT ) &&
             ballKnocked( steps, i ) )
      kind = TOUCH_TACKLE;
    else if( p.uState & STATE_BALL_COLLIDE )
      kind = TOUCH_COLLISION;
    else
      continue;
    Touch touch;
    touch.iStep = i;
    touch.iSide = sideIndex( p.side );
    touch.iNumber = p.iNumber;
    touch.kind = kind;
    touch.posBall = steps[i > 0 ? i - 1 : 0].posBall;
    touches->push_back( touch );
  }
}

// A record without collision flags: a ball knocked in play right beside a
// player, with no flag to explain it, ran into the nearest one.
void unflaggedCollision( const std::vector<RecordedCycle> &steps, size_t i,
                         std::vector<Touch> *touches )
{
  if( i == 0 || ! isPlayOn( steps[i] ) || ! isPlayOn( steps[i - 1] ) ||
      ! ballKnocked( steps, i ) )
    return;
  const RecordedPlayer *nearest = nullptr;
  double                dNearest = COLLISION_REACH;
  for( const RecordedPlayer &p : steps[i].players )
  {
    double dDist = ( p.pos - steps[i].posBall ).getMagnitude( );
    if( dDist <= dNearest )
    {
      dNearest = dDist;
      nearest = &p;
    }
  }
  if( nearest == nullptr )
    return;
  Touch touch;
  touch.iStep = i;
  touch.iSide = sideIndex( nearest->side );
  touch.iNumber = nearest->iNumber;
  touch.kind = TOUCH_COLLISION;
  touch.posBall = steps[i - 1].posBall;
  touches->push_back( touch );
}

}  // namespace

int sideIndex( SideT side )
{
  return side == SIDE_LEFT ? 0 : 1;
}

bool isPlayOn( const RecordedCycle &c )
{
  return c.strPlayMode == "play_on";
}

bool isLive( const RecordedCycle &c )
{
  return c.iStopped == 0 && isPlayOn( c );
}

int restartSide( const std::string &strMode )
{
  static const char *const astrOwn[] = {
    "kick_off",         "kick_in",   "free_kick",
    "corner_kick",      "goal_kick", "indirect_free_kick",
    "goalie_catch_ball"
  };
  static const char *const astrOffence[] = { "offside",         "foul_charge",
                                             "foul_push",       "back_pass",
                                             "free_kick_fault", "catch_fault",
                                             "illegal_defense" };
  int                      iSide;
  std::string              strName = modeName( strMode, &iSide );
  if( iSide < 0 )
    return -1;
  for( const char *strOwn : astrOwn )
    if( strName == strOwn )
      return iSide;
  for( const char *strOffence : astrOffence )
    if( strName == strOffence )
      return 1 - iSide;
  return -1;
}

bool isBallOutMode( const std::string &strMode )
{
  int         iSide;
  std::string strName = modeName( strMode, &iSide );
  return iSide >= 0 && ( strName == "kick_in" || strName == "corner_kick" ||
                         strName == "goal_kick" );
}

std::vector<Touch> findTouches( const GameRecord &record )
{
  std::vector<Touch>                touches;
  const std::vector<RecordedCycle> &steps = record.cycles( );
  for( size_t i = 0; i < steps.size( ); i++ )
  {
    size_t iBefore = touches.size( );
    flaggedTouches( steps, i, &touches );
    if( touches.size( ) == iBefore )
      unflaggedCollision( steps, i, &touches );
  }
  for( size_t t = 0; t < touches.size( ); t++ )
  {
    Touch &touch = touches[t];
    if( touch.kind != TOUCH_KICK )
      continue;
    const std::string &strBefore =
        steps[touch.iStep > 0 ? touch.iStep - 1 : 0].strPlayMode;
    touch.bInPlay = touch.iStep > 0 && isPlayOn( steps[touch.iStep - 1] );
    touch.bRestart = ! touch.bInPlay && restartSide( strBefore ) == touch.iSide;
    size_t iNext = t + 1 < touches.size( ) ? touches[t + 1].iStep
                                           : steps.size( );
    touch.bShot = isShot( record, touch.iStep, iNext, touch.iSide );
  }
  return touches;
}

bool takenFromCarrier( const GameRecord &record, const Touch &carrier,
                       const Touch &taker )
{
  if( carrier.kind != TOUCH_KICK )
    return true;
  if( record.cycles( )[carrier.iStep].velBall.getMagnitude( ) >= PASS_SPEED )
    return false;
  const RecordedCycle &before =
      record.cycles( )[taker.iStep > 0 ? taker.iStep - 1 : 0];
  const RecordedPlayer *p = before.player(
      carrier.iSide == 0 ? SIDE_LEFT : SIDE_RIGHT, carrier.iNumber );
  return p != nullptr &&
         ( p->pos - taker.posBall ).getMagnitude( ) <= DRIBBLE_REACH;
}

bool stayedInPlay( const GameRecord &record, const Touch &touch,
                   const Touch &next )
{
  const std::vector<RecordedCycle> &steps = record.cycles( );
  for( size_t i = touch.iStep + 1; i < next.iStep; i++ )
    if( ! isPlayOn( steps[i] ) )
      return false;
  return next.iStep > touch.iStep;
}
