/*
 * Runs tables of cycle and stopped-count pairs through difference, addition, comparison and
 * update, and checks the results field by field or as the text "(cycle,stopped)". Forms that must
 * agree, such as adding n and subtracting -n, are held against each other so that one cannot drift
 * alone. The last test works at INT_MIN and INT_MAX, where results must clamp instead of wrapping.
 */
#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <vector>

#include "SoccerTypes.h"

namespace {

std::string str(Time t) {
  std::ostringstream os;
  os << t;
  return os.str();
}

TEST(TimeDifference, StoppedCountsCountOnlyWhereTheyPassed) {
  struct Case {
    Time t1, t2;
    int iDiff;  // t1 - t2
  };
  // The difference is not antisymmetric: (9,5) - (10,3) is -4, one cycle plus the 3 stopped steps
  // of (10,3), while the reverse is 1 and takes in neither count.
  const std::vector<Case> cases = {
      {Time(10, 0), Time(10, 3), -3},
      {Time(10, 3), Time(9, 5), 1},   // t2's pause lies before t1's cycle
      {Time(9, 5), Time(10, 3), -4},  // ... and is counted the other way
      {Time(10, 3), Time(10, 3), 0},
      {Time(12, 0), Time(10, 0), 2},
      {Time(-20, 0), Time(0, 0), -20},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(str(c.t1) + " - " + str(c.t2));
    EXPECT_EQ(c.iDiff, c.t1.getTimeDifference(c.t2));
    EXPECT_EQ(c.iDiff, c.t1 - c.t2);
  }
}

TEST(TimeArithmetic, AddingCyclesStaysInsideAStoppedPeriod) {
  struct Case {
    Time t;
    int iCycles;
    Time expected;
  };
  // A step back from a stopped time stays in its cycle even when the count turns negative: (100,2)
  // - 5 is (100,-3). With a count of 0 the cycle itself moves and ends at 0, so (3,0) - 5 is
  // (0,0).
  const std::vector<Case> cases = {
      {Time(0, 57), -3, Time(0, 54)},
      {Time(100, 2), -5, Time(100, -3)},
      {Time(100, 0), -5, Time(95, 0)},
      {Time(3, 0), -5, Time(0, 0)},
      {Time(100, 2), 1, Time(100, 3)},
      {Time(100, 0), 1, Time(101, 0)},
      {Time(100, 0), 0, Time(100, 0)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(str(c.t) + " + " + std::to_string(c.iCycles));
    Time sum = c.t + c.iCycles;
    EXPECT_EQ(c.expected.getTime(), sum.getTime());
    EXPECT_EQ(c.expected.getTimeStopped(), sum.getTimeStopped());
    Time diff = c.t - (-c.iCycles);
    EXPECT_EQ(str(sum), str(diff));
    Time inPlace = c.t;
    inPlace += c.iCycles;
    EXPECT_EQ(str(sum), str(inPlace));
    inPlace = c.t;
    inPlace -= -c.iCycles;
    EXPECT_EQ(str(sum), str(inPlace));
  }
}

// Going n cycles back and measuring the distance gives n again, whether or
// not the clock stands still (as long as the cycle does not hit zero).
TEST(TimeArithmetic, StepBackAndDifferenceAreInverse) {
  // For (100,4) and n = 10 the step gives (100,-6), and 4 - (-6) is 10 again.
  for (Time t : {Time(100, 0), Time(100, 4), Time(0, 57)}) {
    for (int n = 0; n <= 10; n++) {
      SCOPED_TRACE(str(t) + " - " + std::to_string(n));
      EXPECT_EQ(n, t - (t - n));
    }
  }
}

TEST(TimeComparison, OrderAgainstTimesAndCycles) {
  EXPECT_FALSE(Time(100, 0) < 100);
  EXPECT_TRUE(Time(100, 0) <= 100);
  EXPECT_TRUE(Time(100, 0) == 100);
  EXPECT_TRUE(Time(100, 2) > 100);
  EXPECT_TRUE(Time(100, 2) != 100);
  EXPECT_TRUE(Time(100, 2) >= Time(100, 2));
  EXPECT_TRUE(Time(99, 5) < Time(100, 0));
  EXPECT_TRUE(Time(100, 1) < Time(100, 2));
  EXPECT_FALSE(Time(100, 1) > Time(100, 2));
  EXPECT_TRUE(Time(101, 0) > Time(100, 7));
}

TEST(TimeUpdate, SameCycleCountsAStoppedStep) {
  Time t(-1, 0);
  for (int iCycle : {0, 0, 0, 5, 5, 6})
    t.updateTime(iCycle);
  EXPECT_EQ("(6,0)", str(t));
  t.updateTime(6);
  t.updateTime(6);
  EXPECT_EQ("(6,2)", str(t));
  EXPECT_TRUE(t.isStopped());

  t = 6;  // assigning a cycle resets the stopped count, even the same cycle
  EXPECT_EQ("(6,0)", str(t));
  EXPECT_FALSE(t.isStopped());
}

TEST(TimeArithmetic, TimePlusTime) {
  EXPECT_EQ("(15,3)", str(Time(10, 2) + Time(5, 3)));
  Time t(10, 2);
  t += Time(5, 3);
  EXPECT_EQ("(15,3)", str(t));
  // Between two times the stopped count is cut off at 0: 3 - 9 gives 0, not -6.
  t -= Time(5, 9);
  EXPECT_EQ("(10,0)", str(t));
}

// Cycle numbers come from the network; extreme values must not overflow.
TEST(TimeArithmetic, ExtremeCyclesSaturate) {
  EXPECT_EQ(INT_MAX, (Time(INT_MAX, 0) + 1).getTime());
  EXPECT_EQ(INT_MAX, Time(INT_MAX, 0) - Time(INT_MIN, 0));
  EXPECT_EQ(INT_MIN, Time(INT_MIN, 0) - Time(INT_MAX, 5));
  EXPECT_EQ(0, (Time(INT_MIN + 1, 0) - INT_MAX).getTime());
  Time t(5, INT_MAX);
  t.updateTime(5);
  EXPECT_EQ(INT_MAX, t.getTimeStopped());
}

}  // namespace
