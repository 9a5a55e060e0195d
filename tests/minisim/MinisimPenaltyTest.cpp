// The stand-in's penalty shoot-out against today's server's rules: who may
// touch the ball when, what scores, what misses, and when it is decided.
#include "Simulator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace minisim;

namespace {

// A one-cycle half between two sides of a keeper and two field players,
// played until the shoot-out's first ready phase.
struct ShootOut
{
  Simulator sim;
  std::vector<std::string> heard;    // referee messages so far

  static ServerParams params()
  {
    ServerParams p;
    p.disableNoise();
    p.dHalfTimeSeconds = 0.1;
    p.iNrNormalHalfs = 1;
    return p;
  }
  static MatchOptions options()
  {
    MatchOptions o;
    o.bAutoKickOff = false;
    o.bPenalties = true;
    return o;
  }

  ShootOut() : sim(params(), 5, options())
  {
    std::string strError;
    for (const char *strTeam : {"A", "B"})
    {
      sim.addPlayer(strTeam, true, 9.3, strError);
      sim.addPlayer(strTeam, false, 9.3, strError);
      sim.addPlayer(strTeam, false, 9.3, strError);
    }
    sim.kickOff();
    stepUntil("penalty_ready_");
  }

  std::string mode() const { return playModeText(sim.world().playMode); }
  char taker() const { return mode().back(); }
  double goalSign() const { return sim.world().ball.posBall.dX > 0 ? 1.0 : -1.0; }

  void step()
  {
    sim.step();
    listen();
  }
  // What was said at command time too.
  void listen()
  {
    for (const Outgoing &out : sim.takeOutbox())
      if (out.iTo == TO_ALL && out.strText.find(" referee ") != std::string::npos)
        heard.push_back(out.strText.substr(out.strText.find(" referee ") + 9,
                                           out.strText.size() - out.strText.find(" referee ") - 10));
  }
  void stepUntil(const std::string &strModeStart, int iMax = 500)
  {
    for (int i = 0; i < iMax && mode().compare(0, strModeStart.size(), strModeStart) != 0; ++i)
      step();
  }
  // Until the kick is decided (a score or a miss).
  void stepUntilDecided(int iMax = 300)
  {
    for (int i = 0; i < iMax && mode().compare(0, 13, "penalty_score") != 0 &&
                    mode().compare(0, 12, "penalty_miss") != 0;
         ++i)
      step();
  }
  bool heardText(const std::string &str)
  {
    listen();
    for (const std::string &s : heard)
      if (s == str)
        return true;
    return false;
  }

  // Player iUnum of a side put next to the ball facing the goal; kicks.
  void kickBy(char cSide, int iUnum, double dPower = 100)
  {
    PlayerState &p = sim.world().player(cSide, iUnum);
    p.posPlayer = sim.world().ball.posBall - Vec(goalSign() * 0.5, 0);
    p.angBody = p.angBodyNext = goalSign() > 0 ? 0.0 : 3.14159265358979;
    sim.executePlayerText(WorldState::index(cSide, iUnum),
                          "(kick " + std::to_string((int)dPower) + " 0)");
  }
};

char other(char c) { return c == 'l' ? 'r' : 'l'; }

} // namespace

TEST(MinisimPenaltyTest, ADrawGoesToTheShootOutWithTheRealMessages)
{
  ShootOut s;
  ASSERT_TRUE(s.heardText("penalty_onfield_l") || s.heardText("penalty_onfield_r"));
  EXPECT_FALSE(s.heardText("time_up"));
  EXPECT_TRUE(s.heardText(std::string("penalty_setup_") + s.taker()));
  EXPECT_EQ(std::string("penalty_ready_") + s.taker(), s.mode());
  // the ball on the spot, 42.5 m before the goal the kicks go to
  EXPECT_DOUBLE_EQ(10.0, std::fabs(s.sim.world().ball.posBall.dX));
  EXPECT_DOUBLE_EQ(0.0, s.sim.world().ball.posBall.dY);
}

