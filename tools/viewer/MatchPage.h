#ifndef TOOLS_VIEWER_MATCHPAGE_H
#define TOOLS_VIEWER_MATCHPAGE_H

#include <ostream>
#include <string>

#include "GameRecord.h"

// A recorded match as one self-contained HTML page: the field, both teams,
// the ball, score, play mode and cycle of every step, with play, pause,
// speed, a scrub bar and a list of the goals. Everything is inside the page
// (no network, no external scripts or fonts), so it opens from a file.
//
// Positions are kept to a tenth of a metre and body directions to whole
// degrees, which keeps a whole match at a few megabytes. The page reports
// what it drew in <pre id="status">; "#cycle=N" (optionally "&stopped=S")
// in its address jumps to that step, "#goal=K" to where its goal list's
// K-th button starts.

// Position and angle as the page keeps and draws them.
int pageDecimetres( double dMetres );
int pageDegrees( double dDegrees );

// False when the record has no step or the stream fails.
bool writeMatchPage( const GameRecord &record, const std::string &strSource,
                     std::ostream &os );
bool writeMatchPageFile( const GameRecord &record, const std::string &strSource,
                         const std::string &strFile, std::string *pstrError );

#endif
