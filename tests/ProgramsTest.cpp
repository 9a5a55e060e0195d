// Runs the built player and coach programs and checks what they print,
// how they exit and what they send to a fake server.


#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Program.h"
#include "TempFile.h"
#include "UdpPeer.h"

namespace
{
// The tests use this both as the prefix of the client files below and, in the last test, as it
// stands, where a folder is wanted in place of a file.
const std::string DATA         = TEST_DATA_DIR;
const std::string FORMATIONS   = std::string( SOURCE_DIR ) + "/formations.conf";
const std::string SHORT_WAIT   = DATA + "/client_time_out_1.conf";
// Leaves the test time to answer before the program gives up.
const std::string LONGER_WAIT  = DATA + "/client_time_out_3.conf";
// Guards against a hang; the programs end after a few silent seconds.
const int         GUARD_MS     = 60000;

// For runs that end without an answer from anyone: finish gives back the exit status and both
// outputs together. A test that has to talk to the program while it runs makes its own Program
// instead and calls finish afterwards.
RunResult run( const std::string &strBin, const std::vector<std::string> &args )
{
  Program program( strBin, args );
  return program.finish( );
}

// Compared as the whole standard output, character by character, so even the blank that ends the
// line of option a counts.
const char *const PLAYER_HELP =
  "Command options:\n"
  " a file                - write drawing log info to \n"
  " c(lientconf) file     - use file as client conf file\n"
  " d(rawloglevel) int[..int] - level(s) of drawing debug info\n"
  " f(ormations) file     - file with formation info\n"
  " he(lp)                - print this information\n"
  " h(ost) hostname       - host to connect with\n"
  " i(nfo) 0/1            - print variables used to start\n"
  " l(oglevel) int[..int] - level of debug info\n"
  " m(ode) int            - which mode to start up with\n"
  " n(umber) int          - player number in formation\n"
  " o(utput) file         - write log info to (screen is default)\n"
  " p(ort)                - port number to connect with\n"
  " r(econnect) int       - reconnect as player nr\n"
  " s(erverconf) file     - use file as server conf file\n"
  " t(eamname) name       - name of your team\n";

// Differs from the player's text in lacking the options a, d, n and r, so the two programs need a
// text each.
const char *const COACH_HELP =
  "Command options:\n"
  " c(lientconf) file     - use file as client conf file\n"
  " f(ormations) file     - file with formation info\n"
  " he(lp)                - print this information\n"
  " h(ost) hostname       - host to connect with\n"
  " i(nfo) 0/1            - print variables used to start\n"
  " l(oglevel) int[..int] - level of debug info\n"
  " m(ode) int            - which mode to start up with\n"
  " o(utput) file         - write log info to (screen is default)\n"
  " p(ort)                - port number to connect with\n"
  " s(erverconf) file     - use file as server conf file\n"
  " t(eamname) name       - name of your team\n";

}

// These runs get no client file and no server, because the option scan is expected to end the
// program before either matters.
TEST( Programs, EndDuringTheScanWithTheRightOutputAndStatus )
{
  struct Case
  {
    // Shown by SCOPED_TRACE with a failure, since the line number alone would not tell which row
    // of the table failed.
    const char              *strWhat;
    std::string              strBin;
    std::vector<std::string> args;
    int                      iStatus;
    std::string              strOut;
    std::string              strErr;
  };
  // The status tells the outcomes apart: help and a missing value end with 0 and write to standard
  // output, while a value that is too long ends with 1 and writes only to the error output. -he
  // works alone, but -? gives the help only when something follows it. The team name of 64
  // characters is the shortest one refused, one above the limit of 63.
  const std::vector<Case> cases = {
    { "player help", PLAYER_BIN, { "-he" }, 0, PLAYER_HELP, "" },
    { "player help after options", PLAYER_BIN, { "-n", "3", "-help" }, 0,
      PLAYER_HELP, "" },
    { "player -? with a value", PLAYER_BIN, { "-?", "x" }, 0, PLAYER_HELP, "" },
    { "coach help", COACH_BIN, { "-he" }, 0, COACH_HELP, "" },
    { "player -? alone", PLAYER_BIN, { "-?" }, 0,
      "Need argument for option: -?\n", "" },
    { "coach option without value", COACH_BIN, { "-t", "Foo", "-p" }, 0,
      "Need argument for option: -p\n", "" },
    { "player team name too long", PLAYER_BIN,
      { "-n", "3", "-t", std::string( 64, 'T' ) }, 1, "",
      "(main) Value of option -t is too long: 64 characters, at most 63 allowed\n" },
    { "coach host name too long", COACH_BIN, { "-h", std::string( 200, 'h' ) },
      1, "",
      "(main) Value of option -h is too long: 200 characters, at most 127 allowed\n" },
  };
  for( const Case &tc : cases )
  {
    SCOPED_TRACE( tc.strWhat );
    RunResult result = run( tc.strBin, tc.args );
    // EXPECT rather than ASSERT, so that one wrong result still shows the other two and the
    // remaining cases run.
    EXPECT_EQ( tc.iStatus, result.iStatus );
    EXPECT_EQ( tc.strOut, result.strOut );
    EXPECT_EQ( tc.strErr, result.strErr );
  }
}

