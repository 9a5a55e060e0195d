// run-match: a match of two teams on a server of its own (the real one when
// found, else the stand-in), in synchronous mode, with every log in one
// folder; prints its progress, the final score, the players' holes and CPU
// time, and writes the match viewer's page. See --help.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "MatchPage.h"
#include "MatchServer.h"
#include "MatchWatch.h"
#include "RunnerOptions.h"

namespace
{

// Teams end by themselves after time over (ours at once; the fallback is
// the server's silence, 9 s by default): this long is given to them.
const int TEAM_END_WAIT_MS = 15000;
// A team that ends while the match runs must see the referee's time over in
// the game log within this time (the server writes it through a buffer),
// else it ended before the match did.
const int LATE_END_WAIT_MS = 10000;
// Once the teams have gone, the server gets this long to end by itself.
const int SERVER_END_WAIT_MS = 10000;
const int STOP_WAIT_MS = 5000;
const int FULL_HALF = 3000;
// Progress lines when the output is no terminal: one per this many cycles
// (and one per goal).
const int PROGRESS_CYCLES = 500;
// How often the record is read for progress and the players' CPU time sampled.
const int PROGRESS_POLL_MS = 500;
const int CPU_SAMPLE_MS = 1000;
// Near the end the samples come faster: a process's last sample stands for
// its whole run, and teams leave at time over.
const int CPU_SAMPLE_END_MS = 100;
const int END_CYCLES = 50;
// The server gives the left side to the team whose first player comes
// first; the right team starts this much later so that it comes second.
const int RIGHT_TEAM_DELAY_MS = 1000;

volatile sig_atomic_t s_iSignal = 0;

void onSignal( int iSignal )
{
  s_iSignal = iSignal;
}

const char *const USAGE =
    "usage: run-match [options] [LEFT_COMMAND [RIGHT_COMMAND]]\n"
    "  --half N        cycles per half (300); --full for 3000\n"
    "  --halves N      halves (2)\n"
    "  --logs DIR      the match's log folder (logs/match-DATE-PID)\n"
    "  --server PATH   the real server (else RCSSSERVER or rcssserver on the PATH)\n"
    "  --minisim       the stand-in even when the real server is there\n"
    "  --penalties     a draw at the end goes to a penalty shoot-out\n"
    "  --seed N        the stand-in's random draws (1); on the real server the\n"
    "                  heterogeneous player types (its play has no seed option)\n"
    "  --timeout S     give up after S seconds of wall time (60 + a second per 20 cycles)\n"
    "  --record        the players record their traffic (QUELLOR_RECORD set to\n"
    "                  the team's folder: player-N.msgs, for tools/replay)\n"
    "Prints the cycle and score while the match runs (one updating line on a\n"
    "terminal), then the score, every player's holes and CPU time per cycle\n"
    "(players of ours), and writes the viewer page match.html to the log folder.\n"
    "A team command is run by /bin/sh with HOST, PORT, COACH_PORT, LOGDIR (the\n"
    "team's own log folder) and QUELLOR (the project) set; by default:\n"
    "  \"$QUELLOR/start-team\" -h $HOST -p $PORT -c $COACH_PORT -t Quellor -o \"$LOGDIR\"\n"
    "and the same with -t Rivals for the right team.\n";

struct Team
{
  const char *strSide;  // "left", "right"
  std::string strCommand;
  pid_t       pid = -1;
  bool        bEnded = false;
  int         iStatus = -1;  // exit status, 128 + signal when killed
  // ended with status 0 while the server ran: fine once the game log shows
  // time over, a failure otherwise
  bool                                  bEndPending = false;
  std::chrono::steady_clock::time_point endTime = { };
  TeamCpu cpu = TeamCpu( );  // its players' CPU time, last sampled
};

std::string defaultCommand( const char *strName )
{
  return std::string(
             "\"$QUELLOR/start-team\" -h $HOST -p $PORT -c $COACH_PORT -t " ) +
         strName + " -o \"$LOGDIR\" -b \"" + RUN_MATCH_BUILD_DIR + "\"";
}

// The team's command in a process group of its own, so that everything it
// starts can be stopped together.
bool startTeam( Team *team, const MatchServer &server,
                const std::string &strDir, bool bRecord )
{
  std::string strTeamDir = strDir + "/" + team->strSide;
  std::string strOut = strDir + "/" + team->strSide + ".out";
  pid_t       pidParent = getpid( );
  team->pid = fork( );
  if( team->pid < 0 )
    return false;
  if( team->pid == 0 )
  {
    setpgid( 0, 0 );
    prctl( PR_SET_PDEATHSIG, SIGTERM );  // no team outlives its match
    if( getppid( ) != pidParent )
      _exit( 1 );
    int fd = open( strOut.c_str( ), O_WRONLY | O_CREAT | O_TRUNC, 0644 );
    if( fd >= 0 )
    {
      dup2( fd, STDOUT_FILENO );
      dup2( fd, STDERR_FILENO );
    }
    setenv( "HOST", "127.0.0.1", 1 );
    setenv( "PORT", std::to_string( server.playerPort( ) ).c_str( ), 1 );
    setenv( "COACH_PORT", std::to_string( server.coachPort( ) ).c_str( ), 1 );
    setenv( "LOGDIR", strTeamDir.c_str( ), 1 );
    setenv( "QUELLOR", RUN_MATCH_PROJECT_DIR, 1 );
    if( bRecord )  // the players record into their folder
      setenv( "QUELLOR_RECORD", strTeamDir.c_str( ), 1 );
    signal( SIGINT, SIG_DFL );
    signal( SIGTERM, SIG_DFL );
    execl( "/bin/sh", "sh", "-c", team->strCommand.c_str( ), (char *)nullptr );
    _exit( 127 );
  }
  setpgid( team->pid, team->pid );
  return true;
}

void pollTeam( Team *team )
{
  int iStatus = 0;
  if( team->bEnded || team->pid <= 0 ||
      waitpid( team->pid, &iStatus, WNOHANG ) != team->pid )
    return;
  team->bEnded = true;
  team->iStatus = WIFEXITED( iStatus ) ? WEXITSTATUS( iStatus )
                                       : 128 + WTERMSIG( iStatus );
}

// SIGTERM to the team's whole group, SIGKILL to what is left after a while.
void stopTeam( Team *team )
{
  if( team->pid <= 0 )
    return;
  kill( -team->pid, SIGTERM );
  auto deadline = std::chrono::steady_clock::now( ) +
                  std::chrono::milliseconds( STOP_WAIT_MS );
  while( kill( -team->pid, 0 ) == 0 &&
         std::chrono::steady_clock::now( ) < deadline )
  {
    pollTeam( team );
    std::this_thread::sleep_for( std::chrono::milliseconds( 50 ) );
  }
  kill( -team->pid, SIGKILL );
  if( ! team->bEnded )
  {
    waitpid( team->pid, nullptr, 0 );
    team->bEnded = true;
  }
}

// On a terminal one line that updates itself; else a line now and then.
class Progress
{
  bool m_bTerminal = isatty( STDOUT_FILENO ) != 0;
  int  m_iLastLine = -PROGRESS_CYCLES;  // the first step seen gets a line
  int  m_iGoals = 0;
  bool m_bOpenLine = false;

public:
  void show( const RecordFollower &record )
  {
    if( record.iCycle < 0 )
      return;
    // the line on a terminal is padded to wipe out a longer one before it
    char strLine[160];
    std::snprintf( strLine, sizeof( strLine ),
                   m_bTerminal ? "cycle %5d  score %d:%d  %-20.20s"
                               : "cycle %5d  score %d:%d  %.20s",
                   record.iCycle, record.iScoreLeft, record.iScoreRight,
                   record.strPlayMode.c_str( ) );
    int iGoals = record.iScoreLeft + record.iScoreRight;
    if( m_bTerminal )
    {
      std::cout << "\rrun-match: " << strLine << std::flush;
      m_bOpenLine = true;
    }
    else if( record.iCycle / PROGRESS_CYCLES > m_iLastLine / PROGRESS_CYCLES ||
             iGoals != m_iGoals )
    {
      std::cout << "run-match: " << strLine << std::endl;
      m_iLastLine = record.iCycle;
    }
    m_iGoals = iGoals;
  }
  void end( )
  {
    if( m_bOpenLine )
      std::cout << "\n";
    m_bOpenLine = false;
  }
};

// One row of the players' table: the label and a cell per column.
void printRow( const std::string &strTeam, const char *strWhat,
               const std::vector<std::string> &cells )
{
  char strCell[48];
  std::snprintf( strCell, sizeof( strCell ), "%-15.15s %-8s", strTeam.c_str( ),
                 strWhat );
  std::cout << "run-match: " << strCell;
  for( const std::string &strValue : cells )
    std::cout << ( std::snprintf( strCell, sizeof( strCell ), "%6s",
                                  strValue.c_str( ) ),
                   strCell );
  std::cout << "\n";
}

std::string formatMs( double dSeconds, int iCycles )
{
  if( dSeconds < 0 )
    return "-";
  char str[32];
  std::snprintf( str, sizeof( str ), "%.2f", dSeconds * 1000.0 / iCycles );
  return str;
}

// A team's CPU time per cycle: our players by number; another team's
// playing processes in the order they started (the goalkeeper usually
// first), as many as there are columns.
std::vector<std::string> cpuCells( const TeamCpu &cpu, int iCycles )
{
  std::vector<std::string> cells;
  if( cpu.hasOurPlayers( ) )
    for( int iNr = 1; iNr <= 11; iNr++ )
      cells.push_back( formatMs( cpu.adSeconds[iNr], iCycles ) );
  else
    for( const ProcessCpu &process : cpu.players( ) )
      if( cells.size( ) < 11 )
        cells.push_back( formatMs( process.dSeconds, iCycles ) );
  cells.resize( 11, "-" );
  return cells;
}

// The players' holes (ours only: other teams do not count them) and every
// player's CPU time per cycle, a column per player, then both teams' mean
// per player and cycle side by side.
void printPlayers( const Team teams[2], const std::string &strDir,
                   const GameRecord &record )
{
  int                      iCycles = std::max( 1, record.lastCycle( ) );
  std::vector<std::string> numbers;
  for( int iNr = 1; iNr <= 11; iNr++ )
    numbers.push_back( std::to_string( iNr ) );
  printRow( "player", "", numbers );
  std::string astrTeam[2];
  for( int iSide = 0; iSide < 2; iSide++ )
  {
    const Team        &team = teams[iSide];
    const std::string &strName = iSide == 0 ? record.teamLeft( )
                                            : record.teamRight( );
    astrTeam[iSide] = strName.empty( ) ? team.strSide : strName;
    if( team.cpu.hasOurPlayers( ) )
    {
      std::vector<std::string> holes;
      for( int iNr = 1; iNr <= 11; iNr++ )
      {
        int iHoles = readHoles( strDir + "/" + team.strSide, iNr );
        holes.push_back( iHoles < 0 ? "-" : std::to_string( iHoles ) );
      }
      printRow( astrTeam[iSide], "holes", holes );
    }
    printRow( astrTeam[iSide], "ms/cycle", cpuCells( team.cpu, iCycles ) );
  }
  std::cout << "run-match: CPU per player-cycle";
  for( int iSide = 0; iSide < 2; iSide++ )
  {
    double dSeconds = teams[iSide].cpu.secondsPerPlayerCycle( iCycles );
    std::cout << ( iSide == 0 ? ": " : ", " ) << astrTeam[iSide] << " "
              << formatMs( dSeconds, 1 ) << " ms ("
              << teams[iSide].cpu.players( ).size( ) << " players)";
  }
  std::cout << "\n"
            << "run-match: (ms/cycle: CPU time, user + system, of each player "
               "process over its whole run, per match cycle: ours as they "
               "counted it at their end, else read from /proc while it runs; "
               "another team's players in the order they started)\n";
}

// What the command line asks for.
struct RunOptions
{
  MatchServerOptions options;
  std::string        strDir, strServer;
  bool               bMinisim = false;
  bool               bRecord = false;
  int                iTimeout = -1, iSeed = 1;
  bool               bSeed = false;
  Team               teams[2] = { { "left", defaultCommand( "Quellor" ) },
                                  { "right", defaultCommand( "Rivals" ) } };
};

// False when the program is to end at once, with *piExit: after --help, or
// on an argument it cannot use.
bool readArguments( int argc, char *argv[], RunOptions *run, int *piExit )
{
  MatchServerOptions &options = run->options;
  int                 iTeam = 0;
  for( int i = 1; i < argc; i++ )
  {
    std::string strArg = argv[i];
    bool        bValue = i + 1 < argc;
    if( strArg == "--help" || strArg == "-h" )
    {
      std::cout << USAGE;
      *piExit = 0;
      return false;
    }
    else if( strArg == "--full" )
      options.iHalfCycles = FULL_HALF;
    else if( strArg == "--minisim" )
      run->bMinisim = true;
    else if( strArg == "--penalties" )
      options.bPenalties = true;
    else if( strArg == "--record" )
      run->bRecord = true;
    else if( strArg == "--half" && bValue &&
             readInt( argv[++i], 10, 100000, &options.iHalfCycles ) &&
             options.iHalfCycles % 10 == 0 )
      ;
    else if( strArg == "--halves" && bValue &&
             readInt( argv[++i], 1, 2, &options.iHalves ) )
      ;
    else if( strArg == "--seed" && bValue &&
             readInt( argv[++i], 0, 1000000000, &run->iSeed ) )
      run->bSeed = true;
    else if( strArg == "--timeout" && bValue &&
             readInt( argv[++i], 1, 100000, &run->iTimeout ) )
      ;
    else if( strArg == "--logs" && bValue )
      run->strDir = argv[++i];
    else if( strArg == "--server" && bValue )
      run->strServer = argv[++i];
    else if( strArg.compare( 0, 2, "--" ) != 0 && iTeam < 2 )
      run->teams[iTeam++].strCommand = strArg;
    else
    {
      std::cerr << "run-match: cannot use '" << strArg
                << "' (half lengths are multiples of 10 cycles)\n"
                << USAGE;
      *piExit = 2;
      return false;
    }
  }
  if( iTeam == 1 )
    run->teams[1].strCommand =
        run->teams[0].strCommand;  // a team against itself
  return true;
}

// The server, its seed, the log folder and the time-out where the command
// line left them open.
void completeOptions( RunOptions *run )
{
  MatchServerOptions &options = run->options;
  if( run->strServer.empty( ) && ! run->bMinisim )
    run->strServer = findRealServer( );
  options.bRealServer = ! run->strServer.empty( ) && ! run->bMinisim;
  options.strBinary = run->strServer;
  options.uSeed = (unsigned)run->iSeed;
  if( run->bSeed && options.bRealServer )
    options.extraArgs.push_back( "player::random_seed=" +
                                 std::to_string( run->iSeed ) );
  options.strDir = absolutePath( run->strDir.empty( ) ? datedLogDir( "match" )
                                                      : run->strDir );
  if( run->iTimeout < 0 )
    run->iTimeout = 60 + options.iHalfCycles * options.iHalves / 20;
}

// Both teams, the right one a little later; none when one cannot start.
bool startTeams( Team teams[2], const MatchServer &server, bool bRecord )
{
  for( int i = 0; i < 2; i++ )
  {
    if( i == 1 )
      std::this_thread::sleep_for(
          std::chrono::milliseconds( RIGHT_TEAM_DELAY_MS ) );
    if( ! startTeam( &teams[i], server, server.logDir( ), bRecord ) )
    {
      std::cerr << "run-match: cannot start the " << teams[i].strSide
                << " team\n";
      for( int j = 0; j < 2; j++ )
        stopTeam( &teams[j] );
      return false;
    }
  }
  return true;
}

struct MatchEnd
{
  bool bFailed = false;  // a team ended too early or with an error
  bool bTimedOut = false;
};

// What the watch knows of the match's end so far.
struct EndState
{
  bool bServerEnded = false;
  bool bTimeOver = false;  // the game log shows the referee's time over
  bool bNearEnd = false;   // ... or a cycle close to the match's last
  std::chrono::steady_clock::time_point endSeen;  // of either, the first
};

void reportEarlyEnd( const Team &team, const MatchServer &server,
                     const char *strWhat )
{
  std::cerr << "run-match: the " << team.strSide << " team ended " << strWhat
            << team.iStatus << "; see " << server.logDir( ) << "/"
            << team.strSide << ".out\n";
}

// Polls the teams; true when one of them failed. A team may leave once the
// referee has said time over (most teams do). The game log lags the server
// a little: a team that ends cleanly in the match's last cycles waits for
// the log to show time over; one that ends earlier has failed.
bool checkTeams( Team teams[2], const MatchServer &server,
                 const EndState &state )
{
  bool bFailed = false;
  auto now = std::chrono::steady_clock::now( );
  bool bOver = state.bServerEnded || state.bTimeOver;
  for( int i = 0; i < 2; i++ )
  {
    Team &team = teams[i];
    bool  bWasRunning = ! team.bEnded;
    pollTeam( &team );
    if( bWasRunning && team.bEnded )
    {
      if( team.iStatus != 0 )
      {
        reportEarlyEnd( team, server,
                        bOver ? "with status "
                              : "before the match did, status " );
        bFailed = true;
      }
      else if( ! bOver && ! state.bNearEnd )
      {
        reportEarlyEnd( team, server, "before the match did, status " );
        bFailed = true;
      }
      else if( ! bOver )
      {
        team.bEndPending = true;
        team.endTime = now;
      }
    }
    if( ! team.bEndPending )
      continue;
    if( state.bTimeOver )
      team.bEndPending = false;
    else if( state.bServerEnded ||
             now >
                 team.endTime + std::chrono::milliseconds( LATE_END_WAIT_MS ) )
    {
      team.bEndPending = false;
      reportEarlyEnd( team, server, "before the match did, status " );
      bFailed = true;
    }
  }
  return bFailed;
}

// The CPU time of the teams' processes: once a second, faster near the end.
void sampleCpu( Team teams[2], const EndState &state,
                std::chrono::steady_clock::time_point *pNext )
{
  auto now = std::chrono::steady_clock::now( );
  if( now < *pNext )
    return;
  for( int i = 0; i < 2; i++ )
    if( ! teams[i].bEnded )
      sampleTeamCpu( teams[i].pid, &teams[i].cpu );
  *pNext = now + std::chrono::milliseconds( state.bNearEnd ? CPU_SAMPLE_END_MS
                                                           : CPU_SAMPLE_MS );
}

// The match runs until the referee says time over; a team that ends before
// that has failed. Then the teams get their time to end by themselves, and
// the server its time to write its logs and end. Shows the progress and
// samples the teams' CPU time meanwhile; a signal ends the watch.
MatchEnd watchMatch( Team teams[2], MatchServer &server, int iTimeout,
                     const MatchServerOptions             &options,
                     std::chrono::steady_clock::time_point start )
{
  MatchEnd          end;
  auto              deadline = start + std::chrono::seconds( iTimeout );
  EndState          state;
  const std::string strRecord = server.logDir( ) + "/match" +
                                ( options.bRealServer ? ".rcg" : ".truth" );
  const int      iMatchCycles = options.iHalfCycles * options.iHalves;
  RecordFollower follower( strRecord );
  Progress       progress;
  auto           nextProgress = start, nextCpu = start;
  while( s_iSignal == 0 )
  {
    auto now = std::chrono::steady_clock::now( );
    // read at every step, so that the end of the match is known in time;
    // shown now and then
    follower.poll( );
    if( now >= nextProgress )
    {
      progress.show( follower );
      nextProgress = now + std::chrono::milliseconds( PROGRESS_POLL_MS );
    }
    sampleCpu( teams, state, &nextCpu );
    bool bWasOver = state.bServerEnded || state.bTimeOver;
    if( ! state.bServerEnded && ! server.isRunning( ) )
    {
      state.bServerEnded = true;
      follower.poll( );  // what the server wrote out as it ended
    }
    state.bTimeOver = state.bTimeOver || follower.strPlayMode == "time_over";
    state.bNearEnd = state.bTimeOver ||
                     follower.iCycle >= iMatchCycles - END_CYCLES;
    if( ! bWasOver && ( state.bServerEnded || state.bTimeOver ) )
      state.endSeen = now;
    if( checkTeams( teams, server, state ) )
      end.bFailed = true;
    bool bTeamsEnded = teams[0].bEnded && teams[1].bEnded;
    if( end.bFailed || ( bTeamsEnded && state.bServerEnded ) )
      break;
    if( bTeamsEnded && state.bTimeOver )
    {
      // the match is over and both teams have gone; the server ends after
      // its game-over wait, or is stopped, which writes out its logs too
      server.waitForEnd( SERVER_END_WAIT_MS );
      break;
    }
    bool bOver = state.bServerEnded || state.bTimeOver;
    if( now > deadline ||
        ( bOver && now > state.endSeen +
                             std::chrono::milliseconds( TEAM_END_WAIT_MS ) ) )
    {
      std::cerr << "run-match: "
                << ( bOver ? "a team did not end after the match"
                           : "the match did not end in time" )
                << "\n";
      end.bTimedOut = true;
      break;
    }
    std::this_thread::sleep_for( std::chrono::milliseconds( 50 ) );
  }
  if( follower.poll( ) )
    progress.show( follower );
  progress.end( );
  return end;
}

// The shoot-out, as the referee announced its kicks.
void printShootOut( const GameRecord &record )
{
  int aiKicks[2] = { 0, 0 }, aiGoals[2] = { 0, 0 };
  for( const auto &change : record.modeChanges( ) )
    for( int i = 0; i < 2; i++ )
    {
      const char *strSide = i == 0 ? "_l" : "_r";
      if( change.second == std::string( "penalty_score" ) + strSide )
        aiKicks[i]++, aiGoals[i]++;
      else if( change.second == std::string( "penalty_miss" ) + strSide )
        aiKicks[i]++;
    }
  if( aiKicks[0] + aiKicks[1] > 0 )
    std::cout << "run-match: penalties " << aiGoals[0] << ":" << aiGoals[1]
              << " (" << aiKicks[0] << " and " << aiKicks[1] << " kicks)\n";
}

// The score, the shoot-out, the players' table and the viewer page; false
// when the page could not be written.
bool reportMatch( const Team teams[2], const MatchServer &server,
                  const GameRecord &record, double dSeconds )
{
  const RecordedCycle &last = record.cycles( ).back( );
  std::cout << "run-match: final score " << last.iScoreLeft << ":"
            << last.iScoreRight;
  if( ! record.teamLeft( ).empty( ) )
    std::cout << " (" << record.teamLeft( ) << " - " << record.teamRight( )
              << ")";
  std::cout << " after " << last.iCycle << " cycles, " << last.strPlayMode
            << ", " << (int)dSeconds << " s\n";
  printShootOut( record );
  printPlayers( teams, server.logDir( ), record );
  const std::string strPage = server.logDir( ) + "/match.html";
  std::string       strError;
  bool bPage = writeMatchPageFile( record, server.recordFile( ), strPage,
                                   &strError );
  if( ! bPage )
    std::cerr << "run-match: no viewer page: " << strError << "\n";
  std::cout << "run-match: logs in " << server.logDir( ) << "\n"
            << "run-match: ground truth " << server.recordFile( ) << "\n";
  if( bPage )
    std::cout << "run-match: viewer page " << strPage << "\n";
  std::cout << "run-match: figures with match-figures " << server.logDir( )
            << std::endl;
  return bPage;
}

}  // namespace

