// The one-cycle motion model against the real server's noise-free recording
// (exact): from each recorded true state and the command the player sent,
// the model must give the next recorded true state, dashes with a direction
// included. Where today's server does what the model does not describe (the
// neck limit), the test shows the difference and that the server's own rule
// accounts for it.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Connection.h"
#include "PredictionScene.h"
#include "SenseHandler.h"
#include "Trace.h"

namespace
{

const std::string TRACES = TEST_DATA_DIR "/traces/";

// The log rounds positions and velocities to 0.0001 and angles to 0.001;
// the model starts from rounded values and is compared with rounded ones.
const double TOL_POS   = 3e-4;
const double TOL_ANGLE = 0.02;    // the turn uses the rounded speed
const double TOL_STA   = 1e-3;

struct State
{
  VecPosition pos, vel;
  AngDeg      angBody = 0, angNeck = 0;    // both global
  double      dStamina = 0;
};

struct Commands
{
  std::string strBody;      // "" when no body command was sent
  std::string strNeck;
};

// The parts of a command text: "(dash 100 90)" gives "dash", 100, 90.
struct ParsedCommand
{
  std::string strName;
  double      d1 = 0, d2 = 0;
  int         iArgs = 0;
};

ParsedCommand parseCommand( const std::string &str )
{
  ParsedCommand cmd;
  std::string   strInner = str.substr( 1, str.size( ) - 2 );
  std::istringstream is( strInner );
  is >> cmd.strName;
  if( is >> cmd.d1 )
    cmd.iArgs = ( is >> cmd.d2 ) ? 2 : 1;
  return cmd;
}

SoccerCommand toSoccerCommand( const ParsedCommand &cmd )
{
  if( cmd.strName == "dash" )
    return SoccerCommand( CMD_DASH, cmd.d1,
                          cmd.iArgs == 2 ? cmd.d2 : UnknownDoubleValue );
  if( cmd.strName == "turn" )
    return SoccerCommand( CMD_TURN, cmd.d1 );
  if( cmd.strName == "kick" )
    return SoccerCommand( CMD_KICK, cmd.d1, cmd.d2 );
  if( cmd.strName == "turn_neck" )
    return SoccerCommand( CMD_TURNNECK, cmd.d1 );
  return SoccerCommand( CMD_ILLEGAL );
}

double angleDiff( AngDeg a1, AngDeg a2 )
{
  return fabs( VecPosition::normalizeAngle( a1 - a2 ) );
}

struct MaxDeviation
{
  double dPos = 0, dVel = 0, dBody = 0, dNeck = 0, dStamina = 0;
  double dBallPos = 0, dBallVel = 0;
  int    iCycles = 0;
};

struct ExactRecording : public ::testing::Test
{
  PredictionScene scene{ 1 };
  WorldModel     &wm = scene.wm;
  Connection      connection;
  SenseHandler    sh{ &connection, &wm, &scene.SS, &scene.PS };

  std::map<int, State>       agent;       // truth of l1 by cycle
  std::map<int, State>       ball;        // truth of the ball by cycle
  std::map<int, Commands>    commands;    // what P1 sent in a cycle
  std::map<int, VecPosition> ballPlaced;  // trainer's ball moves by cycle

