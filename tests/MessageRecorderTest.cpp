// The recording switch: off unless the environment names a folder, and
// when on, lines the replay tool reads back as they were received and sent.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "CaptureStream.h"
#include "MessageRecorder.h"
#include "Recording.h"

namespace
{

// Sets QUELLOR_RECORD for one test and restores what was there before.
class RecordSwitch
{
  // Tells a variable that was not set from one set to the empty text, so that the destructor can
  // bring back either state.
  bool        m_bWasSet;
  std::string m_strOld;

public:
  explicit RecordSwitch( const char *strValue )
  {
    // The pointer from getenv may stop being valid once the environment changes, so the old value
    // is copied into m_strOld before setenv or unsetenv runs.
    const char *strOld = getenv( "QUELLOR_RECORD" );
    m_bWasSet = strOld != nullptr;
    m_strOld  = m_bWasSet ? strOld : "";
    if( strValue == nullptr )
      unsetenv( "QUELLOR_RECORD" );
    else
      setenv( "QUELLOR_RECORD", strValue, 1 );
  }
  ~RecordSwitch( )
  {
    if( m_bWasSet )
      setenv( "QUELLOR_RECORD", m_strOld.c_str( ), 1 );
    else
      unsetenv( "QUELLOR_RECORD" );
  }
};

} // namespace

TEST( MessageRecorder, OffUnlessTheEnvironmentNamesAFolder )
{
  // The cast gives both list elements one type. The null pointer makes RecordSwitch unset the
  // variable, the empty text sets it to nothing, and both must yield no recorder.
  for( const char *strValue : { (const char *)nullptr, "" } )
  {
    RecordSwitch sw( strValue );
    std::unique_ptr<MessageRecorder> recorder(
        MessageRecorder::fromEnvironment( 3 ) );
    EXPECT_EQ( recorder, nullptr ) << ( strValue ? "empty" : "unset" );
  }
}

TEST( MessageRecorder, WritesWhatTheReplayReadsBack )
{
  std::string strDir = ::testing::TempDir( );
  std::string strFile = strDir + "/player-7.msgs";
  // The file name comes from the number 7 given to fromEnvironment below. A file left by an
  // earlier run goes first, so that its lines cannot mix with the four expected ones.
  std::remove( strFile.c_str( ) );
  {
    // The block destroys the recorder before the file is read back, so its output is complete by
    // then.
    RecordSwitch sw( strDir.c_str( ) );
    std::unique_ptr<MessageRecorder> recorder(
        MessageRecorder::fromEnvironment( 7 ) );
    ASSERT_NE( recorder, nullptr );
    ASSERT_TRUE( recorder->isRecording( ) );
    recorder->received( "(init l 7 before_kick_off)" );
    recorder->sent( "(move -10 0)" );
    recorder->received( "(sense_body 12 (view_mode high normal))" );
    recorder->sent( "(say \"two\nlines\")" );
  }

  std::vector<RecordedDatagram> lines;
  std::string strError;
  ASSERT_TRUE( readRecording( strFile, &lines, &strError ) ) << strError;
  struct Expected { bool bReceived; int iCycle; const char *strText; };
  // A datagram carries the last cycle number received before it: -1 until sense_body names cycle
  // 12, then 12 for the say command too.
  const std::vector<Expected> expected = {
    { true, -1, "(init l 7 before_kick_off)" },
    { false, -1, "(move -10 0)" },
    { true, 12, "(sense_body 12 (view_mode high normal))" },
    // a line feed inside a datagram is escaped and comes back as it was
    { false, 12, "(say \"two\nlines\")" },
  };
  // Stops the test on a mismatch, since the loop indexes expected by the size of lines.
  ASSERT_EQ( lines.size( ), expected.size( ) );
  for( size_t i = 0; i < lines.size( ); i++ )
  {
    EXPECT_EQ( lines[i].strClient, "P7" ) << i;
    EXPECT_EQ( lines[i].bReceived, expected[i].bReceived ) << i;
    EXPECT_EQ( lines[i].iCycle, expected[i].iCycle ) << i;
    EXPECT_EQ( lines[i].strText, expected[i].strText ) << i;
    EXPECT_GE( lines[i].iTimeMs, i == 0 ? 0 : lines[i - 1].iTimeMs ) << i;
  }
  std::remove( strFile.c_str( ) );
}

TEST( MessageRecorder, FolderThatCannotBeWrittenMeansNoRecording )
{
  RecordSwitch  sw( "/nonexistent-folder-of-the-recorder-test" );
  // Must stand before fromEnvironment, because the complaint is written to std::cerr during that
  // call.
  CaptureStream err( std::cerr );
  std::unique_ptr<MessageRecorder> recorder(
      MessageRecorder::fromEnvironment( 2 ) );
  EXPECT_EQ( recorder, nullptr );
  EXPECT_NE( err.text( ).find( "cannot record" ), std::string::npos );
}
