/*
 * Runs the trainer's side of the handshake and of the cycle. connect() repeats the init until the
 * server accepts or refuses it, then asks for the eye; after that a caller alternates
 * waitForThink() with its commands and done(). Other messages that arrive while waiting are thrown
 * away, but a see_global leaves its cycle number for cycle().
 */
#include "Trainer.h"

#include <chrono>
#include <cstdio>
#include <cstring>

namespace
{
const int MAX_MSG = 8192;
}

bool Trainer::connect( int iPort, std::string *pstrError )
{
  if( ! m_link.connect( "127.0.0.1", iPort ) )
  {
    *pstrError = "the trainer cannot open its socket";
    return false;
  }
  char strMsg[MAX_MSG];
  // the first datagrams may come before the server reads its port
  for( int iTry = 0; iTry < 25; iTry++ )
  {
    m_link.sendMessage( "(init (version 9))" );
    // A quiet spell of 200 ms ends this loop and the init goes out again, so a silent server is
    // given up after about 25 x 200 ms = 5 s.
    while( m_link.waitForMessage( 200 ) )
    {
      if( m_link.receiveMessage( strMsg, sizeof( strMsg ) ) <= 0 )
        continue;
      if( strcmp( strMsg, "(init ok)" ) == 0 )
        return command( "(eye on)" );
      if( strncmp( strMsg, "(error", 6 ) == 0 )
      {
        *pstrError = std::string( "the trainer was refused: " ) + strMsg;
        return false;
      }
    }
  }
  *pstrError = "the server does not answer the trainer";
  return false;
}

bool Trainer::command( const std::string &strCommand )
{
  return m_link.sendMessage( strCommand.c_str( ) );
}

bool Trainer::waitForThink( int iTimeoutMs )
{
  char strMsg[MAX_MSG];
  auto deadline = std::chrono::steady_clock::now( ) +
                  std::chrono::milliseconds( iTimeoutMs );
  while( std::chrono::steady_clock::now( ) < deadline )
  {
    if( ! m_link.waitForMessage( 50 ) ||
        m_link.receiveMessage( strMsg, sizeof( strMsg ) ) <= 0 )
      continue;
    int iCycle;
    if( sscanf( strMsg, "(see_global %d", &iCycle ) == 1 )
      m_iCycle = iCycle;
    else if( strcmp( strMsg, "(think)" ) == 0 )
      return true;
  }
  return false;
}

bool Trainer::done( )
{
  return command( "(done)" );
}
