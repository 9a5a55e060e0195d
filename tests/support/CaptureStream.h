#ifndef TESTS_SUPPORT_CAPTURESTREAM_H
#define TESTS_SUPPORT_CAPTURESTREAM_H

#include <iostream>
#include <sstream>
#include <string>

// Collects what is written to a standard stream while it lives. Only for
// stretches in which no other thread writes to that stream.
class CaptureStream
{
  std::ostringstream m_ss;       // built before it is handed to the stream
  std::ostream      &m_os;
  std::streambuf    *m_bufOld;

public:
  explicit CaptureStream( std::ostream &os )
    : m_ss( ), m_os( os ), m_bufOld( os.rdbuf( m_ss.rdbuf( ) ) ) { }
  ~CaptureStream( ) { m_os.rdbuf( m_bufOld ); }
  CaptureStream( const CaptureStream & ) = delete;
  CaptureStream &operator=( const CaptureStream & ) = delete;

  std::string text( ) const { return m_ss.str( ); }
};

// The usual case: what goes to the error stream.
class CerrCapture : public CaptureStream
{
public:
  CerrCapture( ) : CaptureStream( std::cerr ) { }
};

#endif
