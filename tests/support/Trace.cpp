#include "Trace.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

bool readTrace( const std::string &strFile, std::vector<TraceLine> *lines )
{
  std::ifstream in( strFile );
  if( ! in )
  {
    ADD_FAILURE( ) << "cannot read " << strFile;
    return false;
  }
  std::string strLine;
  while( std::getline( in, strLine ) )
  {
    std::istringstream is( strLine );
    TraceLine line;
    std::string strDir;
    if( ! ( is >> line.iTimeMs >> line.iCycle >> strDir >> line.strClient ) )
      continue;
    is.get( );                              // the blank before the text
    std::getline( is, line.strText );
    // a line feed inside a datagram is written as the two characters \n
    for( size_t i = line.strText.find( "\\n" ); i != std::string::npos;
         i = line.strText.find( "\\n", i + 1 ) )
      line.strText.replace( i, 2, "\n" );
    line.bReceived = ( strDir == "R" );
    lines->push_back( line );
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
  std::ifstream in( strFile );
  if( ! in )
  {
    ADD_FAILURE( ) << "cannot read " << strFile;
    return false;
  }
  std::string strLine;
  while( std::getline( in, strLine ) )
  {
    std::istringstream is( strLine );
    TruthRow row;
    std::string strBody, strNeck, strStamina, strType;
    if( ! ( is >> row.iCycle >> row.iStopped >> row.strObject >> row.dX >>
            row.dY >> row.dVelX >> row.dVelY >> strBody >> strNeck >>
            strStamina >> strType ) )
      continue;
    bool bBall = ( row.strObject == "b" );
    row.dBody    = bBall ? 0.0 : std::stod( strBody );
    row.dNeck    = bBall ? 0.0 : std::stod( strNeck );
    row.dStamina = bBall ? 0.0 : std::stod( strStamina );
    row.iType    = bBall ? -1  : std::stoi( strType );
    rows->push_back( row );
  }
  return true;
}

std::string valueOf( const std::string &strText, const std::string &strKey )
{
  size_t i = strText.find( "(" + strKey + " " );
  if( i == std::string::npos )
    return "";
  i += strKey.size( ) + 2;
  size_t j = strText.find( ')', i );
  return strText.substr( i, j == std::string::npos ? std::string::npos : j - i );
}
