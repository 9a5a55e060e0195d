/*
 * Turns the command line into a ServerOptions and supplies the usage text. The parser walks the
 * arguments once, left to right, and passes numeric values to strict readers that refuse text with
 * anything left over. Accepted values go straight into the caller's object, so after a failure it
 * still holds the settings read before the bad argument. An option that is not given leaves its
 * field as the caller set it, because no defaults are applied here.
 */
#include "Server.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace minisim {

namespace {

// Succeeds only if the text is a decimal integer to its last character and lies within lMin to
// lMax, both included. "12x" fails because strtol stops at the x; leading blanks and a sign are
// accepted, since strtol takes them. l can be overwritten even on failure, so read it only after a
// true result.
bool toInt(const char *sz, long lMin, long lMax, long &l)
{
  // For "" strtol returns 0 with pEnd on the terminator, so without this test an empty value would
  // pass as 0 wherever 0 is in range. A null pointer arrives when the option is the last argument.
  if (sz == nullptr || *sz == '\0')
    return false;
  char *pEnd = nullptr;
  l = std::strtol(sz, &pEnd, 10);
  // On overflow strtol returns LONG_MAX or LONG_MIN, which the range test refuses as long as the
  // bounds are tighter than those.
  return *pEnd == '\0' && l >= lMin && l <= lMax;
}

// Reads "a,b[,c[,d]]"; returns the count, or -1 on a malformed list.
int toNumbers(const char *sz, double *aValues, int iMax)
{
  if (sz == nullptr)
    return -1;
  int n = 0;
  const char *p = sz;
  while (true)
  {
    // Tested before each number, so a list with too many entries fails instead of writing past
    // aValues: with iMax 3, "1,2,3,4" stores three numbers and returns -1 here.
    if (n == iMax)
      return -1;
    char *pEnd = nullptr;
    double d = std::strtod(p, &pEnd);
    // pEnd == p means no number was found, which also catches an empty entry as in "1,,2" or a
    // trailing comma as in "1,2,". strtod accepts "nan" and "inf" and turns overflow into
    // infinity, hence the isfinite test.
    if (pEnd == p || !std::isfinite(d) || std::fabs(d) > 1e6)
      return -1;
    aValues[n++] = d;
    if (*pEnd == '\0')
      return n;
    if (*pEnd != ',')
      return -1;
    p = pEnd + 1;
  }
}

// Reads "l3=X,Y[,BODY]".
bool toPlacement(const char *sz, Placement &place)
{
  if (sz == nullptr || (sz[0] != 'l' && sz[0] != 'r'))
    return false;
  const char *pEq = std::strchr(sz, '=');
  if (pEq == nullptr)
    return false;
  // The text between the side letter and the first '='. For "l=1,2" it is empty, which toInt
  // refuses.
  std::string strUnum(sz + 1, pEq);
  long lUnum;
  if (!toInt(strUnum.c_str(), 1, 11, lUnum))
    return false;
  double a[3];
  int n = toNumbers(pEq + 1, a, 3);
  // Covers both the -1 of a malformed list and a lone X without its Y.
  if (n < 2)
    return false;
  // place is written only once every check has passed, so a failed call leaves it untouched.
  // "r11=10,-5,90" gives side r, number 11, position (10, -5) and body 90; without ",90" bBody is
  // false and the angle is just a filler 0.
  place.cSide = sz[0];
  place.iUnum = static_cast<int>(lUnum);
  place.pos = Vec(a[0], a[1]);
  place.bBody = (n == 3);
  place.dBodyDeg = n == 3 ? a[2] : 0.0;
  return true;
}

} // namespace

