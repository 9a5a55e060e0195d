// The per-step record: the stand-in writes what the real server's trace readers read.
#include "Simulator.h"
#include "Truth.h"

#include "GameRecord.h"
#include "TempFile.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace minisim;

namespace {

// A stand-in whose steps are made by hand: noise off, no automatic kick-off.
Simulator quietSimulator()
{
  // Without noise the steps are exact, so the tests can compare positions and speeds with fixed
  // numbers.
  ServerParams params;
  params.disableNoise();
  MatchOptions options;
  // The tests set the play mode themselves, so no kick-off may change it under them.
  options.bAutoKickOff = false;
  return Simulator(params, 3, options);
}

TEST(TruthTest, RealRecordingReadsCompletely)
{
  GameRecord record;
  std::string strError;
  ASSERT_TRUE(record.readTruth(TEST_DATA_DIR "/traces/walk.truth", &strError)) << strError;
  EXPECT_EQ(record.malformedLines(), 0);
  ASSERT_EQ(record.cycles().size(), 302u);   // cycles 0 to 301
  EXPECT_EQ(record.lastCycle(), 301);
  // Seven is the players alone: the ball is held apart from the list, in its own fields of the
  // step.
  for (const RecordedCycle &step : record.cycles())
    EXPECT_EQ(step.players.size(), 7u) << step.iCycle;   // and the ball
  const RecordedPlayer &l2 = record.cycles()[0].players[1];
  EXPECT_EQ(l2.side, SIDE_LEFT);
  EXPECT_EQ(l2.iNumber, 2);
  EXPECT_EQ(l2.pos.getX(), -20.0);
  EXPECT_EQ(l2.iType, 1);
  EXPECT_EQ(l2.uState, 0x1u);
  // The goalie recording has stopped steps: (69, 1) to (69, 50).
  ASSERT_TRUE(record.readTruth(TEST_DATA_DIR "/traces/goalie.truth", &strError)) << strError;
  int iStopped = 0;
  // Stopped steps share their cycle number and differ in iStopped alone, so a step (69, 0) does
  // not count.
  for (const RecordedCycle &step : record.cycles())
    iStopped += (step.iCycle == 69 && step.iStopped > 0) ? 1 : 0;
  EXPECT_EQ(iStopped, 50);
}

// Goes from state to text to state to text: the rows are parsed one by one first, then the same
// text is read as a whole file and put back into a state.
TEST(TruthTest, WrittenStepsReadBackWithModeAndScore)
{
  Simulator sim = quietSimulator();
  std::string strError;
  ASSERT_GE(sim.addPlayer("A", true, 9, strError), 0);
  ASSERT_GE(sim.addPlayer("B", false, 9, strError), 0);
  sim.setPlayMode(minisim::PM_PLAY_ON);
  WorldState &world = sim.world();
  world.iScoreL = 2;
  // The values from here on have more digits than the record keeps, so that its rounding shows:
  // -12.34567 must come back as -12.3457 and 0.123456 as 0.1235.
  world.player('l', 1).posPlayer = Vec(-12.34567, 5.5);
  world.player('l', 1).velPlayer = Vec(0.123456, -0.5);
  // Rounds to -180 and must stay there, not turn into +180.
  world.player('l', 1).angBody = deg2rad(-179.9996);
  world.player('l', 1).angNeck = deg2rad(45);
  world.player('l', 1).dStamina = 7547.678;
  world.ball.posBall = Vec(1, 2);
  std::ostringstream os;
  writeTruthStep(os, world);
  std::istringstream is(os.str());
  std::string strLine;
  TruthLine mode;
  int iRows = 0;
  while (std::getline(is, strLine))
  {
    TruthLine row;
    ASSERT_TRUE(parseTruthLine(strLine, &row)) << strLine;
    ++iRows;
    // row lives for one line only, so the mode row is kept for the checks after the loop.
    if (row.kind == TruthLine::ROW_MODE)
      mode = row;
    const RecordedPlayer &p = row.player;
    if (row.kind == TruthLine::ROW_PLAYER && p.side == SIDE_LEFT && p.iNumber == 1)
    {
      // Exact equality holds because the rounded decimal in the text parses to the same double as
      // the literal.
      EXPECT_EQ(p.pos.getX(), -12.3457);
      EXPECT_EQ(p.vel.getX(), 0.1235);
      EXPECT_EQ(p.angBody, -180);
      EXPECT_EQ(p.angNeck, 45);
      EXPECT_EQ(p.dStamina, 7547.68);
      // Both bits are expected: l1 joined as goalie, by the true given to addPlayer, and has done
      // nothing but stand.
      EXPECT_EQ(p.uState, TRUTH_STANDING | TRUTH_GOALIE);
    }
  }
  EXPECT_EQ(iRows, 4);   // mode row, ball, two players
  EXPECT_EQ(mode.strPlayMode, "play_on");
  EXPECT_EQ(mode.iScoreLeft, 2);
  // A state put back from the record gives the same record.
  WorldState copy = world;
  TempFile file(os.str());
  GameRecord record;
  ASSERT_TRUE(record.readTruth(file.path(), &strError)) << strError;
  ASSERT_EQ(record.cycles().size(), 1u);
  applyTruthStep(record.cycles()[0], copy);
  std::ostringstream again;
  writeTruthStep(again, copy);
  // The texts are compared, not the states, since what went through the record is rounded.
  EXPECT_EQ(again.str(), os.str());
}

TEST(TruthTest, TeamNamesGoIntoTheRecordAndReadBack)
{
  Simulator sim = quietSimulator();
  std::string strError;
  ASSERT_GE(sim.addPlayer("Alpha", false, 9, strError), 0);
  std::ostringstream os;
  writeTruthTeams(os, sim.world());   // the right side is still empty
  writeTruthStep(os, sim.world());
  ASSERT_GE(sim.addPlayer("Beta-2", false, 9, strError), 0);
  // A step lies between the two writes, so the reader has two separate cycles to find.
  sim.step();
  writeTruthTeams(os, sim.world());
  writeTruthStep(os, sim.world());
  TempFile file(os.str());
  GameRecord record;
  ASSERT_TRUE(record.readTruth(file.path(), &strError)) << strError;
  EXPECT_EQ(record.malformedLines(), 0);
  EXPECT_EQ(record.cycles().size(), 2u);
  // The first team line knew only Alpha; the names must be those known once the later line is
  // read.
  EXPECT_EQ(record.teamLeft(), "Alpha");
  EXPECT_EQ(record.teamRight(), "Beta-2");
}

TEST(TruthTest, CommandFlagsShowInTheRowOfTheNextStep)
{
  Simulator sim = quietSimulator();
  std::string strError;
  ASSERT_GE(sim.addPlayer("A", false, 9, strError), 0);
  sim.setPlayMode(minisim::PM_PLAY_ON);
  sim.world().ball.posBall = Vec(-2.5, -37);   // at the feet of l1, which stands at (-3, -37)
  // Index 0 is the player added first, l1. The ball is 0.5 in front of it, within its reach, and
  // the command takes effect in the step that follows.
  ASSERT_TRUE(sim.executePlayerText(0, "(kick 50 0)"));
  sim.step();
  std::ostringstream os;
  writeTruthStep(os, sim.world());
  EXPECT_NE(os.str().find(" l1 "), std::string::npos);
  // The flags end the row, so the line break in the search text keeps 0x3 from matching a longer
  // number. 0x3 is the 0x1 of an idle player plus the bit 0x2 for the kick.
  EXPECT_NE(os.str().find(" 0x3\n"), std::string::npos) << os.str();
  // No command was given for this step, so the kick bit must be gone again. A fresh stream keeps
  // the earlier row out of the search.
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
  // With one player expected and a wait of 1, the first step after the join already brings play
  // on.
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
  // The placement counts from the join on, before any step has run.
  EXPECT_EQ(sim.world().player('l', 1).posPlayer.dX, -20.0);
  sim.step();
  ASSERT_EQ(sim.world().playMode, minisim::PM_PLAY_ON);
  EXPECT_EQ(sim.world().player('l', 1).iType, 0);
  EXPECT_NEAR(rad2deg(sim.world().player('l', 1).angBody), 45.0, 1e-9);
  // The first step only started play. This one moves the ball once, from -10 by 1.5 to -8.5, then
  // slows it to 1.5 * 0.94 = 1.41, and the time stands at 1 after two steps.
  sim.step();
  EXPECT_NEAR(sim.world().ball.posBall.dX, -8.5, 1e-9);
  EXPECT_NEAR(sim.world().ball.velBall.dX, 1.5 * 0.94, 1e-9);
  EXPECT_EQ(sim.world().iTime, 1);
}

} // namespace
