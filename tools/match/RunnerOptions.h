#ifndef TOOLS_MATCH_RUNNEROPTIONS_H
#define TOOLS_MATCH_RUNNEROPTIONS_H

#include <string>

// What run-match and run-series share on their command lines and around.

// A whole decimal number from iMin to iMax, nothing else in the text.
bool readInt( const char *str, int iMin, int iMax, int *pi );

// The folder relative to where the user stands, as an absolute path: the
// servers and teams a runner starts work in folders of their own.
std::string absolutePath( const std::string &strDir );

// logs/PREFIX-DATE-TIME-PID (logs/ made when missing).
std::string datedLogDir( const char *strPrefix );

// SIGINT and SIGTERM call the handler (no restart of what they interrupt).
void catchSignals( void ( *handler )( int ) );

#endif
