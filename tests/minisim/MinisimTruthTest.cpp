// The per-step record: the stand-in writes what the real server's trace readers read.
#include "Simulator.h"
#include "Truth.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <cstdlib>
#include <unistd.h>

using namespace minisim;

namespace {

TEST(TruthTest, RealRecordingReadsCompletely)
{
  std::vector<TruthStep> steps;
  ASSERT_TRUE(readTruthFile(TEST_DATA_DIR "/traces/walk.truth", steps));
  ASSERT_EQ(steps.size(), 302u);   // cycles 0 to 301
  EXPECT_EQ(steps.back().iCycle, 301);
  for (const TruthStep &step : steps)
    EXPECT_EQ(step.objects.size(), 8u) << step.iCycle;   // the ball and seven players
  const TruthObject &l2 = steps[0].objects[2];
  EXPECT_EQ(l2.strObj, "l2");
  EXPECT_EQ(l2.pos.dX, -20.0);
  EXPECT_EQ(l2.iType, 1);
  EXPECT_EQ(l2.uState, 0x1u);
  // The goalie recording has stopped steps: (69, 1) to (69, 50).
  ASSERT_TRUE(readTruthFile(TEST_DATA_DIR "/traces/goalie.truth", steps));
  int iStopped = 0;
  for (const TruthStep &step : steps)
    iStopped += (step.iCycle == 69 && step.iStopped > 0) ? 1 : 0;
  EXPECT_EQ(iStopped, 50);
}

TEST(TruthTest, MalformedRowsAreRejected)
{
  const char *const aBad[] = {
      "", "1 0 b 1 2 3", "1 0 b 1 2 3 4 - - - - - extra", "x 0 b 1 2 3 4 - - - - -",
      "1 0 q3 1 2 3 4 0 0 8000 0 0x1", "1 0 l12 1 2 3 4 0 0 8000 0 0x1", "1 0 l1 1 2 3 4 0 0 8000 0 zz",
      "1 0 l1 nan 2 3 4 0 0 8000 0 0x1", "1 0 m play_on x 0 - - - - - -"};
  for (const char *szLine : aBad)
  {
    TruthStep step;
    TruthObject object;
    EXPECT_FALSE(parseTruthLine(szLine, step, object, nullptr)) << szLine;
  }
}

TEST(TruthTest, WrittenStepsReadBackWithModeAndScore)
{
  ServerParams params;
  params.disableNoise();
  MatchOptions options;
  options.bAutoKickOff = false;
  Simulator sim(params, 3, options);
  std::string strError;
  ASSERT_GE(sim.addPlayer("A", true, 9, strError), 0);
  ASSERT_GE(sim.addPlayer("B", false, 9, strError), 0);
  sim.setPlayMode(PM_PLAY_ON);
  WorldState &world = sim.world();
  world.iScoreL = 2;
  world.player('l', 1).posPlayer = Vec(-12.34567, 5.5);
  world.player('l', 1).velPlayer = Vec(0.123456, -0.5);
  world.player('l', 1).angBody = deg2rad(-179.9996);
  world.player('l', 1).angNeck = deg2rad(45);
  world.player('l', 1).dStamina = 7547.678;
  world.ball.posBall = Vec(1, 2);
  std::ostringstream os;
  writeTruthStep(os, world);
  std::istringstream is(os.str());
  std::string strLine;
  TruthStep step;
  int iRows = 0;
  while (std::getline(is, strLine))
  {
    TruthObject object;
    bool bMode = false;
    ASSERT_TRUE(parseTruthLine(strLine, step, object, &bMode)) << strLine;
    ++iRows;
    if (object.strObj == "l1")
    {
      EXPECT_EQ(object.pos.dX, -12.3457);
      EXPECT_EQ(object.vel.dX, 0.1235);
      EXPECT_EQ(object.dBodyDeg, -180);
      EXPECT_EQ(object.dNeckDeg, 45);
      EXPECT_EQ(object.dStamina, 7547.68);
      EXPECT_EQ(object.uState, TRUTH_STANDING | TRUTH_GOALIE);
    }
  }
  EXPECT_EQ(iRows, 4);   // mode row, ball, two players
  EXPECT_EQ(step.strPlayMode, "play_on");
  EXPECT_EQ(step.iScoreL, 2);
  // A state put back from the record gives the same record.
  WorldState copy = world;
  std::vector<TruthStep> steps;
  char szPath[] = "/tmp/minisim_truth_XXXXXX";
  int iFd = mkstemp(szPath);
  ASSERT_GE(iFd, 0);
  close(iFd);
  {
    std::ofstream out(szPath);
    out << os.str();
  }
  ASSERT_TRUE(readTruthFile(szPath, steps));
  std::remove(szPath);
  ASSERT_EQ(steps.size(), 1u);
  applyTruthStep(steps[0], copy);
  std::ostringstream again;
  writeTruthStep(again, copy);
  EXPECT_EQ(again.str(), os.str());
}

TEST(TruthTest, CommandFlagsShowInTheRowOfTheNextStep)
{
  ServerParams params;
  params.disableNoise();
  MatchOptions options;
  options.bAutoKickOff = false;
  Simulator sim(params, 3, options);
  std::string strError;
  ASSERT_GE(sim.addPlayer("A", false, 9, strError), 0);
  sim.setPlayMode(PM_PLAY_ON);
  sim.world().ball.posBall = Vec(-2.5, -37);   // at the feet of l1, which stands at (-3, -37)
  ASSERT_TRUE(sim.executePlayerText(0, "(kick 50 0)"));
  sim.step();
  std::ostringstream os;
  writeTruthStep(os, sim.world());
  EXPECT_NE(os.str().find(" l1 "), std::string::npos);
  EXPECT_NE(os.str().find(" 0x3\n"), std::string::npos) << os.str();
  sim.step();
  std::ostringstream next;
  writeTruthStep(next, sim.world());
  EXPECT_NE(next.str().find(" 0x1\n"), std::string::npos) << next.str();
}

TEST(TruthTest, PlayOnSceneStartsWithThePlacedPlayersAndTheRollingBall)
{
  ServerParams params;
  params.disableNoise();
  MatchOptions options;
  options.iExpectedPlayers = 1;
  options.iKickOffWait = 1;
  options.bStartPlayOn = true;
  options.bBall = true;
  options.posBall = Vec(-10, 5);
  options.velBall = Vec(1.5, -0.5);
  Placement place;
  place.cSide = 'l';
  place.iUnum = 1;
  place.pos = Vec(-20, 3);
  place.bBody = true;
  place.dBodyDeg = 45;
  options.placements.push_back(place);
  Simulator sim(params, 3, options);
  std::string strError;
  ASSERT_EQ(sim.addPlayer("A", false, 9, strError), 0);
  EXPECT_EQ(sim.world().player('l', 1).posPlayer.dX, -20.0);
  sim.step();
  ASSERT_EQ(sim.world().playMode, PM_PLAY_ON);
  EXPECT_EQ(sim.world().player('l', 1).iType, 0);
  EXPECT_NEAR(rad2deg(sim.world().player('l', 1).angBody), 45.0, 1e-9);
  sim.step();
  EXPECT_NEAR(sim.world().ball.posBall.dX, -8.5, 1e-9);
  EXPECT_NEAR(sim.world().ball.velBall.dX, 1.5 * 0.94, 1e-9);
  EXPECT_EQ(sim.world().iTime, 1);
}

} // namespace
