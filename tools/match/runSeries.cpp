// run-series: a series of matches of our team against an opponent, each one
// played by run-match in a folder of its own; prints a line per match as it
// ends and a summary at the end (results, goals, the goal difference with
// its 95 % confidence interval, the figures' means), and writes the same as
// CSV and JSON into the series' folder. See --help.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "MatchServer.h"
#include "MatchWatch.h"
#include "Series.h"
#include "SlurmSeries.h"

namespace
{

const int MAX_MATCHES = 10000;
const int MAX_JOBS = 64;
const int FULL_HALF = 3000;
// How often the running matches are looked at, and how often a progress line
// is written when the output is no terminal.
const int POLL_MS = 200;
const int PROGRESS_LINE_S = 60;
// A cluster is asked less often; a task's status file may show up on a
// shared folder a little after its job has left the queue.
const int SLURM_POLL_MS = 2000;
const int SLURM_PROGRESS_S = 30;
const int SLURM_LATE_STATUS_S = 10;

// The only link between the signal handler and the two play loops. sig_atomic_t can be written
// whole inside a handler, and volatile makes the loops read it afresh. Zero means no signal so
// far; otherwise it holds the signal's number, which main turns into the exit status.
volatile sig_atomic_t s_iSignal = 0;

// Does no more than store the number, since little else is allowed in a handler. Stopping matches,
// cancelling the job and reporting are left to the normal flow once a loop sees the value.
void onSignal( int iSignal )
{
  s_iSignal = iSignal;
}

const char *const USAGE =
    "usage: run-series [options]\n"
    "  -n, --matches N   matches in the series (10)\n"
    "  --jobs J          matches played at once (1; one match keeps two cores "
    "busy)\n"
    "  --opponent CMD    the right team's command (as run-match takes it); by\n"
    "                    default helios-base when ../shared/opponents beside "
    "the\n"
    "                    project has it, else our team as Rivals\n"
    "  --team CMD        our team's command (this build's team as Quellor)\n"
    "  --full            full matches, 2 x 3000 cycles (the default)\n"
    "  --half N          cycles per half instead\n"
    "  --out DIR         the series' folder (logs/series-DATE-PID)\n"
    "  --server PATH     the real server (else RCSSSERVER or the PATH)\n"
    "  --minisim         the stand-in instead of the real server\n"
    "  --seed N          match i gets seed N + i (the stand-in's draws; on the\n"
    "                    real server its player types); the stand-in's default "
    "is 1\n"
    "  --timeout S       run-match's time-out per match\n"
    "  --slurm [-- SBATCH_OPTIONS]  play the matches as the tasks of a Slurm\n"
    "                    array job (--jobs at once), each in network and process\n"
    "                    namespaces of its own; the project, the server and the\n"
    "                    series' folder must be on a path every node sees; words\n"
    "                    after -- go to sbatch (partition, account, time ...)\n"
    "  --gather DIR      play nothing: summarise the matches already in DIR\n"
    "                    (its match-N folders), e.g. a series that was "
    "interrupted\n"
    "The series' folder gets a folder per match (match-01, ...) with run-match's\n"
    "logs and output (match-01.out), and series.csv and series.json. Exit status\n"
    "0 when every match was played out, 1 when one failed, 2 on bad options.\n";

struct SeriesOptions
{
  int                      iMatches = 10;
  int                      iJobs = 1;
  int                      iHalf = FULL_HALF;
  std::string              strTeam, strOpponent, strDir, strServer, strGather;
  bool                     bMinisim = false;
  // Negative means not given: startMatch then passes no --seed, and matchArgs likewise leaves out
  // --timeout unless it is above 0.
  int                      iSeed = -1;
  int                      iTimeout = -1;
  bool                     bSlurm = false;
  std::vector<std::string> sbatchArgs;  // passed through to sbatch
};

// One match being played.
struct Running
{
  // The follower is a unique_ptr, so a Running can be moved but not copied. pid stays the child's
  // until waitpid has collected it, after which the entry must leave the list.
  int                             iMatch = 0;
  pid_t                           pid = -1;
  std::string                     strDir;
  std::unique_ptr<RecordFollower> follower;
};

// Accepts only a whole decimal number within the range: "12x" fails because strtol stops at the x,
// and "" fails on its first character. A number too large for long comes back as the largest long
// and so fails the iMax test. *pi is left alone on failure.
bool readInt( const char *str, int iMin, int iMax, int *pi )
{
  char *pEnd = nullptr;
  long  l = std::strtol( str, &pEnd, 10 );
  if( *str == '\0' || *pEnd != '\0' || l < iMin || l > iMax )
    return false;
  *pi = (int)l;
  return true;
}

std::string heliosStart( )
{
  return std::string( RUN_SERIES_PROJECT_DIR ) +
         "/../shared/opponents/helios-base/start";
}

// The $ names stay in the text as they are; nothing in this program expands them. Only the team's
// name and the build folder are filled in here.
std::string ourTeam( const char *strName )
{
  return std::string(
             "\"$QUELLOR/start-team\" -h $HOST -p $PORT -c $COACH_PORT -t " ) +
         strName + " -o \"$LOGDIR\" -b \"" + RUN_SERIES_BUILD_DIR + "\"";
}

// The opponent a user most likely means: the base team beside the project.
std::string defaultOpponent( )
{
  std::string strStart = heliosStart( );
  // Asks for execute permission, not mere existence, so a start script that cannot be run leads to
  // the Rivals default.
  if( access( strStart.c_str( ), X_OK ) == 0 )
  {
    char strReal[4096];
    // Removes the ".." and any links from the path; if that fails the unresolved path, which
    // passed the access test, is used.
    if( realpath( strStart.c_str( ), strReal ) != nullptr )
      strStart = strReal;
    return "'" + strStart + "' -h $HOST -p $PORT -P $COACH_PORT -t HELIOS";
  }
  return ourTeam( "Rivals" );
}

// The time has a resolution of one second, so the process id keeps two series started in the same
// second apart.
std::string defaultDir( )
{
  char        strTime[32];
  std::time_t t = std::time( nullptr );
  std::strftime( strTime, sizeof( strTime ), "%Y%m%d-%H%M%S",
                 std::localtime( &t ) );
  // main's mkdir creates just the last part of the path, so logs has to exist before it. The
  // result is ignored because the folder usually exists already, and a real failure shows up in
  // main.
  mkdir( "logs", 0755 );
  return std::string( "logs/series-" ) + strTime + "-" +
         std::to_string( getpid( ) );
}

// Only puts the current folder in front; the path need not exist, and "." or ".." parts stay. An
// empty path, or a failing getcwd, gives the input back unchanged.
std::string absolutePath( const std::string &strDir )
{
  char strCwd[4096];
  if( strDir.empty( ) || strDir[0] == '/' ||
      getcwd( strCwd, sizeof( strCwd ) ) == nullptr )
    return strDir;
  return std::string( strCwd ) + "/" + strDir;
}

// False when the program is to end at once, with *piExit.
bool readArguments( int argc, char *argv[], SeriesOptions *options,
                    int *piExit )
{
  // Each value option consumes its value inside the condition. When readInt refuses it, i has
  // already moved on but strArg still holds the option's name, so no later branch matches and the
  // last else reports it. With "-n 0" the message names '-n'. An option lacking its value ends
  // there too, as bValue is false.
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
      options->iHalf = FULL_HALF;
    else if( strArg == "--minisim" )
      options->bMinisim = true;
    else if( ( strArg == "-n" || strArg == "--matches" ) && bValue &&
             readInt( argv[++i], 1, MAX_MATCHES, &options->iMatches ) )
      ;
    else if( strArg == "--jobs" && bValue &&
             readInt( argv[++i], 1, MAX_JOBS, &options->iJobs ) )
      ;
    else if( strArg == "--half" && bValue &&
             readInt( argv[++i], 10, 100000, &options->iHalf ) &&
             options->iHalf % 10 == 0 )
      ;
    else if( strArg == "--seed" && bValue &&
             readInt( argv[++i], 0, 1000000000, &options->iSeed ) )
      ;
    else if( strArg == "--timeout" && bValue &&
             readInt( argv[++i], 1, 100000, &options->iTimeout ) )
      ;
    else if( strArg == "--opponent" && bValue )
      options->strOpponent = argv[++i];
    else if( strArg == "--team" && bValue )
      options->strTeam = argv[++i];
    else if( strArg == "--out" && bValue )
      options->strDir = argv[++i];
    else if( strArg == "--server" && bValue )
      options->strServer = argv[++i];
    else if( strArg == "--gather" && bValue )
      options->strGather = argv[++i];
    else if( strArg == "--slurm" )
      options->bSlurm = true;
    else if( strArg == "--" && options->bSlurm )
    {
      // Everything after -- belongs to sbatch, so parsing must stop here. Without an earlier
      // --slurm the -- is refused like an unknown option.
      options->sbatchArgs.assign( argv + i + 1, argv + argc );
      break;
    }
    else
    {
      std::cerr << "run-series: cannot use '" << strArg
                << "' (half lengths are multiples of 10 cycles)\n"
                << USAGE;
      *piExit = 2;
      return false;
    }
  }
  if( options->strTeam.empty( ) )
    options->strTeam = ourTeam( "Quellor" );
  if( options->strOpponent.empty( ) )
    options->strOpponent = defaultOpponent( );
  // run-match plays on the stand-in when there is no real server; the
  // tasks on a cluster are told which server this machine found
  if( options->strServer.empty( ) && ! options->bMinisim )
    options->strServer = findRealServer( );
  if( options->strServer.empty( ) )
    options->bMinisim = true;
  // startMatch adds the match number to this, so by default match 1 plays with seed 2 and match 2
  // with seed 3. On the real server the seed stays negative and none is passed.
  if( options->iSeed < 0 && options->bMinisim )
    options->iSeed = 1;  // else every match on the stand-in is the same one
  // The folder is made absolute because it ends up in child arguments, in the Slurm script and in
  // sbatch's --output. defaultDir, which also creates logs, is called only when --out was not
  // given.
  options->strDir = absolutePath( options->strDir.empty( ) ? defaultDir( )
                                                           : options->strDir );
  return true;
}

