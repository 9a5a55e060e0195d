/*
 * Turns recorded client traffic into RecordedDatagram values. readRecording appends them in file
 * order to the caller's vector without clearing it, and drops the lines parseRecordingLine
 * rejects.
 */
#include "Recording.h"

#include <fstream>
#include <sstream>

bool parseRecordingLine( const std::string &strLine,
                         RecordedDatagram  *datagram )
{
  std::istringstream is( strLine );
  // Filled locally first, so a rejected line leaves *datagram untouched.
  RecordedDatagram   d;
  std::string        strDir;
  if( ! ( is >> d.iTimeMs >> d.iCycle >> strDir >> d.strClient ) ||
      ( strDir != "R" && strDir != "S" ) )
    return false;
  is.get( );  // the blank before the text
  // A line that ends after the client still counts as well-formed and gives an empty text.
  std::getline( is, d.strText );
  // a line feed inside a datagram is written as the two characters \n
  for( size_t i = d.strText.find( "\\n" ); i != std::string::npos;
       i = d.strText.find( "\\n", i + 1 ) )
    d.strText.replace( i, 2, "\n" );
  d.bReceived = ( strDir == "R" );
  *datagram = d;
  return true;
}

bool readRecording( const std::string             &strFile,
                    std::vector<RecordedDatagram> *datagrams,
                    std::string                   *pstrError )
{
  std::ifstream in( strFile );
  if( ! in )
  {
    *pstrError = "cannot read " + strFile;
    return false;
  }
  std::string      strLine;
  RecordedDatagram d;
  while( std::getline( in, strLine ) )
    if( parseRecordingLine( strLine, &d ) )
      datagrams->push_back( d );
  return true;
}
