#include "WorldModel.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "Logger.h"
#include "LogLevels.h"

namespace
{

// The prediction loops of predictNrCyclesToPoint end when the point is
// reached. A field's diagonal is run in far fewer cycles; the cap only keeps
// a player that cannot move (no type information yet, broken input) from
// hanging the caller.
const int MAX_CYCLES_TO_POINT = 300;

// Cycles beyond this are reported as this: nobody waits that long, and the
// conversion to int stays defined whatever the division gave.
const double MAX_CYCLES_FOR_DISTANCE = 1000.0;

// A player's drift is followed for this many cycles at most: its speed has
// then decayed to a few percent and the rest changes little.
const int MAX_DRIFT_CYCLES = 4;

// Whole cycles only; a NaN or negative count moves nothing and a huge one
// is capped, so that the conversion to int stays defined.
int getWholeCycles( double dCycles )
{
  if( dCycles >= MAX_CYCLES_FOR_DISTANCE )
    return (int)MAX_CYCLES_FOR_DISTANCE;
  return dCycles > 0 ? (int)dCycles : 0;
}

bool isDash( const SoccerCommand &soc )
{
  return soc.commandType == CMD_DASH;
}

bool isTurn( const SoccerCommand &soc )
{
  return soc.commandType == CMD_TURN;
}

// How far a player runs backwards to a point behind it rather than turning
// round first (metres).
const double DIST_BACK_RUN = 2.5;

// ---- turning towards a point ----------------------------------------------

// How far the body line may pass a point before the player turns to it, in
// kick distances, by the distance to the point (first match): the farther
// the point, the more the later cycles can correct.
struct TurnTolerance
{
  double dMinDist;
  double dKickDists;
};
const TurnTolerance TURN_TOLERANCES[] = {
  { 30.0, 4.0 },
  { 20.0, 3.0 },
  { 10.0, 2.0 },
  { -1.0, 0.9 },
};
// A few turns face any direction; the cap ends the prediction when a turn
// achieves nothing (a player at top speed turns very little).
const int MAX_TURNS_PREDICTED = 4;
// A point that takes several turns to face, reached within this many
// cycles, may be taken with the back turned to it...
const int MAX_CYCLES_BACK_TURN = 3;
// ...when one turn brings the body line this close to it (a part of the
// kick distance).
const double BACK_TURN_REACH_PART = 0.9;

double getTurnToleranceKickDists( double dDist )
{
  for( const TurnTolerance &t : TURN_TOLERANCES )
    if( dDist > t.dMinDist )
      return t.dKickDists;
  return TURN_TOLERANCES[std::size( TURN_TOLERANCES ) - 1].dKickDists;
}

// ---- cycles to a point ----------------------------------------------------

// Body direction and speed seen longer ago than this (cycles) are not used:
// the player is taken to face the point already and to run slowly to it...
const int    MAX_AGE_MOTION_INFO = 3;
const double SPEED_OLD_MOTION_INFO = 0.3;
// ...and an opponent then gets a start of this many cycles: better to think
// it faster than it is.
const int OPPONENT_START_OLD_INFO = 2;
// Dashing backwards counts as part of turning while the body is farther
// than this off the direction to the point (degrees).
const AngDeg ANG_BACK_DASH_IS_TURN = 20.0;

// Whether a dashing player's speed still changes: it has settled when it
// changes by very little a cycle, but a slow one still grows.
bool isSpeedGrowing( double dSpeed, double dSpeedPrev )
{
  const double dEpsSettled = 0.0001;  // metres per cycle
  const double dSlow = 0.3;           // metres per cycle
  return fabs( dSpeed - dSpeedPrev ) > dEpsSettled || dSpeed < dSlow;
}

// The speed-up is followed for this many cycles at most; the rest of the
// way is run at the speed reached.
const int MAX_CYCLES_SPEED_UP = 40;

// ---- the interception search ----------------------------------------------

// The search's answer when no cycle within its look-ahead is reachable.
const int INTERCEPT_CYCLES_NONE = 100;

// The candidates of one interception search: the first cycle in which the
// ball can be reached, a later but safer one, and one near the point the
// last search chose.
struct InterceptionCandidates
{
  int         iFirst = INTERCEPT_CYCLES_NONE;
  int         iSafest = INTERCEPT_CYCLES_NONE;
  int         iOld = UnknownIntValue;
  VecPosition posOld;               // the last search's point
  double      dDistOldMin = 100.0;  // none near the last search's point yet
  double      dDistSafest = 10.0;   // none yet: farther than any reach

  // The ball is at posBall, moving with velBall, after i cycles, and the
  // player can be dDist from it by then.
  void consider( int i, double dDist, VecPosition posBall, VecPosition velBall,
                 double dMaxDist )
  {
    if( iFirst == INTERCEPT_CYCLES_NONE )
    {
      iFirst = i;
      iSafest = i;
    }

    double dDistOld = posBall.getDistanceTo( posOld );
    if( isNearOldPoint( dDistOld, dDist, velBall, dMaxDist ) )
    {
      Log.log( LOG_INTERCEPTION, "update old interception point %d", i );
      iOld = i;
      dDistSafest = dDist;
      dDistOldMin = dDistOld;
    }
    else if( isSafer( i, dDist, posBall, dMaxDist ) )
    {
      iSafest = i;
      dDistSafest = dDist;
      Log.log( LOG_INTERCEPTION, "safer interception at %d", iSafest );
      if( iSafest - 1 == iOld )
      {
        Log.log( LOG_INTERCEPTION, "old interception point -> safer" );
        iOld = iSafest;
      }
    }
  }

  // The last search's point is kept when the ball passes nearer to it than
  // any candidate so far and within a metre, well inside the reach (so that
  // the small changes of the ball's estimate from one cycle to the next do
  // not take it out of reach), and while the ball rolls fast: a slow ball
  // gives every point time enough, and the earliest is best.
  bool isNearOldPoint( double dDistOld, double dDist, VecPosition velBall,
                       double dMaxDist ) const
  {
    const double dReachPart = 0.7;  // of the kick distance
    return mayBeNearOldPoint( dDistOld, velBall ) &&
           dDist < dReachPart * dMaxDist;
  }
  bool mayBeNearOldPoint( double dDistOld, VecPosition velBall ) const
  {
    const double dMaxDistOld = 1.0;    // metres
    const double dMinSpeedBall = 0.6;  // metres per cycle
    return dDistOld < std::min( dMaxDistOld, dDistOldMin ) &&
           velBall.getMagnitude( ) > dMinSpeedBall;
  }

