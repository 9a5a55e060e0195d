// Once a match has started, a player's cycle (parsing what the server sent,
// updating the world model, deciding, rendering and sending the commands)
// must not allocate on the heap: allocation time is unbounded and the
// cycle has a deadline. This program replaces the global operator new to
// count allocations while a flag is on, and replays recorded matches of the
// real server through whole players.

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include <gtest/gtest.h>

#include "CycleReplay.h"

namespace
{
std::atomic<bool> s_bCounting( false );
std::atomic<long> s_iNrAllocations( 0 );

void *allocate( std::size_t iSize )
{
  if( s_bCounting.load( std::memory_order_relaxed ) )
    s_iNrAllocations.fetch_add( 1, std::memory_order_relaxed );
  void *p = std::malloc( iSize > 0 ? iSize : 1 );
  if( p == nullptr )
    throw std::bad_alloc( );
  return p;
}

void *allocateAligned( std::size_t iSize, std::align_val_t align )
{
  if( s_bCounting.load( std::memory_order_relaxed ) )
    s_iNrAllocations.fetch_add( 1, std::memory_order_relaxed );
  std::size_t iAlign = static_cast<std::size_t>( align );
  std::size_t iRounded = ( iSize + iAlign - 1 ) / iAlign * iAlign;
  void *p = std::aligned_alloc( iAlign, iRounded > 0 ? iRounded : iAlign );
  if( p == nullptr )
    throw std::bad_alloc( );
  return p;
}
} // namespace

void *operator new( std::size_t iSize ) { return allocate( iSize ); }
void *operator new[]( std::size_t iSize ) { return allocate( iSize ); }
void *operator new( std::size_t iSize, std::align_val_t a ) { return allocateAligned( iSize, a ); }
void *operator new[]( std::size_t iSize, std::align_val_t a ) { return allocateAligned( iSize, a ); }
void operator delete( void *p ) noexcept { std::free( p ); }
void operator delete[]( void *p ) noexcept { std::free( p ); }
void operator delete( void *p, std::size_t ) noexcept { std::free( p ); }
void operator delete[]( void *p, std::size_t ) noexcept { std::free( p ); }
void operator delete( void *p, std::align_val_t ) noexcept { std::free( p ); }
void operator delete[]( void *p, std::align_val_t ) noexcept { std::free( p ); }
void operator delete( void *p, std::size_t, std::align_val_t ) noexcept { std::free( p ); }
void operator delete[]( void *p, std::size_t, std::align_val_t ) noexcept { std::free( p ); }

namespace
{
const std::string TRACES     = TEST_DATA_DIR "/traces/";
const std::string FORMATIONS = SOURCE_DIR "/formations.conf";

// Cycles played after the kick-off before counting: the join, the
// parameter and player-type messages and the first cycles set up what lives
// for the whole run (threads, buffers, the opponents' types).
const size_t WARM_UP_CYCLES = 10;

// Counts the allocations of the code it wraps.
class AllocationCount
{
  long m_iStart;

public:
  AllocationCount( ) : m_iStart( s_iNrAllocations.load( ) ) { s_bCounting = true; }
  ~AllocationCount( ) { s_bCounting = false; }
  long get( ) const { return s_iNrAllocations.load( ) - m_iStart; }
};
} // namespace

// The counter itself: a string too long for its own buffer is counted, one
// that is not allocated is not.
TEST( CycleAllocation, TheCounterSeesHeapAllocations )
{
  AllocationCount count;
  std::string strShort( "x" );
  EXPECT_EQ( 0, count.get( ) );
  std::string strLong( 200, 'x' );
  EXPECT_EQ( 1, count.get( ) );
}

// Players of both sides and of every role the recordings hold: defenders
// walking and turning, the goalkeeper catching, a right-side player.
TEST( CycleAllocation, APlayersCycleAllocatesNothingOnceTheMatchHasStarted )
{
  struct Case
  {
    const char *strFile;
    const char *strClient;
  };
  const Case cases[] = { { "walk.msgs", "P2" }, { "walk.O1.msgs", "O1" },
                         { "right.msgs", "P2" }, { "goalie.msgs", "P1" } };
  for( const Case &tc : cases )
  {
    SCOPED_TRACE( std::string( tc.strFile ) + " " + tc.strClient );
    CycleReplay replay( TRACES + tc.strFile, tc.strClient, FORMATIONS );
    ASSERT_TRUE( replay.isValid( ) );
    while( replay.wm( ).getPlayMode( ) == PM_BEFORE_KICK_OFF &&
           replay.stepCycle( ) )
      ;
    for( size_t i = 0; i < WARM_UP_CYCLES; i++ )
      replay.stepCycle( );
    ASSERT_GT( replay.getNrCycles( ) - replay.getNextCycle( ), 100u );

    size_t iFirstCycle = 0;
    long   iTotal      = 0;
    while( ! replay.isAtEnd( ) )
    {
      size_t iCycle = replay.getNextCycle( );
      long   iNr;
      {
        AllocationCount count;
        replay.stepCycle( );
        iNr = count.get( );
      }
      if( iNr > 0 && iTotal == 0 )
        iFirstCycle = iCycle;
      iTotal += iNr;
    }
    EXPECT_EQ( 0, iTotal ) << "first in the cycle group " << iFirstCycle
                           << " of " << replay.getNrCycles( );
  }
}
