/*
 * Builds the bash script that a task of a Slurm array job runs, condenses squeue's listing into
 * counts, and runs programs while collecting what they print. The functions share no state and
 * pass plain text and numbers. Only the script's words are quoted; runProgram hands its arguments
 * straight to execvp, so they must not be shell-quoted.
 */
#include "SlurmSeries.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>

std::string shellQuote( const std::string &str )
{
  std::string strOut = "'";
  // Nothing can be escaped inside single quotes, so a quote closes the string, adds \' and reopens
  // it: it's becomes 'it'\''s'.
  for( char c : str )
    strOut += ( c == '\'' ) ? std::string( "'\\''" ) : std::string( 1, c );
  return strOut + "'";
}

std::string taskScript( const SlurmTask &task )
{
  // At least two digits: match 8 of 20 is match-08, of 100 match-008.
  int iWidth = std::max( 2, (int)std::to_string( task.iMatches ).size( ) );
  std::string strArgs;
  for( const std::string &strArg : task.args )
    strArgs += " " + shellQuote( strArg );
  std::ostringstream os;
  os << "#!/usr/bin/env bash\n"
        "# One match of a series: task i of the array job plays match i.\n"
        "set -u\n"
        "i=${SLURM_ARRAY_TASK_ID:?not a task of an array job}\n"
        "series="
     << shellQuote( task.strSeriesDir ) << "\n"
     << "name=$(printf 'match-%0" << iWidth << "d' \"$i\")\n"
     << "seed=()\n";
  // Bash does the sum, as only the task knows i: seed 5 makes task 3 pass --seed 8.
  if( task.iSeed >= 0 )
    os << "seed=(--seed $((" << task.iSeed << " + i)))\n";
  os << "# A network and process namespace of its own: the match's ports are\n"
        "# its own, and nothing it started outlives it. Without root the user\n"
        "# namespace maps the user to root inside.\n"
        "as_root=()\n"
        "[ \"$(id -u)\" = 0 ] || as_root=(--map-root-user)\n"
        "unshare \"${as_root[@]}\" --net --pid --fork --kill-child --mount-proc \\\n"
        "  bash -c 'ip link set lo up && exec \"$@\"' match "
     << shellQuote( task.strRunMatch ) << strArgs
     << " \"${seed[@]}\" --logs \"$series/$name\" >\"$series/$name.out\" 2>&1\n"
        "status=$?\n"
        "echo \"$status\" >\"$series/$name.status\"\n"
        "exit \"$status\"\n";
  return os.str( );
}

ArrayState parseSqueue( const std::string &strOutput )
{
  ArrayState         state;
  std::istringstream is( strOutput );
  std::string        strLine;
  while( std::getline( is, strLine ) )
  {
    std::istringstream words( strLine );
    std::string        strTask, strState;
    if( ! ( words >> strTask >> strState ) )
      continue;
    state.bListed = true;
    // An ended task still sets bListed but adds to neither count.
    if( strState == "PD" )
      state.iPending++;
    else if( strState != "CD" && strState != "F" && strState != "CA" &&
             strState != "TO" && strState != "NF" && strState != "OOM" )
      state.iRunning++;
  }
  return state;
}

int runProgram( const std::vector<std::string> &args, std::string *pstrOut )
{
  int fds[2];
  if( args.empty( ) || pipe( fds ) != 0 )
    return -1;
  // argv points into this copy, so it must stay unchanged until execvp.
  std::vector<std::string> copy = args;
  std::vector<char *>      argv;
  for( std::string &strArg : copy )
    argv.push_back( &strArg[0] );
  argv.push_back( nullptr );
  pid_t pid = fork( );
  if( pid < 0 )
  {
    close( fds[0] );
    close( fds[1] );
    return -1;
  }
  if( pid == 0 )
  {
    dup2( fds[1], STDOUT_FILENO );
    close( fds[0] );
    close( fds[1] );
    execvp( argv[0], argv.data( ) );
    _exit( 127 );
  }
  // While the parent holds a write end, read never reports end of file and the loop below would
  // hang.
  close( fds[1] );
  char    buf[4096];
  ssize_t n;
  // Drained even when the output is unwanted, and before waitpid: a child blocked on a full pipe
  // would never exit.
  while( ( n = read( fds[0], buf, sizeof( buf ) ) ) > 0 )
    if( pstrOut != nullptr )
      pstrOut->append( buf, (size_t)n );
  close( fds[0] );
  int iStatus = 0;
  if( waitpid( pid, &iStatus, 0 ) != pid )
    return -1;
  // Death by signal 9 gives 137, as in a shell.
  return WIFEXITED( iStatus ) ? WEXITSTATUS( iStatus )
                              : 128 + WTERMSIG( iStatus );
}
