// The stand-in's step against the real server's noise-free recording, read by
// the shared readers of recordings and truth records.
#include "Simulator.h"
#include "Truth.h"

#include "GameRecord.h"
#include "Recording.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>

// GameRecord.h brings the team's own play modes: minisim's are named in full here.
using minisim::PlayerState;
using minisim::Simulator;
using minisim::Vec;

namespace {

// One player of the left team, noise off, play on, no automatic kick-off.
struct OnePlayer
{
  Simulator sim{quietParams(), 7, manualStart()};
  OnePlayer()
  {
    std::string strError;
    sim.addPlayer("A", false, 9.3, strError);
    sim.setPlayMode(minisim::PM_PLAY_ON);
    sim.takeOutbox();
  }
  static minisim::ServerParams quietParams()
  {
    minisim::ServerParams params;
    params.disableNoise();
    return params;
  }
  static minisim::MatchOptions manualStart()
  {
    minisim::MatchOptions options;
    options.bAutoKickOff = false;
    return options;
  }
  PlayerState &player() { return sim.world().player('l', 1); }
};

// Replays the real server's noise-free recording: from each recorded state, the commands the
// player sent must lead to the next recorded state, within the recording's own rounding.
TEST(SimulatorReplayTest, ReplaysTheNoiseFreeRecording)
{
  GameRecord truth;
  std::string strError;
  ASSERT_TRUE(truth.readTruth(TEST_DATA_DIR "/traces/exact.truth", &strError)) << strError;
  std::map<int, const RecordedCycle *> byCycle;
  for (const RecordedCycle &step : truth.cycles())
    byCycle[step.iCycle] = &step;
  std::vector<RecordedDatagram> datagrams;
  ASSERT_TRUE(readRecording(TEST_DATA_DIR "/traces/exact.msgs", &datagrams, &strError)) << strError;
  std::map<int, std::vector<std::string>> commands;
  std::map<int, Vec> ballPlacements;
  for (const RecordedDatagram &d : datagrams)
  {
    if (d.bReceived || d.iCycle < 1)
      continue;
    double x, y;
    if (d.strClient == "P1")
      commands[d.iCycle].push_back(d.strText);
    else if (d.strClient == "T" && std::sscanf(d.strText.c_str(), "(move (ball) %lf %lf", &x, &y) == 2)
      ballPlacements[d.iCycle] = Vec(x, y);
  }
  int iCompared = 0;
  for (int t = 1; byCycle.count(t + 1) > 0; ++t)
  {
    OnePlayer m;
    applyTruthStep(*byCycle[t], m.sim.world());
    if (ballPlacements.count(t) > 0)
    {
      m.sim.world().ball.posBall = ballPlacements[t];
      m.sim.world().ball.velBall = Vec();
    }
    for (const std::string &str : commands[t])
      ASSERT_TRUE(m.sim.executePlayerText(0, str)) << str;
    m.sim.step();
    const RecordedCycle &next = *byCycle[t + 1];
    const std::string strCycle = "cycle " + std::to_string(t + 1);
    auto expectAt = [&](Vec pos, Vec vel, const VecPosition &posReal, const VecPosition &velReal,
                        const std::string &strWhere) {
      EXPECT_NEAR(pos.dX, posReal.getX(), 3e-4) << strWhere;
      EXPECT_NEAR(pos.dY, posReal.getY(), 3e-4) << strWhere;
      EXPECT_NEAR(vel.dX, velReal.getX(), 3e-4) << strWhere;
      EXPECT_NEAR(vel.dY, velReal.getY(), 3e-4) << strWhere;
    };
    expectAt(m.sim.world().ball.posBall, m.sim.world().ball.velBall, next.posBall, next.velBall,
             strCycle + " b");
    for (const RecordedPlayer &real : next.players)
    {
      std::string strWhere = strCycle + " player " + std::to_string(real.iNumber);
      const PlayerState &p = m.player();
      EXPECT_NEAR(std::remainder(minisim::rad2deg(p.angBody) - real.angBody, 360.0), 0.0, 0.03)
          << strWhere;
      EXPECT_NEAR(minisim::rad2deg(p.angNeck), real.angNeck, 0.001) << strWhere;
      EXPECT_NEAR(p.dStamina, real.dStamina, 0.01) << strWhere;
      expectAt(p.posPlayer, p.velPlayer, real.pos, real.vel, strWhere);
    }
    ++iCompared;
  }
  EXPECT_GE(iCompared, 199);
}

} // namespace
