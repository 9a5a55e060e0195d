#ifndef RECORDS_COMMANDLOG_H
#define RECORDS_COMMANDLOG_H

#include <string>
#include <vector>

#include "SoccerTypes.h"

// What the players of a match sent to the server, one datagram per entry:
// the real server's text log (.rcl) or the stand-in's message record
// (.msgs). The cycle is the one the server was in when the datagram came,
// so its commands act in the step from that cycle to the next.
struct SentDatagram
{
  int         iCycle = 0;
  int         iStopped = 0;  // the stand-in's record does not say: 0
  SideT       side = SIDE_ILLEGAL;
  int         iNumber = 0;
  std::string strText;
};

class CommandLog
{
  std::vector<SentDatagram> m_sent;

public:
  // The text log names teams, not sides: lines of other teams, of coaches
  // and of what the server sent are skipped, as are malformed ones. False,
  // with the reason, when the file cannot be read.
  bool readRcl( const std::string &strFile, const std::string &strTeamLeft,
                const std::string &strTeamRight, std::string *pstrError );
  bool readMsgs( const std::string &strFile, std::string *pstrError );
  // Picks the reader by the file name's ending (.rcl or anything else).
  bool read( const std::string &strFile, const std::string &strTeamLeft,
             const std::string &strTeamRight, std::string *pstrError );

  const std::vector<SentDatagram> &sent( ) const { return m_sent; }
};

// One line of each form read on its own; false for a line that is not a
// player's datagram. Exposed for tests of the line forms.
bool parseRclLine( const std::string &strLine, const std::string &strTeamLeft,
                   const std::string &strTeamRight, SentDatagram *sent );
bool parseMsgsLine( const std::string &strLine, SentDatagram *sent );

// Whether a datagram holds a command that moves the body: dash, turn, kick,
// move, catch or tackle (turn_neck, say and the like do not).
bool hasBodyCommand( const std::string &strText );
// Whether a datagram holds the command of that name ("kick") at its top level.
bool hasCommand( const std::string &strText, const char *strName );

#endif
