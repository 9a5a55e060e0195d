#ifndef TESTS_HARNESS_TRAINER_H
#define TESTS_HARNESS_TRAINER_H

#include <string>

#include "Connection.h"

// The trainer (offline coach) of a scene on a server in synchronous mode:
// with its eye on the server sends it see_global and (think) every cycle
// and waits for its (done), so whatever it does in a cycle is in place
// before the next step.
class Trainer
{
  Connection m_link;
  int        m_iCycle = -1;      // of the latest see_global

public:
  // Joins with (init (version 9)) and turns the eye on.
  bool connect     ( int iPort, std::string *pstrError                   );
  // One command per datagram: the server reads only the first.
  bool command     ( const std::string &strCommand                       );
  // Waits for the next (think); false when the server stays silent.
  bool waitForThink( int iTimeoutMs = 5000                               );
  bool done        (                                                     );
  int  cycle       (                                                     ) const { return m_iCycle; }
};

#endif
