// One simulation step and the referee, with noise off, against hand-computed values (the
// real server's noise-free recording: MinisimReplayTest).
#include "Simulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace minisim;

namespace {

// Noise is switched off so that the expected values can be worked out by hand and compared to
// within 1e-9. With random noise in movement or kicks, those comparisons would fail.
ServerParams quietParams()
{
  ServerParams params;
  params.disableNoise();
  return params;
}

// Keeps the simulator from starting the match by itself, so a test can choose the play mode and
// hold it while it sets up a scene. Tests of the kick-off itself build their own options and leave
// the automatic start on.
MatchOptions manualStart()
{
  MatchOptions options;
  options.bAutoKickOff = false;
  return options;
}

// A simulator in play_on with the given players joined (team "A" left, "B" right).
struct Match
{
  Simulator sim;
  explicit Match(int iLeft = 1, int iRight = 0, const MatchOptions &options = manualStart(),
                 const ServerParams &params = quietParams())
      : sim(params, 7, options)
  {
    std::string strError;
    // Joining order fixes the indices the tests use: the first left player gets index 0, which is
    // the number passed to executePlayerText for player 1 on the left. Right-side players are
    // addressed through WorldState::index instead.
    for (int i = 0; i < iLeft; ++i)
      sim.addPlayer("A", false, 9.3, strError);
    for (int i = 0; i < iRight; ++i)
      sim.addPlayer("B", false, 9.3, strError);
    sim.setPlayMode(PM_PLAY_ON);
    sim.world().ball.posBall = Vec(0, -30);   // out of the way unless a test needs it
    // Drops whatever joining and the mode change have queued, so that a test which counts or
    // compares messages sees only those caused by its own actions.
    sim.takeOutbox();
  }
  // Returns a reference into the simulator's world, so a write changes the simulation directly and
  // a reference that is kept shows the new values after each step.
  PlayerState &player(char cSide = 'l', int iUnum = 1) { return sim.world().player(cSide, iUnum); }
  void place(char cSide, int iUnum, Vec pos, double dBodyDeg = 0.0)
  {
    PlayerState &p = player(cSide, iUnum);
    p.posPlayer = pos;
    // Both angles are set because a turn is held back until the step before it shows in angBody.
    // If only angBody were set, the step could bring back the earlier direction.
    p.angBody = p.angBodyNext = deg2rad(dBodyDeg);
  }
  // Referee messages in the outbox, as texts.
  std::vector<std::string> heard()
  {
    std::vector<std::string> texts;
    // Taking the outbox empties it, so messages addressed to single players or coaches are lost
    // here too. A test that needs those must read the outbox itself, and two calls in a row do not
    // return the same texts.
    for (const Outgoing &out : sim.takeOutbox())
      if (out.iTo == TO_ALL)
        texts.push_back(out.strText);
    return texts;
  }
};

// The numbers follow from one order of work: add acceleration, move, then decay the speed by 0.4.
// Power 100 gives 100 x 0.006 = 0.6. In the second cycle the speed is 0.24 + 0.6 = 0.84, so the
// position is 0.6 + 0.84 = 1.44 and the remaining speed 0.84 x 0.4 = 0.336. Each full dash costs
// 100 stamina and 45 comes back.
TEST(SimulatorTest, DashMovesAsTheServerDoes)
{
  struct Case
  {
    const char *szCommands;   // one cycle each, separated by '|'
    Vec posAfter;
    Vec velAfter;
    double dStamina;
    int iDashCount;
  };
  const Case cases[] = {
      // From rest: +0.6, then speed 0.24, stamina 8000 - 100 + 45.
      {"(dash 100)", Vec(0.6, 0), Vec(0.24, 0), 7945, 1},
      {"(dash 100)|(dash 100)", Vec(1.44, 0), Vec(0.336, 0), 7890, 2},
      {"(dash 100)|(dash 100)|(dash 100)", Vec(2.376, 0), Vec(0.3744, 0), 7835, 3},
      // Backwards costs the 0.7 rate, sideways the 0.4 rate.
      {"(dash 100 180)", Vec(-0.42, 0), Vec(-0.168, 0), 7945, 1},
      {"(dash 100 90)", Vec(0, 0.24), Vec(0, 0.096), 7945, 1},
      // Negative power is clamped to 0: no movement, no cost, but counted.
      {"(dash -100)", Vec(0, 0), Vec(0, 0), 8000, 1},
      // Only the first body command of a cycle counts.
      {"(dash 100)(dash 50 90)(turn 90)", Vec(0.6, 0), Vec(0.24, 0), 7945, 1},
  };
  for (const Case &c : cases)
  {
    Match m;
    m.place('l', 1, Vec(0, 0));
    std::stringstream ss(c.szCommands);
    std::string strCycle;
    // Each piece between bars is handed over as one text and followed by one step. Commands within
    // a piece therefore compete for the same cycle, while those in different pieces do not.
    while (std::getline(ss, strCycle, '|'))
    {
      // A dash that is clamped or a second body command that is ignored still returns true; false
      // is kept for text that cannot be parsed.
      ASSERT_TRUE(m.sim.executePlayerText(0, strCycle));
      m.sim.step();
    }
    const PlayerState &p = m.player();
    EXPECT_NEAR(p.posPlayer.dX, c.posAfter.dX, 1e-9) << c.szCommands;
    EXPECT_NEAR(p.posPlayer.dY, c.posAfter.dY, 1e-9) << c.szCommands;
    EXPECT_NEAR(p.velPlayer.dX, c.velAfter.dX, 1e-9) << c.szCommands;
    EXPECT_NEAR(p.velPlayer.dY, c.velAfter.dY, 1e-9) << c.szCommands;
    EXPECT_NEAR(p.dStamina, c.dStamina, 1e-9) << c.szCommands;
    EXPECT_EQ(p.iDashCount, c.iDashCount) << c.szCommands;
    // Holds for the case with a turn as well: the turn comes after a dash in the same cycle, so it
    // must leave the body angle alone.
    EXPECT_NEAR(rad2deg(p.angBody), 0.0, 1e-9) << c.szCommands;
  }
}

// A turn is divided by 1 + 5 x speed, using the speed the player has when the command arrives. The
// neck is limited to 90 degrees either way, and turning it is not a body command, so both commands
// in one text take effect.
TEST(SimulatorTest, TurnIsDampedBySpeedAndNeckIsClamped)
{
  Match m;
  m.place('l', 1, Vec(0, 0));
  m.player().velPlayer = Vec(0.0038, 0);
  ASSERT_TRUE(m.sim.executePlayerText(0, "(turn 60)(turn_neck 120)"));
  // Turned on arrival, but seen only after the step.
  EXPECT_EQ(m.player().angBody, 0.0);
  m.sim.step();
  EXPECT_NEAR(rad2deg(m.player().angBody), 60.0 / (1.0 + 5.0 * 0.0038), 1e-9);   // 58.88
  EXPECT_NEAR(rad2deg(m.player().angNeck), 90.0, 1e-9);
  ASSERT_TRUE(m.sim.executePlayerText(0, "(turn_neck -200)(turn_neck 50)"));
  m.sim.step();
  // Only the first turn_neck of a cycle counts. Had the second been applied too, the neck would
  // have come back from -90 by 50 degrees.
  EXPECT_NEAR(rad2deg(m.player().angNeck), -90.0, 1e-9);
  // One from the first cycle and one from the second; the ignored third command is not counted.
  EXPECT_EQ(m.player().iTurnNeckCount, 2);
  // Turns wrap around.
  m.player().velPlayer = Vec();
  // With the speed cleared, each half turn is carried out in full. From 58.88 the first passes 180
  // and wraps to -121.12, and the second leads back to 58.88.
  ASSERT_TRUE(m.sim.executePlayerText(0, "(turn 180)"));
  m.sim.step();
  ASSERT_TRUE(m.sim.executePlayerText(0, "(turn 180)"));
  m.sim.step();
  EXPECT_LE(std::fabs(rad2deg(m.player().angBody) - 58.88), 0.2);
}

// A kick weakens with the angle between body and ball and with the gap between them. For the ball
// 0.5 m ahead the factor is 1 - 0.25 x 0.115 / 0.7 = 0.9589, which gives 2.589 at full power.
// Reach ends at 0.385 + 0.7 = 1.085 m, so a ball at 1.086 m is missed by a millimetre.
TEST(SimulatorTest, KickAcceleratesTheBallByDirectionAndDistance)
{
  struct Case
  {
    Vec posBall;
    const char *szKick;
    bool bKicked;
    Vec velAfterStep;   // the ball's velocity after the step (decayed by 0.94)
  };
  // eff = power * 0.027 * (1 - 0.25 dir_diff/180 - 0.25 (dist - 0.385)/0.7)
  const double dAhead = 100 * 0.027 * (1 - 0.25 * (0.5 - 0.385) / 0.7);
  // The ball lies at 90 degrees, half of 180, so the angle alone takes off 0.125. The distance of
  // 0.8 m takes off another 0.148, which leaves about 0.981 at power 50.
  const double dSide = 50 * 0.027 * (1 - 0.25 * 0.5 - 0.25 * (0.8 - 0.385) / 0.7);
  const Case cases[] = {
      {Vec(0.5, 0), "(kick 100 0)", true, Vec(dAhead * 0.94, 0)},
      {Vec(0, 0.8), "(kick 50 90)", true, Vec(0, dSide * 0.94)},
      {Vec(0.5, 0), "(kick 100 200)", true, Vec(-dAhead * 0.94, 0)},   // direction clamped to 180
      {Vec(0.5, 0), "(kick 300 0)", true, Vec(dAhead * 0.94, 0)},      // power clamped to 100
      {Vec(1.086, 0), "(kick 100 0)", false, Vec()},                  // just out of reach
  };
  for (const Case &c : cases)
  {
    Match m;
    m.place('l', 1, Vec(0, 0));
    m.sim.world().ball.posBall = c.posBall;
    // True even for the ball out of reach: the command is well formed, and the miss shows only in
    // the kick count and the unchanged ball.
    ASSERT_TRUE(m.sim.executePlayerText(0, c.szKick));
    m.sim.step();
    const BallState &ball = m.sim.world().ball;
    EXPECT_EQ(m.player().iKickCount, c.bKicked ? 1 : 0) << c.szKick;
    EXPECT_NEAR(ball.velBall.dX, c.velAfterStep.dX, 1e-9) << c.szKick;
    EXPECT_NEAR(ball.velBall.dY, c.velAfterStep.dY, 1e-9) << c.szKick;
    // The ball moves at its full speed and is slowed afterwards, so the distance covered is the
    // final velocity divided by 0.94. In the backward kick it passes over the kicker without
    // colliding, because it ends more than 2 m behind.
    EXPECT_NEAR(ball.posBall.dX, c.posBall.dX + c.velAfterStep.dX / 0.94, 1e-9) << c.szKick;
  }
}

TEST(SimulatorTest, BallAccelerationAndSpeedAreLimited)
{
  Match m(2);
  m.place('l', 1, Vec(0, 0));
  m.place('l', 2, Vec(1.0, 0.01), 180);
  m.sim.world().ball.posBall = Vec(0.5, 0);
  m.sim.world().ball.velBall = Vec(2.0, 0);
  // Two kicks add up; the sum is cut to 2.7 and the speed to 3.
  ASSERT_TRUE(m.sim.executePlayerText(0, "(kick 100 0)"));
  ASSERT_TRUE(m.sim.executePlayerText(WorldState::index('l', 2), "(kick 100 180)"));
  m.sim.step();
  EXPECT_NEAR(m.sim.world().ball.velBall.length(), 3.0 * 0.94, 1e-6);
}

TEST(SimulatorTest, CollisionsPushApartAndReverseVelocities)
{
  // Player 1 runs into player 2 standing 0.7 m ahead: after the move they are 0.2 apart,
  // so both go to 0.3 from their midpoint and their velocities are multiplied by -0.1.
  Match m(2);
  m.place('l', 1, Vec(0, 0));
  m.place('l', 2, Vec(0.7, 0));
  m.player('l', 1).velPlayer = Vec(0.5, 0);
  m.sim.step();
  // The midpoint is (0.5 + 0.7) / 2 = 0.6, and each player is moved 0.3, its radius, away from it.
  EXPECT_NEAR(m.player('l', 1).posPlayer.dX, 0.3, 1e-9);
  EXPECT_NEAR(m.player('l', 2).posPlayer.dX, 0.9, 1e-9);
  // Decay comes before the collision factor: 0.5 x 0.4 x -0.1 = -0.02.
  EXPECT_NEAR(m.player('l', 1).velPlayer.dX, -0.02, 1e-9);
  EXPECT_NEAR(m.player('l', 2).velPlayer.dX, 0.0, 1e-9);

  // Ball and player in play_on: both move, to (0.085 + 0.3) / 2 from the midpoint.
  Match b;
  b.place('l', 1, Vec(0, 0));
  b.sim.world().ball.posBall = Vec(0.3, 0);
  b.sim.world().ball.velBall = Vec(-0.1, 0);   // rolls to 0.2 in the step
  b.sim.step();
  // After the move the ball is at 0.2 and the player at 0, closer than the 0.385 their radii add
  // up to. The ball ends at 0.2925 and the player at -0.0925.
  const double dMid = 0.1, dHalf = 0.385 / 2;
  EXPECT_NEAR(b.sim.world().ball.posBall.dX, dMid + dHalf, 1e-9);
  EXPECT_NEAR(b.player().posPlayer.dX, dMid - dHalf, 1e-9);
  EXPECT_NEAR(b.sim.world().ball.velBall.dX, 0.0094, 1e-9);   // -0.1 x 0.94 x -0.1

  // Outside play_on the ball stays where it is and only the player is pushed.
  Match k;
  k.sim.setPlayMode(PM_KICK_OFF_L);
  k.place('l', 1, Vec(-0.2, 0));
  k.sim.world().ball.posBall = Vec(0, 0);
  k.sim.step();
  EXPECT_NEAR(k.sim.world().ball.posBall.dX, 0.0, 1e-12);
  // The player starts 0.2 m from the ball and takes the whole correction alone, back to the full
  // 0.385 m.
  EXPECT_NEAR(k.player().posPlayer.dX, -0.385, 1e-9);
}

// Stamina falls by the dash cost first, and the thresholds are checked after that. Here 2000 - 100
// = 1900 is below 2400, so recovery and effort drop before the 45 is paid back, and the payback
// already uses the lowered recovery: 0.998 x 45 = 44.91.
TEST(SimulatorTest, StaminaEffortAndRecoveryFollowTheThresholds)
{
  Match m;
  PlayerState &p = m.player();
  p.dStamina = 2000;   // below 0.3 x 8000
  ASSERT_TRUE(m.sim.executePlayerText(0, "(dash 100)"));
  m.sim.step();
  EXPECT_NEAR(p.dRecovery, 0.998, 1e-12);
  EXPECT_NEAR(p.dEffort, 0.995, 1e-12);
  EXPECT_NEAR(p.dStamina, 1900 + 0.998 * 45, 1e-9);
  // An exhausted player may still dash with its extra stamina, but never below 0.
  p.dStamina = 10;
  // Clears what is left of the first dash, so the speed checked below comes from the second dash
  // alone.
  p.velPlayer = Vec();
  ASSERT_TRUE(m.sim.executePlayerText(0, "(dash 100)"));
  m.sim.step();
  // Power 10 + 50 extra, at effort 0.995, then the 0.4 decay; stamina 0 plus the recovery.
  EXPECT_NEAR(p.velPlayer.length(), 0.995 * 60 * 0.006 * 0.4, 1e-9);
  // Recovery has dropped a second time, to 0.996, before it is applied. The dash itself still ran
  // at the 0.995 effort left by the first cycle.
  EXPECT_NEAR(p.dStamina, 0.996 * 45, 1e-9);
}

// Covers missing, extra, non-numeric and overflowing arguments, broken brackets and quotes, and
// unknown names. Each gets a single error reply and leaves position and counters as they were,
// even after a step.
TEST(SimulatorTest, MalformedCommandsAreRefusedAndChangeNothing)
{
  const char *const aBad[] = {
      "(dash)", "(dash abc)", "(dash 1e999)", "(turn 1 2)", "(kick 10)", "(turn_neck)",
      "(change_view big)", "(change_view wide high extra)", "(say \"a$b\")", "(say \"unclosed)",
      "dash 10", "(dash 10", "((dash 10))", "(unknown 1)", ")", "(move 1)", "(catch)",
      "(sense_body 1)", "(done now)", "(clang 8 8)", "(dash 10 20 30)",
  };
  for (const char *szBad : aBad)
  {
    // A new match for each text, so nothing left behind by one bad command can hide or cause a
    // failure in the next.
    Match m;
    m.place('l', 1, Vec(1, 2), 30);
    EXPECT_FALSE(m.sim.executePlayerText(0, szBad)) << szBad;
    std::vector<Outgoing> out = m.sim.takeOutbox();
    // Has to stop the test on a mismatch, since the next check reads the first element.
    ASSERT_EQ(out.size(), 1u) << szBad;
    EXPECT_EQ(out[0].strText, "(error illegal_command_form)") << szBad;
    m.sim.step();
    const PlayerState &p = m.player();
    EXPECT_EQ(p.posPlayer.dX, 1.0) << szBad;
    EXPECT_EQ(p.iDashCount + p.iTurnCount + p.iKickCount + p.iSayCount + p.iChangeViewCount, 0) << szBad;
  }
  // Commands before a malformed one have been carried out.
  Match m;
  EXPECT_FALSE(m.sim.executePlayerText(0, "(turn 30)(blah 1)"));
  // The text is worked through command by command and is not undone on an error: the turn stays
  // counted although the call as a whole returns false.
  EXPECT_EQ(m.player().iTurnCount, 1);
}

TEST(SimulatorTest, ArbitraryInputNeverCrashes)
{
  const char *const aPieces[] = {"(", ")", "dash", "turn", "say", "\"", " ", "1e308", "-",
                                 "kick", "move", "catch", "tackle", "change_view", "wide",
                                 "nan", "inf", "0", "99999999999", "\n", "bye", "(done)"};
  // The fixed seed gives the same 3000 texts on every run, so a failure can be repeated.
  std::mt19937 rng(42);
  Match m(2, 1);
  for (int i = 0; i < 3000; ++i)
  {
    std::string str;
    // Between 0 and 11 pieces, so the empty text is tried as well.
    int n = static_cast<int>(rng() % 12);
    for (int k = 0; k < n; ++k)
      str += aPieces[rng() % (sizeof(aPieces) / sizeof(aPieces[0]))];
    if (rng() % 4 == 0)
      str += static_cast<char>(rng() % 256);
    m.sim.executePlayerText(static_cast<int>(rng() % 2), str);
    m.sim.executeCoachText('l', str);
    // One step per 50 texts, 60 in all, carries accepted commands into the movement code, where a
    // NaN or infinite argument that slipped through would spoil a position.
    if (i % 50 == 0)
      m.sim.step();
    // Keeps error replies from piling up over the whole run.
    m.sim.takeOutbox();
  }
  for (const PlayerState &p : m.sim.world().aPlayers)
    if (p.bActive)
    {
      // Infinity and NaN carry through sums, so one bad number accepted earlier is likely to
      // remain visible in the final positions.
      EXPECT_TRUE(std::isfinite(p.posPlayer.dX) && std::isfinite(p.posPlayer.dY));
    }
}

// The online coach's substitutions follow today's server: before the first
// kick-off only one player of each type may be on the field (type 0 too);
// from then on every type given counts, three substitutions at most, and
// none in play on.
TEST(SimulatorTest, CoachSubstitutionsFollowTodaysServerLimits)
{
  Match m(4);
  m.sim.setPlayMode(PM_BEFORE_KICK_OFF);
  m.sim.takeOutbox();
  struct Step
  {
    const char *szCommand;
    const char *szAnswer;
  };
  // Sends the commands in order on the same match, so each step builds on the types and
  // substitutions left by the ones before. The coach may also receive the announcement of a
  // change, which begins with "(change_player_type"; it is skipped so that only the direct answer
  // is compared.
  auto run = [&m](const std::vector<Step> &steps) {
    for (const Step &step : steps)
    {
      SCOPED_TRACE(step.szCommand);
      m.sim.executeCoachText('l', step.szCommand);
      std::string strAnswer;
      for (const Outgoing &out : m.sim.takeOutbox())
        if (out.iTo == TO_COACH_L && out.strText.rfind("(change_player_type", 0) != 0)
          strAnswer = out.strText;
      EXPECT_EQ(step.szAnswer, strAnswer);
    }
  };
  // At the end players 2, 3 and 4 have been given types 6, 5 and 0. Player 1 is refused type 0
  // because player 4 now holds it, and player 9 never joined.
  run({
      {"(change_player_type 2 5)", "(ok change_player_type 2 5)"},
      {"(change_player_type 3 5)", "(warning max_of_that_type_on_field)"},
      {"(change_player_type 2 5)", "(ok change_player_type 2 5)"},   // keeps its own
      {"(change_player_type 2 6)", "(ok change_player_type 2 6)"},   // frees type 5
      {"(change_player_type 3 5)", "(ok change_player_type 3 5)"},
      {"(change_player_type 4 0)", "(ok change_player_type 4 0)"},
      {"(change_player_type 1 0)", "(warning max_of_that_type_on_field)"},
      {"(change_player_type 9 7)", "(warning no_such_player)"},
  });

  m.sim.kickOff();   // the player not given a type gets the first free one
  m.sim.takeOutbox();
  // Type 0 is taken by player 4, so 1 is the lowest type still free.
  EXPECT_EQ(1, m.player('l', 1).iType);
  m.sim.world().iTime = 10;
  // Any mode other than play_on would do for allowing substitutions; the time is moved on so that
  // the match is clearly under way.
  m.sim.setPlayMode(PM_KICK_IN_L);
  m.sim.takeOutbox();
  // Refused requests do not use up a substitution: types 8, 9 and 10 are the three that count, and
  // the fourth request fails. Type 6 stays unavailable even after player 2 has given it up.
  run({
      {"(change_player_type 2 5)", "(warning no_left_of_that_type)"},
      {"(change_player_type 2 8)", "(ok change_player_type 2 8)"},
      {"(change_player_type 3 6)", "(warning no_left_of_that_type)"},   // player 2 had it
      {"(change_player_type 3 9)", "(ok change_player_type 3 9)"},
      {"(change_player_type 4 10)", "(ok change_player_type 4 10)"},
      {"(change_player_type 1 11)", "(warning no_subs_left)"},
  });
  m.sim.setPlayMode(PM_PLAY_ON);
  m.sim.takeOutbox();
  // The play mode is tested before the number of substitutions. All three are used up by now, yet
  // the answer names play on.
  run({{"(change_player_type 1 11)", "(warning cannot_sub_while_playon)"}});
}

// The online coach's substitution takes whole numbers only: a number beyond
// any int is a malformed command, not some player number or type.
TEST(SimulatorTest, CoachSubstitutionNumbersMustBeWholeAndFitAnInt)
{
  struct Case
  {
    const char *szCommand;
    const char *szAnswer;
  };
  const Case aCases[] = {
      {"(change_player_type 1e300 1)", "(error illegal_command_form)"},
      {"(change_player_type 1 -1e300)", "(error illegal_command_form)"},
      {"(change_player_type 99999999999 1)", "(error illegal_command_form)"},
      {"(change_player_type nan 1)", "(error illegal_command_form)"},
      {"(change_player_type 1 2.5)", "(error illegal_command_form)"},
      {"(change_player_type 1 3)", "(ok change_player_type 1 3)"},
      {"(change_player_type 1 99)", "(error out_of_range_player_type)"},
      {"(change_player_type 7 1)", "(warning no_such_player)"},
  };
  for (const Case &c : aCases)
  {
    Match m;
    m.sim.setPlayMode(PM_BEFORE_KICK_OFF);
    m.sim.takeOutbox();
    m.sim.executeCoachText('l', c.szCommand);
    std::string strAnswer;
    // The last message to the coach wins. If an announcement is sent to the coach as well, the
    // answer has to come after it.
    for (const Outgoing &out : m.sim.takeOutbox())
      if (out.iTo == TO_COACH_L)
        strAnswer = out.strText;
    EXPECT_EQ(strAnswer, c.szAnswer) << c.szCommand;
  }
}

// Directions are relative to the listener, all of whom face 0 degrees here: from (10, 0) player 1
// lies at 180 and the opponent at (0, 10) at 135. A teammate's message carries the shirt number,
// an opponent's does not.
TEST(SimulatorTest, SayIsHeardNextCycleWithinRangeOncePerTeam)
{
  Match m(3, 1);
  m.place('l', 1, Vec(0, 0));
  m.place('l', 2, Vec(10, 0));
  m.place('l', 3, Vec(60, 0));   // out of the 50 m range
  m.place('r', 1, Vec(0, 10));
  ASSERT_TRUE(m.sim.executePlayerText(0, "(say \"hello 42\")"));
  ASSERT_TRUE(m.sim.executePlayerText(WorldState::index('r', 1), "(say \"xyz 1.5\")"));
  // Eleven characters, one over the limit. It still returns true, because the form is right, but
  // nobody hears it and it is not counted.
  ASSERT_TRUE(m.sim.executePlayerText(WorldState::index('l', 2), "(say \"01234567890\")"));   // too long
  m.sim.step();
  // Hearing is a separate call after the step, which is why the messages carry time 1 although
  // they were spoken at time 0.
  m.sim.deliverHear();
  std::map<int, std::vector<std::string>> heard;
  for (const Outgoing &out : m.sim.takeOutbox())
    heard[out.iTo].push_back(out.strText);
  EXPECT_EQ(heard[0], (std::vector<std::string>{"(hear 1 self \"hello 42\")", "(hear 1 90 opp \"xyz 1.5\")"}));
  EXPECT_EQ(heard[WorldState::index('l', 2)],
            (std::vector<std::string>{"(hear 1 180 our 1 \"hello 42\")", "(hear 1 135 opp \"xyz 1.5\")"}));
  // Player 3 is 60 m from player 1 and about 60.8 m from the opponent, so neither message arrives.
  EXPECT_TRUE(heard[WorldState::index('l', 3)].empty());
  EXPECT_EQ(m.player('l', 2).iSayCount, 0);
}

// The referee's transitions, one scene each.
TEST(SimulatorTest, KickOffBecomesPlayOnAtTheFirstKick)
{
  MatchOptions options;
  options.iExpectedPlayers = 2;
  options.iKickOffWait = 3;
  // Built directly, not through Match, because this test needs the automatic start that Match
  // turns off.
  Simulator sim(quietParams(), 1, options);
  std::string strError;
  ASSERT_EQ(sim.addPlayer("A", false, 9, strError), 0);
  ASSERT_EQ(sim.addPlayer("A", false, 9, strError), 1);
  std::vector<Outgoing> out;
  // Both expected players are present, so the three waiting steps begin at once and the mode has
  // to change by the third.
  for (int i = 0; i < 3 && sim.world().playMode == PM_BEFORE_KICK_OFF; ++i)
    sim.step();
  EXPECT_EQ(sim.world().playMode, PM_KICK_OFF_L);
  // The waiting steps do not advance the match clock.
  EXPECT_EQ(sim.world().iTime, 0);
  std::vector<std::string> texts;
  for (const Outgoing &o : sim.takeOutbox())
    if (o.iTo == 1 || o.iTo == TO_ALL)
      texts.push_back(o.strText);
  // Types are handed out at the first kick-off, before the referee speaks.
  EXPECT_EQ(texts, (std::vector<std::string>{"(change_player_type 2 1)", "(hear 0 referee kick_off_l)"}));
  EXPECT_EQ(sim.world().player('l', 2).iType, 1);
  sim.world().player('l', 1).posPlayer = Vec(-0.5, 0);
  ASSERT_TRUE(sim.executePlayerText(0, "(kick 20 0)"));
  // The kick changes the mode as soon as the command arrives, before any step.
  EXPECT_EQ(sim.world().playMode, PM_PLAY_ON);
  std::vector<Outgoing> after = sim.takeOutbox();
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].strText, "(hear 0 referee play_on)");
  sim.step();
  EXPECT_EQ(sim.world().iTime, 1);
}