  // A later point is safer when the ball passes nearer the player there
  // while the best so far lies in the outer half of the reach, when it
  // comes at most three cycles after the best or the remembered point, and
  // when it lies well inside the pitch, where the ball is not about to go out.
  bool isSafer( int i, double dDist, VecPosition posBall,
                double dMaxDist ) const
  {
    return dDist < dDistSafest && mayBeSafer( i, posBall, dMaxDist );
  }
  bool mayBeSafer( int i, VecPosition posBall, double dMaxDist ) const
  {
    const double      dReachPart = 0.5;          // of the kick distance
    const int         iMaxDelay = 3;             // cycles
    const VecPosition posMaxSafe( 50.0, 32.0 );  // metres from the centre
    return dDistSafest > dReachPart * dMaxDist &&
           ( i <= iSafest + iMaxDelay || i <= iOld + iMaxDelay ) &&
           fabs( posBall.getY( ) ) < posMaxSafe.getY( ) &&
           fabs( posBall.getX( ) ) < posMaxSafe.getX( );
  }

  // Whether the ball at posBall after i cycles could change the choice,
  // whatever the player's distance to it: once the first point is found,
  // only a point near the last search's one or a safer one can. The run
  // prediction is skipped for the others.
  bool mayChange( int i, VecPosition posBall, VecPosition velBall,
                  double dMaxDist ) const
  {
    return iFirst == INTERCEPT_CYCLES_NONE ||
           mayBeNearOldPoint( posBall.getDistanceTo( posOld ), velBall ) ||
           mayBeSafer( i, posBall, dMaxDist );
  }

  int chosen( ) const
  {
    // The remembered point is chosen unless the safest one comes more than
    // two cycles earlier: staying with one point saves turns.
    const int iMaxLater = 2;
    Log.log( LOG_INTERCEPTION, "first interception point:        %d cycles",
             iFirst );
    Log.log( LOG_INTERCEPTION, "best interception point:         %d cycles",
             iSafest );
    Log.log( LOG_INTERCEPTION, "old interception point           %d cycles",
             iOld );
    if( iOld + iMaxLater < iSafest || iOld == UnknownIntValue )
    {
      Log.log( LOG_INTERCEPTION, "move to first intercept" );
      return iFirst;
    }
    Log.log( LOG_INTERCEPTION, "move to old interception point." );
    return iOld;
  }
};

// A later interception point is only worth it when it is not much later
// than the first one: the search stops this many cycles after that.
const int INTERCEPT_CYCLES_AFTER_FIRST = 20;
// A ball beyond this margin outside the pitch is going out: not followed.
const double INTERCEPT_FIELD_MARGIN = 1.0;
// A ball reachable within fewer cycles is taken with the close interception
// (the caller's command), which plans the last cycles more precisely.
const int CYCLES_CLOSE_INTERCEPT = 3;
// A player whose drift alone ends this close to the ball does not move.
const double DIST_DRIFT_REACHES_BALL = 0.5;
// Rounding room of the reach bound below (metres).
const double RUN_REACH_MARGIN = 0.001;

// The farthest a player can be from its start after some cycles: every
// cycle a dash at full power straight on, capped at the top speed, then the
// speed's decay. No run the prediction plans gets farther (turns only
// decay the speed), so a ball beyond this plus the reach is out of reach.
class RunReach
{
  double m_dDistance = 0.0;
  double m_dSpeed;
  double m_dAccMax;
  double m_dSpeedMax;
  double m_dDecay;

public:
  // From speed dSpeed, with at most dAccMax a cycle from a dash.
  RunReach( double dSpeed, double dAccMax, double dSpeedMax, double dDecay )
    : m_dSpeed( dSpeed ), m_dAccMax( dAccMax ), m_dSpeedMax( dSpeedMax ),
      m_dDecay( dDecay )
  {
  }
  double getDistance( ) const { return m_dDistance; }
  void   step( )
  {
    double dSpeed = std::min( m_dSpeed + m_dAccMax, m_dSpeedMax );
    m_dDistance += dSpeed;
    m_dSpeed = dSpeed * m_dDecay;
  }
};

}  // namespace

/*****************************************************************************/
/****************************** action prediction ****************************/
/*****************************************************************************/

bool WorldModel::predictStateAfterCommand( SoccerCommand com, VecPosition *pos,
                                           VecPosition *vel,
                                           AngDeg      *angGlobalBody,
                                           AngDeg *angGlobalNeck, ObjectT obj,
                                           Stamina *sta ) const
{
  if( pos == nullptr || vel == nullptr || angGlobalBody == nullptr ||
      angGlobalNeck == nullptr )
  {
    ERROR_LINE << "null state pointer";
    return false;
  }

  switch( com.commandType )
  {
    case CMD_DASH:
      predictStateAfterDash( com.dPower, pos, vel, sta, *angGlobalBody, obj,
                             com.getDashDirection( ) );
      return true;
    case CMD_TURN:
      predictStateAfterTurn( com.dAngle, pos, vel, angGlobalBody, angGlobalNeck,
                             obj, sta );
      return true;
    case CMD_TURNNECK:
    {
      // the server keeps the neck within its limits relative to the body
      AngDeg angRel = VecPosition::normalizeAngle( *angGlobalNeck + com.dAngle -
                                                   *angGlobalBody );
      angRel = std::max( (double)SS->getMinNeckAng( ),
                         std::min( (double)SS->getMaxNeckAng( ), angRel ) );
      *angGlobalNeck = VecPosition::normalizeAngle( *angGlobalBody + angRel );
      return true;
    }
    case CMD_CATCH:
    case CMD_KICK:
    case CMD_TACKLE:
      // The player itself only drifts.
      predictStateAfterDash( 0.0, pos, vel, sta, *angGlobalBody, obj );
      return true;
    case CMD_ILLEGAL:
      predictStateAfterDash( 0.01, pos, vel, sta, *angGlobalBody, obj );
      return true;
    case CMD_MOVE:
      pos->setVecPosition( com.dX, com.dY );
      vel->setMagnitude( 0.0 );
      return true;
    default: return false;
  }
}

