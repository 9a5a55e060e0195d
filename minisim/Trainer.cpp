// The trainer (offline coach): the commands that scripted scenes need, with the real
// server's answers. Like the real server it reads only the first command of a datagram.
#include "Simulator.h"

#include "Sensors.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace minisim {

namespace {

const double MAX_MOMENT_DEG = 180.0;

// The command's name: the first word after the opening parenthesis, from the real
// server's character set; "" for a malformed command.
std::string commandName(const std::string &strText)
{
  char szName[128];
  if (std::sscanf(strText.c_str(), " ( %127[-0-9a-zA-Z.+*/?<>_] ", szName) != 1)
    return std::string();
  return szName;
}

bool allFinite(const double *a, int n)
{
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(a[i]))
      return false;
  return true;
}

} // namespace

void Simulator::executeTrainerText(const std::string &strText)
{
  const std::string strName = commandName(strText);
  char szWord[16];
  if (strName.empty())
    trainerReply("(error illegal_command_form)");
  else if (strName == "start")
  {
    kickOff();
    trainerReply("(ok start)");
  }
  else if (strName == "change_mode")
  {
    char szMode[128];
    if (std::sscanf(strText.c_str(), " ( change_mode %127[-0-9a-zA-Z.+*/?<>_] )", szMode) != 1)
      trainerReply("(error illegal_command_form)");
    else if (playModeFromText(szMode) == PM_ILLEGAL)
      trainerReply("(error illegal_mode)");
    else
    {
      changeMode(playModeFromText(szMode));
      trainerReply("(ok change_mode)");
    }
  }
  else if (strName == "move")
    trainerMove(strText);
  else if (strName == "look")
    trainerReply("(ok look " + buildSeeGlobal(m_world).substr(12));
  else if (strName == "recover")
    trainerRecover();
  else if (strName == "eye" && std::sscanf(strText.c_str(), " ( eye %15[^ ()] )", szWord) == 1 &&
           (std::strcmp(szWord, "on") == 0 || std::strcmp(szWord, "off") == 0))
    m_bTrainerEye = std::strcmp(szWord, "on") == 0;   // the real server does not answer
  else if (strName == "eye")
    trainerReply("(error illegal_command_form)");
  else if (strName == "done")
    m_bTrainerDone = true;
  else
    trainerReply("(error unknown_command)");
}

// (move (ball) X Y [DIR [VX VY]]) and (move (player TEAM UNUM) X Y [DIR [VX VY]]), in the
// absolute frame. A player not given a direction or a velocity keeps its own.
void Simulator::trainerMove(const std::string &strText)
{
  char szObject[128];
  double a[5] = {0, 0, 0, 0, 0};
  int n = std::sscanf(strText.c_str(), " ( move ( %127[^)] ) %lf %lf %lf %lf %lf )", szObject,
                      &a[0], &a[1], &a[2], &a[3], &a[4]);
  if (n < 3 || !allFinite(a, n - 1))
  {
    trainerReply("(error illegal_object_form)");
    return;
  }
  const int iNumbers = n - 1;
  if (iNumbers == 4)   // a direction and only one velocity component
  {
    trainerReply("(error illegal_command_form)");
    return;
  }
  const Vec pos(a[0], a[1]);
  if (std::strcmp(szObject, "ball") == 0)
  {
    m_iBallHolder = -1;
    m_world.ball.posBall = pos;
    m_world.ball.velBall = iNumbers == 5 ? Vec(a[3], a[4]) : Vec();
    m_world.ball.accBall = Vec();
    trainerReply("(ok move)");
    return;
  }
  char szTeam[128];
  int iUnum = 0;
  if (std::sscanf(szObject, "player %127s %d", szTeam, &iUnum) != 2 || iUnum < 1 ||
      iUnum > MS_MAX_TEAM)
  {
    trainerReply("(error illegal_object_form)");
    return;
  }
  // A team that is not playing is no error: nothing moves, as on the real server.
  char cSide = m_world.strTeamL == szTeam ? 'l' : (m_world.strTeamR == szTeam ? 'r' : '?');
  if (cSide != '?' && m_world.player(cSide, iUnum).bActive)
  {
    PlayerState &p = m_world.player(cSide, iUnum);
    p.posPlayer = pos;
    if (iNumbers >= 3)
    {
      double dDir = std::fmax(-MAX_MOMENT_DEG, std::fmin(MAX_MOMENT_DEG, a[2]));
      p.angBody = p.angBodyNext = normalizeRad(deg2rad(dDir));
    }
    if (iNumbers == 5)
      p.velPlayer = Vec(a[3], a[4]);
  }
  trainerReply("(ok move)");
}

void Simulator::trainerRecover()
{
  for (PlayerState &p : m_world.aPlayers)
  {
    if (!p.bActive)
      continue;
    p.dStamina = m_world.params.dStaminaMax;
    p.dRecovery = 1.0;
    p.dEffort = m_world.typeOf(p).dEffortMax;
    p.dCapacity = m_world.params.dStaminaCapacity;
    p.dHearTeam = p.dHearOpp = 1.0;
  }
  trainerReply("(ok recover)\n");   // the real server ends this one with a line feed
}

} // namespace minisim
