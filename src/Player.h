#ifndef PLAYER_H
#define PLAYER_H

#include <signal.h>

#include <atomic>
#include <functional>
#include <iostream>
#include <memory>
#include <thread>

#include "ActHandler.h"
#include "BasicPlayer.h"
#include "Connection.h"
#include "Formations.h"
#include "Logger.h"
#include "MessageRecorder.h"
#include "PlayerSettings.h"
#include "SenseHandler.h"
#include "ServerSettings.h"
#include "WorldModel.h"

// The decision layer of the agent. Its constructor joins the game; its main
// loop is the perception-action cycle, on the one thread that also receives:
// wait until the cycle's information is in, update the world model, let the
// behaviour of the agent's positional role decide, decide whether to say
// something, and send the cycle's commands at once when the cycle's visual
// message was used (else the sense handler sends them at the alarm).
class Player : public BasicPlayer
{
  VecPosition       v1;  // goalie after a catch: where it walks
  VecPosition       v2;  //   and where it then teleports to
  Formations       *formations;
  std::atomic<bool> bContLoop;  // the console may stop the loop
  Time              m_timeLastSay;
  int               m_iNrSaid;        // say texts handed on
  Time              m_timeLastCount;  // cycle counted for the ball figures
  int       m_iNrBallOutOfView;       // play-on cycles without the ball in view
  int       m_iNrBallHeardOutOfView;  //   of which with a fresh heard ball
  int       m_iPenaltyNr;
  PlayModeT m_pmPenaltyPrev;     // play mode at the last penalty decision
  std::atomic<bool> m_bConsole;  // the console commands, nothing decides
  std::function<SoccerCommand( BasicPlayer & )> m_decision;
  bool                                          m_bDecisionSpeaks;
  int m_iCycleRestartKick;  // the agent's last kick that took an own restart
  DurationHistogram m_histCycleWork;  // update and decision of each pass

  void printStatistics( ) const;
  void countHeardBall( );
  void decideToSay( SoccerCommand socPri );
  void printResourceUse( int iCycles ) const;

  // ---- the role behaviours (PlayerTeams.cpp) -----------------------------
  enum FieldRoleT { ROLE_ATTACKER, ROLE_MIDFIELDER, ROLE_DEFENDER };
  SoccerCommand fieldRole( FieldRoleT role );
  SoccerCommand fieldBeforeKickOff( FieldRoleT role );
  SoccerCommand fieldWithBall( FieldRoleT role );
  SoccerCommand fieldPositioning( FieldRoleT role );
  SoccerCommand goToPlace( VecPosition pos );
  bool          isMoveAllowed( ) const;
  SoccerCommand goalieOpenPlay( );
  SoccerCommand goalieKickOut( );
  SoccerCommand goalieRestart( );
  SoccerCommand queueWithNeckToBall( SoccerCommand soc );
  bool          shouldCoverBall( ) const;
  bool          isGoalSideOfBall( ) const;
  bool          isUnderPressure( ) const;
  bool          shouldClear( FieldRoleT role ) const;
  bool          isTakingRestart( ) const;
  SoccerCommand restartKick( );
  SoccerCommand passTo( VecPosition posTo, double dEndSpeed );
  SoccerCommand kickOffPass( );
  SoccerCommand goalieGuard( );

public:
  Player( ActHandler *act, WorldModel *wm, ServerSettings *ss,
          PlayerSettings *ps, Formations *fs, const char *strTeamName,
          double dVersion, int iReconnect = -1 );

  // Runs until the match is over (time over), the server has been silent
  // for server_time_out seconds, or stopLoop; sense receives for it.
  void mainLoop( SenseHandler *sense );
  // The referee has called time over: the match is finished.
  bool hasMatchEnded( ) const;
  void stopLoop( );
  // One pass of the main loop: update the world model, decide, and send
  // when the cycle's visual message was used. Tests and benchmarks drive
  // it directly with messages handed to the sense handler.
  void decideForCycle( );
  // Scenes and tests put one decision in place of the role behaviours: it
  // is called once per decision, on the main loop's thread, and the command
  // it returns is queued. Set it before the main loop starts. With bSpeak
  // the agent also tells its teammates what it knows, as in a match.
  void setDecision( std::function<SoccerCommand( BasicPlayer & )> decision,
                    bool bSpeak = false );