// The ball goes from 52 to 53 and crosses the goal line at 52.5 between the posts. The clock first
// advances to 69 and then stands still through the 50 steps of the pause.
TEST(SimulatorTest, GoalPausesTimeThenTheOtherSideKicksOff)
{
  Match m(1, 1);
  m.place('l', 1, Vec(0, 20));
  m.place('r', 1, Vec(0, -20));
  m.sim.world().iTime = 68;
  m.sim.world().ball.posBall = Vec(52.0, 1.0);
  m.sim.world().ball.velBall = Vec(1.0, 0.0);
  m.sim.step();
  EXPECT_EQ(m.heard(), (std::vector<std::string>{"(hear 69 referee goal_l_1)"}));
  EXPECT_EQ(m.sim.world().playMode, PM_GOAL_L);
  EXPECT_EQ(m.sim.world().iScoreL, 1);
  int iStopped = 0;
  // The limit of 100 ends the loop if the pause never does.
  while (m.sim.world().playMode == PM_GOAL_L && iStopped < 100)
  {
    m.sim.step();
    ++iStopped;
    EXPECT_EQ(m.sim.world().iTime, 69);
  }
  EXPECT_EQ(iStopped, 50);
  EXPECT_EQ(m.sim.world().playMode, PM_KICK_OFF_R);
  EXPECT_EQ(m.heard(), (std::vector<std::string>{"(hear 69 referee kick_off_r)"}));
  EXPECT_EQ(m.sim.world().ball.posBall.dX, 0.0);
  // The clock runs again once the kick-off mode is reached, even though nobody has kicked yet.
  m.sim.step();
  EXPECT_EQ(m.sim.world().iTime, 70);
}

