// The skill scenes on the stand-in (the fallback without the real server).

#include "SkillScenesShared.h"

using skill_scenes::expectRate;

namespace
{
SceneOptions standIn( )
{
  return SceneOptions( );
}
}

TEST( SkillScenesMinisim, KickToPassesWithinTwoMetres )  { expectRate( standIn( ), "kickto", 0.7 ); }
TEST( SkillScenesMinisim, InterceptWithinPredictedCycles ) { expectRate( standIn( ), "intercept", 0.7 ); }
TEST( SkillScenesMinisim, FreezeBallStopsIt )             { expectRate( standIn( ), "freeze", 0.7 ); }
TEST( SkillScenesMinisim, TurnWithBallKeepsIt )           { expectRate( standIn( ), "turnwithball", 0.7 ); }
TEST( SkillScenesMinisim, DribbleTwentyMetres )           { expectRate( standIn( ), "dribble", 0.7 ); }
// The stand-in's catch is not yet judged like the real server's (few of its
// catches count in the record), so this waits for the stand-in's catch to be
// checked against the real one; the real server's scene runs in
// RealServerSkillScenesTest.
TEST( SkillScenesMinisim, DISABLED_GoalieCatchesShotsOnTarget )    { expectRate( standIn( ), "goalie", 0.9 ); }
TEST( SkillScenesMinisim, MoveToPosBehindMovesBackwards ) { expectRate( standIn( ), "backward", 0.9 ); }