// What the player prints when it shuts down after a silent server; the number
// is the one the server assigned, unknown (-1000) when it never answered.
const std::string NO_REPLY_SHUTDOWN = "Shutting down player -1000\n"
                                      "   Number of holes: 0 (0.000000)\n"
                                      "   Teammates seen: 0 (0.000000)\n"
                                      "   Opponents seen: 0 (0.000000)\n"
                                      "   Say messages: sent 0 heard 0\n"
                                      "   Ball out of view: 0 cycles, heard estimate in 0\n";

// The fake server takes the join message and stays silent, so each program gives up after its
// waiting time. That is an ordinary end here: status 0 and nothing on the error output.
TEST( Programs, PrintTheStartValuesAndJoinWithTheRightMessage )
{
  struct Case
  {
    const char              *strWhat;
    std::string              strBin;
    std::vector<std::string> args;        // host, port, client and formations added
    // The complete text of the first datagram, not just its beginning.
    std::string              strInit;
    std::string              strOut;      // "PORT" stands for the server's port
  };
  // The rows show how options change the join message. Number 1 adds (goalie), but with -r 4 the
  // same number sends only the reconnect form. Without -t the team is Quellor, and -v 9 is sent
  // with six decimals as 9.000000. The log level ranges are visible in the output: the player
  // expands 3-7,20 to 3 4 5 6 7 20 after a leading 0, while the coach keeps just the ends of 4..8
  // as minimum and maximum.
  const std::vector<Case> cases = {
    { "player with start values", PLAYER_BIN,
      { "-i", "1", "-n", "3", "-t", "Foo", "-l", "3-7,20" },
      "(init Foo (version 9.300000))",
      "team         : Foo\n"
      "port         : PORT\n"
      "host         : 127.0.0.1\n"
      "version      : 9.3\n"
      "mode         : 0\n"
      "playernr     : 3\n"
      "reconnect    : -1\n"
      "0 3 4 5 6 7 20 \n"
      "0 \n" + NO_REPLY_SHUTDOWN },
    { "the goalkeeper's place", PLAYER_BIN, { "-n", "1", "-t", "Foo" },
      "(init Foo (version 9.300000) (goalie))", NO_REPLY_SHUTDOWN },
    { "reconnect", PLAYER_BIN, { "-n", "1", "-t", "Foo", "-r", "4" },
      "(reconnect Foo 4)", NO_REPLY_SHUTDOWN },
    { "another version", PLAYER_BIN, { "-v", "9", "-n", "5" },
      "(init Quellor (version 9.000000))", NO_REPLY_SHUTDOWN },
    { "coach with start values", COACH_BIN,
      { "-i", "1", "-t", "Foo", "-l", "4..8" },
      "(init Foo (version 9.300000))",
      "team         : Foo\n"
      "port         : PORT\n"
      "host         : 127.0.0.1\n"
      "version      : 9.3\n"
      "min loglevel : 4\n"
      "max loglevel : 8\n"
      "mode         : 0\n"
      "playernr     : 0\n"
      "reconnect    : -1\n"
      "Shutting down coach\n" },
  };
  for( const Case &tc : cases )
  {
    SCOPED_TRACE( tc.strWhat );
    // A socket for each case, made before the program starts, so the join message has somewhere to
    // arrive and one from an earlier case cannot be taken for it.
    UdpPeer server;
    const std::string strPort = std::to_string( server.port( ) );
    std::vector<std::string> args = tc.args;
    // Added to a copy, because the table is const and the port is known only once the socket
    // exists.
    args.insert( args.end( ), { "-h", "127.0.0.1", "-p", strPort, "-c",
                                SHORT_WAIT, "-f", FORMATIONS } );
    Program program( tc.strBin, args );

    std::string strMsg;
    int         iBytes = 0;
    // The wait is bounded by GUARD_MS, so a program that sends nothing fails the test instead of
    // hanging it.
    EXPECT_TRUE( server.receive( &strMsg, GUARD_MS, &iBytes ) );
    RunResult result = program.finish( );

    EXPECT_EQ( tc.strInit, strMsg );
    // One byte more than the text has to arrive, as when a string is sent with its terminating
    // zero: "(reconnect Foo 4)" has 17 characters and must come as 18 bytes.
    EXPECT_EQ( (int) tc.strInit.size( ) + 1, iBytes );
    std::string strOut = tc.strOut;
    // The search is case-sensitive, so the label "port" is not hit. Rows without -i have no
    // placeholder, and replace would throw if it were given npos as its position.
    std::string::size_type iPos = strOut.find( "PORT" );
    if( iPos != std::string::npos )
      strOut.replace( iPos, 4, strPort );
    EXPECT_EQ( strOut, result.strOut );
    EXPECT_EQ( "", result.strErr );
    EXPECT_EQ( 0, result.iStatus );
  }
}

