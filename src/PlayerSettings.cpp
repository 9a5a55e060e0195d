/*
 * Binds each tuning field of the settings object to the text name it is set by, handing the
 * field's address to the base class.
 */
#include "PlayerSettings.h"

// The base is built first and the in-class defaults are filled in before this body runs, so every
// address handed over already points to a usable value. The addresses are those of this object's
// own members and hold only while it lives.
PlayerSettings::PlayerSettings( ) : GenericValues( "PlayerSettings" )
{
  // Double, int and bool fields go through the same call, with only the pointer to tell the type.
  addSetting( "player_conf_thr", &dPlayerConfThr );
  addSetting( "player_high_conf_thr", &dPlayerHighConfThr );
  addSetting( "ball_conf_thr", &dBallConfThr );
  addSetting( "player_dist_tolerance", &dPlayerDistTolerance );
  // The text name need not match the field's name; renaming the field leaves the settings name as
  // it is.
  addSetting( "player_when_to_turn", &dPlayerWhenToTurnAngle );
  addSetting( "player_when_to_kick", &dPlayerWhenToKick );
  addSetting( "player_when_to_intercept", &iPlayerWhenToIntercept );
  addSetting( "clear_ball_dist", &dClearBallDist );
  addSetting( "clear_ball_opp_max_dist", &dClearBallOppMaxDist );
  addSetting( "clear_ball_side_angle", &dClearBallToSideAngle );
  addSetting( "cone_width", &dConeWidth );
  addSetting( "pass_end_speed", &dPassEndSpeed );
  addSetting( "fast_pass_end_speed", &dFastPassEndSpeed );
  addSetting( "pass_extra_x", &dPassExtraX );
  addSetting( "wait_no_see", &dFractionWaitNoSee );
  addSetting( "wait_see_begin", &dFractionWaitSeeBegin );
  addSetting( "wait_see_end", &dFractionWaitSeeEnd );
  addSetting( "mark_distance", &dMarkDistance );
  addSetting( "strat_area_radius", &dStratAreaRadius );
  addSetting( "shoot_risk_prob", &dShootRiskProbability );
  addSetting( "cycles_catch_wait", &iCyclesCatchWait );
  addSetting( "server_time_out", &iServerTimeOut );
  addSetting( "dribble_ang_thr", &dDribbleAngThr );
  addSetting( "turn_with_ball_ang_thr", &dTurnWithBallAngThr );
  addSetting( "turn_with_ball_freeze_thr", &dTurnWithBallFreezeThr );
  addSetting( "initial_formation", &iInitialFormation );
  addSetting( "max_y_percentage", &dMaxYPercentage );
  addSetting( "idle", &bIdle );
}
