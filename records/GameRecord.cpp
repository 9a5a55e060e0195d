/*
 * Turns a recorded match into a list of steps that can be looked up by cycle and stopped count.
 * read() picks the reader by the file's ending: readRcg() makes a step from each show line and
 * stamps it with the mode and score of earlier lines, while readTruth() gathers neighbouring rows
 * of the same step. Both discard the previous record once the new file is accepted, and both count
 * malformed steps or rows instead of giving up. at() needs the steps in ascending order, as the
 * file gave them. The team frame functions turn a step around for the right side.
 */
#include "GameRecord.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace
{

// Lists nest three deep in a show line; anything deeper is not a game log.
const int MAX_DEPTH = 6;

// One parenthesised expression: an atom or a list of expressions.
struct SExp
{
  // Decides which of the other two members holds the content. An empty list has no items, so the
  // readers check the size before they index.
  bool              bList = false;
  std::string       strAtom;
  std::vector<SExp> items;
};

void skipBlanks( const std::string &str, size_t *pi )
{
  while( *pi < str.size( ) && ( str[*pi] == ' ' || str[*pi] == '\t' ||
                                str[*pi] == '\r' || str[*pi] == '\n' ) )
    ++*pi;
}

// On success *pi stands just behind the expression. The end of the text, or a ')' where an
// expression should start, gives false.
bool parseSExp( const std::string &str, size_t *pi, SExp *exp, int iDepth )
{
  skipBlanks( str, pi );
  if( *pi >= str.size( ) || str[*pi] == ')' )
    return false;
  if( str[*pi] != '(' )
  {
    size_t iStart = *pi;
    // Between quotes, blanks and parentheses belong to the atom, and the quotes stay in it. An
    // unclosed quote swallows the rest of the text, so the surrounding list then fails for want of
    // its ')'.
    bool   bQuoted = false;
    while( *pi < str.size( ) )
    {
      char c = str[*pi];
      if( c == '"' )
        bQuoted = ! bQuoted;
      else if( ! bQuoted && ( c == ' ' || c == '(' || c == ')' ) )
        break;
      ++*pi;
    }
    exp->strAtom = str.substr( iStart, *pi - iStart );
    return true;
  }
  // Bounds the recursion on malformed input. The outermost list has depth 0, so six nested lists
  // pass and a seventh is refused.
  if( iDepth >= MAX_DEPTH )
    return false;
  exp->bList = true;
  ++*pi;
  while( true )
  {
    skipBlanks( str, pi );
    if( *pi >= str.size( ) )
      return false;
    if( str[*pi] == ')' )
    {
      ++*pi;
      return true;
    }
    // The item is appended first and parsed in place, so a failure leaves a partly filled list
    // that must not be used.
    exp->items.emplace_back( );
    if( ! parseSExp( str, pi, &exp->items.back( ), iDepth + 1 ) )
      return false;
  }
}

bool toDouble( const SExp &exp, double *pd )
{
  if( exp.bList || exp.strAtom.empty( ) )
    return false;
  char *pEnd = nullptr;
  *pd = std::strtod( exp.strAtom.c_str( ), &pEnd );
  // The whole atom must be consumed, so "0.3x" fails. The finite test is needed because strtod
  // also accepts "nan" and "inf".
  return *pEnd == '\0' && std::isfinite( *pd );
}

bool toInt( const SExp &exp, long *pl )
{
  if( exp.bList || exp.strAtom.empty( ) )
    return false;
  // With this base a leading zero means octal: "010" gives 8, and "08" is refused.
  char *pEnd = nullptr;
  // base 0 reads the state flags, which the log writes in hex (0x1)
  *pl = std::strtol( exp.strAtom.c_str( ), &pEnd, 0 );
  return *pEnd == '\0';
}

// Reads iCount numbers of exp.items from iFirst on.
bool readNumbers( const SExp &exp, size_t iFirst, size_t iCount, double *ad )
{
  // Checked up front so that the loop cannot run past the list. On a later failure the first
  // entries of ad may already be written.
  if( exp.items.size( ) < iFirst + iCount )
    return false;
  for( size_t i = 0; i < iCount; i++ )
    if( ! toDouble( exp.items[iFirst + i], &ad[i] ) )
      return false;
  return true;
}

// "((b) X Y VX VY)"
bool readBall( const SExp &exp, RecordedCycle *cycle )
{
  double ad[4];
  // Item 0 is the "(b)" itself. The cycle is changed only when all four numbers were read.
  if( ! readNumbers( exp, 1, 4, ad ) )
    return false;
  cycle->posBall = VecPosition( ad[0], ad[1] );
  cycle->velBall = VecPosition( ad[2], ad[3] );
  return true;
}

// "((l 1) TYPE STATE X Y VX VY BODY NECK [PX PY] (v h 90) (s STA ...) ...)"
bool readPlayer( const SExp &exp, RecordedPlayer *player )
{
  // The caller passes only parts whose first item is a list, so this access is valid.
  const SExp &id = exp.items[0];
  long        lNumber = 0, lType = 0, lState = 0;
  // Each size test stands before the accesses that depend on it. Nine items are the least: the id,
  // type, state and six numbers.
  if( id.items.size( ) != 2 || id.items[0].bList ||
      ( id.items[0].strAtom != "l" && id.items[0].strAtom != "r" ) ||
      ! toInt( id.items[1], &lNumber ) || lNumber < 1 || lNumber > 11 ||
      exp.items.size( ) < 9 || ! toInt( exp.items[1], &lType ) ||
      ! toInt( exp.items[2], &lState ) || lState < 0 )
    return false;
  double ad[6];
  if( ! readNumbers( exp, 3, 6, ad ) )
    return false;
  player->side = id.items[0].strAtom == "l" ? SIDE_LEFT : SIDE_RIGHT;
  player->iNumber = (int)lNumber;
  player->iType = (int)lType;
  player->uState = (unsigned)lState;
  player->pos = VecPosition( ad[0], ad[1] );
  player->vel = VecPosition( ad[2], ad[3] );
  player->angBody = ad[4];
  player->angNeck = ad[5];
  // The optional parts are found by name, not by place, because the pointing pair may or may not
  // precede them. Without an "s" part dStamina keeps its initial value.
  for( size_t i = 9; i < exp.items.size( ); i++ )
  {
    const SExp &part = exp.items[i];
    double      dStamina;
    if( part.bList && part.items.size( ) >= 2 && ! part.items[0].bList &&
        part.items[0].strAtom == "s" && toDouble( part.items[1], &dStamina ) )
      player->dStamina = dStamina;
  }
  return true;
}

bool startsWith( const std::string &str, const char *strPrefix )
{
  // compare clips the range to the string's length, so a line shorter than the prefix is simply
  // unequal.
  return str.compare( 0, std::char_traits<char>::length( strPrefix ),
                      strPrefix ) == 0;
}

// The number under the name in a line of (name value) pairs, as in the
// server_param and player_type lines.
bool namedNumber( const SExp &exp, const char *strName, double *pd )
{
  // The first pair with the name decides: if its value is not a number the result is false, even
  // if a later pair would fit.
  for( const SExp &part : exp.items )
    if( part.bList && part.items.size( ) == 2 && ! part.items[0].bList &&
        part.items[0].strAtom == strName )
      return toDouble( part.items[1], pd );
  return false;
}

// "(player_type (id 3)(player_size 0.3)(kickable_margin 0.72)...)"
bool readPlayerType( const std::string &strLine, RecordedPlayerType *type )
{
  SExp   exp;
  size_t i = 0;
  double dId;
  // The range of the id is checked before it is cast to int. A type lacking any of the three
  // values is refused, since kickableDistance adds up the sizes.
  if( ! parseSExp( strLine, &i, &exp, 0 ) || ! namedNumber( exp, "id", &dId ) ||
      dId < 0 || dId >= 1000 ||
      ! namedNumber( exp, "player_size", &type->dPlayerSize ) ||
      ! namedNumber( exp, "kickable_margin", &type->dKickableMargin ) )
    return false;
  type->iId = (int)dId;
  return true;
}

// The cycle of a step that follows the step before: a repeated cycle is a
// stopped step.
void numberStep( const std::vector<RecordedCycle> &cycles,
                 RecordedCycle                    *cycle )
{
  // Cycles 5, 5, 5, 6 are given the stopped counts 0, 1, 2, 0.
  cycle->iStopped = 0;
  if( ! cycles.empty( ) && cycles.back( ).iCycle == cycle->iCycle )
    cycle->iStopped = cycles.back( ).iStopped + 1;
}

// A whole field as a number, or false.
bool fieldToDouble( const std::string &str, double *pd )
{
  // Needed because strtod on an empty string stops at the terminator at once and would pass for a
  // valid 0.
  if( str.empty( ) )
    return false;
  char *pEnd = nullptr;
  *pd = std::strtod( str.c_str( ), &pEnd );
  return *pEnd == '\0' && std::isfinite( *pd );
}

// Nine digits at the most: no overflow of an int.
bool fieldToInt( const std::string &str, int *pi )
{
  // A minus sign is accepted and counts as one of the nine characters, so callers check the range
  // themselves. Unlike toInt this reads base 10 only.
  if( str.empty( ) || str.size( ) > 9 )
    return false;
  char *pEnd = nullptr;
  *pi = (int)std::strtol( str.c_str( ), &pEnd, 10 );
  return *pEnd == '\0';
}

// "l3", "r11"
bool readPlayerName( const std::string &str, RecordedPlayer *player )
{
  if( str.size( ) < 2 || ( str[0] != 'l' && str[0] != 'r' ) ||
      ! fieldToInt( str.substr( 1 ), &player->iNumber ) ||
      player->iNumber < 1 || player->iNumber > 11 )
    return false;
  player->side = str[0] == 'l' ? SIDE_LEFT : SIDE_RIGHT;
  return true;
}

// "<x> <y> <vx> <vy>" from field iFirst on.
bool readMotion( const std::string *aField, int iFirst, VecPosition *pos,
                 VecPosition *vel )
{
  // The numbers are collected here first, so pos and vel stay untouched unless all four are valid.
  double ad[4];
  for( int i = 0; i < 4; i++ )
    if( ! fieldToDouble( aField[iFirst + i], &ad[i] ) )
      return false;
  *pos = VecPosition( ad[0], ad[1] );
  *vel = VecPosition( ad[2], ad[3] );
  return true;
}

}  // namespace