bool WorldModel::predictAgentStateAfterCommand(
    SoccerCommand com, VecPosition *pos, VecPosition *vel,
    AngDeg *angGlobalBody, AngDeg *angGlobalNeck, Stamina *sta ) const
{
  if( pos == nullptr || vel == nullptr || angGlobalBody == nullptr ||
      angGlobalNeck == nullptr )
  {
    ERROR_LINE << "null state "
               << "pointer";
    return false;
  }
  *pos = getAgentGlobalPosition( );
  *vel = getAgentGlobalVelocity( );
  *angGlobalBody = getAgentGlobalBodyAngle( );
  *angGlobalNeck = getAgentGlobalNeckAngle( );
  if( sta != nullptr )
    *sta = getAgentStamina( );
  predictStateAfterCommand( com, pos, vel, angGlobalBody, angGlobalNeck,
                            getAgentObjectType( ), sta );
  return true;
}

VecPosition WorldModel::predictAgentPosAfterCommand( SoccerCommand com ) const
{
  VecPosition pos, vel;
  AngDeg      angBody, angNeck;
  Stamina     sta;
  predictAgentStateAfterCommand( com, &pos, &vel, &angBody, &angNeck, &sta );
  return pos;
}

bool WorldModel::predictStateAfterDash( double dActualPower, VecPosition *pos,
                                        VecPosition *vel, Stamina *sta,
                                        double dDirection, ObjectT obj,
                                        AngDeg angDashDir ) const
{
  if( pos == nullptr || vel == nullptr )
  {
    ERROR_LINE << "null state pointer";
    return false;
  }

  // What the server gets: a negative power goes out the other way round.
  double dPowerSent;
  AngDeg angSent;
  SoccerCommand::getDashAsSent( SS, dActualPower, angDashDir, &dPowerSent,
                                &angSent );
  // the type is looked up once: this runs for every step of every prediction
  const HeteroPlayerSettings &type = heteroInfoOf( obj );
  double dEffort = ( sta != nullptr ) ? sta->getEffort( ) : type.dEffortMax;
  // An exhausted player dashes with what stamina it has and its type's
  // extra stamina, however much it asks for.
  double dPowerUsed = dPowerSent;
  if( sta != nullptr )
    dPowerUsed = std::max(
        0.0, std::min( dPowerSent, sta->getStamina( ) + type.dExtraStamina ) );
  double dAcc = type.dDashPowerRate * dPowerUsed * dEffort *
                SoccerCommand::getDashDirectionRate( SS, angSent );
  if( dAcc != 0.0 )
    *vel += VecPosition::getVecPositionFromPolar(
        dAcc, VecPosition::normalizeAngle( dDirection + angSent ) );

  if( vel->getMagnitude( ) > SS->getPlayerSpeedMax( ) )
    vel->setMagnitude( SS->getPlayerSpeedMax( ) );

  *pos += *vel;
  *vel *= type.dPlayerDecay;

  if( sta != nullptr )
    applyDashToStamina( dPowerSent, sta, type );
  return true;
}

bool WorldModel::predictStateAfterTurn( AngDeg dSendAngle, VecPosition *pos,
                                        VecPosition *vel, AngDeg *angBody,
                                        AngDeg *angNeck, ObjectT obj,
                                        Stamina *sta ) const
{
  if( pos == nullptr || vel == nullptr || angBody == nullptr ||
      angNeck == nullptr )
  {
    ERROR_LINE << "null state pointer";
    return false;
  }

  AngDeg dEffectiveAngle = getActualTurnAngle( dSendAngle, vel->getMagnitude( ),
                                               obj );
  *angBody = VecPosition::normalizeAngle( *angBody + dEffectiveAngle );
  *angNeck = VecPosition::normalizeAngle( *angNeck + dEffectiveAngle );
  return predictStateAfterDash( 0.0, pos, vel, sta, *angBody, obj );
}

bool WorldModel::predictBallInfoAfterCommand( SoccerCommand soc,
                                              VecPosition  *pos,
                                              VecPosition  *vel ) const
{
  VecPosition posBall = getGlobalPosition( OBJECT_BALL );
  VecPosition velBall = getGlobalVelocity( OBJECT_BALL );

  if( soc.commandType == CMD_KICK )
  {
    // as the command text carries them: rounded to whole numbers, and the
    // power within the server's range, where the server would clamp it
    int    iAng = (int)std::lround( soc.dAngle );
    double dPower = std::max( (double)SS->getMinPower( ),
                              std::min( soc.dPower,
                                        (double)SS->getMaxPower( ) ) );
    int    iPower = (int)std::lround( dPower );
    AngDeg ang = VecPosition::normalizeAngle( getAgentGlobalBodyAngle( ) +
                                              iAng );
    double dRate = getActualKickPowerRate( );
    Log.log( LOG_COMMUNICATION, "ang: %f kick_rate %f", ang, dRate );
    velBall += VecPosition::getVecPositionFromPolar( dRate * iPower, ang );
    if( velBall.getMagnitude( ) > SS->getBallSpeedMax( ) )
      velBall.setMagnitude( SS->getBallSpeedMax( ) );
    Log.log( LOG_COMMUNICATION, "update for kick: %f %f", (double)iPower, ang );
  }

  posBall += velBall;
  velBall *= SS->getBallDecay( );

  if( pos != nullptr )
    *pos = posBall;
  if( vel != nullptr )
    *vel = velBall;
  return true;
}