// The width comes from the size of the series, with a minimum of 2, so names sort in match order:
// 10 matches give match-01, 100 give match-001. Every caller must pass the same iMatches, or it
// will look for a folder with another name.
std::string matchName( int iMatch, int iMatches )
{
  char str[32];
  std::snprintf( str, sizeof( str ), "match-%0*d",
                 std::max( 2, (int)std::to_string( iMatches ).size( ) ),
                 iMatch );
  return str;
}

// run-match's arguments for every match of the series: all but the match's
// folder and seed.
std::vector<std::string> matchArgs( const SeriesOptions &options )
{
  // Used by both startMatch and writeTaskScript, so a match gets the same settings locally and on
  // the cluster. The two team commands come last, each as a single argument even when it contains
  // spaces.
  std::vector<std::string> args = { "--half", std::to_string( options.iHalf ) };
  if( options.bMinisim )
    args.push_back( "--minisim" );
  else
    args.insert( args.end( ), { "--server", options.strServer } );
  if( options.iTimeout > 0 )
    args.insert( args.end( ),
                 { "--timeout", std::to_string( options.iTimeout ) } );
  args.push_back( options.strTeam );
  args.push_back( options.strOpponent );
  return args;
}

// run-match for one match, its output into the match's .out file.
bool startMatch( const SeriesOptions &options, int iMatch, Running *running )
{
  // The folder is set before anything can fail, because playSeries reads running->strDir even when
  // this returns false.
  std::string strName = matchName( iMatch, options.iMatches );
  running->iMatch = iMatch;
  running->strDir = options.strDir + "/" + strName;
  std::vector<std::string> args = { RUN_SERIES_RUN_MATCH, "--logs",
                                    running->strDir };
  // The sum stays within int: the largest seed plus the largest match number is 1000000000 +
  // 10000.
  if( options.iSeed >= 0 )
    args.insert( args.end( ),
                 { "--seed", std::to_string( options.iSeed + iMatch ) } );
  std::vector<std::string> shared = matchArgs( options );
  args.insert( args.end( ), shared.begin( ), shared.end( ) );
  std::string strOut = options.strDir + "/" + strName + ".out";

  // These pointers lead into the strings of args, so args must not change or go out of scope
  // before execv. Building the list ahead of fork leaves the child with little to do before it
  // becomes run-match.
  std::vector<char *> argv;
  for( std::string &strArg : args )
    argv.push_back( &strArg[0] );
  argv.push_back( nullptr );
  running->pid = fork( );
  if( running->pid < 0 )
    return false;
  // The child never returns from this block: it either becomes run-match or exits. If the .out
  // file cannot be opened, the match still runs and writes to this program's own output.
  if( running->pid == 0 )
  {
    int fd = open( strOut.c_str( ), O_WRONLY | O_CREAT | O_TRUNC, 0644 );
    if( fd >= 0 )
    {
      dup2( fd, STDOUT_FILENO );
      dup2( fd, STDERR_FILENO );
    }
    // Until execv the child has inherited onSignal, which would merely set the child's own copy of
    // s_iSignal. With the default action a signal ends it.
    signal( SIGINT, SIG_DFL );
    signal( SIGTERM, SIG_DFL );
    execv( argv[0], argv.data( ) );
    // Reached only if execv failed; 127 is the shell's usual status for a command that cannot be
    // run. _exit rather than exit keeps the child from flushing output buffers copied from the
    // parent.
    _exit( 127 );
  }
  bool bReal = ! options.bMinisim;
  running->follower.reset( new RecordFollower(
      running->strDir + ( bReal ? "/match.rcg" : "/match.truth" ) ) );
  return true;
}

