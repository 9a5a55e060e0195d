/*
 * Checks the number readers and cursor moves of Parse on short texts and on recorded server
 * messages. Each text is copied into a Cursor, whose pointer is handed over by address, so that
 * both the returned value and the text left behind the pointer can be compared. parseFirstInt and
 * parseFirstDouble search ahead for a number and give 0 when there is none. parseNumber must find
 * its number right at the cursor and says by its return value whether it did. The cases mostly sit
 * in tables, so a new one is usually one more row.
 */
#include "Parse.h"

#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace
{

// A writable copy of a text with a cursor into it, as the message parsers
// hold them.
struct Cursor
{
  std::vector<char> buf;
  // Points into buf, so a copied Cursor would still walk through the buffer of the first one. Use
  // each Cursor where it was made.
  char *str;

  explicit Cursor( const std::string &text )
    : buf( text.begin( ), text.end( ) )
  {
    buf.push_back( '\0' );
    // Taken only after the terminator is added, since push_back may move the buffer and leave an
    // earlier pointer dangling.
    str = buf.data( );
  }
  std::string rest( ) const { return std::string( str ); }
};

struct DoubleCase
{
  const char *text;
  double      dExpected;
  const char *strRest;     // text left after the cursor
};

TEST( ParseFirstDouble, readsNumberAndStopsWhereTheNumberEnds )
{
  // An exponent counts only with a sign and at least one digit: "2e+2" gives 200, but "3e5" gives
  // 3 and leaves "e5", and "7e+)" gives 7 and leaves "e+)". A nan in either spelling gives -1000,
  // not 0, so callers can tell it from a missing number.
  const std::vector<DoubleCase> cases = {
    { "-0.25)",           -0.25,        ")"       },
    { "1.5e-05)",         0.000015,     ")"       },
    { "2e+2",             200.0,        ""        },
    { "3e5",              3.0,          "e5"      },
    { "(b) 12.5 -3",      12.5,         " -3"     },
    { "-.5 x",            -0.5,         " x"      },
    { "1.2.3)",           1.23,         ")"       },  // a second "." is ignored
    { "-0)",              0.0,          ")"       },
    { "no number here",   0.0,          ""        },
    { "NaN)",             -1000.0,      ")"       },
    { "(b nan 2)",        -1000.0,      " 2)"     },
    { "NaN",              0.0,          ""        },  // too short to be a mark
    { "4.29736e-05 -1",   4.29736e-05,  " -1"     },
    { "-1.7647e-06)",     -1.7647e-06,  ")"       },
    { "7e+)",             7.0,          "e+)"     },  // no exponent digits
    { "7e-x 9",           7.0,          "e-x 9"   },
    { "5e+1 (next 3)",    50.0,         " (next 3)" },
  };
  for( const DoubleCase &c : cases )
  {
    Cursor cur( c.text );
    double d = Parse::parseFirstDouble( &cur.str );
    // The tolerance is relative above 1 and a fixed 1e-12 below it; for 4.29736e-05 that still
    // checks about seven digits.
    EXPECT_NEAR( c.dExpected, d, 1e-12 * std::max( 1.0, fabs( c.dExpected ) ) )
      << "text: " << c.text;
    EXPECT_EQ( c.strRest, cur.rest( ) ) << "text: " << c.text;
  }
}

TEST( ParseFirstDouble, minusZeroGivesPositiveZero )
{
  Cursor cur( "-0.000 " );
  double d = Parse::parseFirstDouble( &cur.str );
  EXPECT_EQ( 0.0, d );
  // -0.0 compares equal to 0.0, so only the sign bit shows whether the minus was dropped.
  EXPECT_FALSE( std::signbit( d ) );
}

TEST( ParseFirstDouble, hugeExponentOfZeroStaysZero )
{
  // The exponent does not fit a 32-bit int, and zero times an infinite power of ten would be NaN.
  // The value must stay 0 and all the digits must still be consumed.
  Cursor cur( "0e+999999999999)" );
  double d = Parse::parseFirstDouble( &cur.str );
  EXPECT_EQ( 0.0, d );
  EXPECT_EQ( ")", cur.rest( ) );
}

// Every number of recorded server messages must read as the C library
// reads it, and leave the cursor just after the number.
TEST( ParseFirstDouble, agreesWithStrtodOnEveryNumberOfRecordedMessages )
{
  const char *files[] = { "exact.msgs", "coach.msgs", "walk.msgs" };
  int iNrChecked = 0;
  for( const char *file : files )
  {
    std::ifstream in( std::string( TEST_DATA_DIR ) + "/traces/" + file );
    ASSERT_TRUE( in.good( ) ) << file;
    std::string strLine;
    while( std::getline( in, strLine ) )
    {
      std::string strToken;
      // Runs one step past the end, where a blank is assumed, so that a token at the end of the
      // line is closed and checked too.
      for( size_t i = 0; i <= strLine.size( ); i++ )
      {
        char c = ( i < strLine.size( ) ) ? strLine[i] : ' ';
        if( c != ' ' && c != '(' && c != ')' )
        {
          strToken += c;
          continue;
        }
        if( strToken.empty( ) )
          continue;
        char *strEnd = nullptr;
        double dRef = strtod( strToken.c_str( ), &strEnd );
        // strtod also takes hexadecimal, inf and nan, which are left out here by the first
        // character and the letters x and n. A lone "-" drops out because strtod then stops at its
        // start.
        bool bNumber = *strEnd == '\0' &&
          ( isdigit( (unsigned char)strToken[0] ) || strToken[0] == '-' ) &&
          strToken.find_first_of( "xXnN" ) == std::string::npos;
        if( bNumber )
        {
          Cursor cur( strToken + ")" );
          double d = Parse::parseFirstDouble( &cur.str );
          // Relative even for tiny values; the floor of 1e-300 only keeps the tolerance above zero
          // when the reference is 0.
          ASSERT_NEAR( dRef, d, 1e-12 * std::max( 1e-300, fabs( dRef ) ) )
            << "token " << strToken << " in " << file;
          ASSERT_EQ( ")", cur.rest( ) ) << "token " << strToken;
          iNrChecked++;
        }
        strToken.clear( );
      }
    }
  }
  // Guards against passing with nothing compared, for example when the files are empty or the
  // token filter rejects too much.
  EXPECT_GT( iNrChecked, 10000 );
}

TEST( ParseFirstInt, readsIntegersOneAfterAnother )
{
  // The point ends an integer, so "45.5" is read as 45 and then, by the next call, as 5. With no
  // digits left the call gives 0 and runs to the end of the text.
  Cursor cur( "(see 23 45.5)" );
  EXPECT_EQ( 23, Parse::parseFirstInt( &cur.str ) );
  EXPECT_EQ( 45, Parse::parseFirstInt( &cur.str ) );
  EXPECT_EQ( ".5)", cur.rest( ) );
  EXPECT_EQ( 5, Parse::parseFirstInt( &cur.str ) );
  EXPECT_EQ( ")", cur.rest( ) );
  EXPECT_EQ( 0, Parse::parseFirstInt( &cur.str ) );
  EXPECT_EQ( "", cur.rest( ) );
}

struct IntCase
{
  const char *text;
  int         iExpected;
  const char *strRest;
};

TEST( ParseFirstInt, signsAndMissingDigits )
{
  // A minus without a digit right behind it is consumed and gives 0, which is why "--7)" leaves
  // "-7)". The lower limit is -INT_MAX, not INT_MIN.
  const std::vector<IntCase> cases = {
    { "(hear -12 x",            -12,     " x"  },
    { "abc",                    0,       ""    },
    { "- 5",                    0,       " 5"  },
    { "--7)",                   0,       "-7)" },
    { "99999999999999999999)",  INT_MAX, ")"   },  // saturates, never overflows
    { "-99999999999999999999)", -INT_MAX, ")"  },
  };
  for( const IntCase &c : cases )
  {
    Cursor cur( c.text );
    EXPECT_EQ( c.iExpected, Parse::parseFirstInt( &cur.str ) ) << c.text;
    EXPECT_EQ( c.strRest, cur.rest( ) ) << c.text;
  }
}

struct GotoCase
{
  const char *text;
  // '\0' when the text ended before the wanted character; the cursor then stands on the
  // terminator.
  char        cReached;
  const char *strRest;
};

TEST( Parse, gotoFirstNonSpaceSkipsAllWhiteSpace )
{
  const std::vector<GotoCase> cases = {
    { " \t\r\n\v\f(x",  '(',  "(x" },
    { "x  ",            'x',  "x  " },
    { "   ",            '\0', ""    },
    { "\xe9 y",         '\xe9', "\xe9 y" },  // high-bit byte is no space
  };
  for( const GotoCase &c : cases )
  {
    Cursor cur( c.text );
    EXPECT_EQ( c.cReached, Parse::gotoFirstNonSpace( &cur.str ) );
    EXPECT_EQ( c.strRest, cur.rest( ) );
  }
}

TEST( Parse, gotoFirstSpaceOrClosingBracketNeverPassesTheEnd )
{
  const std::vector<GotoCase> cases = {
    { "goal r) 3",  ' ',  " r) 3" },
    { "ball) x",    ')',  ") x"   },
    { "ball\tx)",   ')',  ")"     },   // only the blank counts as space
    { "ball",       '\0', ""      },
  };
  for( const GotoCase &c : cases )
  {
    Cursor cur( c.text );
    EXPECT_EQ( c.cReached, Parse::gotoFirstSpaceOrClosingBracket( &cur.str ) );
    EXPECT_EQ( c.strRest, cur.rest( ) );
  }
}

TEST( Parse, gotoFirstOccurenceOfCountsSkippedCharacters )
{
  Cursor cur( "(b 1 2) (p 3)" );
  EXPECT_EQ( 6, Parse::gotoFirstOccurenceOf( ')', &cur.str ) );
  EXPECT_EQ( ") (p 3)", cur.rest( ) );
  // The cursor stops on the character and not behind it, so a repeated search finds the same one.
  // A caller looking for the next one must step over it first.
  EXPECT_EQ( 0, Parse::gotoFirstOccurenceOf( ')', &cur.str ) );

  Cursor none( "(b 1 2" );
  EXPECT_EQ( -1, Parse::gotoFirstOccurenceOf( ')', &none.str ) );
  EXPECT_EQ( "", none.rest( ) );
}

TEST( Parse, nullCursorReadsAsNothing )
{
  // The cursor itself is null here, while its address is valid. The results are the same as at the
  // end of a text, and the pointer must stay null.
  char *str = nullptr;
  EXPECT_EQ( '\0', Parse::gotoFirstNonSpace( &str ) );
  EXPECT_EQ( '\0', Parse::gotoFirstSpaceOrClosingBracket( &str ) );
  EXPECT_EQ( -1, Parse::gotoFirstOccurenceOf( ')', &str ) );
  EXPECT_EQ( 0, Parse::parseFirstInt( &str ) );
  EXPECT_EQ( 0.0, Parse::parseFirstDouble( &str ) );
  EXPECT_EQ( nullptr, str );
}

} // namespace

