/*
 * Checks how command-line words turn into start values, settings, log levels and open log files,
 * and which text and result follow when a value cannot be used. Most tests build one helper object
 * that owns everything a scan may change; its constructor sets the defaults, runs a single scan
 * and keeps the result, so a test only has to compare the members afterwards. The cases stand in
 * tables, one command line per row, and each row gets a fresh object so that levels and settings
 * do not leak into the next. The level lists and the formation setting are tested by calling their
 * functions directly, without a scan.
 */
#include "ProgramOptions.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Logger.h"
#include "PlayerSettings.h"
#include "ServerSettings.h"
#include "CaptureStream.h"

namespace
{
// Has no slash at its end, so file names are appended with a leading one. The bare folder is
// itself used as a path that cannot serve as a settings or log file.
const std::string DATA = TEST_DATA_DIR;

// Returns the levels as the logger prints them: in ascending order, a blank after each one and a
// newline at the end. Level 0 shows up even when a list does not name it, so adding "5" to a new
// logger gives "0 5 \n".
std::string levelsOf( const Logger &log )
{
  std::ostringstream os;
  log.showLogLevels( os );
  return os.str( );
}

// One scan of a command line with its own settings, loggers and streams.
struct Scan
{
  ServerSettings     ss;
  PlayerSettings     cs;
  // Must stay declared before the two loggers: members are built in the order of declaration, and
  // both loggers are given this stream in the initializer list.
  std::ostringstream osLogSink;
  Logger             log;
  Logger             logDraw;
  // Kept as a member so that a file opened by the scan is still open afterwards; the log file test
  // writes through it.
  std::ofstream      os;
  std::ofstream      osDraw;
  std::ostringstream out;
  std::ostringstream err;
  // Holds the defaults first; the scan then overwrites only what the command line names, so an
  // untouched default proves that an option did not act.
  StartValues        values;
  ScanResultT        result;

  // Takes the arguments by value because the program name is put in front and the scan gets
  // pointers to writable characters, neither of which may touch the row of the table.
  Scan( ProgramT program, std::vector<std::string> args ) :
    log( osLogSink, 0, 0 ), logDraw( osLogSink, 0, 0 )
  {
    // Puts a name in the place of argv[0], as a real command line has it. This must come before
    // the pointers are collected, since inserting moves the strings.
    args.insert( args.begin( ), "program" );
    std::vector<char *> argv;
    for( std::string &str : args )
      argv.push_back( &str[0] );
    // A null pointer ends argv, as it does for main. It is not counted in the argument count,
    // which is taken from args: { "-n", "3" } gives a count of 3.
    argv.push_back( nullptr );

    // The defaults must be set before the scan, which otherwise would have its values overwritten.
    // The port is read from the settings at this point, before an -s file can change it.
    setDefaultStartValues( program, ss.getPort( ), &values );
    OptionTargets targets = { &ss, &cs, &log, &logDraw, &os, &osDraw,
                              &out, &err };
    result = scanOptions( program, (int) args.size( ), argv.data( ), &values,
                          targets );
  }
};

// One row of the scan table. An output text left empty is compared only when the row has no check
// function; an error text left empty always demands silence.
struct ScanCase
{
  const char                      *strWhat;
  ProgramT                         program;
  std::vector<std::string>         args;
  ScanResultT                      result;
  std::string                      strOut;   // exact; "" for none
  std::string                      strErr;   // exact; "" for none
  // May be null for rows where the result and the texts say enough. It gets the Scan after the
  // common comparisons and can look at its members.
  std::function<void( Scan & )>    check;
};

// Only the first line of the help, because the rest differs between player and coach. Finding it
// at position 0 means that nothing was printed before it.
const std::string HELP_START = "Command options:\n";
}

