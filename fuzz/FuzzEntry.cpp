// The libFuzzer entry of one target: FUZZ_TARGET names its function in
// FuzzTargets.h (set by the build for each program).

#include "FuzzTargets.h"

extern "C" int LLVMFuzzerInitialize( int *, char *** )
{
  discardAllOutput( );
  sharedFormations( );
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput( const uint8_t *data, size_t size )
{
  FUZZ_TARGET( data, size );
  return 0;
}
