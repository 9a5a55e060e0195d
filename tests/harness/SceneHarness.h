#ifndef TESTS_HARNESS_SCENEHARNESS_H
#define TESTS_HARNESS_SCENEHARNESS_H

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ActHandler.h"
#include "BasicPlayer.h"
#include "GameRecord.h"
#include "MatchServer.h"
#include "WorldModel.h"

// Scenes for skill tests: one agent of ours, running the player program's
// own main loop in this process, against a server with a trainer. The
// trainer places the agent and the ball, the agent's decision each cycle is
// one given skill call, and the outcome is read afterwards from the
// server's record of the true state.
//
// The agent plays on the left, so its own frame is the server's frame: the
// placements and the record's values mean the same.

struct SceneOptions
{
  bool        bRealServer = false;    // else the stand-in
  std::string strServer;              // the real server's path
  bool        bNoise      = true;
  unsigned    uSeed       = 1;        // the stand-in's random draws
  bool        bGoalie     = false;    // the agent joins as the goalkeeper
  bool        bNeckToBall = true;     // the neck follows the ball during a skill
  int         iTrialsPerServer = 50;  // then a fresh server (its log grows)
};

// Where a trial starts; the ball gets its velocity only once the agent has
// localised itself and seen the ball lying still.
struct Placement
{
  VecPosition posAgent;
  AngDeg      angBody = 0;
  VecPosition velAgent;
  VecPosition posBall;
  VecPosition velBall;
};

// What a skill notes for the comparison with the truth (for example the
// cycles the world model predicted), and whether it has finished.
struct SkillRecord
{
  bool                          bDone = false;
  std::map<std::string, double> values;
};

// Called once per decision on the agent's thread; returns the body command.
using Skill = std::function<SoccerCommand( BasicPlayer &, WorldModel &, SkillRecord & )>;

struct Trial
{
  bool        bReady   = false;   // localised and saw the ball in time
  int         iSession = -1;      // which server ran it
  int         iNumber  = 0;       // the agent's uniform number
  int         iPlaced  = -1;      // cycle of the placement
  int         iStart   = -1;      // cycle of the skill's first decision
  int         iEnd     = -1;      // cycle of its last decision
  int         iLast    = -1;      // last cycle watched after it
  SkillRecord record;
};

class SceneHarness
{
  struct Session;

  SceneOptions                             m_options;
  std::unique_ptr<Session>                 m_session;   // the running one
  std::vector<std::unique_ptr<GameRecord>> m_records;   // one per session
  int                                      m_iTrialsInSession = 0;
  std::string                              m_strError;

  // Shared with the agent's thread.
  struct AgentView
  {
    int         iCycle  = -1;
    int         iNumber = 0;
    VecPosition posAgent;
    int         iBallSeen = -1;   // cycle the ball was last seen
    VecPosition posBall;
  };
  std::mutex  m_mutex;
  AgentView   m_view;
  Skill       m_skill;            // empty: the agent stands still
  SkillRecord m_record;
  int         m_iSkillFirst = -1; // cycles of the skill's first and last call
  int         m_iSkillLast  = -1;

  SoccerCommand decide          ( BasicPlayer &player, WorldModel &wm,
                                  ActHandler &act                        );
  bool          openSession     (                                        );
  bool          closeSession    (                                        );
  bool          step            (                                        );
  AgentView     view            (                                        );
  bool          waitUntilSeen   ( VecPosition posAgent, const VecPosition *posBall,
                                  int iSince, int iSettle, int iMaxCycles );
  void          setSkill        ( const Skill &skill                     );

public:
  explicit SceneHarness( const SceneOptions &options );
  ~SceneHarness( );
  SceneHarness( const SceneHarness & ) = delete;
  SceneHarness &operator=( const SceneHarness & ) = delete;

  // Places the scene, waits until the agent knows where it and the ball
  // are, runs the skill until it says it is done or for iMaxCycles, then
  // watches iFollowCycles more with the agent standing still.
  Trial runTrial     ( const Placement &place, const Skill &skill,
                       int iMaxCycles, int iFollowCycles                  );
  // Stops the server and reads its record; then the truth can be asked.
  bool  finish       (                                                    );
  // Why a trial could not run or the record could not be read.
  const std::string &error( ) const { return m_strError; }

  // The true state after the step of the given cycle, in the server's
  // frame (the agent's own); nullptr when it was not recorded.
  const RecordedCycle  *truth     ( const Trial &trial, int iCycle ) const;
  const RecordedPlayer *agentTruth( const Trial &trial, int iCycle ) const;
};

#endif