  void SetUp( ) override
  {
    scene.SS.setSynchMode( true );   // no alarm thread
    std::vector<TraceLine> lines;
    ASSERT_TRUE( readTrace( TRACES + "exact.msgs", &lines ) );
    for( const TraceLine &line : lines )
    {
      const std::string &str = line.strText;
      if( line.strClient == "P1" && line.bReceived &&
          ( str.rfind( "(init", 0 ) == 0 || str.rfind( "(server_param", 0 ) == 0 ||
            str.rfind( "(player_param", 0 ) == 0 ||
            str.rfind( "(player_type", 0 ) == 0 ||
            str.rfind( "(change_player_type", 0 ) == 0 ) )
      {
        std::vector<char> buf( str.begin( ), str.end( ) );
        buf.push_back( '\0' );
        sh.analyzeMessage( buf.data( ) );
      }
      else if( line.strClient == "P1" && ! line.bReceived )
      {
        if( str.rfind( "(turn_neck", 0 ) == 0 )
          commands[line.iCycle].strNeck = str;
        else if( str.rfind( "(dash", 0 ) == 0 || str.rfind( "(turn", 0 ) == 0 ||
                 str.rfind( "(kick", 0 ) == 0 )
          commands[line.iCycle].strBody = str;
      }
      else if( line.strClient == "T" && ! line.bReceived &&
               str.rfind( "(move (ball)", 0 ) == 0 )
      {
        double dX, dY;
        if( sscanf( str.c_str( ), "(move (ball) %lf %lf", &dX, &dY ) == 2 )
          ballPlaced[line.iCycle] = VecPosition( dX, dY );
      }
    }

    std::vector<TruthRow> rows;
    ASSERT_TRUE( readTruth( TRACES + "exact.truth", &rows ) );
    for( const TruthRow &row : rows )
    {
      if( row.iStopped != 0 )
        continue;
      State s;
      s.pos      = VecPosition( row.dX, row.dY );
      s.vel      = VecPosition( row.dVelX, row.dVelY );
      s.angBody  = row.dBody;
      s.angNeck  = VecPosition::normalizeAngle( row.dBody + row.dNeck );
      s.dStamina = row.dStamina;
      if( row.strObject == "b" )
        ball[row.iCycle] = s;
      else if( row.strObject == "l1" )
        agent[row.iCycle] = s;
    }
  }