VecPosition WorldModel::predictPosAfterNrCycles( ObjectT o, double dCycles,
                                                 int          iDashPower,
                                                 VecPosition *posIn,
                                                 VecPosition *velIn,
                                                 bool         bUpdate ) const
{
  VecPosition vel = ( velIn != nullptr ) ? *velIn : getGlobalVelocity( o );
  VecPosition pos = ( posIn != nullptr ) ? *posIn : getGlobalPosition( o );

  if( o == OBJECT_BALL )
  {
    // The sum of the decaying steps, along the velocity itself: no angle
    // is needed for a straight roll.
    double dDecay = SS->getBallDecay( );
    double dDecayAfter = pow( dDecay, dCycles );
    pos += vel * ( ( 1.0 - dDecayAfter ) / ( 1.0 - dDecay ) );
    vel *= dDecayAfter;
  }
  else if( SoccerTypes::isKnownPlayer( o ) && iDashPower == 0 )
  {
    // A drift: no push, so neither direction nor stamina matter, only the
    // speed's cap and decay. The interception and turn predictions ask for
    // this at every step they plan.
    int    iCycles = getWholeCycles( dCycles );
    double dDecay = getPlayerDecay( o );
    for( int i = 0; i < iCycles; i++ )
    {
      if( vel.getMagnitude( ) > SS->getPlayerSpeedMax( ) )
        vel.setMagnitude( SS->getPlayerSpeedMax( ) );
      pos += vel;
      vel *= dDecay;
    }
  }
  else if( SoccerTypes::isKnownPlayer( o ) )
  {
    double  dDirection = 0.0;
    Stamina stamina = getRestedStamina( o );
    if( o == getAgentObjectType( ) )
    {
      dDirection = getAgentGlobalBodyAngle( );
      stamina = getAgentStamina( );
    }
    else if( getTimeGlobalAngles( o ) > getCurrentTime( ) - 2 )
      dDirection = getGlobalBodyAngle( o );

    int iCycles = getWholeCycles( dCycles );
    for( int i = 0; i < iCycles; i++ )
      predictStateAfterDash( iDashPower, &pos, &vel, &stamina, dDirection, o );
  }

  if( bUpdate )
  {
    if( posIn != nullptr )
      *posIn = pos;
    if( velIn != nullptr )
      *velIn = vel;
  }
  return pos;
}

VecPosition WorldModel::predictAgentPos( int iCycles, int iDashPower ) const
{
  return predictPosAfterNrCycles( getAgentObjectType( ), iCycles, iDashPower,
                                  nullptr, nullptr, true );
}

VecPosition WorldModel::predictFinalAgentPos( const VecPosition *pos,
                                              const VecPosition *vel ) const
{
  VecPosition posAgent = ( pos != nullptr ) ? *pos : getAgentGlobalPosition( );
  VecPosition velAgent = ( vel != nullptr ) ? *vel : getAgentGlobalVelocity( );
  double      dDist = Geometry::getSumInfGeomSeries( velAgent.getMagnitude( ),
                                                     SS->getPlayerDecay( ) );
  return posAgent +
         VecPosition::getVecPositionFromPolar( dDist,
                                               velAgent.getDirection( ) );
}

bool WorldModel::predictStaminaAfterDash( double dPower, Stamina *stamina,
                                          ObjectT obj ) const
{
  if( stamina == nullptr )
  {
    ERROR_LINE << "null stamina";
    return false;
  }
  applyDashToStamina( dPower, stamina, heteroInfoOf( obj ) );
  return true;
}

void WorldModel::applyDashToStamina( double dPower, Stamina *stamina,
                                     const HeteroPlayerSettings &type ) const
{
  double dStaminaMax = SS->getStaminaMax( );
  double dSta = stamina->getStamina( );
  double dEff = stamina->getEffort( );
  double dRec = stamina->getRecovery( );
  double dCapacity = stamina->getCapacity( );
  // the effort range is the player type's (a type never announced has none)
  double dEffortMax = type.dEffortMax > 0 ? type.dEffortMax : 1.0;
  double dEffortMin = type.dEffortMax > 0 ? type.dEffortMin
                                          : SS->getEffortMin( );

  // A dash costs the power sent, also when it pushes backwards; a negative
  // power is sent as the dash that gives the same backward push.
  SoccerCommand::getDashAsSent( SS, dPower, 0.0, &dPower, nullptr );
  dSta -= dPower;
  if( dSta < 0 )
    dSta = 0;

  if( dSta <= dStaminaMax * SS->getRecoverDecThr( ) &&
      dRec > SS->getRecoverMin( ) )
    dRec = std::max( SS->getRecoverMin( ), dRec - SS->getRecoverDec( ) );

  if( dSta <= dStaminaMax * SS->getEffortDecThr( ) && dEff > dEffortMin )
    dEff = std::max( dEffortMin, dEff - SS->getEffortDec( ) );

  if( dSta >= dStaminaMax * SS->getEffortIncThr( ) && dEff < dEffortMax )
    dEff = std::min( dEffortMax, dEff + SS->getEffortInc( ) );

  double dInc = std::min( dRec * type.dStaminaIncMax, dStaminaMax - dSta );
  dInc = std::max( 0.0, dInc );
  if( dCapacity >= 0 )  // what recovery restores comes out of the capacity
  {
    dInc = std::min( dInc, dCapacity );
    stamina->setCapacity( dCapacity - dInc );
  }
  dSta += dInc;

  stamina->setStamina( dSta );
  stamina->setEffort( dEff );
  stamina->setRecovery( dRec );
}

bool WorldModel::isCollisionAfterCommand( SoccerCommand soc ) const
{
  VecPosition posAgent, velAgent;
  AngDeg      angBody, angNeck;
  Stamina     sta;
  predictAgentStateAfterCommand( soc, &posAgent, &velAgent, &angBody, &angNeck,
                                 &sta );
  if( SS->getPlayerDecay( ) > 0 )
    velAgent /= SS->getPlayerDecay( );  // the velocity during the cycle

  VecPosition posBall = predictPosAfterNrCycles( OBJECT_BALL, 1, 100, nullptr,
                                                 nullptr, true );
  if( soc.commandType == CMD_KICK )
    predictBallInfoAfterCommand( soc, &posBall, nullptr );

  double dDist = posBall.getDistanceTo( posAgent ) - SS->getPlayerSize( ) -
                 SS->getBallSize( );
  Log.log( LOG_COLLISION_CHECK,
           "check collision dist %f, noise_ball %f noise_me %f", dDist,
           SS->getBallRand( ) * getBallSpeed( ),
           SS->getPlayerRand( ) * velAgent.getMagnitude( ) );
  // Only the ball's noise counts.
  return dDist < SS->getBallRand( ) * getBallSpeed( );
}

