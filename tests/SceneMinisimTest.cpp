// The scene harness on the stand-in: a trainer places the agent and the
// ball, the agent of the player program decides with one given skill, and
// the stand-in's truth record tells what happened.

#include "MotionScenes.h"

namespace
{

SceneOptions standIn( bool bNoise )
{
  SceneOptions options;
  options.bNoise = bNoise;
  options.uSeed  = 7;
  return options;
}

}

TEST( SceneMinisim, TurnToAPointAtTheSideEndsFacingIt )
{
  motion_scenes::runTurnScene( standIn( true ), 5.0 );
}

// Without noise the stand-in moves the agent exactly as the motion model
// predicts, up to the localisation of the start.
TEST( SceneMinisim, FullDashesMoveTheAgentAsTheMotionModelSays )
{
  motion_scenes::runDashScene( standIn( false ), 0.05 );
}

TEST( SceneMinisim, FullDashesWithNoiseStayNearTheMotionModel )
{
  motion_scenes::runDashScene( standIn( true ), 0.8 );
}
