// The field players' choices with the ball on small hand-made pictures: a
// long ball under pressure up to midfield, a pass back under pressure, a
// restart (played out by its kicker while still at the ball) and the
// kick-off played as passes to a free teammate; without it, the cover's
// challenge of a carrier that comes at it.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PlayerScene.h"

namespace
{

// A whole field player of ours, deciding with its own roles.
struct FieldPlayerScene : PlayerScene
{
  explicit FieldPlayerScene( int iNumber ) : PlayerScene( iNumber )
  {
    s.scene.SS.setSimulatorStep( 1 );
    startPlayer( );
    s.scene.formations.setPlayerInFormation( iNumber - 1 );
  }

  void setTeammate( int iNumber, VecPosition pos )
  {
    s.scene.setPlayer( SoccerTypes::getTeammateObjectFromIndex( iNumber - 1 ),
                       pos, s.wm.getCurrentCycle( ) );
  }

  // The body command a midfielder (or an attacker) queues in this picture.
  SoccerCommand decide( bool bAttacker = false )
  {
    act.emptyQueue( );
    if( bAttacker )
      player->Quellor_attacker( );
    else
      player->Quellor_midfielder( );
    return act.getPrimaryCommand( );
  }

  // Where the ball heads after the command.
  VecPosition ballVelAfter( SoccerCommand soc ) const
  {
    VecPosition vel;
    s.ballAfter( soc, &vel );
    return vel;
  }

  // How far (degrees) the ball's way after the command is off the way from
  // the ball to posTo.
  AngDeg angleOffWayTo( SoccerCommand soc, VecPosition posTo ) const
  {
    AngDeg angTo = ( posTo - s.wm.getBallPos( ) ).getDirection( );
    return fabs( VecPosition::normalizeAngle(
        ballVelAfter( soc ).getDirection( ) - angTo ) );
  }
};

TEST( WithTheBall, UnderPressureUpToMidfieldWithoutAPassItIsKickedLong )
{
  struct Case
  {
    const char *strName;
    VecPosition posAgent;
    VecPosition posOpp;
    bool        bAttacker;
    bool        bCleared;
  };
  const std::vector<Case> cases = {
    { "pressed in the own third", { -35, 10 }, { -33, 11 }, false, true },
    { "pressed in the own half", { -10, -5 }, { -7, -4 }, false, true },
    { "pressed just past halfway", { 8, -5 }, { 10, -4 }, false, true },
    { "free in the own half", { -10, -5 }, { 5, -4 }, false, false },
    { "pressed near their box", { 20, -5 }, { 22, -4 }, false, false },
    // an attacker takes on its man everywhere but in our own third
    { "attacker pressed in the own half", { -10, -5 }, { -7, -4 }, true,
      false },
    { "attacker pressed in the own third", { -35, 10 }, { -33, 11 }, true,
      true },
  };
  for( const Case &c : cases )
  {
    FieldPlayerScene k( c.bAttacker ? 10 : 6 );
    k.s.setAgent( c.posAgent, 0 );
    k.s.setBall( c.posAgent + VecPosition( 0.5, 0 ) );
    k.s.setOpponent( 7, c.posOpp, 180 );
    k.s.setOpponent( 1, VecPosition( 50, 0 ) );
    SoccerCommand soc = k.decide( c.bAttacker );
    // a clearance sends the ball off fast and upfield; a dribble keeps it
    // close
    VecPosition vel = k.ballVelAfter( soc );
    bool bCleared = soc.commandType == CMD_KICK && vel.getMagnitude( ) > 1.5 &&
                    vel.getX( ) > 0;
    EXPECT_EQ( bCleared, c.bCleared ) << c.strName << ": " << k.s.text( soc );
  }
}

// Pressed in midfield, the holder passes to a free teammate behind it
// rather than dribble into the presser; with time on the ball it looks
// forward only.
TEST( WithTheBall, PressedItPassesToAFreeTeammateBehind )
{
  struct Case
  {
    const char *strName;
    VecPosition posOpp;
    bool        bPassBack;
  };
  const std::vector<Case> cases = {
    { "pressed", { 3, 1 }, true },
    { "free", { 15, 1 }, false },
  };
  const VecPosition posAgent( 0, 0 ), posMate( -12, 10 );
  for( const Case &c : cases )
  {
    FieldPlayerScene k( 6 );
    k.s.setAgent( posAgent, 0 );
    k.s.setBall( posAgent + VecPosition( 0.5, 0 ) );
    k.setTeammate( 3, posMate );
    k.s.setOpponent( 7, c.posOpp, 180 );
    k.s.setOpponent( 5, VecPosition( 25, -10 ) );  // keeps the offside line
    k.s.setOpponent( 1, VecPosition( 50, 0 ) );
    SoccerCommand soc = k.decide( );
    VecPosition   vel = k.ballVelAfter( soc );
    bool bPassBack = soc.commandType == CMD_KICK && vel.getMagnitude( ) > 1.0 &&
                     k.angleOffWayTo( soc, posMate ) < 10;
    EXPECT_EQ( bPassBack, c.bPassBack )
        << c.strName << ": " << k.s.text( soc ) << " " << vel;
  }
}

TEST( WithTheBall, AnOwnFreeKickIsAPassToTheFreeTeammate )
{
  FieldPlayerScene k( 6 );
  k.s.wm.setPlayMode( PM_FREE_KICK_LEFT );
  k.s.setAgent( VecPosition( 0, 0 ), 0 );
  k.s.setBall( VecPosition( 0.5, 0 ) );
  k.setTeammate( 10, VecPosition( 12, 14 ) );  // free
  k.s.setOpponent( 5, VecPosition( 25, -10 ) );  // keeps the offside line
  k.s.setOpponent( 1, VecPosition( 50, 0 ) );
  SoccerCommand soc = k.decide( );
  ASSERT_EQ( soc.commandType, CMD_KICK ) << k.s.text( soc );
  EXPECT_LT( k.angleOffWayTo( soc, VecPosition( 12, 14 ) ), 10 )
      << k.s.text( soc ) << " " << k.ballVelAfter( soc );
}

// The first kick of a restart often only places the ball and starts play;
// the kicker, still at the ball, then plays the restart out with a pass
// (once it has run after the ball it may not touch it again before somebody
// else has). The same picture in open play, with the opponent not near, is a
// dribble: a pass back is for a holder under pressure.
TEST( WithTheBall, TheRestartKickerStillAtTheBallPlaysTheRestartOut )
{
  struct Case
  {
    const char *strName;
    bool        bAfterRestartKick;
    bool        bPass;
  };
  const std::vector<Case> cases = {
    { "after the restart's first kick", true, true },
    { "in open play", false, false },
  };
  const VecPosition posAgent( 0, 0 ), posMate( -12, 10 );
  for( const Case &c : cases )
  {
    FieldPlayerScene k( 6 );
    k.s.setNow( 100 );
    auto setPicture = [&]( ) {
      k.s.setAgent( posAgent, 0 );
      k.s.setBall( posAgent + VecPosition( 0.5, 0 ) );
      k.setTeammate( 3, posMate );
      k.s.setOpponent( 7, VecPosition( 10, -8 ), 180 );
      k.s.setOpponent( 5, VecPosition( 25, -10 ) );  // keeps the offside line
      k.s.setOpponent( 1, VecPosition( 50, 0 ) );
    };
    if( c.bAfterRestartKick )
    {
      k.s.wm.setPlayMode( PM_FREE_KICK_LEFT );
      setPicture( );
      ASSERT_EQ( k.decide( ).commandType, CMD_KICK ) << c.strName;
    }
    k.s.setNow( 101 );
    k.s.wm.setPlayMode( PM_PLAY_ON );
    setPicture( );
    SoccerCommand soc = k.decide( );
    VecPosition   vel = k.ballVelAfter( soc );
    bool bPass = soc.commandType == CMD_KICK && vel.getMagnitude( ) > 1.0 &&
                 k.angleOffWayTo( soc, posMate ) < 10;
    EXPECT_EQ( bPass, c.bPass ) << c.strName << ": " << k.s.text( soc ) << " "
                                << vel;
  }
}

TEST( WithTheBall, TheKickOffGoesToAFreeTeammate )
{
  FieldPlayerScene k( 10 );
  k.s.setNow( 100 );
  k.s.wm.setPlayMode( PM_KICK_OFF_LEFT );
  k.s.setAgent( VecPosition( -0.5, 0 ), 0 );
  k.s.setBall( VecPosition( 0, 0 ) );
  k.setTeammate( 7, VecPosition( -12, 8 ) );
  k.setTeammate( 1, VecPosition( -50, 0 ) );
  k.s.setOpponent( 9, VecPosition( 9.5, 0 ) );
  k.act.emptyQueue( );
  k.player->Quellor_attacker( );
  SoccerCommand soc = k.act.getPrimaryCommand( );
  ASSERT_EQ( soc.commandType, CMD_KICK ) << k.s.text( soc );
  VecPosition vel = k.ballVelAfter( soc );
  EXPECT_LT( k.angleOffWayTo( soc, VecPosition( -12, 8 ) ), 10 )
      << k.s.text( soc ) << " " << vel;
  // a pass, not the old full-power kick backwards
  EXPECT_LT( vel.getMagnitude( ), 2.5 ) << k.s.text( soc );
}

}  // namespace

