#include "MatchServer.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

const char *const REAL_SERVER_HINT =
  "the real server (rcssserver 19) was not found: set RCSSSERVER to its "
  "path or put rcssserver on the PATH (a checkout with ../shared/rcssserver "
  "builds it with ../shared/rcssserver/build)";

namespace
{

// The logs get fixed names in their folder: scene.rcg, match.rcl, ...
const char *const SCENE_LOG_NAME = "scene";
const char *const MATCH_LOG_NAME = "match";

// A match waits for both teams however long they take to join: in
// synchronous mode the steps before the kick-off pass as fast as the
// clients answer, so a count of steps is no measure of time.
const int MATCH_CONNECT_WAIT = 1000000;

// How long a server may take to come up and to go down.
const int START_WAIT_MS = 5000;
const int STOP_WAIT_MS  = 5000;

bool isExecutable( const std::string &strPath )
{
  struct stat st;
  // The regular-file test is needed because a directory can also pass access() with X_OK.
  return ! strPath.empty( ) && stat( strPath.c_str( ), &st ) == 0 &&
         S_ISREG( st.st_mode ) && access( strPath.c_str( ), X_OK ) == 0;
}

// Whether a UDP port is free on every address, as the real server binds it.
bool isUdpPortFree( int iPort )
{
  int iFd = socket( AF_INET, SOCK_DGRAM, 0 );
  if( iFd < 0 )
    return false;
  sockaddr_in addr{ };
  addr.sin_family      = AF_INET;
  addr.sin_addr.s_addr = htonl( INADDR_ANY );
  addr.sin_port        = htons( (uint16_t) iPort );
  bool bFree = bind( iFd, (sockaddr *) &addr, sizeof( addr ) ) == 0;
  close( iFd );
  return bFree;
}

// Returns the whole file, or an empty string when it cannot be opened, so callers can append it to
// an error text or poll it without a check.
std::string readFile( const std::string &strFile )
{
  std::ifstream     in( strFile );
  std::stringstream ss;
  ss << in.rdbuf( );
  return ss.str( );
}

// Clears one level only: std::remove takes files and empty folders, so a subfolder with content
// stays, and rmdir then leaves strDir in place.
void removeTree( const std::string &strDir )
{
  DIR *dir = opendir( strDir.c_str( ) );
  if( dir == nullptr )
    return;
  while( dirent *entry = readdir( dir ) )
  {
    std::string strName = entry->d_name;
    if( strName != "." && strName != ".." )
      std::remove( ( strDir + "/" + strName ).c_str( ) );
  }
  closedir( dir );
  rmdir( strDir.c_str( ) );
}

} // namespace

// How often the real server is started on other ports when the ones it was
// given were taken before it bound them.
const int REAL_SERVER_START_TRIES = 5;

// Three free ports in a row above 30000 (players, trainer, online coach).
int freePortTriple( )
{
  // Process number and clock together make test programs that run at the same time start from
  // different ports.
  std::mt19937 rng( (unsigned) getpid( ) ^
                    (unsigned) std::chrono::steady_clock::now( ).time_since_epoch( ).count( ) );
  // The highest pick is 60000, so the third port is at most 60002 and stays inside the 16-bit
  // range.
  std::uniform_int_distribution<int> pick( 30000, 60000 );
  for( int iTry = 0; iTry < 100; iTry++ )
  {
    int iPort = pick( rng );
    if( isUdpPortFree( iPort ) && isUdpPortFree( iPort + 1 ) &&
        isUdpPortFree( iPort + 2 ) )
      return iPort;
  }
  return -1;
}

std::string findRealServer( )
{
  const char *strEnv = getenv( "RCSSSERVER" );
  // A set RCSSSERVER decides alone: if it names no executable file the result is empty, and the
  // PATH is not searched.
  if( strEnv != nullptr && *strEnv != '\0' )
    return isExecutable( strEnv ) ? strEnv : "";
  const char *strPath = getenv( "PATH" );
  std::stringstream ss( strPath != nullptr ? strPath : "" );
  for( std::string strDir; std::getline( ss, strDir, ':' ); )
    if( ! strDir.empty( ) && isExecutable( strDir + "/rcssserver" ) )
      return strDir + "/rcssserver";
  return "";
}

