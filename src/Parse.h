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

  // Reads one real number exactly as a C++ stream or printf writes it, at
  // the cursor (no skipping): an optional minus sign, digits with an
  // optional fraction, an optional exponent ("1.99356e-10", "-0", "3e+06").
  // On success *pdValue gets the finite value, the cursor moves after the
  // number and the result is true. Anything else (no digits, "nan", "inf",
  // more than MAX_NUMBER_LENGTH characters, a value beyond the double
  // range) leaves cursor and value alone and gives false.
  static bool parseNumber( char **strMsg, double *pdValue );

  static const int MAX_NUMBER_LENGTH = 40;
};

#endif
