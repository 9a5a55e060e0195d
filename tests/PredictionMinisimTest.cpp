// The one-cycle motion model against the stand-in server: a raw client
// drives one player of a play-on scene with random dashes, turns, kicks and
// neck turns (synchronous mode, no noise) and carries the exact state
// forward with the world model's predictions alone. The server's record of
// every step must agree with that state to its own rounding (0.0001 m and
// m/cycle, 0.001 degrees): each predicted value must round to the recorded
// one, with 1e-6 of slack at a rounding boundary. An error of the model of
// a few 1e-6 would, over hundreds of steps and values, land on the wrong
// side of a boundary somewhere.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Connection.h"
#include "PredictionScene.h"
#include "SenseHandler.h"
#include "Trace.h"
#include "UdpPeer.h"

namespace
{

// The last command goes out in cycle LAST_CYCLE - 1, and its result is compared in LAST_CYCLE.
const int    LAST_CYCLE  = 250;       // the server stops there
const int    WAIT_MS     = 3000;      // for any one datagram
// Half of the last recorded digit, 0.0001 / 2, is the most that rounding can shift a value. The
// same bound serves positions and velocities; the one for angles is half of 0.001.
const double POS_SLACK   = 0.00005 + 1e-6;
const double ANGLE_SLACK = 0.0005 + 1e-6;

// These values reach the server as text and the model directly, and both must start from the same
// state. They are printed with %g, six significant digits, so a start value with more digits would
// already differ in the first cycle.
const VecPosition POS_START( -3, 1 );
const AngDeg      ANG_START = 20;
const VecPosition POS_BALL( -1.5, 1.5 );
const VecPosition VEL_BALL( 0.4, -0.2 );

// Replaces the file name in PLAYER_BIN, so a binary dir/player leads to dir/minisim/minisim.
// PLAYER_BIN must therefore contain a slash.
std::string minisimPath( )
{
  std::string strPlayer = PLAYER_BIN;
  return strPlayer.substr( 0, strPlayer.rfind( '/' ) ) + "/minisim/minisim";
}

// The stand-in server as a child process, stopped when this goes.
class MinisimProcess
{
  // -1 means that there is no child to stop, or no pipe end to close; the destructor goes by these
  // two values.
  pid_t m_pid = -1;
  int   m_fdOut = -1;

public:
  int iPort = 0, iCoachPort = 0;

  // Forks the server with its output on a pipe and reads its first line to learn the ports. False
  // means that the pipe, the fork or that line failed; what was opened by then is left to the
  // destructor.
  bool start( const std::vector<std::string> &args )
  {
    int fds[2];
    if( pipe( fds ) != 0 )
      return false;
    m_pid = fork( );
    if( m_pid == 0 )
    {
      dup2( fds[1], STDOUT_FILENO );
      close( fds[0] );
      close( fds[1] );
      std::vector<char *> argv;
      // The strings belong to args, which outlives the execv call, so bare pointers suffice. The
      // list must end with a null pointer.
      for( const std::string &str : args )
        argv.push_back( const_cast<char *>( str.c_str( ) ) );
      argv.push_back( nullptr );
      execv( argv[0], argv.data( ) );
      // Reached when execv failed. _exit leaves at once, without running the test program's exit
      // handlers or flushing its buffers a second time. The parent then reads the end of the pipe
      // and start returns false.
      _exit( 127 );
    }
    // The parent must give up its write end: while it is open, read would not report the end of
    // the pipe when the child dies.
    close( fds[1] );
    m_fdOut = fds[0];
    if( m_pid < 0 )
      return false;

    // "minisim: players on port P, online coach on port C, synchronous"
    std::string strLine;
    char        c;
    pollfd      pfd{ m_fdOut, POLLIN, 0 };
    // Reads byte by byte up to the newline, with WAIT_MS for each byte, and stops early on a
    // timeout or at the end of the pipe. An incomplete line then fails the sscanf below.
    while( strLine.find( '\n' ) == std::string::npos &&
           poll( &pfd, 1, WAIT_MS ) > 0 && read( m_fdOut, &c, 1 ) == 1 )
      strLine += c;
    return sscanf( strLine.c_str( ),
                   "minisim: players on port %d, online coach on port %d",
                   &iPort, &iCoachPort ) == 2;
  }

