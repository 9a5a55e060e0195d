/*
 * Reads team formations from a text file and turns them, together with the ball's position, into a
 * target position for a player. A formation gives each place a home position and a player type,
 * and each type its attraction to the ball and its range in x. readFormations filters the lines
 * and feeds them to FormationGroupReader, which builds a formation aside and stores it in the
 * shared table once its group is complete. The queries then reach that table through
 * getFormationTypeInfo, where FT_ILLEGAL selects the current formation. Bad indices are reported
 * and answered with an unknown position, PT_ILLEGAL or null.
 */
#include "Formations.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "Parse.h"
#include "Logger.h"

namespace
{
// Longest line of a formations file that is read; longer ones are dropped.
const size_t MAX_FORMATION_LINE = 255;

// Nine lines describe one formation.
const int LINES_PER_GROUP = 9;

// The full width in metres; getStrategicPosition halves it, because y is measured from the centre
// line to either side.
const double FIELD_WIDTH = 68.0;

// Places are array indices counted from 0, so MAX_PLAYERS_IN_FORMATION itself is already out of
// range.
bool isValidPlace( int iPlayer )
{
  return iPlayer >= 0 && iPlayer < MAX_PLAYERS_IN_FORMATION;
}

// PT_ILLEGAL passes as well: it is the type a new FormationTypeInfo gives its places, and looking
// up such a place must not be refused here.
bool isValidPlayerType( int iType )
{
  return iType >= PT_ILLEGAL && iType < MAX_PLAYER_TYPES;
}

// Guards the index into the formations table, both for numbers read from a file and for those
// given by callers.
bool isValidFormation( int iFormation )
{
  return iFormation >= FT_ILLEGAL && iFormation < MAX_FORMATION_TYPES;
}

// Lines without content: empty, only white space, or a "#" as the very
// first character (a "#" after blanks is not a comment).
bool isIgnoredLine( const std::string &strLine )
{
  if( strLine.empty( ) || strLine[0] == '#' )
    return true;
  // The cast is needed because isspace is undefined for negative values, which a plain char can
  // hold for non-ASCII bytes.
  for( char c : strLine )
    if( ! std::isspace( static_cast<unsigned char>( c ) ) )
      return false;
  return true;
}

// Formats through snprintf so that the precision comes from strFormat and the stream's own
// settings stay untouched. strFormat must hold exactly one conversion, for a double; text beyond
// 63 characters is cut off.
void writeFormatted( std::ostream &os, const char *strFormat, double d )
{
  char strBuf[64];
  snprintf( strBuf, sizeof( strBuf ), strFormat, d );
  os << strBuf;
}

// The same for a conversion that takes an int; the type of the argument selects the overload, so
// it must match the format.
void writeFormatted( std::ostream &os, const char *strFormat, int i )
{
  char strBuf[64];
  snprintf( strBuf, sizeof( strBuf ), strFormat, i );
  os << strBuf;
}

// Stands for "no position" in the results of getPosHome and getStrategicPosition; callers have to
// test for it before calculating with the coordinates.
const VecPosition posUnknown( UnknownDoubleValue, UnknownDoubleValue );
}

/*****************************************************************************/
/*                            PlayerTypeInfo                                 */
/*****************************************************************************/

PlayerTypeInfo::PlayerTypeInfo( )
{
  setValues( PT_ILLEGAL, UnknownDoubleValue, UnknownDoubleValue,
             UnknownDoubleValue, UnknownDoubleValue, false );
}

PlayerTypeInfo::PlayerTypeInfo( PlayerT pt, double dAttractionX,
                                double dAttractionY, double dMinimalX,
                                double dMaximalX, bool bBehind )
{
  setValues( pt, dAttractionX, dAttractionY, dMinimalX, dMaximalX, bBehind );
}

// Stores the values unchecked and gives true in every case; that the minimum does not exceed the
// maximum is left to the caller.
bool PlayerTypeInfo::setValues( PlayerT pt, double dAttractionX,
                                double dAttractionY, double dMinimalX,
                                double dMaximalX, bool bBehind )
{
  playerType = pt;
  dAttrX = dAttractionX;
  dAttrY = dAttractionY;
  dMinX = dMinimalX;
  dMaxX = dMaximalX;
  bBehindBall = bBehind;
  return true;
}

