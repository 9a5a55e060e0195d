/*
 * Tests a table that ties setting names to variables of its owner: reading it from a file, setting
 * and getting single values as text, registering names, and saving. The first tests feed temporary
 * files to a small table with known start values and compare the variables, the returned flag and
 * the messages on std::cerr. The typed tests at the end apply shared checks to the server and
 * player tables, walking them by index so that no key list has to be kept here. A capture must
 * exist before the call whose messages are compared.
 */
#include "GenericValues.h"
#include "PlayerSettings.h"
#include "ServerSettings.h"

#include <gtest/gtest.h>

#include "CaptureStream.h"
#include "TempFile.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{


// A small table of one setting of every kind.
class SampleSettings : public GenericValues
{
public:
  double dValue = -1.0;
  int    iValue = -1;
  bool   bValue = false;
  // Room for 15 characters and the closing zero: "fifteen-chars-x" just fits, "sixteen-chars-xx"
  // would need 17 bytes.
  char   strText[16] = "start";
  // Larger than the longest word the reader accepts (99 characters), so a refused word of 100 has
  // hit the reader's limit and not the end of this buffer.
  char   strWide[128] = "";

  // The order of these calls is the order of the lines in a saved file, which the save test
  // compares as one text.
  SampleSettings( ) : GenericValues( "SampleSettings" )
  {
    addSetting( "dvalue", &dValue );
    addSetting( "ivalue", &iValue );
    addSetting( "bvalue", &bValue );
    // No length is given, so the array itself has to be passed. A plain char pointer would not
    // carry the 16 on which the refusal of longer texts depends.
    addSetting( "text", strText );
    addSetting( "wide", strWide );
  }
};

struct LineCase
{
  const char *strLine;
  bool        bResult;      // result of readValues
  double      dValue;       // values afterwards
  int         iValue;
  bool        bValue;
  const char *strText;
};

TEST( GenericValuesReadTest, OneLineFilesHaveTheirEffect )
{
  // Numbers are read leniently: 2.5xyz gives 2.5, a word gives 0.0 and still counts as success,
  // and integers out of range stop at INT_MAX or INT_MIN. Just the first colon separates, so a:b
  // stays whole. One blank before # still makes a comment, but two make an error, as does a line
  // of blanks, while an empty line is fine.
  const std::vector<LineCase> cases = {
    // separator with or without blanks; extra words are ignored
    { "ivalue:150",                  true,  -1.0, 150, false, "start" },
    { "ivalue 150",                  true,  -1.0, 150, false, "start" },
    { "ivalue : 150 and more words", true,  -1.0, 150, false, "start" },
    { "\tivalue\t:\t150",            true,  -1.0, 150, false, "start" },
    { "ivalue : 150\r",              true,  -1.0, 150, false, "start" },
    { "dvalue : 2.5",                true,   2.5,  -1, false, "start" },
    { "dvalue : 2.5xyz",             true,   2.5,  -1, false, "start" },
    { "dvalue : word",               true,   0.0,  -1, false, "start" },
    { "ivalue : 99999999999",        true,  -1.0, INT_MAX, false, "start" },
    { "ivalue : -99999999999",       true,  -1.0, INT_MIN, false, "start" },
    { "text : server.log",           true,  -1.0,  -1, false, "server.log" },
    { "text : a:b",                  true,  -1.0,  -1, false, "a:b" },
    // comments and empty lines
    { "",                            true,  -1.0,  -1, false, "start" },
    { "# ivalue : 3",                true,  -1.0,  -1, false, "start" },
    { " # ivalue : 3",               true,  -1.0,  -1, false, "start" },
    // errors
    { "  # two blanks before",       false, -1.0,  -1, false, "start" },
    { "    ",                        false, -1.0,  -1, false, "start" },
    { "ivalue",                      false, -1.0,  -1, false, "start" },
    { "ivalue :",                    false, -1.0,  -1, false, "start" },
    { "unknown : 3",                 false, -1.0,  -1, false, "start" },
    { "IValue : 3",                  false, -1.0,  -1, false, "start" },
    { "text : sixteen-chars-xx",     false, -1.0,  -1, false, "start" },
  };
  for( const LineCase &c : cases )
  {
    SCOPED_TRACE( std::string( "line '" ) + c.strLine + "'" );
    SampleSettings s;
    TempFile file( std::string( c.strLine ) + "\n" );
    CerrCapture err;
    EXPECT_EQ( c.bResult, s.readValues( file.path(), ":" ) );
    EXPECT_DOUBLE_EQ( c.dValue, s.dValue );
    EXPECT_EQ( c.iValue, s.iValue );
    EXPECT_EQ( c.bValue, s.bValue );
    EXPECT_STREQ( c.strText, s.strText );
    // Every failing line is reported with the file and its number.
    if( c.bResult )
      EXPECT_EQ( "", err.text() );
    else
      EXPECT_NE( std::string::npos,
                 err.text().find( std::string( "'" ) + file.path() +
                                  "' linenr 1," ) ) << err.text();
  }
}

