#ifndef FUZZ_FUZZSUPPORT_H
#define FUZZ_FUZZSUPPORT_H

// Shared pieces of the fuzz targets: output that is formatted but dropped,
// raw bytes turned into a message as the link would deliver it, and an
// in-memory file for the readers that take a file name.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "Logger.h"
#include "LogLevels.h"

// A stream buffer that accepts everything and keeps nothing.
class DiscardBuffer : public std::streambuf
{
protected:
  int             overflow( int c ) override { return c == EOF ? 0 : c; }
  std::streamsize xsputn( const char *, std::streamsize n ) override
  {
    return n;
  }
};

// Sends the error and console streams and the text log to nowhere, so the
// reporting code runs on every input without flooding the fuzzer's
// terminal. Only the log levels that write received text are on: every
// level would make a run many times slower.
inline void discardAllOutput( )
{
  static DiscardBuffer buffer;
  static std::ostream  os( &buffer );
  std::cerr.rdbuf( &buffer );
  std::cout.rdbuf( &buffer );
  Log.setOutputStream( os );
  for( int iLevel : { LOG_STARTUP, LOG_TIMING, LOG_MESSAGES,
                      LOG_NOT_AS_EXPECTED, LOG_PLAYER_RECORDS, LOG_PREDICTION,
                      LOG_OUT_OF_VIEW, LOG_ATTACK, LOG_RAW_TEXT } )
    Log.addLogLevel( iLevel );
  Log.addLogRange( LOG_COMMUNICATION, LOG_COACH );
}

// The bytes as one datagram's text: what the link keeps of it (at most
// iSize - 1 bytes, up to the first zero byte) with its terminator.
inline void toMessage( const uint8_t *data, size_t size, char *strBuf,
                       size_t iSize )
{
  size_t iLen = size < iSize - 1 ? size : iSize - 1;
  if( iLen > 0 )
    memcpy( strBuf, data, iLen );
  strBuf[iLen] = '\0';
}

// A file that lives in memory only; readers open it by its path.
class MemoryFile
{
  int         m_iFd;
  std::string m_strPath;

public:
  MemoryFile( ) : m_iFd( memfd_create( "fuzz-input", 0 ) )
  {
    if( m_iFd < 0 )
    {
      perror( "memfd_create" );
      abort( );
    }
    m_strPath = "/proc/self/fd/" + std::to_string( m_iFd );
  }
  ~MemoryFile( ) { close( m_iFd ); }
  MemoryFile( const MemoryFile & ) = delete;
  MemoryFile &operator=( const MemoryFile & ) = delete;

  // Replaces the contents; returns the path to open.
  const char *holding( const uint8_t *data, size_t size )
  {
    if( ftruncate( m_iFd, 0 ) != 0 ||
        ( size > 0 &&
          pwrite( m_iFd, data, size, 0 ) != static_cast<ssize_t>( size ) ) )
    {
      perror( "MemoryFile" );
      abort( );
    }
    return m_strPath.c_str( );
  }
};

#endif
