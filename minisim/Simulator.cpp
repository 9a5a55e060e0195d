#include "Simulator.h"

#include "Sensors.h"
#include "Truth.h"
#include "FieldGeometry.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace minisim {

namespace {

const double KICK_OFF_CLEARANCE = 9.15;
const int GOAL_PAUSE_STEPS = 50;

double clampValue(double d, double dMin, double dMax)
{
  return d < dMin ? dMin : (d > dMax ? dMax : d);
}

// Reads exactly iWanted numbers (or between iMin and iMax of them) from an argument text.
int readNumbers(const std::string &strArgs, double *aValues, int iMax)
{
  const char *p = strArgs.c_str();
  int n = 0;
  while (true)
  {
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')
      ++p;
    if (*p == '\0')
      return n;
    if (n == iMax)
      return -1;
    char *pEnd = nullptr;
    double d = std::strtod(p, &pEnd);
    if (pEnd == p || !std::isfinite(d))
      return -1;
    if (*pEnd != '\0' && *pEnd != ' ' && *pEnd != '\t' && *pEnd != '\n' && *pEnd != '\r')
      return -1;
    aValues[n++] = d;
    p = pEnd;
  }
}

// A whole number within the int range, as an int. Fractions and numbers
// beyond an int are refused, as the real server's integer reader refuses
// them, instead of converting them with undefined results.
bool toWholeInt(double d, int &i)
{
  if (!(d >= static_cast<double>(INT_MIN) && d <= static_cast<double>(INT_MAX)) || d != std::trunc(d))
    return false;
  i = static_cast<int>(d);
  return true;
}

std::vector<std::string> readWords(const std::string &strArgs)
{
  std::vector<std::string> words;
  size_t i = 0;
  while (i < strArgs.size())
  {
    while (i < strArgs.size() && std::isspace(static_cast<unsigned char>(strArgs[i])))
      ++i;
    size_t start = i;
    while (i < strArgs.size() && !std::isspace(static_cast<unsigned char>(strArgs[i])))
      ++i;
    if (i > start)
      words.push_back(strArgs.substr(start, i - start));
  }
  return words;
}

bool sayCharAllowed(char c)
{
  return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("().+-*/?<>_ ", c) != nullptr;
}

double dashDirectionRate(double dDirDeg)
{
  double dAbs = std::fabs(dDirDeg);
  if (dAbs <= 90.0)
    return 0.4 + 0.6 * (1.0 - dAbs / 90.0);
  return 0.7 - 0.3 * (1.0 - (dAbs - 90.0) / 90.0);
}

char otherSide(char cSide)
{
  return cSide == 'l' ? 'r' : 'l';
}

// Splits a datagram into its commands "(name args)". Stops at the first malformed one.
// Returns false if the text is not a clean sequence of commands.
bool splitCommands(const std::string &strText, std::vector<std::pair<std::string, std::string>> &commands)
{
  commands.clear();
  size_t i = 0;
  const size_t n = strText.size();
  while (true)
  {
    while (i < n && (std::isspace(static_cast<unsigned char>(strText[i])) || strText[i] == '\0'))
      ++i;
    if (i >= n)
      return true;
    if (strText[i] != '(')
      return false;
    int iDepth = 0;
    bool bQuoted = false;
    size_t start = i;
    for (; i < n; ++i)
    {
      char c = strText[i];
      if (c == '"')
        bQuoted = !bQuoted;
      else if (!bQuoted && c == '(')
        ++iDepth;
      else if (!bQuoted && c == ')' && --iDepth == 0)
        break;
    }
    if (i >= n)
      return false;
    std::string strInner = strText.substr(start + 1, i - start - 1);
    ++i;
    size_t nameEnd = 0;
    while (nameEnd < strInner.size() && !std::isspace(static_cast<unsigned char>(strInner[nameEnd])) &&
           strInner[nameEnd] != '(' && strInner[nameEnd] != ')')
      ++nameEnd;
    if (nameEnd == 0)
      return false;
    std::string strArgs = nameEnd < strInner.size() ? strInner.substr(nameEnd) : std::string();
    size_t a = strArgs.find_first_not_of(" \t\r\n");
    strArgs = (a == std::string::npos) ? std::string() : strArgs.substr(a);
    commands.push_back({strInner.substr(0, nameEnd), strArgs});
  }
}

} // namespace

Simulator::Simulator(const ServerParams &params, unsigned uSeed, const MatchOptions &options)
    : m_options(options), m_rng(uSeed)
{
  m_world.params = params;
  m_world.ball.posBall = Vec(0, 0);
}

double Simulator::uniform(double dMin, double dMax)
{
  if (dMax <= dMin)
    return dMin;
  return std::uniform_real_distribution<double>(dMin, dMax)(m_rng);
}

Vec Simulator::noise(const Vec &vel, double dRand)
{
  double dMax = dRand * vel.length();
  if (dMax <= 0.0)
    return Vec();
  return Vec::polar(uniform(0.0, dMax), uniform(-MS_PI, MS_PI));
}

std::string Simulator::refereeText(const std::string &strMessage) const
{
  return "(hear " + std::to_string(m_world.iTime) + " referee " + strMessage + ")";
}

void Simulator::announce(const std::string &strMessage)
{
  broadcast(refereeText(strMessage));
}

void Simulator::changeMode(PlayModeT mode)
{
  m_world.playMode = mode;
  m_iModeSteps = 0;
  if (mode != PM_GOAL_L && mode != PM_GOAL_R)
    announce(playModeText(mode));
  if (m_iBallHolder >= 0 && mode != PM_FREE_KICK_L && mode != PM_FREE_KICK_R)
    m_iBallHolder = -1;
}

void Simulator::setPlayMode(PlayModeT mode)
{
  changeMode(mode);
}

int Simulator::connectedPlayers() const
{
  int n = 0;
  for (const PlayerState &p : m_world.aPlayers)
    n += p.bActive ? 1 : 0;
  return n;
}

std::vector<Outgoing> Simulator::takeOutbox()
{
  std::vector<Outgoing> out;
  out.swap(m_outbox);
  return out;
}

void Simulator::clearDone()
{
  std::fill(std::begin(m_abDone), std::end(m_abDone), false);
  m_abCoachDone[0] = m_abCoachDone[1] = false;
  m_bTrainerDone = false;
}

