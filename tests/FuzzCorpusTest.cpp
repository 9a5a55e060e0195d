// Every seed of the fuzz targets (fuzz/corpus/NAME/) through the function
// the fuzzer calls. An input that once crashed a target goes among its
// seeds, so this is its regression test in every build, with or without
// clang; the sanitizer build checks each for memory and undefined-behaviour
// faults.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CaptureStream.h"

#define FORMATIONS_FILE SOURCE_DIR "/formations.conf"
#include "../fuzz/FuzzTargets.h"

namespace
{
struct Target
{
  const char *strName;   // its folder of seeds
  void ( *run )( const uint8_t *data, size_t size );
};

const Target TARGETS[] = {
  { "dispatch", fuzzDispatch },   { "see", fuzzSee },
  { "sensebody", fuzzSenseBody }, { "hear", fuzzHear },
  { "settings", fuzzSettings },   { "formations", fuzzFormations },
};

std::vector<std::string> seedsOf( const std::string &strName )
{
  std::vector<std::string> files;
  const std::string strDir = std::string( SOURCE_DIR ) + "/fuzz/corpus/" + strName;
  std::error_code ec;
  for( const auto &entry : std::filesystem::directory_iterator( strDir, ec ) )
    if( entry.is_regular_file( ) )
      files.push_back( entry.path( ).string( ) );
  std::sort( files.begin( ), files.end( ) );
  return files;
}

std::vector<uint8_t> bytesOf( const std::string &strFile )
{
  std::ifstream in( strFile, std::ios::binary );
  return std::vector<uint8_t>( std::istreambuf_iterator<char>( in ),
                               std::istreambuf_iterator<char>( ) );
}
} // namespace

TEST( FuzzCorpus, EverySeedRunsThroughItsTarget )
{
  for( const Target &target : TARGETS )
  {
    SCOPED_TRACE( target.strName );
    std::vector<std::string> seeds = seedsOf( target.strName );
    EXPECT_FALSE( seeds.empty( ) ) << "no seeds for " << target.strName;
    for( const std::string &strSeed : seeds )
    {
      SCOPED_TRACE( strSeed );
      std::vector<uint8_t> data = bytesOf( strSeed );
      CaptureStream err( std::cerr ), out( std::cout );
      target.run( data.data( ), data.size( ) );
    }
  }
}
