// The stand-in's see and sense_body messages against the real server's recordings.
#include "Fidelity.h"

#include <gtest/gtest.h>

#include <iostream>

namespace {

const char *const SCENARIOS[] = {"walk", "exact", "right", "goalie", "coach"};

class FidelityTest : public ::testing::TestWithParam<const char *>
{
};

TEST_P(FidelityTest, EveryRecordedEntryIsReproduced)
{
  minisim::FidelityStats stats;
  ASSERT_TRUE(minisim::compareScenario(TEST_DATA_DIR "/traces", GetParam(), stats));
  minisim::printFidelity(std::cout, GetParam(), stats);
  for (const std::string &str : stats.differences)
    ADD_FAILURE() << str;
  ASSERT_GT(stats.lSees, 100);
  // Most sees must really be compared, not skipped for mid-cycle moves.
  EXPECT_LT(stats.lSeesSkipped * 5, stats.lSees);
  EXPECT_GT(stats.landmarks.lTotal, 1000);
  EXPECT_GT(stats.lines.lTotal, 100);
  // Landmarks and lines carry no random draw: every one must come out the same. The only
  // allowance is the truth's own rounding (0.0001 m, 0.001 degrees) near a rounding boundary.
  EXPECT_EQ(stats.landmarks.lIdentical + stats.landmarks.lRounding, stats.landmarks.lTotal);
  EXPECT_EQ(stats.lines.lIdentical + stats.lines.lRounding, stats.lines.lTotal);
  EXPECT_EQ(stats.ball.lIdentical + stats.ball.lRounding, stats.ball.lTotal);
  // Players: identical up to the band draw (full name, team only, or no team).
  EXPECT_EQ(stats.players.lIdentical + stats.players.lRounding, stats.players.lTotal);
  EXPECT_EQ(stats.senseBodies.lIdentical + stats.senseBodies.lRounding, stats.senseBodies.lTotal);
  // The allowance must stay the exception, or it would hide real faults.
  EXPECT_LT(stats.landmarks.lRounding * 20, stats.landmarks.lTotal);
}

INSTANTIATE_TEST_SUITE_P(Recordings, FidelityTest, ::testing::ValuesIn(SCENARIOS));

TEST(FidelityTest, SplitsSeeMessagesAndRejectsBrokenOnes)
{
  struct Case
  {
    const char *szText;
    bool bOk;
    size_t nEntries;
  };
  const Case cases[] = {
      {"(see 12 ((f c) 7 31 -0 0) ((p \"Team A(1)\" 2) 6.7 31 -0 0 31 31) ((l t) 66 31))", true, 3},
      {"(see 0)", true, 0},
      {"(see 5 ((f c) 7 31)", false, 0},
      {"(see 5 ((f c) 7 31))x", false, 0},
      {"(sense_body 5)", false, 0},
      {"(see 5 junk)", false, 0},
  };
  for (const Case &c : cases)
  {
    int iTime = -1;
    std::vector<std::string> entries;
    EXPECT_EQ(minisim::splitSeeEntries(c.szText, iTime, entries), c.bOk) << c.szText;
    if (c.bOk)
    {
      EXPECT_EQ(entries.size(), c.nEntries) << c.szText;
    }
  }
}

} // namespace