int Simulator::addPlayer(const std::string &strTeam, bool bGoalie, double dVersion,
                         std::string &strError)
{
  if (strTeam.empty())
  {
    strError = "(error illegal_teamname)";
    return -1;
  }
  if (strTeam.size() > 15 ||
      !std::all_of(strTeam.begin(), strTeam.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
      }))
  {
    strError = "(error illegal_teamname_or_too_long_teamname)";
    return -1;
  }
  char cSide;
  if (strTeam == m_world.strTeamL)
    cSide = 'l';
  else if (strTeam == m_world.strTeamR)
    cSide = 'r';
  else if (m_world.strTeamL.empty())
    cSide = 'l';
  else if (m_world.strTeamR.empty())
    cSide = 'r';
  else
  {
    strError = "(error no_more_team)";
    return -1;
  }
  int iUnum = 0;
  for (int u = 1; u <= MS_MAX_TEAM && iUnum == 0; ++u)
    if (!m_world.player(cSide, u).bActive)
      iUnum = u;
  bool bGoalieTaken = false;
  for (int u = 1; u <= MS_MAX_TEAM; ++u)
    bGoalieTaken = bGoalieTaken || (m_world.player(cSide, u).bActive && m_world.player(cSide, u).bGoalie);
  if (iUnum == 0 || (bGoalie && bGoalieTaken) || dVersion < 1.0 || dVersion >= 20.0)
  {
    strError = "(error no_more_player_or_goalie_or_illegal_client_version)";
    return -1;
  }
  if (cSide == 'l')
    m_world.strTeamL = strTeam;
  else
    m_world.strTeamR = strTeam;
  int iIndex = WorldState::index(cSide, iUnum);
  PlayerState &p = m_world.aPlayers[iIndex];
  p = PlayerState();
  p.bActive = true;
  p.cSide = cSide;
  p.iUnum = iUnum;
  p.bGoalie = bGoalie;
  p.posPlayer = Vec(cSide == 'l' ? -3.0 * iUnum : 3.0 * iUnum, -37.0);
  // A right player faces its goal at first; the first step turns everybody to 0.
  p.angBody = cSide == 'l' ? 0.0 : MS_PI;
  p.angBodyNext = 0.0;
  p.dStamina = m_world.params.dStaminaMax;
  p.dCapacity = m_world.params.dStaminaCapacity;
  p.dEffort = m_world.typeOf(p).dEffortMax;
  m_abDone[iIndex] = false;
  m_abBye[iIndex] = false;
  m_abCoachSetType[iIndex] = false;
  applyPlacement(p);
  if (m_iStepsSinceFirst < 0)
    m_iStepsSinceFirst = 0;
  return iIndex;
}

void Simulator::removePlayer(int iPlayer)
{
  if (iPlayer < 0 || iPlayer >= MS_MAX_PLAYERS)
    return;
  m_world.aPlayers[iPlayer].bActive = false;
  if (m_iBallHolder == iPlayer)
    m_iBallHolder = -1;
}

char Simulator::addCoach(const std::string &strTeam, std::string &strError)
{
  char cSide = '?';
  if (!strTeam.empty() && strTeam == m_world.strTeamL)
    cSide = 'l';
  else if (!strTeam.empty() && strTeam == m_world.strTeamR)
    cSide = 'r';
  if (cSide == '?')
  {
    strError = "(error no_such_team)";
    return '?';
  }
  int i = cSide == 'l' ? 0 : 1;
  if (m_abCoach[i])
  {
    strError = "(error already_have_coach)";
    return '?';
  }
  m_abCoach[i] = true;
  return cSide;
}

bool Simulator::executePlayerText(int iPlayer, const std::string &strText)
{
  if (iPlayer < 0 || iPlayer >= MS_MAX_PLAYERS || !m_world.aPlayers[iPlayer].bActive)
    return false;
  std::vector<std::pair<std::string, std::string>> commands;
  bool bClean = splitCommands(strText, commands);
  for (const auto &command : commands)
  {
    if (!m_world.aPlayers[iPlayer].bActive)
      return true;   // said bye
    if (!executeCommand(iPlayer, command.first, command.second))
    {
      m_outbox.push_back({iPlayer, "(error illegal_command_form)"});
      return false;
    }
  }
  if (!bClean)
  {
    m_outbox.push_back({iPlayer, "(error illegal_command_form)"});
    return false;
  }
  return true;
}

bool Simulator::executeCommand(int iPlayer, const std::string &strName, const std::string &strArgs)
{
  PlayerState &p = m_world.aPlayers[iPlayer];
  double a[3];
  const bool bBodyFree = !p.bBodyDone && p.iTackleExpires == 0;
  if (strName == "dash")
  {
    int n = readNumbers(strArgs, a, 2);
    if (n < 1)
      return false;
    if (bBodyFree)
      commandDash(p, a[0], n == 2 ? a[1] : 0.0);
    return true;
  }
  if (strName == "turn")
  {
    if (readNumbers(strArgs, a, 1) != 1)
      return false;
    if (bBodyFree)
      commandTurn(p, a[0]);
    return true;
  }
  if (strName == "turn_neck")
  {
    if (readNumbers(strArgs, a, 1) != 1)
      return false;
    if (!p.bNeckDone)
      commandTurnNeck(p, a[0]);
    return true;
  }
  if (strName == "kick")
  {
    if (readNumbers(strArgs, a, 2) != 2)
      return false;
    if (bBodyFree)
      commandKick(iPlayer, a[0], a[1]);
    return true;
  }
  if (strName == "move")
  {
    if (readNumbers(strArgs, a, 2) != 2)
      return false;
    if (bBodyFree)
      commandMove(iPlayer, a[0], a[1]);
    return true;
  }
  if (strName == "catch")
  {
    if (readNumbers(strArgs, a, 1) != 1)
      return false;
    if (bBodyFree)
      commandCatch(iPlayer, a[0]);
    return true;
  }
  if (strName == "tackle")
  {
    int n = readNumbers(strArgs, a, 2);
    if (n < 1)
      return false;
    if (bBodyFree)
      commandTackle(iPlayer, a[0]);
    return true;
  }
  if (strName == "change_view")
    return commandChangeView(p, strArgs);
  if (strName == "say")
    return commandSay(iPlayer, strArgs);
  return executeRequest(iPlayer, strName, strArgs);
}

// The requests besides the body and view commands: information, the
// synchronous mode's handshakes, leaving, and those this stand-in accepts
// without effect.
bool Simulator::executeRequest(int iPlayer, const std::string &strName, const std::string &strArgs)
{
  PlayerState &p = m_world.aPlayers[iPlayer];
  if (!strArgs.empty() && (strName == "sense_body" || strName == "score" || strName == "synch_see" ||
                           strName == "done" || strName == "bye" || strName == "gaussian_see"))
    return false;
  if (strName == "sense_body")
  {
    m_abSenseBodyNow[iPlayer] = true;
    return true;
  }
  if (strName == "score")
  {
    commandScore(iPlayer);
    return true;
  }
  if (strName == "synch_see")
  {
    p.bSynchSee = true;
    p.viewQuality = VQ_HIGH;
    m_outbox.push_back({iPlayer, "(ok synch_see)"});
    return true;
  }
  if (strName == "gaussian_see")
  {
    m_outbox.push_back({iPlayer, "(ok gaussian_see)"});
    return true;
  }
  if (strName == "done")
  {
    m_abDone[iPlayer] = true;
    return true;
  }
  if (strName == "bye")
  {
    m_abBye[iPlayer] = true;
    removePlayer(iPlayer);
    return true;
  }
  if (strName == "clang")
  {
    int iMin, iMax;
    if (std::sscanf(strArgs.c_str(), "(ver %d %d)", &iMin, &iMax) != 2)
      return false;
    m_outbox.push_back({iPlayer, "(ok clang (ver " + std::to_string(iMin) + " " +
                                     std::to_string(iMax) + "))"});
    return true;
  }
  // Accepted without effect on this stand-in's perception.
  if (strName == "pointto" || strName == "attentionto" || strName == "change_focus")
  {
    std::vector<std::string> words = readWords(strArgs);
    if (words.empty() || words.size() > 2)
      return false;
    return true;
  }
  if (strName == "ear")
    return !strArgs.empty();
  return false;
}

