// The skill scenes on the real server (its default noise), with the skills'
// thresholds. Skipped without the real server.
//
// DISABLED until the skills of BasicPlayer land (their bodies are interim
// and return the illegal command); they are enabled and tuned then.

#include "SkillScenesShared.h"

using skill_scenes::expectRate;

#define REAL_SERVER_SCENE( scene, rate )                                      \
  SceneOptions options;                                                       \
  options.strServer   = findRealServer( );                                    \
  options.bRealServer = true;                                                 \
  if( options.strServer.empty( ) )                                            \
    GTEST_SKIP( ) << REAL_SERVER_HINT;                                        \
  expectRate( options, scene, rate )

TEST( RealServerSkillScenes, DISABLED_KickToPassesWithinTwoMetres )  { REAL_SERVER_SCENE( "kickto", 0.9 ); }
TEST( RealServerSkillScenes, DISABLED_InterceptWithinPredictedCycles ) { REAL_SERVER_SCENE( "intercept", 0.9 ); }
TEST( RealServerSkillScenes, DISABLED_FreezeBallStopsIt )             { REAL_SERVER_SCENE( "freeze", 0.9 ); }
TEST( RealServerSkillScenes, DISABLED_TurnWithBallKeepsIt )           { REAL_SERVER_SCENE( "turnwithball", 0.9 ); }
TEST( RealServerSkillScenes, DISABLED_DribbleTwentyMetres )           { REAL_SERVER_SCENE( "dribble", 0.9 ); }
TEST( RealServerSkillScenes, DISABLED_GoalieCatchesShotsOnTarget )    { REAL_SERVER_SCENE( "goalie", 0.9 ); }
TEST( RealServerSkillScenes, DISABLED_MoveToPosBehindMovesBackwards ) { REAL_SERVER_SCENE( "backward", 0.9 ); }