AngDeg WorldModel::getActualTurnAngle( AngDeg angTurn, double dSpeed,
                                       ObjectT obj ) const
{
  return angTurn / ( 1.0 + getInertiaMoment( obj ) * dSpeed );
}

AngDeg WorldModel::getAngleForTurn( AngDeg angDesiredAngle, double dSpeed,
                                    ObjectT obj ) const
{
  AngDeg a = angDesiredAngle * ( 1.0 + getInertiaMoment( obj ) * dSpeed );
  a = std::min( a, (double)SS->getMaxMoment( ) );
  a = std::max( a, (double)SS->getMinMoment( ) );
  return a;
}

double WorldModel::getPowerForDash( VecPosition posRelTo, AngDeg angBody,
                                    VecPosition vel, double dEffort,
                                    int iCycles ) const
{
  double dDist = posRelTo.rotate( -angBody ).getX( );
  if( iCycles < 1 )
    iCycles = 1;
  double dAcc = std::min( getFirstSpeedFromDist( dDist, iCycles,
                                                 SS->getPlayerDecay( ) ),
                          SS->getPlayerSpeedMax( ) );
  dAcc -= vel.rotate( -angBody ).getX( );

  double dRate = SS->getDashPowerRate( ) * dEffort;
  if( dRate <= 0 )
  {
    // No effort or rate known: full power in the wanted direction.
    ERROR_LINE << "dash rate " << dRate << " not positive";
    return ( dAcc < 0 ) ? SS->getMinPower( ) : SS->getMaxPower( );
  }
  double dDashPower = dAcc / dRate;
  dDashPower = std::min( dDashPower, (double)SS->getMaxPower( ) );
  dDashPower = std::max( dDashPower, (double)SS->getMinPower( ) );
  return dDashPower;
}

double WorldModel::getActualKickPowerRate( ) const
{
  double dirDiff = fabs( getRelativeAngle( OBJECT_BALL, true ) );
  double dist = getRelativeDistance( OBJECT_BALL ) - SS->getPlayerSize( ) -
                SS->getBallSize( );
  return SS->getKickPowerRate( ) * ( 1 - 0.25 * dirDiff / 180.0 -
                                     0.25 * dist / SS->getKickableMargin( ) );
}

double WorldModel::getKickPowerForSpeed( double dDesiredSpeed ) const
{
  double dRate = getActualKickPowerRate( );
  if( dRate <= EPSILON )
  {
    ERROR_LINE << "kick power rate " << dRate << " not positive";
    return UnknownDoubleValue;
  }
  return dDesiredSpeed / dRate;
}

double WorldModel::getKickSpeedToTravel( double dDistance,
                                         double dEndSpeed ) const
{
  if( dEndSpeed < 0.0001 )
    return Geometry::getFirstInfGeomSeries( dDistance, SS->getBallDecay( ) );

  // Nearest integer, ties to even.
  double dCycles = std::nearbyint( Geometry::getLengthGeomSeries(
      dEndSpeed, 1.0 / SS->getBallDecay( ), dDistance ) );
  return getFirstSpeedFromEndSpeed( dEndSpeed, dCycles, SS->getBallDecay( ) );
}

double WorldModel::getFirstSpeedFromEndSpeed( double dEndSpeed, double dCycles,
                                              double dDecay ) const
{
  if( dDecay < 0 )
    dDecay = SS->getBallDecay( );
  return dEndSpeed * pow( 1.0 / dDecay, dCycles );
}

double WorldModel::getFirstSpeedFromDist( double dDist, double dCycles,
                                          double dDecay ) const
{
  if( dDecay < 0 )
    dDecay = SS->getBallDecay( );
  return Geometry::getFirstGeomSeries( dDist, dDecay, dCycles );
}

/*****************************************************************************/
/******************* movement and interception prediction ********************/
/*****************************************************************************/

SoccerCommand WorldModel::predictCommandTurnTowards(
    ObjectT obj, VecPosition posTo, int iCycles, double dDistBack,
    bool bMoveBack, const VecPosition *posIn, const VecPosition *velIn,
    const AngDeg *angBodyIn ) const
{
  SoccerCommand soc, socFirst;
  AngDeg        angBody = ( angBodyIn != nullptr ) ? *angBodyIn
                                                   : getGlobalBodyAngle( obj );
  VecPosition   pos = ( posIn != nullptr ) ? *posIn : getGlobalPosition( obj );
  VecPosition   vel = ( velIn != nullptr ) ? *velIn : getGlobalVelocity( obj );
  AngDeg        angNeck = getGlobalNeckAngle( obj );

  const AngDeg      angBodyStart = angBody;
  const VecPosition posStart = pos;
  const VecPosition velStart = vel;

  // Where the player drifts to without dashing.
  VecPosition posPred = predictPosAfterNrCycles(
      obj, std::min( iCycles, MAX_DRIFT_CYCLES ), 0, &pos, &vel, false );

  double dDist = Line::makeLineFromPositionAndAngle( posPred, angBody )
                     .getDistanceWithPoint( posTo );
  AngDeg angTo = VecPosition::normalizeAngle(
      ( posTo - posPred ).getDirection( ) - angBody );

  double dRatioTurn = getTurnToleranceKickDists( pos.getDistanceTo( posTo ) );

  double dMaxDist = getMaximalKickDist( obj );
  double dBackExtra = bMoveBack ? 180.0 : 0.0;
  AngDeg angTmp = VecPosition::normalizeAngle( angTo + dBackExtra );
  int    iTurns = 0;

  while( ( dDist > dMaxDist * dRatioTurn ||
           ( posPred.getDistanceTo( posTo ) > dDistBack &&
             ( ( fabs( angTo ) > 90 && ! bMoveBack ) ||
               ( fabs( angTo ) < 90 && bMoveBack ) ) ) ) &&
         iTurns <= MAX_TURNS_PREDICTED &&
         fabs( angTmp ) > PS->getPlayerWhenToTurnAngle( ) )
  {
    AngDeg ang = VecPosition::normalizeAngle(
        ( posTo - posPred ).getDirection( ) + dBackExtra - angBody );
    soc = SoccerCommand( CMD_TURN,
                         getAngleForTurn( ang, vel.getMagnitude( ), obj ) );
    Log.log( LOG_TURN_PREDICTION,
             "angTo %f, dDist %f, ang %f %d angBody %f soc %f vel %f %f", angTo,
             dDist, ang, (int)obj, angBody, soc.dAngle, vel.getX( ),
             vel.getY( ) );
    if( socFirst.isIllegal( ) )
      socFirst = soc;
    predictStateAfterTurn( soc.dAngle, &pos, &vel, &angBody, &angNeck, obj );
    dDist = Line::makeLineFromPositionAndAngle( posPred, angBody )
                .getDistanceWithPoint( posTo );
    angTo = VecPosition::normalizeAngle( ( posTo - posPred ).getDirection( ) -
                                         angBody );
    iTurns++;
  }

  // A close point that takes several turns to face may be reached quicker
  // by turning the back to it.
  if( iTurns > 1 && iCycles <= MAX_CYCLES_BACK_TURN &&
      posPred.getDistanceTo( posTo ) < dDistBack && ! bMoveBack )
  {
    angBody = angBodyStart;
    pos = posStart;
    vel = velStart;
    AngDeg ang = VecPosition::normalizeAngle(
        ( posTo - posPred ).getDirection( ) + 180 - angBody );
    soc = SoccerCommand( CMD_TURN,
                         getAngleForTurn( ang, vel.getMagnitude( ), obj ) );
    predictStateAfterTurn( soc.dAngle, &pos, &vel, &angBody, &angNeck, obj );
    if( Line::makeLineFromPositionAndAngle( posPred, angBody )
            .getDistanceWithPoint( posTo ) < BACK_TURN_REACH_PART * dMaxDist )
    {
      Log.log( LOG_INTERCEPTION, "turn around and intercept with back" );
      return soc;
    }
  }
  return socFirst;
}

