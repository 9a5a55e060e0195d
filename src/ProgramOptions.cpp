/*
 * Turns the command line of the player or the coach into a filled StartValues and decides whether
 * the program goes on. readStartValues sets the defaults first, because an option changes only its
 * own fields; scanOptions then walks argv in pairs and hands them to applyOption. Plain values are
 * only stored, so a later one replaces an earlier one, while log files, log levels and settings
 * files act on the OptionTargets at once. The stored values are judged after the scan, and the
 * ScanResultT becomes an exit status or -1.
 */
#include "ProgramOptions.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "Connection.h"
#include "Formations.h"
#include "Logger.h"
#include "Parse.h"
#include "PlayerSettings.h"
#include "ServerSettings.h"

namespace
{
bool isOptionOf( ProgramT program, char cLetter )
{
  // The player alone has ?, a, d, n and r. A new option needs its letter here as well as a case in
  // applyOption, or it is reported as unknown before the switch is reached.
  const char *strLetters = ( program == PROGRAM_PLAYER ) ? "?acdfhilmnoprstv"
                                                         : "cfhilmopstv";
  // strchr also finds the terminating zero of the list, so without the first test a zero letter
  // would count as an option.
  return cLetter != '\0' && strchr( strLetters, cLetter ) != nullptr;
}

// Copies a value into a buffer of iSize bytes; a value that does not fit is
// refused as a whole rather than cut, with a line naming option and limit.
bool copyValue( char *strBuf, int iSize, const char *strValue, char cLetter,
                std::ostream &err )
{
  size_t iLength = strlen( strValue );
  // One byte is kept for the terminating zero: with iSize 128, a value of 127 characters fits and
  // one of 128 is refused. On refusal strBuf keeps its old text.
  if( iLength >= (size_t)iSize )
  {
    err << "(main) Value of option -" << cLetter << " is too long: " << iLength
        << " characters, at most " << iSize - 1 << " allowed\n";
    return false;
  }
  snprintf( strBuf, (size_t)iSize, "%s", strValue );
  return true;
}

// File names are held in buffers of the same size wherever they go.
bool isFileNameAllowed( const char *strValue, char cLetter, std::ostream &err )
{
  // The copy is thrown away; only the length check and its error line are wanted here.
  char strBuf[MAX_FILE_NAME_LENGTH];
  return copyValue( strBuf, sizeof( strBuf ), strValue, cLetter, err );
}

// The parser moves the pointer it is given. That is this function's own copy, so the caller's
// strValue still points to the start of the text.
int parseInt( char *strValue )
{
  return Parse::parseFirstInt( &strValue );
}

double parseDouble( char *strValue )
{
  return Parse::parseFirstDouble( &strValue );
}

// Opens a log file; a log that cannot be written would be lost unseen, so
// that is an error.
bool openLogFile( std::ofstream *os, const char *strFile, std::ostream &err )
{
  // Having no stream to open is not an error, so a target may be left null.
  if( os == nullptr )
    return true;
  if( os->is_open( ) )  // the later option wins
    os->close( );
  // Error flags left by the earlier file must not carry over to the new one.
  os->clear( );
  // An existing file of that name loses its contents here, even if a later option ends the
  // program.
  os->open( strFile, std::ios::out | std::ios::trunc );
  if( os->is_open( ) )
    return true;
  err << "(main) Cannot open log file '" << strFile << "' for writing\n";
  return false;
}

// The server takes team names of letters, digits, '-' and '_', and at
// most this many of them; anything else would also break the init message.
const int MAX_SERVER_TEAM_NAME = 15;

bool isTeamNameAllowed( const char *strName, std::ostream &err )
{
  // The length is judged first, and a bad length skips the loop. The loop stops at the first bad
  // character: "my team" fails at index 2, the blank. The cast to unsigned char is needed because
  // isalnum is undefined for negative char values.
  size_t iLength = strlen( strName );
  bool   bAllowed = iLength >= 1 && iLength <= (size_t)MAX_SERVER_TEAM_NAME;
  for( size_t i = 0; i < iLength && bAllowed; i++ )
    bAllowed = isalnum( (unsigned char)strName[i] ) || strName[i] == '-' ||
               strName[i] == '_';
  if( ! bAllowed )
    err << "(main) Team name '" << strName << "' refused: letters, digits, "
        << "'-' and '_' only, 1 to " << MAX_SERVER_TEAM_NAME << " characters\n";
  return bAllowed;
}

// The player's place in the formation; other numbers have no place.
bool isPlayerNumberAllowed( int iNr, std::ostream &err )
{
  if( iNr >= 1 && iNr <= MAX_PLAYERS_IN_FORMATION )
    return true;
  err << "(main) Player number " << iNr << " refused: 1 to "
      << MAX_PLAYERS_IN_FORMATION << " only\n";
  return false;
}

// A player may take over any place of the formation; -1 joins anew.
bool isReconnectAllowed( int iNr, std::ostream &err )
{
  if( iNr == -1 || ( iNr >= 1 && iNr <= MAX_PLAYERS_IN_FORMATION ) )
    return true;
  err << "(main) Reconnect number " << iNr << " refused: 1 to "
      << MAX_PLAYERS_IN_FORMATION << " only\n";
  return false;
}

// Mode 0 plays; modes 1 to 8 listen to the console. Any other number would
// start a program that does nothing.
const int MAX_START_MODE = 8;

bool isModeAllowed( int iMode, std::ostream &err )
{
  if( iMode >= 0 && iMode <= MAX_START_MODE )
    return true;
  err << "(main) Mode " << iMode << " refused: 0 to " << MAX_START_MODE
      << " only\n";
  return false;
}

// The protocol versions the server knows; it answers anything else with an
// error, so the program would never play.
const double MIN_PROTOCOL_VERSION = 1.0;
const double MAX_PROTOCOL_VERSION = 19.0;

bool isVersionAllowed( double dVersion, std::ostream &err )
{
  // Written as a test for being inside the range, so that a NaN, for which both comparisons are
  // false, is refused too.
  if( dVersion >= MIN_PROTOCOL_VERSION && dVersion <= MAX_PROTOCOL_VERSION )
    return true;
  err << "(main) Protocol version " << dVersion
      << " refused: " << MIN_PROTOCOL_VERSION << " to " << MAX_PROTOCOL_VERSION
      << " only\n";
  return false;
}

// The values that are checked once the last option has had its say. The
// port is checked where the address is made (Connection), for both
// programs and for settings files alike.
bool areStartValuesAllowed( ProgramT program, const StartValues &values,
                            std::ostream &err )
{
  // The first refusal ends the chain, so one bad start gives one error line even when several
  // values are wrong.
  if( ! isTeamNameAllowed( values.strTeamName, err ) ||
      ! isModeAllowed( values.iMode, err ) ||
      ! isVersionAllowed( values.dVersion, err ) )
    return false;
  // The coach's default number is 0, which the player's number check would refuse, so the coach
  // must leave before it.
  if( program != PROGRAM_PLAYER )
    return true;
  return isPlayerNumberAllowed( values.iNr, err ) &&
         isReconnectAllowed( values.iReconnect, err );
}

// Carries out one option with its value. strOption begins with "-" and a
// second character.
ScanResultT applyOption( ProgramT program, const char *strOption,
                         char *strValue, StartValues *values,
                         const OptionTargets &targets, std::ostream &out,
                         std::ostream &err )
{
  // The second character alone picks the option, so "-p", "-port" and "-pxyz" are the same. The
  // one exception is h, where a following e makes it a help word instead of the host.
  char cLetter = strOption[1];
  if( ! isOptionOf( program, cLetter ) )
  {
    err << "(main) Unknown command option: " << strOption << "\n";
    // An unknown option does not stop the start: its value is skipped with it and the scan goes on
    // with the next pair.
    return SCAN_START;
  }
  // Help is handled before the value is looked at, because it may be the last word and then has
  // none.
  if( cLetter == '?' || ( cLetter == 'h' && strOption[2] == 'e' ) )
  {
    printOptions( program, out );
    return SCAN_EXIT_OK;
  }
  if( strValue == nullptr )  // only a trailing help word comes without value
  {
    out << "Need argument for option: " << strOption << "\n";
    return SCAN_EXIT_OK;
  }

  // Numbers are stored unchecked here and judged after the scan. With "-m 99 -m 0" the mode is
  // first 99, then 0, and only the 0 is checked, so the program starts.
  switch( cLetter )
  {
    case 'a':
      if( ! isFileNameAllowed( strValue, cLetter, err ) )
        return SCAN_EXIT_ERROR;
      if( ! openLogFile( targets.osDraw, strValue, err ) )
        return SCAN_EXIT_ERROR;
      values->bSuppliedLogDrawFile = true;
      break;
    case 'c':
      if( ! isFileNameAllowed( strValue, cLetter, err ) )
        return SCAN_EXIT_ERROR;
      // A settings file that cannot be read is reported but does not stop the start, unlike a log
      // file that cannot be opened.
      if( targets.cs != nullptr && ! targets.cs->readValues( strValue, ":" ) )
        err << "Error in reading client file: " << strValue << "\n";
      break;
    case 'd':
      // Shares its two limits with -l, so the last range of either option is the one that stays in
      // values.
      addLogLevelList( program, strValue, targets.logDraw,
                       &values->iMinLogLevel, &values->iMaxLogLevel );
      break;
    case 'f':
      if( ! copyValue( values->strFormations, MAX_FILE_NAME_LENGTH, strValue,
                       cLetter, err ) )
        return SCAN_EXIT_ERROR;
      break;
    case 'h':
      if( ! copyValue( values->strHost, MAX_HOST_NAME_LENGTH, strValue, cLetter,
                       err ) )
        return SCAN_EXIT_ERROR;
      break;
    // Only the number 1 switches the printout on; another number switches it off again.
    case 'i': values->bInfo = ( parseInt( strValue ) == 1 ); break;
    case 'l':
      addLogLevelList( program, strValue, targets.log, &values->iMinLogLevel,
                       &values->iMaxLogLevel );
      break;
    case 'm': values->iMode = parseInt( strValue ); break;
    case 'n': values->iNr = parseInt( strValue ); break;
    case 'o':
      if( ! isFileNameAllowed( strValue, cLetter, err ) )
        return SCAN_EXIT_ERROR;
      if( ! openLogFile( targets.os, strValue, err ) )
        return SCAN_EXIT_ERROR;
      values->bSuppliedLogFile = true;
      break;
    case 'p': values->iPort = parseInt( strValue ); break;
    case 'r': values->iReconnect = parseInt( strValue ); break;
    case 's':
      if( ! isFileNameAllowed( strValue, cLetter, err ) )
        return SCAN_EXIT_ERROR;
      if( targets.ss != nullptr && ! targets.ss->readValues( strValue, ":" ) )
        err << "Error in reading server file: " << strValue << "\n";
      break;
    case 't':
      // Here only the buffer size counts, so a name of 16 to 63 characters is still stored;
      // isTeamNameAllowed refuses it after the scan unless a later -t replaces it.
      if( ! copyValue( values->strTeamName, MAX_TEAM_NAME_LENGTH, strValue,
                       cLetter, err ) )
        return SCAN_EXIT_ERROR;
      break;
    case 'v': values->dVersion = parseDouble( strValue ); break;
    default: break;
  }
  return SCAN_START;
}
}