bool Simulator::commandChangeView(PlayerState &p, const std::string &strArgs)
{
  std::vector<std::string> words = readWords(strArgs);
  if (words.empty() || words.size() > 2)
    return false;
  ViewWidthT width;
  if (words[0] == "narrow") width = VW_NARROW;
  else if (words[0] == "normal") width = VW_NORMAL;
  else if (words[0] == "wide") width = VW_WIDE;
  else return false;
  ViewQualityT quality = VQ_HIGH;
  if (words.size() == 2)
  {
    if (words[1] == "low") quality = VQ_LOW;
    else if (words[1] != "high") return false;
  }
  p.viewWidth = width;
  if (!p.bSynchSee)
    p.viewQuality = quality;
  ++p.iChangeViewCount;
  return true;
}

void Simulator::commandDash(PlayerState &p, double dPower, double dDir)
{
  const ServerParams &params = m_world.params;
  p.bBodyDone = true;
  p.bDashPending = true;
  p.dDashPower = clampValue(dPower, params.dMinDashPower, params.dMaxDashPower);
  p.dDashDir = std::rint(clampValue(dDir, -180.0, 180.0));
}

void Simulator::commandTurn(PlayerState &p, double dMoment)
{
  const ServerParams &params = m_world.params;
  p.bBodyDone = true;
  double dM = deg2rad(clampValue(dMoment, params.dMinMoment, params.dMaxMoment));
  double dRand = params.dPlayerRand;
  double dFactor = 1.0 + uniform(-dRand, dRand);
  double dInertia = m_world.typeOf(p).dInertiaMoment;
  p.angBodyNext = normalizeRad(p.angBody + dFactor * dM / (1.0 + dInertia * p.velPlayer.length()));
  ++p.iTurnCount;
}

void Simulator::commandTurnNeck(PlayerState &p, double dMoment)
{
  const ServerParams &params = m_world.params;
  p.bNeckDone = true;
  double dM = deg2rad(clampValue(dMoment, params.dMinNeckMoment, params.dMaxNeckMoment));
  p.angNeckNext =
      clampValue(p.angNeck + dM, deg2rad(params.dMinNeckAng), deg2rad(params.dMaxNeckAng));
  ++p.iTurnNeckCount;
}

void Simulator::afterTouch(char cSide)
{
  m_cLastToucher = cSide;
  if (isSetPlay(m_world.playMode) || m_world.playMode == PM_FREE_KICK_L ||
      m_world.playMode == PM_FREE_KICK_R)
    changeMode(PM_PLAY_ON);
}

void Simulator::commandKick(int iPlayer, double dPower, double dDir)
{
  PlayerState &p = m_world.aPlayers[iPlayer];
  const ServerParams &params = m_world.params;
  const PlayerType type = m_world.typeOf(p);
  p.bBodyDone = true;
  BallState &ball = m_world.ball;
  Vec rel = ball.posBall - p.posPlayer;
  double dDist = rel.length();
  if (!kickAllowed(m_world.playMode) || dDist > type.dPlayerSize + params.dBallSize + type.dKickableMargin)
    return;
  dPower = clampValue(dPower, params.dMinPower, params.dMaxPower);
  dDir = clampValue(dDir, -180.0, 180.0);
  double dDirDiff = std::fabs(rad2deg(normalizeRad(rel.angle() - p.angBody)));
  double dDistBall = dDist - type.dPlayerSize - params.dBallSize;
  double dEff = dPower * params.dKickPowerRate *
                (1.0 - 0.25 * dDirDiff / 180.0 - 0.25 * dDistBall / type.dKickableMargin);
  Vec acc = Vec::polar(dEff, p.angBody + deg2rad(dDir));
  double dPosRate = 0.5 + 0.25 * (dDirDiff / 180.0 + dDistBall / type.dKickableMargin);
  double dSpeedRate = 0.5 + 0.5 * ball.velBall.length() / (params.dBallSpeedMax * params.dBallDecay);
  double dMaxRand = type.dKickRand * std::fabs(dPower) / 100.0 * (dPosRate + dSpeedRate);
  if (dMaxRand > 0.0)
    acc += Vec::polar(uniform(0.0, dMaxRand), uniform(-MS_PI, MS_PI));
  ball.accBall += acc;
  ++p.iKickCount;
  p.bKicked = true;
  if (m_iBallHolder == iPlayer)
    m_iBallHolder = -1;
  if (isPenaltyMode(m_world.playMode))
    penaltyKick(iPlayer);
  else
    afterTouch(p.cSide);
}

bool Simulator::commandMove(int iPlayer, double dX, double dY)
{
  PlayerState &p = m_world.aPlayers[iPlayer];
  const ServerParams &params = m_world.params;
  PlayModeT mode = m_world.playMode;
  bool bHolder = (iPlayer == m_iBallHolder) &&
                 (mode == (p.cSide == 'l' ? PM_FREE_KICK_L : PM_FREE_KICK_R));
  if (mode != PM_BEFORE_KICK_OFF && mode != PM_GOAL_L && mode != PM_GOAL_R && !bHolder)
    return false;
  p.bBodyDone = true;
  if (bHolder)
  {
    if (p.iGoalieMoves >= params.iGoalieMaxMoves)
    {
      m_outbox.push_back({iPlayer, "(error too_many_moves)"});
      return false;
    }
    ++p.iGoalieMoves;
  }
  if (!std::isfinite(dX) || !std::isfinite(dY))
    return false;
  dX = clampValue(dX, -1000.0, 1000.0);
  dY = clampValue(dY, -1000.0, 1000.0);
  if (mode == PM_BEFORE_KICK_OFF && dX >= -params.dPlayerSize)
    m_outbox.push_back({iPlayer, "(warning moving_to_opponent_field)"});
  p.posPlayer = (p.cSide == 'l') ? Vec(dX, dY) : Vec(-dX, -dY);
  ++p.iMoveCount;
  if (bHolder)
    m_world.ball.posBall =
        p.posPlayer + Vec::polar(m_world.typeOf(p).dPlayerSize + params.dBallSize, p.angBody);
  return true;
}

