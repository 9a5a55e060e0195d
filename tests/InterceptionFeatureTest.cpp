#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CaptureStream.h"
#include "Connection.h"
#include "QueryScene.h"
#include "SenseHandler.h"

namespace
{

struct Placed { ObjectT o; VecPosition pos; AngDeg angBody; };

// Cycles still to go of a cached feature, as its readers count them.
int remainingCycles( const QueryScene &s, FeatureT type )
{
  return std::max( 0, (int)s.wm.getFeature( type ).getInfo( ) - s.now( ) );
}

// The cycles below are worked out by hand, not with the prediction under
// test. A player at rest dashing with power 100 (rate 0.006, speed decay
// 0.4) covers 0.6, 1.44, 2.38, 3.35, 4.34, 5.34, 6.33, 7.33, 8.33, 9.33 m in
// its first ten cycles and then just under 1 m per cycle; it has the ball
// within 1.085 m (kickable margin 0.7 + player size 0.3 + ball size 0.085).
// A player at rest first turns, in one cycle, when the line along its body
// passes its target farther than 0.9 x 1.085 m (within 10 m; beyond 10, 20
// and 30 m: 2, 3 and 4 x 1.085 m).

/*****************************************************************************/
/*                       the features of one sweep                           */
/*****************************************************************************/

TEST( InterceptionFeatures, OneSweepFindsTheFastestOfEachKind )
{
  struct Case
  {
    const char         *strName;
    VecPosition         posBall;
    VecPosition         posAgent;
    std::vector<Placed> players;
    ObjectT objPlayer, objTeammate, objNoGoalie, objOpponent;
    int     iPlayer, iTeammate, iNoGoalie, iOpponent, iAgent;
  };
  const std::vector<Case> cases = {
    { "a teammate next to the ball", VecPosition( 0, 0 ), VecPosition( 20, 0 ),
      { { OBJECT_TEAMMATE_7, VecPosition( 3, 0 ), 180 },
        { OBJECT_OPPONENT_9, VecPosition( -8, 6 ), 0 } },
      OBJECT_TEAMMATE_7, OBJECT_TEAMMATE_7, OBJECT_TEAMMATE_7,
      OBJECT_OPPONENT_9,
      // 3 m ahead: 3 dashes; 10 m after a turn of 37 degrees: 1 + 10;
      // the agent 20 m ahead: 20 dashes
      3, 3, 3, 11, 20 },
    { "an opponent next to the ball", VecPosition( 0, 0 ), VecPosition( 20, 0 ),
      { { OBJECT_OPPONENT_9, VecPosition( 3, 0 ), 180 },
        { OBJECT_TEAMMATE_7, VecPosition( -8, 6 ), 0 } },
      OBJECT_OPPONENT_9, OBJECT_TEAMMATE_7, OBJECT_TEAMMATE_7,
      OBJECT_OPPONENT_9, 3, 11, 11, 3, 20 },
    { "both equally fast: the teammate", VecPosition( 0, 0 ),
      VecPosition( 20, 0 ),
      { { OBJECT_TEAMMATE_7, VecPosition( 3, 0 ), 180 },
        { OBJECT_OPPONENT_9, VecPosition( -3, 0 ), 0 } },
      OBJECT_TEAMMATE_7, OBJECT_TEAMMATE_7, OBJECT_TEAMMATE_7,
      OBJECT_OPPONENT_9, 3, 3, 3, 3, 20 },
    { "the own goalkeeper first: the next teammate without him",
      VecPosition( -45, 0 ), VecPosition( -30, -10 ),
      { { OBJECT_TEAMMATE_1, VecPosition( -48, 0 ), 0 },
        { OBJECT_TEAMMATE_7, VecPosition( -38, 5 ), 180 },
        { OBJECT_OPPONENT_9, VecPosition( -30, 0 ), 180 } },
      OBJECT_TEAMMATE_1, OBJECT_TEAMMATE_1, OBJECT_TEAMMATE_7,
      OBJECT_OPPONENT_9,
      // the goalie 3 m ahead: 3; teammate 7 8.6 m away after a turn of 36
      // degrees: 1 + 9; opponent 9 15 m ahead: 10 dashes leave 5.67 m, at
      // 1 m per cycle 5 more; the agent 18 m away after a turn: 1 + 18
      3, 3, 10, 15, 19 },
    { "the agent first", VecPosition( 0, 0 ), VecPosition( 2, 0 ),
      { { OBJECT_TEAMMATE_7, VecPosition( 6, 0 ), 180 },
        { OBJECT_OPPONENT_9, VecPosition( -8, 6 ), 0 } },
      OBJECT_TEAMMATE_5, OBJECT_TEAMMATE_5, OBJECT_TEAMMATE_5,
      OBJECT_OPPONENT_9, 2, 2, 2, 11, 2 },
  };
  for( const Case &c : cases )
  {
    QueryScene s;
    s.setAgent( c.posAgent, 180 );
    s.setBall( c.posBall );
    for( const Placed &p : c.players )
      s.setPlayer( p.o, p.pos, 0, p.angBody );
    int iCycles = -1;
    EXPECT_EQ( s.wm.getFastestInSetTo( OBJECT_SET_PLAYERS, OBJECT_BALL, &iCycles ),
               c.objPlayer ) << c.strName;
    EXPECT_EQ( iCycles, c.iPlayer ) << c.strName;
    EXPECT_EQ( s.wm.getFastestInSetTo( OBJECT_SET_TEAMMATES, OBJECT_BALL,
                                       &iCycles ), c.objTeammate ) << c.strName;
    EXPECT_EQ( iCycles, c.iTeammate ) << c.strName;
    EXPECT_EQ( s.wm.getFastestInSetTo( OBJECT_SET_TEAMMATES_NO_GOALIE,
                                       OBJECT_BALL, &iCycles ), c.objNoGoalie )
        << c.strName;
    EXPECT_EQ( iCycles, c.iNoGoalie ) << c.strName;
    EXPECT_EQ( s.wm.getFastestInSetTo( OBJECT_SET_OPPONENTS, OBJECT_BALL,
                                       &iCycles ), c.objOpponent ) << c.strName;
    EXPECT_EQ( iCycles, c.iOpponent ) << c.strName;

    Feature me = s.wm.getFeature( FEATURE_INTERCEPT_CYCLES_ME );
    EXPECT_EQ( me.getObject( ), s.objAgent ) << c.strName;
    EXPECT_EQ( remainingCycles( s, FEATURE_INTERCEPT_CYCLES_ME ), c.iAgent )
        << c.strName;
    EXPECT_TRUE( me.getCommand( ).isIllegal( ) ) << c.strName;
    EXPECT_EQ( me.getVec( ), VecPosition( 0, 0 ) ) << c.strName;
  }
}

TEST( InterceptionFeatures, NobodyInReachGivesEveryFeatureAHundredCycles )
{
  QueryScene s;
  s.setAgent( VecPosition( -20, -30 ) );
  s.setBall( VecPosition( 50, 30 ) );
  s.setPlayer( OBJECT_TEAMMATE_7, VecPosition( -30, -30 ) );
  s.setPlayer( OBJECT_OPPONENT_9, VecPosition( -30, -25 ) );

  struct Case { ObjectSetT set; FeatureT type; };
  const std::vector<Case> cases = {
    { OBJECT_SET_PLAYERS, FEATURE_FASTEST_PLAYER_TO_BALL },
    { OBJECT_SET_TEAMMATES, FEATURE_FASTEST_TEAMMATE_TO_BALL },
    { OBJECT_SET_TEAMMATES_NO_GOALIE, FEATURE_FASTEST_TEAMMATE_TO_BALL_NO_GOALIE },
    { OBJECT_SET_OPPONENTS, FEATURE_FASTEST_OPPONENT_TO_BALL },
  };
  for( const Case &c : cases )
  {
    int iCycles = -1;
    EXPECT_EQ( s.wm.getFastestInSetTo( c.set, OBJECT_BALL, &iCycles ),
               OBJECT_ILLEGAL ) << c.type;
    EXPECT_EQ( iCycles, 100 ) << c.type;
    EXPECT_EQ( s.wm.getFeature( c.type ).getInfo( ), s.now( ) + 100 ) << c.type;
  }
  EXPECT_EQ( s.wm.getFeature( FEATURE_INTERCEPT_CYCLES_ME ).getObject( ),
             s.objAgent );
  EXPECT_EQ( remainingCycles( s, FEATURE_INTERCEPT_CYCLES_ME ), 100 );
}

TEST( InterceptionFeatures, RollingBallIsReachedFirstByTheTeammateInItsPath )
{
  QueryScene s;
  s.setAgent( VecPosition( -20, 20 ), 0 );
  s.setBall( VecPosition( 0, 0 ), VecPosition( 1.5, 0 ) );
  s.setPlayer( OBJECT_OPPONENT_9, VecPosition( -3, 3 ), 0, 0 );
  s.setPlayer( OBJECT_TEAMMATE_7, VecPosition( 15, 1 ), 0, 180 );

  int iCycles = -1;
  ASSERT_EQ( s.wm.getFastestInSetTo( OBJECT_SET_PLAYERS, OBJECT_BALL, &iCycles ),
             OBJECT_TEAMMATE_7 );
  // The ball (decay 0.94) is 25 (1 - 0.94^i) m on after i cycles: 8.79 m
  // after 7, 6.29 m from teammate 7, whose body line passes it at 1 m: a
  // turn and 6 dashes; after 6 cycles (7.32 m) it would need 1 + 7.
  EXPECT_EQ( iCycles, 7 );
  // Opponent 9 chases from behind, its body line within 3 m of the ball's
  // path, so it need not turn: after 21 cycles the ball is 18.18 m on,
  // 21.39 m from it: 10 dashes for 9.33 m and 11 at just under 1 m per
  // cycle; after 20 cycles (20.96 m) it would need 21 as well.
  EXPECT_EQ( s.wm.getFastestInSetTo( OBJECT_SET_OPPONENTS, OBJECT_BALL, &iCycles ),
             OBJECT_OPPONENT_9 );
  EXPECT_EQ( iCycles, 21 );
  EXPECT_TRUE( s.wm.isBallInOurPossesion( ) );
}

/*****************************************************************************/
/*                                the cache                                  */
/*****************************************************************************/

// A scene whose answer changes when the players are moved, so that a cached
// answer and a recomputed one can be told apart.
struct CacheScene : public QueryScene
{
  CacheScene( )
  {
    setAgent( VecPosition( 20, 0 ) );
    setBall( VecPosition( 0, 0 ) );
    setPlayer( OBJECT_TEAMMATE_7, VecPosition( 3, 0 ), 0, 180 );
    setPlayer( OBJECT_OPPONENT_9, VecPosition( -8, 6 ) );
  }
  // Moves the players without any new message: only the records change.
  void swapPlayers( int iCycleSeen )
  {
    wm.processSeeGlobalInfo( OBJECT_TEAMMATE_7, Time( iCycleSeen, 0 ),
                             VecPosition( -8, 6 ), VecPosition( 0, 0 ), 0, 0 );
    wm.processSeeGlobalInfo( OBJECT_OPPONENT_9, Time( iCycleSeen, 0 ),
                             VecPosition( 3, 0 ), VecPosition( 0, 0 ), 180, 0 );
  }
  ObjectT fastest( ) { return wm.getFastestInSetTo( OBJECT_SET_PLAYERS,
                                                    OBJECT_BALL ); }
};

TEST( InterceptionFeatures, CachedAnswerHoldsUntilNewInformationArrives )
{
  struct Case
  {
    const char *strName;
    std::function<void( CacheScene & )> newInformation;
    bool bRecomputed;
  };
  const std::vector<Case> cases = {
    { "nothing new", []( CacheScene & ) { }, false },
    { "a body message alone",
      []( CacheScene &s ) {
        Time t( s.now( ) + 1, 0 );
        s.wm.setTimeLastSenseMessage( t );
        WorldModelTestPeer::setTimeLastSenseMessage( s.wm, t );
      }, false },
    { "a visual message", []( CacheScene &s ) { s.setNow( s.now( ) + 1 ); },
      true },
    { "heard information",
      []( CacheScene &s ) { s.wm.setTimeLastHearMessage( s.wm.getCurrentTime( ) ); },
      true },
    { "a body message after a kick",
      []( CacheScene &s ) {
        WorldModelTestPeer::setPerformedKick( s.wm, true );
        Time t( s.now( ) + 1, 0 );
        s.wm.setTimeLastSenseMessage( t );
        WorldModelTestPeer::setTimeLastSenseMessage( s.wm, t );
      }, true },
  };
  for( const Case &c : cases )
  {
    CacheScene s;
    ASSERT_EQ( s.fastest( ), OBJECT_TEAMMATE_7 ) << c.strName;
    int iSeen = s.now( );
    s.swapPlayers( iSeen );
    c.newInformation( s );
    EXPECT_EQ( s.fastest( ), c.bRecomputed ? OBJECT_OPPONENT_9 : OBJECT_TEAMMATE_7 )
        << c.strName;
  }
}

TEST( InterceptionFeatures, KickOutdatesTheCacheForTheFirstQueryOfTheCycleOnly )
{
  CacheScene s;
  ASSERT_EQ( s.fastest( ), OBJECT_TEAMMATE_7 );
  WorldModelTestPeer::setPerformedKick( s.wm, true );
  Time t( s.now( ) + 1, 0 );
  s.wm.setTimeLastSenseMessage( t );
  WorldModelTestPeer::setTimeLastSenseMessage( s.wm, t );

  EXPECT_FALSE( s.wm.isFeatureRelevant( FEATURE_FASTEST_PLAYER_TO_BALL ) );
  EXPECT_TRUE( s.wm.isFeatureRelevant( FEATURE_FASTEST_PLAYER_TO_BALL ) );
  EXPECT_TRUE( s.wm.isFeatureRelevant( FEATURE_FASTEST_OPPONENT_TO_BALL ) );
}

// A body update moves the other players one by one and asks for the
// fastest opponent on the way, when only some have moved. That answer may
// serve the question at hand, but the cycle's decisions must get the one
// of the picture after all have moved.
TEST( InterceptionFeatures, BodyUpdateKeepsNoSweepOfAHalfMovedPicture )
{
  QueryScene   s;
  Connection   connection;                       // never opened
  SenseHandler sh( &connection, &s.wm, &s.SS, &s.PS );
  s.setAgent( VecPosition( 30, 20 ) );
  s.setBall( VecPosition( 0, 0 ) );
  // Last placed four cycles before the next body message: that update
  // moves it 4 x 0.3 m towards the ball, from 4 dashes away to 3.
  s.setPlayer( OBJECT_OPPONENT_9, VecPosition( -4, 0 ), 3, 0 );

  std::string strSense = "(sense_body " + std::to_string( s.now( ) + 1 ) +
      " (view_mode high normal) (stamina 8000 1) (speed 0 0) (head_angle 0)"
      " (kick 0) (dash 0) (turn 0) (say 0) (turn_neck 0) (catch 0) (move 0)"
      " (change_view 0))";
  std::vector<char> buf( strSense.begin( ), strSense.end( ) );
  buf.push_back( '\0' );
  ASSERT_TRUE( sh.analyzeMessage( buf.data( ) ) );
  s.wm.updateAll( );
  ASSERT_NEAR( s.wm.getGlobalPosition( OBJECT_OPPONENT_9 ).getX( ), -2.8, 1e-9 );

  int iCycles = -1;
  EXPECT_EQ( s.wm.getFastestInSetTo( OBJECT_SET_OPPONENTS, OBJECT_BALL,
                                     &iCycles ), OBJECT_OPPONENT_9 );
  s.wm.createInterceptFeatures( );
  EXPECT_EQ( iCycles, remainingCycles( s, FEATURE_FASTEST_OPPONENT_TO_BALL ) );
}

TEST( InterceptionFeatures, AgentsOwnFeaturesAlsoNeedTheLatestBodyMessage )
{
  struct Case { FeatureT type; bool bRelevantAfterBody; };
  const std::vector<Case> cases = {
    { FEATURE_FASTEST_OPPONENT_TO_BALL, true },
    { FEATURE_FASTEST_TEAMMATE_TO_BALL, true },
    { FEATURE_INTERCEPT_CYCLES_ME, true },
    { FEATURE_INTERCEPTION_POINT_BALL, false },
    { FEATURE_INTERCEPT_CLOSE, false },
  };
  for( const Case &c : cases )
  {
    QueryScene s;
    Time now = s.wm.getCurrentTime( );
    s.wm.setFeature( c.type, Feature( now, now, s.wm.getTimeLastHearMessage( ),
                                      OBJECT_ILLEGAL, now.getTime( ) ) );
    EXPECT_TRUE( s.wm.isFeatureRelevant( c.type ) ) << c.type;
    Time next( now.getTime( ) + 1, 0 );
    s.wm.setTimeLastSenseMessage( next );
    WorldModelTestPeer::setTimeLastSenseMessage( s.wm, next );
    EXPECT_EQ( s.wm.isFeatureRelevant( c.type ), c.bRelevantAfterBody ) << c.type;
  }
}

TEST( InterceptionFeatures, IllegalFeatureKindsAreRefused )
{
  QueryScene s;
  CaptureStream err( std::cerr );
  EXPECT_FALSE( s.wm.setFeature( MAX_FEATURES, Feature( ) ) );
  EXPECT_FALSE( s.wm.isFeatureRelevant( (FeatureT)( MAX_FEATURES + 3 ) ) );
  EXPECT_EQ( s.wm.getFeature( MAX_FEATURES ).getObject( ), OBJECT_ILLEGAL );
  EXPECT_EQ( err.text( ).rfind( "(WorldModel::setFeature)", 0 ), 0u );
}

TEST( InterceptionFeatures, SweepsRepeatedWithinOneBodyMessageAreReported )
{
  CacheScene s;
  CaptureStream err( std::cerr );
  for( int i = 0; i < 5; i++ )
    s.wm.createInterceptFeatures( );
  EXPECT_EQ( err.text( ), "" );
  s.wm.createInterceptFeatures( );
  EXPECT_EQ( err.text( ), "5 called createIntercept too often: 5\n" );
}

/*****************************************************************************/
/*                   fastest to other objects and points                     */
/*****************************************************************************/

TEST( InterceptionFeatures, FastestToAPointOrAnotherPlayer )
{
  QueryScene s;
  s.setAgent( VecPosition( -30, 20 ) );
  s.setBall( VecPosition( 40, -20 ) );
  s.setPlayer( OBJECT_TEAMMATE_7, VecPosition( 6, 0 ), 0, 180 );
  s.setPlayer( OBJECT_TEAMMATE_9, VecPosition( -9, 0 ), 0, 0 );
  s.setPlayer( OBJECT_OPPONENT_9, VecPosition( 0, 0 ), 0, 0 );

  // A resting point: the player with the fewest cycles, and its cycles.
  int iCycles = -1;
  EXPECT_EQ( s.wm.getFastestInSetTo( OBJECT_SET_TEAMMATES, VecPosition( 0, 0 ),
                                     VecPosition( 0, 0 ), 0, &iCycles ),
             OBJECT_TEAMMATE_7 );
  EXPECT_EQ( iCycles, 6 );   // 6 m ahead: 6 dashes (teammate 9: 9 m, 9)

  // Another player, who is assumed to run on at full speed along its body:
  // the one it runs into.
  EXPECT_EQ( s.wm.getFastestInSetTo( OBJECT_SET_TEAMMATES, OBJECT_OPPONENT_9,
                                     &iCycles ), OBJECT_TEAMMATE_7 );
  // Opponent 9 dashes towards teammate 7: after 4 cycles it is 3.35 m on,
  // 2.65 m from teammate 7, which gets there in 3 cycles; after 3 cycles
  // (3.62 m apart) it would need 4.
  EXPECT_EQ( iCycles, 4 );
}

TEST( InterceptionFeatures, OnlySetsOfPlayersHaveAFastestMember )
{
  QueryScene s;
  s.setBall( VecPosition( 0, 0 ) );
  struct Case { const char *strName; std::function<ObjectT( )> query; };
  const std::vector<Case> cases = {
    { "to the ball", [&] { return s.wm.getFastestInSetTo( OBJECT_SET_FLAGS,
                                                          OBJECT_BALL ); } },
    { "to a player", [&] { return s.wm.getFastestInSetTo( OBJECT_SET_LINES,
                                                          OBJECT_OPPONENT_2 ); } },
    { "to a point", [&] { return s.wm.getFastestInSetTo( OBJECT_SET_FLAGS,
                                                         VecPosition( 0, 0 ),
                                                         VecPosition( 1, 0 ),
                                                         0.9 ); } },
  };
  for( const Case &c : cases )
  {
    CaptureStream err( std::cerr );
    EXPECT_EQ( c.query( ), OBJECT_ILLEGAL ) << c.strName;
    EXPECT_EQ( err.text( ).rfind( "WorldModel::getFastestInSetTo unknown set: ", 0 ),
               0u ) << c.strName;
  }
}

TEST( InterceptionFeatures, FirstEmptySpotIsTheFirstUnbelievedPlayerButTheAgent )
{
  QueryScene s;                    // the agent is teammate 5
  for( int i = 0; i < 4; i++ )
    s.setPlayer( SoccerTypes::getTeammateObjectFromIndex( i ), VecPosition( 0, i ) );
  s.setPlayer( OBJECT_OPPONENT_1, VecPosition( 10, 0 ) );
  s.setPlayer( OBJECT_OPPONENT_2, VecPosition( 10, 1 ), 13 );  // 0.87
  EXPECT_EQ( s.wm.getFirstEmptySpotInSet( OBJECT_SET_TEAMMATES ),
             OBJECT_TEAMMATE_6 );
  EXPECT_EQ( s.wm.getFirstEmptySpotInSet( OBJECT_SET_OPPONENTS ),
             OBJECT_OPPONENT_2 );
  for( int i = 5; i < 11; i++ )
    s.setPlayer( SoccerTypes::getTeammateObjectFromIndex( i ), VecPosition( 0, i ) );
  EXPECT_EQ( s.wm.getFirstEmptySpotInSet( OBJECT_SET_TEAMMATES ), OBJECT_ILLEGAL );
}

}
