#ifndef RECORDS_RECORDING_H
#define RECORDS_RECORDING_H

#include <string>
#include <vector>

// The traffic of clients as recorded next to a server (.msgs files, also
// written by a player with recording switched on): one datagram per line,
//
//   <t_ms> <cycle> <R|S> <client> <text>
//
// t_ms: milliseconds on the recorder's clock; cycle: the last sense_body
// cycle the client had received (-1 before the first); R received, S sent;
// client: T (trainer), C (coach), P<n>, O<n>; a line feed inside the text is
// written as the two characters \n.
struct RecordedDatagram
{
  long        iTimeMs = 0;
  int         iCycle = -1;
  bool        bReceived = false;
  std::string strClient;
  std::string strText;  // the datagram without its zero byte
};

// One line; false for a line that is not of the form above.
bool parseRecordingLine( const std::string &strLine,
                         RecordedDatagram  *datagram );

// Reads a whole file, skipping malformed lines; false, with the reason in
// *pstrError, when it cannot be read.
bool readRecording( const std::string             &strFile,
                    std::vector<RecordedDatagram> *datagrams,
                    std::string                   *pstrError );

#endif
