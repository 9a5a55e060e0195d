#ifndef TESTS_SUPPORT_TRACE_H
#define TESTS_SUPPORT_TRACE_H

#include <string>
#include <vector>

#include "Recording.h"

// One datagram of a recording of the real server (.msgs files), read by the
// same reader as the replay tool's.
typedef RecordedDatagram TraceLine;

// One object in one simulation step of a .truth file.
struct TruthRow
{
  int         iCycle;
  int         iStopped;
  std::string strObject;   // b, l<n>, r<n>
  double      dX, dY, dVelX, dVelY;
  double      dBody, dNeck, dStamina;
  int         iType;       // heterogeneous type, -1 for the ball
};

// Reads a .msgs file; false (with a gtest failure) when it cannot be read.
bool readTrace( const std::string &strFile, std::vector<TraceLine> *lines );

// The lines that client strClient received, in order.
std::vector<TraceLine> receivedBy( const std::vector<TraceLine> &lines,
                                   const std::string &strClient );

// Reads a .truth file.
bool readTruth( const std::string &strFile, std::vector<TruthRow> *rows );

// The value after "(strKey " in strText, or "" when there is none.
std::string valueOf( const std::string &strText, const std::string &strKey );

#endif
