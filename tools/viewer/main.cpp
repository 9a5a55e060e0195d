// match-page: a recorded match as one self-contained HTML page. See --help.
#include <iostream>
#include <string>

#include "GameRecord.h"
#include "MatchPage.h"

namespace
{

const char *const USAGE =
    "usage: match-page [-o PAGE] RECORD\n"
    "  Turns a recorded match into one HTML page that needs nothing else: the\n"
    "  real server's game log (.rcg, text versions 4 to 6; unpack a .rcg.gz\n"
    "  with gunzip first) or the stand-in's record (.truth).\n"
    "  -o PAGE   the page to write (default: RECORD with .html for its ending)\n"
    "  Open the page in a browser: play, pause, speed, scrub bar, the goals;\n"
    "  PAGE#cycle=N opens it at cycle N.\n";

// Only a dot after the last slash counts as the start of an ending: "a.d/game.rcg" gives
// "a.d/game.html", while "a.d/game" gives "a.d/game.html" with nothing cut.
std::string defaultPage( const std::string &strRecord )
{
  size_t iSlash = strRecord.rfind( '/' );
  size_t iDot = strRecord.rfind( '.' );
  // npos is the largest size_t, so without the test on iSlash a plain "game.rcg" would pass as
  // having its dot before the slash and become "game.rcg.html".
  if( iDot == std::string::npos ||
      ( iSlash != std::string::npos && iDot < iSlash ) )
    return strRecord + ".html";
  return strRecord.substr( 0, iDot ) + ".html";
}

}  // namespace

int main( int argc, char *argv[] )
{
  std::string strRecord, strPage;
  for( int i = 1; i < argc; i++ )
  {
    std::string strArg = argv[i];
    if( strArg == "--help" || strArg == "-h" )
    {
      std::cout << USAGE;
      return 0;
    }
    // A trailing -o has no value to take, so it falls through to the error branch, as does a
    // second record. A repeated -o replaces the earlier page.
    if( strArg == "-o" && i + 1 < argc )
      strPage = argv[++i];
    else if( strArg.compare( 0, 1, "-" ) != 0 && strRecord.empty( ) )
      strRecord = strArg;
    else
    {
      std::cerr << "match-page: cannot use '" << strArg << "'\n" << USAGE;
      return 2;
    }
  }
  if( strRecord.empty( ) )
  {
    std::cerr << USAGE;
    return 2;
  }
  if( strPage.empty( ) )
    strPage = defaultPage( strRecord );

  GameRecord  record;
  std::string strError;
  // The || stops at the first failure, so no page is begun unless the read succeeded. Failures
  // here exit with 1, unusable arguments with 2.
  if( ! record.read( strRecord, &strError ) ||
      ! writeMatchPageFile( record, strRecord, strPage, &strError ) )
  {
    std::cerr << "match-page: " << strError << "\n";
    return 1;
  }
  std::cout << "match-page: " << record.cycles( ).size( ) << " steps of "
            << strRecord << " in " << strPage << "\n";
  return 0;
}