void PlayerTypeInfo::show( std::ostream &os ) const
{
  os << "(" << playerType << ", " << dAttrX << ", " << dAttrY << ", " << dMinX
     << ", " << dMaxX << ", " << ( bBehindBall ? 1 : 0 ) << ")" << std::endl;
}

bool PlayerTypeInfo::setPlayerType( PlayerT pt )
{
  playerType = pt;
  return true;
}
PlayerT PlayerTypeInfo::getPlayerType( ) const
{
  return playerType;
}
bool PlayerTypeInfo::setAttrX( double d )
{
  dAttrX = d;
  return true;
}
double PlayerTypeInfo::getAttrX( ) const
{
  return dAttrX;
}
bool PlayerTypeInfo::setAttrY( double d )
{
  dAttrY = d;
  return true;
}
double PlayerTypeInfo::getAttrY( ) const
{
  return dAttrY;
}
bool PlayerTypeInfo::setMinX( double d )
{
  dMinX = d;
  return true;
}
double PlayerTypeInfo::getMinX( ) const
{
  return dMinX;
}
bool PlayerTypeInfo::setMaxX( double d )
{
  dMaxX = d;
  return true;
}
double PlayerTypeInfo::getMaxX( ) const
{
  return dMaxX;
}
bool PlayerTypeInfo::setBehindBall( bool b )
{
  bBehindBall = b;
  return true;
}
bool PlayerTypeInfo::getBehindBall( ) const
{
  return bBehindBall;
}

/*****************************************************************************/
/*                           FormationTypeInfo                               */
/*****************************************************************************/

FormationTypeInfo::FormationTypeInfo( ) : formationType( FT_ILLEGAL )
{
  for( int i = 0; i < MAX_PLAYERS_IN_FORMATION; i++ )
  {
    // Every place starts at the centre spot without a usable type, so a formation that was never
    // read still has defined contents.
    posHome[i] = VecPosition( 0, 0 );
    playerType[i] = PT_ILLEGAL;
  }
}

bool FormationTypeInfo::setFormationType( FormationT type )
{
  formationType = type;
  return true;
}

FormationT FormationTypeInfo::getFormationType( ) const
{
  return formationType;
}

// As in the other setters by place, a bad index is reported and leaves the formation unchanged.
bool FormationTypeInfo::setPosHome( VecPosition pos, int iPlayer )
{
  if( ! isValidPlace( iPlayer ) )
  {
    ERROR_LINE << "illegal player index " << iPlayer;
    return false;
  }
  posHome[iPlayer] = pos;
  return true;
}

bool FormationTypeInfo::setXPosHome( double dX, int iPlayer )
{
  if( ! isValidPlace( iPlayer ) )
  {
    ERROR_LINE << "illegal player index " << iPlayer;
    return false;
  }
  posHome[iPlayer].setX( dX );
  return true;
}

bool FormationTypeInfo::setYPosHome( double dY, int iPlayer )
{
  if( ! isValidPlace( iPlayer ) )
  {
    ERROR_LINE << "illegal player index " << iPlayer;
    return false;
  }
  posHome[iPlayer].setY( dY );
  return true;
}

// Gives posUnknown for a bad index, which the caller can tell apart from a real home position such
// as (0, 0).
VecPosition FormationTypeInfo::getPosHome( int iPlayer ) const
{
  if( ! isValidPlace( iPlayer ) )
  {
    ERROR_LINE << "illegal player index " << iPlayer;
    return posUnknown;
  }
  return posHome[iPlayer];
}

// Both the place and the type are checked before the store, since the stored type later serves as
// an index into playerTypeInfo.
bool FormationTypeInfo::setPlayerType( PlayerT type, int iPlayer )
{
  if( ! isValidPlace( iPlayer ) || ! isValidPlayerType( type ) )
  {
    ERROR_LINE << "illegal player index " << iPlayer << " or type " << type;
    return false;
  }
  playerType[iPlayer] = type;
  return true;
}

