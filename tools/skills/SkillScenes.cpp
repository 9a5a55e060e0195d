/*
 * Runs randomised trials of the agent's skills and scores them against the recorded true states. A
 * scene function draws one placement and returns it with two closures: the skill, which picks a
 * command each decision and leaves notes in the trial's record, and the judge, which later reads
 * those notes beside the truth. runSkillScene plays all the trials through one harness, finishes
 * it, and only then judges them, so the cases are kept until the end. Judges feed a shared Tally,
 * whose samples become medians. All draws come from one seeded generator, so their order is part
 * of what a seed means.
 */
#include "SkillScenes.h"
#include "FieldGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>

namespace
{

// Counts of one scene and the samples its medians come from.
struct Tally
{
  // Points at the caller's outcome, which has to outlive the tally.
  SceneOutcome                              *outcome;
  std::map<std::string, std::vector<double>> samples;

  // Called once per judged trial. A success in an ineligible trial is dropped, so iSuccesses
  // cannot exceed iEligible.
  void count( bool bEligible, bool bSuccess )
  {
    outcome->iEligible += bEligible ? 1 : 0;
    outcome->iSuccesses += ( bEligible && bSuccess ) ? 1 : 0;
  }
};

using Judge =
    std::function<void( const Trial &, const SceneHarness &, Tally & )>;

// One trial of a scene: where it starts, what the agent does, how long it
// may take, how long the outcome is watched, and how it is judged.
struct Case
{
  Placement place;
  Skill     skill;
  int       iMaxCycles;
  int       iFollowCycles;
  // Runs after all trials have been played, long after the scene function returned, so the
  // closures capture their targets by value.
  Judge     judge;
};

// Looks a note up without creating it. The default covers a trial in which the skill never wrote
// the key, and -1 then reads as "no prediction" in the judges.
double value( const Trial &trial, const char *strKey, double dDefault = -1 )
{
  auto it = trial.record.values.find( strKey );
  return it == trial.record.values.end( ) ? dDefault : it->second;
}

// The first decision notes the agent's kickable distance (its own type's).
void noteKickDist( WorldModel &wm, SkillRecord &record )
{
  // Later decisions leave the first value alone. The judges use it as the reach when they measure
  // the true distance to the ball.
  if( record.values.count( "kick_dist" ) == 0 )
    record.values["kick_dist"] = wm.getMaximalKickDist(
        wm.getAgentObjectType( ) );
}

double distAgentBall( const RecordedCycle &cycle, const RecordedPlayer &agent )
{
  return agent.pos.getDistanceTo( cycle.posBall );
}

// Wraps the difference before taking its size, so 170 and -170 are 20 degrees apart, not 340.
AngDeg angleDiff( AngDeg a, AngDeg b )
{
  return std::fabs( VecPosition::normalizeAngle( a - b ) );
}

// Passed by reference through all the cases of a run. Each draw advances the same generator, so
// adding or removing one in a scene function changes every later trial for that seed.
struct Random
{
  std::mt19937 rng;
  explicit Random( unsigned uSeed ) : rng( uSeed ) {}
  double operator( )( double dMin, double dMax )
  {
    return std::uniform_real_distribution<double>( dMin, dMax )( rng );
  }
};

// ---- kickTo -----------------------------------------------------------------

Case kickToCase( Random &random )
{
  Case c;
  c.place.posAgent = VecPosition( random( -25, 0 ), random( -15, 15 ) );
  c.place.angBody = random( -180, 180 );
  // The ball starts 0.6 m away, within 60 degrees of the body direction, so the skill can begin
  // kicking at once.
  c.place.posBall = c.place.posAgent +
                    VecPosition( 0.6, c.place.angBody + random( -60, 60 ),
                                 POLAR );
  double dDist = random( 10, 30 ), dEndSpeed = random( 0.5, 1.5 );
  // targets stay on the field
  VecPosition posTarget = c.place.posBall +
                          VecPosition( dDist, random( -180, 180 ), POLAR );
  posTarget = VecPosition(
      std::max( -50.0, std::min( 50.0, posTarget.getX( ) ) ),
      std::max( -32.0, std::min( 32.0, posTarget.getY( ) ) ) );
  // Measured again because the clamp can shorten the distance. A ball at y 15 with a target 30 m
  // straight up the y axis aims at 45, is clamped to 32, and leaves 17 m, which moves the sample
  // from the 20 to 30 group to the 10 to 20 group.
  dDist = posTarget.getDistanceTo( c.place.posBall );
  c.skill = [posTarget, dEndSpeed]( BasicPlayer &bp, WorldModel &wm,
                                    SkillRecord &record ) {
    // The first access creates the entry at zero, and the reference lets later decisions of the
    // trial add to the same count.
    double &dKicks = record.values["kicks"];
    if( ! wm.isBallKickable( ) )
    {
      // Before the first kick a ball out of reach does not end the trial; the skill goes on until
      // iMaxCycles.
      record.bDone = dKicks > 0;  // kicked away, or never reachable
      return SoccerCommand( CMD_ILLEGAL );
    }
    SoccerCommand soc = bp.kickTo( posTarget, dEndSpeed );
    // Other commands that kickTo may return are not counted as kicks, so they do not make a ball
    // out of reach end the trial.
    dKicks += soc.commandType == CMD_KICK ? 1 : 0;
    return soc;
  };
  c.iMaxCycles = 8;
  c.iFollowCycles = 50;
  c.judge = [posTarget, dDist]( const Trial &trial, const SceneHarness &h,
                                Tally &t ) {
    // Starting from the full distance makes a trial with no recorded cycle a failure, since dDist
    // is far above the 2 m limit.
    double dMiss = dDist;
    // Takes the closest approach over the whole path, so the ball need not stop at the target: one
    // that passes at 1.4 m and rolls on 6 m scores 1.4. The long follow time gives it the cycles
    // to get there.
    for( int i = trial.iStart; i <= trial.iLast; i++ )
      if( const RecordedCycle *cycle = h.truth( trial, i ) )
        dMiss = std::min( dMiss, cycle->posBall.getDistanceTo( posTarget ) );
    t.count( true, dMiss < 2.0 );
    t.samples[dDist < 20 ? "miss_10_20" : "miss_20_30"].push_back( dMiss );
  };
  return c;
}

// ---- intercept --------------------------------------------------------------

Case interceptCase( Random &random )
{
  Case c;
  c.place.posAgent = VecPosition( random( -20, 20 ), random( -12, 12 ) );
  AngDeg angFrom = random( -180, 180 );  // where the ball comes from
  double dSpeed = random( 1.0, 2.0 );
  c.place.posBall = c.place.posAgent +
                    VecPosition( random( 10, 16 ), angFrom, POLAR );
  // it passes 1.5 to 6 m beside the agent, out of reach unless it moves
  double      dSide = random( 1.5, 6 ) * ( random( 0, 1 ) < 0.5 ? -1 : 1 );
  // The aim point lies at right angles to the ball's bearing. With the agent at the origin,
  // angFrom 0, the ball at 12 m and dSide 3, the ball leaves (12, 0) for (0, 3), a direction of
  // about 166 degrees.
  VecPosition posPass = c.place.posAgent +
                        VecPosition( dSide, angFrom + 90, POLAR );
  c.place.velBall = VecPosition( dSpeed,
                                 ( posPass - c.place.posBall ).getDirection( ),
                                 POLAR );
  c.place.angBody = angFrom + random( -30, 30 );  // it sees the ball coming
  c.skill = []( BasicPlayer &bp, WorldModel &wm, SkillRecord &record ) {
    noteKickDist( wm, record );
    // The prediction is taken on the first decision only, since it is the yardstick for the whole
    // trial. It comes before the kickable test so that a trial ending at once has one too.
    if( record.values.count( "predicted" ) == 0 )
    {
      int iCycles = -1;
      // Only the cycle count is wanted here; the returned command is discarded. The count starts
      // at -1, which the judge treats as unreachable.
      wm.predictCommandToInterceptBall( wm.getAgentObjectType( ),
                                        bp.interceptClose( ), &iCycles );
      record.values["predicted"] = iCycles;
    }
    if( wm.isBallKickable( ) )
    {
      record.bDone = true;
      return SoccerCommand( CMD_ILLEGAL );
    }
    return bp.intercept( false );
  };
  c.iMaxCycles = 40;
  c.iFollowCycles = 1;
  c.judge = []( const Trial &trial, const SceneHarness &h, Tally &t ) {
    double dPredicted = value( trial, "predicted" );
    double dKickDist = value( trial, "kick_dist", 1.085 );
    int    iGot = -1;
    // Stops at the first cycle in which the true ball is within reach, counted from iStart, so a
    // ball in reach at the start gives 0.
    for( int i = trial.iStart; i <= trial.iLast && iGot < 0; i++ )
    {
      const RecordedCycle  *cycle = h.truth( trial, i );
      const RecordedPlayer *agent = h.agentTruth( trial, i );
      if( cycle != nullptr && agent != nullptr &&
          distAgentBall( *cycle, *agent ) <= dKickDist )
        iGot = i - trial.iStart;
    }
    // Predictions of 30 cycles or more are left out, so the latest allowed arrival, 29 + 2 = 31,
    // still fits within the 40 cycles of the trial.
    bool bReachable = dPredicted >= 0 && dPredicted < 30;
    // Two cycles of grace: with a prediction of 7, arriving at 9 succeeds and at 10 fails. The
    // late arrival still enters the "cycles" samples below.
    t.count( bReachable, iGot >= 0 && iGot <= dPredicted + 2 );
    if( bReachable )
    {
      t.samples["predicted_cycles"].push_back( dPredicted );
      if( iGot >= 0 )
        t.samples["cycles"].push_back( iGot );
    }
  };
  return c;
}

// ---- freezeBall -------------------------------------------------------------

Case freezeCase( Random &random )
{
  Case c;
  c.place.posAgent = VecPosition( random( -20, 20 ), random( -12, 12 ) );
  c.place.angBody = random( -180, 180 );
  AngDeg angFrom = c.place.angBody + random( -30, 30 );  // in view
  // rolls into reach from 4 m, passing 0.5 to 0.9 m beside the agent: in
  // reach, but it does not bump into it
  c.place.posBall = c.place.posAgent + VecPosition( 4, angFrom, POLAR );
  // The second draw picks the side on which the ball passes.
  double      dSide = random( 0.5, 0.9 ) * ( random( 0, 1 ) < 0.5 ? -1 : 1 );
  VecPosition posPass = c.place.posAgent +
                        VecPosition( dSide, angFrom + 90, POLAR );
  c.place.velBall = VecPosition( random( 0.6, 1.4 ),
                                 ( posPass - c.place.posBall ).getDirection( ),
                                 POLAR );
  c.skill = []( BasicPlayer &bp, WorldModel &wm, SkillRecord &record ) {
    if( ! wm.isBallKickable( ) )
      return SoccerCommand( CMD_ILLEGAL );  // waits for the ball
    // one kick stops it when the power it takes is within the maximum and
    // the stopped ball stays well within reach (else freezeBall keeps the
    // ball moving on purpose, to put it inside the reach)
    double        dPower = wm.getKickPowerForSpeed( wm.getBallSpeed( ) );
    // A trial kick straight against the ball's motion, used only for the prediction below and
    // never sent. Kick angles are relative to the body, so a ball moving at 30 degrees with the
    // body at 90 needs 30 + 180 - 90 = 120.
    SoccerCommand socStop( CMD_KICK, dPower,
                           VecPosition::normalizeAngle(
                               wm.getBallDirection( ) + 180 -
                               wm.getAgentGlobalBodyAngle( ) ) );
    VecPosition   posStopped;
    wm.predictBallInfoAfterCommand( socStop, &posStopped, nullptr );
    // Compares predicted positions of both ball and agent, because the agent may also have moved
    // by the time the kick takes effect.
    bool bInReach = posStopped.getDistanceTo( wm.predictAgentPos( 1, 0 ) ) <
                    0.8 * wm.getMaximalKickDist( wm.getAgentObjectType( ) );
    record.values["stoppable"] = dPower >= 0 && dPower <= 100 && bInReach ? 1
                                                                          : 0;
    // The skill gets a single command from freezeBall, so the judge measures one kick rather than
    // a series.
    record.bDone = true;
    return bp.freezeBall( );
  };
  c.iMaxCycles = 12;
  c.iFollowCycles = 2;
  c.judge = []( const Trial &trial, const SceneHarness &h, Tally &t ) {
    // The effect of the last command shows in the cycle after iEnd; the follow cycles keep the
    // recording going that far.
    const RecordedCycle  *after = h.truth( trial, trial.iEnd + 1 );
    const RecordedPlayer *agent = h.agentTruth( trial, trial.iEnd + 1 );
    // If the ball never came into reach, "stoppable" was never written and the default of 0 makes
    // the trial ineligible.
    bool                  bEligible = value( trial, "stoppable", 0 ) > 0;
    bool   bKicked = agent != nullptr && ( agent->uState & STATE_KICK ) != 0;
    // A missing cycle reads as 99, far over the limit, so it cannot pass as a stopped ball.
    double dSpeed = after != nullptr ? after->velBall.getMagnitude( ) : 99;
    t.count( bEligible, bKicked && dSpeed < 0.1 );
    if( bEligible )
      t.samples["speed_after"].push_back( dSpeed );
  };
  return c;
}

// ---- turnWithBallTo ---------------------------------------------------------

Case turnWithBallCase( Random &random )
{
  Case c;
  c.place.posAgent = VecPosition( random( -20, 20 ), random( -12, 12 ) );
  c.place.angBody = random( -180, 180 );
  c.place.posBall = c.place.posAgent +
                    VecPosition( 0.6, c.place.angBody + random( -45, 45 ),
                                 POLAR );
  double dTurn = random( 90, 180 ) * ( random( 0, 1 ) < 0.5 ? -1 : 1 );
  AngDeg angTo = VecPosition::normalizeAngle( c.place.angBody + dTurn );
  c.skill = [angTo]( BasicPlayer &bp, WorldModel &wm, SkillRecord &record ) {
    noteKickDist( wm, record );
    // Both conditions are needed: a body that has turned but lost the ball does not end the trial.
    if( angleDiff( wm.getAgentGlobalBodyAngle( ), angTo ) < 5 &&
        wm.isBallKickable( ) )
    {
      record.bDone = true;
      return SoccerCommand( CMD_ILLEGAL );
    }
    return bp.turnWithBallTo( angTo, 45, 0.5 );
  };
  c.iMaxCycles = 15;
  c.iFollowCycles = 1;
  c.judge = [angTo, dTurn]( const Trial &trial, const SceneHarness &h,
                            Tally &t ) {
    const RecordedCycle  *cycle = h.truth( trial, trial.iEnd + 1 );
    const RecordedPlayer *agent = h.agentTruth( trial, trial.iEnd + 1 );
    // Judged on the true state with 10 degrees allowed, wider than the 5 at which the skill stops,
    // since the skill decides from the agent's own estimate.
    bool                  bOk = cycle != nullptr && agent != nullptr &&
               angleDiff( agent->angBody, angTo ) < 10 &&
               distAgentBall( *cycle, *agent ) <=
                   value( trial, "kick_dist", 1.085 );
    t.count( true, bOk );
    // Grouped by the size of the turn asked for, in either direction. Failed trials add their
    // cycles too.
    t.samples[std::fabs( dTurn ) < 135 ? "cycles_90_135" : "cycles_135_180"]
        .push_back( trial.iEnd - trial.iStart + 1 );
  };
  return c;
}

// ---- dribble ----------------------------------------------------------------

Case dribbleCase( Random &random )
{
  Case c;
  c.place.posAgent = VecPosition( random( -35, -15 ), random( -15, 15 ) );
  AngDeg ang = random( -60, 60 );  // the line, towards the other goal
  c.place.angBody = ang;
  c.place.posBall = c.place.posAgent + VecPosition( 0.6, ang, POLAR );
  VecPosition posStart = c.place.posAgent;
  c.skill = [posStart, ang]( BasicPlayer &bp, WorldModel &wm,
                             SkillRecord &record ) {
    VecPosition posRel = wm.getAgentGlobalPosition( ) - posStart;
    // Projects the distance covered onto the line, so running aside does not count as progress: 21
    // m at 15 degrees off gives 20.3 and ends the trial, while 25 m at 40 degrees off gives only
    // 19.2.
    if( posRel.getMagnitude( ) * cosDeg( posRel.getDirection( ) - ang ) >= 20 )
    {
      record.bDone = true;
      return SoccerCommand( CMD_ILLEGAL );
    }
    // as a role does: the dribble kicks a ball in reach, and the agent runs
    // after it otherwise
    if( ! wm.isBallKickable( ) )
      return bp.intercept( false );
    return bp.dribble( ang, DRIBBLE_WITHBALL );
  };
  c.iMaxCycles = 80;
  c.iFollowCycles = 1;
  c.judge = [posStart, ang]( const Trial &trial, const SceneHarness &h,
                             Tally &t ) {
    // Keeps the worst separation of the whole run, up to the cycle after the last command. A
    // single moment beyond 3 m fails the trial even if the ball is caught up with later.
    double dFarthest = 0;
    for( int i = trial.iStart; i <= trial.iEnd + 1; i++ )
    {
      const RecordedCycle  *cycle = h.truth( trial, i );
      const RecordedPlayer *agent = h.agentTruth( trial, i );
      if( cycle != nullptr && agent != nullptr )
        dFarthest = std::max( dFarthest, distAgentBall( *cycle, *agent ) );
    }
    // arrived: 20 m along the line (1 m short allowed for the agent's own
    // position error); how far it drifted aside is reported, not judged, as
    // the dribble keeps its body within its angle threshold of the line
    const RecordedPlayer *agent = h.agentTruth( trial, trial.iEnd + 1 );
    // The zero vector only keeps the arithmetic below defined when the agent is missing; bArrived
    // tests the pointer itself.
    VecPosition           posRel = agent != nullptr ? agent->pos - posStart
                                                    : VecPosition( 0, 0 );
    AngDeg                angRel = posRel.getDirection( ) - ang;
    bool                  bArrived = agent != nullptr &&
                    posRel.getMagnitude( ) * cosDeg( angRel ) >= 19.0;
    t.count( true, bArrived && dFarthest <= 3.0 );
    t.samples["farthest_ball"].push_back( dFarthest );
    // The part of the movement across the line, without its sign: 21 m at 15 degrees off is about
    // 5.4 m aside.
    t.samples["sideways"].push_back(
        std::fabs( posRel.getMagnitude( ) * sinDeg( angRel ) ) );
    t.samples["cycles"].push_back( trial.iEnd - trial.iStart + 1 );
  };
  return c;
}

// ---- the goalie's catch -------------------------------------------------------

// The server marks a catch it carried out with the catch flag alone, a
// refused or missed one with the catch fault flag too (without a referee the
// ball is not held afterwards, so its motion says nothing).
bool isCaught( const Trial &trial, const SceneHarness &h )
{
  // Scans to iLast rather than iEnd, so that a catch flag showing up in the cycles watched after
  // the last command still counts. One clean catch in any cycle is enough.
  for( int i = trial.iStart; i <= trial.iLast; i++ )
  {
    const RecordedPlayer *agent = h.agentTruth( trial, i );
    if( agent != nullptr && ( agent->uState & STATE_CATCH ) != 0 &&
        ( agent->uState & STATE_CATCH_FAULT ) == 0 )
      return true;
  }
  return false;
}

// The goalie's answer to a shot: the catch once the ball is in its area
// (which ends the skill), its interception until then.
SoccerCommand catchOrIntercept( BasicPlayer &bp, WorldModel &wm,
                                SkillRecord &record )
{
  if( wm.isBallCatchable( ) )
  {
    // Set before the result is known, so the goalie gets one attempt and a missed catch is not
    // tried again.
    record.bDone = true;
    return bp.catchBall( );
  }
  return bp.intercept( true );
}

// A shot from posBall at dSpeed towards the goal line at height dAimY.
VecPosition shotVelocity( VecPosition posBall, double dAimY, double dSpeed )
{
  // The agent's own goal lies at negative x, hence the minus sign.
  VecPosition posAim( -PITCH_HALF_LENGTH, dAimY );
  return VecPosition( dSpeed, ( posAim - posBall ).getDirection( ), POLAR );
}

Case goalieCase( Random &random )
{
  Case c;
  c.place.posAgent = VecPosition( -50, random( -3, 3 ) );
  c.place.posBall = VecPosition( random( -35, -25 ), random( -15, 15 ) );
  c.place.angBody = ( c.place.posBall - c.place.posAgent ).getDirection( );
  double dAimY = random( -6, 6 );  // on target
  c.place.velBall = shotVelocity( c.place.posBall, dAimY, random( 2.0, 2.7 ) );
  c.skill = []( BasicPlayer &bp, WorldModel &wm, SkillRecord &record ) {
    // Decided once, at the first decision. The ball must be interceptable and the meeting point
    // must lie in the own penalty area, as a goalie may not use its hands outside it.
    if( record.values.count( "reachable" ) == 0 )
    {
      int         iCycles = -1;
      VecPosition pos = bp.getInterceptionPointBall( &iCycles, true );
      record.values["reachable"] = iCycles >= 0 && wm.isInOwnPenaltyArea( pos )
                                       ? 1
                                       : 0;
      record.values["predicted"] = iCycles;
    }
    return catchOrIntercept( bp, wm, record );
  };
  c.iMaxCycles = 30;
  c.iFollowCycles = 3;
  c.judge = []( const Trial &trial, const SceneHarness &h, Tally &t ) {
    bool bCaught = isCaught( trial, h );
    bool bEligible = value( trial, "reachable", 0 ) > 0;
    // A catch made against the first prediction is not counted, so the rate covers only shots
    // judged reachable at the start.
    t.count( bEligible, bCaught );
    if( bEligible )
      t.samples["predicted_cycles"].push_back( value( trial, "predicted" ) );
  };
  return c;
}

// ---- the goalie's save: from its guard place, any shot on target ---------------

Case saveCase( Random &random )
{
  Case c;
  c.place.posBall = VecPosition( random( -40, -34 ), random( -14, 14 ) );
  // The ball has to be placed first, because the guard point and then the body angle are worked
  // out from it.
  c.place.posAgent = BasicPlayer::getGoalieGuardPoint( c.place.posBall );
  c.place.angBody = ( c.place.posBall - c.place.posAgent ).getDirection( );
  // anywhere between the posts, as a shooter aims away from the keeper
  double dAimY = random( -6.5, 6.5 );
  c.place.velBall = shotVelocity( c.place.posBall, dAimY, random( 2.4, 2.9 ) );
  c.skill = []( BasicPlayer &bp, WorldModel &wm, SkillRecord &record ) {
    if( wm.isBallCatchable( ) )
    {
      record.bDone = true;
      return bp.catchBall( );
    }
    // Chosen anew at each decision, so the goalie changes between saving and intercepting as its
    // view of the ball's path changes.
    return bp.isBallHeadingIntoOwnGoal( ) ? bp.saveShot( ) : bp.intercept( true );
  };
  c.iMaxCycles = 20;
  c.iFollowCycles = 3;
  c.judge = []( const Trial &trial, const SceneHarness &h, Tally &t ) {
    // Unlike the goalie scene, every judged shot is eligible, including those no keeper could
    // reach, so the two rates are not comparable.
    t.count( true, isCaught( trial, h ) );
  };
  return c;
}

// ---- moving backwards -----------------------------------------------------------

Case backwardCase( Random &random )
{
  Case c;
  c.place.posAgent = VecPosition( random( -20, 20 ), random( -12, 12 ) );
  c.place.angBody = random( -180, 180 );
  // The ball lies ahead while the target lies directly behind, so the agent can keep facing the
  // ball as it moves away.
  c.place.posBall = c.place.posAgent + VecPosition( 5, c.place.angBody, POLAR );
  // far enough behind that the agent is still on its way when it is judged
  // (past the point it would turn round)
  VecPosition posTo = c.place.posAgent +
                      VecPosition( 10, c.place.angBody + 180, POLAR );
  // Never sets bDone; the trial runs until iMaxCycles and is judged in mid-movement.
  c.skill = [posTo]( BasicPlayer &bp, WorldModel &, SkillRecord & ) {
    return bp.moveToPos( posTo, 30, 10, true );
  };
  c.iMaxCycles = 8;
  c.iFollowCycles = 1;
  c.judge = []( const Trial &trial, const SceneHarness &h, Tally &t ) {
    const RecordedPlayer *start = h.agentTruth( trial, trial.iStart );
    const RecordedPlayer *end = h.agentTruth( trial, trial.iEnd + 1 );
    // A missing state counts as a failure and adds no sample.
    if( start == nullptr || end == nullptr )
      return t.count( true, false );
    VecPosition moved = end->pos - start->pos;
    // Projects the movement onto the starting body direction, so going backwards is negative: 3 m
    // at 170 degrees from it gives about -2.95. An agent that turned round and ran forwards would
    // score the same, which is why the body angle is tested as well.
    double      dAlongBody = moved.getMagnitude( ) *
                        cosDeg( moved.getDirection( ) - start->angBody );
    t.count( true, dAlongBody < -1.0 &&
                       angleDiff( end->angBody, start->angBody ) < 30 );
    t.samples["moved_along_body"].push_back( dAlongBody );
  };
  return c;
}

struct SceneKind
{
  const char                     *strName;
  std::function<Case( Random & )> make;
  // Copied into the harness options, so the scene and not the caller decides whether the agent is
  // a goalie.
  bool                            bGoalie;
};

// The one list of scenes: both the name lookup and sceneNames read it, so a new scene needs only
// an entry here.
const SceneKind SCENES[] = {
  { "kickto", kickToCase, false },
  { "intercept", interceptCase, false },
  { "freeze", freezeCase, false },
  { "turnwithball", turnWithBallCase, false },
  { "dribble", dribbleCase, false },
  { "goalie", goalieCase, true },
  { "save", saveCase, true },
  { "backward", backwardCase, false },
};

// Takes a copy because it sorts. An even count averages the middle two, so 2, 4, 6, 9 gives 5; an
// empty list gives -1.
double median( std::vector<double> values )
{
  if( values.empty( ) )
    return -1;
  std::sort( values.begin( ), values.end( ) );
  size_t n = values.size( );
  return n % 2 == 1 ? values[n / 2] : ( values[n / 2 - 1] + values[n / 2] ) / 2;
}

}  // namespace

