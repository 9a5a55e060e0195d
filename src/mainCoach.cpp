// Entry of the online coach program.

#include <chrono>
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
// Longest text of a message written to the text log in one line (the
// server's parameter message is longer than a log line).
const int MAX_LOGGED_TEXT = 3000;

// Stand-in for the coach until the world model and its loop exist: joins
// the game and logs what the server sends until it falls silent.
void joinAndListen( Connection &c, const StartValues &values, bool isTrainer,
                    int iServerTimeOut )
{
  char strMsg[MAX_MSG];
  if( isTrainer )
    snprintf( strMsg, sizeof( strMsg ), "(init (version %f))",
              values.dVersion );
  else
    snprintf( strMsg, sizeof( strMsg ), "(init %s (version %f))",
              values.strTeamName, values.dVersion );
  c.sendMessage( strMsg );

  using namespace std::chrono;
  long long lWaitMs = iServerTimeOut * 1000LL;
  // silence is counted from the server's last message: datagrams of
  // others, which the link drops, do not keep the coach alive
  steady_clock::time_point tpLastHeard = steady_clock::now( );
  for( ;; )
  {
    long long lLeftMs = lWaitMs - duration_cast<milliseconds>(
                          steady_clock::now( ) - tpLastHeard ).count( );
    if( lLeftMs <= 0 ||
        ! c.waitForMessage( lLeftMs > INT_MAX ? INT_MAX : (int) lLeftMs ) )
      break;
    int iResult = c.receiveMessage( strMsg, sizeof( strMsg ) );
    if( iResult == -1 )
      break;
    if( iResult == 1 )
    {
      Log.log( 1, "%.*s", MAX_LOGGED_TEXT, strMsg );
      tpLastHeard = steady_clock::now( );
    }
  }
  std::cout << "Shutting down coach" << "\n";
}
}

int main( int argc, char *argv[] )
{
  ServerSettings ss;
  PlayerSettings cs;
  std::ofstream  os;

  StartValues values;
  setDefaultStartValues( PROGRAM_COACH, ss.getPort( ), &values );

  OptionTargets targets = { &ss, &cs, &Log, nullptr, &os, nullptr,
                            &std::cout, &std::cerr };
  ScanResultT result = scanOptions( PROGRAM_COACH, argc, argv, &values,
                                    targets );
  if( result == SCAN_EXIT_OK )
    return 0;
  if( result == SCAN_EXIT_ERROR )
    return 1;

  if( values.bInfo )
    printStartValues( PROGRAM_COACH, values, Log, nullptr, std::cout );
  // nothing to join and nothing to wait for
  if( ! Connection::isServerAddressUsable( values.strHost, values.iPort ) )
    return 1;

  Log.setOutputStream( values.bSuppliedLogFile ? static_cast<std::ostream &>( os )
                                               : std::cout );
  Log.restartTimer( );

  Formations fs( values.strFormations,
                 formationFromSetting( cs.getInitialFormation( ), std::cerr ),
                 values.iNr );
  Connection c( values.strHost, values.iPort, MAX_MSG );
  int iResult = 1;   // without a socket; the connection said why
  if( c.isConnected( ) )
  {
    bool isTrainer = ( values.iPort == ss.getCoachPort( ) );
    joinAndListen( c, values, isTrainer, cs.getServerTimeOut( ) );
    iResult = 0;
  }

  c.disconnect( );
  // the text log is global and must not keep pointing at a stream of main
  Log.setOutputStream( std::cout );
  os.close( );
  return iResult;
}
