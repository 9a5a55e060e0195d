#ifndef MESSAGERECORDER_H
#define MESSAGERECORDER_H

// Writes every datagram a client receives and sends to a file, one line per
// datagram, for replaying the match through the world model later:
//
//   <t_ms> <cycle> <R|S> <client> <text>
//
// t_ms counts milliseconds from the recorder's start, cycle is the cycle of
// the last sense_body received (-1 before the first), a line feed inside a
// datagram is written as the two characters \n.
//
// Datagrams may be sent and received on different threads (the coach, the
// console) and by a signal handler, so recording uses only what a signal
// handler may use: a stack buffer, the monotonic clock and one write() per
// line on a descriptor opened for appending (lines never interleave).
class MessageRecorder
{
  int  m_fd;        // -1: not recording
  long m_lStartMs;  // clock at the start
  int  m_iCycle;    // last sense_body cycle, read and written atomically
  char m_strClient[16];

  void writeLine( char cDir, const char *strText );

public:
  // Records into strFile as client strClient; not recording when the file
  // cannot be opened (reported on the error stream).
  MessageRecorder( const char *strFile, const char *strClient );
  ~MessageRecorder( );

  MessageRecorder( const MessageRecorder & ) = delete;
  MessageRecorder &operator=( const MessageRecorder & ) = delete;

  bool isRecording( ) const { return m_fd >= 0; }
  void received( const char *strText );
  void sent( const char *strText );

  // The recorder the environment asks for: with QUELLOR_RECORD naming a
  // folder, player-<number>.msgs in it (client P<number>); otherwise none.
  // The caller owns the result.
  static MessageRecorder *fromEnvironment( int iPlayerNumber );
};

#endif
