// One player's work per cycle on messages the real server sent (the walk
// recordings in tests/data/traces): parsing and decoding the body and visual
// messages, updateAll, the role decision, and the whole cycle. The replayed
// benchmarks run once through a recording, one iteration per cycle, and time
// only the part they name, in processor time of the thread: the machine is
// shared, and time spent preempted is not the player's work.

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>

#include "support/CycleReplay.h"

namespace
{

const std::string TRACES = SOURCE_DIR "/tests/data/traces/";
const std::string FORMATIONS = SOURCE_DIR "/formations.conf";

// A recording and the player in it whose messages are replayed.
struct Recording
{
  const char *strFile;
  const char *strClient;
};
const Recording RECORDINGS[] = { { "walk.msgs", "P2" },
                                 { "walk.P4.msgs", "P4" } };

// Processor time of the calling thread, in seconds.
double threadSeconds( )
{
  struct timespec ts;
  clock_gettime( CLOCK_THREAD_CPUTIME_ID, &ts );
  return ts.tv_sec + ts.tv_nsec / 1e9;
}

bool isBodyOrVisual( const std::string &str )
{
  return str.compare( 0, 12, "(sense_body " ) == 0 ||
         str.compare( 0, 5, "(see " ) == 0;
}

// What one replayed benchmark times of a cycle.
enum PartT { PART_UPDATE, PART_DECISION, PART_WHOLE_CYCLE };

// Replays the recording of state.range(0), one cycle per iteration, and
// sets each iteration's time to the part's share of that cycle.
void replayCycles( benchmark::State &state, PartT part )
{
  const Recording &rec = RECORDINGS[state.range( 0 )];
  CycleReplay      replay( TRACES + rec.strFile, rec.strClient, FORMATIONS );
  if( ! replay.isValid( ) )
  {
    state.SkipWithError( "cannot read the recording" );
    return;
  }
  replay.stepCycle( );  // the join's answer and parameters
  for( auto _ : state )
  {
    if( replay.isAtEnd( ) )
    {
      state.SkipWithError( "recording ended before the iterations" );
      break;
    }
    const CycleReplay::Cycle &cycle = replay.getCycle( replay.getNextCycle( ) );
    double                    dSeconds = 0.0;
    double                    dCycleStart = threadSeconds( );
    for( const std::string &strMsg : cycle.messages )
    {
      replay.analyze( strMsg );
      if( ! isBodyOrVisual( strMsg ) )
        continue;
      // updateAll on its own first: the pass's own update then finds
      // nothing pending, and what remains of the pass is the decision
      double dStart = threadSeconds( );
      benchmark::DoNotOptimize( replay.wm( ).updateAll( ) );
      if( part == PART_UPDATE )
        dSeconds += threadSeconds( ) - dStart;
      dStart = threadSeconds( );
      replay.player( ).decideForCycle( );
      if( part == PART_DECISION )
        dSeconds += threadSeconds( ) - dStart;
    }
    replay.actHandler( ).sendCommands( );
    if( part == PART_WHOLE_CYCLE )
      dSeconds = threadSeconds( ) - dCycleStart;
    replay.advance( );
    state.SetIterationTime( dSeconds );
  }
  state.SetLabel( std::string( rec.strFile ) + " " + rec.strClient );
}

void BM_UpdateAllPerCycle( benchmark::State &state )
{
  replayCycles( state, PART_UPDATE );
}

void BM_DecisionPerCycle( benchmark::State &state )
{
  replayCycles( state, PART_DECISION );
}

void BM_WholeCyclePerCycle( benchmark::State &state )
{
  replayCycles( state, PART_WHOLE_CYCLE );
}

// Cycles replayed per run: the shorter of the two recordings, without the
// first group of messages.
const int REPLAYED_CYCLES = 300;

void replayedArgs( benchmark::internal::Benchmark *b )
{
  b->Arg( 0 )
      ->Arg( 1 )
      ->Iterations( REPLAYED_CYCLES )
      ->UseManualTime( )
      ->Unit( benchmark::kMicrosecond );
}

BENCHMARK( BM_UpdateAllPerCycle )->Apply( replayedArgs );
BENCHMARK( BM_DecisionPerCycle )->Apply( replayedArgs );
BENCHMARK( BM_WholeCyclePerCycle )->Apply( replayedArgs );

// A player replayed into the middle of the walk recording, for timing one
// message's parsing and decoding again and again.
struct MidRecording
{
  CycleReplay replay{ TRACES + "walk.msgs", "P2", FORMATIONS };
  std::string strSense;
  std::string strSee;