const std::vector<std::string> &sceneNames( )
{
  // Built on the first call and kept for the rest of the program, so the returned reference stays
  // valid.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for( const SceneKind &kind : SCENES )
      v.push_back( kind.strName );
    return v;
  }( );
  return names;
}

// Returns false with a message in pstrError for an unknown name or a harness failure. An unknown
// name leaves the outcome untouched; a harness failure leaves it reset with only iTrials filled
// in.
bool runSkillScene( const std::string &strName, SceneOptions options,
                    int iTrials, unsigned uSeed, SceneOutcome *outcome,
                    std::string *pstrError )
{
  const SceneKind *kind = nullptr;
  for( const SceneKind &k : SCENES )
    if( strName == k.strName )
      kind = &k;
  if( kind == nullptr )
  {
    *pstrError = "no scene " + strName;
    return false;
  }
  // Overrides whatever the caller set, and has to come before the harness is constructed from
  // these options.
  options.bGoalie = kind->bGoalie;
  options.uSeed = uSeed;
  Random             random( uSeed );
  std::vector<Case>  cases;
  std::vector<Trial> trials;
  SceneHarness       harness( options );
  *outcome = SceneOutcome( );
  outcome->iTrials = iTrials;
  for( int i = 0; i < iTrials; i++ )
  {
    cases.push_back( kind->make( random ) );
    // Valid only until the next push_back, which may move the vector's elements.
    const Case &c = cases.back( );
    trials.push_back(
        harness.runTrial( c.place, c.skill, c.iMaxCycles, c.iFollowCycles ) );
    // A negative session marks a trial the harness could not run; the whole scene is then given
    // up, with no partial result.
    if( trials.back( ).iSession < 0 )
    {
      *pstrError = harness.error( );
      return false;
    }
  }
  // The judges read the recorded truth, so judging waits until the harness has finished
  // successfully.
  if( ! harness.finish( ) )
  {
    *pstrError = harness.error( );
    return false;
  }
  Tally tally{ outcome, {} };
  for( size_t i = 0; i < trials.size( ); i++ )
  {
    // Such trials are neither successes nor failures; they show only as the gap between trials and
    // ready. The test also guarantees the judges a valid iStart.
    if( ! trials[i].bReady || trials[i].iStart < 0 )
      continue;
    outcome->iReady++;
    cases[i].judge( trials[i], harness, tally );
  }
  // A sample name exists only once a value was pushed under it, so a scene with no eligible trial
  // simply lacks that median.
  for( const auto &samples : tally.samples )
    outcome->medians["median_" + samples.first] = median( samples.second );
  return true;
}

std::string formatOutcome( const std::string  &strName,
                           const SceneOutcome &outcome )
{
  // Reused for the head of the line and then for each median. snprintf cuts off a piece that would
  // not fit instead of writing past the end.
  char str[128];
  snprintf( str, sizeof( str ),
            "scene=%s trials=%d ready=%d eligible=%d successes=%d rate=%.3f",
            strName.c_str( ), outcome.iTrials, outcome.iReady,
            outcome.iEligible, outcome.iSuccesses, outcome.rate( ) );
  std::string strLine = str;
  for( const auto &m : outcome.medians )
  {
    // The leading space separates the fields, giving for example " median_cycles=7.500".
    snprintf( str, sizeof( str ), " %s=%.3f", m.first.c_str( ), m.second );
    strLine += str;
  }
  return strLine;
}