// On a terminal one line that updates itself; else a line now and then.
class Progress
{
  // Decided once at construction. When the output is a file or a pipe, m_nextLine holds back the
  // first progress line for PROGRESS_LINE_S seconds.
  bool m_bTerminal = isatty( STDOUT_FILENO ) != 0;
  bool m_bOpenLine = false;
  std::chrono::steady_clock::time_point m_nextLine =
      std::chrono::steady_clock::now( ) +
      std::chrono::seconds( PROGRESS_LINE_S );

public:
  void show( int iDone, int iMatches, const std::vector<Running> &running )
  {
    auto now = std::chrono::steady_clock::now( );
    // The time limit applies only without a terminal; on a terminal every poll rewrites the line.
    if( ! m_bTerminal && now < m_nextLine )
      return;
    m_nextLine = now + std::chrono::seconds( PROGRESS_LINE_S );
    std::string strLine = std::to_string( iDone ) + "/" +
                          std::to_string( iMatches ) + " done";
    for( const Running &match : running )
    {
      const RecordFollower &record = *match.follower;
      strLine += ", match " + std::to_string( match.iMatch ) + " ";
      strLine += record.iCycle < 0
                     ? std::string( "starting" )
                     : "at cycle " + std::to_string( record.iCycle ) + " " +
                           std::to_string( record.iScoreLeft ) + ":" +
                           std::to_string( record.iScoreRight );
    }
    if( m_bTerminal )
    {
      // Pads but never cuts, so that a short text covers what a longer one left behind. The prefix
      // "run-series: " has 12 characters, and 12 + 70 gives the 82 blanks clear writes.
      strLine.resize( std::max<size_t>( strLine.size( ), 70 ), ' ' );
      std::cout << "\rrun-series: " << strLine << std::flush;
      m_bOpenLine = true;
    }
    else
      std::cout << "run-series: " << strLine << std::endl;
  }
  // Before a line of its own: ends the updating line.
  void clear( )
  {
    // Blanks the line and returns to its start, so the next output begins in column one. Without
    // an open line nothing is written, which keeps carriage returns out of log files.
    if( m_bOpenLine )
      std::cout << "\r" << std::string( 82, ' ' ) << "\r";
    m_bOpenLine = false;
  }
};

