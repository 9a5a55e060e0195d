#include "PlayerSettings.h"

PlayerSettings::PlayerSettings( ) :
  GenericValues( "PlayerSettings" )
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

  addSetting( "player_conf_thr", &dPlayerConfThr );
  addSetting( "player_high_conf_thr", &dPlayerHighConfThr );
  addSetting( "ball_conf_thr", &dBallConfThr );
  addSetting( "player_dist_tolerance", &dPlayerDistTolerance );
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
