#ifndef PROGRAMOPTIONS_H
#define PROGRAMOPTIONS_H

#include <fstream>
#include <iostream>

#include "SoccerTypes.h"

class Logger;
class ServerSettings;
class PlayerSettings;

// The two programs read near-identical command lines.
enum ProgramT { PROGRAM_PLAYER, PROGRAM_COACH };

// Buffer sizes of the start-up texts, the zero byte included.
const int MAX_TEAM_NAME_LENGTH = 64;
const int MAX_HOST_NAME_LENGTH = 128;
const int MAX_FILE_NAME_LENGTH = 128;

// The start-up values of a program, taken from the command line.
struct StartValues
{
  char   strTeamName[MAX_TEAM_NAME_LENGTH];
  int    iPort;
  char   strHost[MAX_HOST_NAME_LENGTH];
  double dVersion;
  int    iMode;
  char   strFormations[MAX_FILE_NAME_LENGTH];
  int    iNr;         // player number in the formation, from 1
  int    iReconnect;  // -1: join anew
  bool   bInfo;       // print the start values
  bool   bSuppliedLogFile;
  bool   bSuppliedLogDrawFile;
  int    iMinLogLevel;  // the last range read for the text log
  int    iMaxLogLevel;
};

// Where the options that act at once take effect, and where the scan
// writes. The coach has no drawing log: logDraw and osDraw may be null.
struct OptionTargets
{
  ServerSettings *ss;
  PlayerSettings *cs;
  Logger         *log;
  Logger         *logDraw;
  std::ofstream  *os;
  std::ofstream  *osDraw;
  std::ostream   *out;  // help and the missing-argument message
  std::ostream   *err;  // error lines
};

// What the program does after the scan.
enum ScanResultT {
  SCAN_START,      // go on with the start-up
  SCAN_EXIT_OK,    // exit with status 0 (help, missing argument)
  SCAN_EXIT_ERROR  // exit with status 1 (a value too long or
                   // refused, a log file that cannot be opened)
};

// Fills the defaults of the program; iDefaultPort is the player's port
// of fresh server settings (the coach always uses the online-coach port).
void setDefaultStartValues( ProgramT program, int iDefaultPort,
                            StartValues *values );

// Reads the options of argv[1..argc-1] as pairs of option and value.
ScanResultT scanOptions( ProgramT program, int argc, char *argv[],
                         StartValues *values, const OptionTargets &targets );

// Switches on the levels of a list like 1..20,30 or 3-7. The player reads
// "-" as a range too; the coach reads it as a minus sign. *piMin and
// *piMax (may be null) get the last range read.
void addLogLevelList( ProgramT program, const char *strList, Logger *log,
                      int *piMin, int *piMax );

// The formation a client setting names; an unknown number is reported and
// the usual opening formation is used, so no bad value reaches the enum.
FormationT formationFromSetting( int iFormation, std::ostream &err );

void printOptions( ProgramT program, std::ostream &os );

void printStartValues( ProgramT program, const StartValues &values,
                       const Logger &log, const Logger *logDraw,
                       std::ostream &os );

// The start of both programs: the defaults, the command line, the start
// values when asked for, and the check of the server's address. Returns -1
// when the program goes on, or the status it exits with.
int readStartValues( ProgramT program, int argc, char *argv[],
                     const OptionTargets &targets, StartValues *values );

#endif