void catchSignals( )
{
  struct sigaction action;
  // Zeroing leaves sa_flags without SA_RESTART, so a signal does not make interrupted system calls
  // resume by themselves.
  std::memset( &action, 0, sizeof( action ) );
  action.sa_handler = onSignal;
  sigaction( SIGINT, &action, nullptr );
  sigaction( SIGTERM, &action, nullptr );
}

// Folds both ways of ending into one number as a shell does: an exit with 3 gives 3, a death by
// SIGTERM (15) gives 143. It relies on waitpid being called without WUNTRACED, so a stopped child
// is never passed in.
int exitStatus( int iStatus )
{
  return WIFEXITED( iStatus ) ? WEXITSTATUS( iStatus )
                              : 128 + WTERMSIG( iStatus );
}

// Plays the series, J matches at once; the results in the order they ended.
std::vector<MatchResult> playSeries( const SeriesOptions &options )
{
  std::vector<MatchResult> results;
  std::vector<Running>     running;
  Progress                 progress;
  int                      iNext = 1;
  // Goes on while matches are still to be started or still running. Each round fills the free
  // places, sleeps, collects what has ended and shows progress.
  while( s_iSignal == 0 && ( iNext <= options.iMatches || ! running.empty( ) ) )
  {
    // The signal is tested again here so that no further match starts once an interrupt has
    // arrived, even with places free.
    while( s_iSignal == 0 && iNext <= options.iMatches &&
           (int)running.size( ) < options.iJobs )
    {
      Running match;
      if( ! startMatch( options, iNext, &match ) )
      {
        std::cerr << "run-series: cannot start match " << iNext << "\n";
        // A match that could not start is still recorded, with status 1, so the results keep one
        // entry per match tried and the progress count can reach the total.
        results.push_back( readMatchResult( iNext, match.strDir, 1 ) );
      }
      else
        running.push_back( std::move( match ) );
      iNext++;
    }
    std::this_thread::sleep_for( std::chrono::milliseconds( POLL_MS ) );
    for( size_t i = 0; i < running.size( ); )
    {
      int iStatus = 0;
      running[i].follower->poll( );
      // WNOHANG makes waitpid return 0 at once for a child still running, so one long match does
      // not hold up the others.
      if( waitpid( running[i].pid, &iStatus, WNOHANG ) != running[i].pid )
      {
        i++;
        continue;
      }
      results.push_back( readMatchResult( running[i].iMatch, running[i].strDir,
                                          exitStatus( iStatus ) ) );
      // The updating line has to be cleared before the result is printed, or the two would share a
      // line.
      progress.clear( );
      std::cout << "run-series: "
                << matchLine( results.back( ), options.iMatches ) << std::endl;
      // Erasing moves the next match into position i, so i is not advanced here; doing so would
      // skip that match for this round.
      running.erase( running.begin( ) + (long)i );
    }
    progress.show( (int)results.size( ), options.iMatches, running );
  }
  // After a normal end running is empty and both loops below do nothing. After a signal, all
  // matches are told to stop before any is waited for, so they shut down side by side. They are
  // not added to the results.
  progress.clear( );
  // interrupted: run-match stops its teams and server on SIGTERM
  for( Running &match : running )
    kill( match.pid, SIGTERM );
  for( Running &match : running )
    waitpid( match.pid, nullptr, 0 );
  return results;
}

