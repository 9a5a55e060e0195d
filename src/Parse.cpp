#include "Parse.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{

bool isDigit( char c )
{
  return c >= '0' && c <= '9';
}

// The server writes a missing real number as "nan" or "NaN".
bool startsWithNaN( const char *str )
{
  return ( ( str[0] == 'N' && str[1] == 'a' && str[2] == 'N' ) ||
           ( str[0] == 'n' && str[1] == 'a' && str[2] == 'n' ) );
}

// An exponent only counts when a digit follows its sign, so that a stray
// "e+" never makes the scan run on into the next number of the message.
bool isExponentStart( const char *str )
{
  return str[0] == 'e' && ( str[1] == '+' || str[1] == '-' ) &&
         isDigit( str[2] );
}

}  // namespace

char Parse::gotoFirstNonSpace( char **strMsg )
{
  if( strMsg == nullptr || *strMsg == nullptr )
    return '\0';
  while( **strMsg != '\0' && isspace( (unsigned char)**strMsg ) )
    ( *strMsg )++;
  return **strMsg;
}

char Parse::gotoFirstSpaceOrClosingBracket( char **strMsg )
{
  if( strMsg == nullptr || *strMsg == nullptr )
    return '\0';
  while( **strMsg != '\0' && **strMsg != ' ' && **strMsg != ')' )
    ( *strMsg )++;
  return **strMsg;
}

int Parse::gotoFirstOccurenceOf( char c, char **strMsg )
{
  if( strMsg == nullptr || *strMsg == nullptr )
    return -1;
  int iNrSkipped = 0;
  while( **strMsg != '\0' && **strMsg != c )
  {
    ( *strMsg )++;
    iNrSkipped++;
  }
  if( **strMsg == '\0' )
    return -1;
  return iNrSkipped;
}

int Parse::parseFirstInt( char **strMsg )
{
  if( strMsg == nullptr || *strMsg == nullptr )
    return 0;
  char *str = *strMsg;
  while( *str != '\0' && ! isDigit( *str ) && *str != '-' )
    str++;

  bool bNegative = false;
  if( *str == '-' )
  {
    bNegative = true;
    str++;
  }

  // Saturate instead of overflowing: the text may come from the network.
  long long llValue = 0;
  while( isDigit( *str ) )
  {
    if( llValue <= INT_MAX )
      llValue = llValue * 10 + ( *str - '0' );
    str++;
  }
  if( llValue > INT_MAX )
    llValue = INT_MAX;

  *strMsg = str;
  return bNegative ? -(int)llValue : (int)llValue;
}

double Parse::parseFirstDouble( char **strMsg )
{
  if( strMsg == nullptr || *strMsg == nullptr )
    return 0.0;
  char *str = *strMsg;
  while( *str != '\0' && ! isDigit( *str ) && *str != '-' && *str != '.' )
  {
    if( startsWithNaN( str ) && str[3] != '\0' )
    {
      *strMsg = str + 3;
      return -1000.0;
    }
    str++;
  }

  bool bNegative = false;
  if( *str == '-' )
  {
    bNegative = true;
    str++;
  }

  // The fractional digits are gathered as one integer and divided once at
  // the end, which rounds better than adding digit / 10^k term by term.
  const int MAX_FRACTION_DIGITS = 18;
  double    dInteger = 0.0;
  double    dFraction = 0.0;
  int       iNrFractionDigits = 0;
  bool      bFraction = false;
  while( *str != '\0' )
  {
    if( *str == '.' )
      bFraction = true;
    else if( ! isDigit( *str ) )
      break;
    else if( ! bFraction )
      dInteger = dInteger * 10 + ( *str - '0' );
    else if( iNrFractionDigits < MAX_FRACTION_DIGITS )
    {
      dFraction = dFraction * 10 + ( *str - '0' );
      iNrFractionDigits++;
    }
    str++;
  }
  // powers of ten up to 10^18 are exact doubles: a table gives what pow
  // gives, without its cost on every number of every message
  static const double POWERS_OF_TEN[MAX_FRACTION_DIGITS + 1] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
    1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18
  };
  double dValue = dInteger;
  if( iNrFractionDigits > 0 )
    dValue += dFraction / POWERS_OF_TEN[iNrFractionDigits];

  if( isExponentStart( str ) )
  {
    bool bNegativeExponent = ( str[1] == '-' );
    str += 2;
    int iExponent = parseFirstInt( &str );
    if( dValue != 0.0 )
    {
      if( bNegativeExponent )
        dValue /= std::pow( 10.0, iExponent );
      else
        dValue *= std::pow( 10.0, iExponent );
    }
  }

  *strMsg = str;
  if( bNegative && dValue != 0.0 )
    dValue = -dValue;
  return dValue;
}

bool Parse::parseNumber( char **strMsg, double *pdValue )
{
  if( strMsg == nullptr || *strMsg == nullptr || pdValue == nullptr )
    return false;
  const char *str = *strMsg;
  int         i = 0;
  if( str[i] == '-' || str[i] == '+' )
    i++;
  int iNrDigits = 0;
  while( isDigit( str[i] ) )
    i++, iNrDigits++;
  if( str[i] == '.' )
    for( i++; isDigit( str[i] ); i++ )
      iNrDigits++;
  if( iNrDigits == 0 )
    return false;  // also "nan", "inf" and a lone sign
  if( ( str[i] == 'e' || str[i] == 'E' ) &&
      ( isDigit( str[i + 1] ) || ( ( str[i + 1] == '-' || str[i + 1] == '+' ) &&
                                   isDigit( str[i + 2] ) ) ) )
  {
    i += isDigit( str[i + 1] ) ? 1 : 2;
    while( isDigit( str[i] ) )
      i++;
  }
  // a number glued to letters ("1.5x", "2inf") is not one the server writes
  if( std::isalpha( (unsigned char)str[i] ) || str[i] == '.' ||
      i > MAX_NUMBER_LENGTH )
    return false;

  char strNumber[MAX_NUMBER_LENGTH + 1];
  std::memcpy( strNumber, str, i );
  strNumber[i] = '\0';
  double dValue = std::strtod( strNumber, nullptr );
  if( ! std::isfinite( dValue ) )
    return false;
  *pdValue = dValue;
  *strMsg += i;
  return true;
}
