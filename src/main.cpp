// Entry of the player program: one process per player on the field.

#include <fstream>
#include <iostream>

#include "Connection.h"
#include "Formations.h"
#include "Logger.h"
#include "Player.h"
#include "PlayerSettings.h"
#include "ProgramOptions.h"
#include "ServerSettings.h"
#include "SoccerTypes.h"

int main( int argc, char *argv[] )
{
  ServerSettings ss;
  PlayerSettings cs;
  std::ofstream  os;
  std::ofstream  osDraw;

  StartValues   values;
  OptionTargets targets = { &ss, &cs,     &Log,       &LogDraw,
                            &os, &osDraw, &std::cout, &std::cerr };
  int iExit = readStartValues( PROGRAM_PLAYER, argc, argv, targets, &values );
  if( iExit >= 0 )
    return iExit;

  Log.setOutputStream(
      values.bSuppliedLogFile ? static_cast<std::ostream &>( os ) : std::cout );
  LogDraw.setOutputStream( values.bSuppliedLogDrawFile
                               ? static_cast<std::ostream &>( osDraw )
                               : std::cout );
  Log.restartTimer( );

  Formations fs( values.strFormations,
                 formationFromSetting( cs.getInitialFormation( ), std::cerr ),
                 values.iNr - 1 );
  // The world model, connection, command handler, sense handler and player,
  // in that order; the player joins the game and runs until the server falls
  // silent. In the modes 1 to 8 it takes commands typed on the console.
  int iResult = runPlayerAgent( &ss, &cs, &fs, values.strHost, values.iPort,
                                values.strTeamName, values.dVersion,
                                values.iReconnect, values.iMode );

  // the loggers are global and must not keep pointing at streams of main
  Log.setOutputStream( std::cout );
  LogDraw.setOutputStream( std::cout );
  os.close( );
  return iResult;
}