MatchServer::~MatchServer( )
{
  // The server must be gone before its folder is, or it could still be writing logs there while
  // they are deleted.
  stop( );
  if( ! m_strDir.empty( ) && ! m_bKeepDir )
    removeTree( m_strDir );
}

bool MatchServer::start( const MatchServerOptions &options, std::string *pstrError )
{
  // m_pid stays positive after a server ends by itself, so even then stop() has to be called
  // before the next start().
  if( m_pid > 0 )
  {
    *pstrError = "the server runs already";
    return false;
  }
  m_options = options;
  m_bReaped = false;
  if( ! options.strDir.empty( ) )
  {
    // An existing folder is accepted; only the last part of the path is created, so its parent
    // must exist.
    if( mkdir( options.strDir.c_str( ), 0755 ) != 0 && errno != EEXIST )
    {
      *pstrError = "cannot make the folder " + options.strDir;
      return false;
    }
    m_strDir   = options.strDir;
    m_bKeepDir = true;
  }
  else
  {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char strTemplate[] = "/tmp/quellor-scene-XXXXXX";
    if( mkdtemp( strTemplate ) == nullptr )
    {
      *pstrError = "cannot make a temporary folder";
      return false;
    }
    m_strDir = strTemplate;
  }
  return options.bRealServer ? startReal( pstrError ) : startMinisim( pstrError );
}

bool MatchServer::spawn( const std::string &strBinary,
                         const std::vector<std::string> &args,
                         std::string *pstrError )
{
  // A copy, because execv wants pointers to writable characters. argv points into these strings,
  // so words must not change once argv is filled.
  std::vector<std::string> words = args;
  words.insert( words.begin( ), strBinary );
  std::vector<char *> argv;
  for( std::string &str : words )
    argv.push_back( &str[0] );
  argv.push_back( nullptr );
  std::string strOut = m_strDir + "/server.out", strErr = m_strDir + "/server.err";
  std::string strConf = "RCSS_CONF_DIR=" + m_strDir;

  pid_t pidParent = getpid( );
  m_pid = fork( );
  if( m_pid == 0 )
  {
    // A server in synchronous mode without clients runs flat out and its log
    // grows by megabytes a second: it must not outlive a test that dies.
    prctl( PR_SET_PDEATHSIG, SIGINT );
    // The death signal covers only a parent that dies after prctl. If it died between fork and
    // prctl, the child already has another parent and leaves here.
    if( getppid( ) != pidParent )
      _exit( 1 );
    int fdOut = open( strOut.c_str( ), O_WRONLY | O_CREAT | O_TRUNC, 0644 );
    int fdErr = open( strErr.c_str( ), O_WRONLY | O_CREAT | O_TRUNC, 0644 );
    if( fdOut >= 0 )
      dup2( fdOut, STDOUT_FILENO );
    if( fdErr >= 0 )
      dup2( fdErr, STDERR_FILENO );
    // its own configuration folder: without one the real server writes
    // into a folder named ~ under the current directory
    putenv( &strConf[0] );
    if( chdir( m_strDir.c_str( ) ) != 0 )
      _exit( 126 );
    execv( strBinary.c_str( ), argv.data( ) );
    // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied from
    // the test. The parent's spawn() has returned true all the same, so the callers learn of the
    // failure through isRunning().
    _exit( 127 );
  }
  if( m_pid < 0 )
  {
    *pstrError = "cannot fork";
    return false;
  }
  return true;
}

bool MatchServer::startReal( std::string *pstrError )
{
  // A port found free can be taken by another server starting at the same
  // moment (matches of a series side by side): then it is tried again on
  // other ports.
  for( int iTry = 1;; iTry++ )
  {
    if( startRealOnFreePorts( pstrError ) )
      return true;
    if( iTry == REAL_SERVER_START_TRIES ||
        pstrError->find( "Address already in use" ) == std::string::npos )
      return false;
  }
}