const RecordedPlayer *RecordedCycle::player( SideT side, int iNumber ) const
{
  // The returned pointer refers into players and is valid only as long as that vector is not
  // changed.
  for( const RecordedPlayer &p : players )
    if( p.side == side && p.iNumber == iNumber )
      return &p;
  return nullptr;
}

bool parseRcgShow( const std::string &strLine, RecordedCycle *cycle )
{
  SExp   exp;
  size_t i = 0;
  long   lCycle = 0;
  // The tests run from left to right: list and size are settled before items 0 and 1 are read.
  if( ! parseSExp( strLine, &i, &exp, 0 ) || ! exp.bList ||
      exp.items.size( ) < 3 || exp.items[0].bList ||
      exp.items[0].strAtom != "show" || ! toInt( exp.items[1], &lCycle ) ||
      lCycle < 0 )
    return false;
  cycle->iCycle = (int)lCycle;
  // Allows a cycle object to be reused; mode, score and stopped count are left for the caller to
  // fill in.
  cycle->players.clear( );
  bool bBall = false;
  for( size_t j = 2; j < exp.items.size( ); j++ )
  {
    const SExp &part = exp.items[j];
    if( ! part.bList || part.items.empty( ) || ! part.items[0].bList )
      continue;  // (pm ..), (tm ..) and the like
    const SExp &id = part.items[0];
    if( id.items.size( ) == 1 && id.items[0].strAtom == "b" )
      bBall = readBall( part, cycle );
    else
    {
      RecordedPlayer player;
      // A part that starts with a list but is neither ball nor valid player refuses the whole
      // line, so no step is stored with a player missing unnoticed.
      if( ! readPlayer( part, &player ) )
        return false;
      if( player.uState != 0 )  // 0: the place is empty
        cycle->players.push_back( player );
    }
  }
  // A step without a readable ball is not accepted.
  return bBall;
}