// Case does not matter, and a number is true unless it is zero: 7 is true, 00 is false. A word
// must match as a whole, so "truely" is false, yet setValue still returns true for it.
TEST( GenericValuesReadTest, BooleanWords )
{
  const std::vector<std::pair<const char *, bool>> cases = {
    { "On", true }, { "TRUE", true }, { "yes", true }, { "1", true },
    { "7", true },  { "no", false },  { "off", false }, { "0", false },
    { "false", false }, { "00", false }, { "truely", false },
  };
  for( const auto &c : cases )
  {
    SCOPED_TRACE( c.first );
    SampleSettings s;
    // Start from the opposite value, so that the check fails if setValue leaves the variable
    // alone.
    s.bValue = !c.second;
    EXPECT_TRUE( s.setValue( "bvalue", c.first ) );
    EXPECT_EQ( c.second, s.bValue );
  }
}

TEST( GenericValuesReadTest, BadLinesAreReportedAndTheRestStillApplies )
{
  // Longer than the 255 characters a line may have. It must still count as one line, or the
  // numbers reported for the lines after it would shift.
  const std::string strLongLine( 300, 'x' );
  const std::string strLongWord = "wide : " + std::string( 100, 'w' );
  TempFile file( "ivalue : 5\n"
                 "nosuchkey : 1\n"
                 + strLongLine + "\n"
                 "dvalue : 3.5\n"
                 + strLongWord + "\n"
                 "bvalue : on\n"
                 "ivalue\n"
                 "text : end" );  // no line end on the last line
  SampleSettings s;
  CerrCapture err;
  EXPECT_FALSE( s.readValues( file.path(), ":" ) );

  EXPECT_EQ( 5, s.iValue );
  EXPECT_DOUBLE_EQ( 3.5, s.dValue );
  EXPECT_TRUE( s.bValue );
  EXPECT_STREQ( "end", s.strText );
  EXPECT_STREQ( "", s.strWide );

  const std::string strErr = err.text();
  for( int iBad : { 2, 3, 5, 7 } )
    EXPECT_NE( std::string::npos,
               strErr.find( "linenr " + std::to_string( iBad ) + "," ) )
        << "line " << iBad << " not reported:\n" << strErr;
  for( int iGood : { 1, 4, 6, 8 } )
    EXPECT_EQ( std::string::npos,
               strErr.find( "linenr " + std::to_string( iGood ) + "," ) );
  // The message shows the line after its separator has become a blank: "nosuchkey : 1" turns into
  // the key, three blanks and the 1.
  EXPECT_NE( std::string::npos,
             strErr.find( "linenr 2,  error in 'nosuchkey   1'" ) ) << strErr;
}

