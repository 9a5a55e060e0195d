#ifndef TOOLS_MATCH_MATCHWATCH_H
#define TOOLS_MATCH_MATCHWATCH_H

#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

// What run-match watches while a match runs and reports after it.

// Follows a game log (.rcg) or the stand-in's truth record while the server
// writes it: the cycle, score and play mode of the complete lines so far.
// The server writes through a buffer, so this lags it by a few cycles.
class RecordFollower
{
  std::string m_strFile;
  bool        m_bRcg;
  off_t       m_iOffset = 0;
  std::string m_strPartial;         // a line not yet ended
  bool        m_bSkipping = false;  // inside a line too long to be one of ours

  void readLine( const std::string &strLine );

public:
  int         iCycle = -1;  // -1 before the first step
  int         iScoreLeft = 0;
  int         iScoreRight = 0;
  std::string strPlayMode;

  explicit RecordFollower( const std::string &strFile );
  // Reads what was added since the last call; true when the cycle, score
  // or play mode changed.
  bool poll( );
};

// One program of a team (shells and their helpers left out) and the CPU
// time (user + system) it used, last sampled.
struct ProcessCpu
{
  pid_t       pid = 0;
  std::string strName;       // the program's name as /proc gives it
  int         iNumber = -1;  // a player of ours: its number, else -1
  double      dSeconds = 0;
  // when the samples saw it first and last
  std::chrono::steady_clock::time_point firstSeen, lastSeen;
  bool isCoach( ) const { return strName.find( "coach" ) != std::string::npos; }
  // A team's programs run through the match; the short-lived ones are the
  // tools its scripts call.
  bool isLongLived( ) const;
};

// CPU time of the processes of a team's process group, from /proc, sampled
// while they run: a process's last sample stands for its whole run, so the
// samples must go on until it ends. Our players are also kept by their
// number (1 to 11; -1 where none was seen); another team's programs are
// known by their process only.
struct TeamCpu
{
  double                      adSeconds[12];
  std::map<pid_t, ProcessCpu> processes;  // by pid: the order they started in
  TeamCpu( )
  {
    for( double &d : adSeconds )
      d = -1;
  }
  // The team is ours when its players are our player program.
  bool hasOurPlayers( ) const;
  // The processes that play (every long-lived one but the coach), in
  // start order.
  std::vector<ProcessCpu> players( ) const;
  // Mean CPU seconds per player and cycle over its players (ours by
  // number); -1 for none.
  double secondsPerPlayerCycle( int iCycles ) const;
};
void sampleTeamCpu( pid_t pidGroup, TeamCpu *cpu );

// The holes a player of ours counted, from its shutdown statistics in the
// team's log folder (player-N.log); -1 when there are none.
int readHoles( const std::string &strTeamDir, int iNumber );

// The CPU seconds (user + system) a player of ours counted over its whole
// run, from its shutdown statistics; -1 when there are none.
double readCpuSeconds( const std::string &strTeamDir, int iNumber );

// Our players' own counts at their end replace what /proc showed last: the
// last sample may come long before a player ends in a fast match.
void takeLoggedCpu( const std::string &strTeamDir, TeamCpu *cpu );

#endif