// The words after the program name are read in pairs of option and value, and the rows show what
// follows from that: which words are swallowed, which options may lack a value and where the scan
// stops.
TEST( ProgramOptions, ScansPairsOfOptionAndValueLikeTheProgramsDo )
{
  // The two sides of the length limit for a team name: 63 characters are still stored, 64 are not
  // and leave the default in place.
  const std::string strLong63( 63, 't' ), strLong64( 64, 't' );
  const std::vector<ScanCase> cases = {
    { "no arguments give the defaults", PROGRAM_PLAYER, {}, SCAN_START, "", "",
      []( Scan &s ) {
        EXPECT_STREQ( "Quellor", s.values.strTeamName );
        EXPECT_EQ( 6000, s.values.iPort );
        EXPECT_STREQ( "localhost", s.values.strHost );
        EXPECT_DOUBLE_EQ( 9.3, s.values.dVersion );
        EXPECT_EQ( 0, s.values.iMode );
        EXPECT_STREQ( "formations.conf", s.values.strFormations );
        EXPECT_EQ( 2, s.values.iNr );
        // -1 stands for no reconnect, which is why the refusal test accepts it although it lies
        // outside 1 to 11.
        EXPECT_EQ( -1, s.values.iReconnect );
        EXPECT_FALSE( s.values.bInfo );
        EXPECT_FALSE( s.values.bSuppliedLogFile );
      } },
    { "the coach's defaults", PROGRAM_COACH, {}, SCAN_START, "", "",
      []( Scan &s ) {
        // The coach differs from the player in its port, 6002 instead of 6000, and in its number
        // 0, which the player's -n would refuse.
        EXPECT_EQ( 6002, s.values.iPort );
        EXPECT_EQ( 0, s.values.iNr );
      } },
    { "only the second character names the option", PROGRAM_PLAYER,
      { "-port", "7000", "-pxyz", "7001", "-number", "5", "-teamname", "Bar",
        "-version", "8.5", "-reconnect", "4", "-mode", "3", "-host", "10.0.0.1",
        "-formations", "f.conf" }, SCAN_START, "", "",
      []( Scan &s ) {
        // Both "-port 7000" and "-pxyz 7001" are the option p, so the second one overrides the
        // first.
        EXPECT_EQ( 7001, s.values.iPort );
        EXPECT_EQ( 5, s.values.iNr );
        EXPECT_STREQ( "Bar", s.values.strTeamName );
        EXPECT_DOUBLE_EQ( 8.5, s.values.dVersion );
        EXPECT_EQ( 4, s.values.iReconnect );
        EXPECT_EQ( 3, s.values.iMode );
        EXPECT_STREQ( "10.0.0.1", s.values.strHost );
        EXPECT_STREQ( "f.conf", s.values.strFormations );
      } },
    { "numbers skip leading letters; none read as 0", PROGRAM_PLAYER,
      { "-n", "nr7", "-p", "abc", "-v", "v9" }, SCAN_START, "", "",
      []( Scan &s ) {
        // "nr7" gives 7 and "v9" gives 9.0. "abc" holds no number and gives port 0, which the scan
        // lets pass; such a port is refused only when the program looks up the server.
        EXPECT_EQ( 7, s.values.iNr );
        EXPECT_EQ( 0, s.values.iPort );
        EXPECT_DOUBLE_EQ( 9.0, s.values.dVersion );
      } },
    { "info 2 is not info", PROGRAM_PLAYER, { "-i", "2" }, SCAN_START, "", "",
      []( Scan &s ) { EXPECT_FALSE( s.values.bInfo ); } },
    { "info 1 is info", PROGRAM_PLAYER, { "-i", "1" }, SCAN_START, "", "",
      []( Scan &s ) { EXPECT_TRUE( s.values.bInfo ); } },
    { "a later info overrides", PROGRAM_PLAYER, { "-i", "1", "-i", "0" },
      SCAN_START, "", "",
      []( Scan &s ) { EXPECT_FALSE( s.values.bInfo ); } },
    { "a word without - swallows the word after it", PROGRAM_PLAYER,
      { "-n", "3", "foo", "-t", "-m", "4" }, SCAN_START, "", "",
      []( Scan &s ) {
        // The pairs are (-n 3), (foo -t) and (-m 4). Here -t is only the value of foo, so the team
        // name keeps its default, while -m is back in the place of an option.
        EXPECT_EQ( 3, s.values.iNr );
        EXPECT_STREQ( "Quellor", s.values.strTeamName );
        EXPECT_EQ( 4, s.values.iMode );
      } },
    { "a lone - is skipped with its value", PROGRAM_PLAYER,
      { "-", "-n", "-n", "5" }, SCAN_START, "", "",
      []( Scan &s ) { EXPECT_EQ( 5, s.values.iNr ); } },
    { "an unknown letter is reported and skipped", PROGRAM_PLAYER,
      { "-xyz", "1", "-n", "4" }, SCAN_START, "",
      "(main) Unknown command option: -xyz\n",
      []( Scan &s ) { EXPECT_EQ( 4, s.values.iNr ); } },
    { "a last option without value ends the program", PROGRAM_PLAYER,
      { "-n", "3", "-t" }, SCAN_EXIT_OK, "Need argument for option: -t\n", "",
      nullptr },
    { "a last plain word counts as an option without value", PROGRAM_PLAYER,
      { "-n", "3", "foo" }, SCAN_EXIT_OK, "Need argument for option: foo\n", "",
      nullptr },
    { "-? as the last word lacks its value", PROGRAM_PLAYER, { "-?" },
      SCAN_EXIT_OK, "Need argument for option: -?\n", "", nullptr },
    { "-? with a value asks for help", PROGRAM_PLAYER, { "-?", "x" },
      SCAN_EXIT_OK, "", "",
      []( Scan &s ) { EXPECT_EQ( 0u, s.out.str( ).find( HELP_START ) ); } },
    { "-he may stand last", PROGRAM_PLAYER, { "-n", "3", "-he" }, SCAN_EXIT_OK,
      "", "",
      []( Scan &s ) { EXPECT_EQ( 0u, s.out.str( ).find( HELP_START ) ); } },
    { "help stops the scan", PROGRAM_COACH, { "-help", "x", "-t", "Bar" },
      SCAN_EXIT_OK, "", "",
      []( Scan &s ) {
        // The scan ends at -help, so the "-t Bar" behind it is not read and the team name stays
        // the default.
        EXPECT_EQ( 0u, s.out.str( ).find( HELP_START ) );
        EXPECT_STREQ( "Quellor", s.values.strTeamName );
      } },
    { "the coach knows no -?, -a, -d, -n or -r", PROGRAM_COACH,
      { "-?", "x", "-a", "f", "-d", "3", "-n", "4", "-r", "2" }, SCAN_START, "",
      "(main) Unknown command option: -?\n(main) Unknown command option: -a\n"
      "(main) Unknown command option: -d\n(main) Unknown command option: -n\n"
      "(main) Unknown command option: -r\n",
      []( Scan &s ) {
        // An option the coach does not know is dropped together with its value, so the five pairs
        // give five lines and change nothing, and the program still starts.
        EXPECT_EQ( 0, s.values.iNr );
        EXPECT_EQ( -1, s.values.iReconnect );
        EXPECT_FALSE( s.values.bSuppliedLogDrawFile );
      } },
    // it fits the buffer, but no server takes it
    { "a team name of 63 characters fits but is refused", PROGRAM_PLAYER,
      { "-t", strLong63 }, SCAN_EXIT_ERROR, "",
      "(main) Team name '" + strLong63 + "' refused: letters, digits, '-' "
      "and '_' only, 1 to 15 characters\n",
      [strLong63]( Scan &s ) { EXPECT_EQ( strLong63, s.values.strTeamName ); } },
    { "a team name of 64 characters is refused", PROGRAM_PLAYER,
      { "-t", strLong64 }, SCAN_EXIT_ERROR, "",
      "(main) Value of option -t is too long: 64 characters, at most 63 allowed\n",
      []( Scan &s ) { EXPECT_STREQ( "Quellor", s.values.strTeamName ); } },
    { "a host name of 128 characters is refused", PROGRAM_COACH,
      { "-h", std::string( 128, 'h' ) }, SCAN_EXIT_ERROR, "",
      "(main) Value of option -h is too long: 128 characters, at most 127 allowed\n",
      []( Scan &s ) { EXPECT_STREQ( "localhost", s.values.strHost ); } },
    { "a formations file name of 128 characters is refused", PROGRAM_PLAYER,
      { "-f", std::string( 128, 'f' ) }, SCAN_EXIT_ERROR, "",
      "(main) Value of option -f is too long: 128 characters, at most 127 allowed\n",
      nullptr },
    { "a log file name of 128 characters is refused", PROGRAM_PLAYER,
      { "-o", std::string( 128, 'o' ) }, SCAN_EXIT_ERROR, "",
      "(main) Value of option -o is too long: 128 characters, at most 127 allowed\n",
      []( Scan &s ) { EXPECT_FALSE( s.values.bSuppliedLogFile ); } },
    { "a server file does not change the port to connect to", PROGRAM_PLAYER,
      { "-s", DATA + "/server_port_7000.conf" }, SCAN_START, "", "",
      []( Scan &s ) {
        // The file changes the settings object, but the start value was taken from it before the
        // scan. A port for the connection has to come from -p.
        EXPECT_EQ( 7000, s.ss.getPort( ) );
        EXPECT_EQ( 6000, s.values.iPort );
      } },
    { "a later client file overrides an earlier one", PROGRAM_PLAYER,
      { "-c", DATA + "/client_time_out_1.conf", "-c",
        DATA + "/client_time_out_3.conf" }, SCAN_START, "", "",
      []( Scan &s ) { EXPECT_EQ( 3, s.cs.getServerTimeOut( ) ); } },
    { "client files act in the order given", PROGRAM_COACH,
      { "-c", DATA + "/client_time_out_3.conf", "-c",
        DATA + "/client_time_out_1.conf" }, SCAN_START, "", "",
      []( Scan &s ) { EXPECT_EQ( 1, s.cs.getServerTimeOut( ) ); } },
    { "level lists add up, each to its own log", PROGRAM_PLAYER,
      { "-l", "3-7", "-d", "1..2", "-l", "20" }, SCAN_START, "", "",
      []( Scan &s ) {
        // The second -l adds 20 to the levels 3 to 7 instead of replacing them, and the 1..2 of -d
        // reaches only the drawing logger.
        EXPECT_EQ( "0 3 4 5 6 7 20 \n", levelsOf( s.log ) );
        EXPECT_EQ( "0 1 2 \n", levelsOf( s.logDraw ) );
      } },
  };

  for( const ScanCase &tc : cases )
  {
    SCOPED_TRACE( tc.strWhat );
    Scan s( tc.program, tc.args );
    EXPECT_EQ( tc.result, s.result );
    // Rows that have a check but no expected output are left out here; the help rows rely on this,
    // since they print text and compare only its start.
    if( tc.check == nullptr || ! tc.strOut.empty( ) )
    {
      EXPECT_EQ( tc.strOut, s.out.str( ) );
    }
    EXPECT_EQ( tc.strErr, s.err.str( ) );
    // An empty std::function compares equal to nullptr, and calling it would throw.
    if( tc.check != nullptr )
      tc.check( s );
  }
}