void setDefaultStartValues( ProgramT program, int iDefaultPort,
                            StartValues *values )
{
  // Allowed because StartValues holds only plain data. A member with a constructor, such as a
  // std::string, would be damaged by this.
  memset( values, 0, sizeof( *values ) );
  snprintf( values->strTeamName, sizeof( values->strTeamName ), "%s",
            "Quellor" );
  snprintf( values->strHost, sizeof( values->strHost ), "%s", "localhost" );
  snprintf( values->strFormations, sizeof( values->strFormations ), "%s",
            "formations.conf" );
  values->iPort = ( program == PROGRAM_COACH ) ? 6002 : iDefaultPort;
  values->dVersion = 9.3;
  values->iMode = 0;
  values->iNr = ( program == PROGRAM_COACH ) ? 0 : 2;
  values->iReconnect = -1;
  values->bInfo = false;
  values->bSuppliedLogFile = false;
  values->bSuppliedLogDrawFile = false;
  values->iMinLogLevel = 0;
  values->iMaxLogLevel = 0;
}

ScanResultT scanOptions( ProgramT program, int argc, char *argv[],
                         StartValues *values, const OptionTargets &targets )
{
  std::ostream &out = ( targets.out != nullptr ) ? *targets.out : std::cout;
  std::ostream &err = ( targets.err != nullptr ) ? *targets.err : std::cerr;

  // pairs of words; the index moves by two whatever a pair did
  for( int i = 1; i < argc && argv[i] != nullptr; i += 2 )
  {
    const char *strOption = argv[i];
    // A last word without a partner ends the program, whether or not it looks like an option. With
    // three words, i is 1 and then 3, which is argc - 1, so the third has no value. Options
    // carried out before it have already had their effect.
    if( i == argc - 1 && strncmp( strOption, "-he", 3 ) != 0 )
    {
      out << "Need argument for option: " << strOption << "\n";
      return SCAN_EXIT_OK;
    }
    // A word that is no option is skipped together with the word after it. In "x -m 3 4" the pairs
    // are (x, -m) and (3, 4), so -m is never seen as an option.
    if( strOption[0] != '-' || strOption[1] == '\0' )
      continue;

    char       *strValue = ( i + 1 < argc ) ? argv[i + 1] : nullptr;
    ScanResultT result = applyOption( program, strOption, strValue, values,
                                      targets, out, err );
    // Help or an error ends the scan here, so later pairs are not read and the stored values are
    // not checked.
    if( result != SCAN_START )
      return result;
  }
  return areStartValuesAllowed( program, *values, err ) ? SCAN_START
                                                        : SCAN_EXIT_ERROR;
}