  explicit MidRecording( size_t iCycles = 150 )
  {
    while( replay.isValid( ) && replay.getNextCycle( ) < iCycles &&
           replay.stepCycle( ) )
      ;
    // the next cycle with a visual message gives both texts
    for( size_t i = replay.getNextCycle( );
         i < replay.getNrCycles( ) && strSee.empty( ); i++ )
      for( const std::string &strMsg : replay.getCycle( i ).messages )
      {
        if( strMsg.compare( 0, 12, "(sense_body " ) == 0 )
          strSense = strMsg;
        else if( strMsg.compare( 0, 5, "(see " ) == 0 )
          strSee = strMsg;
      }
    replay.analyze( strSense );
    replay.analyze( strSee );
  }
};

// The sensing thread's share of a body message: checked, dispatched, its
// time read, the alarm armed and the text stored.
void BM_ParseSenseBody( benchmark::State &state )
{
  MidRecording mid;
  for( auto _ : state )
    mid.replay.analyze( mid.strSense );
}
BENCHMARK( BM_ParseSenseBody );

// A body message and the visual message of its cycle: the body message
// starts the cycle anew (the clock stands still), so the visual message is
// the cycle's first and its text is stored too.
void BM_ParseSenseBodyAndSee( benchmark::State &state )
{
  MidRecording mid;
  for( auto _ : state )
  {
    mid.replay.analyze( mid.strSense );
    mid.replay.analyze( mid.strSee );
  }
}
BENCHMARK( BM_ParseSenseBodyAndSee );

// The main thread's decoding of the stored body message.
void BM_DecodeSenseBody( benchmark::State &state )
{
  MidRecording mid;
  for( auto _ : state )
    mid.replay.wm( ).processLastSenseMessage( );
}
BENCHMARK( BM_DecodeSenseBody );

// The main thread's decoding of the stored visual message.
void BM_DecodeSee( benchmark::State &state )
{
  MidRecording mid;
  state.SetLabel( std::to_string( mid.strSee.size( ) ) + " bytes" );
  for( auto _ : state )
    mid.replay.wm( ).processLastSeeMessage( );
}
BENCHMARK( BM_DecodeSee );

// A whole match one player of ours recorded: start the team with
// QUELLOR_RECORD=DIR (one file per player, DIR/player-N.msgs) and name one
// file in QUELLOR_CYCLE_RECORDING. Every cycle of the match is one
// iteration, timed whole (messages taken in, update, decision, commands
// rendered). As in the player's loop, the decision comes with the think
// message in the synchronous mode, else after the body and visual messages.
class RecordedMatch
{
  std::string m_strFile;
  std::string m_strClient;  // P1 to P11, as the recorder names the player
  size_t      m_iNrCycles = 0;

  static void replayCycles( benchmark::State &state, const RecordedMatch *rec )
  {
    CycleReplay replay( rec->m_strFile, rec->m_strClient, FORMATIONS );
    if( ! replay.isValid( ) )
    {
      state.SkipWithError( "cannot read the recording" );
      return;
    }
    replay.stepCycle( );  // the join's answer and parameters
    for( auto _ : state )
    {
      double dStart = threadSeconds( );
      if( ! replay.stepCycle( ) )
      {
        state.SkipWithError( "recording ended before the iterations" );
        break;
      }
      state.SetIterationTime( threadSeconds( ) - dStart );
    }
    state.SetLabel( rec->m_strFile + " " + rec->m_strClient );
  }

public:
  explicit RecordedMatch( const char *strFile ) : m_strFile( strFile )
  {
    std::ifstream in( m_strFile );
    std::string   strLine;
    while( std::getline( in, strLine ) )
    {
      std::istringstream is( strLine );
      std::string        strTime, strCycle, strDir, strWho, strFirst;
      if( ! ( is >> strTime >> strCycle >> strDir >> strWho >> strFirst ) ||
          strDir != "R" )
        continue;
      m_strClient = strWho;
      if( strFirst == "(sense_body" )
        m_iNrCycles++;
    }
  }

  // Registers the benchmark when the recording holds a match.
  void enrol( ) const
  {
    if( m_iNrCycles < 2 )
    {
      fprintf( stderr, "QUELLOR_CYCLE_RECORDING: no cycles in %s\n",
               m_strFile.c_str( ) );
      return;
    }
    benchmark::RegisterBenchmark( "BM_RecordedMatchPerCycle", replayCycles,
                                  this )
        ->Iterations( (benchmark::IterationCount)m_iNrCycles - 1 )
        ->UseManualTime( )
        ->Unit( benchmark::kMicrosecond );
  }
};

const RecordedMatch *enrolRecordedMatch( )
{
  const char *strFile = getenv( "QUELLOR_CYCLE_RECORDING" );
  if( strFile == nullptr || strFile[0] == '\0' )
    return nullptr;
  static const RecordedMatch rec( strFile );
  rec.enrol( );
  return &rec;
}
const RecordedMatch *recordedMatch = enrolRecordedMatch( );

}
