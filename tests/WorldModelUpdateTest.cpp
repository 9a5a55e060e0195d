#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "CaptureStream.h"
#include "WorldModel.h"
#include "WorldModelTestPeer.h"

namespace
{

std::string senseText( int iCycle, int iDash = 0, int iKick = 0 )
{
  return "(sense_body " + std::to_string( iCycle ) +
         " (view_mode high normal) (stamina 8000 1) (speed 0 0) (head_angle 0)"
         " (kick " + std::to_string( iKick ) + ") (dash " +
         std::to_string( iDash ) + ") (turn 0) (say 0)"
         " (turn_neck 0) (catch 0) (move 0) (change_view 0) (arm (movable 0)"
         " (expires 0) (target 0 0) (count 0)) (focus (target none) (count 0))"
         " (tackle (expires 0) (count 0)))";
}

// Looking along the x axis at the right goal line from (-2.5, 0), the ball
// 10 m ahead.
std::string seeText( int iCycle )
{
  return "(see " + std::to_string( iCycle ) +
         " ((f r 0) 60 0) ((f r t 10) 60.8 -9) ((b) 10 0) ((l r) 55 90))";
}

// The same place and view, the ball at the agent's feet.
std::string seeBallAtFeetText( int iCycle )
{
  return "(see " + std::to_string( iCycle ) +
         " ((f r 0) 60 0) ((f r t 10) 60.8 -9) ((b) 0.6 0) ((l r) 55 90))";
}

// The agent these tests' own models play: number 5 of the left side.
void setAgentFive( WorldModel &model )
{
  model.setSide( SIDE_LEFT );
  model.setAgentObjectType( OBJECT_TEAMMATE_5 );
  model.setPlayerNumber( 5 );
}

// A body or visual message of cycle iCycle, stored as the sensing does.
void storeSense( WorldModel &model, const std::string &strMsg, int iCycle )
{
  model.storeSenseMessage( strMsg.c_str( ) );
  model.setTimeLastSenseMessage( Time( iCycle, 0 ) );
}

void storeSee( WorldModel &model, const std::string &strMsg, int iCycle )
{
  model.storeSeeMessage( strMsg.c_str( ) );
  model.setTimeLastSeeMessage( Time( iCycle, 0 ) );
}

struct UpdateFixture : public ::testing::Test
{
  ServerSettings SS;
  PlayerSettings PS;
  Formations     formations{ SOURCE_DIR "/formations.conf", FT_INITIAL, 4 };
  WorldModel     wm{ &SS, &PS, &formations };

  void SetUp( ) override
  {
    wm.setSide( SIDE_LEFT );
    wm.setTeamName( "Us" );
    wm.setAgentObjectType( OBJECT_TEAMMATE_5 );
    wm.setPlayerNumber( 5 );
  }

  void receiveSense( Time t, int iDash = 0 )
  {
    ASSERT_TRUE( wm.storeSenseMessage( senseText( t.getTime( ), iDash ).c_str( ) ) );
    wm.setTimeLastSenseMessage( t );
  }