// A settings file that cannot be read costs one line on the error stream, not the start: the -m
// behind the bad file must still be read.
TEST( ProgramOptions, ReportsUnreadableSettingsFilesAndGoesOn )
{
  const std::string strMissing = DATA + "/no-such-file.conf";
  struct Case { ProgramT program; const char *strOption; std::string strLine; };
  const std::vector<Case> cases = {
    { PROGRAM_PLAYER, "-s", "Error in reading server file: " + strMissing + "\n" },
    { PROGRAM_COACH,  "-c", "Error in reading client file: " + strMissing + "\n" },
    // a folder opens like an empty file, but cannot be read
    { PROGRAM_PLAYER, "-c", "Error in reading client file: " + DATA + "\n" },
    { PROGRAM_COACH,  "-s", "Error in reading server file: " + DATA + "\n" },
  };
  for( const Case &tc : cases )
  {
    SCOPED_TRACE( tc.strOption );
    CaptureStream capture( std::cerr );   // the settings report the details
    // Takes the path out of the expected line, so that each row names it once: the text after the
    // first ": ", without the newline at its end.
    std::string strFile = tc.strLine.substr( tc.strLine.find( ": " ) + 2 );
    strFile.pop_back( );
    Scan s( tc.program, { tc.strOption, strFile, "-m", "7" } );
    EXPECT_EQ( SCAN_START, s.result );
    // The scan writes its line to the stream it was given, not to std::cerr, so the exact
    // comparison is not mixed with the details from the settings.
    EXPECT_EQ( tc.strLine, s.err.str( ) );
    EXPECT_EQ( 7, s.values.iMode );
  }
}