void Simulator::commandCatch(int iPlayer, double dDir)
{
  PlayerState &p = m_world.aPlayers[iPlayer];
  const ServerParams &params = m_world.params;
  p.bBodyDone = true;
  // the keepers may catch in the shoot-out too
  bool bShootOut = isPenaltyMode(m_world.playMode);
  if (!p.bGoalie || p.iCatchBan > 0 || (m_world.playMode != PM_PLAY_ON && !bShootOut))
  {
    p.bCatchFault = true;
    return;
  }
  p.iCatchBan = params.iCatchBanCycle;
  p.bCatchTried = true;
  BallState &ball = m_world.ball;
  double dFrame = p.angBody + deg2rad(clampValue(dDir, -90.0, 90.0));
  Vec rel = (ball.posBall - p.posPlayer).rotated(-dFrame);
  if (rel.dX < 0.0 || rel.dX > params.dCatchableAreaL || std::fabs(rel.dY) > params.dCatchableAreaW / 2.0)
  {
    p.bCatchFault = true;
    return;
  }
  ++p.iCatchCount;
  // The goalie jumps to the ball and holds it.
  const double dReach = m_world.typeOf(p).dPlayerSize + params.dBallSize;
  Vec toBall = ball.posBall - p.posPlayer;
  double dAngle = toBall.angle();
  p.posPlayer = ball.posBall - Vec::polar(dReach, dAngle);
  p.angBody = p.angBodyNext = dAngle;
  p.velPlayer = Vec();
  p.accPlayer = Vec();
  ball.velBall = Vec();
  ball.accBall = Vec();
  m_cLastToucher = p.cSide;
  if (bShootOut)
  {
    penaltyCatch(p);
    return;
  }
  announce(std::string("goalie_catch_ball_") + p.cSide);
  double dSign = p.cSide == 'l' ? -1.0 : 1.0;
  bool bInArea = dSign * ball.posBall.dX >= PENALTY_AREA_X - params.dBallSize &&
                 std::fabs(ball.posBall.dY) <= PENALTY_AREA_HALF_WIDTH + params.dBallSize;
  if (bInArea)
  {
    changeMode(p.cSide == 'l' ? PM_FREE_KICK_L : PM_FREE_KICK_R);
    m_iBallHolder = iPlayer;
    p.iGoalieMoves = 0;
  }
  else
  {
    // Caught outside its area: the other side gets the free kick (without the fault pause).
    announce(std::string("catch_fault_") + p.cSide);
    changeMode(p.cSide == 'l' ? PM_FREE_KICK_R : PM_FREE_KICK_L);
  }
}

void Simulator::commandTackle(int iPlayer, double dPower)
{
  PlayerState &p = m_world.aPlayers[iPlayer];
  const ServerParams &params = m_world.params;
  p.bBodyDone = true;
  ++p.iTackleCount;
  p.iTackleExpires = params.iTackleCycles;
  if (!kickAllowed(m_world.playMode))
    return;
  BallState &ball = m_world.ball;
  Vec rel = (ball.posBall - p.posPlayer).rotated(-p.angBody);
  double dReach = rel.dX > 0.0 ? params.dTackleDist : params.dTackleBackDist;
  if (dReach <= 0.0)
    return;
  double dFail = std::pow(std::fabs(rel.dX) / dReach, params.dTackleExponent) +
                 std::pow(std::fabs(rel.dY) / params.dTackleWidth, params.dTackleExponent);
  if (dFail >= 1.0 || uniform(0.0, 1.0) < dFail)
    return;
  dPower = clampValue(dPower, 0.0, 100.0);
  double dAngle = std::fabs(rad2deg(rel.angle()));
  double dEff = dPower * params.dTacklePowerRate * (1.0 - 0.5 * dAngle / 180.0);
  Vec acc = Vec::polar(dEff, p.angBody);
  double dMaxRand = 2.0 * m_world.typeOf(p).dKickRand * dPower / 100.0;
  if (dMaxRand > 0.0)
    acc += Vec::polar(uniform(0.0, dMaxRand), uniform(-MS_PI, MS_PI));
  ball.accBall += acc;
  if (m_iBallHolder >= 0)
    m_iBallHolder = -1;
  afterTouch(p.cSide);
}

bool Simulator::commandSay(int iPlayer, const std::string &strArgs)
{
  std::string strMessage;
  if (!strArgs.empty() && strArgs[0] == '"')
  {
    size_t end = strArgs.find('"', 1);
    if (end == std::string::npos || strArgs.find_first_not_of(" \t", end + 1) != std::string::npos)
      return false;
    strMessage = strArgs.substr(1, end - 1);
  }
  else
    strMessage = strArgs;
  if (!std::all_of(strMessage.begin(), strMessage.end(), sayCharAllowed))
    return false;
  if (strMessage.empty() || static_cast<int>(strMessage.size()) > m_world.params.iSayMsgSize)
    return true;   // too long: dropped without a word
  PlayerState &p = m_world.aPlayers[iPlayer];
  ++p.iSayCount;
  m_says.push_back({iPlayer, p.posPlayer, strMessage});
  return true;
}

void Simulator::commandScore(int iPlayer)
{
  const PlayerState &p = m_world.aPlayers[iPlayer];
  int iOur = p.cSide == 'l' ? m_world.iScoreL : m_world.iScoreR;
  int iTheir = p.cSide == 'l' ? m_world.iScoreR : m_world.iScoreL;
  m_outbox.push_back({iPlayer, "(score " + std::to_string(m_world.iTime) + " " +
                                   std::to_string(iOur) + " " + std::to_string(iTheir) + ")"});
}

bool Simulator::executeCoachText(char cSide, const std::string &strText)
{
  const int iTo = cSide == 'l' ? TO_COACH_L : TO_COACH_R;
  const int iSide = cSide == 'l' ? 0 : 1;
  std::vector<std::pair<std::string, std::string>> commands;
  bool bClean = splitCommands(strText, commands);
  for (const auto &command : commands)
  {
    const std::string &strName = command.first;
    const std::string &strArgs = command.second;
    if (strName == "eye")
    {
      if (strArgs != "on" && strArgs != "off")
        bClean = false;
      else
      {
        m_abCoachEye[iSide] = (strArgs == "on");
        m_outbox.push_back({iTo, "(ok eye " + strArgs + ")"});
        continue;
      }
    }
    else if (strName == "done" && strArgs.empty())
    {
      m_abCoachDone[iSide] = true;
      continue;
    }
    else if (strName == "team_names" && strArgs.empty())
    {
      std::string str = "(ok team_names";
      if (!m_world.strTeamL.empty())
        str += " (team l " + m_world.strTeamL + ")";
      if (!m_world.strTeamR.empty())
        str += " (team r " + m_world.strTeamR + ")";
      m_outbox.push_back({iTo, str + ")"});
      continue;
    }
    else if (strName == "look" && strArgs.empty())
    {
      std::string strSee = buildSeeGlobal(m_world);
      m_outbox.push_back({iTo, "(ok look " + strSee.substr(12)});
      continue;
    }
    else if (strName == "change_player_type")
    {
      double a[2];
      int iUnum = 0, iType = 0;
      if (readNumbers(strArgs, a, 2) != 2 || !toWholeInt(a[0], iUnum) || !toWholeInt(a[1], iType))
        bClean = false;
      else
      {
        m_outbox.push_back({iTo, changePlayerType(cSide, iUnum, iType)});
        continue;
      }
    }
    if (!bClean)
      break;
    m_outbox.push_back({iTo, "(error illegal_command_form)"});
    return false;
  }
  if (!bClean)
  {
    m_outbox.push_back({iTo, "(error illegal_command_form)"});
    return false;
  }
  return true;
}