void addLogLevelList( ProgramT program, const char *strList, Logger *log,
                      int *piMin, int *piMax )
{
  // Without a list or a logger, the limits behind piMin and piMax also stay as they were.
  if( strList == nullptr || log == nullptr )
    return;
  // the scanner only moves the cursor, it never writes the text
  char *str = const_cast<char *>( strList );

  // Zero ends the list, so level 0 cannot be switched on this way, and a 0 in the text hides what
  // follows it. "1..20,30" gives the range 1 to 20, then the single level 30; the limits stay 1
  // and 20, because single levels do not touch them.
  int iLevel = Parse::parseFirstInt( &str );
  while( iLevel != 0 )
  {
    // Looks at the character right behind the number just read. For "3-7" the player sees a range
    // from 3 to 7; the coach adds 3 alone and then reads -7 as the next level.
    bool bRange = ( *str == '.' ) ||
                  ( program == PROGRAM_PLAYER && *str == '-' );
    if( bRange )
    {
      // the player steps over the separator so that "-" is no minus sign;
      // for the coach the integer reader skips the dots itself
      if( program == PROGRAM_PLAYER )
        str++;
      int iMax = Parse::parseFirstInt( &str );
      // A range without an end, such as "5..", shrinks to its first level: addLogRange gets 5 and
      // 5, and both limits become 5.
      if( iMax == 0 )
        iMax = iLevel;
      log->addLogRange( iLevel, iMax );
      if( piMin != nullptr )
        *piMin = iLevel;
      if( piMax != nullptr )
        *piMax = iMax;
    }
    else
      log->addLogLevel( iLevel );
    iLevel = Parse::parseFirstInt( &str );
  }
}

