#ifndef RECORDS_GAMERECORD_H
#define RECORDS_GAMERECORD_H

#include <string>
#include <vector>

#include "Geometry.h"
#include "SoccerTypes.h"

// The true course of a match as a server recorded it: the real server's text
// game log (.rcg, versions 4 to 6) or the stand-in's truth record (.truth).
//
// Every value is in the SERVER'S ABSOLUTE FRAME: the origin on the centre
// spot, +x towards the goal at x = 52.5 (the one the left team attacks), +y
// towards the bottom touch line, angles in degrees from +x towards +y. That
// is the left team's own frame as it is; inTeamFrame() gives the right
// team's view (a rotation by 180 degrees, as its agents see the field).

// The server's state flags of a player in its game log.
const unsigned STATE_STANDING = 0x01;
const unsigned STATE_KICK = 0x02;
const unsigned STATE_KICK_FAULT = 0x04;
const unsigned STATE_GOALIE = 0x08;
const unsigned STATE_CATCH = 0x10;           // a catch was tried
const unsigned STATE_CATCH_FAULT = 0x20;     // ... and refused or missed
const unsigned STATE_BALL_COLLIDE = 0x400;   // the ball ran into the player
const unsigned STATE_TACKLE = 0x1000;        // held through the tackle freeze
const unsigned STATE_TACKLE_FAULT = 0x2000;  // ... beside the flag: it missed

struct RecordedPlayer
{
  SideT       side = SIDE_ILLEGAL;
  int         iNumber = 0;
  int         iType = 0;   // heterogeneous player type
  unsigned    uState = 0;  // the server's state flags (STATE_...)
  VecPosition pos;
  VecPosition vel;
  AngDeg      angBody = 0;    // global body direction
  AngDeg      angNeck = 0;    // neck relative to the body
  double      dStamina = -1;  // -1 when the record does not say
};

// A heterogeneous player type as the game log announces it.
struct RecordedPlayerType
{
  int    iId = 0;
  double dPlayerSize = 0.3;
  double dKickableMargin = 0.7;
};

// The state after one simulation step. Steps that do not advance the cycle
// (before the kick-off, after a goal) count up in iStopped.
struct RecordedCycle
{
  int                         iCycle = 0;
  int                         iStopped = 0;
  std::string                 strPlayMode;  // the server's text, "" if unknown
  int                         iScoreLeft = 0;
  int                         iScoreRight = 0;
  VecPosition                 posBall;
  VecPosition                 velBall;
  std::vector<RecordedPlayer> players;  // those on the field only

  const RecordedPlayer *player( SideT side, int iNumber ) const;
};

class GameRecord
{
  std::vector<RecordedCycle> m_cycles;
  // every play mode the server announced, with its cycle, in order: also
  // those that lasted no recorded step (half_time before the kick-off)
  std::vector<std::pair<int, std::string>> m_modeChanges;
  std::vector<RecordedPlayerType> m_playerTypes;  // as announced, any order
  double                          m_dBallSize = 0.085;
  std::string                     m_strTeamLeft;  // "" when the record has none
  std::string                     m_strTeamRight;
  int                             m_iMalformed = 0;

public:
  // Both return false, with the reason in *pstrError, when the file cannot
  // be read or is not of its kind; malformed lines are skipped.
  bool readRcg( const std::string &strFile, std::string *pstrError );
  bool readTruth( const std::string &strFile, std::string *pstrError );
  // Picks the reader by the file name's ending (.rcg or anything else).
  bool read( const std::string &strFile, std::string *pstrError );

  const std::vector<RecordedCycle> &cycles( ) const { return m_cycles; }
  // The step (iCycle, iStopped), or nullptr when it was not recorded.
  const RecordedCycle *at( int iCycle, int iStopped = 0 ) const;
  int                  lastCycle( ) const;  // -1 when empty
  const std::vector<std::pair<int, std::string>> &modeChanges( ) const
  {
    return m_modeChanges;
  }
  const std::string &teamLeft( ) const { return m_strTeamLeft; }
  const std::string &teamRight( ) const { return m_strTeamRight; }
  const std::vector<RecordedPlayerType> &playerTypes( ) const
  {
    return m_playerTypes;
  }
  // How far from its centre a player of the type can kick the ball: player
  // size, ball size and kickable margin. A type the record does not announce
  // (a truth record announces none) is taken as the default type, 1.085 m.
  double kickableDistance( int iType ) const;
  // show lines or truth rows the last read skipped as malformed
  int malformedLines( ) const { return m_iMalformed; }
};

// One line of a game log read on its own; false for a line that is not a
// well-formed (show ...). Exposed for tests of the line format.
bool parseRcgShow( const std::string &strLine, RecordedCycle *cycle );

// One row of a truth record: the stand-in's play mode and score of a step
// ("m"), the ball ("b") or a player ("l3", "r11").
struct TruthLine
{
  enum KindT { ROW_MODE, ROW_BALL, ROW_PLAYER, ROW_TEAMS };
  int            iCycle = 0;
  int            iStopped = 0;
  KindT          kind = ROW_BALL;
  std::string    strPlayMode;  // ROW_MODE
  int            iScoreLeft = 0;
  int            iScoreRight = 0;
  VecPosition    posBall;  // ROW_BALL
  VecPosition    velBall;
  RecordedPlayer player;       // ROW_PLAYER
  std::string    strTeamLeft;  // ROW_TEAMS; empty: no team there yet
  std::string    strTeamRight;
};

// One line of a truth record read on its own: exactly twelve fields, finite
// numbers, a player of side l or r and number 1 to 11, hexadecimal state
// flags; or the team names ("t", "-" for none); false for anything else.
bool parseTruthLine( const std::string &strLine, TruthLine *row );

// The server's frame seen by the team on the given side.
VecPosition   toTeamFrame( VecPosition pos, SideT side );
AngDeg        toTeamFrame( AngDeg ang, SideT side );
RecordedCycle inTeamFrame( const RecordedCycle &cycle, SideT side );

#endif
