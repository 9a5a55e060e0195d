// A teammate's message: read by the sensing thread (its cycle letter,
// sender and text), stored, and merged by the main thread's update. An
// input that begins with a bracket is a whole hear datagram;
// anything else is the part after the cycle of a hear message of cycle
// 100, as the sensing thread hands it on.

#include "FuzzAgent.h"

extern "C" int LLVMFuzzerInitialize( int *, char *** )
{
  discardAllOutput( );
  sharedFormations( );
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput( const uint8_t *data, size_t size )
{
  const int iCycle = 100;
  char strMsg[MAX_MSG_SENSE];
  toMessage( data, size, strMsg, sizeof( strMsg ) );
  FuzzAgent agent( SIDE_LEFT, 2, iCycle );
  if( strMsg[0] == '(' )
  {
    // only hear messages: the others might change the shared settings
    if( strncmp( strMsg, "(hear ", 6 ) != 0 )
      return 0;
    agent.sh.analyzeMessage( strMsg );
  }
  else
    agent.sh.analyzePlayerMessage( iCycle, strMsg );
  agent.wm.updateAll( );
  return 0;
}