// run-match's exit status as a task wrote it, or -1 when there is none yet.
int readTaskStatus( const std::string &strFile )
{
  std::ifstream in( strFile );
  int           iStatus = -1;
  // Covers a missing file, an empty one and one without a number. The -1 is returned explicitly
  // because a failed read can store 0 in iStatus, which would pass for success.
  if( ! ( in >> iStatus ) )
    return -1;
  return iStatus;
}

// What squeue says of the array job (nothing listed once it has ended).
ArrayState queryArray( const std::string &strJob )
{
  std::string strOut;
  // -r lists each array task on its own line, and the format prints its index and short state,
  // such as "3 R", for parseSqueue.
  if( runProgram( { "squeue", "-h", "-r", "-j", strJob, "-o", "%K %t" },
                  &strOut ) != 0 )
  {
    // Counting as listed keeps playOnSlurm from taking a failed query for the end of the job and
    // starting its countdown.
    ArrayState unknown;  // squeue failed for a moment: ask again later
    unknown.bListed = true;
    return unknown;
  }
  return parseSqueue( strOut );
}

// The array job's id from "sbatch --parsable" ("ID" or "ID;CLUSTER").
std::string submitArray( const SeriesOptions &options,
                         const std::string   &strScript )
{
  // For 10 matches and 3 jobs this is --array=1-10%3: tasks 1 to 10, at most 3 at once. The task
  // index is the match number, and %a puts it into the log's name.
  std::vector<std::string> args = {
    "sbatch", "--parsable", "--job-name=quellor-series",
    "--array=1-" + std::to_string( options.iMatches ) + "%" +
        std::to_string( options.iJobs ),
    "--output=" + options.strDir + "/slurm-%a.log"
  };
  args.insert( args.end( ), options.sbatchArgs.begin( ),
               options.sbatchArgs.end( ) );
  // The script must follow every option, because sbatch takes the first word that is not an option
  // as the script and hands the rest to it.
  args.push_back( strScript );
  std::string strOut;
  int         iStatus = runProgram( args, &strOut );
  // Cuts at the semicolon or the line's end, so "1234;north" gives 1234. Anything but digits is
  // then refused, as this id is later handed to squeue and scancel.
  std::string strJob = strOut.substr( 0, strOut.find_first_of( ";\n" ) );
  if( iStatus != 0 || strJob.empty( ) ||
      strJob.find_first_not_of( "0123456789" ) != std::string::npos )
  {
    std::cerr << "run-series: sbatch failed (status " << iStatus << ")"
              << ( strOut.empty( ) ? "" : ": " + strOut ) << "\n";
    return "";
  }
  return strJob;
}