// The checks and answers of today's server, in its order. Before the first
// kick-off only the types on the field are limited; from then on every
// type given counts, and so does every substitution.
std::string Simulator::changePlayerType(char cSide, int iUnum, int iType)
{
  const int iSide = cSide == 'l' ? 0 : 1;
  if (m_world.playMode == PM_PLAY_ON)
    return "(warning cannot_sub_while_playon)";
  if (m_aiSubs[iSide] >= MS_SUBS_MAX)
    return "(warning no_subs_left)";
  if (iType < 0 || iType >= MS_PLAYER_TYPES)
    return "(error out_of_range_player_type)";
  if (m_aiTypeUsed[iSide][iType] >= MS_PT_MAX)
    return "(warning no_left_of_that_type)";
  if (iUnum < 1 || iUnum > MS_MAX_TEAM || !m_world.player(cSide, iUnum).bActive)
    return "(warning no_such_player)";
  PlayerState &p = m_world.player(cSide, iUnum);
  const int iIndex = WorldState::index(cSide, iUnum);
  int iOnField = 0;
  for (int u = 1; u <= MS_MAX_TEAM; ++u)
  {
    const PlayerState &q = m_world.player(cSide, u);
    if (q.bActive && m_abCoachSetType[WorldState::index(cSide, u)] && q.iType == iType)
      ++iOnField;
  }
  const bool bKeepsItsType = m_abCoachSetType[iIndex] && p.iType == iType;
  if (iOnField >= MS_PT_MAX && !bKeepsItsType)
    return "(warning max_of_that_type_on_field)";

  p.iType = iType;
  m_abCoachSetType[iIndex] = true;
  if (m_world.iTime > 0)
  {
    ++m_aiSubs[iSide];
    ++m_aiTypeUsed[iSide][iType];
  }
  announceType(p);
  return "(ok change_player_type " + std::to_string(iUnum) + " " + std::to_string(iType) + ")";
}

void Simulator::announceType(const PlayerState &p)
{
  std::string strFull = "(change_player_type " + std::to_string(p.iUnum) + " " + std::to_string(p.iType) + ")";
  std::string strShort = "(change_player_type " + std::to_string(p.iUnum) + ")";
  for (int i = 0; i < MS_MAX_PLAYERS; ++i)
    if (m_world.aPlayers[i].bActive)
      m_outbox.push_back({i, m_world.aPlayers[i].cSide == p.cSide ? strFull : strShort});
  m_outbox.push_back({TO_COACH_L, p.cSide == 'l' ? strFull : strShort});
  m_outbox.push_back({TO_COACH_R, p.cSide == 'r' ? strFull : strShort});
}

void Simulator::assignTypes()
{
  for (char cSide : {'l', 'r'})
  {
    bool abUsed[MS_PLAYER_TYPES] = {};
    std::vector<int> order;
    for (int u = 1; u <= MS_MAX_TEAM; ++u)
    {
      const PlayerState &p = m_world.player(cSide, u);
      if (!p.bActive)
        continue;
      if (m_abCoachSetType[WorldState::index(cSide, u)])
        abUsed[p.iType] = true;
      else if (p.bGoalie)
        order.insert(order.begin(), WorldState::index(cSide, u));
      else
        order.push_back(WorldState::index(cSide, u));
    }
    int iNext = 0;
    for (int iIndex : order)
    {
      while (iNext < MS_PLAYER_TYPES && abUsed[iNext])
        ++iNext;
      if (iNext >= MS_PLAYER_TYPES)
        break;
      abUsed[iNext] = true;
      PlayerState &p = m_world.aPlayers[iIndex];
      if (p.iType != iNext)
      {
        p.iType = iNext;
        announceType(p);
      }
    }
    // from now on every player's type counts, as given
    const int iSide = cSide == 'l' ? 0 : 1;
    for (int u = 1; u <= MS_MAX_TEAM; ++u)
    {
      const PlayerState &p = m_world.player(cSide, u);
      if (!p.bActive)
        continue;
      m_abCoachSetType[WorldState::index(cSide, u)] = true;
      ++m_aiTypeUsed[iSide][p.iType];
    }
  }
}

void Simulator::resetForKickOff(char cSide)
{
  m_world.ball = BallState();
  m_iBallHolder = -1;
  for (PlayerState &p : m_world.aPlayers)
  {
    if (!p.bActive)
      continue;
    // Back into the own half.
    if (p.cSide == 'l' && p.posPlayer.dX > -0.3)
      p.posPlayer.dX = -0.3;
    if (p.cSide == 'r' && p.posPlayer.dX < 0.3)
      p.posPlayer.dX = 0.3;
  }
  clearOpponents(cSide, KICK_OFF_CLEARANCE);
}

void Simulator::applyPlacement(PlayerState &p)
{
  for (const Placement &place : m_options.placements)
  {
    if (place.cSide != p.cSide || place.iUnum != p.iUnum)
      continue;
    p.posPlayer = place.pos;
    if (place.bBody)
      p.angBody = p.angBodyNext = normalizeRad(deg2rad(place.dBodyDeg));
  }
}

void Simulator::kickOff()
{
  char cSide = (m_iHalf % 2 == 1) ? 'l' : 'r';
  if (m_bFirstKickOff && m_options.bStartPlayOn)
  {
    // A test scene: everybody where it was put, the ball rolling, play on at once.
    m_bFirstKickOff = false;
    for (PlayerState &p : m_world.aPlayers)
      if (p.bActive)
        applyPlacement(p);
    m_world.ball = BallState();
    if (m_options.bBall)
    {
      m_world.ball.posBall = m_options.posBall;
      m_world.ball.velBall = m_options.velBall;
    }
    changeMode(PM_PLAY_ON);
    return;
  }
  if (m_bFirstKickOff)
  {
    assignTypes();
    m_bFirstKickOff = false;
  }
  const ServerParams &params = m_world.params;
  for (PlayerState &p : m_world.aPlayers)
  {
    if (!p.bActive)
      continue;
    p.dStamina = params.dStaminaMax;
    p.dRecovery = 1.0;
    p.dEffort = m_world.typeOf(p).dEffortMax;
    p.dCapacity = params.dStaminaCapacity;
  }
  resetForKickOff(cSide);
  changeMode(cSide == 'l' ? PM_KICK_OFF_L : PM_KICK_OFF_R);
}

