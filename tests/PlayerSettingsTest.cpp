/*
 * Checks the player settings' defaults, then that a client file read over them replaces the values
 * it names and that an unknown key is reported without ending the read.
 */
#include "PlayerSettings.h"
#include "SoccerTypes.h"

#include <gtest/gtest.h>

#include "CaptureStream.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

TEST( PlayerSettingsTest, Defaults )
{
  PlayerSettings ps;
  EXPECT_EQ( FT_433_OFFENSIVE, ps.getInitialFormation() );
  EXPECT_EQ( 9, ps.getServerTimeOut() );
  EXPECT_EQ( 30, ps.getPlayerWhenToIntercept() );
  EXPECT_DOUBLE_EQ( 0.8, ps.getMaxYPercentage() );
  EXPECT_DOUBLE_EQ( 0.61, ps.getFractionWaitNoSee() );
  EXPECT_DOUBLE_EQ( 0.7, ps.getFractionWaitSeeBegin() );
  EXPECT_DOUBLE_EQ( 0.85, ps.getFractionWaitSeeEnd() );
  EXPECT_DOUBLE_EQ( 0.88, ps.getPlayerConfThr() );
}

TEST( PlayerSettingsTest, ClientFileOverridesAndReportsUnknownKeys )
{
  std::string strPath = ::testing::TempDir() + "clientXXXXXX";
  std::vector<char> buf( strPath.begin(), strPath.end() );
  // mkstemp replaces the X's in place, so it needs a writable, null-terminated copy of the path.
  buf.push_back( '\0' );
  int fd = mkstemp( buf.data() );
  ASSERT_GE( fd, 0 );
  close( fd );
  strPath = buf.data();
  // The temporary stream closes at the end of this statement, so the text is on file before
  // readValues opens it.
  std::ofstream( strPath ) << "# client\n"
                              "initial_formation : 4\n"
                              "ball_conf_thr : 0.95\n"
                              "player_when_to_turm : 12\n"
                              "server_time_out : 3\n";

  PlayerSettings ps;
  CerrCapture err;
  EXPECT_FALSE( ps.readValues( strPath.c_str(), ":" ) );
  std::remove( strPath.c_str() );

  EXPECT_EQ( FT_DEFENSIVE, ps.getInitialFormation() );
  EXPECT_DOUBLE_EQ( 0.95, ps.getBallConfThr() );
  // This key follows the unknown one, so 3 instead of the default 9 shows that reading went on.
  EXPECT_EQ( 3, ps.getServerTimeOut() );
  EXPECT_DOUBLE_EQ( 7.0, ps.getPlayerWhenToTurnAngle() );
  EXPECT_EQ( "(GenericValues::readLine) '" + strPath +
             "' linenr 4,  error in 'player_when_to_turm   12'\n",
             err.text() );
}

} // namespace