TEST(MinisimPenaltyTest, EachKickEndsAsTheRulesSay)
{
  struct Case
  {
    const char *strName;
    int iAction;
    const char *strEnd;      // "score" or "miss" of the taker
    bool bFoul;              // a foul is called (of the side named in strFoulOf)
    bool bFoulOfTaker;
  };
  enum { BALL_IN_GOAL, BALL_WIDE, DEFENDER_KICKS, KEEPER_SAVES, NOT_KICKED, SECOND_TAKER };
  const std::vector<Case> cases = {
    {"into the goal", BALL_IN_GOAL, "score", false, false},
    {"wide of the goal", BALL_WIDE, "miss", false, false},
    {"a defender other than the keeper kicks", DEFENDER_KICKS, "score", true, false},
    {"the keeper catches in its area", KEEPER_SAVES, "miss", false, false},
    {"nobody kicks in time", NOT_KICKED, "miss", false, false},
    {"a teammate of the taker kicks too", SECOND_TAKER, "miss", true, true},
  };
  for (const Case &k : cases)
  {
    SCOPED_TRACE(k.strName);
    ShootOut s;
    char cTaker = s.taker(), cDefender = other(cTaker);
    double dSign = s.goalSign();
    BallState &ball = s.sim.world().ball;
    switch (k.iAction)
    {
      case BALL_IN_GOAL:
      case BALL_WIDE:
        s.kickBy(cTaker, 2);
        EXPECT_EQ(std::string("penalty_taken_") + cTaker, s.mode());
        ball.posBall = Vec(dSign * 51.5, k.iAction == BALL_IN_GOAL ? 2.0 : 12.0);
        ball.velBall = Vec(dSign * 2.0, 0.0);
        break;
      case DEFENDER_KICKS:
        s.kickBy(cDefender, 2);
        break;
      case KEEPER_SAVES:
      {
        s.kickBy(cTaker, 2, 10);
        PlayerState &keeper = s.sim.world().player(cDefender, 1);
        ball.posBall = Vec(dSign * 45, 0);
        ball.velBall = Vec();
        keeper.posPlayer = Vec(dSign * 46, 0);
        keeper.angBody = keeper.angBodyNext = dSign > 0 ? 3.14159265358979 : 0.0;
        s.sim.executePlayerText(WorldState::index(cDefender, 1), "(catch 0)");
        break;
      }
      case NOT_KICKED:
        break;
      case SECOND_TAKER:
        s.kickBy(cTaker, 2, 10);
        s.kickBy(cTaker, 3, 10);
        break;
    }
    s.stepUntilDecided();
    EXPECT_EQ(std::string("penalty_") + k.strEnd + "_" + cTaker, s.mode());
    EXPECT_EQ(k.bFoul, s.heardText(std::string("penalty_foul_") +
                                   (k.bFoulOfTaker ? cTaker : cDefender)));
    // the next kick is the other side's, the ball back on the spot
    s.stepUntil("penalty_setup_", 50);
    EXPECT_EQ(std::string("penalty_setup_") + cDefender, s.mode());
    EXPECT_DOUBLE_EQ(dSign * 10.0, ball.posBall.dX);
  }
}

// Three goals against three misses: the side behind cannot catch up with
// the two kicks left, so the shoot-out ends with the winner announced.
TEST(MinisimPenaltyTest, DecidedOnceTheOtherSideCannotCatchUp)
{
  ShootOut s;
  char cFirst = s.taker();
  double dSign = s.goalSign();
  const int aiKicker[3] = {2, 3, 1};   // nobody kicks twice before all have
  for (int iKick = 0; iKick < 6; ++iKick)
  {
    s.stepUntil("penalty_ready_");
    char cTaker = s.taker();
    s.kickBy(cTaker, aiKicker[iKick / 2]);
    BallState &ball = s.sim.world().ball;
    ball.posBall = Vec(dSign * 51.5, cTaker == cFirst ? 0.0 : 15.0);
    ball.velBall = Vec(dSign * 2.0, 0.0);
    if (iKick == 5)
      break;
    s.stepUntilDecided();
    ASSERT_EQ(std::string(cTaker == cFirst ? "penalty_score_" : "penalty_miss_") + cTaker,
              s.mode());
    s.stepUntil("penalty_setup_", 50);
  }
  s.stepUntil("time_over", 50);
  EXPECT_TRUE(s.heardText(std::string("penalty_winner_") + cFirst));
  EXPECT_EQ("time_over", s.mode());
  EXPECT_EQ(3, s.sim.penaltyScoreOf(cFirst));
  EXPECT_EQ(cFirst, s.sim.penaltyWinner());
}