// "<cycle> <stopped> <obj> <x> <y> <vx> <vy> <body> <neck> <stamina> <type>
// <state>", plus the stand-in's "<cycle> <stopped> m <mode> <left> <right>"
// with six dashes and "<cycle> <stopped> t <team left> <team right>" with
// seven, a team not there yet written "-".
bool parseTruthLine( const std::string &strLine, TruthLine *row )
{
  // The dashes bring the shorter rows to the same length: a mode row has 6 fields plus 6 dashes, a
  // team row 5 plus 7. One count therefore fits each kind and catches lines that were cut off.
  const int          FIELDS = 12;
  std::istringstream is( strLine );
  std::string        aField[FIELDS], strExtra;
  int                n = 0;
  // The bound is tested before the read, so nothing is written past the array; a thirteenth field
  // is caught by strExtra below.
  while( n < FIELDS && is >> aField[n] )
    ++n;
  if( n != FIELDS || is >> strExtra )
    return false;
  *row = TruthLine( );
  if( ! fieldToInt( aField[0], &row->iCycle ) || row->iCycle < 0 ||
      ! fieldToInt( aField[1], &row->iStopped ) || row->iStopped < 0 )
    return false;
  const std::string &strObject = aField[2];
  if( strObject == "m" )
  {
    row->kind = TruthLine::ROW_MODE;
    row->strPlayMode = aField[3];
    return fieldToInt( aField[4], &row->iScoreLeft ) &&
           fieldToInt( aField[5], &row->iScoreRight );
  }
  if( strObject == "t" )
  {
    row->kind = TruthLine::ROW_TEAMS;
    row->strTeamLeft = aField[3] == "-" ? "" : aField[3];
    row->strTeamRight = aField[4] == "-" ? "" : aField[4];
    return true;
  }
  if( strObject == "b" )
  {
    row->kind = TruthLine::ROW_BALL;
    // The remaining fields of a ball row are not looked at.
    return readMotion( aField, 3, &row->posBall, &row->velBall );
  }
  row->kind = TruthLine::ROW_PLAYER;
  RecordedPlayer &p = row->player;
  // Anything that is not "m", "t" or "b" has to be a valid player name, so an unknown object makes
  // the line malformed.
  if( ! readPlayerName( strObject, &p ) ||
      ! readMotion( aField, 3, &p.pos, &p.vel ) ||
      ! fieldToDouble( aField[7], &p.angBody ) ||
      ! fieldToDouble( aField[8], &p.angNeck ) ||
      ! fieldToDouble( aField[9], &p.dStamina ) ||
      ! fieldToInt( aField[10], &p.iType ) )
    return false;
  char *pEnd = nullptr;
  // Base 16 takes the flags with or without the prefix: "0x9" and "9" both give 9.
  p.uState = (unsigned)std::strtoul( aField[11].c_str( ), &pEnd, 16 );
  return *pEnd == '\0';
}

