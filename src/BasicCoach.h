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

// Sorts the types by kickable margin, largest first (a stable exchange
// sort over the whole records, so equal margins keep their relative order).
void sortTypesByKickableMargin( HeteroPlayerSettings types[], int iNrTypes );

// The types for the field players, from types sorted by kickable margin.
// The attackers 8, 10 and 11 choose first, then the defenders 2, 3, 4,
// the midfielders 5, 6, 7 and the playmaker 9; each takes the best type of
// which the team has fewer than iPtMax players. At most iSubsLeft changes
// (-1: no limit). The changes are written in the order of the player
// numbers; returns their number.
int assignTypesByRank( const HeteroPlayerSettings sorted[], int iNrTypes,
                       int iPtMax, int iSubsLeft,
                       TypeChange changes[NR_SUBSTITUTED_PLAYERS] );

// The online coach: watches the field through its global view and, before
// kick-off, gives the field players the types with the largest kickable
// margins.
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
