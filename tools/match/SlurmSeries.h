#ifndef TOOLS_MATCH_SLURMSERIES_H
#define TOOLS_MATCH_SLURMSERIES_H

#include <string>
#include <vector>

// A series played on a Slurm cluster: every match one task of an array job,
// each task in a private network and process namespace of its own, so that
// matches on one node can neither meet on their ports nor leave processes
// behind. The task runs the same match runner a local series uses.

// What a task is to run: run-match with its arguments, where the match's
// folder and seed follow the task's number (see taskScript).
struct SlurmTask
{
  std::string              strRunMatch;  // run-match, on a path every node sees
  std::vector<std::string> args;         // all but --logs and --seed
  std::string              strSeriesDir;  // on a path every node sees
  int                      iMatches = 0;
  int                      iSeed = -1;  // match i gets iSeed + i; -1: none
};

// A bash script for sbatch: task i plays match i into strSeriesDir/match-NN
// (as the local series names them), its output in match-NN.out and
// run-match's exit status in match-NN.status. Every argument is quoted for
// the shell, whatever it holds.
std::string taskScript( const SlurmTask &task );

// Quotes one word for bash, whatever it holds.
std::string shellQuote( const std::string &str );

// The tasks of an array job as squeue lists them.
struct ArrayState
{
  int  iRunning = 0;
  int  iPending = 0;
  bool bListed = false;  // squeue still knows the job
};

// Reads squeue's lines "TASKID STATE" of one array job (its -r -h -o
// "%K %t" form); unknown states count as running.
ArrayState parseSqueue( const std::string &strOutput );

// Runs a program (no shell) and gives back its exit status and standard
// output; -1 when it could not be started.
int runProgram( const std::vector<std::string> &args, std::string *pstrOut );

#endif