void Simulator::applyDash(PlayerState &p)
{
  const PlayerType type = m_world.typeOf(p);
  double dPower = p.dDashPower;
  double dAvailable = p.dStamina + type.dExtraStamina;
  if (dPower > dAvailable)
    dPower = dAvailable;
  p.dStamina = std::max(0.0, p.dStamina - dPower);
  double dAcc = p.dEffort * dPower * dashDirectionRate(p.dDashDir) * type.dDashPowerRate;
  p.accPlayer += Vec::polar(dAcc, p.angBody + deg2rad(p.dDashDir));
  ++p.iDashCount;
  p.bDashPending = false;
}

void Simulator::movePlayers()
{
  const ServerParams &params = m_world.params;
  for (PlayerState &p : m_world.aPlayers)
  {
    if (!p.bActive)
      continue;
    const PlayerType type = m_world.typeOf(p);
    if (!p.accPlayer.isZero())
    {
      p.velPlayer += p.accPlayer.limited(params.dPlayerAccelMax);
      p.velPlayer = p.velPlayer.limited(type.dPlayerSpeedMax);
    }
    p.angBody = p.angBodyNext;
    p.angNeck = p.angNeckNext;
    p.velPlayer += noise(p.velPlayer, params.dPlayerRand);
    p.posPlayer += p.velPlayer;
    p.velPlayer *= type.dPlayerDecay;
    p.accPlayer = Vec();
  }
}

void Simulator::moveBall()
{
  const ServerParams &params = m_world.params;
  BallState &ball = m_world.ball;
  if (!ball.accBall.isZero())
  {
    ball.velBall += ball.accBall.limited(params.dBallAccelMax);
    ball.velBall = ball.velBall.limited(params.dBallSpeedMax);
  }
  ball.velBall += noise(ball.velBall, params.dBallRand);
  ball.posBall += ball.velBall;
  ball.velBall *= params.dBallDecay;
  ball.accBall = Vec();
}

void Simulator::resolveCollisions()
{
  const ServerParams &params = m_world.params;
  BallState &ball = m_world.ball;
  bool bBallHit = false;
  bool abHit[MS_MAX_PLAYERS] = {};
  for (int iIter = 0; iIter < 10; ++iIter)
  {
    bool bAny = false;
    for (int i = 0; i < MS_MAX_PLAYERS; ++i)
    {
      PlayerState &p = m_world.aPlayers[i];
      if (!p.bActive || i == m_iBallHolder)
        continue;
      double dMin = params.dBallSize + m_world.typeOf(p).dPlayerSize;
      Vec rel = p.posPlayer - ball.posBall;
      double d = rel.length();
      if (d >= dMin)
        continue;
      bAny = true;
      bBallHit = true;
      abHit[i] = true;
      p.uTruthFlags |= TRUTH_BALL_COLLIDE;
      m_cLastToucher = p.cSide;
      Vec dir = d > 0.0 ? rel / d : Vec(1.0, 0.0);
      if (m_world.playMode == PM_PLAY_ON)
      {
        Vec mid = (p.posPlayer + ball.posBall) * 0.5;
        ball.posBall = mid - dir * (dMin / 2.0);
        p.posPlayer = mid + dir * (dMin / 2.0);
      }
      else
        p.posPlayer = ball.posBall + dir * dMin;
    }
    for (int i = 0; i < MS_MAX_PLAYERS; ++i)
    {
      PlayerState &a = m_world.aPlayers[i];
      if (!a.bActive)
        continue;
      for (int j = i + 1; j < MS_MAX_PLAYERS; ++j)
      {
        PlayerState &b = m_world.aPlayers[j];
        if (!b.bActive)
          continue;
        double dMin = m_world.typeOf(a).dPlayerSize + m_world.typeOf(b).dPlayerSize;
        Vec rel = b.posPlayer - a.posPlayer;
        double d = rel.length();
        if (d >= dMin)
          continue;
        bAny = true;
        abHit[i] = abHit[j] = true;
        a.uTruthFlags |= TRUTH_PLAYER_COLLIDE;
        b.uTruthFlags |= TRUTH_PLAYER_COLLIDE;
        Vec dir = d > 0.0 ? rel / d : Vec(0.0, 1.0);
        Vec mid = (a.posPlayer + b.posPlayer) * 0.5;
        a.posPlayer = mid - dir * (dMin / 2.0);
        b.posPlayer = mid + dir * (dMin / 2.0);
      }
    }
    if (!bAny)
      break;
  }
  if (bBallHit)
    ball.velBall *= -0.1;
  for (int i = 0; i < MS_MAX_PLAYERS; ++i)
    if (abHit[i])
      m_world.aPlayers[i].velPlayer *= -0.1;
  if (m_iBallHolder >= 0)
  {
    const PlayerState &g = m_world.aPlayers[m_iBallHolder];
    ball.posBall = g.posPlayer + Vec::polar(m_world.typeOf(g).dPlayerSize + params.dBallSize, g.angBody);
    ball.velBall = Vec();
  }
}

void Simulator::updateStamina(PlayerState &p)
{
  const ServerParams &params = m_world.params;
  const PlayerType type = m_world.typeOf(p);
  if (p.dStamina <= params.dRecoverDecThr * params.dStaminaMax)
    p.dRecovery = std::max(params.dRecoverMin, p.dRecovery - params.dRecoverDec);
  if (p.dStamina <= params.dEffortDecThr * params.dStaminaMax)
    p.dEffort = std::max(type.dEffortMin, p.dEffort - params.dEffortDec);
  if (p.dStamina >= params.dEffortIncThr * params.dStaminaMax)
    p.dEffort = std::min(type.dEffortMax, p.dEffort + params.dEffortInc);
  double dInc = std::min(p.dRecovery * type.dStaminaIncMax, params.dStaminaMax - p.dStamina);
  dInc = std::max(0.0, std::min(dInc, p.dCapacity));
  p.dStamina += dInc;
  p.dCapacity -= dInc;
}

void Simulator::clearOpponents(char cFavoured, double dRadius)
{
  const Vec center = m_world.ball.posBall;
  for (PlayerState &p : m_world.aPlayers)
  {
    if (!p.bActive || p.cSide == cFavoured)
      continue;
    Vec rel = p.posPlayer - center;
    double d = rel.length();
    double dLimit = dRadius + m_world.params.dPlayerSize;
    if (d >= dLimit)
      continue;
    Vec dir = d > 0.0 ? rel / d : Vec(p.cSide == 'l' ? -1.0 : 1.0, 0.0);
    p.posPlayer = center + dir * (dLimit + 1e-5);
  }
}

