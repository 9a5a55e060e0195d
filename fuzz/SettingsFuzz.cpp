// A settings file read into the server's and the client's settings, then
// written back out, as the programs and the console do.

#include "FuzzSupport.h"
#include "PlayerSettings.h"
#include "ServerSettings.h"

namespace
{
std::ostream &discarded( )
{
  static DiscardBuffer buffer;
  static std::ostream  os( &buffer );
  return os;
}
}

extern "C" int LLVMFuzzerInitialize( int *, char *** )
{
  discardAllOutput( );
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput( const uint8_t *data, size_t size )
{
  static MemoryFile file;
  const char *strPath = file.holding( data, size );
  ServerSettings ss;
  PlayerSettings ps;
  ss.readValues( strPath, ":" );
  ps.readValues( strPath, ":" );
  ss.show( discarded( ), ":" );
  ps.show( discarded( ), ":" );
  return 0;
}
