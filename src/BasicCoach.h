#ifndef BASICCOACH_H
#define BASICCOACH_H

#include <atomic>
#include <iostream>

#include "ActHandler.h"
#include "ServerSettings.h"
#include "WorldModel.h"

// Number of field players that get a heterogeneous type before kick-off.
const int NR_SUBSTITUTED_PLAYERS = 10;

// One change of a player's type: player number and type.
struct TypeChange
{
  int iPlayer;
  int iType;
};

// Sorts the first iNrTypes types by top speed (see
// HeteroPlayerSettings::getTopSpeed), fastest first; equal speeds keep
// their relative order.
void sortTypesByTopSpeed( HeteroPlayerSettings types[], int iNrTypes,
                          int iMaxPower );

// The types for the field players, from the types sorted by top speed. The
// defenders 2, 3, 4, 5 choose first: they have to keep up with the forwards
// they mark and run down; then the midfielders 6, 7, 8, who run most; then
// the attackers 10, 11 and 9, who have to get away from their markers and
// run at goal with the ball. Each takes the fastest type of which the team has
// fewer than iPtMax players. At most iSubsLeft changes (-1: no limit). The
// changes are written in the order of the player numbers; returns their
// number.
int assignTypesByRank( const HeteroPlayerSettings bySpeed[], int iNrTypes,
                       int iPtMax, int iSubsLeft,
                       TypeChange changes[NR_SUBSTITUTED_PLAYERS] );

// The online coach: watches the field through its global view and, before
// kick-off, gives the field players their types: the fastest to the
// defenders first, then to the midfielders and the attackers.
class BasicCoach
{
protected:
  ActHandler          *ACT;
  WorldModel          *WM;
  ServerSettings      *SS;
  HeteroPlayerSettings m_player_types[MAX_HETERO_PLAYERS];
  std::atomic<bool>    bContLoop;
  std::atomic<int>     m_iNrRefused;  // answers that refused a command

  void substitutePlayers( );

public:
  BasicCoach( ActHandler *act, WorldModel *wm, ServerSettings *ss,
              const char *strTeamName, double dVersion, bool isTrainer );
  virtual ~BasicCoach( ) = default;

  // Runs until time is over or the server falls silent; returns false.
  virtual bool mainLoopNormal( );
  void         substitutePlayer( int iPlayer, int iPlayerType );

  // An answer of the server (ok, error, warning), from the sensing thread:
  // refusals go to the error stream, never dropped silently.
  void handleAnswer( const char *strMsg );
  int  getNrRefused( ) const;

  // The console (the modes 1 to 8).
  void handleStdin( std::istream &in = std::cin );
  void showStringCommands( std::ostream &out );
  bool executeStringCommand( const char *str );
};

#endif