// Values the server would refuse, or that leave the program without its
// log, end the program at once with an error; the last value of an option
// is the one checked.
TEST( ProgramOptions, RefusesValuesThatCannotWork )
{
  // The folder in this path does not exist, so opening the file for writing fails. The rows with
  // DATA itself fail because a folder cannot be opened for writing.
  const std::string strNoFolder = DATA + "/no-such-folder/log.txt";
  const std::string strTeamLine =
    " refused: letters, digits, '-' and '_' only, 1 to 15 characters\n";
  struct Case
  {
    ProgramT                 program;
    std::vector<std::string> args;
    ScanResultT              result;
    std::string              strErr;
  };
  // The ranges are tested at both ends and just outside. "-n 0 -n 11" starts, so a range must not
  // be checked while options are still being read. "-v x" holds no number and is refused as
  // version 0. "Fifteen-letters" has exactly the 15 characters allowed, "Sixteen_letters_" one
  // more.
  const std::vector<Case> cases = {
    { PROGRAM_PLAYER, { "-n", "0" }, SCAN_EXIT_ERROR,
      "(main) Player number 0 refused: 1 to 11 only\n" },
    { PROGRAM_PLAYER, { "-n", "99" }, SCAN_EXIT_ERROR,
      "(main) Player number 99 refused: 1 to 11 only\n" },
    { PROGRAM_PLAYER, { "-n", "0", "-n", "11" }, SCAN_START, "" },
    { PROGRAM_PLAYER, { "-r", "0" }, SCAN_EXIT_ERROR,
      "(main) Reconnect number 0 refused: 1 to 11 only\n" },
    { PROGRAM_PLAYER, { "-r", "12" }, SCAN_EXIT_ERROR,
      "(main) Reconnect number 12 refused: 1 to 11 only\n" },
    { PROGRAM_PLAYER, { "-r", "-1" }, SCAN_START, "" },
    { PROGRAM_PLAYER, { "-r", "11" }, SCAN_START, "" },
    { PROGRAM_PLAYER, { "-m", "9" }, SCAN_EXIT_ERROR,
      "(main) Mode 9 refused: 0 to 8 only\n" },
    { PROGRAM_COACH,  { "-m", "-1" }, SCAN_EXIT_ERROR,
      "(main) Mode -1 refused: 0 to 8 only\n" },
    { PROGRAM_COACH,  { "-m", "8" }, SCAN_START, "" },
    { PROGRAM_PLAYER, { "-v", "x" }, SCAN_EXIT_ERROR,
      "(main) Protocol version 0 refused: 1 to 19 only\n" },
    { PROGRAM_COACH,  { "-v", "20" }, SCAN_EXIT_ERROR,
      "(main) Protocol version 20 refused: 1 to 19 only\n" },
    { PROGRAM_COACH,  { "-v", "19" }, SCAN_START, "" },
    { PROGRAM_PLAYER, { "-r", "0", "-r", "3" }, SCAN_START, "" },
    { PROGRAM_PLAYER, { "-t", "a b" }, SCAN_EXIT_ERROR,
      "(main) Team name 'a b'" + strTeamLine },
    { PROGRAM_PLAYER, { "-t", "x)(" }, SCAN_EXIT_ERROR,
      "(main) Team name 'x)('" + strTeamLine },
    { PROGRAM_COACH,  { "-t", "Sixteen_letters_" }, SCAN_EXIT_ERROR,
      "(main) Team name 'Sixteen_letters_'" + strTeamLine },
    { PROGRAM_COACH,  { "-t", "" }, SCAN_EXIT_ERROR,
      "(main) Team name ''" + strTeamLine },
    { PROGRAM_PLAYER, { "-t", "Fifteen-letters" }, SCAN_START, "" },
    { PROGRAM_PLAYER, { "-o", strNoFolder }, SCAN_EXIT_ERROR,
      "(main) Cannot open log file '" + strNoFolder + "' for writing\n" },
    { PROGRAM_PLAYER, { "-a", DATA }, SCAN_EXIT_ERROR,
      "(main) Cannot open log file '" + DATA + "' for writing\n" },
    { PROGRAM_COACH,  { "-o", DATA }, SCAN_EXIT_ERROR,
      "(main) Cannot open log file '" + DATA + "' for writing\n" },
  };
  for( const Case &tc : cases )
  {
    SCOPED_TRACE( tc.args.back( ) );
    Scan s( tc.program, tc.args );
    EXPECT_EQ( tc.result, s.result );
    EXPECT_EQ( tc.strErr, s.err.str( ) );
  }
}

