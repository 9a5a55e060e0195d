/*
 * Reads what the players sent in a match from one of two text forms into a list of datagrams.
 * CommandLog::read picks the form by the file's ending, and readLines runs that form's line parser
 * over the file, keeping accepted lines in file order. A file that opens replaces the list of an
 * earlier read. The command tests look at a datagram's text alone and need no log.
 */
#include "CommandLog.h"

#include "Recording.h"

#include <cstdlib>
#include <initializer_list>
#include <fstream>

namespace
{

bool endsWith( const std::string &str, const char *strEnd )
{
  std::string strTail( strEnd );
  // The length test must come first: for a shorter string the subtraction would wrap around and
  // compare would throw.
  return str.size( ) >= strTail.size( ) &&
         str.compare( str.size( ) - strTail.size( ), strTail.size( ),
                      strTail ) == 0;
}

// A whole number made of digits only, within [iMin, iMax].
bool readNumber( const std::string &str, int iMin, int iMax, int *pi )
{
  // Nine digits always fit an int, so the conversion cannot overflow. Signs and blanks are
  // refused, and on failure *pi keeps its value.
  if( str.empty( ) || str.size( ) > 9 ||
      str.find_first_not_of( "0123456789" ) != std::string::npos )
    return false;
  long l = std::strtol( str.c_str( ), nullptr, 10 );
  if( l < iMin || l > iMax )
    return false;
  *pi = (int)l;
  return true;
}

// Every line of the file that parse takes; false, with the reason, when the
// file cannot be read.
template <class ParseT>
bool readLines( const std::string &strFile, std::vector<SentDatagram> *sent,
                std::string *pstrError, ParseT parse )
{
  std::ifstream in( strFile );
  if( ! in )
  {
    *pstrError = "cannot read " + strFile;
    return false;
  }
  sent->clear( );
  // Reused for each line. A refused line may leave some fields changed, but a parser that returns
  // true has set all of them.
  SentDatagram datagram;
  for( std::string strLine; std::getline( in, strLine ); )
    if( parse( strLine, &datagram ) )
      sent->push_back( datagram );
  return true;
}

}  // namespace

// "CYCLE,STOPPED\tRecv TEAM_UNUM: TEXT"; team names may hold '_' themselves.
bool parseRclLine( const std::string &strLine, const std::string &strTeamLeft,
                   const std::string &strTeamRight, SentDatagram *sent )
{
  // Example: "120,0\tRecv My_Team_7: (dash 50)" gives cycle 120, stopped 0, team My_Team, number 7
  // and the text "(dash 50)".
  size_t iComma = strLine.find( ',' ), iTab = strLine.find( '\t' );
  if( iComma == std::string::npos || iTab == std::string::npos ||
      iTab < iComma || strLine.compare( iTab + 1, 5, "Recv " ) != 0 )
    return false;
  size_t iColon = strLine.find( ": ", iTab + 6 );
  if( iColon == std::string::npos )
    return false;
  std::string strWho = strLine.substr( iTab + 6, iColon - iTab - 6 );
  // The last underscore separates the number, so those inside the team name survive. A sender that
  // does not end in a number from 1 to 11 fails below.
  size_t      iUnder = strWho.rfind( '_' );
  if( iUnder == std::string::npos ||
      ! readNumber( strLine.substr( 0, iComma ), 0, 1000000000,
                    &sent->iCycle ) ||
      ! readNumber( strLine.substr( iComma + 1, iTab - iComma - 1 ), 0,
                    1000000000, &sent->iStopped ) ||
      ! readNumber( strWho.substr( iUnder + 1 ), 1, 11, &sent->iNumber ) )
    return false;
  std::string strTeam = strWho.substr( 0, iUnder );
  // An empty team name matches no line. If both names are equal, the left side wins.
  if( ! strTeamLeft.empty( ) && strTeam == strTeamLeft )
    sent->side = SIDE_LEFT;
  else if( ! strTeamRight.empty( ) && strTeam == strTeamRight )
    sent->side = SIDE_RIGHT;
  else
    return false;
  sent->strText = strLine.substr( iColon + 2 );
  return true;
}

// A line of a recording (Recording.h) that a player sent: the client P<n>
// (left) or O<n> (right).
bool parseMsgsLine( const std::string &strLine, SentDatagram *sent )
{
  RecordedDatagram   d;
  const std::string &strClient = d.strClient;
  // The parse has to run first because it fills d, to which strClient refers; the length test
  // likewise protects the access to the first character.
  if( ! parseRecordingLine( strLine, &d ) || d.bReceived || d.iCycle < 0 ||
      strClient.size( ) < 2 || ( strClient[0] != 'P' && strClient[0] != 'O' ) ||
      ! readNumber( strClient.substr( 1 ), 1, 11, &sent->iNumber ) )
    return false;  // also cycle -1: before the first step
  sent->iCycle = d.iCycle;
  sent->iStopped = 0;
  sent->side = strClient[0] == 'P' ? SIDE_LEFT : SIDE_RIGHT;
  sent->strText = d.strText;
  return true;
}

namespace
{

// Whether one of the datagram's top-level commands has one of the names;
// the texts of a say message nested inside do not count.
bool hasAnyCommand( const std::string                  &strText,
                    std::initializer_list<const char *> names )
{
  // In "(say (kick 5))(dash 50)" say and dash open at depth 0 and are compared, while kick opens
  // at depth 1 and is passed over.
  int iDepth = 0;
  for( size_t i = 0; i < strText.size( ); i++ )
  {
    // A surplus closing parenthesis does not push the depth below zero, so commands after it still
    // count as top level.
    if( strText[i] == ')' )
      iDepth = iDepth > 0 ? iDepth - 1 : 0;
    if( strText[i] != '(' )
      continue;
    // The increment also happens for nested parentheses that are skipped; otherwise their closing
    // ones would end the outer command too early.
    if( iDepth++ != 0 )
      continue;
    // The whole name is compared, so "turn_neck" does not pass for "turn".
    size_t      iEnd = strText.find_first_of( " ()", i + 1 );
    std::string strName = strText.substr( i + 1, iEnd == std::string::npos
                                                     ? std::string::npos
                                                     : iEnd - i - 1 );
    for( const char *strWanted : names )
      if( strName == strWanted )
        return true;
  }
  return false;
}

}  // namespace

bool hasBodyCommand( const std::string &strText )
{
  return hasAnyCommand( strText,
                        { "dash", "turn", "kick", "move", "catch", "tackle" } );
}

bool hasCommand( const std::string &strText, const char *strName )
{
  return hasAnyCommand( strText, { strName } );
}

bool CommandLog::readRcl( const std::string &strFile,
                          const std::string &strTeamLeft,
                          const std::string &strTeamRight,
                          std::string       *pstrError )
{
  // The lambda adds the team names, which readLines does not know about; its references hold
  // because readLines calls it before returning.
  return readLines( strFile, &m_sent, pstrError,
                    [&]( const std::string &strLine, SentDatagram *sent ) {
                      return parseRclLine( strLine, strTeamLeft, strTeamRight,
                                           sent );
                    } );
}

bool CommandLog::readMsgs( const std::string &strFile, std::string *pstrError )
{
  return readLines( strFile, &m_sent, pstrError, parseMsgsLine );
}

bool CommandLog::read( const std::string &strFile,
                       const std::string &strTeamLeft,
                       const std::string &strTeamRight, std::string *pstrError )
{
  // The comparison is case-sensitive.
  if( endsWith( strFile, ".rcl" ) )
    return readRcl( strFile, strTeamLeft, strTeamRight, pstrError );
  return readMsgs( strFile, pstrError );
}
