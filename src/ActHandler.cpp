#include "ActHandler.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "Logger.h"
#include "LogLevels.h"

ActHandler *ACT = nullptr;

namespace
{
// Longest pause while an answer is awaited. A pause is one simulator step,
// whose length the server or a settings file may set to anything; bounded,
// the main loop still notices a silent server soon after its time-out.
const int MAX_ANSWER_WAIT_MS = 1000;
}

ActHandler::ActHandler( Connection *c, WorldModel *wm, ServerSettings *ss )
  : connection( c ), SS( ss ), WM( wm ), m_queueOneCycleCommand( CMD_ILLEGAL ),
    m_iMultipleCommands( 0 ), m_timeLastSent( -1, 0 )
{
  emptyQueueLocked( );
  ACT = this;
}

ActHandler::~ActHandler( )
{
  if( ACT == this )
    ACT = nullptr;
}

void ActHandler::emptyQueueLocked( )
{
  m_queueOneCycleCommand.commandType = CMD_ILLEGAL;
  for( int i = 0; i < CMD_MAX_COMMANDS; i++ )
    m_queueMultipleCommands[i].commandType = CMD_ILLEGAL;
  m_iMultipleCommands = 0;
}

bool ActHandler::putCommandInQueue( SoccerCommand command )
{
  if( command.commandType == CMD_ILLEGAL )
    return false;

  std::lock_guard<std::mutex> lock( mutex_queue );
  if( SoccerTypes::isPrimaryCommand( command.commandType ) )
  {
    m_queueOneCycleCommand = command;
    return true;
  }

  // at most one secondary command of each kind
  bool bOverwritten = false;
  for( int i = 0; i < m_iMultipleCommands; i++ )
  {
    if( m_queueMultipleCommands[i].commandType == command.commandType )
    {
      m_queueMultipleCommands[i] = command;
      bOverwritten = true;
    }
  }
  if( bOverwritten )
    return true;

  // the last place is kept for the primary command when the queue is sent
  if( m_iMultipleCommands >= CMD_MAX_COMMANDS - 1 )
  {
    ERROR_LINE << "too many commands";
    return false;
  }
  m_queueMultipleCommands[m_iMultipleCommands++] = command;
  return true;
}

void ActHandler::emptyQueue( )
{
  std::lock_guard<std::mutex> lock( mutex_queue );
  emptyQueueLocked( );
}

bool ActHandler::isQueueEmpty( ) const
{
  std::lock_guard<std::mutex> lock( mutex_queue );
  return m_queueOneCycleCommand.commandType == CMD_ILLEGAL &&
         m_iMultipleCommands == 0;
}

SoccerCommand ActHandler::getPrimaryCommand( ) const
{
  std::lock_guard<std::mutex> lock( mutex_queue );
  return m_queueOneCycleCommand;
}

// Appends one command text; a text that does not fit leaves strMsg as it was.
bool ActHandler::appendCommandText( char *strMsg, int iSize,
                                    const char *strCommand )
{
  size_t iLen = strlen( strMsg );
  size_t iAdd = strlen( strCommand );
  if( iLen + iAdd >= (size_t)iSize )
  {
    ERROR_LINE << "datagram full, left out " << strCommand;
    return false;
  }
  memcpy( strMsg + iLen, strCommand, iAdd + 1 );
  return true;
}

Time ActHandler::getTimeLastSent( ) const
{
  std::lock_guard<std::mutex> lock( mutex_queue );
  return m_timeLastSent;
}

bool ActHandler::sendCommands( bool bDone )
{
  bool bDoneSent = false;
  bool bSent = sendQueue( bDone, &bDoneSent );
  // the synchronous mode's end of the agent's cycle goes out whatever the
  // queue held
  if( bDone && ! bDoneSent )
    connection->sendMessage( "(done)" );
  return bSent;
}

