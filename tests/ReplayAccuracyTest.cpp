// The world model's accuracy on the real server's recordings, as the replay
// tool measures it: its statistics line is read and held to the targets.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace
{

// Runs the replay of one recording; its output's last line as key=value.
std::map<std::string, std::string> runReplay( const std::string &strName )
{
  std::string strCommand = std::string( "\"" ) + REPLAY_BIN + "\" \"" +
                           TEST_DATA_DIR "/traces\" " + strName;
  std::map<std::string, std::string> values;
  FILE *pipe = popen( strCommand.c_str( ), "r" );
  if( pipe == nullptr )
    return values;
  std::string strLast, strLine;
  char buf[4096];
  while( fgets( buf, sizeof( buf ), pipe ) != nullptr )
  {
    strLine += buf;
    if( ! strLine.empty( ) && strLine.back( ) == '\n' )
    {
      strLast = strLine;
      strLine.clear( );
    }
  }
  int iStatus = pclose( pipe );
  if( iStatus != 0 )
    return values;
  std::istringstream is( strLast );
  std::string strPair;
  while( is >> strPair )
  {
    size_t i = strPair.find( '=' );
    if( i != std::string::npos )
      values[strPair.substr( 0, i )] = strPair.substr( i + 1 );
  }
  return values;
}

double valueOf( const std::map<std::string, std::string> &values,
                const std::string &strKey )
{
  auto it = values.find( strKey );
  return it == values.end( ) ? NAN : std::atof( it->second.c_str( ) );
}

struct Target
{
  const char *strKey;
  double      dMax;
};

// Agent position: mean under 0.25 m and 95 % under 0.6 m, asserted on the
// updates of high-quality views. A low-quality view carries no distances,
// so the localisation has nothing to correct the dead reckoning with; there
// the position drifts with the error of the noisy turns (the replay prints
// both shares; agent_pos_mean and agent_pos_p95 cover all updates).
// Neck direction: median under 1 degree. Ball within 20 m: median under
// 0.5 m.
const Target TARGETS[] = {
  { "agent_pos_high_mean", 0.25 },
  { "agent_pos_high_p95",  0.6  },
  { "neck_median",         1.0  },
  { "ball_pos_median",     0.5  },
};

// Recorded for the report, not asserted.
const char *const MEASURED[] = { "agent_pos_mean", "agent_pos_p95",
                                 "agent_pos_low_mean", "ball_vel_median",
                                 "players_median" };

class ReplayAccuracy : public ::testing::TestWithParam<const char *>
{
};

TEST_P( ReplayAccuracy, MeetsTheTargets )
{
  std::map<std::string, std::string> values = runReplay( GetParam( ) );
  ASSERT_FALSE( values.empty( ) ) << "the replay of " << GetParam( )
                                  << " failed or printed no statistics";
  // Most of the recording was compared, and the ball was near at times.
  EXPECT_GT( valueOf( values, "updates" ), 300 );
  EXPECT_GT( valueOf( values, "ball_n" ), 50 );
  EXPECT_EQ( valueOf( values, "neck_unknown" ), 0 );
  for( const Target &target : TARGETS )
  {
    double d = valueOf( values, target.strKey );
    EXPECT_LT( d, target.dMax ) << target.strKey;
    RecordProperty( target.strKey, std::to_string( d ) );
  }
  for( const char *strKey : MEASURED )
    RecordProperty( strKey, values[strKey] );
}

INSTANTIATE_TEST_SUITE_P( RealServer, ReplayAccuracy,
                          ::testing::Values( "walk", "right" ) );

} // namespace