  // Waits a bounded time for the process to end by itself.
  bool waitForExit( )
  {
    // 100 polls 50 ms apart give the server about 5 seconds. With no child running the loop is
    // skipped and the result is false.
    for( int i = 0; i < 100 && m_pid > 0; i++ )
    {
      int iStatus;
      if( waitpid( m_pid, &iStatus, WNOHANG ) == m_pid )
      {
        // The child is reaped and the system may give its pid to another process, so the
        // destructor must not signal it.
        m_pid = -1;
        return true;
      }
      std::this_thread::sleep_for( std::chrono::milliseconds( 50 ) );
    }
    return false;
  }

  // Also runs when an ASSERT leaves the test early. The waitpid after the signal blocks until the
  // child has ended and keeps it from staying a zombie.
  ~MinisimProcess( )
  {
    if( m_pid > 0 )
    {
      kill( m_pid, SIGTERM );
      waitpid( m_pid, nullptr, 0 );
    }
    if( m_fdOut >= 0 )
      close( m_fdOut );
  }
};

struct State
{
  VecPosition pos, vel;
  AngDeg      angBody = 0, angNeck = 0;     // global
  VecPosition posBall, velBall;
};

// One cycle of the server's record, put together from the ball's row and the player's row; the two
// marks tell whether both were found.
struct TruthStep
{
  State    s;
  unsigned uFlags = 0;
  bool     bHasAgent = false, bHasBall = false;
};

// The last row of every cycle (the start of play has stopped steps before).
std::map<int, TruthStep> readRecord( const std::string &strFile )
{
  std::map<int, TruthStep> steps;
  std::ifstream in( strFile );
  std::string   strLine;
  while( std::getline( in, strLine ) )
  {
    std::istringstream is( strLine );
    int         iCycle, iStopped;
    std::string strObj;
    double      dX, dY, dVelX, dVelY;
    // A line that does not begin with these seven fields, such as a heading, is skipped.
    if( ! ( is >> iCycle >> iStopped >> strObj >> dX >> dY >> dVelX >> dVelY ) )
      continue;
    // Rows of the same cycle share one entry, so a later row overwrites an earlier one for the
    // same object.
    TruthStep &step = steps[iCycle];
    if( strObj == "b" )
    {
      step.s.posBall  = VecPosition( dX, dY );
      step.s.velBall  = VecPosition( dVelX, dVelY );
      step.bHasBall   = true;
    }
    else if( strObj == "l1" )
    {
      double      dBody, dNeck;
      // Stamina and type are read as plain words just to get to the flags behind them.
      std::string strStamina, strType, strFlags;
      is >> dBody >> dNeck >> strStamina >> strType >> strFlags;
      step.s.pos     = VecPosition( dX, dY );
      step.s.vel     = VecPosition( dVelX, dVelY );
      step.s.angBody = dBody;
      // The record gives the neck relative to the body, while State holds it globally. With body
      // 170 and neck 30 the sum 200 becomes -160.
      step.s.angNeck = VecPosition::normalizeAngle( dBody + dNeck );
      step.uFlags    = (unsigned)std::stoul( strFlags, nullptr, 16 );
      step.bHasAgent = true;
    }
  }
  return steps;
}

// Collects the figures for the line printed at the end; it does not decide whether the test
// passes.
struct Deviation
{
  double dPos = 0, dVel = 0, dAngle = 0;