// Each -o opens its file at once, so the first file is emptied too, although only the second one
// receives the log.
TEST( ProgramOptions, LogFileOptionTruncatesTheFileAndTheLastOneWins )
{
  const std::string strFirst  = testing::TempDir( ) + "options_log_1.txt";
  const std::string strSecond = testing::TempDir( ) + "options_log_2.txt";
  // Old contents make the truncation visible. Each stream closes at the end of its round, so the
  // text is in the file before the scan opens it.
  for( const std::string &strFile : { strFirst, strSecond } )
  {
    std::ofstream old( strFile );
    old << "old contents\n";
  }

  Scan s( PROGRAM_PLAYER, { "-o", strFirst, "-o", strSecond } );
  ASSERT_EQ( SCAN_START, s.result );
  EXPECT_TRUE( s.values.bSuppliedLogFile );
  ASSERT_TRUE( s.os.is_open( ) );
  s.os << "new\n";
  // Closing writes the buffered text out; without it the file could still look empty when it is
  // read back below.
  s.os.close( );

  for( const std::string &strFile : { strFirst, strSecond } )
  {
    std::ifstream in( strFile );
    std::stringstream ss;
    ss << in.rdbuf( );
    EXPECT_EQ( strFile == strSecond ? "new\n" : "", ss.str( ) ) << strFile;
    std::remove( strFile.c_str( ) );
  }
}