  // The world model as a perfect perception of cycle t would leave it.
  void perceive( int t, const State &me, const State &b )
  {
    scene.setNow( t );
    scene.setAgent( me.pos, me.vel, me.angBody, me.angNeck,
                    Stamina( me.dStamina, 1, 1 ) );
    scene.setBall( b.pos, b.vel );
  }
};

TEST_F( ExactRecording, OneCyclePredictionGivesTheNextTrueState )
{
  ASSERT_EQ( wm.getAgentObjectType( ), OBJECT_TEAMMATE_1 );
  ASSERT_EQ( wm.getHeteroPlayerType( wm.getAgentObjectType( ) ), 0 );
  ASSERT_DOUBLE_EQ( scene.SS.getStaminaMax( ), 8000 );   // today's server
  ASSERT_GT( agent.size( ), 200u );

  MaxDeviation maxApplies;      // cycles the model describes
  int iDirectionDashes = 0, iNeckLimits = 0, iKicks = 0, iIdle = 0;
  int iIdleStamina = 0;

  for( int t = 1; agent.count( t + 1 ) && ball.count( t + 1 ); t++ )
  {
    State me = agent[t];
    State b  = ball.count( t ) ? ball[t] : State( );
    if( ballPlaced.count( t ) )   // put there after this cycle's messages
    {
      b.pos = ballPlaced[t];
      b.vel = VecPosition( 0, 0 );
    }
    perceive( t, me, b );

    const Commands &cmds = commands[t];
    ParsedCommand   body = cmds.strBody.empty( ) ? ParsedCommand( )
                                                 : parseCommand( cmds.strBody );
    SoccerCommand   socBody = toSoccerCommand( body );

    State   pred = me;
    Stamina sta( me.dStamina, 1, 1 );
    ASSERT_TRUE( wm.predictStateAfterCommand( socBody, &pred.pos, &pred.vel,
                                              &pred.angBody, &pred.angNeck,
                                              wm.getAgentObjectType( ),
                                              &sta ) );
    AngDeg angNeckRelBefore = VecPosition::normalizeAngle( pred.angNeck -
                                                           pred.angBody );
    double dNeckMoment = 0;
    if( ! cmds.strNeck.empty( ) )
    {
      ParsedCommand neck = parseCommand( cmds.strNeck );
      dNeckMoment = neck.d1;
      wm.predictStateAfterCommand( toSoccerCommand( neck ), &pred.pos,
                                   &pred.vel, &pred.angBody, &pred.angNeck,
                                   wm.getAgentObjectType( ), &sta );
    }
    VecPosition posBall, velBall;
    wm.predictBallInfoAfterCommand( socBody, &posBall, &velBall );

    const State &next     = agent[t + 1];
    const State &nextBall = ball[t + 1];
    double dPos  = pred.pos.getDistanceTo( next.pos );
    double dVel  = pred.vel.getDistanceTo( next.vel );
    double dBody = angleDiff( pred.angBody, next.angBody );
    double dNeck = angleDiff( pred.angNeck, next.angNeck );
    double dSta  = fabs( sta.getStamina( ) - next.dStamina );
    double dBallPos = posBall.getDistanceTo( nextBall.pos );
    double dBallVel = velBall.getDistanceTo( nextBall.vel );
    std::string strWhere = "cycle " + std::to_string( t ) + " " +
                           cmds.strBody + " " + cmds.strNeck;

    // The ball follows the model in every cycle (there are no collisions).
    EXPECT_LT( dBallPos, TOL_POS ) << strWhere;
    EXPECT_LT( dBallVel, TOL_POS ) << strWhere;
    maxApplies.dBallPos = std::max( maxApplies.dBallPos, dBallPos );
    maxApplies.dBallVel = std::max( maxApplies.dBallVel, dBallVel );
    if( socBody.commandType == CMD_KICK )
      iKicks++;
    if( socBody.commandType == CMD_ILLEGAL )
    {
      // Deviation: a cycle without a body command is a dash of 0.01 to the
      // model, which costs 0.01 stamina while it is below the maximum (and
      // adds 0.00006 to the speed, within the log's rounding).
      iIdle++;
      double dMax = scene.SS.getStaminaMax( ), dInc = scene.SS.getStaminaIncMax( );
      double dCharged = std::min( dMax, me.dStamina + dInc ) -
                        std::min( dMax, me.dStamina - 0.01 + dInc );
      EXPECT_LT( fabs( dSta - dCharged ), TOL_STA ) << strWhere;
      if( dSta > TOL_STA )
        iIdleStamina++;
    }
    else
    {
      EXPECT_LT( dSta, TOL_STA ) << strWhere;
      maxApplies.dStamina = std::max( maxApplies.dStamina, dSta );
    }

    if( body.strName == "dash" && body.iArgs == 2 && body.d2 != 0 )
      iDirectionDashes++;
    EXPECT_LT( dPos, TOL_POS ) << strWhere;
    EXPECT_LT( dVel, TOL_POS ) << strWhere;
    maxApplies.dPos = std::max( maxApplies.dPos, dPos );
    maxApplies.dVel = std::max( maxApplies.dVel, dVel );
    EXPECT_LT( dBody, TOL_ANGLE ) << strWhere;
    maxApplies.dBody = std::max( maxApplies.dBody, dBody );

    double dNeckRelWanted = angNeckRelBefore + dNeckMoment;
    if( fabs( dNeckRelWanted ) > 90 )
    {
      // The server keeps the neck within 90 of the body, and so does the
      // prediction.
      iNeckLimits++;
      EXPECT_LT( dNeck, TOL_ANGLE ) << strWhere;
      EXPECT_NEAR( VecPosition::normalizeAngle( next.angNeck - next.angBody ),
                   std::max( -90.0, std::min( 90.0, dNeckRelWanted ) ),
                   TOL_ANGLE ) << strWhere;
    }
    else
    {
      EXPECT_LT( dNeck, TOL_ANGLE ) << strWhere;
      maxApplies.dNeck = std::max( maxApplies.dNeck, dNeck );
    }
    maxApplies.iCycles++;
  }

  EXPECT_EQ( iKicks, 11 );
  EXPECT_GT( iDirectionDashes, 10 );
  EXPECT_EQ( iNeckLimits, 1 );     // turn_neck -200 at cycle 31

  char strReport[512];
  snprintf( strReport, sizeof( strReport ),
            "exact: %d steps (%d kicks, %d without body command, %d dashes "
            "with a direction, %d neck limits, %d idle cycles charged 0.01 "
            "stamina); largest deviation where the "
            "model applies: position %.6f velocity %.6f body %.4f neck %.4f "
            "stamina %.4f ball position %.6f ball velocity %.6f",
            maxApplies.iCycles, iKicks, iIdle, iDirectionDashes, iNeckLimits,
            iIdleStamina,
            maxApplies.dPos, maxApplies.dVel, maxApplies.dBody,
            maxApplies.dNeck, maxApplies.dStamina, maxApplies.dBallPos,
            maxApplies.dBallVel );
  std::cout << strReport << std::endl;
  RecordProperty( "max_position_deviation", std::to_string( maxApplies.dPos ) );
  RecordProperty( "max_velocity_deviation", std::to_string( maxApplies.dVel ) );
  RecordProperty( "max_body_deviation", std::to_string( maxApplies.dBody ) );
}

}  // namespace