  SoccerCommand goalieMainLoop( );
  SoccerCommand defenderMainLoop( );
  SoccerCommand midfielderMainLoop( );
  SoccerCommand attackerMainLoop( );
  SoccerCommand performPenalty( );

  // The console (modes 1 to 8): one typed line at a time becomes a command
  // to the server, information on the agent's state, or is sent as it is.
  // The main loop then only keeps the picture up to date and sends.
  void setConsoleMode( bool bConsole );
  void handleStdin( std::istream &in = std::cin );
  bool executeStringCommand( char *str );
  void showStringCommands( std::ostream &out );

  // The role behaviours: each queues its body and neck command itself and
  // returns the body command.
  SoccerCommand Quellor_attacker( );
  SoccerCommand Quellor_midfielder( );
  SoccerCommand Quellor_defender( );
  SoccerCommand Quellor_goalie( bool isDefender );

  // Teammate communication. The say texts are written into strMsg, which
  // has room for MAX_SAY_MSG characters (the terminator included).
  static const int MAX_SAY_MSG = 12;
  bool             shallISaySomething( SoccerCommand socPri );
  bool             amIAgentToSaySomething( SoccerCommand socPri );
  void             sayBallStatus( char *strMsg );
  void makeBallInfo( VecPosition posBall, VecPosition velBall, int iDiff,
                     char *strMsg );
  void sayOppAttackerStatus( char *strMsg );
};

// Everything one running player consists of, built in start-up order on the
// settings and formations that the program entry has read and set up
// (settings files, log outputs and levels, formations): the world model,
// the connection (UDP socket, messages of up to 4096 bytes), the command
// handler, the sense handler and the player, which joins the game.
class PlayerAgent
{
  // what the environment asks to record of the traffic (null: nothing)
  std::unique_ptr<MessageRecorder> m_recorder;

public:
  WorldModel   wm;
  Connection   c;
  ActHandler   a;
  SenseHandler s;
  Player       bp;

  PlayerAgent( ServerSettings *ss, PlayerSettings *ps, Formations *fs,
               const char *strHost, int iPort, const char *strTeamName,
               double dVersion, int iReconnect );
  ~PlayerAgent( );
  PlayerAgent( const PlayerAgent & ) = delete;
  PlayerAgent &operator=( const PlayerAgent & ) = delete;

  // Runs the main loop until the match ends or the server falls silent (or
  // SIGTERM or SIGINT comes), then shuts the link down; returns the
  // program's exit status.
  int run( );
  // The same with the console reading in on a thread of its own; the run
  // ends with q or when the server falls silent.
  int runConsole( std::istream &in );
};

// While it lives, SIGTERM and SIGINT end the player's main loop (which then
// prints the statistics) instead of the process.
class StopOnSignal
{
  struct sigaction m_actionTerm;
  struct sigaction m_actionInt;

public:
  explicit StopOnSignal( Player *player );
  ~StopOnSignal( );
  StopOnSignal( const StopOnSignal & ) = delete;
  StopOnSignal &operator=( const StopOnSignal & ) = delete;
};

// Entry of the console thread: the player v reads the input until q or the
// input's end.
void *stdin_callback( void *v, std::istream &in = std::cin );

// The player program after its options, settings files, loggers and
// formations are set up: joins the game, listens, plays (mode 0) or takes
// console commands (modes 1 to 8) until the server falls silent and returns
// the exit status (0). The objects live on this function's stack for the
// whole run.
int runPlayerAgent( ServerSettings *ss, PlayerSettings *ps, Formations *fs,
                    const char *strHost, int iPort, const char *strTeamName,
                    double dVersion, int iReconnect, int iMode = 0 );

#endif