// What the server prints for a real number (C++ stream or printf output) is
// read whole; what it could only print when something went wrong is
// refused, and a refused number leaves the cursor where it was.
TEST( ParseNumber, readsWhatTheServerPrintsAndRefusesTheRest )
{
  struct Case
  {
    const char *strText;
    bool        bRead;
    double      dValue;
    const char *strRest;  // after a read number
  };
  const std::string strLong( Parse::MAX_NUMBER_LENGTH, '1' );
  // Two characters over the limit but an ordinary value of about 0.11, so only its length can get
  // it refused. The table keeps its c_str( ), so the string must outlive the table.
  const std::string strTooLong = "0." + strLong;
  const std::vector<Case> cases = {
    { "47.2359)", true, 47.2359, ")" },
    { "3 4", true, 3, " 4" },
    { "-0)", true, 0, ")" },
    { "-0.25 ", true, -0.25, " " },
    { ".5)", true, 0.5, ")" },
    { "1.99356e-10)", true, 1.99356e-10, ")" },
    { "-2.69313e-52)", true, -2.69313e-52, ")" },
    { "1e+06)", true, 1e6, ")" },
    { "1.5E-05 ", true, 1.5e-5, " " },
    { "1e-320)", true, 1e-320, ")" },  // denormal, still finite
    { "2e)", false, 0, nullptr },      // an exponent without digits
    { "nan)", false, 0, nullptr },
    { "NaN)", false, 0, nullptr },
    { "-nan)", false, 0, nullptr },
    { "inf)", false, 0, nullptr },
    { "-inf)", false, 0, nullptr },
    { "1e999)", false, 0, nullptr },  // beyond the double range
    { "-)", false, 0, nullptr },
    { ".)", false, 0, nullptr },
    { "", false, 0, nullptr },
    { "1.5x)", false, 0, nullptr },
    { "1.2.3)", false, 0, nullptr },
    { strTooLong.c_str( ), false, 0, nullptr },
  };
  for( const Case &c : cases )
  {
    SCOPED_TRACE( c.strText );
    Cursor cur( c.strText );
    // A value no row expects, to show that a refused number leaves the output untouched.
    double d = 12345;
    EXPECT_EQ( c.bRead, Parse::parseNumber( &cur.str, &d ) );
    if( c.bRead )
    {
      EXPECT_DOUBLE_EQ( c.dValue, d );
      EXPECT_EQ( c.strRest, cur.rest( ) );
    }
    else
    {
      EXPECT_EQ( 12345, d );
      EXPECT_EQ( c.strText, cur.rest( ) );
    }
  }
  Cursor cur( strLong );  // the longest number taken
  double d = 0;
  EXPECT_TRUE( Parse::parseNumber( &cur.str, &d ) );
  // Here the address of the cursor is null, not the cursor; that must be refused as well.
  EXPECT_EQ( nullptr, Parse::parseNumber( nullptr, &d ) ? "read" : nullptr );
}