bool ActHandler::sendQueue( bool bDone, bool *pbDoneSent )
{
  // store lock first (the world model's times and command slots), then the
  // queue: the same order as the main thread, which queues while holding
  // the store lock
  auto                        lockStore = WM->lockStore( );
  std::lock_guard<std::mutex> lock( mutex_queue );

  Time timeNow = WM->getCurrentTime( );
  if( timeNow == m_timeLastSent )
  {
    Log.logFromSignal( LOG_TIMING, " already sent message; don't send" );
    return false;
  }

  // a player sent off is out of the match: the server no longer takes
  // its commands
  if( WM->isAgentSentOff( ) )
  {
    emptyQueueLocked( );
    Log.logFromSignal( LOG_TIMING, " sent off; don't send" );
    return false;
  }

  if( ! WM->isQueuedActionPerformed( ) &&
      m_queueOneCycleCommand.commandType != CMD_CATCH &&
      ! WM->isFullStateOn( ) )
  {
    Log.logFromSignal( LOG_TIMING,
                       " previous message not processed yet; don't send" );
    return false;
  }

  char strMsg[MAX_MSG_ACT];
  char strCommand[MAX_COMMAND_STRING];
  strMsg[0] = '\0';

  bool bPrimary = true;
  if( ! m_queueOneCycleCommand.getCommandString( strCommand, SS ) )
    std::cerr << timeNow.getTime( ) << ", " << WM->getPlayerNumber( ) << " "
              << "Acthandler::failed to create primary command string"
              << std::endl;
  if( strCommand[0] == '\0' )
  {
    bPrimary = false;
    Log.logFromSignal( LOG_TIMING, " no primary action in queue" );
  }
  else
    appendCommandText( strMsg, sizeof( strMsg ), strCommand );

  for( int i = 0; i < m_iMultipleCommands; i++ )
  {
    if( ! m_queueMultipleCommands[i].getCommandString( strCommand, SS ) )
      std::cerr << timeNow.getTime( ) << ", " << WM->getPlayerNumber( ) << " "
                << "Acthandler::failed to create secondary command string "
                << (int)m_queueMultipleCommands[i].commandType << std::endl;
    else
      appendCommandText( strMsg, sizeof( strMsg ), strCommand );
  }

  const char *strComm = WM->getCommunicationString( );
  if( strComm != nullptr && strComm[0] != '\0' )
  {
    snprintf( strCommand, sizeof( strCommand ), "(say \"%s\")", strComm );
    appendCommandText( strMsg, sizeof( strMsg ), strCommand );
    WM->setCommunicationString( "" );
  }

  if( strMsg[0] == '\0' )
  {
    Log.logFromSignal( LOG_TIMING, " no action in queue??" );
    return false;
  }
  // the server reads the commands of a datagram in turn: the end of the
  // cycle's commands rides along instead of costing a datagram of its own
  *pbDoneSent = bDone && appendCommandText( strMsg, sizeof( strMsg ), "(done)" );

  m_timeLastSent = timeNow;
  connection->sendMessage( strMsg );
  Log.logFromSignal( LOG_TIMING, " send queued action to server: %s", strMsg );

  // hand the sent commands to the world model, which checks at the next
  // body message whether the server executed them
  if( bPrimary )
    m_queueMultipleCommands[m_iMultipleCommands++] = m_queueOneCycleCommand;
  WM->processQueuedCommands( m_queueMultipleCommands, m_iMultipleCommands );
  m_iMultipleCommands = 0;

  m_queueOneCycleCommand.iTimes--;
  if( m_queueOneCycleCommand.iTimes <= 0 )
    m_queueOneCycleCommand.commandType = CMD_ILLEGAL;
  for( int i = 0; i < CMD_MAX_COMMANDS; i++ )
    m_queueMultipleCommands[i].commandType = CMD_ILLEGAL;
  return true;
}

bool ActHandler::sendCommand( SoccerCommand soc )
{
  char strCommand[MAX_COMMAND_STRING];
  {
    auto lockStore = WM->lockStore( );  // the limits are server settings
    soc.getCommandString( strCommand, SS );
  }
  return sendMessage( strCommand );
}

void ActHandler::sleepSimulatorStep( ) const
{
  int iStep;
  {
    // the receiving side changes the settings under the store lock
    auto lockStore = WM->lockStore( );
    iStep = SS->getSimulatorStep( );
  }
  if( iStep > MAX_ANSWER_WAIT_MS )
    iStep = MAX_ANSWER_WAIT_MS;
  if( iStep > 0 )
    std::this_thread::sleep_for( std::chrono::milliseconds( iStep ) );
}

bool ActHandler::sendMessage( const char *str )
{
  if( str == nullptr )
    return false;
  emptyQueue( );
  sleepSimulatorStep( );
  bool bReturn = connection->sendMessage( str );
  Log.logFromSignal( LOG_TIMING, " send message to server and wait: %s", str );
  sleepSimulatorStep( );
  return bReturn;
}

bool ActHandler::sendCommandDirect( SoccerCommand soc )
{
  if( soc.commandType == CMD_ILLEGAL )
    return false;
  char strCommand[MAX_COMMAND_STRING];
  {
    auto lockStore = WM->lockStore( );  // the limits are server settings
    if( ! soc.getCommandString( strCommand, SS ) )
      return false;
  }
  return sendMessageDirect( strCommand );
}

bool ActHandler::sendMessageDirect( const char *str )
{
  if( str == nullptr )
    return false;
  bool bReturn = connection->sendMessage( str );
  Log.logFromSignal( LOG_TIMING, " send message to server directly: %s", str );
  return bReturn;
}