// The side that did not touch the ball last gets the restart. Kick-ins are taken on the line where
// the ball left, corners 1 m inside both lines, at (51.5, 33), and goal kicks 5.5 m in front of
// the goal line, at 52.5 - 5.5 = 47. The sign of y picks the corner or the side of the goal.
TEST(SimulatorTest, BallOutOfPlayGivesTheRightRestart)
{
  struct Case
  {
    const char *szName;
    char cToucher;       // who kicked last
    Vec posBall;         // just inside, rolling out at velBall
    Vec velBall;
    PlayModeT expected;
    Vec posRestart;
  };
  const Case cases[] = {
      {"touch line, left kicked", 'l', Vec(10, 33.9), Vec(0, 0.5), PM_KICK_IN_R, Vec(10, 34)},
      {"touch line, right kicked", 'r', Vec(-10, -33.9), Vec(0, -0.5), PM_KICK_IN_L, Vec(-10, -34)},
      {"goal line, defender last", 'r', Vec(52.4, 20), Vec(0.5, 0), PM_CORNER_KICK_L, Vec(51.5, 33)},
      {"goal line, attacker last", 'l', Vec(52.4, -20), Vec(0.5, 0), PM_GOAL_KICK_R, Vec(47, -9.16)},
      {"own goal line, defender last", 'l', Vec(-52.4, 15), Vec(-0.5, 0), PM_CORNER_KICK_R, Vec(-51.5, 33)},
  };
  for (const Case &c : cases)
  {
    Match m(1, 1);
    m.place('l', 1, Vec(0, 0));
    m.place('r', 1, Vec(5, 0));
    // The last toucher kicks a ball lying at its feet, then the ball is put at the edge.
    PlayerState &kicker = m.player(c.cToucher, 1);
    m.sim.world().ball.posBall = kicker.posPlayer + Vec(0.5, 0);
    ASSERT_TRUE(m.sim.executePlayerText(WorldState::index(c.cToucher, 1), "(kick 1 0)"));
    // Replaces the whole ball state, so nothing of the preparatory kick adds to the velocity set
    // below. The referee must still know who kicked last after this, since the expected restart
    // depends on it.
    m.sim.world().ball = BallState();
    m.sim.world().ball.posBall = c.posBall;
    m.sim.world().ball.velBall = c.velBall;
    m.heard();
    m.sim.step();
    EXPECT_EQ(m.sim.world().playMode, c.expected) << c.szName;
    EXPECT_NEAR(m.sim.world().ball.posBall.dX, c.posRestart.dX, 1e-9) << c.szName;
    EXPECT_NEAR(m.sim.world().ball.posBall.dY, c.posRestart.dY, 1e-9) << c.szName;
    EXPECT_EQ(m.heard(), (std::vector<std::string>{std::string("(hear 1 referee ") +
                                                   playModeText(c.expected) + ")"}))
        << c.szName;
  }
}

