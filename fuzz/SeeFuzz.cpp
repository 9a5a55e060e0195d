// The visual-message decoder and what the main thread does with its
// result (localisation, ball and player estimates), for an agent on either
// side. The input is the stored text of the message.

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
  for( SideT side : { SIDE_LEFT, SIDE_RIGHT } )
  {
    FuzzAgent agent( side, side == SIDE_LEFT ? 2 : 7, 30 );
    agent.wm.storeSeeMessage( strMsg );
    agent.wm.setTimeLastSeeMessage( Time( 30, 0 ) );
    agent.wm.updateAll( );
  }
  return 0;
}