FormationT formationFromSetting( int iFormation, std::ostream &err )
{
  // Both bounds are excluded, and the cast is made only after this test, so the result is a value
  // between them.
  if( iFormation > FT_ILLEGAL && iFormation < MAX_FORMATION_TYPES )
    return static_cast<FormationT>( iFormation );
  err << "(main) Unknown initial formation " << iFormation << ", using "
      << FT_433_OFFENSIVE << "\n";
  return FT_433_OFFENSIVE;
}

void printOptions( ProgramT program, std::ostream &os )
{
  // These lists are kept by hand beside the letters in isOptionOf; nothing ties the two together,
  // so an option added there must be added here as well.
  static const char *const strPlayerLines[] = {
    "Command options:",
    " a file                - write drawing log info to ",
    " c(lientconf) file     - use file as client conf file",
    " d(rawloglevel) int[..int] - level(s) of drawing debug info",
    " f(ormations) file     - file with formation info",
    " he(lp)                - print this information",
    " h(ost) hostname       - host to connect with",
    " i(nfo) 0/1            - print variables used to start",
    " l(oglevel) int[..int] - level of debug info",
    " m(ode) int            - which mode to start up with",
    " n(umber) int          - player number in formation",
    " o(utput) file         - write log info to (screen is default)",
    " p(ort)                - port number to connect with",
    " r(econnect) int       - reconnect as player nr",
    " s(erverconf) file     - use file as server conf file",
    " t(eamname) name       - name of your team",
  };
  static const char *const strCoachLines[] = {
    "Command options:",
    " c(lientconf) file     - use file as client conf file",
    " f(ormations) file     - file with formation info",
    " he(lp)                - print this information",
    " h(ost) hostname       - host to connect with",
    " i(nfo) 0/1            - print variables used to start",
    " l(oglevel) int[..int] - level of debug info",
    " m(ode) int            - which mode to start up with",
    " o(utput) file         - write log info to (screen is default)",
    " p(ort)                - port number to connect with",
    " s(erverconf) file     - use file as server conf file",
    " t(eamname) name       - name of your team",
  };

  if( program == PROGRAM_PLAYER )
    for( const char *strLine : strPlayerLines )
      os << strLine << "\n";
  else
    for( const char *strLine : strCoachLines )
      os << strLine << "\n";
}