PlayerT FormationTypeInfo::getPlayerType( int iPlayer ) const
{
  if( ! isValidPlace( iPlayer ) )
  {
    ERROR_LINE << "illegal player index " << iPlayer;
    return PT_ILLEGAL;
  }
  return playerType[iPlayer];
}

bool FormationTypeInfo::setPlayerTypeInfo( PlayerTypeInfo info,
                                           int            iPlayerType )
{
  if( ! isValidPlayerType( iPlayerType ) )
  {
    ERROR_LINE << "illegal player type " << iPlayerType;
    return false;
  }
  playerTypeInfo[iPlayerType] = info;
  return true;
}

// Reuses the const overload so that the range check exists once. Casting const away is allowed
// because this object is not const here. The pointer leads into this formation, may be null, and
// changes made through it take effect directly.
PlayerTypeInfo *FormationTypeInfo::getPlayerTypeInfo( int iPlayerType )
{
  const FormationTypeInfo *self = this;
  return const_cast<PlayerTypeInfo *>( self->getPlayerTypeInfo( iPlayerType ) );
}

const PlayerTypeInfo *
FormationTypeInfo::getPlayerTypeInfo( int iPlayerType ) const
{
  if( ! isValidPlayerType( iPlayerType ) )
  {
    ERROR_LINE << "illegal player type " << iPlayerType;
    return nullptr;
  }
  return &playerTypeInfo[iPlayerType];
}

// Goes from the place to its type and from there to the type's values, so players of the same type
// share one set within a formation.
const PlayerTypeInfo *
FormationTypeInfo::getPlayerTypeInfoOfPlayer( int iPlayer ) const
{
  if( ! isValidPlace( iPlayer ) )
  {
    ERROR_LINE << "illegal "
               << "player index " << iPlayer;
    return nullptr;
  }
  return getPlayerTypeInfo( playerType[iPlayer] );
}

void FormationTypeInfo::show( std::ostream &os ) const
{
  for( int i = 0; i < MAX_PLAYERS_IN_FORMATION; i++ )
    writeFormatted( os, "%3.2f ", posHome[i].getX( ) );
  os << std::endl;
  for( int i = 0; i < MAX_PLAYERS_IN_FORMATION; i++ )
    writeFormatted( os, "%3.2f ", posHome[i].getY( ) );
  os << std::endl;
  for( int i = 0; i < MAX_PLAYERS_IN_FORMATION; i++ )
    writeFormatted( os, "%5d ", static_cast<int>( playerType[i] ) );
  os << std::endl;
  for( int i = 0; i < MAX_PLAYER_TYPES; i++ )
    writeFormatted( os, "%3.2f ", playerTypeInfo[i].getAttrX( ) );
  os << std::endl;
  for( int i = 0; i < MAX_PLAYER_TYPES; i++ )
    writeFormatted( os, "%3.2f ", playerTypeInfo[i].getAttrY( ) );
  os << std::endl;
  for( int i = 0; i < MAX_PLAYER_TYPES; i++ )
    writeFormatted( os, "%5d ", playerTypeInfo[i].getBehindBall( ) ? 1 : 0 );
  os << std::endl;
  for( int i = 0; i < MAX_PLAYER_TYPES; i++ )
    writeFormatted( os, "%3.2f ", playerTypeInfo[i].getMinX( ) );
  os << std::endl;
  for( int i = 0; i < MAX_PLAYER_TYPES; i++ )
    writeFormatted( os, "%3.2f ", playerTypeInfo[i].getMaxX( ) );
  os << std::endl;
}

/*****************************************************************************/
/*                               Formations                                  */
/*****************************************************************************/

Formations::Formations( const char *strFile, FormationT curFt, int iNr )
  : curFormation( FT_ILLEGAL ), iPlayerInFormation( 0 )
{
  if( strFile == nullptr || strFile[0] == '\0' )
  {
    ERROR_LINE << "No Filename given";
    return;
  }
  // A failed read is only reported; the formation and the player's place are still set below, and
  // formations not read keep their defaults.
  if( ! readFormations( strFile ) )
    ERROR_LINE << "Error reading file " << strFile;
  setFormation( curFt );
  setPlayerInFormation( iNr );
}