// Pins the limits from both sides: 255 characters for a line and 99 for a word, key or value.
// Trailing blanks count towards the line although they add nothing to the value.
TEST( GenericValuesReadTest, LengthLimitsOfLinesWordsAndBuffers )
{
  struct LengthCase
  {
    std::string strLine;
    bool        bResult;
    std::string strWide;  // value of "wide" afterwards
  };
  // "wide" + blanks + value, padded with blanks to the given length.
  auto padded = []( const std::string &s, size_t n ) {
    // n must not be smaller than s.size(), because the unsigned subtraction would wrap to a huge
    // count. "wide : ok" has 9 characters, so a length of 255 adds 246 blanks.
    return s + std::string( n - s.size(), ' ' );
  };
  const std::string str99( 99, 'v' );
  const std::string str100( 100, 'v' );
  const std::vector<LengthCase> cases = {
    { padded( "wide : ok", 255 ),  true,  "ok" },
    { padded( "wide : ok", 256 ),  false, "" },
    { padded( "wide : ok", 5000 ), false, "" },
    { "wide : " + str99,           true,  str99 },
    { "wide : " + str100,          false, "" },
    { std::string( 100, 'k' ) + " : 1", false, "" },
  };
  for( const LengthCase &c : cases )
  {
    SCOPED_TRACE( "line of " + std::to_string( c.strLine.size() ) );
    SampleSettings s;
    // The second line must take effect in each case, so the rest of an overlong line has to be
    // skipped up to its line end.
    TempFile file( c.strLine + "\nivalue : 4\n" );
    CerrCapture err;
    EXPECT_EQ( c.bResult, s.readValues( file.path(), ":" ) );
    EXPECT_EQ( c.strWide, s.strWide );
    EXPECT_EQ( 4, s.iValue ) << "reading stopped at the long line";
    EXPECT_EQ( c.bResult, err.text().empty() ) << err.text();
  }
}

TEST( GenericValuesReadTest, MissingFileChangesNothing )
{
  SampleSettings s;
  CerrCapture err;
  EXPECT_FALSE( s.readValues( "/nonexistent/dir/file.conf", ":" ) );
  EXPECT_EQ( "(GenericValues::readValues) Could not open file "
             "'/nonexistent/dir/file.conf'\n", err.text() );
  EXPECT_EQ( -1, s.iValue );
  EXPECT_STREQ( "start", s.strText );
}

// A text that is too long is not cut to size; the old one survives. getValue differs here: it cuts
// when its buffer is short.
TEST( GenericValuesSetTest, StringThatDoesNotFitIsRefusedWhole )
{
  SampleSettings s;
  CerrCapture err;
  EXPECT_TRUE( s.setValue( "text", "fifteen-chars-x" ) );
  EXPECT_STREQ( "fifteen-chars-x", s.strText );
  EXPECT_FALSE( s.setValue( "text", "sixteen-chars-xx" ) );
  EXPECT_STREQ( "fifteen-chars-x", s.strText );
  EXPECT_NE( std::string::npos,
             err.text().find( "(GenericValueT::setValue)" ) );
}

// getValue writes a double with six decimals and a true boolean as 1, whereas a saved file holds
// forms such as -0.125 and true. An unknown name gives an empty text, not a null pointer.
TEST( GenericValuesSetTest, GetValueTexts )
{
  SampleSettings s;
  s.dValue = 2.5;
  s.iValue = -7;
  s.bValue = true;
  const std::vector<std::pair<const char *, const char *>> cases = {
    { "dvalue", "2.500000" }, { "ivalue", "-7" }, { "bvalue", "1" },
    { "text", "start" },      { "nosuchkey", "" },
  };
  for( const auto &c : cases )
  {
    char str[MAX_GENERIC_VALUE_TEXT] = "garbage";
    EXPECT_STREQ( c.second, s.getValue( c.first, str ) ) << c.first;
  }
  EXPECT_FALSE( s.setValue( "nosuchkey", "1" ) );
  EXPECT_FALSE( s.setValue( "DVALUE", "1" ) );

  // A short buffer gets a cut text, never more than it holds.
  char strShort[4];
  // Four bytes hold three characters and the closing zero, hence "sta" from "start".
  EXPECT_STREQ( "sta", s.getValue( "text", strShort, sizeof( strShort ) ) );
}

