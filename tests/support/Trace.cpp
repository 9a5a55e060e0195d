/*
 * Turns recordings into flat lists that tests can search. The readers delegate the parsing and
 * report a failure to the running test as well as to the caller, while the other helpers filter
 * datagrams by client and pick single values out of message text.
 */
#include "Trace.h"

#include "GameRecord.h"

#include <gtest/gtest.h>

bool readTrace( const std::string &strFile, std::vector<TraceLine> *lines )
{
  std::string strError;
  if( ! readRecording( strFile, lines, &strError ) )
  {
    ADD_FAILURE( ) << strError;
    return false;
  }
  return true;
}

std::vector<TraceLine> receivedBy( const std::vector<TraceLine> &lines,
                                   const std::string &strClient )
{
  std::vector<TraceLine> result;
  for( const TraceLine &line : lines )
    if( line.bReceived && line.strClient == strClient )
      result.push_back( line );
  return result;
}

bool readTruth( const std::string &strFile, std::vector<TruthRow> *rows )
{
  GameRecord  record;
  std::string strError;
  if( ! record.readTruth( strFile, &strError ) )
  {
    ADD_FAILURE( ) << strError;
    return false;
  }
  for( const RecordedCycle &cycle : record.cycles( ) )
  {
    // The ball comes before the players of its step; it has no angles or stamina, so these are 0.
    TruthRow ball = { cycle.iCycle, cycle.iStopped, "b",
                      cycle.posBall.getX( ), cycle.posBall.getY( ),
                      cycle.velBall.getX( ), cycle.velBall.getY( ),
                      0.0, 0.0, 0.0, -1 };
    rows->push_back( ball );
    for( const RecordedPlayer &p : cycle.players )
    {
      TruthRow row = { cycle.iCycle, cycle.iStopped,
                       ( p.side == SIDE_LEFT ? "l" : "r" ) +
                         std::to_string( p.iNumber ),
                       p.pos.getX( ), p.pos.getY( ), p.vel.getX( ),
                       p.vel.getY( ), p.angBody, p.angNeck, p.dStamina,
                       p.iType };
      rows->push_back( row );
    }
  }
  return true;
}

std::string valueOf( const std::string &strText, const std::string &strKey )
{
  // The bracket and the space bound the key: "speed" does not match "(speed_x 1)".
  size_t i = strText.find( "(" + strKey + " " );
  if( i == std::string::npos )
    return "";
  i += strKey.size( ) + 2;
  size_t j = strText.find( ')', i );
  // Stops at the first closing bracket, so "(speed 0.4 12)" gives "0.4 12". Without one, the rest
  // of the text is the value.
  return strText.substr( i, j == std::string::npos ? std::string::npos : j - i );
}