// The script every task of the array runs, in the series' folder.
bool writeTaskScript( const SeriesOptions &options, const std::string &strFile )
{
  SlurmTask task;
  task.strRunMatch = RUN_SERIES_RUN_MATCH;
  task.args = matchArgs( options );
  task.strSeriesDir = options.strDir;
  task.iMatches = options.iMatches;
  task.iSeed = options.iSeed;
  std::ofstream out( strFile );
  out << taskScript( task );
  // Closing flushes the buffer, so a full disk shows in the stream's state before it is tested,
  // and the script is complete before sbatch reads it.
  out.close( );
  return out && chmod( strFile.c_str( ), 0755 ) == 0;
}

// The series as a Slurm array job: a match per task, each reported as its
// task ends; progress from squeue. A task that ended without run-match's
// status (cancelled, out of time, lost with its node) failed.
std::vector<MatchResult> playOnSlurm( const SeriesOptions &options,
                                      bool                *pbStarted )
{
  std::vector<MatchResult> results;
  const std::string        strScript = options.strDir + "/slurm-task.sh";
  std::string              strJob;
  if( writeTaskScript( options, strScript ) )
    strJob = submitArray( options, strScript );
  else
    std::cerr << "run-series: cannot write " << strScript << "\n";
  *pbStarted = ! strJob.empty( );
  if( strJob.empty( ) )
    return results;
  std::cout << "run-series: Slurm job " << strJob << std::endl;

  // One place more than there are matches, so a match number is its own index; place 0 is unused.
  std::vector<bool> reported( options.iMatches + 1, false );
  auto              lastListed = std::chrono::steady_clock::now( );
  // Starting at the present time lets the first progress line appear after the first poll instead
  // of after SLURM_PROGRESS_S.
  auto              nextLine = lastListed;
  while( s_iSignal == 0 && (int)results.size( ) < options.iMatches )
  {
    std::this_thread::sleep_for( std::chrono::milliseconds( SLURM_POLL_MS ) );
    ArrayState state = queryArray( strJob );
    auto       now = std::chrono::steady_clock::now( );
    if( state.bListed )
      lastListed = now;
    // A match counts as ended when its status file can be read, not when it leaves the queue.
    // Those already reported get -1 here and are passed over, so none is counted twice.
    for( int i = 1; i <= options.iMatches; i++ )
    {
      std::string strName = options.strDir + "/" +
                            matchName( i, options.iMatches );
      int iStatus = reported[i] ? -1 : readTaskStatus( strName + ".status" );
      if( iStatus < 0 )
        continue;
      reported[i] = true;
      results.push_back( readMatchResult( i, strName, iStatus ) );
      if( ! results.back( ).isGood( ) )
        std::cerr << "run-series: task " << i << " failed (status " << iStatus
                  << "); see " << strName << ".out and " << options.strDir
                  << "/slurm-" << i << ".log\n";
      std::cout << "run-series: "
                << matchLine( results.back( ), options.iMatches ) << std::endl;
    }
    // the job is gone: what has no status by now (a shared folder may show
    // it a little late) will not get one
    if( ! state.bListed &&
        now > lastListed + std::chrono::seconds( SLURM_LATE_STATUS_S ) )
      break;
    if( now >= nextLine && (int)results.size( ) < options.iMatches )
    {
      std::cout << "run-series: " << results.size( ) << "/" << options.iMatches
                << " done, " << state.iRunning << " running, " << state.iPending
                << " pending" << std::endl;
      nextLine = now + std::chrono::seconds( SLURM_PROGRESS_S );
    }
  }
  if( s_iSignal != 0 )
  {
    // Unlike the path below, an interrupt returns just the matches already reported; the cancelled
    // ones are not entered as failures.
    runProgram( { "scancel", strJob }, nullptr );
    std::cerr << "run-series: cancelled Slurm job " << strJob << "\n";
    return results;
  }
  // Reached with gaps only if the job vanished before every status came in. Each missing match is
  // entered with status 1, so the results cover the whole series.
  for( int i = 1; i <= options.iMatches; i++ )
    if( ! reported[i] )
    {
      std::string strName = matchName( i, options.iMatches );
      std::cerr << "run-series: task " << i << " (" << strName
                << ") ended without a result; see " << options.strDir
                << "/slurm-" << i << ".log\n";
      results.push_back(
          readMatchResult( i, options.strDir + "/" + strName, 1 ) );
    }
  return results;
}