void Simulator::keepPlayersInBounds()
{
  for (PlayerState &p : m_world.aPlayers)
  {
    if (!p.bActive)
      continue;
    p.posPlayer.dX = clampValue(p.posPlayer.dX, -57.5, 57.5);
    p.posPlayer.dY = clampValue(p.posPlayer.dY, -39.0, 39.0);
  }
}

void Simulator::dropBall()
{
  BallState &ball = m_world.ball;
  ball.velBall = Vec();
  ball.accBall = Vec();
  ball.posBall.dX = clampValue(ball.posBall.dX, -PITCH_HALF_LENGTH, PITCH_HALF_LENGTH);
  ball.posBall.dY = clampValue(ball.posBall.dY, -PITCH_HALF_WIDTH, PITCH_HALF_WIDTH);
  // Out of both penalty areas, to their corners.
  if (std::fabs(ball.posBall.dX) > PENALTY_AREA_X && std::fabs(ball.posBall.dY) < PENALTY_AREA_HALF_WIDTH)
  {
    ball.posBall.dX = std::copysign(PENALTY_AREA_X, ball.posBall.dX);
    ball.posBall.dY = std::copysign(PENALTY_AREA_HALF_WIDTH, ball.posBall.dY == 0.0 ? 1.0 : ball.posBall.dY);
  }
  announce("drop_ball");
  changeMode(PM_PLAY_ON);
}

// The referee after each step, as a first-match chain: the shoot-out has its
// own; before the kick-off, after a goal and at the end of a half the mode
// moves on by time; otherwise the ball over a line, then the set plays.
void Simulator::referee(const Vec &posBallBefore)
{
  PlayModeT mode = m_world.playMode;
  ++m_iModeSteps;
  if (m_iStepsSinceFirst >= 0)
    ++m_iStepsSinceFirst;
  if (mode == PM_TIME_OVER || !m_options.bReferee)
    return;
  if (isPenaltyMode(mode))
  {
    penaltyReferee(posBallBefore);
    keepPlayersInBounds();
  }
  else if (mode == PM_BEFORE_KICK_OFF)
    refereeBeforeKickOff();
  else if (mode == PM_GOAL_L || mode == PM_GOAL_R)
    refereeAfterGoal(mode == PM_GOAL_L ? 'l' : 'r');
  else if (m_world.iTime >= m_world.params.cyclesPerHalf() * m_iHalf)
    endHalf();
  else if (!judgeGoalLine(posBallBefore) && !judgeTouchLine())
    refereeSetPlays();
}

// Each team in its own half; the kick-off once the players are there, or
// have been waited for long enough.
void Simulator::refereeBeforeKickOff()
{
  for (PlayerState &p : m_world.aPlayers)
  {
    if (p.bActive && p.cSide == 'l' && p.posPlayer.dX > -0.3)
      p.posPlayer.dX = -0.3;
    if (p.bActive && p.cSide == 'r' && p.posPlayer.dX < 0.3)
      p.posPlayer.dX = 0.3;
  }
  if (!m_options.bAutoKickOff)
    return;
  int iConnected = connectedPlayers();
  if (iConnected >= m_options.iExpectedPlayers)
    ++m_iWaitSteps;
  bool bAllThere = iConnected >= m_options.iExpectedPlayers && m_iWaitSteps >= m_options.iKickOffWait;
  bool bWaitedLong = m_iHalf == 1 && iConnected > 0 && m_iStepsSinceFirst >= m_options.iConnectWait;
  bool bSecondHalf = m_iHalf > 1 && iConnected > 0 && m_iModeSteps >= m_options.iKickOffWait;
  if (bAllThere || bWaitedLong || bSecondHalf)
    kickOff();
}

// The scorers keep their distance; after the pause the other team kicks off.
void Simulator::refereeAfterGoal(char cScorer)
{
  clearOpponents(otherSide(cScorer), KICK_OFF_CLEARANCE);
  if (--m_iPauseSteps <= 0)
  {
    char cKicker = otherSide(cScorer);
    resetForKickOff(cKicker);
    changeMode(cKicker == 'l' ? PM_KICK_OFF_L : PM_KICK_OFF_R);
  }
}

// Half time (players in the other half are mirrored back into their own),
// a shoot-out after a drawn match when one is wanted, else the end.
void Simulator::endHalf()
{
  if (m_iHalf < m_world.params.iNrNormalHalfs)
  {
    ++m_iHalf;
    announce("half_time");
    m_world.ball = BallState();
    m_iBallHolder = -1;
    for (PlayerState &p : m_world.aPlayers)
      if (p.bActive && (p.cSide == 'l' ? p.posPlayer.dX > 0.0 : p.posPlayer.dX < 0.0))
        p.posPlayer.dX = -p.posPlayer.dX;
    m_iWaitSteps = 0;
    changeMode(PM_BEFORE_KICK_OFF);
  }
  else if (m_options.bPenalties && !m_bShootOutStarted &&
           m_world.iScoreL == m_world.iScoreR)
    startShootOut();
  else
  {
    announce("time_up");
    changeMode(PM_TIME_OVER);
  }
}

// A ball that nobody holds beyond a goal line: a goal where it crossed
// between the posts, else a corner or goal kick. True when it was out.
bool Simulator::judgeGoalLine(const Vec &posBallBefore)
{
  const ServerParams &params = m_world.params;
  BallState &ball = m_world.ball;
  const double dGoalLine = PITCH_HALF_LENGTH + params.dBallSize;
  if (m_iBallHolder >= 0 || std::fabs(ball.posBall.dX) <= dGoalLine)
    return false;
  double dSign = ball.posBall.dX > 0.0 ? 1.0 : -1.0;
  double dCrossY = ball.posBall.dY;
  double dDx = ball.posBall.dX - posBallBefore.dX;
  if (std::fabs(dDx) > 1e-9 && std::fabs(posBallBefore.dX) <= dGoalLine)
  {
    double t = (dSign * dGoalLine - posBallBefore.dX) / dDx;
    dCrossY = posBallBefore.dY + t * (ball.posBall.dY - posBallBefore.dY);
  }
  char cDefender = dSign > 0.0 ? 'r' : 'l';
  char cAttacker = otherSide(cDefender);
  if (std::fabs(dCrossY) <= params.dGoalWidth / 2.0 + 0.06)
  {
    bool bTeamExists = !m_world.teamName(cAttacker).empty();
    int &iScore = cAttacker == 'l' ? m_world.iScoreL : m_world.iScoreR;
    if (bTeamExists)
      ++iScore;
    ball.posBall = Vec(dSign * dGoalLine, dCrossY);
    ball.velBall = Vec();
    announce(std::string("goal_") + cAttacker + "_" + std::to_string(iScore));
    changeMode(cAttacker == 'l' ? PM_GOAL_L : PM_GOAL_R);
    m_iPauseSteps = GOAL_PAUSE_STEPS;
    return true;
  }
  double dSignY = dCrossY >= 0.0 ? 1.0 : -1.0;
  ball.velBall = Vec();
  if (m_cLastToucher == cDefender)
  {
    ball.posBall = Vec(dSign * (PITCH_HALF_LENGTH - 1.0), dSignY * (PITCH_HALF_WIDTH - 1.0));
    changeMode(cAttacker == 'l' ? PM_CORNER_KICK_L : PM_CORNER_KICK_R);
  }
  else
  {
    ball.posBall = Vec(dSign * (PITCH_HALF_LENGTH - GOAL_AREA_LENGTH), dSignY * GOAL_AREA_HALF_WIDTH);
    changeMode(cDefender == 'l' ? PM_GOAL_KICK_L : PM_GOAL_KICK_R);
  }
  m_cLastToucher = '?';
  return true;
}