bool GameRecord::readRcg( const std::string &strFile, std::string *pstrError )
{
  std::ifstream in( strFile );
  std::string   strLine;
  // The first line is the header, so an empty file is reported as unreadable too.
  if( ! in || ! std::getline( in, strLine ) )
  {
    *pstrError = "cannot read " + strFile;
    return false;
  }
  if( ! startsWith( strLine, "ULG4" ) && ! startsWith( strLine, "ULG5" ) &&
      ! startsWith( strLine, "ULG6" ) )
  {
    *pstrError = strFile + " is not a text game log of version 4 to 6";
    return false;
  }
  // Cleared only after the header was accepted: a wrong file leaves the earlier record in place.
  m_cycles.clear( );
  m_modeChanges.clear( );
  m_strTeamLeft.clear( );
  m_strTeamRight.clear( );
  m_playerTypes.clear( );
  // Holds until a server_param line brings a usable ball_size.
  m_dBallSize = 0.085;
  m_iMalformed = 0;
  // Mode and score stand on lines of their own and apply to the show lines that follow, so they
  // are carried along here. Until the first such line the mode is empty.
  std::string strMode;
  int         iScoreLeft = 0, iScoreRight = 0;
  while( std::getline( in, strLine ) )
  {
    if( startsWith( strLine, "(playmode " ) )
    {
      std::istringstream is( strLine.substr( 10 ) );
      int                iTime;
      std::string        strNew;
      // The closing parenthesis sticks to the last word: "(playmode 0 play_on)" yields "play_on)",
      // which is cut to "play_on". The size test refuses a lone ")".
      if( is >> iTime >> strNew && strNew.size( ) > 1 && strNew.back( ) == ')' )
      {
        strMode = strNew.substr( 0, strNew.size( ) - 1 );
        m_modeChanges.emplace_back( iTime, strMode );
      }
    }
    else if( startsWith( strLine, "(team " ) )
    {
      std::istringstream is( strLine.substr( 6 ) );
      int                iTime, iLeft, iRight;
      std::string        strLeft, strRight;
      // Names and scores are taken over together or not at all. Reading the last number stops at
      // the ')' or blank behind it.
      if( is >> iTime >> strLeft >> strRight >> iLeft >> iRight )
      {
        iScoreLeft = iLeft;
        iScoreRight = iRight;
        m_strTeamLeft = strLeft;
        m_strTeamRight = strRight;
      }
    }
    else if( startsWith( strLine, "(player_type " ) )
    {
      RecordedPlayerType type;
      if( readPlayerType( strLine, &type ) )
        m_playerTypes.push_back( type );
    }
    else if( startsWith( strLine, "(server_param " ) )
    {
      SExp   exp;
      size_t i = 0;
      double dBallSize;
      // A size outside the range between 0 and 10 is ignored and the former value stays.
      if( parseSExp( strLine, &i, &exp, 0 ) &&
          namedNumber( exp, "ball_size", &dBallSize ) && dBallSize > 0 &&
          dBallSize < 10 )
        m_dBallSize = dBallSize;
    }
    else if( startsWith( strLine, "(show " ) )
    {
      RecordedCycle cycle;
      if( ! parseRcgShow( strLine, &cycle ) )
      {
        // The step is left out, so at() finds nothing for it.
        ++m_iMalformed;
        continue;
      }
      cycle.strPlayMode = strMode;
      cycle.iScoreLeft = iScoreLeft;
      cycle.iScoreRight = iScoreRight;
      // Must run before the push_back, as it compares with the last step stored.
      numberStep( m_cycles, &cycle );
      m_cycles.push_back( cycle );
    }
  }
  return true;
}

