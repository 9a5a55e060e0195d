#ifndef TESTS_MUTATIONS_H
#define TESTS_MUTATIONS_H

// Random but repeatable changes of recorded messages, for the tests that play
// a hostile peer: characters replaced, numbers swapped for extreme ones, cuts
// and repeats. A fixed seed gives the same sequence on every run.

#include <random>
#include <string>
#include <vector>

// Numbers that no honest peer sends and that break careless conversions.
inline const std::vector<std::string> &extremeNumbers( )
{
  static const std::vector<std::string> numbers = {
    "99999999999", "-99999999999", "1e300", "-1e300", "1e400", "-1e400",
    "nan", "inf", "-inf", "2147483647", "-2147483648", "2147483648",
    "4294967296", "-0", "1e-320", "9223372036854775808", "0",
  };
  return numbers;
}

class Mutator
{
  std::mt19937 m_random;

  static bool isNumberChar( char c )
  {
    return ( c >= '0' && c <= '9' ) || c == '.' || c == 'e' || c == '-' ||
           c == '+';
  }

  // Where the numbers of str begin: a digit or sign after a blank.
  static std::vector<size_t> numberStarts( const std::string &str )
  {
    std::vector<size_t> starts;
    for( size_t i = 1; i < str.size( ); i++ )
      if( str[i - 1] == ' ' &&
          ( ( str[i] >= '0' && str[i] <= '9' ) || str[i] == '-' ) )
        starts.push_back( i );
    return starts;
  }

  std::string replaceCharacters( std::string str )
  {
    static const std::string strAlphabet =
      " ()\"-.0123456789abcdeglnoprstx\x01\xff";
    int iChanges = 1 + (int)pick( 4 );
    for( int i = 0; i < iChanges && ! str.empty( ); i++ )
      str[pick( str.size( ) )] = strAlphabet[pick( strAlphabet.size( ) )];
    return str;
  }

  std::string replaceNumbers( std::string str )
  {
    int iChanges = 1 + (int)pick( 3 );
    for( int i = 0; i < iChanges; i++ )
    {
      std::vector<size_t> starts = numberStarts( str );
      if( starts.empty( ) )
        return replaceCharacters( str );
      size_t iStart = starts[pick( starts.size( ) )];
      size_t iEnd   = iStart;
      while( iEnd < str.size( ) && isNumberChar( str[iEnd] ) )
        iEnd++;
      const std::vector<std::string> &numbers = extremeNumbers( );
      str.replace( iStart, iEnd - iStart, numbers[pick( numbers.size( ) )] );
    }
    return str;
  }

  std::string cut( const std::string &str )
  {
    return str.substr( 0, pick( str.size( ) + 1 ) );
  }

  std::string repeatPart( const std::string &str )
  {
    if( str.empty( ) )
      return str;
    size_t iFrom = pick( str.size( ) );
    size_t iLen  = 1 + pick( str.size( ) - iFrom );
    std::string strPart = str.substr( iFrom, iLen );
    std::string strResult = str;
    int iTimes = 1 + (int)pick( 20 );
    for( int i = 0; i < iTimes && strResult.size( ) < 8000; i++ )
      strResult.insert( iFrom, strPart );
    return strResult;
  }

public:
  explicit Mutator( unsigned uSeed ) : m_random( uSeed ) { }

  // A number from 0 to n - 1 (n > 0).
  size_t pick( size_t n ) { return m_random( ) % n; }

  std::string mutate( const std::string &str )
  {
    switch( pick( 8 ) )
    {
      case 0: case 1: case 2: return replaceNumbers( str );
      case 3: case 4:         return replaceCharacters( str );
      case 5:                 return cut( str );
      case 6:                 return repeatPart( str );
      default:                return replaceCharacters( replaceNumbers( str ) );
    }
  }
};

#endif
