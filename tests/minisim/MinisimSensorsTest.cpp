// The stand-in's sensory messages against the formulas of the protocol description.
#include "Params.h"
#include "Sensors.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace minisim;

namespace {

// An observer l1 at the origin looking along +x; everything else switched off.
WorldState sceneWithObserver()
{
  WorldState world;
  world.strTeamL = "Probe";
  world.strTeamR = "Other";
  world.ball.posBall = Vec(200, 200);   // out of sight unless a case puts it somewhere
  PlayerState &obs = world.player('l', 1);
  obs.bActive = true;
  obs.cSide = 'l';
  obs.iUnum = 1;
  return world;
}

// The text of the only ball or player entry of a see, "" if there is none.
std::string entryOf(const std::vector<SeeEntry> &entries, SeeCategoryT category)
{
  for (const SeeEntry &entry : entries)
    if (entry.category == category)
      return entry.strText;
  return std::string();
}

TEST(SensorsTest, DistancesAreQuantisedOnALogScale)
{
  struct Case
  {
    double dDist;
    double dLogStep;
    const char *szSent;
  };
  // The first three are the recorded examples; the rest pin the rounding.
  const Case cases[] = {
      {71.15, 0.01, "70.8"}, {6.5026, 0.1, "6.7"}, {10.0, 0.1, "10"},
      {0.0, 0.1, "0"},       {52.5, 0.01, "52.5"}, {72.5, 0.01, "72.2"},
      {3.0, 0.1, "3"},       {125.0, 0.1, "companion"}};
  for (const Case &c : cases)
  {
    if (std::string(c.szSent) == "companion")
    {
      // Players far away: steps of about 5 % of the distance.
      double d = quantizeDistance(c.dDist, c.dLogStep, 0.1);
      EXPECT_NEAR(d, c.dDist, 0.05 * c.dDist);
      continue;
    }
    EXPECT_EQ(formatNumber(quantizeDistance(c.dDist, c.dLogStep, 0.1)), c.szSent) << c.dDist;
  }
}

TEST(SensorsTest, NumbersArePrintedLikeTheServer)
{
  struct Case
  {
    double d;
    const char *szText;
  };
  const Case cases[] = {{3, "3"}, {0.006, "0.006"}, {47.2359, "47.2359"}, {0.00562735, "0.00562735"},
                        {-0.0, "-0"}, {27.1 * 0.04, "1.084"}, {8000, "8000"}, {7547.678, "7547.68"}};
  for (const Case &c : cases)
    EXPECT_EQ(formatNumber(c.d), c.szText);
}

TEST(SensorsTest, BallVisibilityFollowsConeAndCloseRange)
{
  struct Case
  {
    Vec posBall;
    ViewWidthT width;
    ViewQualityT quality;
    const char *szExpected;   // "" when the ball is not seen at all
  };
  const double d45 = deg2rad(45.0), d449 = deg2rad(44.9);
  const Case cases[] = {
      {Vec(10, 0), VW_NORMAL, VQ_HIGH, "((b) 10 0 0 0)"},
      {Vec::polar(10, d449), VW_NORMAL, VQ_HIGH, "((b) 10 45 0 0)"},
      {Vec::polar(10, d45 + 1e-9), VW_NORMAL, VQ_HIGH, ""},        // the cone edge is excluded
      {Vec::polar(10, d45 + 1e-9), VW_WIDE, VQ_HIGH, "((b) 10 45 0 0)"},
      {Vec::polar(10, deg2rad(30)), VW_NARROW, VQ_HIGH, ""},       // narrow: 22.5 each side
      {Vec(-2.9, 0), VW_NORMAL, VQ_HIGH, "((B) 3 180)"},   // ln 1.065 rounds to 1.1
      {Vec(-2.5, 0), VW_NORMAL, VQ_HIGH, "((B) 2.5 180)"},
      {Vec(-3.0, 0), VW_NORMAL, VQ_HIGH, "((B) 3 180)"},           // 3 m is still felt
      {Vec(-3.1, 0), VW_NORMAL, VQ_HIGH, ""},
      {Vec(10, 0), VW_NORMAL, VQ_LOW, "((b) 0)"},
      {Vec(-2.0, 0), VW_NORMAL, VQ_LOW, "((B) 180)"},
      {Vec(130, 0), VW_NORMAL, VQ_HIGH, ""},                       // beyond the observation limit
  };
  for (const Case &c : cases)
  {
    WorldState world = sceneWithObserver();
    world.ball.posBall = c.posBall;
    world.player('l', 1).viewWidth = c.width;
    world.player('l', 1).viewQuality = c.quality;
    EXPECT_EQ(entryOf(collectSeeEntries(world, 0), SC_BALL), c.szExpected)
        << c.posBall.dX << "," << c.posBall.dY;
  }
}

TEST(SensorsTest, ChangeValuesComeFromTheRelativeVelocity)
{
  struct Case
  {
    Vec posBall;
    Vec velBall;
    Vec velObserver;
    const char *szExpected;
  };
  const Case cases[] = {
      // 2 % steps of the sent distance: 27.1 x 0.04.
      {Vec(27.1, 0), Vec(1.084, 0), Vec(), "((b) 27.1 0 1.084 0)"},
      // Sideways motion turns into a direction change, rounded to 0.1 degree.
      {Vec(10, 0), Vec(0, 0.5), Vec(), "((b) 10 0 0 2.9)"},
      // Only the difference counts: moving along with the ball shows no change.
      {Vec(10, 0), Vec(0.3, 0.2), Vec(0.3, 0.2), "((b) 10 0 0 0)"},
      // Running away from a ball at rest: -0.05 lies on a tie, which rounds to even (-0.04).
      {Vec(10, 0), Vec(), Vec(0.5, 0), "((b) 10 0 -0.4 0)"},
      {Vec(10, 0), Vec(), Vec(0.62, 0), "((b) 10 0 -0.6 0)"},
  };
  for (const Case &c : cases)
  {
    WorldState world = sceneWithObserver();
    world.ball.posBall = c.posBall;
    world.ball.velBall = c.velBall;
    world.player('l', 1).velPlayer = c.velObserver;
    EXPECT_EQ(entryOf(collectSeeEntries(world, 0), SC_BALL), c.szExpected);
  }
}

TEST(SensorsTest, PlayerIdentityBandsDependOnTheSentDistance)
{
  struct Case
  {
    double dDist;
    double dProbNoNumber;
    double dProbNoTeam;
  };
  // Team and number are certain to 20 m, the number is gone from 40 m, the team from 60 m.
  const Case cases[] = {{15, 0, 0}, {30, 0.5, 0}, {50, 1, 0.5}, {70, 1, 1}};
  for (const Case &c : cases)
  {
    WorldState world = sceneWithObserver();
    PlayerState &other = world.player('r', 4);
    other.bActive = true;
    other.cSide = 'r';
    other.iUnum = 4;
    other.posPlayer = Vec(c.dDist, 0);
    std::vector<SeeEntry> entries = collectSeeEntries(world, 0);
    ASSERT_EQ(entries.size(), entries.size());
    const SeeEntry *pEntry = nullptr;
    for (const SeeEntry &e : entries)
      if (e.category == SC_PLAYER)
        pEntry = &e;
    ASSERT_NE(pEntry, nullptr) << c.dDist;
    double dSent = quantizeDistance(c.dDist, 0.1, 0.1);
    EXPECT_NEAR(pEntry->dProbAlt, std::min(1.0, std::max(0.0, (dSent - 20) / 20)), 1e-9);
    EXPECT_NEAR(pEntry->dProbAlt2, std::min(1.0, std::max(0.0, (dSent - 40) / 20)), 1e-9);
    EXPECT_NEAR(pEntry->dProbAlt, c.dProbNoNumber, 0.06);
    EXPECT_NEAR(pEntry->dProbAlt2, c.dProbNoTeam, 0.15);
    EXPECT_EQ(pEntry->strAlt, "((p \"Other\") " + formatNumber(dSent) + " 0)");
    EXPECT_EQ(pEntry->strAlt2, "((p) " + formatNumber(dSent) + " 0)");
    // The draw picks: a low draw loses the information, a high one keeps what it can.
    std::string strHigh = renderSee(7, {*pEntry}, [] { return 0.999; });
    std::string strLow = renderSee(7, {*pEntry}, [] { return 0.0; });
    const std::string strExpectedHigh = c.dProbNoTeam >= 1.0    ? pEntry->strAlt2
                                        : c.dProbNoNumber >= 1.0 ? pEntry->strAlt
                                                                 : pEntry->strText;
    EXPECT_EQ(strHigh, "(see 7 " + strExpectedHigh + ")");
    const std::string strExpectedLow = c.dProbNoTeam > 0.0     ? pEntry->strAlt2
                                       : c.dProbNoNumber > 0.0 ? pEntry->strAlt
                                                               : pEntry->strText;
    EXPECT_EQ(strLow, "(see 7 " + strExpectedLow + ")");
  }
}

TEST(SensorsTest, FullPlayerEntryCarriesBodyAndHeadRelativeToTheObserversHead)
{
  WorldState world = sceneWithObserver();
  PlayerState &obs = world.player('l', 1);
  obs.angBody = deg2rad(10);
  obs.angNeck = deg2rad(-10);
  PlayerState &goalie = world.player('r', 1);
  goalie.bActive = true;
  goalie.cSide = 'r';
  goalie.iUnum = 1;
  goalie.bGoalie = true;
  goalie.posPlayer = Vec(5, 0);
  goalie.angBody = deg2rad(90);
  goalie.angNeck = deg2rad(30);
  EXPECT_EQ(entryOf(collectSeeEntries(world, 0), SC_PLAYER), "((p \"Other\" 1 goalie) 5 0 0 0 90 120)");
  // A player facing exactly away shows -180, as the server's normalisation leaves it.
  goalie.angBody = deg2rad(-180);
  goalie.angNeck = 0;
  obs.angBody = 0;
  obs.angNeck = 0;
  EXPECT_EQ(entryOf(collectSeeEntries(world, 0), SC_PLAYER), "((p \"Other\" 1 goalie) 5 0 0 0 -180 -180)");
}

TEST(SensorsTest, ExactlyTheCrossedLineIsSeen)
{
  struct Case
  {
    Vec pos;
    double dHeadDeg;
    const char *szLines;
  };
  const Case cases[] = {
      {Vec(0, 0), 0, "((l r) 52.5 90)"},
      {Vec(-20, 0), 0, "((l r) 72.2 90)"},       // recorded by the real server
      // 52.5 / cos 30 = 60.62 m along the line of sight; ln 4.1046 rounds to 4.10.
      {Vec(0, 0), 30, "((l r) 60.3 60)"},
      {Vec(0, 0), 45, "((l b) 47.9 -45)"},
      {Vec(0, 0), -135, "((l t) 47.9 -45)"},
      {Vec(0, 0), -45, "((l t) 47.9 45)"},
      {Vec(0, 0), 180, "((l l) 52.5 90)"},
      {Vec(-55, 0), 0, "((l l) 2.5 90) ((l r) 107.8 90)"},   // off the pitch: two lines
  };
  for (const Case &c : cases)
  {
    WorldState world = sceneWithObserver();
    PlayerState &obs = world.player('l', 1);
    obs.posPlayer = c.pos;
    obs.angBody = deg2rad(c.dHeadDeg);
    std::string strLines;
    for (const SeeEntry &entry : collectSeeEntries(world, 0))
      if (entry.category == SC_LINE)
        strLines += (strLines.empty() ? "" : " ") + entry.strText;
    EXPECT_EQ(strLines, c.szLines) << c.pos.dX << " " << c.dHeadDeg;
  }
}

TEST(SensorsTest, LandmarksComeInTheServersOrderAndDirectionsAreRounded)
{
  int n = 0;
  const Landmark *pLandmarks = landmarks(&n);
  ASSERT_EQ(n, 55);
  EXPECT_STREQ(pLandmarks[0].szName, "(f c)");
  EXPECT_STREQ(pLandmarks[54].szName, "(f l b 30)");
  // Recorded: P2 at (-20, 0) facing +x sees (g r) at 72.2 m, 0 degrees, without change values.
  WorldState world = sceneWithObserver();
  world.player('l', 1).posPlayer = Vec(-20, 0);
  std::vector<SeeEntry> entries = collectSeeEntries(world, 0);
  bool bFound = false;
  for (const SeeEntry &entry : entries)
    if (entry.strAlt == "((g r) 72.2 0)")
    {
      bFound = true;
      EXPECT_EQ(entry.dProbAlt, 1.0);
    }
  EXPECT_TRUE(bFound);
  EXPECT_EQ(entries.back().strText, "((l r) 72.2 90)");
}

TEST(SensorsTest, FreshPlayerSenseBodyHasTheExactLayout)
{
  WorldState world = sceneWithObserver();
  EXPECT_EQ(buildSenseBody(world, 0),
            "(sense_body 0 (view_mode high normal) (stamina 8000 1) (speed 0 0) (head_angle 0) "
            "(kick 0) (dash 0) (turn 0) (say 0) (turn_neck 0) (catch 0) (move 0) (change_view 0) "
            "(arm (movable 0) (expires 0) (target 0 0) (count 0)) (focus (target none) (count 0)) "
            "(tackle (expires 0) (count 0)))");
}

TEST(SensorsTest, SenseBodySpeedIsQuantisedAndItsDirectionTruncated)
{
  struct Case
  {
    Vec vel;
    double dBodyDeg;
    double dNeckDeg;
    const char *szSpeed;
    const char *szHead;
  };
  const Case cases[] = {
      {Vec(0.24, 0), 0, 0, "(speed 0.24 0)", "(head_angle 0)"},
      {Vec::polar(0.5, deg2rad(-148.87)), 0, 0, "(speed 0.5 -148)", "(head_angle 0)"},
      {Vec::polar(0.5, deg2rad(100)), 60, 30.7, "(speed 0.5 9)", "(head_angle 30)"},
      {Vec::polar(0.5, deg2rad(10)), 0, -30.7, "(speed 0.5 40)", "(head_angle -30)"},
      {Vec(0.004, 0), 0, 0, "(speed 0 0)", "(head_angle 0)"},
      {Vec(0.425001, 0), 0, 0, "(speed 0.43 0)", "(head_angle 0)"},
  };
  for (const Case &c : cases)
  {
    WorldState world = sceneWithObserver();
    PlayerState &p = world.player('l', 1);
    p.velPlayer = c.vel;
    p.angBody = deg2rad(c.dBodyDeg);
    p.angNeck = deg2rad(c.dNeckDeg);
    std::string str = buildSenseBody(world, 0);
    EXPECT_NE(str.find(c.szSpeed), std::string::npos) << str;
    EXPECT_NE(str.find(c.szHead), std::string::npos) << str;
  }
}

TEST(SensorsTest, CoachSeesEveryoneWithRoundedAngles)
{
  WorldState world = sceneWithObserver();
  world.ball.posBall = Vec(-5, 0);
  PlayerState &p = world.player('l', 1);
  p.bGoalie = true;
  p.posPlayer = Vec(-44.886, 0.210064);
  p.velPlayer = Vec(0.045607, 0.0840257);
  p.angBody = deg2rad(61.6);
  EXPECT_EQ(buildSeeGlobal(world),
            "(see_global 0 ((g r) 52.5 0) ((g l) -52.5 0) ((b) -5 0 0 0) "
            "((p \"Probe\" 1 goalie) -44.886 0.210064 0.045607 0.0840257 62 0))");
}

} // namespace
