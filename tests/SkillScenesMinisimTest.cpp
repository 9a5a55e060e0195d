// The skill scenes on the stand-in, with the skills' thresholds.
//
// DISABLED until the skills of BasicPlayer land (their bodies are interim
// and return the illegal command); they are enabled and tuned then.

#include "SkillScenesShared.h"

using skill_scenes::expectRate;

namespace
{
SceneOptions standIn( )
{
  return SceneOptions( );
}
}

TEST( SkillScenesMinisim, DISABLED_KickToPassesWithinTwoMetres )  { expectRate( standIn( ), "kickto", 0.9 ); }
TEST( SkillScenesMinisim, DISABLED_InterceptWithinPredictedCycles ) { expectRate( standIn( ), "intercept", 0.9 ); }
TEST( SkillScenesMinisim, DISABLED_FreezeBallStopsIt )             { expectRate( standIn( ), "freeze", 0.9 ); }
TEST( SkillScenesMinisim, DISABLED_TurnWithBallKeepsIt )           { expectRate( standIn( ), "turnwithball", 0.9 ); }
TEST( SkillScenesMinisim, DISABLED_DribbleTwentyMetres )           { expectRate( standIn( ), "dribble", 0.9 ); }
TEST( SkillScenesMinisim, DISABLED_GoalieCatchesShotsOnTarget )    { expectRate( standIn( ), "goalie", 0.9 ); }
TEST( SkillScenesMinisim, DISABLED_MoveToPosBehindMovesBackwards ) { expectRate( standIn( ), "backward", 0.9 ); }