SoccerCommand WorldModel::predictCommandToMoveToPos(
    ObjectT obj, VecPosition posTo, int iCycles, double dDistBack,
    bool bMoveBack, const VecPosition *posIn, const VecPosition *velIn,
    const AngDeg *angBodyIn ) const
{
  AngDeg      angBody = ( angBodyIn != nullptr ) ? *angBodyIn
                                                 : getGlobalBodyAngle( obj );
  VecPosition pos = ( posIn != nullptr ) ? *posIn : getGlobalPosition( obj );
  VecPosition vel = ( velIn != nullptr ) ? *velIn : getGlobalVelocity( obj );

  SoccerCommand soc = predictCommandTurnTowards( obj, posTo, iCycles, dDistBack,
                                                 bMoveBack, &pos, &vel,
                                                 &angBody );
  if( ! soc.isIllegal( ) )
    return soc;

  double dPower = getPowerForDash( posTo - pos, angBody, vel, getAgentEffort( ),
                                   iCycles );
  return SoccerCommand( CMD_DASH, dPower );
}

int WorldModel::predictNrCyclesForDistance( ObjectT o, double dDist,
                                            double dSpeed ) const
{
  double dDecay = getPlayerDecay( o );
  double dRate = getDashPowerRate( o );
  double dMinDist = getMaximalKickDist( o );
  double dSpeedPrev = -1.0;
  int    iCycles = 0;

  while( dDist > dMinDist && isSpeedGrowing( dSpeed, dSpeedPrev ) &&
         iCycles < MAX_CYCLES_SPEED_UP )
  {
    dSpeedPrev = dSpeed;
    dSpeed = std::min( dSpeed + SS->getMaxPower( ) * dRate,
                       SS->getPlayerSpeedMax( ) );
    dDist = std::max( 0.0, dDist - dSpeed );
    dSpeed *= dDecay;
    iCycles++;
  }

  if( dDecay > 0 )
    dSpeed /= dDecay;  // the speed reached before the last decay

  if( dDist > dMinDist )
  {
    // The rest at constant top speed; a player that makes no progress
    // gets the cap instead of a division by zero.
    double dRest = ( dSpeed > EPSILON ) ? ceil( ( dDist - dMinDist ) / dSpeed )
                                        : MAX_CYCLES_FOR_DISTANCE;
    iCycles += (int)std::min( dRest, MAX_CYCLES_FOR_DISTANCE );
  }
  return std::max( 0, iCycles );
}

