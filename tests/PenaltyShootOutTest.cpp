// A penalty shoot-out between two instances of our team, on the stand-in and
// (label realserver) on the real server: a ten-cycle half without goals ends
// in a draw, and the referee's shoot-out decides. Read back from the
// server's record: who took each kick, where the keepers stood, the goals.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "GameRecord.h"
#include "MatchServer.h"
#include "Program.h"
#include "TempFile.h"

namespace
{

const std::string BUILD_DIR = std::string( PLAYER_BIN ).substr(
  0, std::string( PLAYER_BIN ).rfind( '/' ) );
// Players that give up three seconds after the server fell silent.
const std::string MATCH_END = std::string( TEST_DATA_DIR ) + "/client_time_out_3.conf";

bool startsWith( const std::string &str, const std::string &strStart )
{
  return str.compare( 0, strStart.size( ), strStart ) == 0;
}

SideT sideOfMode( const std::string &strMode )
{
  return strMode.back( ) == 'l' ? SIDE_LEFT : SIDE_RIGHT;
}

// One kick as the record shows it.
struct Kick
{
  SideT side       = SIDE_ILLEGAL;
  int   iKicker    = 0;      // 0 when nobody of the side kicked
  bool  bKeeper    = false;  // the other side's keeper before its goal at the end of the setup
  bool  bOffField  = false;  // the kicking side's keeper beside the field then
};

const RecordedPlayer *keeper( const RecordedCycle &c, SideT side )
{
  for( const RecordedPlayer &p : c.players )
    if( p.side == side && ( p.uState & STATE_GOALIE ) != 0 )
      return &p;
  return c.player( side, 1 );
}

std::vector<Kick> kicksOf( const GameRecord &record )
{
  std::vector<Kick> kicks;
  const std::vector<RecordedCycle> &cycles = record.cycles( );
  for( size_t i = 0; i + 1 < cycles.size( ); i++ )
  {
    const RecordedCycle &c = cycles[i];
    const std::string   &strMode = c.strPlayMode;
    const std::string   &strNext = cycles[i + 1].strPlayMode;
    // the last step of the setup: everyone where the players put themselves
    if( startsWith( strMode, "penalty_setup_" ) && startsWith( strNext, "penalty_ready_" ) )
    {
      Kick kick;
      kick.side = sideOfMode( strMode );
      SideT sideOther = kick.side == SIDE_LEFT ? SIDE_RIGHT : SIDE_LEFT;
      const RecordedPlayer *keeperIn  = keeper( c, sideOther );
      const RecordedPlayer *keeperOut = keeper( c, kick.side );
      double dGoal = c.posBall.getX( ) > 0 ? 1 : -1;
      kick.bKeeper = keeperIn != nullptr &&
                     dGoal * keeperIn->pos.getX( ) >= 52.5 - 14 &&
                     fabs( keeperIn->pos.getY( ) ) <= 7.01;
      kick.bOffField = keeperOut != nullptr &&
                       fabs( keeperOut->pos.getX( ) ) >= 52.5 - 1.5 &&
                       fabs( keeperOut->pos.getY( ) ) >= 20.16 - 1.5;
      kicks.push_back( kick );
    }
    // the kick that starts the taken phase
    if( startsWith( strNext, "penalty_taken_" ) && ! startsWith( strMode, "penalty_taken_" ) &&
        ! kicks.empty( ) && kicks.back( ).iKicker == 0 )
      for( size_t j = i + 1; j < cycles.size( ) && j <= i + 2; j++ )
        for( const RecordedPlayer &p : cycles[j].players )
          if( p.side == kicks.back( ).side && ( p.uState & STATE_KICK ) != 0 &&
              kicks.back( ).iKicker == 0 )
            kicks.back( ).iKicker = p.iNumber;
  }
  return kicks;
}

int countModes( const GameRecord &record, const std::string &strMode )
{
  int iNr = 0;
  for( const auto &change : record.modeChanges( ) )
    iNr += change.second == strMode ? 1 : 0;
  return iNr;
}

void playShootOut( const std::vector<std::string> &serverArgs )
{
  std::string strDir = tempDir( "penalties" );
  const std::string strTeam = "\"$QUELLOR/start-team\" -h $HOST -p $PORT -c $COACH_PORT "
                              "-o \"$LOGDIR\" -b " + BUILD_DIR + " -t ";
  std::vector<std::string> args = { "--penalties", "--half", "10", "--halves", "1",
                                    "--timeout", "400", "--logs", strDir,
                                    strTeam + "Quellor -- -c " + MATCH_END,
                                    strTeam + "Rivals -- -c " + MATCH_END };
  args.insert( args.begin( ), serverArgs.begin( ), serverArgs.end( ) );
  RunResult result = Program( RUN_MATCH_BIN, args, 400000 ).finish( );
  ASSERT_EQ( 0, result.iStatus ) << result.strOut << result.strErr;
  EXPECT_NE( std::string::npos, result.strOut.find( "time_over" ) ) << result.strOut;
  EXPECT_NE( std::string::npos, result.strOut.find( "run-match: penalties " ) ) << result.strOut;

  GameRecord  record;
  std::string strError;
  bool bRead = record.read( strDir + "/match.rcg", &strError ) ||
               record.read( strDir + "/match.truth", &strError );
  ASSERT_TRUE( bRead ) << strError;

  std::vector<Kick> kicks = kicksOf( record );
  ASSERT_GE( kicks.size( ), 6u ) << result.strOut;
  // each side's kicks by shirt number from 11 down, the keepers in place
  std::map<SideT, int> next = { { SIDE_LEFT, 11 }, { SIDE_RIGHT, 11 } };
  int iKicked = 0;
  for( size_t i = 0; i < kicks.size( ); i++ )
  {
    const Kick &k = kicks[i];
    SCOPED_TRACE( "kick " + std::to_string( i + 1 ) + " of the " +
                  ( k.side == SIDE_LEFT ? "left" : "right" ) + " side" );
    EXPECT_TRUE( k.bKeeper );
    if( next[k.side] != 1 )
    {
      EXPECT_TRUE( k.bOffField );
    }
    if( k.iKicker != 0 )
    {
      EXPECT_EQ( next[k.side], k.iKicker );
      iKicked++;
    }
    next[k.side] = next[k.side] == 1 ? 11 : next[k.side] - 1;
  }
  // nearly every kick is taken in time
  EXPECT_GE( iKicked, (int) kicks.size( ) - 1 );
  int iGoals = countModes( record, "penalty_score_l" ) + countModes( record, "penalty_score_r" );
  EXPECT_GE( iGoals, 1 );
  testing::Test::RecordProperty( "kicks", (int) kicks.size( ) );
  testing::Test::RecordProperty( "goals", iGoals );
}

} // namespace

TEST( ShootOutOnTheStandIn, OurTeamAgainstItselfKicksInTurnUntilTheEnd )
{
  playShootOut( { "--minisim" } );
}

TEST( RealServerShootOut, OurTeamAgainstItselfKicksInTurnUntilTheEnd )
{
  std::string strServer = findRealServer( );
  if( strServer.empty( ) )
    GTEST_SKIP( ) << REAL_SERVER_HINT;
  playShootOut( { "--server", strServer } );
}
