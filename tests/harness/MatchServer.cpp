#include "MatchServer.h"

#include <arpa/inet.h>
#include <dirent.h>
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

// The real server's game log gets this fixed name in its folder.
const char *const GAME_LOG_NAME = "scene";
const char *const TRUTH_NAME    = "scene.truth";

// How long a server may take to come up and to go down.
const int START_WAIT_MS = 5000;
const int STOP_WAIT_MS  = 5000;

bool isExecutable( const std::string &strPath )
{
  struct stat st;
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

// Three free ports in a row above 30000 (players, trainer, online coach).
int freePortTriple( )
{
  std::mt19937 rng( (unsigned) getpid( ) ^
                    (unsigned) std::chrono::steady_clock::now( ).time_since_epoch( ).count( ) );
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

std::string readFile( const std::string &strFile )
{
  std::ifstream     in( strFile );
  std::stringstream ss;
  ss << in.rdbuf( );
  return ss.str( );
}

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

std::string findRealServer( )
{
  const char *strEnv = getenv( "RCSSSERVER" );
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
  stop( );
  if( ! m_strDir.empty( ) && ! m_bKeepDir )
    removeTree( m_strDir );
}

bool MatchServer::start( const MatchServerOptions &options, std::string *pstrError )
{
  if( m_pid > 0 )
  {
    *pstrError = "the server runs already";
    return false;
  }
  m_options = options;
  char strTemplate[] = "/tmp/quellor-scene-XXXXXX";
  if( mkdtemp( strTemplate ) == nullptr )
  {
    *pstrError = "cannot make a temporary folder";
    return false;
  }
  m_strDir = strTemplate;
  return options.bRealServer ? startReal( pstrError ) : startMinisim( pstrError );
}

bool MatchServer::spawn( const std::string &strBinary,
                         const std::vector<std::string> &args,
                         std::string *pstrError )
{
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
  int iPort = freePortTriple( );
  if( iPort < 0 )
  {
    *pstrError = "no free ports";
    return false;
  }
  const std::string strOn = m_options.bReferee ? "server::coach_w_referee=true"
                                                : "server::coach=true";
  std::vector<std::string> args = {
    "server::port=" + std::to_string( iPort ),
    "server::coach_port=" + std::to_string( iPort + 1 ),
    "server::olcoach_port=" + std::to_string( iPort + 2 ),
    "server::synch_mode=true", "server::auto_mode=false", strOn,
    "server::game_logging=true", "server::text_logging=false",
    "server::game_log_dir=" + m_strDir, "server::game_log_fixed=true",
    "server::game_log_fixed_name=" + std::string( GAME_LOG_NAME ),
    "server::game_log_compression=0", "server::game_log_version=6" };
  if( ! m_options.bNoise )
    args.insert( args.end( ), { "server::player_rand=0", "server::ball_rand=0",
                                "server::kick_rand=0",
                                "player::kick_rand_delta_factor=0" } );
  args.insert( args.end( ), m_options.extraArgs.begin( ), m_options.extraArgs.end( ) );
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
  return true;
}

bool MatchServer::startMinisim( std::string *pstrError )
{
  std::vector<std::string> args = {
    "--port", "0", "--coach-port", "0", "--trainer-port", "0", "--synch",
    "--no-kickoff", "--seed", std::to_string( m_options.uSeed ),
    "--record", m_strDir + "/" + TRUTH_NAME };
  if( ! m_options.bReferee )
    args.push_back( "--no-referee" );
  if( ! m_options.bNoise )
    args.push_back( "--no-noise" );
  args.insert( args.end( ), m_options.extraArgs.begin( ), m_options.extraArgs.end( ) );
  if( ! spawn( HARNESS_MINISIM_BIN, args, pstrError ) )
    return false;

  // "minisim: players on port P, online coach on port C, trainer on port T, ..."
  auto deadline = std::chrono::steady_clock::now( ) +
                  std::chrono::milliseconds( START_WAIT_MS );
  while( std::chrono::steady_clock::now( ) < deadline )
  {
    std::string strOut = readFile( m_strDir + "/server.out" );
    int iPort, iCoach, iTrainer;
    if( strOut.find( '\n' ) != std::string::npos &&
        sscanf( strOut.c_str( ),
                "minisim: players on port %d, online coach on port %d, "
                "trainer on port %d", &iPort, &iCoach, &iTrainer ) == 3 )
    {
      m_iPlayerPort  = iPort;
      m_iTrainerPort = iTrainer;
      return true;
    }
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
  return m_pid > 0 && waitpid( m_pid, nullptr, WNOHANG ) == 0;
}

bool MatchServer::stop( )
{
  if( m_pid <= 0 )
    return false;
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
    waitpid( m_pid, nullptr, 0 );
  }
  m_pid = -1;
  return bEnded;
}

std::string MatchServer::recordFile( ) const
{
  std::string strFile = m_strDir + "/" +
    ( m_options.bRealServer ? std::string( GAME_LOG_NAME ) + ".rcg" : TRUTH_NAME );
  return access( strFile.c_str( ), R_OK ) == 0 ? strFile : "";
}

bool MatchServer::readRecord( GameRecord *record, std::string *pstrError ) const
{
  std::string strFile = recordFile( );
  if( strFile.empty( ) )
  {
    *pstrError = "no record in " + m_strDir;
    return false;
  }
  return record->read( strFile, pstrError );
}