  void receiveSee( Time t )
  {
    ASSERT_TRUE( wm.storeSeeMessage( seeText( t.getTime( ) ).c_str( ) ) );
    wm.setTimeLastSeeMessage( t );
  }
};

using WorldModelUpdate = UpdateFixture;

TEST_F( WorldModelUpdate, PendingMessagesAreAppliedInTimeOrder )
{
  struct Case
  {
    const char *strName;
    int  iSense, iSee;
    bool bResult;
    int  iSenseApplied, iSeeApplied;
    bool bSeeAppliedLast;     // the visual message was applied last
  };
  const std::vector<Case> cases = {
    { "same time: body first, then visual", 10, 10, true,  10, 10, true  },
    { "visual of the earlier cycle first",  10,  9, true,  10,  9, false },
    { "visual ahead of the body: wait",     10, 11, false,  9, -1, false },
  };
  for( const Case &c : cases )
  {
    WorldModel model( &SS, &PS, &formations );
    setAgentFive( model );
    // Before kick-off a body update puts the ball on the centre spot.
    storeSense( model, senseText( 9 ), 9 );
    ASSERT_TRUE( model.updateAll( ) );

    storeSee( model, seeText( c.iSee ), c.iSee );
    storeSense( model, senseText( c.iSense ), c.iSense );
    EXPECT_EQ( model.updateAll( ), c.bResult ) << c.strName;
    EXPECT_EQ( model.getTimeLastSenseMessage( ), Time( c.iSenseApplied, 0 ) )
        << c.strName;
    EXPECT_EQ( model.getTimeLastSeeMessage( ), Time( c.iSeeApplied, 0 ) )
        << c.strName;
    // Before kick-off the ball lies on the centre spot whatever was seen;
    // only its relative position tells which update came last: the seen
    // one, or the one the body update derived from the centre spot.
    EXPECT_EQ( model.getBallPos( ), VecPosition( 0, 0 ) ) << c.strName;
    if( c.bSeeAppliedLast )
    {
      EXPECT_NEAR( model.getRelativeDistance( OBJECT_BALL ), 10.0, 1e-9 )
          << c.strName;
      EXPECT_NEAR( model.getAgentGlobalPosition( ).getX( ), -2.5, 0.3 )
          << c.strName;
    }
    else if( c.bResult )
    {
      EXPECT_NEAR( model.getRelativeDistance( OBJECT_BALL ),
                   model.getAgentGlobalPosition( ).getMagnitude( ), 1e-9 )
          << c.strName;
    }
  }
}

TEST_F( WorldModelUpdate, VisualAheadOfTheBodyStaysPendingUntilItsBodyComes )
{
  receiveSense( Time( 9, 0 ) );
  ASSERT_TRUE( wm.updateAll( ) );
  receiveSee( Time( 11, 0 ) );
  receiveSense( Time( 10, 0 ) );
  EXPECT_FALSE( wm.updateAll( ) );
  EXPECT_FALSE( wm.updateAll( ) );            // nothing new: still waiting
  EXPECT_EQ( wm.getTimeLastSenseMessage( ), Time( 9, 0 ) );

  receiveSense( Time( 11, 0 ) );
  EXPECT_TRUE( wm.updateAll( ) );
  EXPECT_EQ( wm.getTimeLastSenseMessage( ), Time( 11, 0 ) );
  EXPECT_EQ( wm.getTimeLastSeeMessage( ), Time( 11, 0 ) );
  EXPECT_EQ( wm.getTimeLastSeen( OBJECT_FLAG_R_0 ), Time( 11, 0 ) );
  EXPECT_TRUE( wm.isLastMessageSee( ) );
}

TEST_F( WorldModelUpdate, FullStateReplacesDecodingAndHoleCounting )
{
  SS.setFullStateLeft( true );
  wm.setPlayMode( PM_PLAY_ON );
  receiveSense( Time( 11, 0 ) );
  ASSERT_TRUE( wm.updateAll( ) );
  SoccerCommand dash( CMD_DASH, 100 );
  wm.processQueuedCommands( &dash, 1 );

  // The full-state message of cycle 12: exact positions, no decoding.
  receiveSense( Time( 12, 0 ) );            // counters unchanged
  wm.storeSeeMessage( seeText( 12 ).c_str( ) );
  Time t( 12, 0 );
  wm.processSeeGlobalInfo( OBJECT_TEAMMATE_5, t, VecPosition( 10, 0 ),
                           VecPosition( 0, 0 ), 90, 0 );
  wm.processSeeGlobalInfo( OBJECT_BALL, t, VecPosition( 10, 5 ),
                           VecPosition( 0, 0 ), 0, 0 );
  wm.setTimeLastSeeGlobalMessage( t );

  EXPECT_TRUE( wm.updateAll( ) );
  EXPECT_EQ( wm.getTimeLastSenseMessage( ), t );
  EXPECT_EQ( wm.getTimeLastSeeMessage( ), t );
  EXPECT_EQ( wm.getTimeLastSeen( OBJECT_FLAG_R_0 ), Time( -1, 0 ) );
  EXPECT_EQ( wm.getNrHoles( ), 0 );
  // Relative positions come from the global ones: the ball is 5 m straight
  // ahead of an agent looking along +y.
  EXPECT_NEAR( wm.getRelativeDistance( OBJECT_BALL ), 5.0, 1e-9 );
  EXPECT_NEAR( wm.getRelativeAngle( OBJECT_BALL ), 0.0, 1e-9 );
}

TEST_F( WorldModelUpdate, CommandNotExecutedIsOneHolePerCycle )
{
  wm.setPlayMode( PM_PLAY_ON );
  // The ball far away: a standing agent next to it would have collided.
  wm.processSeeGlobalInfo( OBJECT_BALL, Time( 20, 0 ), VecPosition( 30, 20 ),
                           VecPosition( 0, 0 ), 0, 0 );
  receiveSense( Time( 20, 0 ) );
  ASSERT_TRUE( wm.updateAll( ) );
  SoccerCommand dash( CMD_DASH, 100 );
  wm.processQueuedCommands( &dash, 1 );

  receiveSense( Time( 21, 0 ) );            // dash counter did not move
  ASSERT_TRUE( wm.updateAll( ) );
  // A body update without collision forgets the sent commands.
  EXPECT_EQ( wm.getNrHoles( ), 0 );

  // After a collision the slot keeps its time: the missing dash is a hole,
  // recorded once in the cycle.
  WorldModelTestPeer::setQueuedCommandTime( wm, CMD_DASH, Time( 20, 0 ) );
  receiveSee( Time( 21, 0 ) );
  EXPECT_TRUE( wm.updateAll( ) );
  EXPECT_EQ( wm.getNrHoles( ), 1 );
  EXPECT_TRUE( wm.updateAll( ) );
  EXPECT_EQ( wm.getNrHoles( ), 1 );
}

TEST_F( WorldModelUpdate, ManyHolesMoveTheSendTimeForward )
{
  struct Case
  {
    const char *strName;
    int    iNrHoles;
    double dFraction;
    bool   bSeeThisCycle;
    double dFractionAfter;
  };
  const std::vector<Case> cases = {
    { "1.25 % holes",                5, 0.85, false, 0.80 },
    { "already at the lowest",       5, 0.70, false, 0.70 },
    { "1 % holes is not too many",   4, 0.85, false, 0.85 },
    { "visual of this cycle used",   5, 0.85, true,  0.85 },
  };
  for( const Case &c : cases )
  {
    PlayerSettings ps;
    ps.setFractionWaitSeeEnd( c.dFraction );
    WorldModel model( &SS, &ps, &formations );
    setAgentFive( model );
    model.setPlayMode( PM_PLAY_ON );
    storeSee( model, seeText( 398 ), 398 );
    storeSense( model, senseText( 398 ), 398 );
    ASSERT_TRUE( model.updateAll( ) );
    WorldModelTestPeer::setHoleStatistics( model, c.iNrHoles, Time( -1, 0 ), 0 );

    storeSense( model, senseText( 399 ), 399 );
    if( c.bSeeThisCycle )
    {
      storeSee( model, seeText( 399 ), 399 );
    }
    CerrCapture err;
    EXPECT_TRUE( model.updateAll( ) ) << c.strName;

    EXPECT_NEAR( ps.getFractionWaitSeeEnd( ), c.dFractionAfter, 1e-9 )
        << c.strName;
    if( c.dFractionAfter != c.dFraction )
    {
      EXPECT_EQ( err.text( ), "399: lowered send time to 0.8 for player number 5;"
                             " nr of holes is 1.25%( 5, 0)\n" ) << c.strName;
    }
    else
    {
      EXPECT_EQ( err.text( ), "" ) << c.strName;
    }
  }
}

TEST_F( WorldModelUpdate, ConfidentPlayersAreCountedOncePerRunningCycle )
{
  wm.setPlayMode( PM_PLAY_ON );
  auto bodyWithTwoOpponents = [&]( Time t ) {
    receiveSense( t );
    wm.processSeeGlobalInfo( OBJECT_OPPONENT_2, t, VecPosition( 5, 5 ),
                             VecPosition( 0, 0 ), 0, 0 );
    wm.processSeeGlobalInfo( OBJECT_OPPONENT_7, t, VecPosition( 9, 5 ),
                             VecPosition( 0, 0 ), 0, 0 );
    ASSERT_TRUE( wm.updateAll( ) );
  };
  bodyWithTwoOpponents( Time( 30, 0 ) );
  EXPECT_EQ( wm.getNrOpponentsSeen( ), 2 );
  receiveSee( Time( 30, 0 ) );               // not a body update
  ASSERT_TRUE( wm.updateAll( ) );
  EXPECT_EQ( wm.getNrOpponentsSeen( ), 2 );
  bodyWithTwoOpponents( Time( 30, 1 ) );     // the clock stands still
  EXPECT_EQ( wm.getNrOpponentsSeen( ), 2 );
  bodyWithTwoOpponents( Time( 31, 0 ) );
  EXPECT_EQ( wm.getNrOpponentsSeen( ), 4 );
}

TEST_F( WorldModelUpdate, TeammatesSeenCountsNeitherTheAgentNorAssumedPlaces )
{
  // Before the kick-off the teammates are put on their formation places;
  // after it only the one really seen, teammate 9, counts, and never the
  // agent itself.
  wm.setPlayMode( PM_BEFORE_KICK_OFF );
  receiveSense( Time( 0, 5 ) );
  ASSERT_TRUE( wm.updateAll( ) );
  wm.setPlayMode( PM_PLAY_ON );
  for( int iCycle = 1; iCycle <= 3; iCycle++ )
  {
    Time t( iCycle, 0 );
    receiveSense( t );
    wm.processSeeGlobalInfo( OBJECT_TEAMMATE_9, t, VecPosition( 5, 5 ),
                             VecPosition( 0, 0 ), 0, 0 );
    ASSERT_TRUE( wm.updateAll( ) );
    ASSERT_GE( wm.getConfidence( OBJECT_TEAMMATE_3 ), PS.getPlayerConfThr( ) );
    EXPECT_EQ( wm.getNrTeammatesSeen( ), iCycle ) << iCycle;
  }
  // a placed teammate seen afterwards counts again
  Time t( 4, 0 );
  receiveSense( t );
  wm.processSeeGlobalInfo( OBJECT_TEAMMATE_3, t, VecPosition( -20, 5 ),
                           VecPosition( 0, 0 ), 0, 0 );
  wm.processSeeGlobalInfo( OBJECT_TEAMMATE_9, t, VecPosition( 5, 5 ),
                           VecPosition( 0, 0 ), 0, 0 );
  ASSERT_TRUE( wm.updateAll( ) );
  EXPECT_EQ( wm.getNrTeammatesSeen( ), 5 );
}

TEST_F( WorldModelUpdate, BeforeKickOffTeammatesStandOnTheirFormationPlaces )
{
  wm.setPlayMode( PM_BEFORE_KICK_OFF );
  Time t( 0, 5 );
  receiveSense( t );
  ASSERT_TRUE( wm.updateAll( ) );
  for( int i = 0; i < 11; i++ )
  {
    ObjectT o = SoccerTypes::getTeammateObjectFromIndex( i );
    if( o == OBJECT_TEAMMATE_5 )
      continue;                               // the agent places itself
    VecPosition posExpected = formations.getStrategicPosition(
        i, VecPosition( 0, 0 ), -2.0, false, PS.getMaxYPercentage( ), FT_ILLEGAL );
    EXPECT_EQ( wm.getGlobalPosition( o ), posExpected ) << i;
    EXPECT_LE( wm.getGlobalPosition( o ).getX( ), -2.0 ) << i;
    EXPECT_NEAR( wm.getConfidence( o ), 0.98, 1e-9 ) << i;
  }
  EXPECT_EQ( wm.getBallPos( ), VecPosition( 0, 0 ) );
  EXPECT_EQ( wm.getGlobalVelocity( OBJECT_BALL ), VecPosition( 0, 0 ) );
}

TEST_F( WorldModelUpdate, CycleGoingBackIsAppliedAndDoesNotBlock )
{
  struct Case { const char *strName; bool bStaleSeePending; };
  const std::vector<Case> cases = {
    { "after a complete cycle", false },
    { "with a visual message of the old count pending", true },
  };
  for( const Case &c : cases )
  {
    WorldModel model( &SS, &PS, &formations );
    setAgentFive( model );
    model.setPlayMode( PM_PLAY_ON );
    storeSense( model, senseText( 100 ), 100 );
    ASSERT_TRUE( model.updateAll( ) );
    storeSee( model, seeText( 100 ), 100 );
    if( ! c.bStaleSeePending )
    {
      ASSERT_TRUE( model.updateAll( ) );
    }

    storeSense( model, senseText( 5 ), 5 );
    EXPECT_TRUE( model.updateAll( ) ) << c.strName;
    EXPECT_EQ( model.getTimeLastSenseMessage( ), Time( 5, 0 ) ) << c.strName;

    storeSee( model, seeText( 5 ), 5 );
    EXPECT_TRUE( model.updateAll( ) ) << c.strName;
    EXPECT_EQ( model.getTimeLastSeeMessage( ), Time( 5, 0 ) ) << c.strName;
    EXPECT_EQ( model.getTimeLastSeen( OBJECT_FLAG_R_0 ), Time( 5, 0 ) )
        << c.strName;
  }
}

// The server counts a kick only when the ball was in reach. A kick it did
// not count means the ball is not where the agent believed: the agent
// looks for it instead of kicking at the same empty place again.
TEST_F( WorldModelUpdate, KickTheServerRefusedMakesTheBallUnknown )
{
  struct Case
  {
    const char *strName;
    int  iKickCount;  // in the body message after the kick
    bool bBallKnown;
  };
  const std::vector<Case> cases = {
    { "kick counted: the ball is where the kick sent it", 1, true },
    { "kick refused: the ball is forgotten", 0, false },
  };
  for( const Case &c : cases )
  {
    WorldModel model( &SS, &PS, &formations );
    setAgentFive( model );
    model.setPlayMode( PM_PLAY_ON );
    storeSense( model, senseText( 20 ), 20 );
    storeSee( model, seeBallAtFeetText( 20 ), 20 );
    ASSERT_TRUE( model.updateAll( ) );
    ASSERT_TRUE( model.isBallKickable( ) ) << c.strName;

    SoccerCommand kick( CMD_KICK, 50, 0 );
    model.processQueuedCommands( &kick, 1 );
    storeSense( model, senseText( 21, 0, c.iKickCount ), 21 );
    ASSERT_TRUE( model.updateAll( ) );

    EXPECT_EQ( model.getConfidence( OBJECT_BALL ) >= PS.getBallConfThr( ),
               c.bBallKnown )
        << c.strName;
    EXPECT_FALSE( c.bBallKnown && model.isBallKickable( ) )
        << c.strName << ": a kick at half power sends the ball out of reach";
  }
}

} // namespace
