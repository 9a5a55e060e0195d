/*
 * Checks the settings classes through their public calls, with no server needed. Values go into a
 * ServerSettings by key, by setter or from a temporary file, and come back through getValue or a
 * getter, so the routes are held to the same results. The kick distance gets the closest look
 * because it is derived: it has to be recomputed whichever way one of its parts changes. The last
 * test covers the text row of HeteroPlayerSettings.
 */
#include "ServerSettings.h"

#include <gtest/gtest.h>

#include "CaptureStream.h"
#include "TempFile.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iomanip>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{


// Returns a std::string made before the local buffer goes out of scope, so callers may keep the
// result.
std::string valueOf( ServerSettings &ss, const char *strName )
{
  char str[MAX_GENERIC_VALUE_TEXT];
  return ss.getValue( strName, str );
}

TEST( ServerSettingsTest, Defaults )
{
  ServerSettings ss;
  EXPECT_DOUBLE_EQ( 1.085, ss.getMaximalKickDist() );
  EXPECT_EQ( 6000, ss.getPort() );
  EXPECT_EQ( 100, ss.getSimulatorStep() );
  EXPECT_EQ( 100, ss.getMaxPower() );
  EXPECT_EQ( -180, ss.getMinNeckMoment() );
  EXPECT_STREQ( "server.log", ss.getLogFile() );

  // Keys whose names differ from their members, and the ends of the table.
  const std::vector<std::pair<const char *, const char *>> cases = {
    { "goal_width", "14.020000" },
    { "ckick_margin", "1.000000" },
    { "ol_coach_port", "6002" },
    { "use_offside", "1" },
    { "fullstate_l", "0" },
    { "pen_goalie_max_dist_x", "4.000000" },
    { "new_stamina_inc_max_delta_factor", "-100000.000000" },
    { "effort_max", "1.000000" },
    // today's server: extra stamina, capacity, the goalie's catch reach
    { "extra_stamina", "50.000000" },
    { "stamina_capacity", "130600.000000" },
    { "catchable_area_l", "1.200000" },
    { "dMaximalKickDist", "1.085000" },
  };
  // The text form follows the stored type: integers and flags come back without decimals, doubles
  // with six, so 14.02 reads 14.020000.
  for( const auto &c : cases )
    EXPECT_EQ( c.second, valueOf( ss, c.first ) ) << c.first;
}

// The distance is player size plus ball size plus kickable margin, by default 0.3 + 0.085 + 0.7 =
// 1.085. Raising player_size to 0.4 therefore gives 1.185.
TEST( ServerSettingsTest, MaximalKickDistFollowsItsParts )
{
  struct KickCase
  {
    const char                          *strWhat;
    // Returns true when the call behaved as the case expects, so a case that expects a refusal
    // negates the result.
    std::function<bool( ServerSettings & )> change;
    double                               dExpected;
  };
  const std::vector<KickCase> cases = {
    { "setValue player_size",
      []( ServerSettings &ss ) { return ss.setValue( "player_size", "0.4" ); },
      1.185 },
    { "setValue ball_size",
      []( ServerSettings &ss ) { return ss.setValue( "ball_size", "0.185" ); },
      1.185 },
    { "file with kickable_margin",
      []( ServerSettings &ss ) {
        TempFile file( "# server\nkickable_margin : 1.0\n" );
        return ss.readValues( file.path(), ":" );
      },
      1.385 },
    { "file whose other line fails",
      []( ServerSettings &ss ) {
        // readValues reports failure for the second line, yet the margin from the first stays: 0.3
        // + 0.085 + 1.0 = 1.385.
        TempFile file( "kickable_margin : 1.0\nbad line\n" );
        CerrCapture err;
        return !ss.readValues( file.path(), ":" );
      },
      1.385 },
    { "setPlayerSize",
      []( ServerSettings &ss ) { return ss.setPlayerSize( 0.5 ); }, 1.285 },
    { "setBallSize",
      []( ServerSettings &ss ) { return ss.setBallSize( 0.285 ); }, 1.285 },
    { "setKickableMargin",
      []( ServerSettings &ss ) { return ss.setKickableMargin( 0.9 ); }, 1.285 },
    { "unrelated setter",
      []( ServerSettings &ss ) { return ss.setPlayerDecay( 0.5 ); }, 1.085 },
    { "the derived key itself",
      []( ServerSettings &ss ) {
        // Setting the derived key is accepted but has no lasting effect: the parts still decide,
        // so the 9 does not survive.
        return ss.setValue( "dMaximalKickDist", "9" );
      },
      1.085 },
  };
  for( const KickCase &c : cases )
  {
    // Fresh settings for each case, or a changed part would carry over into the next sum.
    ServerSettings ss;
    EXPECT_TRUE( c.change( ss ) ) << c.strWhat;
    EXPECT_NEAR( c.dExpected, ss.getMaximalKickDist(), 1e-12 ) << c.strWhat;
  }
}

// The longest accepted name is 255 characters, which leaves one byte of a 256-byte buffer for the
// terminator. A longer name is refused whole, not cut, and the default stays.
TEST( ServerSettingsTest, LogFileNameMustFitItsBuffer )
{
  struct LengthCase
  {
    size_t iLength;
    bool   bAccepted;
  };
  const std::vector<LengthCase> cases = {
    { 0, true }, { 255, true }, { 256, false }, { 4000, false },
  };
  for( const LengthCase &c : cases )
  {
    SCOPED_TRACE( c.iLength );
    const std::string strName( c.iLength, 'f' );
    const std::string strKept = c.bAccepted ? strName : "server.log";
    ServerSettings byKey, bySetter;
    CerrCapture err;
    EXPECT_EQ( c.bAccepted, byKey.setValue( "log_file", strName.c_str() ) );
    EXPECT_EQ( c.bAccepted, bySetter.setLogFile( strName.c_str() ) );
    EXPECT_EQ( strKept, byKey.getLogFile() );
    EXPECT_EQ( strKept, bySetter.getLogFile() );
    // One capture spans both calls: an accepted name must leave the error stream silent, a refused
    // one must not.
    EXPECT_EQ( c.bAccepted, err.text().empty() );
  }
}

TEST( HeteroPlayerSettingsTest, ShowWritesOneAlignedRowAndRestoresTheStream )
{
  HeteroPlayerSettings pt;
  pt.dPlayerSpeedMax = 1.05;
  pt.dStaminaIncMax  = 48.5;
  pt.dPlayerDecay    = 0.42;
  pt.dInertiaMoment  = 5.12345;
  pt.dDashPowerRate  = 0.0062;
  pt.dPlayerSize     = 0.3;
  pt.dKickableMargin = 0.75;
  pt.dKickRand       = 0.05;
  pt.dExtraStamina   = 33.3333;
  pt.dEffortMax      = 0.95;
  pt.dEffortMin      = 0.55;

  std::ostringstream out;
  pt.show( out );
  EXPECT_EQ( "1.05 48.5  0.42   5.123 0.0062   0.3 0.75   0.05   33.3  "
             "0.95   0.55   \n", out.str() );

  // str( "" ) empties the text but keeps the format flags, so a precision or alignment left behind
  // by show would alter this number. Six significant digits, right-aligned in ten columns, are the
  // stream's defaults.
  out.str( "" );
  out << std::setw( 10 ) << 3.14159265;
  EXPECT_EQ( "   3.14159", out.str() );
}

} // namespace
