/*
 * Keeps a table of named settings, where an entry binds a name to the address of a variable owned
 * elsewhere, and moves text in and out of those variables. A settings file flows from readValues
 * through readLine to setValue, which finds the entry by name and lets it convert the text
 * straight into the variable; saveValues goes the other way through show. Names have to be
 * registered with addSetting before a file is read, otherwise their lines count as errors. The
 * bound variables must live as long as the table is used, since the entries hold bare addresses
 * and no copies.
 */
#include "GenericValues.h"
#include "Logger.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <strings.h>

namespace
{

// Integer conversion with atoi's leniency (leading number, 0 if none), but
// clamped instead of undefined when the number does not fit an int.
int textToInt( const char *strValue )
{
  // strtol stops at the limits of long, so a number too big even for that arrives here as LONG_MAX
  // or LONG_MIN and is clamped like the others. With a 64-bit long, "3000000000" becomes INT_MAX.
  long l = std::strtol( strValue, nullptr, 10 );
  if( l > INT_MAX )
    return INT_MAX;
  if( l < INT_MIN )
    return INT_MIN;
  return static_cast<int>( l );
}

// A text that starts with a digit is read as a number, so "0" is false and "2" is true. Otherwise
// only on, true and yes count as true, in upper or lower case; other text, such as "-1", is false
// without a report.
bool textToBool( const char *strValue )
{
  if( std::isdigit( static_cast<unsigned char>( strValue[0] ) ) )
    return std::strtol( strValue, nullptr, 10 ) != 0;
  return strcasecmp( strValue, "on" ) == 0 ||
         strcasecmp( strValue, "true" ) == 0 ||
         strcasecmp( strValue, "yes" ) == 0;
}

bool isBlank( char c )
{
  return c == ' ' || c == '\t';
}

bool isSpace( char c )
{
  // isspace is defined only for unsigned char values and EOF, so a negative char has to be cast
  // first.
  return std::isspace( static_cast<unsigned char>( c ) ) != 0;
}

// Reads one line into strLine, keeping at most iKeep characters so that a
// file without line ends cannot make us allocate without bound. bTooLong
// tells whether characters were dropped. False at the end of the input
// when nothing was read.
bool readBoundedLine( std::istream &in, std::string &strLine, size_t iKeep,
                      bool &bTooLong )
{
  strLine.clear( );
  bTooLong = false;
  bool                   bAny = false;
  // Wider than char, so that the end marker cannot be confused with a real character.
  std::istream::int_type c;
  while( ( c = in.get( ) ) != std::istream::traits_type::eof( ) )
  {
    bAny = true;
    if( c == '\n' )
      return true;
    // Characters beyond the limit are dropped but still consumed up to the line end, so the next
    // call starts on a new line and the caller's line count stays right.
    if( strLine.size( ) < iKeep )
      strLine.push_back( static_cast<char>( c ) );
    else
      bTooLong = true;
  }
  // A last line without a line end still counts as read.
  return bAny;
}

// Splits off the next whitespace-separated word starting at iPos.
bool nextWord( const std::string &str, size_t &iPos, std::string &strWord )
{
  // iPos is left just behind the word, so repeated calls walk through the line: in " size 10" the
  // first call yields "size" and leaves iPos at 5, the second yields "10". On failure strWord
  // keeps its old content.
  while( iPos < str.size( ) && isSpace( str[iPos] ) )
    iPos++;
  if( iPos >= str.size( ) )
    return false;
  size_t iStart = iPos;
  while( iPos < str.size( ) && ! isSpace( str[iPos] ) )
    iPos++;
  strWord = str.substr( iStart, iPos - iStart );
  return true;
}

}  // namespace

/*************************** GenericValueT ********************************/

GenericValueT::GenericValueT( const char *str, void *vAddr, GenericValueKind t,
                              size_t iBufferSize )
  : m_strName( str != nullptr ? str : "" ), m_vAddress( vAddr ), m_type( t ),
    m_iBufferSize( iBufferSize )
{
}

const char *GenericValueT::getName( ) const
{
  return m_strName.c_str( );
}

// True means that a value was stored, not that the text was well formed: "abc" stores 0 in a
// double or an integer. A string that does not fit leaves the variable as it was.
bool GenericValueT::setValue( const char *strValue )
{
  if( strValue == nullptr || m_vAddress == nullptr )
    return false;

  switch( m_type )
  {
    case GENERIC_VALUE_DOUBLE:
      *static_cast<double *>( m_vAddress ) = std::strtod( strValue, nullptr );
      return true;
    case GENERIC_VALUE_INTEGER:
      *static_cast<int *>( m_vAddress ) = textToInt( strValue );
      return true;
    case GENERIC_VALUE_BOOLEAN:
      *static_cast<bool *>( m_vAddress ) = textToBool( strValue );
      return true;
    case GENERIC_VALUE_STRING:
    {
      size_t iLength = std::strlen( strValue );
      // The terminating zero needs a place too: a buffer of 10 takes at most 9 characters, and one
      // of size 0 refuses even an empty text.
      if( iLength >= m_iBufferSize )
      {
        ERROR_LINE << "value of '" << m_strName << "' is too long (" << iLength
                   << " characters, at most "
                   << ( m_iBufferSize > 0 ? m_iBufferSize - 1 : 0 )
                   << "), not set";
        return false;
      }
      std::memcpy( m_vAddress, strValue, iLength + 1 );
      return true;
    }
  }
  return false;
}