bool MatchServer::startRealOnFreePorts( std::string *pstrError )
{
  int iPort = freePortTriple( );
  if( iPort < 0 )
  {
    *pstrError = "no free ports";
    return false;
  }
  const std::string strName = logName( "" );
  std::vector<std::string> args = {
    "server::port=" + std::to_string( iPort ),
    "server::coach_port=" + std::to_string( iPort + 1 ),
    "server::olcoach_port=" + std::to_string( iPort + 2 ),
    "server::synch_mode=true",
    "server::game_logging=true", "server::game_log_dir=" + m_strDir,
    "server::game_log_fixed=true", "server::game_log_fixed_name=" + strName,
    "server::game_log_compression=0", "server::game_log_version=6" };
  if( m_options.bMatch )
    args.insert( args.end( ), {
      "server::auto_mode=true",
      // half_time is in seconds of simulated time, ten cycles each
      "server::half_time=" + std::to_string( m_options.iHalfCycles / 10 ),
      "server::nr_normal_halfs=" + std::to_string( m_options.iHalves ),
      "server::nr_extra_halfs=0",
      std::string( "server::penalty_shoot_outs=" ) +
        ( m_options.bPenalties ? "true" : "false" ),
      "server::kick_off_wait=20",
      "server::connect_wait=" + std::to_string( MATCH_CONNECT_WAIT ),
      "server::game_over_wait=5",
      "server::text_logging=true", "server::text_log_dir=" + m_strDir,
      "server::text_log_fixed=true", "server::text_log_fixed_name=" + strName,
      "server::text_log_compression=0" } );
  else
    args.insert( args.end( ), {
      "server::auto_mode=false", "server::text_logging=false",
      m_options.bReferee ? "server::coach_w_referee=true" : "server::coach=true" } );
  if( ! m_options.bNoise )
    args.insert( args.end( ), { "server::player_rand=0", "server::ball_rand=0",
                                "server::kick_rand=0",
                                "player::kick_rand_delta_factor=0" } );
  args.insert( args.end( ), m_options.extraArgs.begin( ), m_options.extraArgs.end( ) );
  m_bReaped = false;  // a server of an earlier try has been reaped
  if( ! spawn( m_options.strBinary, args, pstrError ) )
    return false;

  // Its output is buffered in a file, so whether it is up shows only when a
  // client's init is answered (the trainer's connect tries for a while).
  std::this_thread::sleep_for( std::chrono::milliseconds( 100 ) );
  if( ! isRunning( ) )
  {
    *pstrError = "the real server did not start: " +
                 readFile( m_strDir + "/server.err" );
    stop( );
    return false;
  }
  m_iPlayerPort  = iPort;
  m_iTrainerPort = iPort + 1;
  m_iCoachPort   = iPort + 2;
  return true;
}

bool MatchServer::startMinisim( std::string *pstrError )
{
  std::vector<std::string> args = {
    "--port", "0", "--coach-port", "0", "--synch",
    "--seed", std::to_string( m_options.uSeed ),
    "--record", m_strDir + "/" + logName( ".truth" ) };
  if( m_options.bMatch )
    args.insert( args.end( ), {
      "--half-length", std::to_string( m_options.iHalfCycles ),
      "--halves", std::to_string( m_options.iHalves ),
      "--expect", "22", "--kickoff-wait", "20",
      "--connect-wait", std::to_string( MATCH_CONNECT_WAIT ),
      "--record-msgs", m_strDir + "/" + logName( ".msgs" ) } );
  else
    args.insert( args.end( ), { "--trainer-port", "0", "--no-kickoff" } );
  // A match needs its referee for the kick-off, so bReferee counts only for a scene.
  if( ! m_options.bReferee && ! m_options.bMatch )
    args.push_back( "--no-referee" );
  if( m_options.bPenalties )
    args.push_back( "--penalties" );
  if( ! m_options.bNoise )
    args.push_back( "--no-noise" );
  args.insert( args.end( ), m_options.extraArgs.begin( ), m_options.extraArgs.end( ) );
  if( ! spawn( HARNESS_MINISIM_BIN, args, pstrError ) )
    return false;

  // "minisim: players on port P, online coach on port C[, trainer on port T], ..."
  auto deadline = std::chrono::steady_clock::now( ) +
                  std::chrono::milliseconds( START_WAIT_MS );
  while( std::chrono::steady_clock::now( ) < deadline )
  {
    std::string strOut = readFile( m_strDir + "/server.out" );
    int iPort, iCoach, iTrainer = -1;
    // Without a newline the line may be half written: "port 41" could be the start of "port 4123"
    // and would still parse. Until it is complete the count stays 0 and the loop goes on.
    int iRead = strOut.find( '\n' ) == std::string::npos ? 0 :
      sscanf( strOut.c_str( ),
              "minisim: players on port %d, online coach on port %d, "
              "trainer on port %d", &iPort, &iCoach, &iTrainer );
    // A match asks for no trainer port, so two numbers are enough there and the trainer port stays
    // -1. A scene needs all three.
    if( iRead == 3 || ( iRead == 2 && m_options.bMatch ) )
    {
      m_iPlayerPort  = iPort;
      m_iCoachPort   = iCoach;
      m_iTrainerPort = iTrainer;
      return true;
    }
    // A dead server will print nothing more, so the wait ends here instead of at the deadline.
    if( ! isRunning( ) )
      break;
    std::this_thread::sleep_for( std::chrono::milliseconds( 20 ) );
  }
  *pstrError = "the stand-in did not come up: " + readFile( m_strDir + "/server.err" );
  stop( );
  return false;
}