  // Largest per-coordinate differences over everything compared so far.
  void add( const State &pred, const State &truth )
  {
    for( auto pair : { std::make_pair( pred.pos, truth.pos ),
                       std::make_pair( pred.posBall, truth.posBall ) } )
      dPos = std::max( { dPos, fabs( pair.first.getX( ) - pair.second.getX( ) ),
                         fabs( pair.first.getY( ) - pair.second.getY( ) ) } );
    for( auto pair : { std::make_pair( pred.vel, truth.vel ),
                       std::make_pair( pred.velBall, truth.velBall ) } )
      dVel = std::max( { dVel, fabs( pair.first.getX( ) - pair.second.getX( ) ),
                         fabs( pair.first.getY( ) - pair.second.getY( ) ) } );
    // Normalizing the difference keeps 179.9 and -179.9 at 0.2 degrees apart instead of 359.8. The
    // neck is compared relative to the body, so that an error of the body angle does not count
    // again as one of the neck.
    dAngle = std::max(
        { dAngle,
          fabs( VecPosition::normalizeAngle( pred.angBody - truth.angBody ) ),
          fabs( VecPosition::normalizeAngle(
              ( pred.angNeck - pred.angBody ) -
              ( truth.angNeck - truth.angBody ) ) ) } );
  }
};

// The parameter is the player type that the agent plays with.
class MinisimScene : public ::testing::TestWithParam<int>
{
protected:
  // The order of these members matters: wm refers into scene, and sh takes the addresses of
  // connection, wm and scene's settings, so they must be constructed before it. The number 1
  // matches the l1 in the server's arguments and record.
  PredictionScene scene{ 1 };
  WorldModel     &wm = scene.wm;
  Connection      connection;
  SenseHandler    sh{ &connection, &wm, &scene.SS, &scene.PS };
  // A fixed seed makes a failing run repeatable with the same standard library; the distributions
  // in uniform may draw differently in another one.
  std::mt19937    rng{ 20240601u };

  // analyzeMessage takes a writable, null-terminated buffer, so the text is copied first.
  void feed( const std::string &str )
  {
    std::vector<char> buf( str.begin( ), str.end( ) );
    buf.push_back( '\0' );
    sh.analyzeMessage( buf.data( ) );
  }

  // Both ends are included: uniform( 0, 3 ) gives four values.
  int uniform( int iMin, int iMax )
  {
    return std::uniform_int_distribution<int>( iMin, iMax )( rng );
  }

  // The world model as a perfect perception of state s would leave it.
  void perceive( int t, const State &s, double dEffort )
  {
    // The time comes first, because setAgent and setBall stamp their data with the current time.
    scene.setNow( t );
    scene.setAgent( s.pos, s.vel, s.angBody, s.angNeck,
                    Stamina( 8000, dEffort, 1 ) );
    scene.setBall( s.posBall, s.velBall );
  }

  State predict( const State &s, SoccerCommand socBody, SoccerCommand socNeck,
                 double dEffort )
  {
    State   next = s;
    Stamina sta( 8000, dEffort, 1 );
    wm.predictStateAfterCommand( socBody, &next.pos, &next.vel, &next.angBody,
                                 &next.angNeck, wm.getAgentObjectType( ), &sta );
    // The neck command works on the state that the body command left. It must turn the neck alone:
    // moving the player again would make two steps of one cycle.
    if( ! socNeck.isIllegal( ) )
      wm.predictStateAfterCommand( socNeck, &next.pos, &next.vel,
                                   &next.angBody, &next.angNeck,
                                   wm.getAgentObjectType( ), &sta );
    wm.predictBallInfoAfterCommand( socBody, &next.posBall, &next.velBall );
    return next;
  }

  // A random body command with whole-number arguments, as they are sent.
  SoccerCommand drawBodyCommand( const State &s )
  {
    // With the ball in reach, 0 to 59 kicks, and the rest falls through to the choices below,
    // where 60 to 69 goes for the ball. Without it, 0 to 29 turns, 30 to 69 goes for the ball, 70
    // to 89 dashes forward and 90 to 99 dashes with any power.
    int    iKind = uniform( 0, 99 );
    double dBallDist = s.pos.getDistanceTo( s.posBall );
    // Kick angles are relative to the body. From (-3, 1) with body angle 20 the centre lies at
    // -18.4 degrees, so the angle is -38.4 before up to 60 degrees of scatter are added.
    if( dBallDist < wm.getMaximalKickDist( ) - 0.03 && iKind < 60 )
    {
      // Roughly towards the middle of the field, so the ball stays in.
      AngDeg angCentre = VecPosition::normalizeAngle(
          ( VecPosition( 0, 0 ) - s.pos ).getDirection( ) - s.angBody );
      AngDeg angKick = VecPosition::normalizeAngle( angCentre +
                                                    uniform( -60, 60 ) );
      return SoccerCommand( CMD_KICK, (double)uniform( 10, 70 ),
                            (double)(int)angKick );
    }
    if( iKind < 30 )
      return SoccerCommand( CMD_TURN, (double)uniform( -180, 180 ) );
    if( iKind < 70 )
    {
      // Going for the ball brings it into reach again, which the minimum number of kicks at the
      // end depends on. The command is cut to whole numbers before it is returned, so model and
      // server get the same values.
      SoccerCommand soc = wm.predictCommandToMoveToPos(
          wm.getAgentObjectType( ), s.posBall, 1 );
      if( soc.commandType == CMD_TURN )
        return SoccerCommand( CMD_TURN, (double)(int)soc.dAngle );
      // Negative powers too: they go out as dashes towards 180.
      return SoccerCommand( CMD_DASH, (double)(int)soc.dPower );
    }
    if( iKind < 90 )
      return SoccerCommand( CMD_DASH, (double)uniform( 0, 100 ) );
    // Backwards, or with a direction of its own.
    return SoccerCommand( CMD_DASH, (double)uniform( -100, 100 ),
                          (double)( uniform( 0, 1 ) ? uniform( -180, 180 )
                                                    : 0 ) );
  }

