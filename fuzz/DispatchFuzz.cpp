// The server's messages through the dispatch of the sensing thread and the
// main thread's update. An input is a run of datagrams separated by zero
// bytes (a zero byte ends a datagram's text on the link anyway), so that the
// fuzzer can build sequences: an init, the parameters, then body and visual
// messages.

#include "FuzzAgent.h"

extern "C" int LLVMFuzzerInitialize( int *, char *** )
{
  discardAllOutput( );
  sharedFormations( );
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput( const uint8_t *data, size_t size )
{
  ServerSettings ss;
  PlayerSettings ps;
  WorldModel     wm( &ss, &ps, sharedFormations( ) );
  Connection     c;
  SenseHandler   sh( &c, &wm, &ss, &ps );
  ss.setSynchMode( true );
  wm.setTeamName( "Probe" );

  const uint8_t *end = data + size;
  while( data < end )
  {
    const uint8_t *next = static_cast<const uint8_t *>(
                            memchr( data, '\0', end - data ) );
    if( next == nullptr )
      next = end;
    char strBuf[MAX_MSG_SENSE];
    toMessage( data, next - data, strBuf, sizeof( strBuf ) );
    if( strBuf[0] != '\0' )
    {
      sh.analyzeMessage( strBuf );
      // a parameter message may switch the synchronous mode off; the alarm
      // is timing, not parsing
      ss.setSynchMode( true );
      // only body and visual messages wake the main thread
      if( strncmp( strBuf, "(se", 3 ) == 0 || strncmp( strBuf, "(fu", 3 ) == 0 )
        wm.updateAll( );
    }
    data = next + 1;
  }
  return 0;
}