namespace
{
// Collects the nine lines of one group and hands the formation over only
// when the group is complete and valid, so a bad group changes nothing.
class FormationGroupReader
{
  // Not copied: the name must stay valid as long as the reader is used.
  const char       *m_strFile;
  // Counts from 0 to 8 and names the line expected next; 0 also means that no group is open.
  int               m_iLineInGroup = 0;
  int               m_iFirstLine = 0;
  int               m_iFormation = FT_ILLEGAL;
  // Set by the first bad line of a group. The remaining lines are then counted but not parsed, and
  // the first line of the next group clears it.
  bool              m_bSkip = false;
  FormationTypeInfo m_info;

  void report( int iLineNr, const char *strWhat ) const
  {
    ERROR_LINE << "file '" << m_strFile << "' line " << iLineNr << ": "
               << strWhat << "; formation group skipped";
  }

  // Each call gets the address of the pointer, so that successive calls can move along the line;
  // only this method's copy of the pointer changes.
  static void readPlayerDoubles( char *strLine, double dValues[] )
  {
    for( int i = 0; i < MAX_PLAYERS_IN_FORMATION; i++ )
      dValues[i] = Parse::parseFirstDouble( &strLine );
  }

  void parseLine( char *strLine, int iLineNr )
  {
    double dValues[MAX_PLAYERS_IN_FORMATION];
    switch( m_iLineInGroup )
    {
      case 0:
        m_iFormation = Parse::parseFirstInt( &strLine );
        // This check also protects addLine, which later uses m_iFormation as an array index
        // without testing it again.
        if( ! isValidFormation( m_iFormation ) )
        {
          report( iLineNr, "formation number out of range" );
          m_bSkip = true;
          return;
        }
        m_info.setFormationType( static_cast<FormationT>( m_iFormation ) );
        return;
      case 1:
      case 2:
        readPlayerDoubles( strLine, dValues );
        for( int i = 0; i < MAX_PLAYERS_IN_FORMATION; i++ )
          if( m_iLineInGroup == 1 )
            m_info.setXPosHome( dValues[i], i );
          else
            m_info.setYPosHome( dValues[i], i );
        return;
      case 3:
        for( int i = 0; i < MAX_PLAYERS_IN_FORMATION; i++ )
        {
          // Kept as an int until it has been checked, so that no out-of-range number is cast to
          // PlayerT.
          int iType = Parse::parseFirstInt( &strLine );
          if( ! isValidPlayerType( iType ) )
          {
            report( iLineNr, "player type out of range" );
            m_bSkip = true;
            return;
          }
          m_info.setPlayerType( static_cast<PlayerT>( iType ), i );
        }
        return;
      default: parseTypeLine( strLine ); return;
    }
  }

  // Lines 5 to 9 hold one value for each of the nine player types.
  void parseTypeLine( char *strLine )
  {
    for( int i = 0; i < MAX_PLAYER_TYPES; i++ )
    {
      PlayerTypeInfo *info = m_info.getPlayerTypeInfo( i );
      // The type's number is its column in the line. It is set again on each of the five lines,
      // which does no harm and makes none of them depend on another.
      info->setPlayerType( static_cast<PlayerT>( i ) );
      if( m_iLineInGroup == 6 )
      {
        // Only 1 means that the type stays behind the ball; any other number counts as no.
        info->setBehindBall( Parse::parseFirstInt( &strLine ) == 1 );
        continue;
      }
      double d = Parse::parseFirstDouble( &strLine );
      switch( m_iLineInGroup )
      {
        case 4: info->setAttrX( d ); break;
        case 5: info->setAttrY( d ); break;
        case 7: info->setMinX( d ); break;
        default: info->setMaxX( d ); break;
      }
    }
  }

public:
  explicit FormationGroupReader( const char *strFile ) : m_strFile( strFile ) {}