// The defaults quoted in this text are plain literals, not read from ServerOptions, so a changed
// default or a new option has to be edited here by hand as well.
std::string serverUsage()
{
  return
      "usage: minisim [options]\n"
      "A stand-in match server for tests: UDP on 127.0.0.1, protocol version 9 messages.\n"
      "\n"
      "  --port N             players' port (default 6000; 0 picks a free one)\n"
      "  --coach-port N       online coach's port (default 6002; 0 picks a free one)\n"
      "  --trainer-port N     accept a trainer (offline coach) on port N (0 picks a free one):\n"
      "                       (init (version V)), (start), (change_mode M), (look), (recover),\n"
      "                       (eye on|off), (done), (move (ball) X Y [DIR VX VY]),\n"
      "                       (move (player TEAM U) X Y [DIR [VX VY]]); with its eye on it gets\n"
      "                       see_global every cycle and, in synchronous mode, (think)\n"
      "  --no-referee         nothing is ever called: no kick-off, goal, out, half or time\n"
      "                       over (the real server's server::coach=true)\n"
      "  --penalties          a draw at the end of normal time goes to a penalty shoot-out\n"
      "                       (no extra time), with today's server's rules and messages\n"
      "  --synch              synchronous mode: (think) every cycle, the next step once every\n"
      "                       client has sent (done)\n"
      "  --synch-timeout MS   wall time to wait for (done) (default 1250)\n"
      "  --synch-drop N       drop a client that missed N cycles in a row (default 5)\n"
      "  --half-length N      cycles per half (default 3000)\n"
      "  --halves N           number of halves (default 2)\n"
      "  --seed N             seed of every random draw, for repeatable runs (default 1)\n"
      "  --no-noise           no movement or kick noise (player_rand, ball_rand, kick_rand 0)\n"
      "  --record FILE        write the true state of every step to FILE (trace .truth form,\n"
      "                       plus an 'm' row per step with the play mode and the score)\n"
      "  --record-msgs FILE   write every datagram sent to or received from a player client\n"
      "                       to FILE (trace .msgs form: t_ms since the start, last\n"
      "                       sense_body cycle, R or S, client P<n> for the left team's\n"
      "                       players and O<n> for the right team's, text)\n"
      "  --expect N           players the automatic kick-off waits for (default 22)\n"
      "  --kickoff-wait N     steps before kick-off once they are all there (default 100)\n"
      "  --connect-wait N     kick off anyway N steps after the first player came (default 300)\n"
      "  --no-kickoff         never kick off by itself\n"
      "  --place lU=X,Y[,B]   put left (l) or right (r) player U at (X, Y), body B degrees,\n"
      "                       when it joins and at the start (absolute frame; repeatable)\n"
      "  --ball X,Y[,VX,VY]   the ball at the start of a play-on scene\n"
      "  --play-on            start the match as a scene in play_on (placements and ball as\n"
      "                       given) instead of a kick-off\n"
      "  --max-cycles N       stop when the cycle counter reaches N\n"
      "  --verbose            report joining players on standard error\n"
      "  --help               this text\n";
}