bool GameRecord::readTruth( const std::string &strFile, std::string *pstrError )
{
  std::ifstream in( strFile );
  if( ! in )
  {
    *pstrError = "cannot read " + strFile;
    return false;
  }
  // This form has no header to check, so the old record goes as soon as the file opens.
  m_cycles.clear( );
  m_modeChanges.clear( );
  m_playerTypes.clear( );
  m_strTeamLeft.clear( );
  m_strTeamRight.clear( );
  m_dBallSize = 0.085;
  m_iMalformed = 0;
  std::string strLine;
  while( std::getline( in, strLine ) )
  {
    TruthLine row;
    // Blank lines are skipped without counting as malformed.
    if( strLine.empty( ) )
      continue;
    if( ! parseTruthLine( strLine, &row ) )
    {
      ++m_iMalformed;
      continue;
    }
    if( row.kind == TruthLine::ROW_TEAMS )  // the names last written hold
    {
      m_strTeamLeft = row.strTeamLeft;
      m_strTeamRight = row.strTeamRight;
      continue;
    }
    // Only the last step is compared, so the rows of one step have to stand together; a row that
    // returned to an earlier step would open a second entry.
    if( m_cycles.empty( ) || m_cycles.back( ).iCycle != row.iCycle ||
        m_cycles.back( ).iStopped != row.iStopped )
    {
      m_cycles.emplace_back( );
      m_cycles.back( ).iCycle = row.iCycle;
      m_cycles.back( ).iStopped = row.iStopped;
    }
    // Taken after the emplace_back, which may move the vector's storage and would invalidate an
    // older reference.
    RecordedCycle &cycle = m_cycles.back( );
    if( row.kind == TruthLine::ROW_MODE )
    {
      cycle.strPlayMode = row.strPlayMode;
      cycle.iScoreLeft = row.iScoreLeft;
      cycle.iScoreRight = row.iScoreRight;
      // Mode rows can repeat the same mode step after step, so only a change is noted.
      if( m_modeChanges.empty( ) ||
          m_modeChanges.back( ).second != cycle.strPlayMode )
        m_modeChanges.emplace_back( row.iCycle, cycle.strPlayMode );
    }
    else if( row.kind == TruthLine::ROW_BALL )
    {
      cycle.posBall = row.posBall;
      cycle.velBall = row.velBall;
    }
    else
      cycle.players.push_back( row.player );
  }
  return true;
}

