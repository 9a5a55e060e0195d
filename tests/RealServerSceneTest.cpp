// The scene harness on the real server (rcssserver 19, synchronous mode, its
// default noise): the same scenes as on the stand-in, with the truth read
// from the server's game log. Skipped when the real server is not found.

#include "MotionScenes.h"

namespace
{

// The real server's options, or a skip with the way to get it.
#define REQUIRE_REAL_SERVER( options )                                        \
  SceneOptions options;                                                       \
  options.strServer   = findRealServer( );                                    \
  options.bRealServer = true;                                                 \
  options.uSeed       = 11;                                                   \
  if( options.strServer.empty( ) )                                            \
    GTEST_SKIP( ) << REAL_SERVER_HINT

}

TEST( RealServerScene, TurnToAPointAtTheSideEndsFacingIt )
{
  REQUIRE_REAL_SERVER( options );
  motion_scenes::runTurnScene( options, 5.0 );
}

TEST( RealServerScene, FullDashesMoveTheAgentAsTheMotionModelSays )
{
  REQUIRE_REAL_SERVER( options );
  motion_scenes::runDashScene( options, 0.8 );
}

TEST( RealServerScene, FullDashesWithoutNoiseMoveItExactly )
{
  REQUIRE_REAL_SERVER( options );
  options.bNoise = false;
  motion_scenes::runDashScene( options, 0.05 );
}