// Player and coach share the function but not the syntax: a '-' between numbers is a range to the
// player and a minus sign to the coach, while ".." is a range to both.
TEST( ProgramOptions, LevelListsReadRangesAndSingleLevels )
{
  struct Case
  {
    ProgramT    program;
    const char *strList;
    std::string strLevels;
    int         iMin;        // the last range read; 0 when none
    int         iMax;
  };
  // The coach's "3-7" is the two single levels 3 and -7, so no range is reported. "3-" has no end
  // and becomes 3 to 3. In "1..3,20" the single level behind the range leaves 1 and 3 as they are,
  // and "7-3" reports its ends though it adds no level.
  const std::vector<Case> cases = {
    { PROGRAM_PLAYER, "3-7",       "0 3 4 5 6 7 \n",      3, 7 },
    { PROGRAM_PLAYER, "3..7",      "0 3 4 5 6 7 \n",      3, 7 },
    { PROGRAM_PLAYER, "5",         "0 5 \n",              0, 0 },
    { PROGRAM_PLAYER, "3-",        "0 3 \n",              3, 3 },
    { PROGRAM_PLAYER, "0",         "0 \n",                0, 0 },
    { PROGRAM_PLAYER, "0,5",       "0 \n",                0, 0 },   // 0 ends the list
    { PROGRAM_PLAYER, "",          "0 \n",                0, 0 },
    { PROGRAM_PLAYER, "1..3,20",   "0 1 2 3 20 \n",       1, 3 },
    { PROGRAM_PLAYER, "3-7,20",    "0 3 4 5 6 7 20 \n",   3, 7 },
    { PROGRAM_PLAYER, "2-3,8..9",  "0 2 3 8 9 \n",        8, 9 },
    { PROGRAM_PLAYER, "7-3",       "0 \n",                7, 3 },   // empty range
    { PROGRAM_COACH,  "3..7",      "0 3 4 5 6 7 \n",      3, 7 },
    { PROGRAM_COACH,  "3-7",       "-7 0 3 \n",           0, 0 },   // a minus sign
    { PROGRAM_COACH,  "3.",        "0 3 \n",              3, 3 },
    { PROGRAM_COACH,  "1..2,5",    "0 1 2 5 \n",          1, 2 },
  };
  for( const Case &tc : cases )
  {
    SCOPED_TRACE( std::string( tc.program == PROGRAM_PLAYER ? "player " : "coach " )
                  + tc.strList );
    std::ostringstream osSink;
    Logger log( osSink, 0, 0 );
    // Start at 0, the value the table expects for lists without a range.
    int    iMin = 0, iMax = 0;
    addLogLevelList( tc.program, tc.strList, &log, &iMin, &iMax );
    EXPECT_EQ( tc.strLevels, levelsOf( log ) );
    EXPECT_EQ( tc.iMin, iMin );
    EXPECT_EQ( tc.iMax, iMax );
  }
}

// The settings 1 and 6 are taken as they are; 0, 7 and -1 lie just outside or below and give the
// same replacement formation.
TEST( ProgramOptions, AnUnknownInitialFormationIsReportedAndReplaced )
{
  struct Case { int iSetting; FormationT formation; bool bReported; };
  const std::vector<Case> cases = {
    { 1,  FT_INITIAL,        false },
    { 6,  FT_343_ATTACKING,  false },
    { 0,  FT_433_OFFENSIVE,  true  },
    { 7,  FT_433_OFFENSIVE,  true  },
    { -1, FT_433_OFFENSIVE,  true  },
  };
  for( const Case &tc : cases )
  {
    std::ostringstream err;
    EXPECT_EQ( tc.formation, formationFromSetting( tc.iSetting, err ) )
      << tc.iSetting;
    // Checks only whether something was reported, so the wording may change freely.
    EXPECT_EQ( tc.bReported, ! err.str( ).empty( ) ) << tc.iSetting;
  }
}