  // Takes the next line of a group. An unreadable line is passed as null:
  // it keeps its place so that the following lines are not shifted, but
  // the group it belongs to is dropped.
  void addLine( char *strLine, int iLineNr, FormationTypeInfo formations[] )
  {
    if( m_iLineInGroup == 0 )
    {
      // Starts from defaults so that nothing of the previous group, finished or skipped, shows up
      // in this one.
      m_info = FormationTypeInfo( );
      m_iFirstLine = iLineNr;
      m_bSkip = false;
    }
    if( strLine == nullptr )
      m_bSkip = true;
    else if( ! m_bSkip )
      parseLine( strLine, iLineNr );

    // Skipped lines count too, which keeps the groups aligned: after an error in the fourth line,
    // the other five are still used up and the tenth opens the next group.
    if( ++m_iLineInGroup == LINES_PER_GROUP )
    {
      // Without a skip the first line was parsed, so m_iFormation is valid. If a file describes a
      // formation twice, the later group replaces the earlier one.
      if( ! m_bSkip )
        formations[m_iFormation] = m_info;
      m_iLineInGroup = 0;
    }
  }

  // To be called once after the last line; a group still open then was never stored, and the
  // report names the line where it began.
  void finish( ) const
  {
    if( m_iLineInGroup != 0 )
      report( m_iFirstLine, "group incomplete at end of file" );
  }
};
}

// False means that the file could not be opened or read. Bad groups are only reported and still
// give true, and formations they describe keep their former values. Groups stored before a read
// error remain.
bool Formations::readFormations( const char *strFile )
{
  const char   *strName = ( strFile == nullptr ) ? "" : strFile;
  std::ifstream in( strName );
  if( ! in )
  {
    ERROR_LINE << "Could not open file '" << strName << "'";
    return false;
  }

  FormationGroupReader reader( strName );
  std::string          strLine;
  int                  iLineNr = 0;
  while( std::getline( in, strLine ) )
  {
    iLineNr++;
    // Lines ending in CR LF keep the CR after getline. It is removed before the length is tested,
    // so 255 characters plus a CR are still accepted.
    if( ! strLine.empty( ) && strLine.back( ) == '\r' )
      strLine.pop_back( );
    bool bTooLong = strLine.size( ) > MAX_FORMATION_LINE;
    if( bTooLong )
      ERROR_LINE << "file '" << strName << "' line " << iLineNr
                 << " is longer than " << MAX_FORMATION_LINE
                 << " characters; skipped";
    // Ignored lines never reach the reader and take no place in a group, so comments and blank
    // lines may stand between its nine lines.
    if( isIgnoredLine( strLine ) )
      continue;
    // The line is not empty here, so &strLine[0] points to real text; it stays valid only until
    // the next getline.
    reader.addLine( bTooLong ? nullptr : &strLine[0], iLineNr, formations );
  }
  // a folder opens like a file but fails at the first read
  if( in.bad( ) )
  {
    ERROR_LINE << "Could not read file '" << strName << "'";
    return false;
  }
  reader.finish( );
  return true;
}

// strCaller names the calling method in the report, because a report made here would otherwise
// point to this helper. The result points into the table and is null for an invalid formation.
const FormationTypeInfo *
Formations::getFormationTypeInfo( FormationT ft, const char *strCaller ) const
{
  if( ft == FT_ILLEGAL )
    ft = curFormation;
  if( ! isValidFormation( ft ) )
  {
    ErrorLine( strCaller ) << "illegal formation " << ft;
    return nullptr;
  }
  return &formations[ft];
}

