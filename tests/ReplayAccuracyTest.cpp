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

// Runs the replay with the given arguments; its output's last line as
// key=value.
std::map<std::string, std::string> runReplayWith( const std::string &strArgs )
{
  std::string strCommand = std::string( "\"" ) + REPLAY_BIN + "\" " + strArgs;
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

// Runs the replay of one recording of the traces folder.
std::map<std::string, std::string> runReplay( const std::string &strName )
{
  return runReplayWith( "\"" TEST_DATA_DIR "/traces\" " + strName );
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

// Agent position: mean under 0.25 m and 95 % under 0.6 m on the updates of
// high-quality views; over all updates mean under 0.15 m and 95 % under
// 0.5 m. A low-quality view carries no distances, but its line still gives
// the neck direction, so the dead reckoning does not drift off with the
// noisy turns (without it: mean 1.43 m, neck p95 10 degrees on "right").
// Neck direction: median under 1 degree, 95 % under 5. Ball within 20 m:
// median under 0.5 m.
const Target TARGETS[] = {
  { "agent_pos_high_mean", 0.25 },
  { "agent_pos_high_p95",  0.6  },
  { "agent_pos_mean",      0.15 },
  { "agent_pos_p95",       0.5  },
  { "neck_median",         1.0  },
  { "neck_p95",            5.0  },
  { "ball_pos_median",     0.5  },
};

// Recorded for the report, not asserted.
const char *const MEASURED[] = { "agent_pos_low_mean", "ball_vel_median",
                                 "players_median" };

// Each figure below its target, and recorded for the report.
template <size_t N>
void expectBelowTargets( std::map<std::string, std::string> &values,
                         const Target ( &targets )[N] )
{
  for( const Target &target : targets )
  {
    double d = valueOf( values, target.strKey );
    EXPECT_LT( d, target.dMax ) << target.strKey;
    testing::Test::RecordProperty( target.strKey, std::to_string( d ) );
  }
}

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
  expectBelowTargets( values, TARGETS );
  for( const char *strKey : MEASURED )
    RecordProperty( strKey, values[strKey] );
}

INSTANTIATE_TEST_SUITE_P( RealServer, ReplayAccuracy,
                          ::testing::Values( "walk", "right" ) );

// A short match of ours against ours on the real server (300 cycles),
// recorded by two of its players (one per side) with the game log as the
// truth: the figures over both, with some margin over what full matches
// give (agent mean 0.05 m, p95 0.13 m; neck median 0.08, p95 3.5 degrees;
// ball median 0.3 m, p95 1.4 m; players within 20 m median 0.6 m, p95
// 3.6 m; a short match weighs the start, with players not yet seen, more).
// Players of unknown number given a free slot (a number they most likely
// do not have) put the p95 of the players near the agent at tens of metres.
const Target MATCH_TARGETS[] = {
  { "agent_pos_mean",  0.15 },
  { "agent_pos_p95",   0.5  },
  { "neck_median",     1.0  },
  { "neck_p95",        5.0  },
  { "ball_pos_median", 0.5  },
  { "ball_pos_p95",    2.0  },
  { "near_median",     1.0  },
  { "near_p95",        8.0  },
};

TEST( RecordedMatch, MeetsTheTargetsInBothTeamsFrames )
{
  std::map<std::string, std::string> values =
      runReplayWith( "--match \"" TEST_DATA_DIR "/match\"" );
  ASSERT_FALSE( values.empty( ) ) << "the replay of the recorded match failed";
  EXPECT_EQ( values["client"], "all" );
  // two players of a 300-cycle match: 300 body and 200 visual messages
  // each, more with a goal's pause
  EXPECT_GT( valueOf( values, "updates" ), 900 );
  EXPECT_GT( valueOf( values, "ball_n" ), 200 );
  EXPECT_GT( valueOf( values, "near_n" ), 1000 );
  expectBelowTargets( values, MATCH_TARGETS );
}

} // namespace
