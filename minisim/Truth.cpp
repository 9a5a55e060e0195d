/*
 * Turns a world state into rows of text and puts a parsed step back into a world. Writing a step
 * only reads the world: a row for mode and score comes first, then the ball, then the active
 * players. Dashes pad the rows to the same twelve columns. Reading back overwrites what the record
 * holds and leaves other fields, such as effort and recovery, as they were.
 */
#include "Truth.h"

#include "GameRecord.h"

#include <cmath>
#include <cstdio>

namespace minisim {

namespace {

std::string rounded(double d, double dStep)
{
  // With a step of 1e-4, 1.23456 becomes 12346 steps and so 1.2346; the ten digits printed below
  // hide the binary residue of the multiplication.
  double dValue = std::rint(d / dStep) * dStep;
  if (dValue == 0.0)
    dValue = 0.0;   // no "-0" in the record
  char buf[64];
  std::snprintf(buf, sizeof(buf), "%.10g", dValue);
  return buf;
}

} // namespace

void writeTruthStep(std::ostream &os, const WorldState &world)
{
  const std::string strStep = std::to_string(world.iTime) + " " + std::to_string(world.iStopped);
  os << strStep << " m " << playModeText(world.playMode) << " " << world.iScoreL << " "
     << world.iScoreR << " - - - - - -\n";
  const BallState &ball = world.ball;
  os << strStep << " b " << rounded(ball.posBall.dX, 1e-4) << " " << rounded(ball.posBall.dY, 1e-4)
     << " " << rounded(ball.velBall.dX, 1e-4) << " " << rounded(ball.velBall.dY, 1e-4)
     << " - - - - -\n";
  for (const PlayerState &p : world.aPlayers)
  {
    if (!p.bActive)
      continue;
    // The bits add up: a goalie in a tackle with no other flags gives 0x1 + 0x8 + 0x1000, written
    // as 0x1009.
    unsigned uState = TRUTH_STANDING;
    if (p.bGoalie) uState |= TRUTH_GOALIE;
    uState |= p.uTruthFlags;
    if (p.iTackleExpires > 0) uState |= TRUTH_TACKLE;
    char szState[16];
    std::snprintf(szState, sizeof(szState), "0x%x", uState);
    os << strStep << " " << p.cSide << p.iUnum << " " << rounded(p.posPlayer.dX, 1e-4) << " "
       << rounded(p.posPlayer.dY, 1e-4) << " " << rounded(p.velPlayer.dX, 1e-4) << " "
       << rounded(p.velPlayer.dY, 1e-4) << " " << rounded(rad2deg(p.angBody), 1e-3) << " "
       << rounded(rad2deg(p.angNeck), 1e-3) << " " << formatNumber(p.dStamina) << " " << p.iType
       << " " << szState << "\n";
  }
}

void writeTruthTeams(std::ostream &os, const WorldState &world)
{
  // An empty name would leave its column blank and shift the later ones for a reader that splits
  // on spaces.
  auto name = [](const std::string &str) { return str.empty() ? std::string("-") : str; };
  os << world.iTime << " " << world.iStopped << " t " << name(world.strTeamL) << " "
     << name(world.strTeamR) << " - - - - - - -\n";
}

void applyTruthStep(const RecordedCycle &step, WorldState &world)
{
  world.iTime = step.iCycle;
  world.iStopped = step.iStopped;
  // Without a mode the old mode and score both stay; an unknown mode name keeps the old mode but
  // still takes the score.
  if (!step.strPlayMode.empty())
  {
    PlayModeT mode = playModeFromText(step.strPlayMode);
    if (mode != PM_ILLEGAL)
      world.playMode = mode;
    world.iScoreL = step.iScoreLeft;
    world.iScoreR = step.iScoreRight;
  }
  world.ball.posBall = Vec(step.posBall.getX(), step.posBall.getY());
  world.ball.velBall = Vec(step.velBall.getX(), step.velBall.getY());
  for (PlayerState &p : world.aPlayers)
    p.bActive = false;
  for (const RecordedPlayer &obj : step.players)
  {
    char cSide = obj.side == SIDE_LEFT ? 'l' : 'r';
    PlayerState &p = world.player(cSide, obj.iNumber);
    p.bActive = true;
    p.cSide = cSide;
    p.iUnum = obj.iNumber;
    p.posPlayer = Vec(obj.pos.getX(), obj.pos.getY());
    p.velPlayer = Vec(obj.vel.getX(), obj.vel.getY());
    p.angBody = deg2rad(obj.angBody);
    p.angNeck = deg2rad(obj.angNeck);
    // The next angles must match the current ones, or a turn from the earlier state would linger.
    p.angBodyNext = p.angBody;
    p.angNeckNext = p.angNeck;
    p.dStamina = obj.dStamina;
    p.iType = obj.iType;
    p.bGoalie = (obj.uState & TRUTH_GOALIE) != 0;
  }
}

} // namespace minisim