// Shifts the home position by a share of the ball's position, then applies the limits in turn,
// later ones overriding earlier ones. With home (-10, 10), attractions 0.5 and 0.25 and the ball
// at (20, -20), x is -10 + 10 = 0 and y is 10 - 5 = 5 before any limit. Gives posUnknown when the
// formation or player is invalid.
VecPosition Formations::getStrategicPosition( int iPlayer, VecPosition posBall,
                                              double dMaxXInPlayMode,
                                              bool /*bInBallPossession*/,
                                              double     dMaxYPercentage,
                                              FormationT ft ) const
{
  const FormationTypeInfo *info = getFormationTypeInfo( ft,
                                                        __PRETTY_FUNCTION__ );
  if( info == nullptr )
    return posUnknown;
  if( ! isValidPlace( iPlayer ) )
  {
    ERROR_LINE << "illegal player index " << iPlayer;
    return posUnknown;
  }
  const PlayerTypeInfo *ptInfo = info->getPlayerTypeInfoOfPlayer( iPlayer );
  if( ptInfo == nullptr )
    return posUnknown;
  VecPosition posHome = info->getPosHome( iPlayer );

  double y = posHome.getY( ) + ptInfo->getAttrY( ) * posBall.getY( );
  double x = posHome.getX( ) + ptInfo->getAttrX( ) * posBall.getX( );

  // dMaxYPercentage is a fraction of the half width, not a number up to 100: 0.8 gives 0.5 * 0.8 *
  // 68 = 27.2, so a y of -30 becomes -27.2.
  double dMaxY = 0.5 * dMaxYPercentage * FIELD_WIDTH;
  if( std::fabs( y ) > dMaxY )
    y = sign( y ) * dMaxY;

  // Pulls x back to the ball's, for example from 0 to -5 with the ball at -5. The type's minimum
  // is applied afterwards and can put the player ahead of the ball again.
  if( ptInfo->getBehindBall( ) && posBall.getX( ) < x )
    x = posBall.getX( );

  if( x > ptInfo->getMaxX( ) )
    x = ptInfo->getMaxX( );
  else if( x < ptInfo->getMinX( ) )
    x = ptInfo->getMinX( );

  // The play mode's limit (offside line, kick-off) overrides the minimum.
  if( x > dMaxXInPlayMode )
    x = dMaxXInPlayMode;

  return VecPosition( x, y );
}

// An illegal formation is refused and the current one stays in force.
bool Formations::setFormation( FormationT formation )
{
  if( ! isValidFormation( formation ) )
  {
    ERROR_LINE << "illegal formation " << formation;
    return false;
  }
  curFormation = formation;
  return true;
}

FormationT Formations::getFormation( ) const
{
  return curFormation;
}

// A refused number leaves the former place, which is 0 after construction.
bool Formations::setPlayerInFormation( int iNumber )
{
  if( ! isValidPlace( iNumber ) )
  {
    ERROR_LINE << "illegal player index " << iNumber;
    return false;
  }
  iPlayerInFormation = iNumber;
  return true;
}

// OBJECT_ILLEGAL asks for the agent's own place. For another object the index comes straight from
// SoccerTypes and is not checked against the formation's range.
int Formations::getPlayerInFormation( ObjectT obj ) const
{
  if( obj == OBJECT_ILLEGAL )
    return iPlayerInFormation;
  return SoccerTypes::getIndex( obj );
}

PlayerT Formations::getPlayerType( ObjectT obj, FormationT ft ) const
{
  int iIndex = SoccerTypes::getIndex( obj );
  // Checked before the call below, because that overload reads -1 as the agent's own place and
  // would answer for the wrong player.
  if( ! isValidPlace( iIndex ) )
  {
    ERROR_LINE << "object " << obj << " has no place in a formation";
    return PT_ILLEGAL;
  }
  return getPlayerType( iIndex, ft );
}

// An index of -1 stands for the place set by setPlayerInFormation, and FT_ILLEGAL for the current
// formation. PT_ILLEGAL is returned for an invalid argument, but also for a place that holds no
// other type.
PlayerT Formations::getPlayerType( int iIndex, FormationT ft ) const
{
  const FormationTypeInfo *info = getFormationTypeInfo( ft,
                                                        __PRETTY_FUNCTION__ );
  if( info == nullptr )
    return PT_ILLEGAL;
  if( iIndex == -1 )
    iIndex = iPlayerInFormation;
  if( ! isValidPlace( iIndex ) )
  {
    ERROR_LINE << "illegal player index " << iIndex;
    return PT_ILLEGAL;
  }
  return info->getPlayerType( iIndex );
}

// Writes the whole table, including formations that still hold defaults, and leaves the last line
// without a line end.
void Formations::show( std::ostream &os ) const
{
  for( int i = 0; i < MAX_FORMATION_TYPES; i++ )
    formations[i].show( os );
  os << "Current formation: " << curFormation << std::endl
     << "Player nr in formation: " << iPlayerInFormation;
}
