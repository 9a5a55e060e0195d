// skill-scenes: measures one skill scene over many trials with random
// placements and prints one key=value line (see SkillScenes.h).
//
//   skill-scenes --scene NAME [--trials N] [--seed S] [--server PATH | --minisim]
//                [--no-noise]
//
// Without --server or --minisim it uses the real server when RCSSSERVER or
// the PATH has one, else the stand-in.

#include <cstdlib>
#include <cstring>
#include <iostream>

#include "MatchServer.h"
#include "SkillScenes.h"

namespace
{

void usage( std::ostream &os )
{
  os << "usage: skill-scenes --scene NAME [--trials N] [--seed S] "
        "[--server PATH | --minisim] [--no-noise]\nscenes:";
  for( const std::string &strName : sceneNames( ) )
    os << " " << strName;
  os << "\n";
}

bool toNumber( const char *str, long lMin, long lMax, long *pl )
{
  char *pEnd = nullptr;
  *pl = std::strtol( str, &pEnd, 10 );
  return *str != '\0' && *pEnd == '\0' && *pl >= lMin && *pl <= lMax;
}

}  // namespace

int main( int argc, char *argv[] )
{
  std::string  strScene;
  long         lTrials = 100, lSeed = 1;
  SceneOptions options;
  options.strServer = findRealServer( );
  for( int i = 1; i < argc; i++ )
  {
    std::string strArg = argv[i];
    const char *strValue = i + 1 < argc ? argv[i + 1] : nullptr;
    bool        bOk = true;
    if( strArg == "--help" || strArg == "-h" )
    {
      usage( std::cout );
      return 0;
    }
    else if( strArg == "--minisim" )
      options.strServer.clear( );
    else if( strArg == "--no-noise" )
      options.bNoise = false;
    else if( strValue == nullptr )
      bOk = false;
    else if( strArg == "--scene" )
      strScene = argv[++i];
    else if( strArg == "--server" )
      options.strServer = argv[++i];
    else if( strArg == "--trials" )
      bOk = toNumber( argv[++i], 1, 100000, &lTrials );
    else if( strArg == "--seed" )
      bOk = toNumber( argv[++i], 0, 2147483647L, &lSeed );
    else
      bOk = false;
    if( ! bOk )
    {
      std::cerr << "skill-scenes: bad argument " << strArg << "\n";
      usage( std::cerr );
      return 2;
    }
  }
  if( strScene.empty( ) )
  {
    usage( std::cerr );
    return 2;
  }
  options.bRealServer = ! options.strServer.empty( );
  std::cerr << "skill-scenes: " << strScene << " on "
            << ( options.bRealServer ? options.strServer : "the stand-in" )
            << "\n";

  SceneOutcome outcome;
  std::string  strError;
  if( ! runSkillScene( strScene, options, (int)lTrials, (unsigned)lSeed,
                       &outcome, &strError ) )
  {
    std::cerr << "skill-scenes: " << strError << "\n";
    return 1;
  }
  std::cout << formatOutcome( strScene, outcome )
            << " server=" << ( options.bRealServer ? "real" : "minisim" )
            << std::endl;
  return 0;
}