bool MatchServer::isRunning( ) const
{
  if( m_pid <= 0 || m_bReaped )
    return false;
  // With WNOHANG, 0 means the child still runs. Any other result means it has ended, and this very
  // call has collected it, which is why a const method has to note that in m_bReaped.
  if( waitpid( m_pid, nullptr, WNOHANG ) == 0 )
    return true;
  m_bReaped = true;   // its number is free now: never signal it again
  return false;
}

// Polls every 50 ms. The end is checked before the deadline, so iMs of 0 still gives one true
// answer about the present state. It leaves m_pid set, so stop() is still due before another
// start().
bool MatchServer::waitForEnd( int iMs )
{
  auto deadline = std::chrono::steady_clock::now( ) +
                  std::chrono::milliseconds( iMs );
  while( isRunning( ) )
  {
    if( std::chrono::steady_clock::now( ) >= deadline )
      return false;
    std::this_thread::sleep_for( std::chrono::milliseconds( 50 ) );
  }
  return true;
}

std::string MatchServer::logName( const char *strEnding ) const
{
  return std::string( m_options.bMatch ? MATCH_LOG_NAME : SCENE_LOG_NAME ) +
         strEnding;
}

bool MatchServer::stop( )
{
  if( m_pid <= 0 )
    return false;
  // The server ended earlier and was collected by isRunning(), so there is nothing to signal; this
  // counts as having ended by itself.
  if( m_bReaped )
  {
    m_pid = -1;
    return true;
  }
  kill( m_pid, SIGINT );
  auto deadline = std::chrono::steady_clock::now( ) +
                  std::chrono::milliseconds( STOP_WAIT_MS );
  bool bEnded = false;
  while( ! bEnded && std::chrono::steady_clock::now( ) < deadline )
  {
    bEnded = waitpid( m_pid, nullptr, WNOHANG ) == m_pid;
    if( ! bEnded )
      std::this_thread::sleep_for( std::chrono::milliseconds( 10 ) );
  }
  if( ! bEnded )
  {
    kill( m_pid, SIGKILL );
    // Waits without a limit, since SIGKILL cannot be caught or ignored; it also keeps the child
    // from staying behind as a zombie.
    waitpid( m_pid, nullptr, 0 );
  }
  m_pid = -1;
  // False after a SIGKILL, when the logs may be incomplete. A second stop() also returns false,
  // because m_pid is -1 by then.
  return bEnded;
}

std::string MatchServer::recordFile( ) const
{
  std::string strFile = m_strDir + "/" +
    logName( m_options.bRealServer ? ".rcg" : ".truth" );
  return access( strFile.c_str( ), R_OK ) == 0 ? strFile : "";
}

std::string MatchServer::commandFile( ) const
{
  // Only a match is started with a command log, so for a scene neither scene.rcl nor scene.msgs is
  // written and the result is empty.
  std::string strFile = m_strDir + "/" +
    logName( m_options.bRealServer ? ".rcl" : ".msgs" );
  return access( strFile.c_str( ), R_OK ) == 0 ? strFile : "";
}

bool MatchServer::readRecord( GameRecord *record, std::string *pstrError ) const
{
  // Looked up in the log folder at each call, so it must come while that folder exists:
  // SceneHarness::closeSession() reads after stop() and before it destroys the session.
  std::string strFile = recordFile( );
  if( strFile.empty( ) )
  {
    *pstrError = "no record in " + m_strDir;
    return false;
  }
  return record->read( strFile, pstrError );
}
