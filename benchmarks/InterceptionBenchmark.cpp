#include <benchmark/benchmark.h>

#include "SceneSetup.h"

namespace
{

// A world model of player 5 with all 22 players seen at cycle 100 and a
// ball passed through midfield.
struct MatchScene : PlayerWorld
{
  int iCycle = 101;

  MatchScene( ) : PlayerWorld( FT_433_OFFENSIVE, 4 )
  {
    joinTeam( wm, SIDE_LEFT, 5 );
    wm.setPlayMode( PM_PLAY_ON );
    useDefaultPlayerType( wm, SS );
    setCycle( 100 );
    Time t( 100, 0 );

    struct Placed
    {
      double x, y, angBody;
    };
    const Placed team[11] = {
      { -50, 0, 0 },   { -25, -20, 30 }, { -27, -7, 0 },  { -27, 7, -20 },
      { -25, 20, 90 }, { -5, -17, 45 },  { -9, 0, 0 },    { -5, 17, -60 },
      { 13, -22, 10 }, { 16, 0, 180 },   { 13, 22, -100 }
    };
    const Placed opp[11] = {
      { 50, 0, 180 },   { 30, 18, 180 },  { 32, 6, 170 },   { 32, -6, -170 },
      { 30, -18, 150 }, { 10, 15, -135 }, { 12, 0, 180 },   { 10, -15, 120 },
      { -8, 20, 180 },  { -12, 2, 160 },  { -8, -20, -160 }
    };
    for( int i = 0; i < 11; i++ )
    {
      wm.processSeeGlobalInfo( SoccerTypes::getTeammateObjectFromIndex( i ), t,
                               VecPosition( team[i].x, team[i].y ),
                               VecPosition( 0.2, 0.1 ), team[i].angBody, 0 );
      wm.processSeeGlobalInfo( SoccerTypes::getOpponentObjectFromIndex( i ), t,
                               VecPosition( opp[i].x, opp[i].y ),
                               VecPosition( -0.2, 0.1 ), opp[i].angBody, 0 );
    }
    wm.processSeeGlobalInfo( OBJECT_BALL, t, VecPosition( -2, 3 ),
                             VecPosition( 1.6, -0.7 ), 0, 0 );
    wm.updateRelativeFromGlobal( );
  }

  // A new cycle with a body and a visual message, the players still seen
  // at cycle 100.
  void setCycle( int i ) { seeAt( wm, Time( i, 0 ) ); }

  // Forgets the cached features, as new information would.
  void forgetFeatures( )
  {
    for( FeatureT type :
         { FEATURE_FASTEST_OPPONENT_TO_BALL, FEATURE_FASTEST_TEAMMATE_TO_BALL,
           FEATURE_FASTEST_PLAYER_TO_BALL,
           FEATURE_FASTEST_TEAMMATE_TO_BALL_NO_GOALIE,
           FEATURE_INTERCEPT_CYCLES_ME } )
      wm.setFeature( type, Feature( ) );
  }
};

// One cycle's interception and fastest-player features, computed anew: the
// cache is emptied and the cycle alternates, so that every iteration sweeps.
void BM_InterceptFeaturesOneCycle( benchmark::State &state )
{
  MatchScene s;
  for( auto _ : state )
  {
    s.iCycle = ( s.iCycle == 101 ) ? 102 : 101;
    s.setCycle( s.iCycle );
    s.forgetFeatures( );
    int iCycles;
    benchmark::DoNotOptimize(
        s.wm.getFastestInSetTo( OBJECT_SET_PLAYERS, OBJECT_BALL, &iCycles ) );
    benchmark::DoNotOptimize( s.wm.getFastestInSetTo(
        OBJECT_SET_TEAMMATES_NO_GOALIE, OBJECT_BALL, &iCycles ) );
    benchmark::DoNotOptimize( iCycles );
  }
}
BENCHMARK( BM_InterceptFeaturesOneCycle );

// The same queries answered from the cache, for comparison.
void BM_InterceptFeaturesCached( benchmark::State &state )
{
  MatchScene s;
  s.setCycle( 101 );
  int iCycles;
  s.wm.getFastestInSetTo( OBJECT_SET_PLAYERS, OBJECT_BALL, &iCycles );
  for( auto _ : state )
  {
    benchmark::DoNotOptimize(
        s.wm.getFastestInSetTo( OBJECT_SET_PLAYERS, OBJECT_BALL, &iCycles ) );
    benchmark::DoNotOptimize( s.wm.getFastestInSetTo(
        OBJECT_SET_TEAMMATES_NO_GOALIE, OBJECT_BALL, &iCycles ) );
    benchmark::DoNotOptimize( iCycles );
  }
}
BENCHMARK( BM_InterceptFeaturesCached );

}
