#ifndef TESTS_SUPPORT_CYCLE_REPLAY_H
#define TESTS_SUPPORT_CYCLE_REPLAY_H

// Plays what one recorded player received from the real server through a
// whole player of ours (parsers, world model, role decision, command
// rendering), cycle by cycle and without a network: the messages go through
// SenseHandler::analyzeMessage as on receiving, and the player runs one
// pass of its main loop where its loop would: after every body and visual
// message, or at the think message when the server is synchronous. At the end of a cycle the queued commands
// are sent as the alarm would send them (to a connection that was never
// opened, so nothing leaves the process).
//
// Header only and free of the test framework, so that the benchmarks use it
// too. Reading the recording allocates; stepping through it should not.

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ActHandler.h"
#include "Connection.h"
#include "Formations.h"
#include "Player.h"
#include "PlayerSettings.h"
#include "SenseHandler.h"
#include "ServerSettings.h"
#include "WorldModel.h"

class CycleReplay
{
public:
  // The messages of one cycle: its body message first, then everything
  // received until the next one. The first group holds what came before the
  // first body message (the join's answer, parameters and player types).
  struct Cycle
  {
    std::vector<std::string> messages;
  };

private:
  std::vector<Cycle> m_cycles;
  size_t             m_iNext = 0;
  int                m_iNumber = 0;

  std::unique_ptr<ServerSettings> m_ss;
  std::unique_ptr<PlayerSettings> m_ps;
  std::unique_ptr<Formations>   m_fs;
  std::unique_ptr<WorldModel>   m_wm;
  std::unique_ptr<Connection>   m_c;
  std::unique_ptr<ActHandler>   m_act;
  std::unique_ptr<SenseHandler> m_sh;
  std::unique_ptr<Player>       m_player;
  char               m_strBuf[MAX_MSG_SENSE];

  static bool startsWith( const std::string &str, const char *strPrefix )
  {
    return str.compare( 0, strlen( strPrefix ), strPrefix ) == 0;
  }

public:
  // Reads the messages that strClient (P2, O1, ...) received in the
  // recording strFile (.msgs). isValid() tells whether that worked.
  CycleReplay( const std::string &strFile, const std::string &strClient,
               const std::string &strFormations )
  {
    std::ifstream in( strFile );
    std::string   strLine;
    m_cycles.emplace_back( );
    while( std::getline( in, strLine ) )
    {
      std::istringstream is( strLine );
      long iTime, iCycle;
      std::string strDir, strWho;
      if( ! ( is >> iTime >> iCycle >> strDir >> strWho ) ||
          strDir != "R" || strWho != strClient )
        continue;
      std::string strText;
      std::getline( is, strText );
      strText.erase( 0, strText.find_first_not_of( ' ' ) );
      if( strText.size( ) >= sizeof( m_strBuf ) )
        continue;
      if( startsWith( strText, "(sense_body " ) )
        m_cycles.emplace_back( );
      if( startsWith( strText, "(init " ) )
        m_iNumber = atoi( strText.c_str( ) + 8 );
      m_cycles.back( ).messages.push_back( strText );
    }
    if( isValid( ) )
      restart( strFormations );
  }

  bool isValid( ) const
  {
    return m_iNumber >= 1 && m_iNumber <= 11 && m_cycles.size( ) > 1;
  }

  // A new player of the recorded number, at the start of the recording.
  // The player waits half a second per place before it joins, as a team's
  // players do, and pauses around its join message.
  void restart( const std::string &strFormations )
  {
    m_player.reset( );
    m_sh.reset( );
    m_act.reset( );
    m_c.reset( );
    m_wm.reset( );
    m_fs.reset( );
    m_ss.reset( new ServerSettings( ) );
    m_ps.reset( new PlayerSettings( ) );
    m_fs.reset( new Formations( strFormations.c_str( ),
                                (FormationT)m_ps->getInitialFormation( ),
                                m_iNumber - 1 ) );
    m_wm.reset( new WorldModel( m_ss.get( ), m_ps.get( ), m_fs.get( ) ) );
    m_wm->setRandomSeed( 1 );
    m_c.reset( new Connection( ) );          // never opened
    m_act.reset( new ActHandler( m_c.get( ), m_wm.get( ), m_ss.get( ) ) );
    m_sh.reset( new SenseHandler( m_c.get( ), m_wm.get( ), m_ss.get( ),
                                  m_ps.get( ) ) );
    m_player.reset( new Player( m_act.get( ), m_wm.get( ), m_ss.get( ),
                                m_ps.get( ), m_fs.get( ), "Probe", 9.3 ) );
    m_iNext = 0;
  }

  size_t        getNrCycles  ( ) const { return m_cycles.size( ); }
  size_t        getNextCycle ( ) const { return m_iNext; }
  bool          isAtEnd      ( ) const { return m_iNext >= m_cycles.size( ); }
  const Cycle  &getCycle     ( size_t i ) const { return m_cycles[i]; }
  WorldModel   &wm           ( ) { return *m_wm; }
  SenseHandler &senseHandler ( ) { return *m_sh; }
  ActHandler   &actHandler   ( ) { return *m_act; }
  Player       &player       ( ) { return *m_player; }

  // Hands one message to the sensing side, as received.
  void analyze( const std::string &strMsg )
  {
    memcpy( m_strBuf, strMsg.c_str( ), strMsg.size( ) + 1 );
    m_sh->analyzeMessage( m_strBuf );
  }

  // One message as the player lives it: analysed, and after a body or
  // visual message one pass of the main loop (in the synchronous mode at
  // the think message only).
  void step( const std::string &strMsg )
  {
    analyze( strMsg );
    bool bDecide = m_ss->getSynchMode( )
                       ? startsWith( strMsg, "(think)" )
                       : startsWith( strMsg, "(sense_body " ) ||
                             startsWith( strMsg, "(see " );
    if( bDecide )
      m_player->decideForCycle( );
  }

  // Goes on to the next cycle without playing this one's messages (a
  // caller that played them itself).
  void advance( )
  {
    if( ! isAtEnd( ) )
      m_iNext++;
  }

  // The next cycle's messages, then the alarm's sending. False at the end.
  bool stepCycle( )
  {
    if( isAtEnd( ) )
      return false;
    for( const std::string &strMsg : m_cycles[m_iNext].messages )
      step( strMsg );
    m_act->sendCommands( );
    m_iNext++;
    return true;
  }
};

#endif