int main( int argc, char *argv[] )
{
  RunOptions run;
  run.options.bMatch = true;
  int iExit = 0;
  if( ! readArguments( argc, argv, &run, &iExit ) )
    return iExit;
  completeOptions( &run );
  catchSignals( onSignal );

  const MatchServerOptions &options = run.options;
  MatchServer               server;
  std::string               strError;
  if( ! server.start( options, &strError ) )
  {
    std::cerr << "run-match: " << strError << "\n";
    return 1;
  }
  std::cout << "run-match: "
            << ( options.bRealServer ? "the real server" : "the stand-in" )
            << ", " << options.iHalves << " x " << options.iHalfCycles
            << " cycles, logs in " << server.logDir( ) << std::endl;
  if( ! startTeams( run.teams, server, run.bRecord ) )
    return 1;

  auto     start = std::chrono::steady_clock::now( );
  MatchEnd end = watchMatch( run.teams, server, run.iTimeout, options, start );
  for( Team &team : run.teams )
  {
    stopTeam( &team );
    takeLoggedCpu( server.logDir( ) + "/" + team.strSide, &team.cpu );
  }
  server.stop( );
  double dSeconds = std::chrono::duration<double>(
                        std::chrono::steady_clock::now( ) - start )
                        .count( );
  if( s_iSignal != 0 )
  {
    std::cerr << "run-match: interrupted; logs in " << server.logDir( ) << "\n";
    return 128 + s_iSignal;
  }

  GameRecord record;
  if( ! server.readRecord( &record, &strError ) || record.cycles( ).empty( ) )
  {
    std::cerr << "run-match: no game log: " << strError << "\n";
    return 1;
  }
  bool bPage = reportMatch( run.teams, server, record, dSeconds );
  return ( end.bFailed || end.bTimedOut || ! bPage ) ? 1 : 0;
}
