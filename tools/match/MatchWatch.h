#ifndef TOOLS_MATCH_MATCHWATCH_H
#define TOOLS_MATCH_MATCHWATCH_H

#include <sys/types.h>

#include <string>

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

// CPU time (user + system) of the players of a team's process group, from
// /proc, by player number (1 to 11; -1 where none was seen). Sampled while
// they run: a player's last sample stands for its whole run, so it must be
// taken after its last cycle (the players wait for the silent server).
struct TeamCpu
{
  double adSeconds[12];
  TeamCpu( )
  {
    for( double &d : adSeconds )
      d = -1;
  }
};
void sampleTeamCpu( pid_t pidGroup, TeamCpu *cpu );

// The holes a player of ours counted, from its shutdown statistics in the
// team's log folder (player-N.log); -1 when there are none.
int readHoles( const std::string &strTeamDir, int iNumber );

#endif