// The size includes the terminating zero; a longer text is cut to fit and still terminated.
char *GenericValueT::getValue( char *strValue, size_t iValueSize ) const
{
  if( strValue == nullptr || iValueSize == 0 )
    return strValue;

  switch( m_type )
  {
    case GENERIC_VALUE_DOUBLE:
      // Gives six decimals, so 0.5 becomes "0.500000"; show leaves the format to the stream
      // instead.
      std::snprintf( strValue, iValueSize, "%2f",
                     *static_cast<const double *>( m_vAddress ) );
      break;
    case GENERIC_VALUE_INTEGER:
      std::snprintf( strValue, iValueSize, "%d",
                     *static_cast<const int *>( m_vAddress ) );
      break;
    case GENERIC_VALUE_BOOLEAN:
      // Written as 1 or 0 here but as true or false by show; textToBool reads both forms.
      std::snprintf( strValue, iValueSize, "%d",
                     *static_cast<const bool *>( m_vAddress ) ? 1 : 0 );
      break;
    case GENERIC_VALUE_STRING:
      std::snprintf( strValue, iValueSize, "%s",
                     static_cast<const char *>( m_vAddress ) );
      break;
    default: strValue[0] = '\0'; break;
  }
  return strValue;
}

// Writes the name, the separator and the value on one line, the layout that readLine takes apart
// again when it is given the same separator.
void GenericValueT::show( std::ostream &out, const char *strSeparator ) const
{
  out << m_strName << ( strSeparator != nullptr ? strSeparator : "" );
  switch( m_type )
  {
    case GENERIC_VALUE_DOUBLE:
      out << *static_cast<const double *>( m_vAddress );
      break;
    case GENERIC_VALUE_INTEGER:
      out << *static_cast<const int *>( m_vAddress );
      break;
    case GENERIC_VALUE_BOOLEAN:
      out << ( *static_cast<const bool *>( m_vAddress ) ? "true" : "false" );
      break;
    case GENERIC_VALUE_STRING:
      out << static_cast<const char *>( m_vAddress );
      break;
  }
  out << "\n";
}

/*************************** GenericValues ********************************/

GenericValues::GenericValues( const char *strName )
  : m_strClassName( strName != nullptr ? strName : "" )
{
}

GenericValues::~GenericValues( ) = default;

const char *GenericValues::getClassName( ) const
{
  return m_strClassName.c_str( );
}

int GenericValues::getValuesTotal( ) const
{
  return static_cast<int>( m_values.size( ) );
}

bool GenericValues::addSetting( const char *strName, double *dValue )
{
  return addValue( strName, dValue, GENERIC_VALUE_DOUBLE, 0 );
}

bool GenericValues::addSetting( const char *strName, int *iValue )
{
  return addValue( strName, iValue, GENERIC_VALUE_INTEGER, 0 );
}

bool GenericValues::addSetting( const char *strName, bool *bValue )
{
  return addValue( strName, bValue, GENERIC_VALUE_BOOLEAN, 0 );
}

// The addSetting overloads all end here. A null address must be refused at this point because
// getValue and show of an entry dereference it without a check. For a name that is already taken
// the first binding stays.
bool GenericValues::addValue( const char *strName, void *vAddress,
                              GenericValueKind type, size_t iBufferSize )
{
  if( strName == nullptr || vAddress == nullptr )
  {
    ERROR_LINE << "no name or no address given";
    return false;
  }
  if( getValuePtr( strName ) != nullptr )
  {
    std::cerr << "Setting '" << strName << "' already installed." << std::endl;
    return false;
  }
  // The table holds pointers to the entries, so an entry keeps its place in memory when the vector
  // grows and results of getValuePtr stay valid as long as the table exists.
  m_values.push_back( std::unique_ptr<GenericValueT>(
      new GenericValueT( strName, vAddress, type, iBufferSize ) ) );
  return true;
}

// Names are compared exactly, upper and lower case being different.
GenericValueT *GenericValues::getValuePtr( const char *strName ) const
{
  if( strName == nullptr )
    return nullptr;
  for( const auto &value : m_values )
    if( std::strcmp( value->getName( ), strName ) == 0 )
      return value.get( );
  return nullptr;
}

GenericValueT *GenericValues::getValuePtr( int iIndex ) const
{
  if( iIndex < 0 || iIndex >= getValuesTotal( ) )
    return nullptr;
  return m_values[static_cast<size_t>( iIndex )].get( );
}