int WorldModel::predictNrCyclesToPoint( ObjectT o, VecPosition posTo ) const
{
  VecPosition posGlobal = getGlobalPositionLastSee( o );
  AngDeg      angDes = ( posTo - posGlobal ).getDirection( );
  double      dMaxDist = getMaximalKickDist( o );
  char        strObj[MAX_OBJECT_STRING];

  if( Log.isInLogLevel( LOG_PREDICTION ) )
    Log.log( LOG_PREDICTION,
             "predict steps for %s with dist %f (time %d) and body %f "
             "(%d)",
             SoccerTypes::getObjectStr( strObj, o, getTeamName( ) ),
             posGlobal.getDistanceTo( posTo ),
             getTimeGlobalPositionLastSee( o ).getTime( ),
             getGlobalBodyAngleLastSee( o ),
             getTimeGlobalAngles( o ).getTime( ) );

  if( dMaxDist > posTo.getDistanceTo( posGlobal ) )
  {
    Log.log( LOG_PREDICTION, "already close: 0" );
    return 0;
  }

  int iCycles = getTimeChangeInformation( o ).getTime( ) - getCurrentCycle( );
  AngDeg      angBody;
  VecPosition vel;
  VecPosition pos;
  if( o == getAgentObjectType( ) )
  {
    angBody = getAgentGlobalBodyAngle( );
    vel = getAgentGlobalVelocity( );
    pos = getAgentGlobalPosition( );
    iCycles = 0;
  }
  else
  {
    if( iCycles < -MAX_AGE_MOTION_INFO )
    {
      // Old information: assume the player already faces the point and
      // runs slowly towards it.
      angBody = angDes;
      vel = VecPosition::getVecPositionFromPolar( SPEED_OLD_MOTION_INFO,
                                                  angDes );
      iCycles = SoccerTypes::isOpponent( o ) ? -OPPONENT_START_OLD_INFO : 0;
    }
    else
    {
      angBody = getGlobalBodyAngleLastSee( o );
      vel = getGlobalVelocityLastSee( o );
    }
    pos = getGlobalPositionLastSee( o );
  }
  Log.log( LOG_PREDICTION,
           "rel. time angle info (des %f,now %f,speed %f): %d (%d-%d)", angDes,
           angBody, vel.getMagnitude( ), iCycles,
           getTimeChangeInformation( o ).getTime( ), getCurrentCycle( ) );

  if( o != getAgentObjectType( ) &&
      getTimeGlobalPositionLastSee( o ) > getTimeChangeInformation( o ) )
  {
    Log.log( LOG_PREDICTION, "update cycles to global pos. time: %d", iCycles );
    iCycles = std::max( iCycles, getTimeGlobalPositionLastSee( o ).getTime( ) -
                                     getCurrentCycle( ) );
  }

  // Turning phase (and the backward dashes that go with a point behind).
  AngDeg        angNeck = angBody;  // not used by the movement
  SoccerCommand soc = predictCommandToMoveToPos( o, posTo, 1, DIST_BACK_RUN,
                                                 false, &pos, &vel, &angBody );
  AngDeg        ang = VecPosition::normalizeAngle( angBody - angDes );
  int           iSteps = 0;
  while( isTurn( soc ) || ( fabs( ang ) > ANG_BACK_DASH_IS_TURN &&
                            isDash( soc ) && soc.dPower < 0 ) )
  {
    if( ++iSteps > MAX_CYCLES_TO_POINT )
    {
      ERROR_LINE << "turning does not "
                 << "end; gave up after " << MAX_CYCLES_TO_POINT << " cycles";
      return iCycles;
    }
    iCycles++;
    predictStateAfterCommand( soc, &pos, &vel, &angBody, &angNeck, o );
    if( posTo.getDistanceTo( pos ) < dMaxDist )
    {
      Log.log( LOG_PREDICTION, "reached point during turning, vel %f: %d",
               vel.getMagnitude( ), iCycles );
      return iCycles;
    }
    soc = predictCommandToMoveToPos( o, posTo, 1, DIST_BACK_RUN, false, &pos,
                                     &vel, &angBody );
    ang = VecPosition::normalizeAngle( angBody - angDes );
  }

  Log.log( LOG_PREDICTION, "cycles after turning: %d (ang %f, %f) vel %f",
           iCycles, ang, angDes, vel.getMagnitude( ) );

  if( o == getAgentObjectType( ) )
  {
    iSteps = 0;
    while( pos.getDistanceTo( posTo ) > dMaxDist )
    {
      if( ++iSteps > MAX_CYCLES_TO_POINT )
      {
        ERROR_LINE << "point not "
                   << "reached; gave up after " << MAX_CYCLES_TO_POINT
                   << " cycles";
        break;
      }
      soc = predictCommandToMoveToPos( o, posTo, 1, DIST_BACK_RUN, false, &pos,
                                       &vel, &angBody );
      predictStateAfterCommand( soc, &pos, &vel, &angBody, &angNeck, o );
      iCycles++;
    }
  }
  else
  {
    VecPosition velRel = vel;
    iCycles += predictNrCyclesForDistance( o, pos.getDistanceTo( posTo ),
                                           velRel.rotate( -angBody ).getX( ) );
  }

  Log.log( LOG_PREDICTION, "total cycles: %d", iCycles );
  return iCycles;
}

SoccerCommand WorldModel::predictCommandToInterceptBall(
    ObjectT obj, SoccerCommand socClose, int *iCycles,
    VecPosition *posIntercept, const VecPosition *posIn,
    const VecPosition *velIn, const AngDeg *angBodyIn )
{
  const FeatureT feature = FEATURE_INTERCEPTION_POINT_BALL;
  // The cache holds the agent's interception from its current state; it
  // answers for nobody else and for no hypothetical state.
  bool bOwnState = obj == getAgentObjectType( ) && posIn == nullptr &&
                   velIn == nullptr && angBodyIn == nullptr;

  if( bOwnState && isFeatureRelevant( feature ) )
    return getCachedInterception( iCycles, posIntercept );

  int         iChosen = searchInterceptionCycle( obj, posIn, velIn, angBodyIn );
  VecPosition posBall = predictPosAfterNrCycles( OBJECT_BALL, iChosen );
  Log.log( LOG_INTERCEPTION, "choose %d cycles", iChosen );
  logCircle( DRAW_INTERCEPTION_POINT, posBall, 1.0 );
  m_interception.remember( posBall );
  if( iCycles != nullptr )
    *iCycles = iChosen;
  if( posIntercept != nullptr )
    *posIntercept = posBall;

  SoccerCommand soc;
  if( iChosen < CYCLES_CLOSE_INTERCEPT && ! socClose.isIllegal( ) )
  {
    Log.log( LOG_INTERCEPTION, "do close intercept" );
    soc = socClose;
    iChosen = 1;  // the close interception takes the ball next cycle
  }
  else
    soc = predictCommandToRunToBall( obj, posBall, iChosen );

  if( bOwnState )
    setFeature( feature, Feature( timeLastSeeMessage, timeLastSenseMessage,
                                  timeLastHearMessage, OBJECT_ILLEGAL,
                                  timeLastSeeMessage.getTime( ) + iChosen,
                                  VecPosition( 0, 0 ), soc ) );
  return soc;
}

SoccerCommand
WorldModel::getCachedInterception( int         *iCycles,
                                   VecPosition *posIntercept ) const
{
  const FeatureT feature = FEATURE_INTERCEPTION_POINT_BALL;
  Feature        featCached = getFeature( feature );
  int iLeft = std::max( 0, (int)featCached.getInfo( ) - getCurrentCycle( ) );
  if( iCycles != nullptr )
    *iCycles = iLeft;
  if( posIntercept != nullptr )
    *posIntercept = predictPosAfterNrCycles( OBJECT_BALL, iLeft );
  Log.log( LOG_INTERCEPTION, "intercept, use old info, feature %d: %d",
           (int)feature, iLeft );
  return featCached.getCommand( );
}

