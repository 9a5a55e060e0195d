// The readers of recorded matches: the real server's text game log and the
// truth record, on lines in the form the real server and the stand-in write.

#include <gtest/gtest.h>

#include "GameRecord.h"
#include "TempFile.h"

namespace
{

// Cut from a game log of rcssserver 19 (version 6): empty places have state
// 0, a player's neck is relative to its body, stamina comes in (s ...).
const char *const GAME_LOG =
  "ULG6\n"
  "(server_param (audio_cut_dist 50)(auto_mode 0))\n"
  "(playmode 1 kick_off_l)\n"
  "(team 1 Us null 0 0)\n"
  "(show 1 ((b) 0 0 0 0) ((l 1) 0 0x1 -4.8929 2.9966 0.0429 -0.0013 45 0 (v h 90) (fp 0 0) "
  "(s 8000 1 1 130600) (c 0 0 0 0 0 0 0 0 0 0 0 0)) ((l 2) 0 0 -6 -37 0 0 0 0 (v h 90) "
  "(fp 0 0) (s 8000 1 1 130600) (c 0 0 0 0 0 0 0 0 0 0 0 0)))\n"
  "(playmode 1 play_on)\n"
  "(show 2 ((b) 1.5 -2 0.94 0.47) ((l 1) 3 0x3 -4.8496 2.9919 0.0173 -0.0019 -170.5 "
  "-30 (v h 90) (fp 0 0) (s 7950.5 1 1 130550) (c 1 0 0 0 0 0 0 0 0 0 0 0)) "
  "((r 11) 5 0x9 40 -3 0 0 180 0 12 -4 (v l 180) (s 6000 0.9 1 90000) "
  "(c 0 0 0 0 0 0 0 0 0 0 0)))\n"
  "(team 2 Us Them 1 0)\n"
  "(show 2 ((b) 0 0 0 0) ((l 1) 3 0x1 -4.8 3 0 0 -170.5 -30 (v h 90) (s 7950 1 1 130550) (c 0 0 0 0 0 0 0 0 0 0 0)))\n"
  "(show 3 ((b) 0 0 0 0) ((l 1) 3 0x1 -4.8 3 0 0 (v h 90)))\n"          // cut short: skipped
  "(msg 3 1 \"(result 202612150758 Us_1-vs-Them_0)\")\n";

TEST( GameRecord, ReadsTheRealServersGameLog )
{
  TempFile   file( GAME_LOG );
  GameRecord record;
  std::string strError;
  ASSERT_TRUE( record.readRcg( file.path( ), &strError ) ) << strError;
  ASSERT_EQ( 3u, record.cycles( ).size( ) );

  const RecordedCycle *first = record.at( 1 );
  ASSERT_NE( nullptr, first );
  EXPECT_EQ( "kick_off_l", first->strPlayMode );
  ASSERT_EQ( 1u, first->players.size( ) ) << "the empty place of l2 is left out";

  const RecordedCycle *second = record.at( 2 );
  ASSERT_NE( nullptr, second );
  EXPECT_EQ( "play_on", second->strPlayMode );
  EXPECT_DOUBLE_EQ( 1.5, second->posBall.getX( ) );
  EXPECT_DOUBLE_EQ( 0.47, second->velBall.getY( ) );
  const RecordedPlayer *left = second->player( SIDE_LEFT, 1 );
  ASSERT_NE( nullptr, left );
  EXPECT_EQ( 3, left->iType );
  EXPECT_EQ( 0x3u, left->uState );
  EXPECT_DOUBLE_EQ( -4.8496, left->pos.getX( ) );
  EXPECT_DOUBLE_EQ( -0.0019, left->vel.getY( ) );
  EXPECT_DOUBLE_EQ( -170.5, left->angBody );
  EXPECT_DOUBLE_EQ( -30, left->angNeck );
  EXPECT_DOUBLE_EQ( 7950.5, left->dStamina );
  // a pointing arm adds two numbers before the lists
  const RecordedPlayer *right = second->player( SIDE_RIGHT, 11 );
  ASSERT_NE( nullptr, right );
  EXPECT_EQ( 0x9u, right->uState );
  EXPECT_DOUBLE_EQ( 40, right->pos.getX( ) );
  EXPECT_DOUBLE_EQ( 6000, right->dStamina );

  // the same cycle again is a stopped step, with the score of its time
  const RecordedCycle *stopped = record.at( 2, 1 );
  ASSERT_NE( nullptr, stopped );
  EXPECT_EQ( 1, stopped->iScoreLeft );
  EXPECT_EQ( 0, stopped->iScoreRight );
  EXPECT_EQ( nullptr, record.at( 3 ) );
  EXPECT_EQ( 2, record.lastCycle( ) );
}

TEST( GameRecord, RefusesFilesThatAreNoGameLog )
{
  const char *const contents[] = { "", "ULG3\n(show 1 ((b) 0 0 0 0))\n",
                                   "(show 1 ((b) 0 0 0 0))\n" };
  for( const char *strContent : contents )
  {
    TempFile    file( strContent );
    GameRecord  record;
    std::string strError;
    EXPECT_FALSE( record.readRcg( file.path( ), &strError ) ) << strContent;
    EXPECT_FALSE( strError.empty( ) );
  }
  GameRecord  record;
  std::string strError;
  EXPECT_FALSE( record.read( "/nonexistent/x.rcg", &strError ) );
}

// Hostile lines are skipped, never followed: deep nesting, bad numbers,
// unknown sides and uniform numbers.
TEST( GameRecord, SkipsMalformedShowLines )
{
  const char *const lines[] = {
    "(show 1 ((b) 0 0 0 0) ((l 1) 0 0x1 1 2 0 0 0 0 (v h 90))",             // unclosed
    "(show 1 ((b) 0 0 x 0))",
    "(show 1 ((b) 0 0 0 0) ((l 12) 0 0x1 1 2 0 0 0 0))",
    "(show 1 ((b) 0 0 0 0) ((x 1) 0 0x1 1 2 0 0 0 0))",
    "(show 1 ((b) 0 0 0 0) ((l 1) 0 0x1 1 2 0 0 0 nan))",
    "(show -4 ((b) 0 0 0 0))",
    "(show 1 ((((((((((((b) 0 0 0 0)))))))))))",
    "(show 1)",
  };
  for( const char *strLine : lines )
  {
    RecordedCycle cycle;
    EXPECT_FALSE( parseRcgShow( strLine, &cycle ) ) << strLine;
  }
}

TEST( GameRecord, ReadsTruthRecordsWithTheStandInsModeRows )
{
  TempFile file( "0 0 t Left - - - - - - - -\n"     // the right not there yet
                 "0 0 m before_kick_off 0 0 - - - - - -\n"
                 "0 0 b -12 -6 0 0 - - - - -\n"
                 "0 0 l2 -20 0 0 0 0 0 8000 1 0x1\n"
                 "0 1 t Left Right_2 - - - - - - -\n"
                 "0 1 m before_kick_off 0 0 - - - - - -\n"
                 "0 1 b -12 -6 0 0 - - - - -\n"
                 "1 0 m play_on 0 1 - - - - - -\n"
                 "1 0 b -11 -6 0.94 0 - - - - -\n"
                 "1 0 r11 20 0.5 0.1 0 170 -20 7900 4 0x9\n"
                 "1 0 r12 20 0.5 0.1 0 170 -20 7900 4 0x9\n"       // no such player
                 "garbage\n" );
  GameRecord  record;
  std::string strError;
  ASSERT_TRUE( record.read( file.path( ), &strError ) ) << strError;
  ASSERT_EQ( 3u, record.cycles( ).size( ) );
  ASSERT_NE( nullptr, record.at( 0, 1 ) );
  EXPECT_EQ( "Left", record.teamLeft( ) );       // the names last written
  EXPECT_EQ( "Right_2", record.teamRight( ) );
  EXPECT_EQ( 2, record.malformedLines( ) );  // garbage and r12
  const RecordedCycle *cycle = record.at( 1 );
  ASSERT_NE( nullptr, cycle );
  EXPECT_EQ( "play_on", cycle->strPlayMode );
  EXPECT_EQ( 1, cycle->iScoreRight );
  EXPECT_DOUBLE_EQ( 0.94, cycle->velBall.getX( ) );
  ASSERT_EQ( 1u, cycle->players.size( ) );
  const RecordedPlayer *p = cycle->player( SIDE_RIGHT, 11 );
  ASSERT_NE( nullptr, p );
  EXPECT_EQ( 0x9u, p->uState );
  EXPECT_EQ( 4, p->iType );
  EXPECT_DOUBLE_EQ( 170, p->angBody );
}

// Rows cut short, with a field too many, bad numbers, unknown objects and
// players out of range are refused, never half read.
TEST( GameRecord, RefusesMalformedTruthRows )
{
  const char *const lines[] = {
    "", "1 0 b 1 2 3", "1 0 b 1 2 3 4 - - - - - extra", "x 0 b 1 2 3 4 - - - - -",
    "1 0 q3 1 2 3 4 0 0 8000 0 0x1", "1 0 l12 1 2 3 4 0 0 8000 0 0x1",
    "1 0 l1 1 2 3 4 0 0 8000 0 zz", "1 0 l1 nan 2 3 4 0 0 8000 0 0x1",
    "1 0 m play_on x 0 - - - - - -", "1 0 t Left Right - - - - - -",
  };
  for( const char *strLine : lines )
  {
    TruthLine row;
    EXPECT_FALSE( parseTruthLine( strLine, &row ) ) << strLine;
  }
}

// The right team sees the field turned by 180 degrees; the left team's
// frame is the server's. The neck stays relative to the body.
TEST( GameRecord, TeamFrameTurnsTheFieldForTheRightTeam )
{
  RecordedCycle cycle;
  cycle.posBall = VecPosition( 10, -5 );
  cycle.velBall = VecPosition( 1, 0.5 );
  RecordedPlayer p;
  p.side    = SIDE_RIGHT;
  p.iNumber = 2;
  p.pos     = VecPosition( 20, 3 );
  p.angBody = 170;
  p.angNeck = 30;
  cycle.players.push_back( p );

  RecordedCycle left = inTeamFrame( cycle, SIDE_LEFT );
  EXPECT_EQ( VecPosition( 10, -5 ), left.posBall );
  EXPECT_DOUBLE_EQ( 170, left.players[0].angBody );

  RecordedCycle right = inTeamFrame( cycle, SIDE_RIGHT );
  EXPECT_EQ( VecPosition( -10, 5 ), right.posBall );
  EXPECT_EQ( VecPosition( -1, -0.5 ), right.velBall );
  EXPECT_EQ( VecPosition( -20, -3 ), right.players[0].pos );
  EXPECT_DOUBLE_EQ( -10, right.players[0].angBody );
  EXPECT_DOUBLE_EQ( 30, right.players[0].angNeck );
}

}
