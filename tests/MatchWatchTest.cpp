// What run-match watches while a match runs: the record as the server
// writes it (in pieces, lines cut anywhere), the CPU time of a team's
// player processes, and the holes in the players' shutdown statistics.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "MatchWatch.h"
#include "TempFile.h"

namespace
{

struct Piece
{
  std::string strText;      // appended to the record
  int         iCycle;       // what the follower knows after it
  int         iLeft, iRight;
  const char *strMode;
  bool        bChanged;
};

void follow( const std::string &strFile, const std::vector<Piece> &pieces )
{
  std::ofstream( strFile, std::ios::trunc );
  RecordFollower follower( strFile );
  int iPiece = 0;
  for( const Piece &p : pieces )
  {
    SCOPED_TRACE( "piece " + std::to_string( iPiece++ ) );
    std::ofstream( strFile, std::ios::app ) << p.strText;
    EXPECT_EQ( p.bChanged, follower.poll( ) );
    EXPECT_EQ( p.iCycle, follower.iCycle );
    EXPECT_EQ( p.iLeft, follower.iScoreLeft );
    EXPECT_EQ( p.iRight, follower.iScoreRight );
    EXPECT_EQ( p.strMode, follower.strPlayMode );
  }
}

} // namespace

TEST( RecordFollower, ReadsTheGameLogAsItGrows )
{
  std::string strShow = "(show 41 ((b) 0 0 0 0) ((l 1) 0 0x9 -50 0 0 0 0 0 (v h 90)))\n";
  follow( tempDir( "follow" ) + "/match.rcg", {
    { "ULG5\n(server_param (goal_width 14.02))\n", -1, 0, 0, "", false },
    { "(playmode 0 before_kick_off)\n(team 0 A B 0 0)\n", -1, 0, 0, "before_kick_off", true },
    { "(show 0 ((b) 0 0 0 0))\n(playmode 1 play_on)\n(show 1 ((b) 0", 0, 0, 0, "play_on", true },
    { " 0 0 0))\n(show 40 ", 1, 0, 0, "play_on", true },       // a line is cut
    { "((b) 1 1 0 0))\n", 40, 0, 0, "play_on", true },
    { "(playmode 40 goal_r)\n(team 40 A B 0 1)\n" + strShow, 41, 0, 1, "goal_r", true },
    { std::string( 100000, 'x' ) + "\n(show 42 ((b) 0 0 0 0))\n", 42, 0, 1, "goal_r", true },
    { "", 42, 0, 1, "goal_r", false },
  } );
}

TEST( RecordFollower, ReadsTheStandInsRecordAsItGrows )
{
  follow( tempDir( "follow" ) + "/match.truth", {
    { "0 0 m before_kick_off 0 0 - - - - - -\n0 0 b 0 0 0 0 - - - - -\n",
      0, 0, 0, "before_kick_off", true },
    { "1 0 m play_on 0 0 - - - - - -\n1 0 l1 -3 -37 0 0 0 0 8000 0 0x9\n2 0 m pl",
      1, 0, 0, "play_on", true },
    { "ay_on 0 0 - - - - - -\n", 2, 0, 0, "play_on", true },
    { "77 0 m goal_l 1 0 - - - - - -\n77 0 b 52.6 0 0 0 - - - - -\n",
      77, 1, 0, "goal_l", true },
    { "77 1 m kick_off_r 1 0 - - - - - -\n", 77, 1, 0, "kick_off_r", true },
  } );
}

TEST( RecordFollower, NoFileYetIsNothingNew )
{
  RecordFollower follower( tempDir( "follow" ) + "/match.rcg" );
  EXPECT_FALSE( follower.poll( ) );
  EXPECT_EQ( -1, follower.iCycle );
}

// A player process of ours in a process group of its own: its CPU time is
// found under its number, and nothing under the others.
TEST( TeamCpu, FindsThePlayersOfTheGroupByNumber )
{
  // a group of the test's own: tests run side by side in the runner's group
  // start players of their own there
  ASSERT_EQ( 0, setpgid( 0, 0 ) );
  pid_t pid = fork( );
  ASSERT_GE( pid, 0 );
  if( pid == 0 )
  {
    setpgid( 0, 0 );
    // joins nowhere: a port nobody answers, and ends after a second
    execl( PLAYER_BIN, "player", "-h", "127.0.0.1", "-p", "9", "-n", "7", "-c",
           TEST_DATA_DIR "/client_time_out_1.conf", (char *) nullptr );
    _exit( 127 );
  }
  setpgid( pid, pid );
  TeamCpu cpu, other;
  for( int i = 0; i < 50 && cpu.adSeconds[7] < 0; i++ )
  {
    usleep( 20 * 1000 );
    sampleTeamCpu( pid, &cpu );
  }
  sampleTeamCpu( getpgrp( ), &other );   // the test's own group holds no player
  kill( pid, SIGTERM );
  waitpid( pid, nullptr, 0 );
  EXPECT_GE( cpu.adSeconds[7], 0.0 );
  for( int iNr = 1; iNr <= 11; iNr++ )
  {
    if( iNr != 7 )
    {
      EXPECT_LT( cpu.adSeconds[iNr], 0.0 ) << iNr;
    }
    EXPECT_LT( other.adSeconds[iNr], 0.0 ) << iNr;
  }
}

TEST( TeamHoles, ReadFromTheShutdownStatistics )
{
  std::string strDir = tempDir( "holes" );
  std::ofstream( strDir + "/player-3.log" )
    << "(Connection:connection) Socket connection made\nShutting down player 3\n"
       "   Number of holes: 12 (2.000000)\n   Teammates seen: 1015 (10.150000)\n";
  std::ofstream( strDir + "/player-4.log" ) << "Shutting down player 4\n";
  EXPECT_EQ( 12, readHoles( strDir, 3 ) );
  EXPECT_EQ( -1, readHoles( strDir, 4 ) );    // ended before its statistics
  EXPECT_EQ( -1, readHoles( strDir, 5 ) );    // no log: not one of ours
}

// A fast match can end long after /proc was last read: our players' own
// counts at their end stand instead, where they are larger.
TEST( TeamCpu, OurPlayersOwnCountsReplaceAnEarlySample )
{
  std::string strDir = tempDir( "cpu" );
  std::ofstream( strDir + "/player-2.log" )
    << "Shutting down player 2\n   Number of holes: 0 (0.000000)\n"
       "   CPU time: 0.024 s user, 0.006 s system, 0.0963 ms per cycle\n";
  std::ofstream( strDir + "/player-3.log" ) << "Shutting down player 3\n";
  EXPECT_DOUBLE_EQ( 0.030, readCpuSeconds( strDir, 2 ) );
  EXPECT_EQ( -1, readCpuSeconds( strDir, 3 ) );   // ended before its statistics

  TeamCpu cpu;
  cpu.adSeconds[2] = 0.001;   // seen once, just after it started
  cpu.adSeconds[3] = 0.020;   // no count of its own: the sample stands
  takeLoggedCpu( strDir, &cpu );
  EXPECT_DOUBLE_EQ( 0.030, cpu.adSeconds[2] );
  EXPECT_DOUBLE_EQ( 0.020, cpu.adSeconds[3] );
  EXPECT_LT( cpu.adSeconds[4], 0.0 );
  EXPECT_DOUBLE_EQ( 0.025 / 100, cpu.secondsPerPlayerCycle( 100 ) );
}