// Nobody touches the ball, and five cycles are too few for a drop ball, so the clock alone drives
// the events. Three of them carry time 5 because the clock stands still between the halves. The
// left side starts the first half and the right side the second.
TEST(SimulatorTest, HalfTimeAndTimeOver)
{
  ServerParams params = quietParams();
  params.dHalfTimeSeconds = 0.5;   // 5 cycles per half
  MatchOptions options;
  options.iExpectedPlayers = 1;
  options.iKickOffWait = 2;
  Simulator sim(params, 1, options);
  std::string strError;
  ASSERT_EQ(sim.addPlayer("A", false, 9, strError), 0);
  std::vector<std::string> events;
  // Forty steps leave room for two halves of 5 cycles and the waits before them, and stop the loop
  // if the match never ends.
  for (int i = 0; i < 40 && sim.world().playMode != PM_TIME_OVER; ++i)
  {
    sim.step();
    for (const Outgoing &o : sim.takeOutbox())
      if (o.iTo == TO_ALL)
        events.push_back(o.strText);
  }
  EXPECT_EQ(events, (std::vector<std::string>{
                        "(hear 0 referee kick_off_l)", "(hear 5 referee half_time)",
                        "(hear 5 referee before_kick_off)", "(hear 5 referee kick_off_r)",
                        "(hear 10 referee time_up)", "(hear 10 referee time_over)"}));
  // Nothing moves any more.
  sim.world().player('l', 1).velPlayer = Vec(1, 0);
  // Taken after the player was given a speed of 1, which would carry it a full metre in any step
  // that still moved players.
  Vec pos = sim.world().player('l', 1).posPlayer;
  sim.step();
  EXPECT_EQ(sim.world().player('l', 1).posPlayer.dX, pos.dX);
  EXPECT_EQ(sim.world().iTime, 10);
}

