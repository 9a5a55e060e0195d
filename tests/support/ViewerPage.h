#ifndef TESTS_SUPPORT_VIEWERPAGE_H
#define TESTS_SUPPORT_VIEWERPAGE_H

// A match viewer page loaded in a real headless browser, and what it says it
// drew compared with the record it was made from.

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "GameRecord.h"
#include "Program.h"
#include "TempFile.h"

const char *const BROWSER_HINT =
  "no headless browser: install chromium-headless-shell (or chromium), or "
  "set QUELLOR_BROWSER to a Chromium-like browser";

// QUELLOR_BROWSER, else chromium-headless-shell or chromium on the PATH; ""
// when none is there.
inline std::string findBrowser( )
{
  const char *strEnv = getenv( "QUELLOR_BROWSER" );
  if( strEnv != nullptr && *strEnv != '\0' )
    return access( strEnv, X_OK ) == 0 ? strEnv : "";
  const char *strPath = getenv( "PATH" );
  for( const char *strName : { "chromium-headless-shell", "chromium" } )
  {
    std::stringstream ss( strPath != nullptr ? strPath : "" );
    for( std::string strDir; std::getline( ss, strDir, ':' ); )
      if( ! strDir.empty( ) && access( ( strDir + "/" + strName ).c_str( ), X_OK ) == 0 )
        return strDir + "/" + strName;
  }
  return "";
}

// Removes a browser profile folder with everything in it.
inline void removeProfile( const std::string &strDir )
{
  nftw( strDir.c_str( ),
        []( const char *strPath, const struct stat *, int, struct FTW * )
        { return std::remove( strPath ); },
        16, FTW_DEPTH | FTW_PHYS );
}

// The text of the page's <pre id="status"> once PAGE#HASH has loaded; ""
// when the browser gave no page.
inline std::string pageStatus( const std::string &strBrowser, const std::string &strPage,
                               const std::string &strHash )
{
  std::string strProfile = tempDir( "browser" );
  std::string strUrl = "file://" + strPage + ( strHash.empty( ) ? "" : "#" + strHash );
  RunResult result = Program( strBrowser, { "--headless", "--no-sandbox", "--disable-gpu",
                                            "--user-data-dir=" + strProfile,
                                            "--dump-dom", strUrl }, 30000 ).finish( );
  removeProfile( strProfile );
  const std::string strOpen = "<pre id=\"status\">";
  size_t iStart = result.strOut.find( strOpen );
  size_t iEnd   = result.strOut.find( "</pre>", iStart );
  if( iStart == std::string::npos || iEnd == std::string::npos )
  {
    ADD_FAILURE( ) << "no status in the page " << strUrl << ":\n" << result.strErr;
    return "";
  }
  std::string strText = result.strOut.substr( iStart + strOpen.size( ),
                                              iEnd - iStart - strOpen.size( ) );
  // the browser writes the text with its markup characters escaped
  std::string strPlain;
  for( size_t i = 0; i < strText.size( ); i++ )
  {
    static const std::pair<const char *, char> entities[] = {
      { "&lt;", '<' }, { "&gt;", '>' }, { "&amp;", '&' }, { "&quot;", '"' } };
    bool bEntity = false;
    for( const auto &e : entities )
      if( strText.compare( i, std::strlen( e.first ), e.first ) == 0 )
      {
        strPlain += e.second;
        i += std::strlen( e.first ) - 1;
        bEntity = true;
        break;
      }
    if( ! bEntity )
      strPlain += strText[i];
  }
  return strPlain;
}

// The status text's lines by their first word ("cycle", "ball", "l7", ...).
inline std::map<std::string, std::string> statusLines( const std::string &strStatus )
{
  std::map<std::string, std::string> lines;
  std::istringstream is( strStatus );
  for( std::string strLine; std::getline( is, strLine ); )
  {
    size_t iBlank = strLine.find( ' ' );
    lines[strLine.substr( 0, iBlank )] =
      iBlank == std::string::npos ? "" : strLine.substr( iBlank + 1 );
  }
  return lines;
}

// What the page drew is the recorded step, to the tenth of a metre and the
// whole degree the page keeps.
inline void expectDrawn( const std::string &strStatus, const RecordedCycle &step )
{
  const double POS_EPS = 0.05 + 1e-6, ANGLE_EPS = 0.5 + 1e-6;
  std::map<std::string, std::string> lines = statusLines( strStatus );
  EXPECT_EQ( "cycle " + std::to_string( step.iCycle ) + " stopped " +
             std::to_string( step.iStopped ),
             "cycle " + lines["cycle"] ) << strStatus;
  EXPECT_EQ( std::to_string( step.iScoreLeft ) + ":" + std::to_string( step.iScoreRight ),
             lines["score"] );
  EXPECT_EQ( step.strPlayMode, lines["mode"] );
  double dX = 1e9, dY = 1e9;
  std::istringstream( lines["ball"] ) >> dX >> dY;
  EXPECT_NEAR( step.posBall.getX( ), dX, POS_EPS ) << "ball";
  EXPECT_NEAR( step.posBall.getY( ), dY, POS_EPS ) << "ball";
  size_t iDrawn = 0;
  for( const auto &line : lines )
    iDrawn += ( line.first.size( ) >= 2 && ( line.first[0] == 'l' || line.first[0] == 'r' ) &&
                std::isdigit( (unsigned char) line.first[1] ) ) ? 1 : 0;
  EXPECT_EQ( step.players.size( ), iDrawn ) << strStatus;
  for( const RecordedPlayer &p : step.players )
  {
    std::string strName = ( p.side == SIDE_LEFT ? "l" : "r" ) + std::to_string( p.iNumber );
    SCOPED_TRACE( strName );
    ASSERT_EQ( 1u, lines.count( strName ) ) << strStatus;
    std::istringstream is( lines[strName] );
    double dBody = 1e9;
    std::string strGoalie;
    is >> dX >> dY >> dBody >> strGoalie;
    EXPECT_NEAR( p.pos.getX( ), dX, POS_EPS );
    EXPECT_NEAR( p.pos.getY( ), dY, POS_EPS );
    EXPECT_NEAR( 0, std::remainder( p.angBody - dBody, 360.0 ), ANGLE_EPS );
    EXPECT_EQ( ( p.uState & STATE_GOALIE ) != 0, strGoalie == "goalie" );
  }
}

#endif
