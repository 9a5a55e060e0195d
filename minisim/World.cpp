/*
 * Translates play modes and view settings from enum values to protocol words, play modes also back
 * again, and sorts play modes into groups. The functions keep no state and share one constant
 * table for both directions of the play mode translation. The view cone is also worked out here,
 * taking degrees and returning radians.
 */
#include "World.h"

namespace minisim {

namespace {
// Indexed by PlayModeT, so the order must match the enum; a mode added in just one of them shifts
// the names after it.
const char *const s_aPlayModeTexts[] = {
  "before_kick_off", "play_on",       "time_over",     "kick_off_l",    "kick_off_r",
  "kick_in_l",       "kick_in_r",     "free_kick_l",   "free_kick_r",   "corner_kick_l",
  "corner_kick_r",   "goal_kick_l",   "goal_kick_r",   "goal_l",        "goal_r",
  "drop_ball",       "penalty_setup_l", "penalty_setup_r", "penalty_ready_l",
  "penalty_ready_r", "penalty_taken_l", "penalty_taken_r", "penalty_miss_l",
  "penalty_miss_r",  "penalty_score_l", "penalty_score_r", "illegal"};
} // namespace

const char *playModeText(PlayModeT mode)
{
  // The range check keeps a stray value from indexing outside the table.
  if (mode < PM_BEFORE_KICK_OFF || mode > PM_ILLEGAL)
    mode = PM_ILLEGAL;
  return s_aPlayModeTexts[mode];
}

PlayModeT playModeFromText(const std::string &str)
{
  // The loop may stop before PM_ILLEGAL, since the text "illegal" and an unknown text give the
  // same result.
  for (int i = PM_BEFORE_KICK_OFF; i < PM_ILLEGAL; ++i)
    if (str == s_aPlayModeTexts[i])
      return static_cast<PlayModeT>(i);
  return PM_ILLEGAL;
}

bool isSetPlay(PlayModeT mode)
{
  switch (mode)
  {
    case PM_KICK_OFF_L: case PM_KICK_OFF_R: case PM_KICK_IN_L: case PM_KICK_IN_R:
    case PM_FREE_KICK_L: case PM_FREE_KICK_R: case PM_CORNER_KICK_L: case PM_CORNER_KICK_R:
      return true;
    default:
      return false;
  }
}

bool isStoppage(PlayModeT mode)
{
  return mode == PM_GOAL_L || mode == PM_GOAL_R;
}

bool kickAllowed(PlayModeT mode)
{
  return mode != PM_BEFORE_KICK_OFF && mode != PM_TIME_OVER && !isStoppage(mode) &&
         mode != PM_ILLEGAL;
}

bool isPenaltyMode(PlayModeT mode)
{
  // Relies on the penalty modes standing together in the enum.
  return mode >= PM_PENALTY_SETUP_L && mode <= PM_PENALTY_SCORE_R;
}

const char *viewWidthText(ViewWidthT width)
{
  return width == VW_NARROW ? "narrow" : width == VW_WIDE ? "wide" : "normal";
}

const char *viewQualityText(ViewQualityT quality)
{
  return quality == VQ_LOW ? "low" : "high";
}

double viewConeRad(ViewWidthT width, double dVisibleAngleDeg, bool bSynchSee)
{
  // With bSynchSee the cone is fixed and dVisibleAngleDeg is ignored; otherwise 90 degrees gives
  // 45, 90 or 180.
  if (bSynchSee)
    return deg2rad(width == VW_NARROW ? 60.0 : width == VW_WIDE ? 180.0 : 120.0);
  double dFactor = width == VW_NARROW ? 0.5 : width == VW_WIDE ? 2.0 : 1.0;
  return deg2rad(dVisibleAngleDeg * dFactor);
}

} // namespace minisim
