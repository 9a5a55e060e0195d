#ifndef FUZZ_FUZZTARGETS_H
#define FUZZ_FUZZTARGETS_H

// What each fuzz target does with one input. Shared by the libFuzzer
// entries (FuzzEntry.cpp) and by the normal test suite, which runs every
// seed of fuzz/corpus/ through the same functions, so an input that once
// crashed stays a regression test once it is among the seeds.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iostream>

#include "Formations.h"
#include "FuzzAgent.h"
#include "FuzzSupport.h"
#include "PlayerSettings.h"
#include "ServerSettings.h"

// The server's messages through the dispatch of the sensing thread and the
// main thread's update. An input is a run of datagrams separated by zero
// bytes (a zero byte ends a datagram's text on the link anyway), so that the
// fuzzer can build sequences: an init, the parameters, then body and visual
// messages. Fresh settings for every input: parameter messages change them.
inline void fuzzDispatch( const uint8_t *data, size_t size )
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
}

// The visual-message decoder and what the main thread does with its
// result (localisation, ball and player estimates), for an agent on either
// side. The input is the stored text of the message.
inline void fuzzSee( const uint8_t *data, size_t size )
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
}

// The body-message decoder and the dead reckoning that follows it. The
// input is the stored text of the message.
inline void fuzzSenseBody( const uint8_t *data, size_t size )
{
  char strMsg[MAX_MSG_WM];
  toMessage( data, size, strMsg, sizeof( strMsg ) );
  FuzzAgent agent( SIDE_LEFT, 2, 30 );
  agent.wm.storeSenseMessage( strMsg );
  agent.wm.setTimeLastSenseMessage( Time( 31, 0 ) );
  agent.wm.updateAll( );
}

// A teammate's message: read by the sensing thread (its cycle letter,
// sender and text), stored, and merged by the main thread's update. An
// input that begins with a bracket is a whole hear datagram; anything else
// is the part after the cycle of a hear message of cycle 100, as the
// sensing thread hands it on.
inline void fuzzHear( const uint8_t *data, size_t size )
{
  const int iCycle = 100;
  char      strMsg[MAX_MSG_SENSE];
  toMessage( data, size, strMsg, sizeof( strMsg ) );
  FuzzAgent agent( SIDE_LEFT, 2, iCycle );
  if( strMsg[0] == '(' )
  {
    // only hear messages: the others might change the shared settings
    if( strncmp( strMsg, "(hear ", 6 ) != 0 )
      return;
    agent.sh.analyzeMessage( strMsg );
  }
  else
    agent.sh.analyzePlayerMessage( iCycle, strMsg );
  agent.wm.updateAll( );
}

// A settings file read into the server's and the client's settings, then
// written out, as the programs and the console do.
inline void fuzzSettings( const uint8_t *data, size_t size )
{
  static MemoryFile    file;
  static DiscardBuffer buffer;
  static std::ostream  discarded( &buffer );
  const char          *strPath = file.holding( data, size );
  ServerSettings       ss;
  PlayerSettings       ps;
  ss.readValues( strPath, ":" );
  ps.readValues( strPath, ":" );
  ss.show( discarded, ":" );
  ps.show( discarded, ":" );
}

// A formations file read, then every player's strategic position computed
// in every formation for balls across the field, as the roles ask for it.
inline void fuzzFormations( const uint8_t *data, size_t size )
{
  static MemoryFile file;
  Formations formations( file.holding( data, size ), FT_433_OFFENSIVE, 1 );
  const VecPosition balls[] = { VecPosition( 0, 0 ), VecPosition( -52.5, -34 ),
                                VecPosition( 52.5, 34 ),
                                VecPosition( 30, -10 ) };
  for( int ft = FT_ILLEGAL; ft <= FT_343_ATTACKING; ft++ )
    for( int iPlayer = 0; iPlayer < MAX_PLAYERS_IN_FORMATION; iPlayer++ )
    {
      formations.getPlayerType( iPlayer, static_cast<FormationT>( ft ) );
      for( const VecPosition &posBall : balls )
        formations.getStrategicPosition( iPlayer, posBall, 40.0, false, 0.8,
                                         static_cast<FormationT>( ft ) );
    }
  formations.show( std::cerr );
}

#endif