int WorldModel::searchInterceptionCycle( ObjectT obj, const VecPosition *posIn,
                                         const VecPosition *velIn,
                                         const AngDeg      *angBodyIn )
{
  double                 dMaxDist = getMaximalKickDist( obj );
  InterceptionCandidates candidates;
  candidates.posOld = m_interception.startSearch( getCurrentTime( ) );
  Log.log( LOG_TURN_PREDICTION, "old interception point: (%f,%f)",
           candidates.posOld.getX( ), candidates.posOld.getY( ) );

  VecPosition posStart = ( posIn != nullptr ) ? *posIn
                                              : getGlobalPosition( obj );
  VecPosition velStart = ( velIn != nullptr ) ? *velIn
                                              : getGlobalVelocity( obj );
  RunReach    reach( velStart.getMagnitude( ), getDashAccelerationBound( obj ),
                     SS->getPlayerSpeedMax( ), getPlayerDecay( obj ) );
  VecPosition posPrevBall( 0, 0 );
  for( int i = 0; i <= PS->getPlayerWhenToIntercept( ) &&
                  i <= candidates.iFirst + INTERCEPT_CYCLES_AFTER_FIRST &&
                  isInField( posPrevBall, INTERCEPT_FIELD_MARGIN );
       i++, reach.step( ) )
  {
    VecPosition posBall = predictPosAfterNrCycles( OBJECT_BALL, i );
    VecPosition velBall = ( i == 0 ) ? getGlobalVelocity( OBJECT_BALL )
                                     : posBall - posPrevBall;
    posPrevBall = posBall;

    VecPosition posPred = predictPosAfterNrCycles(
        obj, std::min( i, MAX_DRIFT_CYCLES ), 0 );
    // Out of reach even at top speed (the product keeps an unknown top
    // speed of 0 from dividing by zero).
    if( posPred.getDistanceTo( posBall ) >
            ( i + dMaxDist ) * getPlayerSpeedMax( obj ) ||
        ! isInField( posBall, INTERCEPT_FIELD_MARGIN ) )
      continue;
    // The run below is the costly part of the search: skipped where its
    // answer cannot matter, with the same choice as without.
    if( posStart.getDistanceTo( posBall ) >
            reach.getDistance( ) + dMaxDist + RUN_REACH_MARGIN ||
        ! candidates.mayChange( i, posBall, velBall, dMaxDist ) )
      continue;

    double dDist = predictPosAfterRunningTo( obj, posBall, i, posIn, velIn,
                                             angBodyIn )
                       .getDistanceTo( posBall );
    if( dDist >= dMaxDist )
    {
      Log.log( LOG_INTERCEPTION,
               "cannot intercept ball in %d cycles, dist %f, %f and %f", i,
               dDist, posBall.getX( ), posBall.getY( ) );
      continue;
    }

    Log.log( LOG_INTERCEPTION,
             "can intercept ball in %d cycles, dist %f, old %f obj %d", i,
             dDist, candidates.dDistOldMin, (int)obj );
    candidates.consider( i, dDist, posBall, velBall, dMaxDist );
  }
  return candidates.chosen( );
}

// No dash the predictions plan accelerates the player more than this: the
// largest power either way, the best direction's rate and at least full
// effort.
double WorldModel::getDashAccelerationBound( ObjectT obj ) const
{
  double dPowerMax = std::max( fabs( (double)SS->getMaxPower( ) ),
                               fabs( (double)SS->getMinPower( ) ) );
  double dRateMax = std::max(
      { 1.0, SS->getSideDashRate( ), SS->getBackDashRate( ) } );
  return getDashPowerRate( obj ) * dPowerMax *
         std::max( 1.0, getEffortMax( obj ) ) * dRateMax;
}

VecPosition WorldModel::predictPosAfterRunningTo(
    ObjectT obj, VecPosition posTo, int iCycles, const VecPosition *posIn,
    const VecPosition *velIn, const AngDeg *angBodyIn ) const
{
  AngDeg      angBody = ( angBodyIn != nullptr ) ? *angBodyIn
                                                 : getGlobalBodyAngle( obj );
  AngDeg      angNeck = getGlobalNeckAngle( obj );
  VecPosition pos = ( posIn != nullptr ) ? *posIn : getGlobalPosition( obj );
  VecPosition vel = ( velIn != nullptr ) ? *velIn : getGlobalVelocity( obj );
  for( int j = 0; j < iCycles; j++ )
  {
    SoccerCommand soc = predictCommandToMoveToPos( obj, posTo, iCycles - j,
                                                   DIST_BACK_RUN, false, &pos,
                                                   &vel, &angBody );
    predictStateAfterCommand( soc, &pos, &vel, &angBody, &angNeck, obj );
  }
  return pos;
}

SoccerCommand WorldModel::predictCommandToRunToBall( ObjectT     obj,
                                                     VecPosition posBall,
                                                     int         iCycles ) const
{
  VecPosition posPred = predictPosAfterNrCycles(
      obj, std::min( iCycles, MAX_DRIFT_CYCLES ), 0 );
  if( posBall.getDistanceTo( posPred ) < DIST_DRIFT_REACHES_BALL )
  {
    Log.log( LOG_INTERCEPTION, "intercept: do not move already close" );
    return SoccerCommand( CMD_ILLEGAL );
  }
  Log.log( LOG_INTERCEPTION, "intercept: move to (%f,%f)", posBall.getX( ),
           posBall.getY( ) );
  Log.log( LOG_ATTACK, "intercept: move to (%f,%f) in %d cycles",
           posBall.getX( ), posBall.getY( ), iCycles );
  // At our own dead balls, goal kicks aside, the player does not back up to
  // the ball: it turns and faces it.
  double dDistBack = ( isDeadBallUs( ) && ! isGoalKickUs( ) ) ? 0.0
                                                              : DIST_BACK_RUN;
  return predictCommandToMoveToPos( obj, posBall, iCycles, dDistBack, false,
                                    nullptr, nullptr, nullptr );
}
