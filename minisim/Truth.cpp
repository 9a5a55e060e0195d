#include "Truth.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

namespace minisim {

namespace {

bool parseDouble(const std::string &str, double &d)
{
  if (str.empty())
    return false;
  char *pEnd = nullptr;
  d = std::strtod(str.c_str(), &pEnd);
  return pEnd != nullptr && *pEnd == '\0' && std::isfinite(d);
}

bool parseInt(const std::string &str, int &i)
{
  if (str.empty() || str.size() > 9)
    return false;
  char *pEnd = nullptr;
  long l = std::strtol(str.c_str(), &pEnd, 10);
  i = static_cast<int>(l);
  return pEnd != nullptr && *pEnd == '\0';
}

// Parses "l3" / "r11" into a side and a number.
bool parsePlayerName(const std::string &str, char &cSide, int &iUnum)
{
  if (str.size() < 2 || (str[0] != 'l' && str[0] != 'r'))
    return false;
  cSide = str[0];
  return parseInt(str.substr(1), iUnum) && iUnum >= 1 && iUnum <= MS_MAX_TEAM;
}

std::string rounded(double d, double dStep)
{
  double dValue = std::rint(d / dStep) * dStep;
  if (dValue == 0.0)
    dValue = 0.0;   // no "-0" in the record
  char buf[64];
  std::snprintf(buf, sizeof(buf), "%.10g", dValue);
  return buf;
}

} // namespace

bool parseTruthLine(const std::string &strLine, TruthStep &step, TruthObject &object,
                    bool *pbModeRow)
{
  std::istringstream is(strLine);
  std::string aTok[12];
  int n = 0;
  while (n < 12 && is >> aTok[n])
    ++n;
  std::string strExtra;
  if (n != 12 || (is >> strExtra))
    return false;
  if (!parseInt(aTok[0], step.iCycle) || !parseInt(aTok[1], step.iStopped))
    return false;
  object = TruthObject();
  object.strObj = aTok[2];
  if (pbModeRow != nullptr)
    *pbModeRow = (aTok[2] == "m");
  if (aTok[2] == "m")
  {
    step.bHasMode = true;
    step.strPlayMode = aTok[3];
    return parseInt(aTok[4], step.iScoreL) && parseInt(aTok[5], step.iScoreR);
  }
  if (!parseDouble(aTok[3], object.pos.dX) || !parseDouble(aTok[4], object.pos.dY) ||
      !parseDouble(aTok[5], object.vel.dX) || !parseDouble(aTok[6], object.vel.dY))
    return false;
  if (aTok[2] == "b")
    return true;
  char cSide;
  int iUnum;
  if (!parsePlayerName(aTok[2], cSide, iUnum))
    return false;
  if (!parseDouble(aTok[7], object.dBodyDeg) || !parseDouble(aTok[8], object.dNeckDeg) ||
      !parseDouble(aTok[9], object.dStamina) || !parseInt(aTok[10], object.iType))
    return false;
  char *pEnd = nullptr;
  unsigned long ul = std::strtoul(aTok[11].c_str(), &pEnd, 16);
  object.uState = static_cast<unsigned>(ul);
  return pEnd != nullptr && *pEnd == '\0';
}

bool readTruthFile(const std::string &strPath, std::vector<TruthStep> &steps)
{
  std::ifstream in(strPath);
  if (!in)
  {
    std::cerr << "(Truth::readTruthFile) cannot open " << strPath << "\n";
    return false;
  }
  steps.clear();
  std::string strLine;
  int iBad = 0;
  while (std::getline(in, strLine))
  {
    if (strLine.empty())
      continue;
    TruthStep row;
    TruthObject object;
    bool bMode = false;
    if (!parseTruthLine(strLine, row, object, &bMode))
    {
      ++iBad;
      continue;
    }
    if (steps.empty() || steps.back().iCycle != row.iCycle || steps.back().iStopped != row.iStopped)
    {
      steps.push_back(TruthStep());
      steps.back().iCycle = row.iCycle;
      steps.back().iStopped = row.iStopped;
    }
    TruthStep &step = steps.back();
    if (bMode)
    {
      step.bHasMode = true;
      step.strPlayMode = row.strPlayMode;
      step.iScoreL = row.iScoreL;
      step.iScoreR = row.iScoreR;
    }
    else
      step.objects.push_back(object);
  }
  if (iBad > 0)
    std::cerr << "(Truth::readTruthFile) skipped " << iBad << " malformed lines in " << strPath
              << "\n";
  return true;
}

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

void applyTruthStep(const TruthStep &step, WorldState &world)
{
  world.iTime = step.iCycle;
  world.iStopped = step.iStopped;
  if (step.bHasMode)
  {
    PlayModeT mode = playModeFromText(step.strPlayMode);
    if (mode != PM_ILLEGAL)
      world.playMode = mode;
    world.iScoreL = step.iScoreL;
    world.iScoreR = step.iScoreR;
  }
  for (PlayerState &p : world.aPlayers)
    p.bActive = false;
  for (const TruthObject &obj : step.objects)
  {
    if (obj.strObj == "b")
    {
      world.ball.posBall = obj.pos;
      world.ball.velBall = obj.vel;
      continue;
    }
    char cSide;
    int iUnum;
    if (!parsePlayerName(obj.strObj, cSide, iUnum))
      continue;
    PlayerState &p = world.player(cSide, iUnum);
    p.bActive = true;
    p.cSide = cSide;
    p.iUnum = iUnum;
    p.posPlayer = obj.pos;
    p.velPlayer = obj.vel;
    p.angBody = deg2rad(obj.dBodyDeg);
    p.angNeck = deg2rad(obj.dNeckDeg);
    p.angBodyNext = p.angBody;
    p.angNeckNext = p.angNeck;
    p.dStamina = obj.dStamina;
    p.iType = obj.iType;
    p.bGoalie = (obj.uState & TRUTH_GOALIE) != 0;
  }
}

} // namespace minisim
