#ifndef PARSE_H
#define PARSE_H

// Scanning functions that walk a cursor through a zero-terminated text.
// Each takes the address of the cursor, reads from where it stands and
// leaves it after what it read. They never allocate and never fail: a
// value that is not there reads as 0.
class Parse
{
public:
  static char   gotoFirstNonSpace( char **strMsg );
  static char   gotoFirstSpaceOrClosingBracket( char **strMsg );
  static int    gotoFirstOccurenceOf( char c, char **strMsg );
  static int    parseFirstInt( char **strMsg );
  static double parseFirstDouble( char **strMsg );
};

#endif
