#ifndef TESTS_SUPPORT_TEMPFILE_H
#define TESTS_SUPPORT_TEMPFILE_H

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// A file in the test's temporary directory with the given content, removed
// at the end.
class TempFile
{
  std::string m_strPath;

public:
  explicit TempFile( const std::string &strContent )
  {
    std::string strTemplate = ::testing::TempDir( ) + "settingsXXXXXX";
    std::vector<char> buf( strTemplate.begin( ), strTemplate.end( ) );
    buf.push_back( '\0' );
    int fd = mkstemp( buf.data( ) );
    EXPECT_GE( fd, 0 );
    if( fd >= 0 )
      close( fd );
    m_strPath = buf.data( );
    std::ofstream( m_strPath, std::ios::binary ) << strContent;
  }
  ~TempFile( ) { std::remove( m_strPath.c_str( ) ); }
  TempFile( const TempFile & ) = delete;
  TempFile &operator=( const TempFile & ) = delete;

  const char *path( ) const { return m_strPath.c_str( ); }
  std::string content( ) const
  {
    std::ifstream     in( m_strPath );
    std::stringstream ss;
    ss << in.rdbuf( );
    return ss.str( );
  }
};

// The whole content of a file; empty when it cannot be read.
inline std::string readFile( const std::string &strFile )
{
  std::ifstream     in( strFile );
  std::stringstream ss;
  ss << in.rdbuf( );
  return ss.str( );
}

// A new directory in the test's temporary directory, named after strName.
inline std::string tempDir( const char *strName )
{
  std::string strTemplate = ::testing::TempDir( ) + strName + "XXXXXX";
  std::vector<char> buf( strTemplate.begin( ), strTemplate.end( ) );
  buf.push_back( '\0' );
  EXPECT_NE( nullptr, mkdtemp( buf.data( ) ) );
  return buf.data( );
}

#endif