TEST(SimulatorTest, UntakenSetPlayEndsInADropBall)
{
  Match m;
  m.sim.setPlayMode(PM_KICK_IN_L);
  m.heard();
  // The 99th step must change nothing and the 100th must end the kick-in, which pins the limit to
  // the exact cycle.
  for (int i = 0; i < 99; ++i)
    m.sim.step();
  EXPECT_EQ(m.sim.world().playMode, PM_KICK_IN_L);
  m.sim.step();
  EXPECT_EQ(m.heard(), (std::vector<std::string>{"(hear 100 referee drop_ball)", "(hear 100 referee play_on)"}));
}

TEST(SimulatorTest, GoalieCatchGivesAFreeKickAndTwoMoves)
{
  Simulator sim(quietParams(), 1, manualStart());
  std::string strError;
  ASSERT_EQ(sim.addPlayer("A", true, 9, strError), 0);
  EXPECT_EQ(sim.addPlayer("A", true, 9, strError), -1);   // one goalie per team
  EXPECT_EQ(strError, "(error no_more_player_or_goalie_or_illegal_client_version)");
  sim.setPlayMode(PM_PLAY_ON);
  // This reference is kept throughout, so the checks below read the goalie's current state after
  // each command and step.
  PlayerState &g = sim.world().player('l', 1);
  g.posPlayer = Vec(-48, 0);
  sim.world().ball.posBall = Vec(-47, 0.2);
  sim.takeOutbox();
  ASSERT_TRUE(sim.executePlayerText(0, "(catch 0)"));
  EXPECT_EQ(g.iCatchCount, 1);
  std::vector<std::string> texts;
  for (const Outgoing &o : sim.takeOutbox())
    texts.push_back(o.strText);
  EXPECT_EQ(texts, (std::vector<std::string>{"(hear 0 referee goalie_catch_ball_l)", "(hear 0 referee free_kick_l)"}));
  // A catch takes effect on arrival, without a step: the ball, about 1.02 m away before, is drawn
  // in to touching distance, 0.085 + 0.3.
  EXPECT_NEAR((sim.world().ball.posBall - g.posPlayer).length(), 0.385, 1e-9);
  sim.step();
  ASSERT_TRUE(sim.executePlayerText(0, "(move -45 -5)"));
  // Each move gets a cycle of its own, so the third is refused for the number of moves and not for
  // being a second command in the same cycle.
  sim.step();
  ASSERT_TRUE(sim.executePlayerText(0, "(move -46 6)"));
  sim.step();
  ASSERT_TRUE(sim.executePlayerText(0, "(move -47 0)"));
  std::vector<Outgoing> refused = sim.takeOutbox();
  ASSERT_EQ(refused.size(), 1u);
  // The third move is well formed, so the call returned true; the refusal comes only as this
  // message, and position and count stay at the second move.
  EXPECT_EQ(refused[0].strText, "(error too_many_moves)");
  EXPECT_NEAR(g.posPlayer.dX, -46, 1e-9);
  EXPECT_EQ(g.iMoveCount, 2);
  sim.step();
  // The ball follows the goalie that holds it.
  EXPECT_NEAR((sim.world().ball.posBall - g.posPlayer).length(), 0.385, 1e-9);
  // A catch outside play_on or out of reach is not counted.
  ASSERT_TRUE(sim.executePlayerText(0, "(catch 0)"));
  // The mode is still the free kick, so the second catch leaves the count at 1.
  EXPECT_EQ(g.iCatchCount, 1);
}

} // namespace