bool GameRecord::read( const std::string &strFile, std::string *pstrError )
{
  size_t iLen = strFile.size( );
  // The length test keeps the subtraction from wrapping around for very short names.
  if( iLen >= 4 && strFile.compare( iLen - 4, 4, ".rcg" ) == 0 )
    return readRcg( strFile, pstrError );
  return readTruth( strFile, pstrError );
}

const RecordedCycle *GameRecord::at( int iCycle, int iStopped ) const
{
  // steps are in order: a binary search on (cycle, stopped)
  size_t iLow = 0, iHigh = m_cycles.size( );
  // Finds the first step that is not before the wanted one. With (5,0), (5,1), (6,0) and a search
  // for (5,1), the middle 1 lowers iHigh to 1, then the middle 0 raises iLow to 1.
  while( iLow < iHigh )
  {
    size_t               iMid = ( iLow + iHigh ) / 2;
    const RecordedCycle &c = m_cycles[iMid];
    if( c.iCycle < iCycle || ( c.iCycle == iCycle && c.iStopped < iStopped ) )
      iLow = iMid + 1;
    else
      iHigh = iMid;
  }
  // iLow may equal the size when each step lies before the wanted one, so the bound is tested
  // before the access.
  if( iLow < m_cycles.size( ) && m_cycles[iLow].iCycle == iCycle &&
      m_cycles[iLow].iStopped == iStopped )
    return &m_cycles[iLow];
  return nullptr;
}

double GameRecord::kickableDistance( int iType ) const
{
  // Distance between the centres of player and ball: both radii plus the margin. The first entry
  // with the id is used.
  for( const RecordedPlayerType &type : m_playerTypes )
    if( type.iId == iType )
      return type.dPlayerSize + m_dBallSize + type.dKickableMargin;
  // An unknown type falls back to fixed sizes: with a ball size of 0.085 the result is 1.085.
  return 0.3 + m_dBallSize + 0.7;
}

int GameRecord::lastCycle( ) const
{
  // -1 cannot be a recorded cycle, because both line parsers refuse negative ones.
  return m_cycles.empty( ) ? -1 : m_cycles.back( ).iCycle;
}

VecPosition toTeamFrame( VecPosition pos, SideT side )
{
  // A half turn about the centre of the field: for the right side (10, -5) becomes (-10, 5). It
  // suits velocities as well, and applying it twice restores the input.
  return side == SIDE_RIGHT ? VecPosition( -pos.getX( ), -pos.getY( ) ) : pos;
}

AngDeg toTeamFrame( AngDeg ang, SideT side )
{
  // The left side is normalised too, so both sides return angles in the same range.
  return VecPosition::normalizeAngle( side == SIDE_RIGHT ? ang + 180.0 : ang );
}

RecordedCycle inTeamFrame( const RecordedCycle &cycle, SideT side )
{
  // Works on a copy, so the record stays in field coordinates. Players keep their side and number,
  // and player() finds them as before.
  RecordedCycle result = cycle;
  result.posBall = toTeamFrame( cycle.posBall, side );
  result.velBall = toTeamFrame( cycle.velBall, side );
  for( RecordedPlayer &p : result.players )
  {
    p.pos = toTeamFrame( p.pos, side );
    p.vel = toTeamFrame( p.vel, side );
    p.angBody = toTeamFrame( p.angBody, side );  // the neck is relative
  }
  return result;
}
