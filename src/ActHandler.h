#ifndef ACTHANDLER_H
#define ACTHANDLER_H

#include <mutex>

#include "Connection.h"
#include "ServerSettings.h"
#include "SoccerTypes.h"
#include "WorldModel.h"

// Largest datagram of commands sent to the server, terminator included.
const int MAX_MSG_ACT = 4096;

// Collects the commands the agent decides on during a cycle and sends them
// to the server as one datagram, at most once per cycle. The queue keeps one
// primary (body) command, which each new one overwrites, and at most one
// secondary command of every other kind.
//
// Threads: the player's loop queues and sends (at once after a decision on
// the cycle's visual message, else at the alarm); a console thread may queue
// and send too. Senders take the world model's store lock and then
// mutex_queue, so the check that the cycle's datagram has not left yet and
// the sending happen as one step. The server settings, which the receiving
// side changes under the store lock, are read under that lock too.
class ActHandler
{
  Connection     *connection;
  ServerSettings *SS;
  WorldModel     *WM;

  SoccerCommand m_queueOneCycleCommand;
  SoccerCommand m_queueMultipleCommands[CMD_MAX_COMMANDS];
  int           m_iMultipleCommands;

  Time               m_timeLastSent;  // cycle of the last datagram of commands
  mutable std::mutex mutex_queue;     // guards the queue and m_timeLastSent

  void emptyQueueLocked( );
  bool appendCommandText( char *strMsg, int iSize, const char *strCommand );
  void sleepSimulatorStep( ) const;
  // sendCommands without its (done) fallback; *pbDoneSent tells whether
  // (done) went out with the commands.
  bool sendQueue( bool bDone, bool *pbDoneSent );

public:
  ActHandler( Connection *c, WorldModel *wm, ServerSettings *ss );
  ~ActHandler( );
  ActHandler( const ActHandler & ) = delete;
  ActHandler &operator=( const ActHandler & ) = delete;

  bool          putCommandInQueue( SoccerCommand command );
  void          emptyQueue( );
  bool          isQueueEmpty( ) const;
  SoccerCommand getPrimaryCommand( ) const;

  // Sends the queued commands as the cycle's one datagram; with bDone also
  // (done) (the synchronous mode's end of the agent's cycle), in that
  // datagram when it fits, else on its own, also when no commands leave.
  // False when no commands were sent.
  bool sendCommands( bool bDone = false );
  // The cycle whose datagram of commands left last.
  Time getTimeLastSent( ) const;

  // Messages outside the cycle's queue. sendCommand and sendMessage pause
  // one simulator step, at most a second, before and after sending (for
  // messages whose answer must be awaited); the direct forms send at once.
  bool sendCommand( SoccerCommand soc );
  bool sendMessage( const char *str );
  bool sendCommandDirect( SoccerCommand soc );
  bool sendMessageDirect( const char *str );
};

// The one command handler of the process; set by its constructor.
extern ActHandler *ACT;

#endif