// The cover between the carrier and the goal: a carrier that comes within
// a few metres of it is challenged from the front, while the teammate
// behind the carrier goes for the ball too; a cover level with the carrier
// drops to its place between the ball and the goal.
TEST( WithoutTheBall, TheCoverChallengesACarrierThatComesAtIt )
{
  struct Case
  {
    const char *strName;
    VecPosition posAgent;
    bool        bChallenge;
  };
  const VecPosition posBall( -28.1, 0 );
  const std::vector<Case> cases = {
    { "carrier close in front", { -30.5, 0 }, true },
    { "carrier coming at the cover in its place", { -31.1, 0 }, true },
    { "level with the carrier", { -27.6, 2.5 }, false },
  };
  for( const Case &c : cases )
  {
    FieldPlayerScene k( 6 );
    k.s.setAgent( c.posAgent, 0 );
    k.s.setOpponent( 9, VecPosition( -27.5, 0 ), 180 );
    k.s.setOpponent( 1, VecPosition( 50, 0 ) );
    k.setTeammate( 3, VecPosition( -26.9, 0.6 ) );  // at the carrier's back
    k.s.setBall( posBall, VecPosition( -0.2, 0 ) );
    SoccerCommand soc = k.decide( );
    double dCloser = c.posAgent.getDistanceTo( posBall ) -
                     k.s.agentAfter( soc ).getDistanceTo( posBall );
    EXPECT_EQ( soc.commandType == CMD_DASH && dCloser > 0.3, c.bChallenge )
        << c.strName << ": " << k.s.text( soc ) << ", " << dCloser;
  }
}
