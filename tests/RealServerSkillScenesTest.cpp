// The skill scenes on the real server (its default noise), with the skills'
// thresholds. Skipped without the real server.

#include "SkillScenesShared.h"

using skill_scenes::expectRate;

#define REAL_SERVER_SCENE( scene, rate )                                      \
  SceneOptions options;                                                       \
  options.strServer   = findRealServer( );                                    \
  options.bRealServer = true;                                                 \
  if( options.strServer.empty( ) )                                            \
    GTEST_SKIP( ) << REAL_SERVER_HINT;                                        \
  expectRate( options, scene, rate )

TEST( RealServerSkillScenes, KickToPassesWithinTwoMetres )  { REAL_SERVER_SCENE( "kickto", 0.75 ); }
TEST( RealServerSkillScenes, InterceptWithinPredictedCycles ) { REAL_SERVER_SCENE( "intercept", 0.75 ); }
TEST( RealServerSkillScenes, FreezeBallStopsIt )             { REAL_SERVER_SCENE( "freeze", 0.75 ); }
TEST( RealServerSkillScenes, TurnWithBallKeepsIt )           { REAL_SERVER_SCENE( "turnwithball", 0.75 ); }
TEST( RealServerSkillScenes, DribbleTwentyMetres )           { REAL_SERVER_SCENE( "dribble", 0.75 ); }
TEST( RealServerSkillScenes, GoalieCatchesShotsOnTarget )    { REAL_SERVER_SCENE( "goalie", 0.75 ); }
// Shots at the far post beyond any keeper are among these: about one in
// two is saved.
TEST( RealServerSkillScenes, GoalieSavesShotsFromItsGuardPlace )      { REAL_SERVER_SCENE( "save", 0.35 ); }
TEST( RealServerSkillScenes, MoveToPosBehindMovesBackwards ) { REAL_SERVER_SCENE( "backward", 0.9 ); }