void printStartValues( ProgramT program, const StartValues &values,
                       const Logger &log, const Logger *logDraw,
                       std::ostream &os )
{
  os << "team         : " << values.strTeamName << "\n"
     << "port         : " << values.iPort << "\n"
     << "host         : " << values.strHost << "\n"
     << "version      : " << values.dVersion << "\n";
  // The coach shows the limits of the last range read; the player asks its loggers for their
  // levels further down.
  if( program == PROGRAM_COACH )
    os << "min loglevel : " << values.iMinLogLevel << "\n"
       << "max loglevel : " << values.iMaxLogLevel << "\n";
  os << "mode         : " << values.iMode << "\n"
     << "playernr     : " << values.iNr << "\n"
     << "reconnect    : " << values.iReconnect << "\n";
  if( program == PROGRAM_PLAYER )
  {
    log.showLogLevels( os );
    if( logDraw != nullptr )
      logDraw->showLogLevels( os );
  }
}

int readStartValues( ProgramT program, int argc, char *argv[],
                     const OptionTargets &targets, StartValues *values )
{
  // targets.ss must not be null here, although applyOption accepts that. The port is taken before
  // the scan, so a settings file read by -s does not change values->iPort; only -p does.
  setDefaultStartValues( program, targets.ss->getPort( ), values );
  ScanResultT result = scanOptions( program, argc, argv, values, targets );
  if( result == SCAN_EXIT_OK )
    return 0;
  if( result == SCAN_EXIT_ERROR )
    return 1;

  // Printed before the address check, so the values can be seen even when the address is then
  // refused. targets.log must be set when -i 1 is given.
  if( values->bInfo )
    printStartValues( program, *values, *targets.log, targets.logDraw,
                      ( targets.out != nullptr ) ? *targets.out : std::cout );
  // nothing to join and nothing to wait for
  if( ! Connection::isServerAddressUsable( values->strHost, values->iPort ) )
    return 1;
  return -1;
}
