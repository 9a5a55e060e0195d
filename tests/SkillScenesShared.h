#ifndef TESTS_SKILLSCENESSHARED_H
#define TESTS_SKILLSCENESSHARED_H

// The skill scenes with few trials and the thresholds the skills must meet
// (see tools/skills/SkillScenes.h; the full measurement is skill-scenes).

#include <gtest/gtest.h>

#include "SkillScenes.h"

namespace skill_scenes
{

const int      TRIALS = 10;
const unsigned SEED   = 2024;

inline void expectRate( const SceneOptions &options, const char *strScene,
                        double dMinRate, int iMinEligible = 5 )
{
  SceneOutcome outcome;
  std::string  strError;
  ASSERT_TRUE( runSkillScene( strScene, options, TRIALS, SEED, &outcome, &strError ) )
    << strError;
  std::string strLine = formatOutcome( strScene, outcome );
  EXPECT_GE( outcome.iEligible, iMinEligible ) << strLine;
  EXPECT_GE( outcome.rate( ), dMinRate ) << strLine;
}

} // namespace skill_scenes

#endif
