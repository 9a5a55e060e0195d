// Entry of the player program: one process per player on the field.

#include <climits>
#include <cstdio>
#include <fstream>
#include <iostream>

#include "Connection.h"
#include "Formations.h"
#include "Logger.h"
#include "PlayerSettings.h"
#include "ProgramOptions.h"
#include "ServerSettings.h"
#include "SoccerTypes.h"

namespace
{
const int MAX_MSG = 4096;   // largest message exchanged with the server

// Stand-in for the agent until the world model and the player exist: joins
// the game and logs what the server sends until it falls silent.
void joinAndListen( Connection &c, Formations &fs, const StartValues &values,
                    int iServerTimeOut )
{
  char strMsg[MAX_MSG];
  if( values.iReconnect != -1 )
    snprintf( strMsg, sizeof( strMsg ), "(reconnect %s %d)",
              values.strTeamName, values.iReconnect );
  else if( fs.getPlayerType( -1, FT_ILLEGAL ) == PT_GOALKEEPER )
    snprintf( strMsg, sizeof( strMsg ), "(init %s (version %f) (goalie))",
              values.strTeamName, values.dVersion );
  else
    snprintf( strMsg, sizeof( strMsg ), "(init %s (version %f))",
              values.strTeamName, values.dVersion );
  c.sendMessage( strMsg );

  int iWaitMs = ( iServerTimeOut > INT_MAX / 1000 ) ? INT_MAX
                                                    : iServerTimeOut * 1000;
  while( c.waitForMessage( iWaitMs ) )
  {
    int iResult = c.receiveMessage( strMsg, sizeof( strMsg ) );
    if( iResult == -1 )
      break;
    if( iResult == 1 )
      Log.log( 1, "%s", strMsg );
  }
  std::cout << "Shutting down player " << values.iNr << "\n";
}
}

int main( int argc, char *argv[] )
{
  ServerSettings ss;
  PlayerSettings cs;
  std::ofstream  os;
  std::ofstream  osDraw;

  StartValues values;
  setDefaultStartValues( PROGRAM_PLAYER, ss.getPort( ), &values );

  OptionTargets targets = { &ss, &cs, &Log, &LogDraw, &os, &osDraw,
                            &std::cout, &std::cerr };
  ScanResultT result = scanOptions( PROGRAM_PLAYER, argc, argv, &values,
                                    targets );
  if( result == SCAN_EXIT_OK )
    return 0;
  if( result == SCAN_EXIT_ERROR )
    return 1;

  if( values.bInfo )
    printStartValues( PROGRAM_PLAYER, values, Log, &LogDraw, std::cout );

  Log.setOutputStream( values.bSuppliedLogFile ? static_cast<std::ostream &>( os )
                                               : std::cout );
  LogDraw.setOutputStream( values.bSuppliedLogDrawFile
                             ? static_cast<std::ostream &>( osDraw )
                             : std::cout );
  Log.restartTimer( );

  Formations fs( values.strFormations,
                 formationFromSetting( cs.getInitialFormation( ), std::cerr ),
                 values.iNr - 1 );
  Connection c( values.strHost, values.iPort, MAX_MSG );

  joinAndListen( c, fs, values, cs.getServerTimeOut( ) );

  c.disconnect( );
  // the loggers are global and must not keep pointing at streams of main
  Log.setOutputStream( std::cout );
  LogDraw.setOutputStream( std::cout );
  os.close( );
  return 0;
}
