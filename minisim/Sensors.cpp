/*
 * Turns the simulated world into the text messages a client receives: what one player sees, what
 * it feels of its own body, the unquantised view of the whole pitch, and the direction of a sound.
 * For a see message, the geometry of each object relative to the observer is worked out first,
 * then rounded and written into an entry that holds the full text and, for distant objects, vaguer
 * texts with their probabilities. Random draws happen afterwards, when the entries are joined, so
 * collecting them is repeatable for a given world. Nothing here changes the world; positions and
 * speeds are read as they stand at the call.
 */
#include "Sensors.h"
#include "FieldGeometry.h"

#include <cmath>
#include <cstdio>

namespace minisim {

namespace {

// The server's landmark table, written out as the server has it rather than
// made from the team's FieldGeometry.h: the flags are what the players
// localise from, so a slip in the team's geometry must show up as a wrong
// position in the tests, not be copied into the stand-in's world as well.
const Landmark s_aLandmarks[] = {
  {"(f c)", Vec(0, 0)},          {"(f c t)", Vec(0, -34)},       {"(f c b)", Vec(0, 34)},
  {"(f r t)", Vec(52.5, -34)},   {"(f r b)", Vec(52.5, 34)},     {"(f l t)", Vec(-52.5, -34)},
  {"(f l b)", Vec(-52.5, 34)},   {"(f g r b)", Vec(52.5, 7.01)}, {"(g r)", Vec(52.5, 0)},
  {"(f g r t)", Vec(52.5, -7.01)}, {"(f g l b)", Vec(-52.5, 7.01)}, {"(g l)", Vec(-52.5, 0)},
  {"(f g l t)", Vec(-52.5, -7.01)}, {"(f p r b)", Vec(36, 20.16)}, {"(f p r c)", Vec(36, 0)},
  {"(f p r t)", Vec(36, -20.16)}, {"(f p l b)", Vec(-36, 20.16)}, {"(f p l c)", Vec(-36, 0)},
  {"(f p l t)", Vec(-36, -20.16)}, {"(f t 0)", Vec(0, -39)},
  {"(f t r 10)", Vec(10, -39)},  {"(f t r 20)", Vec(20, -39)},   {"(f t r 30)", Vec(30, -39)},
  {"(f t r 40)", Vec(40, -39)},  {"(f t r 50)", Vec(50, -39)},   {"(f t l 10)", Vec(-10, -39)},
  {"(f t l 20)", Vec(-20, -39)}, {"(f t l 30)", Vec(-30, -39)},  {"(f t l 40)", Vec(-40, -39)},
  {"(f t l 50)", Vec(-50, -39)}, {"(f b 0)", Vec(0, 39)},
  {"(f b r 10)", Vec(10, 39)},   {"(f b r 20)", Vec(20, 39)},    {"(f b r 30)", Vec(30, 39)},
  {"(f b r 40)", Vec(40, 39)},   {"(f b r 50)", Vec(50, 39)},    {"(f b l 10)", Vec(-10, 39)},
  {"(f b l 20)", Vec(-20, 39)},  {"(f b l 30)", Vec(-30, 39)},   {"(f b l 40)", Vec(-40, 39)},
  {"(f b l 50)", Vec(-50, 39)},  {"(f r 0)", Vec(57.5, 0)},
  {"(f r t 10)", Vec(57.5, -10)}, {"(f r t 20)", Vec(57.5, -20)}, {"(f r t 30)", Vec(57.5, -30)},
  {"(f r b 10)", Vec(57.5, 10)}, {"(f r b 20)", Vec(57.5, 20)},  {"(f r b 30)", Vec(57.5, 30)},
  {"(f l 0)", Vec(-57.5, 0)},
  {"(f l t 10)", Vec(-57.5, -10)}, {"(f l t 20)", Vec(-57.5, -20)}, {"(f l t 30)", Vec(-57.5, -30)},
  {"(f l b 10)", Vec(-57.5, 10)}, {"(f l b 20)", Vec(-57.5, 20)}, {"(f l b 30)", Vec(-57.5, 30)},
};


double clamp01(double d)
{
  // NaN fails both comparisons and is returned unchanged.
  return d < 0.0 ? 0.0 : (d > 1.0 ? 1.0 : d);
}

std::string num(double d)
{
  return formatNumber(d);
}

// Directions are sent as integers, so a rounded -0.4 shows as "0".
std::string dirText(double dDeg)
{
  // The cast drops any fraction, so callers round or truncate first, whichever their message
  // needs. Going through int also turns a negative zero into a plain 0.
  return std::to_string(static_cast<int>(dDeg));
}

// The server's angle normalisation keeps -180 as it is.
double normalizeKeep(double dAng)
{
  // An infinite angle would keep the loops below running for ever, and NaN would pass through them
  // to the integer conversions of the callers.
  if (!std::isfinite(dAng))
    return 0.0;
  // Both comparisons are strict, so pi and -pi each stay as they are and a direction straight
  // behind can be sent as 180 or as -180.
  while (dAng > MS_PI)
    dAng -= 2.0 * MS_PI;
  while (dAng < -MS_PI)
    dAng += 2.0 * MS_PI;
  return dAng;
}

// Where an object stands relative to the observer, and how the observer sees it.
struct Sighting
{
  double dDist = 0.0;       // exact distance
  double dDirDeg = 0.0;     // rounded direction relative to the head
  // Radial speed divided by the exact distance, a ratio per cycle; the text builders multiply it
  // by the rounded distance to get a speed again.
  double dDistChg = 0.0;
  // Degrees per cycle.
  double dDirChg = 0.0;
  bool bInCone = false;
  // Close enough to be noticed although outside the cone; never set together with bInCone.
  bool bBehind = false;
};

Sighting sight(const PlayerState &obs, const WorldState &world, const Vec &pos, const Vec &vel)
{
  Sighting s;
  const double dHead = obs.angBody + obs.angNeck;
  const double dHalfCone =
      viewConeRad(obs.viewWidth, world.params.dVisibleAngle, obs.bSynchSee) * 0.5;
  const double dMaxDist = std::sqrt(PITCH_LENGTH * PITCH_LENGTH + PITCH_WIDTH * PITCH_WIDTH);
  Vec rel = pos - obs.posPlayer;
  s.dDist = rel.length();
  double dDirRad = normalizeKeep(rel.angle() - dHead);
  s.dDirDeg = std::rint(rad2deg(dDirRad));
  // The cone test takes the exact angle, not the rounded one, so an object just outside the edge
  // is not let in by rounding.
  s.bInCone = std::fabs(dDirRad) < dHalfCone && s.dDist < dMaxDist;
  s.bBehind = !s.bInCone && s.dDist <= world.params.dVisibleDistance;
  // On the observer's own spot there is no line of sight to divide by, and both changes stay zero.
  if (s.dDist > 0.0)
  {
    // e is the unit vector towards the object. The dot product with the relative velocity gives
    // the radial part, the cross product the sideways part.
    Vec e = rel / s.dDist;
    Vec dv = vel - obs.velPlayer;
    s.dDistChg = dv.dot(e) / s.dDist;
    s.dDirChg = rad2deg((dv.dY * e.dX - dv.dX * e.dY) / s.dDist);
  }
  return s;
}

// The four-value or two-value form of a flag or the ball (band A).
void fillBandA(SeeEntry &entry, const std::string &strName, const Sighting &s, double dDistQ,
               bool bLow)
{
  // Low quality sends the direction alone. strAlt stays empty, so renderSee has no choice to make
  // and draws nothing.
  if (bLow)
  {
    entry.strText = "(" + strName + " " + dirText(s.dDirDeg) + ")";
    return;
  }
  // The ratio is rounded before it is scaled, so the step of the sent value grows with distance:
  // 0.2 at distance 10, 0.8 at distance 40.
  double dDistChg = dDistQ * quantize(s.dDistChg, 0.02);
  // The test also catches -0.0, which would otherwise be printed as "-0".
  double dDirChg = s.dDirChg == 0.0 ? 0.0 : quantize(s.dDirChg, 0.1);
  std::string strBase = "(" + strName + " " + num(dDistQ) + " " + dirText(s.dDirDeg);
  entry.strText = strBase + " " + num(dDistChg) + " " + num(dDirChg) + ")";
  entry.strAlt = strBase + ")";
  // The short form without changes never appears up to 20, appears half the time at 30 and always
  // from 40 on.
  entry.dProbAlt = clamp01((dDistQ - 20.0) / 20.0);
}

// szName brings its own brackets, giving for example "((B) 2 170)", or "((B) 170)" in low quality.
// No changes and no alternative texts are given for such objects.
void fillBehind(SeeEntry &entry, const char *szName, const Sighting &s, double dDistQ, bool bLow)
{
  entry.bBehind = true;
  entry.strText = std::string("(") + szName + " " +
                  (bLow ? dirText(s.dDirDeg) : num(dDistQ) + " " + dirText(s.dDirDeg)) + ")";
}

std::string playerName(const WorldState &world, const PlayerState &p, bool bNumber)
{
  std::string str = "(p \"" + world.teamName(p.cSide) + "\"";
  if (bNumber)
  {
    str += " " + num(p.iUnum);
    // The goalie mark goes with the number, so the team-only form does not reveal the keeper.
    if (p.bGoalie)
      str += " goalie";
  }
  return str + ")";
}

void addLines(const WorldState &world, const PlayerState &obs, std::vector<SeeEntry> &entries)
{
  const double dHead = obs.angBody + obs.angNeck;
  const Vec pos = obs.posPlayer;
  struct LineDef
  {
    const char *szName;
    bool bVertical;      // a goal line, x = const
    double dCoord;
  };
  const LineDef aLines[] = {{"(l l)", true, -PITCH_HALF_LENGTH},
                            {"(l r)", true, PITCH_HALF_LENGTH},
                            {"(l t)", false, -PITCH_HALF_WIDTH},
                            {"(l b)", false, PITCH_HALF_WIDTH}};
  for (const LineDef &line : aLines)
  {
    double dOwn = line.bVertical ? pos.dX : pos.dY;
    // The outward normal, seen from the observer's side of the line.
    bool bPositive = dOwn < line.dCoord;
    double dNormal = line.bVertical ? (bPositive ? 0.0 : MS_PI) : (bPositive ? MS_PI / 2 : -MS_PI / 2);
    double dS = normalizeKeep(dNormal - dHead);
    // The ray runs parallel to the line or away from it. Leaving here also keeps the cosine below
    // above zero.
    if (std::fabs(dS) >= MS_PI / 2)
      continue;
    double dPerp = std::fabs(line.dCoord - dOwn);
    double dAlong = dPerp / std::cos(dS);
    Vec hit = pos + Vec::polar(dAlong, dHead);
    double dOther = line.bVertical ? hit.dY : hit.dX;
    double dLimit = line.bVertical ? PITCH_HALF_WIDTH : PITCH_HALF_LENGTH;
    // The ray meets the line's extension beyond the corner, not the line itself.
    if (std::fabs(dOther) > dLimit)
      continue;
    // Converts the angle to the normal into the angle to the line itself, with the sign opposite
    // to dS: -30 becomes 60, 30 becomes -60, and looking straight at the line gives 90.
    double dDir = std::rint(rad2deg(dS > 0.0 ? dS - MS_PI / 2 : dS + MS_PI / 2));
    SeeEntry entry;
    entry.category = SC_LINE;
    if (obs.viewQuality == VQ_LOW)
      entry.strText = std::string("(") + line.szName + " " + dirText(dDir) + ")";
    else
    {
      double dDist = quantizeDistance(std::fabs(dAlong), world.params.dQuantizeStepL, 0.1);
      entry.strText = std::string("(") + line.szName + " " + num(dDist) + " " + dirText(dDir) + ")";
    }
    entries.push_back(entry);
  }
}

} // namespace

// With the default rounding mode, rint takes exact halves to the even multiple, so 2.5 with step 1
// gives 2. The step must not be zero.
double quantize(double dValue, double dStep)
{
  return std::rint(dValue / dStep) * dStep;
}

// Rounding the logarithm makes the error grow in proportion to the distance. With both steps 0.1,
// a distance of 25 has logarithm 3.219, rounded to 3.2, which gives 24.53 and then 24.5. The small
// addend keeps the logarithm finite at distance zero, which comes out as 0.
double quantizeDistance(double dDist, double dLogStep, double dStep)
{
  return quantize(std::exp(quantize(std::log(dDist + 1e-10), dLogStep)), dStep);
}

// The table is static, so the pointer stays valid and the caller must not free it. piCount may be
// null.
const Landmark *landmarks(int *piCount)
{
  if (piCount != nullptr)
    *piCount = static_cast<int>(sizeof(s_aLandmarks) / sizeof(s_aLandmarks[0]));
  return s_aLandmarks;
}

// The order of the entries is landmarks, ball, players, lines, and renderSee keeps it. An index
// out of range or an inactive observer yields an empty list.
std::vector<SeeEntry> collectSeeEntries(const WorldState &world, int iObserver)
{
  std::vector<SeeEntry> entries;
  if (iObserver < 0 || iObserver >= MS_MAX_PLAYERS || !world.aPlayers[iObserver].bActive)
    return entries;
  const PlayerState &obs = world.aPlayers[iObserver];
  const bool bLow = obs.viewQuality == VQ_LOW;
  const ServerParams &params = world.params;

  for (const Landmark &lm : s_aLandmarks)
  {
    // Landmarks have zero velocity, so their changes come from the observer's own movement.
    Sighting s = sight(obs, world, lm.posLandmark, Vec());
    if (!s.bInCone && !s.bBehind)
      continue;
    double dDistQ = quantizeDistance(s.dDist, params.dQuantizeStepL, 0.1);
    SeeEntry entry;
    entry.category = SC_LANDMARK;
    // The character after the bracket tells a goal from a flag, as in "(g r)" and "(f c)"; an
    // unseen one nearby is reported by kind alone.
    if (s.bInCone)
      fillBandA(entry, std::string(lm.szName), s, dDistQ, bLow);
    else
      fillBehind(entry, lm.szName[1] == 'g' ? "(G)" : "(F)", s, dDistQ, bLow);
    entries.push_back(entry);
  }

  Sighting s = sight(obs, world, world.ball.posBall, world.ball.velBall);
  if (s.bInCone || s.bBehind)
  {
    // The ball and the players use the coarser logarithm step, so their distances are less exact
    // than those of the landmarks.
    double dDistQ = quantizeDistance(s.dDist, params.dQuantizeStep, params.dQuantizeStep);
    SeeEntry entry;
    entry.category = SC_BALL;
    if (s.bInCone)
      fillBandA(entry, "(b)", s, dDistQ, bLow);
    else
      fillBehind(entry, "(B)", s, dDistQ, bLow);
    entries.push_back(entry);
  }

  const double dHead = obs.angBody + obs.angNeck;
  for (int i = 0; i < MS_MAX_PLAYERS; ++i)
  {
    const PlayerState &p = world.aPlayers[i];
    if (i == iObserver || !p.bActive)
      continue;
    Sighting sp = sight(obs, world, p.posPlayer, p.velPlayer);
    if (!sp.bInCone && !sp.bBehind)
      continue;
    double dDistQ = quantizeDistance(sp.dDist, params.dQuantizeStep, params.dQuantizeStep);
    SeeEntry entry;
    entry.category = SC_PLAYER;
    entry.iPlayerIndex = i;
    if (!sp.bInCone)
    {
      fillBehind(entry, "(P)", sp, dDistQ, bLow);
      entries.push_back(entry);
      continue;
    }
    std::string strDir = dirText(sp.dDirDeg);
    std::string strPos = bLow ? strDir : num(dDistQ) + " " + strDir;
    entry.strAlt2 = "((p) " + strPos + ")";
    // Starts where the team-only form has become certain: at 50 half the sightings are anonymous
    // and the rest show the team, from 60 on all are anonymous.
    entry.dProbAlt2 = clamp01((dDistQ - 40.0) / 20.0);
    entry.strAlt = "(" + playerName(world, p, false) + " " + strPos + ")";
    entry.dProbAlt = clamp01((dDistQ - 20.0) / 20.0);
    if (bLow)
      entry.strText = "(" + playerName(world, p, true) + " " + strDir + ")";
    else
    {
      double dDistChg = dDistQ * quantize(sp.dDistChg, 0.02);
      double dDirChg = sp.dDirChg == 0.0 ? 0.0 : quantize(sp.dDirChg, 0.1);
      // Body and face are relative to the observer's head, like the direction to the player.
      double dBody = std::rint(rad2deg(normalizeKeep(p.angBody - dHead)));
      double dFace = std::rint(rad2deg(normalizeKeep(p.angBody + p.angNeck - dHead)));
      entry.strText = "(" + playerName(world, p, true) + " " + strPos + " " + num(dDistChg) +
                      " " + num(dDirChg) + " " + dirText(dBody) + " " + dirText(dFace) +
                      (p.iTackleExpires > 0 ? " t" : "") + ")";
    }
    entries.push_back(entry);
  }

  addLines(world, obs, entries);
  return entries;
}

// Tries the vaguest text first. With the bands set by collectSeeEntries an entry costs at most one
// draw, because strAlt is already certain wherever strAlt2 is possible. An empty list still gives
// a valid message with just the time.
std::string renderSee(int iTime, const std::vector<SeeEntry> &entries, const UniformSource &draw)
{
  std::string str = "(see " + num(iTime);
  for (const SeeEntry &entry : entries)
  {
    const std::string *pText = &entry.strText;
    // Draw only where the band leaves a choice, so that fixed sources stay in step.
    if (!entry.strAlt2.empty() && entry.dProbAlt2 > 0.0 &&
        (entry.dProbAlt2 >= 1.0 || draw() < entry.dProbAlt2))
      pText = &entry.strAlt2;
    else if (!entry.strAlt.empty() && entry.dProbAlt > 0.0 &&
             (entry.dProbAlt >= 1.0 || draw() < entry.dProbAlt))
      pText = &entry.strAlt;
    str += " " + *pText;
  }
  return str + ")";
}

std::string buildSee(const WorldState &world, int iObserver, const UniformSource &draw)
{
  return renderSee(world.iTime, collectSeeEntries(world, iObserver), draw);
}

// Unlike the see message, this checks only the index range, so an inactive player gets a message
// too.
std::string buildSenseBody(const WorldState &world, int iPlayer)
{
  if (iPlayer < 0 || iPlayer >= MS_MAX_PLAYERS)
    return std::string();
  const PlayerState &p = world.aPlayers[iPlayer];
  // The speed is rounded to 0.01, while stamina and effort are printed as they are.
  double dSpeed = quantize(p.velPlayer.length(), 0.01);
  // A resting player has no direction of movement and sends 0. Otherwise it is relative to the
  // head and cut towards zero, so 12.9 becomes 12.
  double dSpeedDir =
      p.velPlayer.isZero() ? 0.0 : std::trunc(rad2deg(normalizeKeep(p.velPlayer.angle() - p.angBody - p.angNeck)));
  double dHeadAngle = std::trunc(rad2deg(p.angNeck));
  char buf[1024];
  // The strings behind the c_str() calls are temporaries that live until this statement ends,
  // which covers the whole call. The arguments must stay in the order of the format, as nothing
  // but their types could reveal a swap.
  std::snprintf(buf, sizeof(buf),
                "(sense_body %d (view_mode %s %s) (stamina %s %s) (speed %s %s) (head_angle %s) "
                "(kick %d) (dash %d) (turn %d) (say %d) (turn_neck %d) (catch %d) (move %d) "
                "(change_view %d) (arm (movable 0) (expires 0) (target 0 0) (count 0)) "
                "(focus (target none) (count 0)) (tackle (expires %d) (count %d)))",
                world.iTime, viewQualityText(p.viewQuality), viewWidthText(p.viewWidth),
                num(p.dStamina).c_str(), num(p.dEffort).c_str(), num(dSpeed).c_str(),
                dirText(dSpeedDir).c_str(), dirText(dHeadAngle).c_str(), p.iKickCount, p.iDashCount,
                p.iTurnCount, p.iSayCount, p.iTurnNeckCount, p.iCatchCount, p.iMoveCount,
                p.iChangeViewCount, p.iTackleExpires, p.iTackleCount);
  return buf;
}

// Gives absolute positions and velocities without distance rounding or view limits; only the
// angles are rounded, to whole degrees. The neck angle is relative to the body.
std::string buildSeeGlobal(const WorldState &world)
{
  std::string str = "(see_global " + num(world.iTime) + " ((g r) " + num(PITCH_HALF_LENGTH) +
                    " 0) ((g l) " + num(-PITCH_HALF_LENGTH) + " 0)";
  const BallState &ball = world.ball;
  str += " ((b) " + num(ball.posBall.dX) + " " + num(ball.posBall.dY) + " " +
         num(ball.velBall.dX) + " " + num(ball.velBall.dY) + ")";
  for (const PlayerState &p : world.aPlayers)
  {
    if (!p.bActive)
      continue;
    str += " (" + playerName(world, p, true) + " " + num(p.posPlayer.dX) + " " +
           num(p.posPlayer.dY) + " " + num(p.velPlayer.dX) + " " + num(p.velPlayer.dY) + " " +
           num(std::rint(rad2deg(p.angBody))) + " " + num(std::rint(rad2deg(p.angNeck))) + ")";
  }
  return str + ")";
}

int hearDirection(const PlayerState &listener, const Vec &posSpeaker)
{
  Vec rel = posSpeaker - listener.posPlayer;
  return static_cast<int>(std::trunc(rad2deg(normalizeKeep(rel.angle() - listener.angBody))));
}

} // namespace minisim
