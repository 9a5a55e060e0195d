#include "MatchPage.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "FieldGeometry.h"
#include "PageTemplate.h"

namespace
{

// A record may hold any number; what lies this far off the field is drawn
// at the edge rather than overflowing the conversion.
const double MAX_METRES = 1000.0;

// Numbers per step before the players: cycle, stopped, mode, both scores,
// ball x and y; then four per player place (x, y, body, state).
const int HEAD_NUMBERS = 7;
const int PLAYER_NUMBERS = 4;
const int PLACES = 22;
// An empty place (a player not yet on the field).
const int NO_PLAYER = -1000000;

// A text from the record as a JavaScript string literal that is also safe
// inside a <script> element: everything but plain characters is escaped.
std::string jsString( const std::string &str )
{
  std::string strOut = "\"";
  for( unsigned char c : str )
  {
    if( std::isalnum( c ) || std::strchr( "_-. :+,", c ) != nullptr )
      strOut += (char)c;
    else
    {
      char strEscape[8];
      std::snprintf( strEscape, sizeof( strEscape ), "\\u%04x", c );
      strOut += strEscape;
    }
  }
  return strOut + "\"";
}

int modeIndex( std::vector<std::string> *modes, const std::string &strMode )
{
  auto it = std::find( modes->begin( ), modes->end( ), strMode );
  if( it != modes->end( ) )
    return (int)( it - modes->begin( ) );
  modes->push_back( strMode );
  return (int)modes->size( ) - 1;
}

// One step as the page keeps it.
std::vector<int> stepNumbers( const RecordedCycle &cycle, int iMode )
{
  std::vector<int> numbers( HEAD_NUMBERS + PLACES * PLAYER_NUMBERS, NO_PLAYER );
  int             *p = numbers.data( );
  p[0] = cycle.iCycle;
  p[1] = cycle.iStopped;
  p[2] = iMode;
  p[3] = cycle.iScoreLeft;
  p[4] = cycle.iScoreRight;
  p[5] = pageDecimetres( cycle.posBall.getX( ) );
  p[6] = pageDecimetres( cycle.posBall.getY( ) );
  for( const RecordedPlayer &player : cycle.players )
  {
    if( player.iNumber < 1 || player.iNumber > 11 ||
        ( player.side != SIDE_LEFT && player.side != SIDE_RIGHT ) )
      continue;
    int  iPlace = ( player.side == SIDE_LEFT ? 0 : 11 ) + player.iNumber - 1;
    int *q = p + HEAD_NUMBERS + iPlace * PLAYER_NUMBERS;
    q[0] = pageDecimetres( player.pos.getX( ) );
    q[1] = pageDecimetres( player.pos.getY( ) );
    q[2] = pageDegrees( player.angBody );
    q[3] = (int)( player.uState & 0xff );
  }
  return numbers;
}

// A stopped step that looks as the one before it adds nothing to watch
// (the steps before the kick-off while the players join are many).
bool sameScene( const std::vector<int> &a, const std::vector<int> &b )
{
  return a.size( ) == b.size( ) && a[0] == b[0] &&
         std::equal( a.begin( ) + 2, a.end( ), b.begin( ) + 2 );
}

void appendStep( const std::vector<int> &numbers, std::string *pstr )
{
  *pstr += '[';
  for( size_t i = 0; i < numbers.size( ); i++ )
  {
    if( i > 0 )
      *pstr += ',';
    *pstr += numbers[i] == NO_PLAYER ? "null" : std::to_string( numbers[i] );
  }
  *pstr += ']';
}

// The pitch's lines for the page, from the team's own geometry, so that the
// page draws the field the players believe in.
std::string pitchData( )
{
  char str[512];
  snprintf( str, sizeof( str ),
            "pitch: {halfLength: %g, halfWidth: %g, penaltyX: %g, "
            "penaltyHalfWidth: %g, goalAreaLength: %g, goalAreaHalfWidth: %g, "
            "circle: %g, goalHalfWidth: %g}",
            PITCH_HALF_LENGTH, PITCH_HALF_WIDTH, PENALTY_AREA_X,
            PENALTY_AREA_HALF_WIDTH, GOAL_AREA_LENGTH, GOAL_AREA_HALF_WIDTH,
            CENTRE_CIRCLE_RADIUS, GOAL_POST_FLAG_Y );
  return str;
}

}  // namespace

int pageDecimetres( double dMetres )
{
  double d = std::max( -MAX_METRES, std::min( MAX_METRES, dMetres ) );
  return (int)std::lround( d * 10.0 );
}

int pageDegrees( double dDegrees )
{
  if( ! std::isfinite( dDegrees ) )
    return 0;
  int iDegrees = (int)std::lround( std::remainder( dDegrees, 360.0 ) );
  return iDegrees <= -180 ? iDegrees + 360 : iDegrees;
}

bool writeMatchPage( const GameRecord &record, const std::string &strSource,
                     std::ostream &os )
{
  if( record.cycles( ).empty( ) )
    return false;
  std::vector<std::string> modes;
  std::string              strSteps;
  std::vector<int>         previous;
  for( const RecordedCycle &cycle : record.cycles( ) )
  {
    std::vector<int> numbers = stepNumbers(
        cycle, modeIndex( &modes, cycle.strPlayMode ) );
    if( cycle.iStopped > 0 && sameScene( numbers, previous ) )
      continue;
    if( ! strSteps.empty( ) )
      strSteps += ",\n";
    appendStep( numbers, &strSteps );
    previous.swap( numbers );
  }

  std::string strData = "var M = {\nsource: " + jsString( strSource ) +
                        ",\nteams: [" + jsString( record.teamLeft( ) ) + ", " +
                        jsString( record.teamRight( ) ) + "],\n" +
                        pitchData( ) + ",\nmodes: [";
  for( size_t i = 0; i < modes.size( ); i++ )
    strData += ( i > 0 ? ", " : "" ) + jsString( modes[i] );
  strData += "],\nf: [\n" + strSteps + "\n]};";

  const char *strTemplate = PAGE_TEMPLATE;
  const char *strMark = std::strstr( strTemplate, "@DATA@" );
  if( strMark == nullptr )
    return false;
  os.write( strTemplate, strMark - strTemplate );
  os << strData;
  os << ( strMark + std::strlen( "@DATA@" ) );
  return (bool)os;
}

bool writeMatchPageFile( const GameRecord &record, const std::string &strSource,
                         const std::string &strFile, std::string *pstrError )
{
  if( record.cycles( ).empty( ) )
  {
    *pstrError = "the record holds no step";
    return false;
  }
  std::ofstream out( strFile, std::ios::binary | std::ios::trunc );
  if( ! out || ! writeMatchPage( record, strSource, out ) || ! out.flush( ) )
  {
    *pstrError = "cannot write " + strFile;
    return false;
  }
  return true;
}