// The coach is given the same port twice, as coach_port in the server file and with -p. This match
// is what makes it leave out the team name, although -t Foo is passed.
TEST( Programs, CoachOnTheTrainersPortJoinsWithoutTeamName )
{
  UdpPeer server;
  const std::string strPort       = std::to_string( server.port( ) );
  // The port differs from run to run, so the settings file has to be written by the test and
  // cannot be a fixed data file.
  const std::string strServerFile = testing::TempDir( ) + "programs_trainer.conf";
  {
    // The block ends the stream's life, which writes out and closes the file before the program is
    // started and reads it.
    std::ofstream os( strServerFile );
    os << "coach_port : " << strPort << "\n";
  }
  Program program( COACH_BIN, { "-s", strServerFile, "-t", "Foo", "-h",
                                "127.0.0.1", "-p", strPort, "-c", SHORT_WAIT,
                                "-f", FORMATIONS } );
  std::string strMsg;
  EXPECT_TRUE( server.receive( &strMsg, GUARD_MS ) );
  RunResult result = program.finish( );
  std::remove( strServerFile.c_str( ) );

  EXPECT_EQ( "(init (version 9.300000))", strMsg );
  EXPECT_EQ( 0, result.iStatus );
}

// A player program (number 2, its log in strLog) that asked a stand-in
// server to join and got its answer from another port, as the real server
// answers.
struct JoinedPlayer
{
  // Members are initialised in the order of their declaration, whatever the constructor's list
  // says. The program's arguments use strPort and strLog, and strPort needs server, so program has
  // to stay below all three.
  UdpPeer     server;
  UdpPeer     serverNewPort;
  std::string strPort = std::to_string( server.port( ) );
  std::string strLog;
  Program     program;
  bool        bJoinReceived = false;  // its join reached the server
  bool        bAnswered = false;      // the answer went out

  explicit JoinedPlayer( const std::string &strLogName )
    // the process number keeps test runs of two builds at once apart
    : strLog( testing::TempDir( ) + std::to_string( getpid( ) ) + "_" +
              strLogName ),
      program( PLAYER_BIN, { "-l", "1", "-o", strLog, "-n", "2", "-h", "127.0.0.1",
                             "-p", strPort, "-c", LONGER_WAIT, "-f", FORMATIONS } )
  {
    // The player's address becomes known only through its datagram, so the receive has to come
    // before the second socket is pointed at it. The results are kept in flags because the fatal
    // ASSERT macros cannot be used in a constructor; the tests check them.
    std::string strMsg;
    bJoinReceived = server.receive( &strMsg, GUARD_MS );
    serverNewPort.setPeer( server.peer( ) );
    bAnswered = serverNewPort.reply( "(init l 2 before_kick_off)" );
  }
};

