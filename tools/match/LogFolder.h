#ifndef TOOLS_MATCH_LOGFOLDER_H
#define TOOLS_MATCH_LOGFOLDER_H

#include <string>

#include "CommandLog.h"
#include "GameRecord.h"

// Reads a match's log folder: its game log (.rcg, else the stand-in's
// .truth) and what the players sent (.rcl, else .msgs; none is no error,
// the coverage figures are then 0). False with the reason when no record
// can be read.
bool readLogFolder( const std::string &strDir, GameRecord *record,
                    CommandLog *commands, std::string *pstrError );

#endif