// An unknown name yields an empty text, which looks the same as a string setting that is empty.
char *GenericValues::getValue( const char *strName, char *strValue,
                               size_t iValueSize )
{
  GenericValueT *value = getValuePtr( strName );
  if( value != nullptr )
    return value->getValue( strValue, iValueSize );
  if( strValue != nullptr && iValueSize > 0 )
    strValue[0] = '\0';
  return strValue;
}

bool GenericValues::setValue( const char *strName, const char *strValue )
{
  GenericValueT *value = getValuePtr( strName );
  if( value == nullptr )
    return false;
  return value->setValue( strValue );
}

// A bad line is reported and skipped while the rest is still read, so false does not mean that
// nothing was set: values from the good lines stay in place.
bool GenericValues::readValues( const char *strFile, const char *strSeparator )
{
  std::ifstream in;
  if( strFile != nullptr )
    in.open( strFile );
  if( ! in.is_open( ) )
  {
    ERROR_LINE << "Could not open file '"
               << ( strFile != nullptr ? strFile : "" ) << "'";
    return false;
  }

  bool        bResult = true;
  int         iLineNr = 0;
  bool        bTooLong = false;
  std::string strLine;
  // Keep one character more than allowed so an over-long line is noticed
  // even after a carriage return is removed.
  while( readBoundedLine( in, strLine, MAX_SETTINGS_LINE + 1, bTooLong ) )
  {
    iLineNr++;
    // Removes what is left of a carriage return and line feed pair, which would otherwise count
    // towards the length.
    if( ! strLine.empty( ) && strLine.back( ) == '\r' )
      strLine.pop_back( );
    if( bTooLong ||
        strLine.size( ) >= static_cast<size_t>( MAX_SETTINGS_LINE ) )
    {
      ERROR_LINE << "'" << strFile << "' linenr " << iLineNr << ",  line of "
                 << MAX_SETTINGS_LINE << " characters or more skipped";
      bResult = false;
      continue;
    }
    if( ! readLine( strFile, iLineNr, strLine, strSeparator ) )
      bResult = false;
  }
  // a folder opens like a file but fails at the first read
  if( in.bad( ) )
  {
    ERROR_LINE << "Could not read file '" << strFile << "'";
    return false;
  }
  return bResult;
}

// Handles one line of a settings file that is known to fit; false when the
// line is in error (it has then been reported).
bool GenericValues::readLine( const char *strFile, int iLineNr,
                              std::string strLine, const char *strSeparator )
{
  // Skips empty lines and comments; the # may follow at most one space or tab.
  if( strLine.empty( ) || strLine[0] == '#' ||
      ( isBlank( strLine[0] ) && strLine.size( ) > 1 && strLine[1] == '#' ) )
    return true;

  if( strSeparator != nullptr && strSeparator[0] != '\0' )
  {
    // Only the first separator is replaced, by as many spaces as it has characters: with ":" the
    // line "size:10" becomes "size 10". A later separator stays part of its word.
    size_t iSep = strLine.find( strSeparator );
    if( iSep != std::string::npos )
      strLine.replace( iSep, std::strlen( strSeparator ),
                       std::strlen( strSeparator ), ' ' );
  }

  // The first word is the name and the second the value; what follows is ignored, so "size 10
  // large" sets size to 10.
  size_t      iPos = 0;
  std::string strName, strValue;
  bool        bTwoWords = nextWord( strLine, iPos, strName ) &&
                   nextWord( strLine, iPos, strValue );
  if( bTwoWords &&
      ( strName.size( ) >= static_cast<size_t>( MAX_SETTINGS_WORD ) ||
        strValue.size( ) >= static_cast<size_t>( MAX_SETTINGS_WORD ) ) )
  {
    ERROR_LINE << "'" << strFile << "' linenr " << iLineNr << ",  word of "
               << MAX_SETTINGS_WORD << " characters or more in '" << strLine
               << "'";
    return false;
  }
  // setValue is virtual, so a derived table that overrides it also sees the values from files. It
  // fails for an unregistered name or a string too long for its buffer.
  if( ! bTwoWords || ! setValue( strName.c_str( ), strValue.c_str( ) ) )
  {
    ERROR_LINE << "'" << strFile << "' linenr " << iLineNr << ",  error in '"
               << strLine << "'";
    return false;
  }
  return true;
}

bool GenericValues::saveValues( const char *strFile, const char *strSeparator,
                                bool bAppend )
{
  std::ofstream out;
  if( strFile != nullptr )
    out.open( strFile, bAppend ? std::ios::app : std::ios::trunc );
  if( ! out.is_open( ) )
  {
    std::cerr << "Could not open file '"
              << ( strFile != nullptr ? strFile : "" ) << "'" << std::endl;
    return false;
  }
  show( out, strSeparator );
  // Forces buffered text out now, so that a write error shows up in the test below instead of at
  // closing, when nobody would look.
  out.flush( );
  if( ! out )
  {
    ERROR_LINE << "could not write file '" << strFile << "'";
    return false;
  }
  return true;
}

void GenericValues::show( std::ostream &out, const char *strSeparator )
{
  for( const auto &value : m_values )
    value->show( out, strSeparator );
}
