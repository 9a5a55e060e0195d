// Entry of the online coach program.

#include <fstream>
#include <iostream>
#include <thread>

#include "ActHandler.h"
#include "BasicCoach.h"
#include "Connection.h"
#include "Formations.h"
#include "Logger.h"
#include "PlayerSettings.h"
#include "ProgramOptions.h"
#include "SenseHandler.h"
#include "ServerSettings.h"
#include "SoccerTypes.h"
#include "WorldModel.h"
#include "LogLevels.h"

namespace
{
const int MAX_MSG = 4096;  // largest message exchanged with the server

// Everything the running coach consists of, in start-up order: the world
// model, the connection, the command handler, the sense handler and the
// coach, which joins the game.
struct CoachAgent
{
  WorldModel   wm;
  Connection   c;
  ActHandler   a;
  SenseHandler s;
  BasicCoach   coach;
  std::thread  threadSense;

  CoachAgent( ServerSettings *ss, PlayerSettings *cs, Formations *fs,
              const StartValues &values, bool isTrainer )
    : wm( ss, cs, fs ), c( values.strHost, values.iPort, MAX_MSG ),
      a( &c, &wm, ss ), s( &c, &wm, ss, cs ),
      coach( &a, &wm, ss, values.strTeamName, values.dVersion, isTrainer )
  {
  }

  ~CoachAgent( )
  {
    s.stopListening( );
    if( threadSense.joinable( ) )
      threadSense.join( );
    c.disconnect( );
  }
};

// The coach after its options, settings files and loggers are set up:
// joins the game and runs the loop (mode 0) or the console (modes 1 to 8)
// until it ends; returns the exit status.
int runCoach( ServerSettings *ss, PlayerSettings *cs, Formations *fs,
              const StartValues &values )
{
  bool       isTrainer = ( values.iPort == ss->getCoachPort( ) );
  CoachAgent agent( ss, cs, fs, values, isTrainer );
  if( ! agent.c.isConnected( ) )
    return 1;  // no socket; the connection said why
  // set before the sensing thread starts, so that no answer passes unread
  BasicCoach *coach = &agent.coach;
  agent.s.setAnswerHandler(
      [coach]( const char *strMsg ) { coach->handleAnswer( strMsg ); } );
  agent.threadSense = std::thread( sense_callback, &agent.s );

  if( values.iMode >= 1 && values.iMode <= 8 )
  {
    // the console ends with q or the end of its input
    std::thread threadConsole( [coach]( ) {
      Log.log( LOG_STARTUP, "Starting to listen for user input" );
      coach->handleStdin( );
    } );
    threadConsole.join( );
  }
  else if( values.iMode == 0 )
    agent.coach.mainLoopNormal( );
  return 0;
}
}

int main( int argc, char *argv[] )
{
  ServerSettings ss;
  PlayerSettings cs;
  std::ofstream  os;

  StartValues   values;
  OptionTargets targets = { &ss, &cs,     &Log,       nullptr,
                            &os, nullptr, &std::cout, &std::cerr };
  int iExit = readStartValues( PROGRAM_COACH, argc, argv, targets, &values );
  if( iExit >= 0 )
    return iExit;

  Log.setOutputStream(
      values.bSuppliedLogFile ? static_cast<std::ostream &>( os ) : std::cout );
  Log.restartTimer( );

  Formations fs( values.strFormations,
                 formationFromSetting( cs.getInitialFormation( ), std::cerr ),
                 values.iNr );
  int        iResult = runCoach( &ss, &cs, &fs, values );

  // the text log is global and must not keep pointing at a stream of main
  Log.setOutputStream( std::cout );
  os.close( );
  return iResult;
}