// The match folders a series left in DIR, played or not.
std::vector<MatchResult> gatherSeries( const std::string &strDir )
{
  std::vector<std::pair<int, std::string>> folders;
  if( DIR *dir = opendir( strDir.c_str( ) ) )
  {
    while( dirent *entry = readdir( dir ) )
    {
      int  iMatch = 0;
      char cEnd = 0;
      // The extra %c tells folders from files beside them: "match-07" fills one field and is kept,
      // while "match-07.out" fills two and is dropped.
      if( std::sscanf( entry->d_name, "match-%d%c", &iMatch, &cEnd ) == 1 &&
          iMatch > 0 )
        folders.push_back( { iMatch, strDir + "/" + entry->d_name } );
    }
    closedir( dir );
  }
  // readdir promises no order; the pairs sort by match number first, then by path.
  std::sort( folders.begin( ), folders.end( ) );
  std::vector<MatchResult> results;
  // playSeries writes no status files, so matches from a local series are passed on with -1.
  for( const auto &folder : folders )
    results.push_back(
        readMatchResult( folder.first, folder.second,
                         readTaskStatus( folder.second + ".status" ) ) );
  return results;
}

// The summary on the screen and with the matches into the folder's files.
bool reportSeries( std::vector<MatchResult> results, const std::string &strDir )
{
  // The results arrive in the order the matches ended. They are sorted for the files on a copy, as
  // the parameter is taken by value.
  std::sort( results.begin( ), results.end( ),
             []( const MatchResult &a, const MatchResult &b ) {
               return a.iMatch < b.iMatch;
             } );
  SeriesSummary summary = summarise( results );
  std::cout << "run-series: summary of " << strDir << "\n";
  printSummary( summary, std::cout );
  std::ofstream csv( strDir + "/series.csv" );
  writeCsv( results, csv );
  std::ofstream json( strDir + "/series.json" );
  writeJson( results, summary, json );
  // Both files are closed before the test so that errors in the last buffered writes are noticed
  // as well.
  csv.close( );
  json.close( );
  if( ! csv || ! json )
  {
    std::cerr << "run-series: cannot write series.csv and series.json in "
              << strDir << "\n";
    return false;
  }
  std::cout << "run-series: " << strDir << "/series.csv and series.json\n";
  // An empty series counts as bad, so --gather on a folder without matches exits with 1.
  return summary.iFailed == 0 && summary.iMatches > 0;
}

}  // namespace

