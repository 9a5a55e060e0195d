// A formations file read, then every player's strategic position computed
// in every formation for balls across the field, as the roles ask for it.

#include "Formations.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize( int *, char *** )
{
  discardAllOutput( );
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput( const uint8_t *data, size_t size )
{
  static MemoryFile file;
  Formations formations( file.holding( data, size ), FT_433_OFFENSIVE, 1 );
  const VecPosition balls[] = { VecPosition( 0, 0 ), VecPosition( -52.5, -34 ),
                                VecPosition( 52.5, 34 ), VecPosition( 30, -10 ) };
  for( int ft = FT_ILLEGAL; ft <= FT_343_ATTACKING; ft++ )
    for( int iPlayer = 0; iPlayer < MAX_PLAYERS_IN_FORMATION; iPlayer++ )
    {
      formations.getPlayerType( iPlayer, static_cast<FormationT>( ft ) );
      for( const VecPosition &posBall : balls )
        formations.getStrategicPosition( iPlayer, posBall, 40.0, false, 0.8,
                                         static_cast<FormationT>( ft ) );
    }
  formations.show( std::cerr );
  return 0;
}