// After the single answer the server is silent again, so the player ends by its waiting time. It
// now reports number 2, taken from the answer, where a player without one reports -1000.
TEST( Programs, PlayerLogsWhatTheServerSendsFromItsNewPort )
{
  JoinedPlayer player( "programs_player_log.txt" );
  EXPECT_TRUE( player.bJoinReceived );
  EXPECT_TRUE( player.bAnswered );
  RunResult result = player.program.finish( );

  EXPECT_EQ( 0, result.iStatus );
  EXPECT_EQ( "Shutting down player 2\n"
             "   Number of holes: 0 (0.000000)\n"
             "   Teammates seen: 0 (0.000000)\n"
             "   Opponents seen: 0 (0.000000)\n"
             "   Say messages: sent 0 heard 0\n"
             "   Ball out of view: 0 cycles, heard estimate in 0\n", result.strOut );
  // The whole log is compared, so with level 1 nothing but these three lines may be written. With
  // -o they go to the file and stay out of the standard output checked above.
  EXPECT_EQ( "(Connection:connection) Socket connection made with 127.0.0.1:"
             + player.strPort + "\nStarting to listen for server messages\n"
             "(init l 2 before_kick_off)\n", readFile( player.strLog ) );
  std::remove( player.strLog.c_str( ) );
}

// Stopped by SIGTERM or SIGINT mid-match (a match runner cleaning up, Ctrl-C),
// a player still prints its statistics and leaves a complete log.
TEST( Programs, PlayerStoppedBySignalPrintsItsStatisticsAndFlushesItsLog )
{
  // Each signal gets a fresh player, since the first one has ended by the time the second is
  // tried.
  for( int iSignal : { SIGTERM, SIGINT } )
  {
    SCOPED_TRACE( iSignal == SIGTERM ? "SIGTERM" : "SIGINT" );
    JoinedPlayer player( "programs_player_signal.txt" );
    // Without the join there is no address to send to, so the rest of the test would only add
    // misleading failures.
    ASSERT_TRUE( player.bJoinReceived );
    EXPECT_TRUE( player.bAnswered );
    for( int iCycle = 1; iCycle <= 5; iCycle++ )
    {
      // Sent from the second socket, the one that answered the join, with the cycle number as the
      // only part that changes from 1 to 5.
      EXPECT_TRUE( player.serverNewPort.reply(
          "(sense_body " + std::to_string( iCycle ) +
          " (view_mode high normal) (stamina 8000 1) (speed 0 0) (head_angle 0)"
          " (kick 0) (dash 0) (turn 0) (say 0) (turn_neck 0) (catch 0) (move 0)"
          " (change_view 0))" ) );
      usleep( 20 * 1000 );
    }
    // the player answers the language message once it has joined: then it
    // is in its loop
    std::string strMsg;
    // Read from the second socket: this also shows that the player now sends to the port the
    // answer came from, not to the one it first joined at.
    EXPECT_TRUE( player.serverNewPort.receive( &strMsg, GUARD_MS ) );
    usleep( 100 * 1000 );
    player.program.signal( iSignal );
    RunResult result = player.program.finish( );

    EXPECT_EQ( 0, result.iStatus );
    EXPECT_EQ( 0u, result.strOut.find( "Shutting down player 2\n" ) ) << result.strOut;
    // This line is absent from the exact outputs expected of the runs without any sense_body
    // message, so it also shows that the cycles sent here were counted as play.
    EXPECT_NE( std::string::npos, result.strOut.find( "   CPU time: " ) ) << result.strOut;
    // The fifth message is the last one sent. Finding it in the file shows that the end of the log
    // was written out too, not left in a buffer when the signal came.
    EXPECT_NE( std::string::npos, readFile( player.strLog ).find( "(sense_body 5 " ) );
    std::remove( player.strLog.c_str( ) );
  }
}

