#ifndef TESTS_SKILLSCENESSHARED_H
#define TESTS_SKILLSCENESSHARED_H

// The skill scenes with few trials (see tools/skills/SkillScenes.h; the full
// measurement, against the 90 % the skills are held to, is skill-scenes with
// 200 trials). With this few trials the rates asked here sit below 90 %, so
// that noise alone does not fail a run, yet a broken skill still does.

#include <gtest/gtest.h>

#include <string>

#include "SkillScenes.h"

namespace skill_scenes
{

const int      TRIALS = 20;
const unsigned SEED   = 2024;

// A scene in which only about half the trials set up a case the skill is
// judged on (freeze) runs more, so that its rate rests on some twenty; so
// does one whose rate is far from certain (save), so that it is steadier.
inline int trialsFor( const char *strScene )
{
  std::string strName( strScene );
  return strName == "freeze" || strName == "save" ? 2 * TRIALS : TRIALS;
}

inline void expectRate( const SceneOptions &options, const char *strScene,
                        double dMinRate, int iMinEligible = 5 )
{
  SceneOutcome outcome;
  std::string  strError;
  ASSERT_TRUE( runSkillScene( strScene, options, trialsFor( strScene ), SEED,
                              &outcome, &strError ) )
    << strError;
  std::string strLine = formatOutcome( strScene, outcome );
  EXPECT_GE( outcome.iEligible, iMinEligible ) << strLine;
  EXPECT_GE( outcome.rate( ), dMinRate ) << strLine;
}

} // namespace skill_scenes

#endif