TEST( GenericValuesSetTest, RegistrationRefusals )
{
  SampleSettings s;
  int iOther = 0;
  {
    CerrCapture err;
    EXPECT_FALSE( s.addSetting( "ivalue", &iOther ) );
    EXPECT_EQ( "Setting 'ivalue' already installed.\n", err.text() );
  }
  {
    CerrCapture err;
    // The cast gives the null pointer a type and so selects the registration of a double; a bare
    // nullptr would not tell which kind is meant.
    EXPECT_FALSE( s.addSetting( "nowhere", static_cast<double *>( nullptr ) ) );
    EXPECT_NE( "", err.text() );
  }
  // the table grows with what is registered: no count to keep up to date
  for( int i = 0; i < 200; i++ )
    EXPECT_TRUE( s.addSetting( ( "other" + std::to_string( i ) ).c_str(),
                               &iOther ) );
  // 5 settings from the constructor plus 200 from the loop; the two refused ones do not count. The
  // loop's names were temporary strings, so finding "other7" afterwards requires that the table
  // keeps its own copy.
  EXPECT_EQ( 205, s.getValuesTotal() );
  EXPECT_TRUE( s.setValue( "other7", "3" ) );
  EXPECT_EQ( 3, iOther );
}

TEST( GenericValuesSaveTest, SavedFileReadsBackToTheSameValues )
{
  SampleSettings saved;
  saved.dValue = -0.125;
  saved.iValue = 42;
  saved.bValue = true;
  ASSERT_TRUE( saved.setValue( "text", "my.log" ) );
  ASSERT_TRUE( saved.setValue( "wide", "x" ) );

  TempFile file( "stale content that must go\n" );
  // false replaces the old content; true, further down, appends, which makes 5 lines into 10.
  ASSERT_TRUE( saved.saveValues( file.path(), " : ", false ) );
  EXPECT_EQ( "dvalue : -0.125\nivalue : 42\nbvalue : true\n"
             "text : my.log\nwide : x\n", file.content() );

  SampleSettings read;
  CerrCapture err;
  EXPECT_TRUE( read.readValues( file.path(), ":" ) ) << err.text();
  EXPECT_DOUBLE_EQ( saved.dValue, read.dValue );
  EXPECT_EQ( saved.iValue, read.iValue );
  EXPECT_EQ( saved.bValue, read.bValue );
  EXPECT_STREQ( saved.strText, read.strText );

  // Appending keeps what was there.
  ASSERT_TRUE( saved.saveValues( file.path(), " : ", true ) );
  const std::string strBoth = file.content();
  EXPECT_EQ( 10, std::count( strBoth.begin(), strBoth.end(), '\n' ) );
}

TEST( GenericValuesSaveTest, UnwritableFileIsReported )
{
  SampleSettings s;
  CerrCapture err;
  EXPECT_FALSE( s.saveValues( "/nonexistent/dir/out.conf", ":", false ) );
  EXPECT_EQ( "Could not open file '/nonexistent/dir/out.conf'\n", err.text() );
}

// The properties every real settings table must have, checked on both.
template <class T> struct TableTraits;
// TableTraits has no general definition, so a type added to SettingsTables does not compile until
// it gets its own confFile. SOURCE_DIR must be a string literal, since it is joined with the path
// beside it.
template <> struct TableTraits<ServerSettings>
{
  static const char *confFile( ) { return SOURCE_DIR "/conf/server.conf"; }
};
template <> struct TableTraits<PlayerSettings>
{
  static const char *confFile( ) { return SOURCE_DIR "/conf/player.conf"; }
};

template <class T> class SettingsTableTest : public ::testing::Test {};
using SettingsTables = ::testing::Types<ServerSettings, PlayerSettings>;
TYPED_TEST_SUITE( SettingsTableTest, SettingsTables );

std::string valueOf( GenericValues &table, const char *strName )
{
  char str[MAX_GENERIC_VALUE_TEXT];
  return table.getValue( strName, str );
}

