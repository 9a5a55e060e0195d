/*
 * Finds the game log and the command log of one match folder by their file endings and loads them.
 * The game log goes first because the command log is read with the two teams it supplies; a folder
 * without a command log still succeeds and leaves commands untouched.
 */
#include "LogFolder.h"

#include <dirent.h>

#include <algorithm>
#include <vector>

namespace
{

// The first file of the folder (by name) with the ending; "" when none.
std::string findFile( const std::string &strDir, const std::string &strEnding )
{
  std::vector<std::string> names;
  if( DIR *dir = opendir( strDir.c_str( ) ) )
  {
    while( dirent *entry = readdir( dir ) )
    {
      std::string strName = entry->d_name;
      // A name that is nothing but the ending, such as ".rcg", does not count.
      if( strName.size( ) > strEnding.size( ) &&
          strName.compare( strName.size( ) - strEnding.size( ),
                           strEnding.size( ), strEnding ) == 0 )
        names.push_back( strName );
    }
    closedir( dir );
  }
  if( names.empty( ) )
    return "";
  // readdir promises no order, so the smallest name makes the choice repeatable.
  return strDir + "/" + *std::min_element( names.begin( ), names.end( ) );
}

}  // namespace

bool readLogFolder( const std::string &strDir, GameRecord *record,
                    CommandLog *commands, std::string *pstrError )
{
  std::string strRecord = findFile( strDir, ".rcg" );
  if( strRecord.empty( ) )
    strRecord = findFile( strDir, ".truth" );
  if( strRecord.empty( ) )
  {
    *pstrError = "no game log (.rcg or .truth) in " + strDir;
    return false;
  }
  if( ! record->read( strRecord, pstrError ) )
    return false;
  std::string strSent = findFile( strDir, ".rcl" );
  if( strSent.empty( ) )
    strSent = findFile( strDir, ".msgs" );
  if( strSent.empty( ) )
    return true;
  return commands->read( strSent, record->teamLeft( ), record->teamRight( ),
                         pstrError );
}
