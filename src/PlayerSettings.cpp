#include "PlayerSettings.h"

// Number of the client's tuning parameters.
static const int PLAYER_SETTINGS_TOTAL = 28;

PlayerSettings::PlayerSettings( ) :
  GenericValues( "PlayerSettings", PLAYER_SETTINGS_TOTAL )
{
  dPlayerConfThr = 0.88;
  dPlayerHighConfThr = 0.92;
  dBallConfThr = 0.9;
  dPlayerDistTolerance = 7.5;
  dPlayerWhenToTurnAngle = 7.0;
  dPlayerWhenToKick = 0.85;
  iPlayerWhenToIntercept = 30;
  dClearBallDist = 5.0;
  dClearBallOppMaxDist = 30.0;
  dClearBallToSideAngle = 17.0;
  dConeWidth = 0.5;
  dPassEndSpeed = 1.2;
  dFastPassEndSpeed = 1.8;
  dPassExtraX = 0.0;
  dFractionWaitNoSee = 0.61;
  dFractionWaitSeeBegin = 0.7;
  dFractionWaitSeeEnd = 0.85;
  dMarkDistance = 5.0;
  dStratAreaRadius = 5.0;
  dShootRiskProbability = 0.88;
  iCyclesCatchWait = 20;
  iServerTimeOut = 9;
  dDribbleAngThr = 20.0;
  dTurnWithBallAngThr = 45.0;
  dTurnWithBallFreezeThr = 0.2;
  iInitialFormation = 2;
  dMaxYPercentage = 0.8;
  bIdle = false;

  addSetting( "player_conf_thr", &dPlayerConfThr, GENERIC_VALUE_DOUBLE );
  addSetting( "player_high_conf_thr", &dPlayerHighConfThr, GENERIC_VALUE_DOUBLE );
  addSetting( "ball_conf_thr", &dBallConfThr, GENERIC_VALUE_DOUBLE );
  addSetting( "player_dist_tolerance", &dPlayerDistTolerance, GENERIC_VALUE_DOUBLE );
  addSetting( "player_when_to_turn", &dPlayerWhenToTurnAngle, GENERIC_VALUE_DOUBLE );
  addSetting( "player_when_to_kick", &dPlayerWhenToKick, GENERIC_VALUE_DOUBLE );
  addSetting( "player_when_to_intercept", &iPlayerWhenToIntercept, GENERIC_VALUE_INTEGER );
  addSetting( "clear_ball_dist", &dClearBallDist, GENERIC_VALUE_DOUBLE );
  addSetting( "clear_ball_opp_max_dist", &dClearBallOppMaxDist, GENERIC_VALUE_DOUBLE );
  addSetting( "clear_ball_side_angle", &dClearBallToSideAngle, GENERIC_VALUE_DOUBLE );
  addSetting( "cone_width", &dConeWidth, GENERIC_VALUE_DOUBLE );
  addSetting( "pass_end_speed", &dPassEndSpeed, GENERIC_VALUE_DOUBLE );
  addSetting( "fast_pass_end_speed", &dFastPassEndSpeed, GENERIC_VALUE_DOUBLE );
  addSetting( "pass_extra_x", &dPassExtraX, GENERIC_VALUE_DOUBLE );
  addSetting( "wait_no_see", &dFractionWaitNoSee, GENERIC_VALUE_DOUBLE );
  addSetting( "wait_see_begin", &dFractionWaitSeeBegin, GENERIC_VALUE_DOUBLE );
  addSetting( "wait_see_end", &dFractionWaitSeeEnd, GENERIC_VALUE_DOUBLE );
  addSetting( "mark_distance", &dMarkDistance, GENERIC_VALUE_DOUBLE );
  addSetting( "strat_area_radius", &dStratAreaRadius, GENERIC_VALUE_DOUBLE );
  addSetting( "shoot_risk_prob", &dShootRiskProbability, GENERIC_VALUE_DOUBLE );
  addSetting( "cycles_catch_wait", &iCyclesCatchWait, GENERIC_VALUE_INTEGER );
  addSetting( "server_time_out", &iServerTimeOut, GENERIC_VALUE_INTEGER );
  addSetting( "dribble_ang_thr", &dDribbleAngThr, GENERIC_VALUE_DOUBLE );
  addSetting( "turn_with_ball_ang_thr", &dTurnWithBallAngThr, GENERIC_VALUE_DOUBLE );
  addSetting( "turn_with_ball_freeze_thr", &dTurnWithBallFreezeThr, GENERIC_VALUE_DOUBLE );
  addSetting( "initial_formation", &iInitialFormation, GENERIC_VALUE_INTEGER );
  addSetting( "max_y_percentage", &dMaxYPercentage, GENERIC_VALUE_DOUBLE );
  addSetting( "idle", &bIdle, GENERIC_VALUE_BOOLEAN );
}
