// The harness's real-server start: a server that finds the ports it was
// given taken (another server started at the same moment took them) is
// started again on other ports; any other failure is reported at once.

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MatchServer.h"
#include "TempFile.h"

namespace
{

// A stand-in for the real server's binary: it counts its starts in the
// folder it runs in and fails the first iFailures of them with strError;
// after that it stays up.
std::string fakeServer( const std::string &strDir, int iFailures,
                        const std::string &strError )
{
  std::string strPath = strDir + "/fake-server";
  std::ofstream( strPath ) << "#!/bin/sh\n"
                           << "n=$(cat starts 2>/dev/null || echo 0)\n"
                           << "n=$((n + 1)); echo $n > starts\n"
                           << "if [ $n -le " << iFailures << " ]; then\n"
                           << "  echo '" << strError << "' >&2; exit 1\n"
                           << "fi\n"
                           << "exec sleep 30\n";
  chmod( strPath.c_str( ), 0755 );
  return strPath;
}

TEST( MatchServerStart, TriesOtherPortsOnlyWhenItsOwnWereTaken )
{
  const std::string TAKEN =
      "Error initializing sockets: port=40000. Address already in use";
  struct Case
  {
    const char *strName;
    int         iFailures;
    std::string strError;
    bool        bStarted;
    int         iStarts;
  };
  const std::vector<Case> cases = {
    { "ports taken once", 1, TAKEN, true, 2 },
    { "ports taken again and again", 100, TAKEN, false, 5 },
    { "another failure", 100, "cannot read the configuration", false, 1 },
  };
  for( const Case &c : cases )
  {
    std::string        strDir = tempDir( "server-start" );
    MatchServerOptions options;
    options.bRealServer = true;
    options.strBinary   = fakeServer( strDir, c.iFailures, c.strError );
    options.strDir      = strDir;
    MatchServer server;
    std::string strError;
    EXPECT_EQ( server.start( options, &strError ), c.bStarted )
        << c.strName << ": " << strError;
    EXPECT_EQ( std::stoi( "0" + readFile( strDir + "/starts" ) ), c.iStarts )
        << c.strName;
    server.stop( );
  }
}

}  // namespace
