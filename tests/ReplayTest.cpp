// Every message a recorded player received from the real server goes
// through the parsers and the world model's update in order; the world
// model must follow the recording.

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CaptureStream.h"
#include "Connection.h"
#include "Formations.h"
#include "PlayerSettings.h"
#include "SenseHandler.h"
#include "ServerSettings.h"
#include "Trace.h"
#include "WorldModel.h"

namespace
{

const std::string TRACES = TEST_DATA_DIR "/traces/";

struct Scenario
{
  const char *strName;
  const char *strClient;
  int         iPlace;         // the client's place in the formation, from 1
};

// What the body message itself says about the agent.
struct BodyText
{
  int    iCycle;
  double dStamina, dEffort;
  std::string strQuality, strWidth;
  std::map<CommandT, int> counters;
};

BodyText readBody( const std::string &strText )
{
  BodyText body;
  body.iCycle = std::atoi( strText.c_str( ) + strlen( "(sense_body " ) );
  std::string strView = valueOf( strText, "view_mode" );
  body.strQuality = strView.substr( 0, strView.find( ' ' ) );
  body.strWidth   = strView.substr( strView.find( ' ' ) + 1 );
  std::string strStamina = valueOf( strText, "stamina" );
  body.dStamina = std::atof( strStamina.c_str( ) );
  body.dEffort  = std::atof( strStamina.c_str( ) + strStamina.find( ' ' ) );
  const std::pair<CommandT, const char *> keys[] = {
    { CMD_KICK, "kick" }, { CMD_DASH, "dash" }, { CMD_TURN, "turn" },
    { CMD_SAY, "say" }, { CMD_TURNNECK, "turn_neck" }, { CMD_CATCH, "catch" },
    { CMD_MOVE, "move" }, { CMD_CHANGEVIEW, "change_view" },
  };
  for( const auto &key : keys )
    body.counters[key.first] = std::atoi( valueOf( strText, key.second ).c_str( ) );
  return body;
}

// The play mode each referee text of the recordings leads to; a text that
// is not a play mode leaves the mode as it was (PM_ILLEGAL here).
PlayModeT playModeOfReferee( const std::string &strReferee )
{
  static const std::map<std::string, PlayModeT> modes = {
    { "before_kick_off", PM_BEFORE_KICK_OFF }, { "kick_off_l", PM_KICK_OFF_LEFT },
    { "play_on", PM_PLAY_ON }, { "free_kick_l", PM_FREE_KICK_LEFT },
    { "goal_r_1", PM_GOAL_RIGHT },
    { "free_kick_fault_l", PM_FREE_KICK_FAULT_LEFT },
    { "goalie_catch_ball_l", PM_ILLEGAL },
  };
  auto it = modes.find( strReferee );
  if( it == modes.end( ) )
  {
    ADD_FAILURE( ) << "referee text not covered by the test: " << strReferee;
    return PM_ILLEGAL;
  }
  return it->second;
}

std::string lastWord( const std::string &strText )
{
  size_t iEnd   = strText.find_last_not_of( ") " ) + 1;
  size_t iStart = strText.find_last_of( ' ', iEnd - 1 ) + 1;
  return strText.substr( iStart, iEnd - iStart );
}

} // namespace

