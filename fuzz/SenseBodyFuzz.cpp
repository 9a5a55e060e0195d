// The body-message decoder and the dead reckoning that follows it. The
// input is the stored text of the message.

#include "FuzzAgent.h"

extern "C" int LLVMFuzzerInitialize( int *, char *** )
{
  discardAllOutput( );
  sharedFormations( );
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput( const uint8_t *data, size_t size )
{
  char strMsg[MAX_MSG_WM];
  toMessage( data, size, strMsg, sizeof( strMsg ) );
  FuzzAgent agent( SIDE_LEFT, 2, 30 );
  agent.wm.storeSenseMessage( strMsg );
  agent.wm.setTimeLastSenseMessage( Time( 31, 0 ) );
  agent.wm.updateAll( );
  return 0;
}