// Returns false both for a help request and for an error; bHelp tells the two apart, and
// strMessage holds the text to show in either case. The first of the two reached decides: "--port
// x --help" reports the bad port. Repeating an option overwrites its earlier value, except
// --place, which adds another placement.
bool parseServerOptions(int argc, const char *const *argv, ServerOptions &options,
                        std::string &strMessage, bool &bHelp)
{
  bHelp = false;
  for (int i = 1; i < argc; ++i)
  {
    std::string strArg = argv[i];
    const char *szValue = (i + 1 < argc) ? argv[i + 1] : nullptr;
    long l = 0;
    // Reads the value after the current option and, only if it is accepted, advances i past it;
    // the loop's own ++i then moves to the next option. i is captured by reference for this
    // reason.
    auto intArg = [&](long lMin, long lMax, long &lOut) {
      if (!toInt(szValue, lMin, lMax, lOut))
      {
        strMessage = "(Server::parseOptions) bad value for " + strArg;
        return false;
      }
      ++i;
      return true;
    };
    if (strArg == "--help" || strArg == "-h")
    {
      bHelp = true;
      strMessage = serverUsage();
      return false;
    }
    else if (strArg == "--port")
    {
      if (!intArg(0, 65535, l)) return false;
      options.params.iPort = static_cast<int>(l);
    }
    else if (strArg == "--coach-port")
    {
      if (!intArg(0, 65535, l)) return false;
      options.params.iOlCoachPort = static_cast<int>(l);
    }
    else if (strArg == "--trainer-port")
    {
      if (!intArg(0, 65535, l)) return false;
      options.iTrainerPort = static_cast<int>(l);
    }
    else if (strArg == "--no-referee")
      options.match.bReferee = false;
    else if (strArg == "--penalties")
      options.match.bPenalties = true;
    else if (strArg == "--synch")
      options.bSynch = true;
    else if (strArg == "--synch-timeout")
    {
      if (!intArg(1, 600000, l)) return false;
      options.iSynchTimeoutMs = static_cast<int>(l);
    }
    else if (strArg == "--synch-drop")
    {
      if (!intArg(1, 1000000, l)) return false;
      options.iSynchDropAfter = static_cast<int>(l);
    }
    else if (strArg == "--half-length")
    {
      if (!intArg(1, 10000000, l)) return false;
      // Converts cycles to seconds at ten cycles per second: 3000 cycles become 300 s. Dividing by
      // 10.0 keeps fractions, so 3005 cycles become 300.5 s.
      options.params.dHalfTimeSeconds = l / 10.0;
    }
    else if (strArg == "--halves")
    {
      if (!intArg(1, 100, l)) return false;
      options.params.iNrNormalHalfs = static_cast<int>(l);
    }
    else if (strArg == "--seed")
    {
      if (!intArg(0, 4294967295L, l)) return false;
      options.uSeed = static_cast<unsigned>(l);
    }
    else if (strArg == "--no-noise")
      options.bNoise = false;
    else if (strArg == "--record")
    {
      if (szValue == nullptr)
      {
        strMessage = "(Server::parseOptions) --record needs a file name";
        return false;
      }
      options.strRecordFile = szValue;
      ++i;
    }
    else if (strArg == "--record-msgs")
    {
      if (szValue == nullptr)
      {
        strMessage = "(Server::parseOptions) --record-msgs needs a file name";
        return false;
      }
      options.strMsgsFile = szValue;
      ++i;
    }
    else if (strArg == "--expect")
    {
      if (!intArg(0, 22, l)) return false;
      options.match.iExpectedPlayers = static_cast<int>(l);
    }
    else if (strArg == "--kickoff-wait")
    {
      if (!intArg(0, 1000000, l)) return false;
      options.match.iKickOffWait = static_cast<int>(l);
    }
    else if (strArg == "--connect-wait")
    {
      if (!intArg(0, 1000000, l)) return false;
      options.match.iConnectWait = static_cast<int>(l);
    }
    else if (strArg == "--no-kickoff")
      options.match.bAutoKickOff = false;
    else if (strArg == "--place")
    {
      Placement place;
      if (!toPlacement(szValue, place))
      {
        strMessage = "(Server::parseOptions) --place wants lU=X,Y[,BODY] or rU=X,Y[,BODY]";
        return false;
      }
      options.match.placements.push_back(place);
      ++i;
    }
    else if (strArg == "--ball")
    {
      double a[4];
      int n = toNumbers(szValue, a, 4);
      // Three numbers are refused because a velocity needs both components; the -1 of a malformed
      // list fails here too.
      if (n != 2 && n != 4)
      {
        strMessage = "(Server::parseOptions) --ball wants X,Y or X,Y,VX,VY";
        return false;
      }
      options.match.bBall = true;
      options.match.posBall = Vec(a[0], a[1]);
      // Assigned in both cases so that a later "--ball 5,6" does not keep the velocity of an
      // earlier "--ball 1,2,3,4".
      options.match.velBall = n == 4 ? Vec(a[2], a[3]) : Vec();
      ++i;
    }
    else if (strArg == "--play-on")
      options.match.bStartPlayOn = true;
    else if (strArg == "--max-cycles")
    {
      if (!intArg(0, 100000000, l)) return false;
      options.iMaxCycles = static_cast<int>(l);
    }
    else if (strArg == "--verbose")
      options.bVerbose = true;
    else
    {
      // A stray value also ends up here, for instance the 3 in "--verbose 3", since flags without
      // a value do not consume the next argument.
      strMessage = "(Server::parseOptions) unknown option " + strArg + "\n" + serverUsage();
      return false;
    }
  }
  return true;
}

} // namespace minisim
