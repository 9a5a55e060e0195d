#ifndef TOOLS_SKILLS_SKILLSCENES_H
#define TOOLS_SKILLS_SKILLSCENES_H

#include <map>
#include <string>
#include <vector>

#include "SceneHarness.h"

// The skill scenes: each places the agent and the ball at random from a
// seed, runs one skill of BasicPlayer in the scene harness, and judges each
// trial on the server's truth.
//
//   kickto        kickTo to points 10-30 m away with end speeds 0.5-1.5:
//                 the ball passes within 2 m of the target
//   intercept     balls rolled past from all sides at 1-2 m/cycle: the ball
//                 is kickable within the predicted cycles + 2, counted over
//                 the trials the world model predicts reachable
//   freeze        freezeBall on a ball rolling into reach: speed below 0.1
//                 after the kick, over the trials one kick can stop it
//   turnwithball  turnWithBallTo by 90-180 degrees: facing within 10
//                 degrees with the ball kickable
//   dribble       dribble 20 m along a line: the ball never over 3 m away
//                 and the agent at the end
//   goalie        shots on target: caught, over the shots the goalie's
//                 interception point says it can reach
//   backward      moveToPos to a point 5 m behind: the agent moves backwards

struct SceneOutcome
{
  int iTrials = 0;    // asked for
  int iReady = 0;     // the agent knew where it and the ball were
  int iEligible = 0;  // the ones the rate counts
  int iSuccesses = 0;
  std::map<std::string, double> medians;  // per band, as each scene says

  double rate( ) const
  {
    return iEligible > 0 ? (double)iSuccesses / iEligible : 0.0;
  }
};

const std::vector<std::string> &sceneNames( );

// False (with *pstrError) for an unknown scene or a server that failed.
bool runSkillScene( const std::string &strName, SceneOptions options,
                    int iTrials, unsigned uSeed, SceneOutcome *outcome,
                    std::string *pstrError );

// "scene=NAME trials=N ready=R eligible=E successes=S rate=X median_...=Y"
std::string formatOutcome( const std::string  &strName,
                           const SceneOutcome &outcome );

#endif