// Needs two passes: comparing right after setting would miss a later key that overwrites the
// variable of an earlier one.
TYPED_TEST( SettingsTableTest, EveryKeyIsRegisteredOnceAndHasItsOwnVariable )
{
  TypeParam table;
  ASSERT_GT( table.getValuesTotal(), 0 );

  // Give every setting a value of its own, then read all of them back:
  // two keys bound to one variable would show up as a mismatch.
  std::vector<std::string> expected;
  for( int i = 0; i < table.getValuesTotal(); i++ )
  {
    GenericValueT *value = table.getValuePtr( i );
    ASSERT_NE( nullptr, value );
    std::string strText;
    switch( value->getType() )
    {
      // These texts are compared as strings, so they must have the form getValue returns. Setting
      // 3, if a double, gets 1003.250000, and a quarter is exact in binary.
      case GENERIC_VALUE_DOUBLE:  strText = std::to_string( 1000 + i ) + ".250000"; break;
      case GENERIC_VALUE_INTEGER: strText = std::to_string( 1000 + i ); break;
      case GENERIC_VALUE_BOOLEAN: strText = ( i % 2 ) ? "1" : "0"; break;
      case GENERIC_VALUE_STRING:  strText = "text" + std::to_string( i ); break;
    }
    EXPECT_TRUE( table.setValue( value->getName(), strText.c_str() ) )
        << value->getName();
    expected.push_back( strText );
  }
  std::set<std::string> names;
  for( int i = 0; i < table.getValuesTotal(); i++ )
  {
    const char *strName = table.getValuePtr( i )->getName();
    EXPECT_TRUE( names.insert( strName ).second ) << "twice: " << strName;
    if( std::string( strName ) == "dMaximalKickDist" )
      continue;  // derived from other settings, checked on its own
    EXPECT_EQ( expected[i], valueOf( table, strName ) ) << strName;
  }
}

TYPED_TEST( SettingsTableTest, ShippedFileHoldsEveryKeyAtItsDefault )
{
  const char *strFile = TableTraits<TypeParam>::confFile();
  TypeParam defaults, read;
  // Change every value first, so that only the file can restore them.
  for( int i = 0; i < read.getValuesTotal(); i++ )
    read.setValue( read.getValuePtr( i )->getName(), "77" );

  CerrCapture err;
  EXPECT_TRUE( read.readValues( strFile, ":" ) );
  EXPECT_EQ( "", err.text() );

  std::ifstream in( strFile );
  std::set<std::string> keys;
  std::string strLine;
  while( std::getline( in, strLine ) )
    if( !strLine.empty() && strLine[0] != '#' )
      keys.insert( strLine.substr( 0, strLine.find( ' ' ) ) );
  // Catches keys in the file that the table does not know. As keys is a set, a key that stands
  // twice in the file counts once.
  EXPECT_EQ( static_cast<size_t>( defaults.getValuesTotal() ), keys.size() );

  for( int i = 0; i < defaults.getValuesTotal(); i++ )
  {
    const char *strName = defaults.getValuePtr( i )->getName();
    EXPECT_EQ( 1u, keys.count( strName ) ) << strName << " missing";
    EXPECT_EQ( valueOf( defaults, strName ), valueOf( read, strName ) )
        << strName;
  }
}

TYPED_TEST( SettingsTableTest, SaveAndReadRoundTrip )
{
  TypeParam saved;
  for( int i = 0; i < saved.getValuesTotal(); i++ )
    if( saved.getValuePtr( i )->getType() != GENERIC_VALUE_STRING )
      saved.setValue( saved.getValuePtr( i )->getName(),
                      std::to_string( i % 5 ).c_str() );
  TempFile file( "" );
  ASSERT_TRUE( saved.saveValues( file.path(), " : ", false ) );

  // A fresh table holds the defaults, so a setting lost in saving shows up wherever its saved
  // value differs from the default.
  TypeParam read;
  CerrCapture err;
  EXPECT_TRUE( read.readValues( file.path(), ":" ) );
  EXPECT_EQ( "", err.text() );
  for( int i = 0; i < saved.getValuesTotal(); i++ )
  {
    const char *strName = saved.getValuePtr( i )->getName();
    EXPECT_EQ( valueOf( saved, strName ), valueOf( read, strName ) ) << strName;
  }
}

} // namespace