// A ball that nobody holds beyond a touch line: a kick-in against the team
// that touched it last, a dropped ball when nobody did. True when it was out.
bool Simulator::judgeTouchLine()
{
  BallState &ball = m_world.ball;
  if (m_iBallHolder >= 0 || std::fabs(ball.posBall.dY) <= PITCH_HALF_WIDTH + m_world.params.dBallSize)
    return false;
  ball.posBall = Vec(clampValue(ball.posBall.dX, -PITCH_HALF_LENGTH, PITCH_HALF_LENGTH),
                     std::copysign(PITCH_HALF_WIDTH, ball.posBall.dY));
  ball.velBall = Vec();
  if (m_cLastToucher == '?')
    dropBall();
  else
    changeMode(m_cLastToucher == 'l' ? PM_KICK_IN_R : PM_KICK_IN_L);
  m_cLastToucher = '?';
  return true;
}

// A goal kick ends when the ball leaves the penalty area; a set play that
// is not taken in time becomes a dropped ball; the other team keeps its
// distance.
void Simulator::refereeSetPlays()
{
  const BallState &ball = m_world.ball;
  PlayModeT mode = m_world.playMode;
  if (mode == PM_GOAL_KICK_L || mode == PM_GOAL_KICK_R)
  {
    double dSign = mode == PM_GOAL_KICK_L ? -1.0 : 1.0;
    bool bInside = dSign * ball.posBall.dX >= PENALTY_AREA_X &&
                   std::fabs(ball.posBall.dY) <= PENALTY_AREA_HALF_WIDTH;
    if (!bInside)
    {
      changeMode(PM_PLAY_ON);
      return;
    }
  }
  if ((isSetPlay(mode) || mode == PM_GOAL_KICK_L || mode == PM_GOAL_KICK_R) &&
      m_iModeSteps >= m_world.params.iDropBallTime)
  {
    dropBall();
    return;
  }
  if (mode == PM_KICK_OFF_L || mode == PM_KICK_OFF_R)
    resetForKickOff(mode == PM_KICK_OFF_L ? 'l' : 'r');
  else if (isSetPlay(mode))
  {
    char cFavoured = playModeText(mode)[std::strlen(playModeText(mode)) - 1];
    clearOpponents(cFavoured, KICK_OFF_CLEARANCE);
  }
  keepPlayersInBounds();
}

void Simulator::step()
{
  const ServerParams &params = m_world.params;
  for (PlayerState &p : m_world.aPlayers)
  {
    if (!p.bActive)
      continue;
    if (p.bDashPending)
      applyDash(p);
    p.bBodyDone = false;
    p.bNeckDone = false;
    p.uTruthFlags = (p.bKicked ? TRUTH_KICK : 0u) | (p.bCatchTried ? TRUTH_CATCH : 0u) |
                    (p.bCatchFault ? TRUTH_CATCH_FAULT : 0u);
    p.bKicked = p.bCatchTried = p.bCatchFault = false;
    if (p.iTackleExpires > 0)
      --p.iTackleExpires;
  }
  const Vec posBallBefore = m_world.ball.posBall;
  const PlayModeT mode = m_world.playMode;
  if (mode == PM_BEFORE_KICK_OFF || mode == PM_TIME_OVER)
  {
    for (PlayerState &p : m_world.aPlayers)
    {
      p.angBody = p.angBodyNext;
      p.angNeck = p.angNeckNext;
      p.velPlayer = Vec();
      p.accPlayer = Vec();
    }
    m_world.ball.accBall = Vec();
    if (mode == PM_TIME_OVER)
      m_world.ball.velBall = Vec();
  }
  else
  {
    moveBall();
    movePlayers();
    resolveCollisions();
  }
  if (mode == PM_BEFORE_KICK_OFF || mode == PM_TIME_OVER || isStoppage(mode))
    ++m_world.iStopped;
  else
  {
    ++m_world.iTime;
    m_world.iStopped = 0;
  }
  referee(posBallBefore);
  for (PlayerState &p : m_world.aPlayers)
  {
    if (!p.bActive)
      continue;
    updateStamina(p);
    p.dHearTeam = std::min(1.0, p.dHearTeam + 1.0);
    p.dHearOpp = std::min(1.0, p.dHearOpp + 1.0);
    if (p.iCatchBan > 0)
      --p.iCatchBan;
  }
  (void)params;
}

void Simulator::deliverHear()
{
  const double dRange = m_world.params.dAudioCutDist;
  const std::string strTime = std::to_string(m_world.iTime);
  for (int i = 0; i < MS_MAX_PLAYERS; ++i)
  {
    PlayerState &listener = m_world.aPlayers[i];
    if (!listener.bActive)
      continue;
    std::vector<const SayMessage *> team, opp;
    for (const SayMessage &say : m_says)
    {
      if (say.iSpeaker == i)
      {
        m_outbox.push_back({i, "(hear " + strTime + " self \"" + say.strMessage + "\")"});
        continue;
      }
      if ((say.posSpeaker - listener.posPlayer).length() > dRange)
        continue;
      const PlayerState &speaker = m_world.aPlayers[say.iSpeaker];
      (speaker.cSide == listener.cSide ? team : opp).push_back(&say);
    }
    for (int iGroup = 0; iGroup < 2; ++iGroup)
    {
      std::vector<const SayMessage *> &heard = iGroup == 0 ? team : opp;
      double &dCapacity = iGroup == 0 ? listener.dHearTeam : listener.dHearOpp;
      if (heard.empty() || dCapacity < 1.0)
        continue;
      const SayMessage *pSay = heard[std::uniform_int_distribution<size_t>(0, heard.size() - 1)(m_rng)];
      dCapacity -= 1.0;
      std::string strDir = std::to_string(hearDirection(listener, pSay->posSpeaker));
      std::string strWho = iGroup == 0 ? "our " + std::to_string(m_world.aPlayers[pSay->iSpeaker].iUnum) : "opp";
      m_outbox.push_back({i, "(hear " + strTime + " " + strDir + " " + strWho + " \"" + pSay->strMessage + "\")"});
    }
  }
  m_says.clear();
}

} // namespace minisim