  // Whether the server would do exactly what the model does: no collision,
  // everything stays in the field (so no referee steps in).
  bool isSafe( const State &next ) const
  {
    // The ball's remaining way is the geometric series v + 0.94 v + ..., which sums to v / 0.06. A
    // ball at x = -1.5 with speed 0.4 would come to rest at about x = 5.17. Testing that point
    // rather than the next one rejects a kick that would leave the field cycles later.
    VecPosition posRest = next.posBall + next.velBall / ( 1 - 0.94 );
    return next.pos.getDistanceTo( next.posBall ) > 0.385 + 0.15 &&
           fabs( next.pos.getX( ) ) < 45 && fabs( next.pos.getY( ) ) < 28 &&
           fabs( posRest.getX( ) ) < 48 && fabs( posRest.getY( ) ) < 30;
  }

  // ASSERT_TRUE needs a void function and leaves just this helper, so after a failure the caller
  // goes on, with the test marked as failed.
  void sendCommand( UdpPeer &peer, SoccerCommand soc )
  {
    char str[MAX_COMMAND_STRING];
    ASSERT_TRUE( soc.getCommandString( str, &scene.SS ) ) << soc.commandType;
    peer.reply( str );
  }
};

TEST_P( MinisimScene, ModelCarriesTheExactStateThroughRandomCommands )
{
  const int iType = GetParam( );
  std::string strBin = minisimPath( );
  ASSERT_EQ( access( strBin.c_str( ), X_OK ), 0 )
      << strBin << " is missing: build the minisim target";

  // The process id and the type keep runs at the same time, and the two parameters, from writing
  // to the same record.
  std::string strRecord = ::testing::TempDir( ) + "prediction_minisim_" +
                          std::to_string( getpid( ) ) + "_" +
                          std::to_string( iType ) + ".truth";
  char strPlace[64], strBall[64];
  snprintf( strPlace, sizeof( strPlace ), "l1=%g,%g,%g", POS_START.getX( ),
            POS_START.getY( ), ANG_START );
  snprintf( strBall, sizeof( strBall ), "%g,%g,%g,%g", POS_BALL.getX( ),
            POS_BALL.getY( ), VEL_BALL.getX( ), VEL_BALL.getY( ) );
  MinisimProcess server;
  // Port 0 lets free ports be picked, which start then reads from the server's first line; fixed
  // ones could clash between parallel runs.
  ASSERT_TRUE( server.start( { strBin, "--port", "0", "--coach-port", "0",
                               "--synch", "--no-noise", "--play-on",
                               "--place", strPlace, "--ball", strBall,
                               "--expect", "1", "--kickoff-wait", "2",
                               "--max-cycles", std::to_string( LAST_CYCLE ),
                               "--record", strRecord } ) );

  // Join, and take the parameters and types through the real parsers.
  UdpPeer player;
  player.sendTo( "(init Probe (version 9))", server.iPort );
  std::string strMsg;
  // The count must fit what the server sends on joining: if it were too high, the last receive
  // would run into its time limit.
  for( int i = 0; i < 21; i++ )
  {
    ASSERT_TRUE( player.receive( &strMsg, WAIT_MS ) ) << "join burst";
    feed( strMsg );
  }
  ASSERT_EQ( wm.getAgentObjectType( ), OBJECT_TEAMMATE_1 );
  // Checks that the parameters without noise have arrived; with player noise no exact comparison
  // would be possible.
  ASSERT_DOUBLE_EQ( scene.SS.getPlayerRand( ), 0 );

  UdpPeer coach;
  // Type 0 is what the player starts with, so just the other types need a coach.
  if( iType != 0 )
  {
    coach.sendTo( "(init Probe (version 9))", server.iCoachPort );
    ASSERT_TRUE( coach.receive( &strMsg, WAIT_MS ) );
    ASSERT_EQ( strMsg, "(init l ok)" );
    coach.reply( "(change_player_type 1 " + std::to_string( iType ) + ")" );
  }

  // chain[t] is the state at the start of cycle t, and the command in sent[t] leads to chain[t +
  // 1].
  std::map<int, State>          chain;     // the model's state by cycle
  std::map<int, SoccerCommand>  sent;      // body command by cycle
  int    iCycle = -1, iFirst = -1;
  double dEffort = 1;
  // Ends when the command of cycle LAST_CYCLE - 1 has gone out. The cycle number alone would not
  // do, since its sense_body arrives before its (think).
  while( iCycle < LAST_CYCLE - 1 || sent.count( iCycle ) == 0 )
  {
    ASSERT_TRUE( player.receive( &strMsg, WAIT_MS ) )
        << "no message after cycle " << iCycle;
    // Neither this message nor (see) is fed to the world model, so the server cannot correct the
    // state carried forward. Just the cycle number and the effort are taken from it.
    if( strMsg.rfind( "(sense_body", 0 ) == 0 )
    {
      sscanf( strMsg.c_str( ), "(sense_body %d", &iCycle );
      double dStamina;
      sscanf( valueOf( strMsg, "stamina" ).c_str( ), "%lf %lf", &dStamina,
              &dEffort );
      continue;
    }
    if( strMsg != "(think)" )
    {
      if( strMsg.rfind( "(see", 0 ) != 0 )
        feed( strMsg );   // referee, change_player_type, ...
      continue;
    }
    // More than one (think) may come in the same cycle, for instance while play is stopped, but
    // the model makes one step per cycle.
    if( wm.getPlayMode( ) == PM_PLAY_ON && iCycle >= 0 &&
        sent.count( iCycle ) == 0 )
    {
      if( iFirst < 0 )
      {
        iFirst = iCycle;
        State s;
        s.pos = POS_START;
        s.angBody = s.angNeck = ANG_START;
        s.posBall = POS_BALL;
        s.velBall = VEL_BALL;
        chain[iCycle] = s;
        ASSERT_EQ( wm.getHeteroPlayerType( wm.getAgentObjectType( ) ), iType );
      }
      // A skipped cycle has no predicted state. Without this check the lookup below would quietly
      // create a default one.
      ASSERT_EQ( chain.count( iCycle ), 1u ) << "cycle " << iCycle;
      const State &s = chain[iCycle];
      // Must come before the drawing: predictCommandToMoveToPos is given the player's object type
      // but not its position, which it takes from the world model.
      perceive( iCycle, s, dEffort );

      SoccerCommand socBody, socNeck;
      State         next;
      // Draws until the predicted state passes isSafe. After 40 tries the last draw is sent as it
      // is; a collision it caused would show in the flags checked later.
      for( int iTry = 0; iTry < 40; iTry++ )
      {
        socBody = drawBodyCommand( s );
        // Cleared on each try, so that a neck command of a rejected draw is not sent with a later
        // one.
        socNeck = SoccerCommand( CMD_ILLEGAL );
        if( uniform( 0, 3 ) == 0 )
        {
          // The model does not know the neck limit: stay within it.
          int iNeckRel = (int)round( VecPosition::normalizeAngle(
              s.angNeck - s.angBody ) );
          // With the neck at 30 the draw is from -119 to 59, which leaves it between -89 and 89.
          // The spare degree covers the rounding of iNeckRel.
          socNeck = SoccerCommand( CMD_TURNNECK,
                                   (double)uniform( -90 - iNeckRel + 1,
                                                    90 - iNeckRel - 1 ) );
        }
        next = predict( s, socBody, socNeck, dEffort );
        if( isSafe( next ) )
          break;
      }
      sendCommand( player, socBody );
      if( ! socNeck.isIllegal( ) )
        sendCommand( player, socNeck );
      sent[iCycle]       = socBody;
      chain[iCycle + 1]  = next;
    }
    // Sent after the commands, and also when there were none: in synchronous mode the server waits
    // for it before going on.
    player.reply( "(done)" );
  }
  // The record is read after the server has ended, when the file is complete.
  ASSERT_TRUE( server.waitForExit( ) ) << "minisim did not stop";

  std::map<int, TruthStep> truth = readRecord( strRecord );
  std::remove( strRecord.c_str( ) );
  ASSERT_GE( iFirst, 0 );
  ASSERT_TRUE( truth.count( LAST_CYCLE ) ) << "record ends early";

  Deviation dev;
  int       iKicks = 0, iTurns = 0, iDashes = 0, iCompared = 0;
  int       iBackDashes = 0, iSideDashes = 0;
  for( int t = iFirst; t <= LAST_CYCLE; t++ )
  {
    // Looking up a cycle without rows creates an empty step, whose marks are false, so a gap in
    // the record stops the test here.
    ASSERT_TRUE( truth[t].bHasAgent && truth[t].bHasBall ) << "cycle " << t;
    ASSERT_EQ( truth[t].uFlags & 0x400u, 0u ) << "collision at " << t;
    const State &pred = chain[t];
    const State &real = truth[t].s;
    std::string  strWhere = "cycle " + std::to_string( t );
    // The state of cycle t is the result of the command sent in t - 1. The first cycle has none
    // and compares the start state itself.
    if( sent.count( t - 1 ) )
    {
      CommandT c = sent[t - 1].commandType;
      strWhere += " after command kind " + std::to_string( c );
      iKicks  += c == CMD_KICK;
      iTurns  += c == CMD_TURN;
      iDashes += c == CMD_DASH;
      iBackDashes += c == CMD_DASH && sent[t - 1].dPower < 0;
      iSideDashes += c == CMD_DASH && sent[t - 1].getDashDirection( ) != 0;
      if( c == CMD_KICK )   // the server did kick: the ball was kickable
      {
        EXPECT_NE( truth[t].uFlags & 0x2u, 0u ) << strWhere;
      }
    }
    for( auto pair : { std::make_pair( pred.pos, real.pos ),
                       std::make_pair( pred.vel, real.vel ),
                       std::make_pair( pred.posBall, real.posBall ),
                       std::make_pair( pred.velBall, real.velBall ) } )
    {
      EXPECT_NEAR( pair.first.getX( ), pair.second.getX( ), POS_SLACK )
          << strWhere;
      EXPECT_NEAR( pair.first.getY( ), pair.second.getY( ), POS_SLACK )
          << strWhere;
    }
    EXPECT_NEAR( VecPosition::normalizeAngle( pred.angBody - real.angBody ), 0,
                 ANGLE_SLACK ) << strWhere;
    // The record rounds the neck angle relative to the body, so the slack of one rounding holds
    // for that difference, not for the global angle.
    EXPECT_NEAR( VecPosition::normalizeAngle( ( pred.angNeck - pred.angBody ) -
                                              ( real.angNeck - real.angBody ) ),
                 0, ANGLE_SLACK ) << strWhere;
    dev.add( pred, real );
    iCompared++;
  }
  // These minimums keep the test from passing on a run that hardly used some kind of command.
  // Backward and sideways dashes are counted among the dashes too.
  EXPECT_GE( iKicks, 5 );
  EXPECT_GE( iTurns, 20 );
  EXPECT_GE( iDashes, 50 );
  EXPECT_GE( iBackDashes, 5 );
  EXPECT_GE( iSideDashes, 5 );

  std::cout << "minisim type " << iType << ": " << iCompared
            << " steps (" << iKicks << " kicks, " << iTurns << " turns, "
            << iDashes << " dashes, " << iBackDashes << " backward, "
            << iSideDashes << " with a direction); largest difference to "
            << "the record: "
            << "position " << dev.dPos << ", velocity " << dev.dVel
            << ", angle " << dev.dAngle << " (the record's rounding: 0.00005, "
            << "0.0005)" << std::endl;
}

// Type 0 runs without a coach; type 3 also takes the way through the coach's change of type.
INSTANTIATE_TEST_SUITE_P( DefaultAndHeterogeneous, MinisimScene,
                          ::testing::Values( 0, 3 ) );

}  // namespace