// A server that cannot be reached at all, or a value the scan refuses, ends
// the program at once with an error status: nothing is sent, nothing waited
// for.
TEST( Programs, EndAtOnceWithAnErrorWhenTheyCannotJoin )
{
  // Status and standard output are not part of the table, as they are the same for every row: 1
  // and empty.
  struct Case
  {
    const char              *strWhat;
    std::string              strBin;
    std::vector<std::string> args;
    std::string              strErr;
  };
  // The ports lie on both sides of the valid range, 0 below it and 70000 above 65535. Names under
  // .invalid are reserved never to exist, so the lookup fails on any machine. The last two rows
  // are refused by the program itself before any lookup, which is why they need no host.
  const std::vector<Case> cases = {
    { "player, port beyond the range", PLAYER_BIN,
      { "-h", "127.0.0.1", "-p", "70000" },
      "(Connection::lookUpServer) Port out of range 70000 for host 127.0.0.1\n" },
    { "coach, port 0", COACH_BIN, { "-h", "127.0.0.1", "-p", "0" },
      "(Connection::lookUpServer) Port out of range 0 for host 127.0.0.1\n" },
    { "player, unknown host", PLAYER_BIN, { "-h", "no-such-host.invalid" },
      "(Connection::lookUpServer) Cannot find host no-such-host.invalid\n" },
    { "coach, unknown host", COACH_BIN, { "-h", "no-such-host.invalid" },
      "(Connection::lookUpServer) Cannot find host no-such-host.invalid\n" },
    { "player number 0", PLAYER_BIN, { "-n", "0" },
      "(main) Player number 0 refused: 1 to 11 only\n" },
    { "team name with blanks", PLAYER_BIN, { "-t", "a (b)" },
      "(main) Team name 'a (b)' refused: letters, digits, '-' and '_' only, "
      "1 to 15 characters\n" },
  };
  for( const Case &tc : cases )
  {
    SCOPED_TRACE( tc.strWhat );
    std::vector<std::string> args = tc.args;
    args.insert( args.end( ), { "-c", SHORT_WAIT, "-f", FORMATIONS } );
    RunResult result = run( tc.strBin, args );
    EXPECT_EQ( 1, result.iStatus );
    EXPECT_EQ( "", result.strOut );
    EXPECT_EQ( tc.strErr, result.strErr );
  }
}

// The coach's start values are printed before it tries to join, so they
// show even when the server cannot be reached: the defaults, its own port
// and player number 0.
TEST( Programs, CoachPrintsItsStartValuesBeforeJoining )
{
  // No -p is given, because the default port 6002 is among the values checked. The host that
  // cannot be found keeps the run from reaching a server that might be listening there.
  RunResult result = run( COACH_BIN, { "-i", "1", "-h", "no-such-host.invalid",
                                       "-c", SHORT_WAIT, "-f", FORMATIONS } );
  EXPECT_EQ( 1, result.iStatus );
  EXPECT_EQ( "team         : Quellor\n"
             "port         : 6002\n"
             "host         : no-such-host.invalid\n"
             "version      : 9.3\n"
             "min loglevel : 0\n"
             "max loglevel : 0\n"
             "mode         : 0\n"
             "playernr     : 0\n"
             "reconnect    : -1\n",
             result.strOut );
  EXPECT_EQ( "(Connection::lookUpServer) Cannot find host no-such-host.invalid\n",
             result.strErr );
}

// A folder given as a settings or formations file is reported; the
// program goes on with what it has.
TEST( Programs, FolderGivenAsAFileIsReported )
{
  UdpPeer server;
  const std::string strPort = std::to_string( server.port( ) );
  // The same folder serves for -s and -f. On Linux a folder can be opened as an input stream and
  // only reading from it fails, so a check of the opening alone would not notice it.
  Program program( PLAYER_BIN, { "-s", DATA, "-f", DATA, "-h", "127.0.0.1",
                                 "-p", strPort, "-c", SHORT_WAIT } );
  std::string strMsg;
  // The arrival of a join message is the proof that the program went on after both reports.
  EXPECT_TRUE( server.receive( &strMsg, GUARD_MS ) );
  RunResult result = program.finish( );

  EXPECT_EQ( 0, result.iStatus );
  // Searched for rather than compared as a whole, since both reports share the error output and
  // each is checked on its own.
  EXPECT_NE( std::string::npos,
             result.strErr.find( "Error in reading server file: " + DATA ) )
    << result.strErr;
  EXPECT_NE( std::string::npos,
             result.strErr.find( "(Formations::Formations) Error reading file " +
                                 DATA ) ) << result.strErr;
}
