// The penalty shoot-out after a draw, as today's server runs it: the
// referee picks the goal and the side that starts, the sides take turns;
// each kick has its setup (the taker near the ball on the spot, everybody
// else of both sides in the centre circle, the defending keeper before its
// goal line, the attacking keeper off the field), its ready phase and the
// kick itself; a ball over the goal line scores, a ball out, caught or not
// kicked in time misses, a wrong player touching the ball is a foul. After
// five kicks each the better side wins, then sudden death; after five more
// each it is a draw. Players out of place in the ready and kick phases, and
// at the end of the setup, are put in place by the referee.
#include "Simulator.h"
#include "FieldGeometry.h"

#include <cmath>

namespace minisim {

namespace {

const double CENTRE_CIRCLE = CENTRE_CIRCLE_RADIUS;
const double TAKER_RADIUS = 2.0;         // the taker's place around the ball
const double GOALIE_WAIT_X = PITCH_HALF_LENGTH + 2.0;
const double GOALIE_WAIT_Y = 25.0;
const double GOAL_POST_RADIUS = 0.06;

char other(char cSide)
{
  return cSide == 'l' ? 'r' : 'l';
}

int sideIndex(char cSide)
{
  return cSide == 'l' ? 0 : 1;
}

PlayModeT modeOf(PlayModeT modeLeft, char cSide)
{
  return static_cast<PlayModeT>(modeLeft + (cSide == 'l' ? 0 : 1));
}

bool isMode(PlayModeT mode, PlayModeT modeLeft)
{
  return mode == modeLeft || mode == modeLeft + 1;
}

// The side a penalty mode is for.
char sideOf(PlayModeT mode)
{
  return (mode - PM_PENALTY_SETUP_L) % 2 == 0 ? 'l' : 'r';
}

// The point of the circle nearest to pos.
Vec nearestEdge(const Vec &center, double dRadius, const Vec &pos)
{
  Vec rel = pos - center;
  double d = rel.length();
  if (d < 1e-9)
    return center + Vec(dRadius, 0.0);
  return center + rel * (dRadius / d);
}

} // namespace

void Simulator::freezeBall()
{
  m_world.ball.velBall = Vec();
  m_world.ball.accBall = Vec();
}

void Simulator::startShootOut()
{
  m_bShootOutStarted = true;
  m_cPenSide = uniform(0.0, 1.0) < 0.5 ? 'l' : 'r';
  m_iBallHolder = -1;
  announce(std::string("penalty_onfield_") + m_cPenSide);
  // penaltyInit hands the first kick to the other side of this one
  m_cPenTaker = uniform(0.0, 1.0) < 0.5 ? 'l' : 'r';
  // the keeper at the far end gets a head start to the goal
  for (PlayerState &p : m_world.aPlayers)
    if (p.bActive && p.bGoalie && p.cSide != m_cPenSide)
      p.posPlayer = Vec(penSign() * (PITCH_HALF_LENGTH - 10.0), 10.0);
  penaltyInit();
}

void Simulator::penaltyMode(PlayModeT mode)
{
  changeMode(mode);
  if (isMode(mode, PM_PENALTY_SETUP_L))
    m_iPenTimer = PEN_SETUP_WAIT;
  else if (isMode(mode, PM_PENALTY_READY_L))
    m_iPenTimer = PEN_READY_WAIT;
  else if (isMode(mode, PM_PENALTY_TAKEN_L))
    m_iPenTimer = PEN_TAKEN_WAIT;
  else
    m_iPenTimer = PEN_BEFORE_SETUP_WAIT;
  if (!isMode(mode, PM_PENALTY_TAKEN_L))
    m_iPenLastTaker = -1;
}

void Simulator::penaltyInit()
{
  m_cPenTaker = other(m_cPenTaker);
  m_world.ball = BallState();
  m_world.ball.posBall = Vec(penSign() * (PITCH_HALF_LENGTH - PEN_DIST_X), 0.0);
  penaltyMode(modeOf(PM_PENALTY_SETUP_L, m_cPenTaker));
}

void Simulator::penaltyReferee(const Vec &posBallBefore)
{
  if (m_bPenTimeOver)
  {
    changeMode(PM_TIME_OVER);
    return;
  }
  PlayModeT mode = m_world.playMode;
  bool bCheckL = penaltyCheckPlayers('l');
  bool bCheckR = penaltyCheckPlayers('r');
  if (isMode(mode, PM_PENALTY_READY_L) || isMode(mode, PM_PENALTY_TAKEN_L))
  {
    if (!bCheckL)
      penaltyPlaceAll('l');
    if (!bCheckR)
      penaltyPlaceAll('r');
    bCheckL = bCheckR = true;
  }
  if (m_iPenTimer == 0)
    penaltyTimeout(bCheckL, bCheckR);
  else if (m_iPenTimer > 0)
    penaltyTimer(bCheckL, bCheckR, posBallBefore);
}

void Simulator::penaltyTimeout(bool bCheckL, bool bCheckR)
{
  PlayModeT mode = m_world.playMode;
  if (isMode(mode, PM_PENALTY_SETUP_L))
  {
    if (!bCheckL)
      penaltyPlaceAll('l');
    if (!bCheckR)
      penaltyPlaceAll('r');
    bCheckL = bCheckR = true;
  }
  if (isMode(mode, PM_PENALTY_MISS_L) || isMode(mode, PM_PENALTY_SCORE_L))
    penaltyInit();
  else if (bCheckL && bCheckR)
  {
    if (isMode(mode, PM_PENALTY_SETUP_L))
      penaltyMode(modeOf(PM_PENALTY_READY_L, sideOf(mode)));
    else
      penaltyMiss(sideOf(mode));       // not kicked, or not in, in time
  }
  else
  {
    bool bTakerOk = m_cPenTaker == 'l' ? bCheckL : bCheckR;
    penaltyFoul(bTakerOk ? other(m_cPenTaker) : m_cPenTaker);
  }
}

void Simulator::penaltyTimer(bool bCheckL, bool bCheckR, const Vec &posBallBefore)
{
  PlayModeT mode = m_world.playMode;
  --m_iPenTimer;
  if (isMode(mode, PM_PENALTY_MISS_L) || isMode(mode, PM_PENALTY_SCORE_L))
  {
    freezeBall();
    return;
  }
  if (!bCheckL || !bCheckR)
    return;   // only the setup gets here, and its end puts everyone in place
  BallState &ball = m_world.ball;
  const double dLine = PITCH_HALF_LENGTH + m_world.params.dBallSize;
  bool bOver = std::fabs(ball.posBall.dX) > dLine;
  if (bOver && std::fabs(posBallBefore.dX) <= dLine && ball.posBall.dX * penSign() > 0.0)
  {
    double dDx = ball.posBall.dX - posBallBefore.dX;
    double t = (penSign() * dLine - posBallBefore.dX) / dDx;
    double dCrossY = posBallBefore.dY + t * (ball.posBall.dY - posBallBefore.dY);
    if (std::fabs(dCrossY) <= m_world.params.dGoalWidth / 2.0 + GOAL_POST_RADIUS)
    {
      if (isMode(mode, PM_PENALTY_TAKEN_L))
        penaltyScore(sideOf(mode));
      freezeBall();
      return;
    }
  }
  if (bOver || std::fabs(ball.posBall.dY) > PITCH_HALF_WIDTH + m_world.params.dBallSize)
  {
    freezeBall();
    if (isMode(mode, PM_PENALTY_TAKEN_L))
      penaltyMiss(sideOf(mode));
  }
}

void Simulator::penaltyKick(int iPlayer)
{
  const PlayerState &p = m_world.aPlayers[iPlayer];
  PlayModeT mode = m_world.playMode;
  if (m_iBallHolder >= 0)
    ;   // kicked while the keeper holds it: nothing happens
  else if (isMode(mode, PM_PENALTY_SETUP_L))
    penaltyFoul(p.cSide);               // no kick before the ready
  else if (isMode(mode, PM_PENALTY_READY_L) || isMode(mode, PM_PENALTY_TAKEN_L))
  {
    unsigned uBit = 1u << p.iUnum;
    if (isMode(mode, PM_PENALTY_READY_L) && p.cSide == m_cPenTaker &&
        (m_auPenKicked[sideIndex(m_cPenTaker)] & uBit) != 0)
      penaltyFoul(m_cPenTaker);         // a second kick before all have kicked
    else if (m_iPenLastTaker >= 0 && m_world.aPlayers[m_iPenLastTaker].cSide == m_cPenTaker &&
             m_iPenLastTaker != iPlayer)
      penaltyFoul(m_cPenTaker);         // a teammate of the taker touched it
    else if (p.cSide != m_cPenTaker && !p.bGoalie)
      penaltyFoul(other(m_cPenTaker));  // a defender other than the keeper
    else
      m_iPenLastTaker = iPlayer;
  }

  mode = m_world.playMode;
  if (isMode(mode, PM_PENALTY_READY_L))
  {
    unsigned &uKicked = m_auPenKicked[sideIndex(sideOf(mode))];
    uKicked |= 1u << p.iUnum;
    int iNr = 0;
    for (int i = 1; i <= MS_MAX_TEAM; ++i)
      iNr += (uKicked >> i) & 1u;
    if (iNr == MS_MAX_TEAM)
      uKicked = 0;
    penaltyMode(modeOf(PM_PENALTY_TAKEN_L, sideOf(mode)));
  }
  else if (!isMode(mode, PM_PENALTY_TAKEN_L))
    freezeBall();                       // the kick did not count
}

void Simulator::penaltyCatch(const PlayerState &catcher)
{
  PlayModeT mode = m_world.playMode;
  if (isMode(mode, PM_PENALTY_TAKEN_L))
  {
    const Vec &posBall = m_world.ball.posBall;
    bool bInArea = penSign() * posBall.dX >= PENALTY_AREA_X &&
                   std::fabs(posBall.dY) <= PENALTY_AREA_HALF_WIDTH;
    if (catcher.cSide == m_cPenTaker)
      penaltyFoul(m_cPenTaker);
    else if (!bInArea)
      penaltyFoul(other(m_cPenTaker));
    else
      penaltyMiss(m_cPenTaker);         // saved
  }
  else if (isMode(mode, PM_PENALTY_READY_L))
    penaltyFoul(catcher.cSide);
  freezeBall();
}

void Simulator::penaltyScore(char cSide)
{
  penaltyMode(modeOf(PM_PENALTY_SCORE_L, cSide));
  ++m_aiPenScore[sideIndex(cSide)];
  ++m_iPenTaken;
  penaltyCheckScore();
}

void Simulator::penaltyMiss(char cSide)
{
  penaltyMode(modeOf(PM_PENALTY_MISS_L, cSide));
  ++m_iPenTaken;
  penaltyCheckScore();
}

// A foul of cSide: the taker's side misses, the defenders' side concedes.
void Simulator::penaltyFoul(char cSide)
{
  announce(std::string("penalty_foul_") + cSide);
  if (cSide == m_cPenTaker)
    penaltyMiss(m_cPenTaker);
  else
    penaltyScore(m_cPenTaker);
}

void Simulator::penaltyCheckScore()
{
  int iL = m_aiPenScore[0], iR = m_aiPenScore[1];
  if (m_iPenTaken > 2 * (PEN_NR_KICKS + PEN_MAX_EXTRA_KICKS))
  {
    announce("penalty_draw");
    m_bPenTimeOver = true;
  }
  else if (m_iPenTaken > 2 * PEN_NR_KICKS)
  {
    // sudden death: decided once both sides had as many kicks
    if (m_iPenTaken % 2 == 0 && iL != iR)
    {
      m_cPenWinner = iL > iR ? 'l' : 'r';
      announce(std::string("penalty_winner_") + m_cPenWinner);
      m_bPenTimeOver = true;
    }
  }
  else
  {
    // decided once the other side cannot catch up with its kicks left
    int iLeft = PEN_NR_KICKS - m_iPenTaken / 2;
    int iMaxL = iL + iLeft, iMaxR = iR + iLeft;
    if (m_iPenTaken % 2 == 1)
      --(m_cPenTaker == 'l' ? iMaxL : iMaxR);
    if (iMaxL < iR)
    {
      m_cPenWinner = 'r';
      announce("penalty_winner_r");
      changeMode(PM_TIME_OVER);        // at once, unlike the left's win
    }
    else if (iMaxR < iL)
    {
      m_cPenWinner = 'l';
      announce("penalty_winner_l");
      m_bPenTimeOver = true;
    }
  }
}

// Whether the side stands as it must in this phase (see the top).
bool Simulator::penaltyCheckPlayers(char cSide) const
{
  PlayModeT mode = m_world.playMode;
  if (isMode(mode, PM_PENALTY_MISS_L) || isMode(mode, PM_PENALTY_SCORE_L))
    return true;
  const Vec &posBall = m_world.ball.posBall;
  int iOutside = 0, iOutsidePlayer = -1, iGoalie = -1;
  for (int i = 0; i < MS_MAX_PLAYERS; ++i)
  {
    const PlayerState &p = m_world.aPlayers[i];
    if (!p.bActive || p.cSide != cSide)
      continue;
    if (p.bGoalie)
    {
      iGoalie = i;
      continue;
    }
    if (p.posPlayer.length() > CENTRE_CIRCLE - m_world.typeOf(p).dPlayerSize)
    {
      ++iOutside;
      iOutsidePlayer = i;
    }
  }
  if (iGoalie < 0)
    return false;
  const Vec &posGoalie = m_world.aPlayers[iGoalie].posPlayer;
  bool bSetup = isMode(mode, PM_PENALTY_SETUP_L);
  bool bCheck = true;
  if (cSide == m_cPenTaker)
  {
    if (iOutside == 0)
    {
      // the keeper takes the kick
      if (bSetup && (posGoalie - posBall).length() <= TAKER_RADIUS)
        iOutsidePlayer = iGoalie;
    }
    else if (std::fabs(posGoalie.dX) < PITCH_HALF_LENGTH - 1.5 ||
             std::fabs(posGoalie.dY) < PENALTY_AREA_HALF_WIDTH - 1.5)
      bCheck = false;                   // the keeper must be off the field
    else if (iOutside > 1)
      bCheck = false;                   // only the taker outside the circle
    else if (bSetup && (m_world.aPlayers[iOutsidePlayer].posPlayer - posBall).length() >
                           TAKER_RADIUS)
      bCheck = false;                   // the taker near the ball
  }
  else
  {
    if (!isMode(mode, PM_PENALTY_TAKEN_L) &&
        (std::fabs(posGoalie.dX) < PITCH_HALF_LENGTH - PEN_MAX_GOALIE_DIST_X ||
         std::fabs(posGoalie.dY) > m_world.params.dGoalWidth / 2.0))
      bCheck = false;                   // the keeper before its goal
    if (iOutside != 0)
      bCheck = false;
  }
  if (bCheck && iOutsidePlayer >= 0 && bSetup && sideOf(mode) == cSide &&
      (m_auPenKicked[sideIndex(cSide)] & (1u << m_world.aPlayers[iOutsidePlayer].iUnum)) != 0)
    bCheck = false;                     // that one has kicked already
  return bCheck;
}

int Simulator::penaltyCandidateTaker() const
{
  int iCandidate = -1, iGoalie = -1;
  double dMin = 1e30;
  for (int i = 0; i < MS_MAX_PLAYERS; ++i)
  {
    const PlayerState &p = m_world.aPlayers[i];
    if (!p.bActive || p.cSide != m_cPenTaker ||
        (m_auPenKicked[sideIndex(m_cPenTaker)] & (1u << p.iUnum)) != 0)
      continue;
    if (p.bGoalie)
    {
      iGoalie = i;
      continue;
    }
    double d = (p.posPlayer - m_world.ball.posBall).length();
    if (d < dMin)
    {
      dMin = d;
      iCandidate = i;
    }
  }
  return iCandidate >= 0 ? iCandidate : iGoalie;
}

void Simulator::penaltyPlaceAll(char cSide)
{
  PlayModeT mode = m_world.playMode;
  bool bTaken = isMode(mode, PM_PENALTY_TAKEN_L);
  const Vec &posBall = m_world.ball.posBall;
  int iTaker = cSide == m_cPenTaker
                   ? (m_iPenLastTaker >= 0 ? m_iPenLastTaker : penaltyCandidateTaker())
                   : -1;
  double dGoalieLine = penSign() * (PITCH_HALF_LENGTH - PEN_MAX_GOALIE_DIST_X);
  for (int i = 0; i < MS_MAX_PLAYERS; ++i)
  {
    PlayerState &p = m_world.aPlayers[i];
    if (!p.bActive || p.cSide != cSide)
      continue;
    if (i == iTaker)
    {
      if (!bTaken && (p.posPlayer - posBall).length() > TAKER_RADIUS)
        p.posPlayer = nearestEdge(posBall, TAKER_RADIUS, p.posPlayer);
    }
    else if (p.bGoalie && cSide == m_cPenTaker)
    {
      Vec posWait(penSign() * GOALIE_WAIT_X, p.posPlayer.dY > 0.0 ? GOALIE_WAIT_Y : -GOALIE_WAIT_Y);
      if ((p.posPlayer - posWait).length() > TAKER_RADIUS)
        p.posPlayer = nearestEdge(posWait, TAKER_RADIUS, p.posPlayer);
    }
    else if (p.bGoalie)
    {
      // only before the kick, and only towards the goal
      if (!bTaken && penSign() * (p.posPlayer.dX - dGoalieLine) < 0.0)
        p.posPlayer = Vec(dGoalieLine + penSign() * 1.5, 0.0);
    }
    else
    {
      double dRadius = CENTRE_CIRCLE - m_world.typeOf(p).dPlayerSize;
      if (p.posPlayer.length() > dRadius)
        p.posPlayer = nearestEdge(Vec(), dRadius, p.posPlayer);
    }
  }
}

} // namespace minisim