int main( int argc, char *argv[] )
{
  SeriesOptions options;
  int           iExit = 0;
  if( ! readArguments( argc, argv, &options, &iExit ) )
    return iExit;
  if( ! options.strGather.empty( ) )
  {
    std::string              strDir = absolutePath( options.strGather );
    std::vector<MatchResult> results = gatherSeries( strDir );
    for( const MatchResult &result : results )
      std::cout << "run-series: " << matchLine( result, (int)results.size( ) )
                << "\n";
    return reportSeries( results, strDir ) ? 0 : 1;
  }
  // An existing folder is accepted, so --out may name one made beforehand. Its parent must exist,
  // since mkdir makes one level.
  if( mkdir( options.strDir.c_str( ), 0755 ) != 0 && errno != EEXIST )
  {
    std::cerr << "run-series: cannot make " << options.strDir << ": "
              << std::strerror( errno ) << "\n";
    return 1;
  }
  // Must come before the first match starts, or an interrupt would end this program without
  // stopping its matches. Gathering has returned by now and keeps the default signal behaviour.
  catchSignals( );
  std::cout << "run-series: " << options.iMatches << " matches of 2 x "
            << options.iHalf << " cycles on "
            << ( options.bMinisim ? "the stand-in" : "the real server" ) << ", "
            << options.iJobs << " at a time"
            << ( options.bSlurm ? " on Slurm" : "" ) << ", in "
            << options.strDir << "\nrun-series: against " << options.strOpponent
            << std::endl;
  bool                     bStarted = true;
  std::vector<MatchResult> results = options.bSlurm
                                         ? playOnSlurm( options, &bStarted )
                                         : playSeries( options );
  if( ! bStarted )
    return 1;
  // Runs after an interrupt too, so the matches that did finish still get their summary and files.
  bool bGood = reportSeries( results, options.strDir );
  if( s_iSignal != 0 )
  {
    std::cerr << "run-series: interrupted after " << results.size( )
              << " matches\n";
    // The shell's convention: 130 after SIGINT (2), 143 after SIGTERM (15). It takes precedence
    // over the result of the series.
    return 128 + s_iSignal;
  }
  return bGood ? 0 : 1;
}
