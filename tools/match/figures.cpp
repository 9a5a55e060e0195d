// match-figures LOGDIR: the figures of a played match, as key=value lines.
#include <iostream>

#include "LogFolder.h"
#include "MatchFigures.h"

// Exits with 0 once the figures are printed, 1 when the folder cannot be read and 2 for wrong
// usage or --help. Messages go to stderr, which keeps stdout to key=value lines for a calling
// program.
int main( int argc, char *argv[] )
{
  if( argc != 2 || std::string( argv[1] ) == "--help" )
  {
    std::cerr
        << "usage: match-figures LOGDIR\n"
           "  reads the game log (.rcg, or the stand-in's .truth) and what the\n"
           "  players sent (.rcl, or .msgs) and prints key=value figures\n";
    return 2;
  }
  GameRecord  record;
  CommandLog  commands;
  std::string strError;
  if( ! readLogFolder( argv[1], &record, &commands, &strError ) )
  {
    std::cerr << "match-figures: " << strError << "\n";
    return 1;
  }
  printFigures( computeFigures( record, commands ), std::cout );
  return 0;
}