// The body messages arm the alarm, and with it the sender thread.
void replay( const Scenario &scenario )
{
  std::vector<TraceLine> lines;
  std::vector<TruthRow>  truth;
  ASSERT_TRUE( readTrace( TRACES + scenario.strName + ".msgs", &lines ) );
  ASSERT_TRUE( readTruth( TRACES + scenario.strName + ".truth", &truth ) );
  const std::vector<TraceLine> received = receivedBy( lines, scenario.strClient );
  ASSERT_FALSE( received.empty( ) );

  ServerSettings ss;
  PlayerSettings ps;
  Formations     fs( SOURCE_DIR "/formations.conf", FT_433_OFFENSIVE,
                     scenario.iPlace - 1 );
  WorldModel     wm( &ss, &ps, &fs );
  Connection     c;
  SenseHandler   sh( &c, &wm, &ss, &ps );
  wm.setTeamName( "Probe" );

  std::string strTruthName;     // l2, r2, ...
  PlayModeT   pmExpected = PM_ILLEGAL;
  int         iNrBodies = 0, iNrTruthRows = 0, iStopped = 0, iLastCycle = -1;
  std::string strErr, strOut;
  {
    CaptureStream err( std::cerr ), out( std::cout );
    for( const TraceLine &line : received )
    {
      SCOPED_TRACE( line.strText.substr( 0, 60 ) );
      std::vector<char> buf( line.strText.begin( ), line.strText.end( ) );
      buf.push_back( '\0' );
      sh.analyzeMessage( buf.data( ) );
      const std::string &strText = line.strText;

      if( strText.compare( 0, 6, "(init " ) == 0 )
      {
        strTruthName = strText.substr( 6, 1 ) +
                       std::to_string( std::atoi( strText.c_str( ) + 8 ) );
        pmExpected = playModeOfReferee( lastWord( strText ) );
        EXPECT_EQ( strText[6] == 'l' ? SIDE_LEFT : SIDE_RIGHT, wm.getSide( ) );
        EXPECT_EQ( std::atoi( strText.c_str( ) + 8 ), wm.getPlayerNumber( ) );
      }
      else if( strText.compare( 0, 6, "(hear " ) == 0 &&
               strText.find( " referee " ) != std::string::npos )
      {
        PlayModeT pm = playModeOfReferee( lastWord( strText ) );
        if( pm != PM_ILLEGAL )
          pmExpected = pm;
      }
      else if( strText.compare( 0, 5, "(see " ) == 0 )
        wm.updateAll( );
      else if( strText.compare( 0, 12, "(sense_body " ) == 0 )
      {
        wm.updateAll( );
        BodyText body = readBody( strText );
        iStopped   = ( body.iCycle == iLastCycle ) ? iStopped + 1 : 0;
        iLastCycle = body.iCycle;
        iNrBodies++;

        EXPECT_EQ( Time( body.iCycle, iStopped ), wm.getCurrentTime( ) );
        EXPECT_EQ( pmExpected, wm.getPlayMode( ) );
        EXPECT_EQ( SoccerTypes::getViewQualityFromStr( body.strQuality.c_str( ) ),
                   wm.getAgentViewQuality( ) );
        EXPECT_EQ( SoccerTypes::getViewAngleFromStr( body.strWidth.c_str( ) ),
                   wm.getAgentViewAngle( ) );
        EXPECT_DOUBLE_EQ( body.dStamina, wm.getAgentStamina( ).getStamina( ) );
        EXPECT_DOUBLE_EQ( body.dEffort, wm.getAgentEffort( ) );
        for( const auto &counter : body.counters )
          EXPECT_EQ( counter.second, wm.getNrOfCommands( counter.first ) )
            << "command kind " << counter.first;

        // the k-th body message of cycle T is truth row (T, k); types are
        // given at the kick-off, which cycle 0 shows already
        for( const TruthRow &row : truth )
          if( row.iCycle == body.iCycle && row.iStopped == iStopped &&
              row.strObject == strTruthName )
          {
            iNrTruthRows++;
            EXPECT_DOUBLE_EQ( row.dStamina, wm.getAgentStamina( ).getStamina( ) );
            if( row.iCycle > 0 )
            {
              EXPECT_EQ( row.iType,
                         wm.getHeteroPlayerType( wm.getAgentObjectType( ) ) );
            }
          }
      }
    }
    strErr = err.text( );
    strOut = out.text( );
  }

  EXPECT_GT( iNrBodies, 100 );
  EXPECT_GT( iNrTruthRows, 100 );
  EXPECT_EQ( 0, sh.getNrIgnoredMessages( ) );
  EXPECT_EQ( 0, sh.getNrMalformedMessages( ) );
  EXPECT_EQ( "", strErr );
  // the only message reported on standard output is the server's error
  // answer to the goalie's third move
  if( std::string( scenario.strName ) == "goalie" )
    EXPECT_EQ( "(19,1) (error too_many_moves)\n", strOut );
  else
    EXPECT_EQ( "", strOut );

  // the server's parameters replaced the built-in defaults
  EXPECT_DOUBLE_EQ( 8000, ss.getStaminaMax( ) );
  EXPECT_DOUBLE_EQ( 3, ss.getBallSpeedMax( ) );
  EXPECT_EQ( 18, ss.getPlayerTypes( ) );
  EXPECT_DOUBLE_EQ( 0.0008, ss.getNewDashPowerRateDeltaMax( ) );
  // and the agent's own type replaced the server's values for its body
  HeteroPlayerSettings pt =
    wm.getInfoHeteroPlayer( wm.getHeteroPlayerType( wm.getAgentObjectType( ) ) );
  EXPECT_DOUBLE_EQ( pt.dPlayerDecay, ss.getPlayerDecay( ) );
  EXPECT_DOUBLE_EQ( pt.dKickableMargin, ss.getKickableMargin( ) );
  EXPECT_GT( pt.dPlayerDecay, 0.0 );
}

TEST(ThreadedReplay, Walk )
{
  replay( Scenario{ "walk", "P2", 2 } );
}

TEST(ThreadedReplay, RightSide )
{
  replay( Scenario{ "right", "P2", 2 } );
}

TEST(ThreadedReplay, Exact )
{
  replay( Scenario{ "exact", "P1", 1 } );
}

TEST(ThreadedReplay, GoalieWithStoppage )
{
  replay( Scenario{ "goalie", "P1", 1 } );
}
