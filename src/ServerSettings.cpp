#include "ServerSettings.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <iomanip>

// Number of settings of the server's parameter table.
static const int SERVER_SETTINGS_TOTAL = 124;

ServerSettings::ServerSettings( ) :
  GenericValues( "ServerSettings", SERVER_SETTINGS_TOTAL )
{
  dGoalWidth = 14.02;
  dPlayerSize = 0.3;
  dPlayerDecay = 0.4;
  dPlayerRand = 0.1;
  dPlayerWeight = 60;
  dPlayerSpeedMax = 1.2;
  dPlayerAccelMax = 1;
  dStaminaMax = 4000;
  dStaminaIncMax = 45;
  dRecoverDecThr = 0.3;
  dRecoverDec = 0.002;
  dRecoverMin = 0.5;
  dEffortDecThr = 0.3;
  dEffortDec = 0.005;
  dEffortIncThr = 0.6;
  dEffortInc = 0.01;
  dEffortMin = 0.6;
  dEffortMax = 1;
  iHearMax = 2;
  iHearInc = 1;
  iHearDecay = 2;
  dInertiaMoment = 5;
  iSenseBodyStep = 100;
  dCatchableAreaL = 2;
  dCatchableAreaW = 1;
  dCatchProbability = 1;
  iCatchBanCycle = 5;
  iGoalieMaxMoves = 2;
  dBallSize = 0.085;
  dBallDecay = 0.94;
  dBallRand = 0.05;
  dBallWeight = 0.2;
  dBallSpeedMax = 2.7;
  dBallAccelMax = 2.7;
  dWindForce = 0;
  dWindDir = 0;
  dWindRand = 0;
  bWindRandom = false;
  dKickableMargin = 0.7;
  dCkickMargin = 1;
  dDashPowerRate = 0.006;
  dKickPowerRate = 0.027;
  dKickRand = 0;
  dVisibleAngle = 90;
  dAudioCutDist = 50;
  dQuantizeStep = 0.1;
  dQuantizeStepL = 0.01;
  iMaxPower = 100;
  iMinPower = -100;
  iMaxMoment = 180;
  iMinMoment = -180;
  iMaxNeckMoment = 180;
  iMinNeckMoment = -180;
  iMaxNeckAng = 90;
  iMinNeckAng = -90;
  iPort = 6000;
  iCoachPort = 6001;
  iOlCoachPort = 6002;
  iSayCoachCntMax = 128;
  iSayCoachMsgSize = 128;
  iClangWinSize = 300;
  iClangDefineWin = 1;
  iClangMetaWin = 1;
  iClangAdviceWin = 1;
  iClangInfoWin = 1;
  iClangMessDelay = 50;
  iClangMessPerCycle = 1;
  iSendViStep = 100;
  iSimulatorStep = 100;
  iSendStep = 150;
  iRecvStep = 10;
  iHalfTime = 300;
  iDropBallTime = 200;
  iSayMsgSize = 512;
  bUseOffside = true;
  dOffsideActiveAreaSize = 5;
  bForbidKickOffOffside = true;
  dOffsideKickMargin = 9.15;
  bVerbose = false;
  iRecordVersion = 3;
  bRecordLog = true;
  bSendLog = true;
  bLogTimes = false;
  std::snprintf( strLogFile, sizeof( strLogFile ), "%s", "server.log" );
  bSynchMode = false;
  bFullStateL = false;
  bFullStateR = false;
  iPlayerTypes = 7;
  iSubsMax = 3;
  iPtMax = 1;
  dPlayerSpeedMaxDeltaMin = 0;
  dPlayerSpeedMaxDeltaMax = 0;
  dStaminaIncMaxDeltaFactor = 0;
  dPlayerDecayDeltaMin = 0;
  dPlayerDecayDeltaMax = 0.2;
  dInertiaMomentDeltaFactor = 25;
  dDashPowerRateDeltaMin = 0;
  dDashPowerRateDeltaMax = 0;
  dPlayerSizeDeltaFactor = -100;
  dKickableMarginDeltaMin = 0;
  dKickableMarginDeltaMax = 0.2;
  dKickRandDeltaFactor = 0.5;
  dExtraStaminaDeltaMin = 0;
  dExtraStaminaDeltaMax = 100;
  dEffortMaxDeltaFactor = -0.002;
  dEffortMinDeltaFactor = -0.002;
  dNewDashPowerRateDeltaMin = 0;
  dNewDashPowerRateDeltaMax = 0.002;
  dNewStaminaIncMaxDeltaFactor = -100000;
  iSlowDownFactor = 1;
  dVisibleDistance = 3;
  dExtraStamina = 0;
  dPenDistX = 11;
  dPenMaxGoalieDistX = 4;
  bPenAllowMultKicks = false;
  dTackleDist = 2;
  dTackleBackDist = 0.5;
  dTackleWidth = 1;
  dTackleExponent = 6;
  iTackleCycles = 10;
  dTacklePowerRate = 0.027;
  dBackDashRate = 0.7;
  dSideDashRate = 0.4;
  dMaximalKickDist = 0.0; // derived, computed below

  recomputeMaximalKickDist();

  // Registration order is the order of a written file.
  addSetting( "goal_width", &dGoalWidth, GENERIC_VALUE_DOUBLE );
  addSetting( "player_size", &dPlayerSize, GENERIC_VALUE_DOUBLE );
  addSetting( "player_decay", &dPlayerDecay, GENERIC_VALUE_DOUBLE );
  addSetting( "player_rand", &dPlayerRand, GENERIC_VALUE_DOUBLE );
  addSetting( "player_weight", &dPlayerWeight, GENERIC_VALUE_DOUBLE );
  addSetting( "player_speed_max", &dPlayerSpeedMax, GENERIC_VALUE_DOUBLE );
  addSetting( "player_accel_max", &dPlayerAccelMax, GENERIC_VALUE_DOUBLE );
  addSetting( "stamina_max", &dStaminaMax, GENERIC_VALUE_DOUBLE );
  addSetting( "stamina_inc_max", &dStaminaIncMax, GENERIC_VALUE_DOUBLE );
  addSetting( "recover_dec_thr", &dRecoverDecThr, GENERIC_VALUE_DOUBLE );
  addSetting( "recover_dec", &dRecoverDec, GENERIC_VALUE_DOUBLE );
  addSetting( "recover_min", &dRecoverMin, GENERIC_VALUE_DOUBLE );
  addSetting( "effort_dec_thr", &dEffortDecThr, GENERIC_VALUE_DOUBLE );
  addSetting( "effort_dec", &dEffortDec, GENERIC_VALUE_DOUBLE );
  addSetting( "effort_inc_thr", &dEffortIncThr, GENERIC_VALUE_DOUBLE );
  addSetting( "effort_inc", &dEffortInc, GENERIC_VALUE_DOUBLE );
  addSetting( "effort_min", &dEffortMin, GENERIC_VALUE_DOUBLE );
  addSetting( "hear_max", &iHearMax, GENERIC_VALUE_INTEGER );
  addSetting( "hear_inc", &iHearInc, GENERIC_VALUE_INTEGER );
  addSetting( "hear_decay", &iHearDecay, GENERIC_VALUE_INTEGER );
  addSetting( "inertia_moment", &dInertiaMoment, GENERIC_VALUE_DOUBLE );
  addSetting( "sense_body_step", &iSenseBodyStep, GENERIC_VALUE_INTEGER );
  addSetting( "catchable_area_l", &dCatchableAreaL, GENERIC_VALUE_DOUBLE );
  addSetting( "catchable_area_w", &dCatchableAreaW, GENERIC_VALUE_DOUBLE );
  addSetting( "catch_probability", &dCatchProbability, GENERIC_VALUE_DOUBLE );
  addSetting( "catch_ban_cycle", &iCatchBanCycle, GENERIC_VALUE_INTEGER );
  addSetting( "goalie_max_moves", &iGoalieMaxMoves, GENERIC_VALUE_INTEGER );
  addSetting( "ball_size", &dBallSize, GENERIC_VALUE_DOUBLE );
  addSetting( "ball_decay", &dBallDecay, GENERIC_VALUE_DOUBLE );
  addSetting( "ball_rand", &dBallRand, GENERIC_VALUE_DOUBLE );
  addSetting( "ball_weight", &dBallWeight, GENERIC_VALUE_DOUBLE );
  addSetting( "ball_speed_max", &dBallSpeedMax, GENERIC_VALUE_DOUBLE );
  addSetting( "ball_accel_max", &dBallAccelMax, GENERIC_VALUE_DOUBLE );
  addSetting( "wind_force", &dWindForce, GENERIC_VALUE_DOUBLE );
  addSetting( "wind_dir", &dWindDir, GENERIC_VALUE_DOUBLE );
  addSetting( "wind_rand", &dWindRand, GENERIC_VALUE_DOUBLE );
  addSetting( "wind_random", &bWindRandom, GENERIC_VALUE_BOOLEAN );
  addSetting( "kickable_margin", &dKickableMargin, GENERIC_VALUE_DOUBLE );
  addSetting( "ckick_margin", &dCkickMargin, GENERIC_VALUE_DOUBLE );
  addSetting( "dash_power_rate", &dDashPowerRate, GENERIC_VALUE_DOUBLE );
  addSetting( "kick_power_rate", &dKickPowerRate, GENERIC_VALUE_DOUBLE );
  addSetting( "kick_rand", &dKickRand, GENERIC_VALUE_DOUBLE );
  addSetting( "visible_angle", &dVisibleAngle, GENERIC_VALUE_DOUBLE );
  addSetting( "audio_cut_dist", &dAudioCutDist, GENERIC_VALUE_DOUBLE );
  addSetting( "quantize_step", &dQuantizeStep, GENERIC_VALUE_DOUBLE );
  addSetting( "quantize_step_l", &dQuantizeStepL, GENERIC_VALUE_DOUBLE );
  addSetting( "maxpower", &iMaxPower, GENERIC_VALUE_INTEGER );
  addSetting( "minpower", &iMinPower, GENERIC_VALUE_INTEGER );
  addSetting( "maxmoment", &iMaxMoment, GENERIC_VALUE_INTEGER );
  addSetting( "minmoment", &iMinMoment, GENERIC_VALUE_INTEGER );
  addSetting( "maxneckmoment", &iMaxNeckMoment, GENERIC_VALUE_INTEGER );
  addSetting( "minneckmoment", &iMinNeckMoment, GENERIC_VALUE_INTEGER );
  addSetting( "maxneckang", &iMaxNeckAng, GENERIC_VALUE_INTEGER );
  addSetting( "minneckang", &iMinNeckAng, GENERIC_VALUE_INTEGER );
  addSetting( "port", &iPort, GENERIC_VALUE_INTEGER );
  addSetting( "coach_port", &iCoachPort, GENERIC_VALUE_INTEGER );
  addSetting( "ol_coach_port", &iOlCoachPort, GENERIC_VALUE_INTEGER );
  addSetting( "say_coach_cnt_max", &iSayCoachCntMax, GENERIC_VALUE_INTEGER );
  addSetting( "say_coach_msg_size", &iSayCoachMsgSize, GENERIC_VALUE_INTEGER );
  addSetting( "clang_win_size", &iClangWinSize, GENERIC_VALUE_INTEGER );
  addSetting( "clang_define_win", &iClangDefineWin, GENERIC_VALUE_INTEGER );
  addSetting( "clang_meta_win", &iClangMetaWin, GENERIC_VALUE_INTEGER );
  addSetting( "clang_advice_win", &iClangAdviceWin, GENERIC_VALUE_INTEGER );
  addSetting( "clang_info_win", &iClangInfoWin, GENERIC_VALUE_INTEGER );
  addSetting( "clang_mess_delay", &iClangMessDelay, GENERIC_VALUE_INTEGER );
  addSetting( "clang_mess_per_cycle", &iClangMessPerCycle, GENERIC_VALUE_INTEGER );
  addSetting( "send_vi_step", &iSendViStep, GENERIC_VALUE_INTEGER );
  addSetting( "simulator_step", &iSimulatorStep, GENERIC_VALUE_INTEGER );
  addSetting( "send_step", &iSendStep, GENERIC_VALUE_INTEGER );
  addSetting( "recv_step", &iRecvStep, GENERIC_VALUE_INTEGER );
  addSetting( "half_time", &iHalfTime, GENERIC_VALUE_INTEGER );
  addSetting( "drop_ball_time", &iDropBallTime, GENERIC_VALUE_INTEGER );
  addSetting( "say_msg_size", &iSayMsgSize, GENERIC_VALUE_INTEGER );
  addSetting( "use_offside", &bUseOffside, GENERIC_VALUE_BOOLEAN );
  addSetting( "offside_active_area_size", &dOffsideActiveAreaSize, GENERIC_VALUE_DOUBLE );
  addSetting( "forbid_kick_off_offside", &bForbidKickOffOffside, GENERIC_VALUE_BOOLEAN );
  addSetting( "offside_kick_margin", &dOffsideKickMargin, GENERIC_VALUE_DOUBLE );
  addSetting( "verbose", &bVerbose, GENERIC_VALUE_BOOLEAN );
  addSetting( "record_version", &iRecordVersion, GENERIC_VALUE_INTEGER );
  addSetting( "record_log", &bRecordLog, GENERIC_VALUE_BOOLEAN );
  addSetting( "send_log", &bSendLog, GENERIC_VALUE_BOOLEAN );
  addSetting( "log_times", &bLogTimes, GENERIC_VALUE_BOOLEAN );
  addSetting( "log_file", strLogFile, GENERIC_VALUE_STRING, sizeof( strLogFile ) );
  addSetting( "synch_mode", &bSynchMode, GENERIC_VALUE_BOOLEAN );
  addSetting( "fullstate_l", &bFullStateL, GENERIC_VALUE_BOOLEAN );
  addSetting( "fullstate_r", &bFullStateR, GENERIC_VALUE_BOOLEAN );
  addSetting( "player_types", &iPlayerTypes, GENERIC_VALUE_INTEGER );
  addSetting( "subs_max", &iSubsMax, GENERIC_VALUE_INTEGER );
  addSetting( "pt_max", &iPtMax, GENERIC_VALUE_INTEGER );
  addSetting( "player_speed_max_delta_min", &dPlayerSpeedMaxDeltaMin, GENERIC_VALUE_DOUBLE );
  addSetting( "player_speed_max_delta_max", &dPlayerSpeedMaxDeltaMax, GENERIC_VALUE_DOUBLE );
  addSetting( "stamina_inc_max_delta_factor", &dStaminaIncMaxDeltaFactor, GENERIC_VALUE_DOUBLE );
  addSetting( "player_decay_delta_min", &dPlayerDecayDeltaMin, GENERIC_VALUE_DOUBLE );
  addSetting( "player_decay_delta_max", &dPlayerDecayDeltaMax, GENERIC_VALUE_DOUBLE );
  addSetting( "inertia_moment_delta_factor", &dInertiaMomentDeltaFactor, GENERIC_VALUE_DOUBLE );
  addSetting( "dash_power_rate_delta_min", &dDashPowerRateDeltaMin, GENERIC_VALUE_DOUBLE );
  addSetting( "dash_power_rate_delta_max", &dDashPowerRateDeltaMax, GENERIC_VALUE_DOUBLE );
  addSetting( "player_size_delta_factor", &dPlayerSizeDeltaFactor, GENERIC_VALUE_DOUBLE );
  addSetting( "kickable_margin_delta_min", &dKickableMarginDeltaMin, GENERIC_VALUE_DOUBLE );
  addSetting( "kickable_margin_delta_max", &dKickableMarginDeltaMax, GENERIC_VALUE_DOUBLE );
  addSetting( "kick_rand_delta_factor", &dKickRandDeltaFactor, GENERIC_VALUE_DOUBLE );
  addSetting( "extra_stamina_delta_min", &dExtraStaminaDeltaMin, GENERIC_VALUE_DOUBLE );
  addSetting( "extra_stamina_delta_max", &dExtraStaminaDeltaMax, GENERIC_VALUE_DOUBLE );
  addSetting( "effort_max_delta_factor", &dEffortMaxDeltaFactor, GENERIC_VALUE_DOUBLE );
  addSetting( "effort_min_delta_factor", &dEffortMinDeltaFactor, GENERIC_VALUE_DOUBLE );
  addSetting( "new_dash_power_rate_delta_min", &dNewDashPowerRateDeltaMin, GENERIC_VALUE_DOUBLE );
  addSetting( "new_dash_power_rate_delta_max", &dNewDashPowerRateDeltaMax, GENERIC_VALUE_DOUBLE );
  addSetting( "new_stamina_inc_max_delta_factor", &dNewStaminaIncMaxDeltaFactor, GENERIC_VALUE_DOUBLE );
  addSetting( "pen_dist_x", &dPenDistX, GENERIC_VALUE_DOUBLE );
  addSetting( "pen_goalie_max_dist_x", &dPenMaxGoalieDistX, GENERIC_VALUE_DOUBLE );
  addSetting( "pen_allow_mult_kicks", &bPenAllowMultKicks, GENERIC_VALUE_BOOLEAN );
  addSetting( "tackle_dist", &dTackleDist, GENERIC_VALUE_DOUBLE );
  addSetting( "tackle_back_dist", &dTackleBackDist, GENERIC_VALUE_DOUBLE );
  addSetting( "tackle_width", &dTackleWidth, GENERIC_VALUE_DOUBLE );
  addSetting( "tackle_exponent", &dTackleExponent, GENERIC_VALUE_DOUBLE );
  addSetting( "tackle_cycles", &iTackleCycles, GENERIC_VALUE_INTEGER );
  addSetting( "tackle_power_rate", &dTacklePowerRate, GENERIC_VALUE_DOUBLE );
  addSetting( "back_dash_rate", &dBackDashRate, GENERIC_VALUE_DOUBLE );
  addSetting( "side_dash_rate", &dSideDashRate, GENERIC_VALUE_DOUBLE );
  addSetting( "effort_max", &dEffortMax, GENERIC_VALUE_DOUBLE );
  addSetting( "slow_down_factor", &iSlowDownFactor, GENERIC_VALUE_INTEGER );
  addSetting( "visible_distance", &dVisibleDistance, GENERIC_VALUE_DOUBLE );
  addSetting( "extra_stamina", &dExtraStamina, GENERIC_VALUE_DOUBLE );
  addSetting( "dMaximalKickDist", &dMaximalKickDist, GENERIC_VALUE_DOUBLE );
}

int ServerSettings::getHalfTimeTimesStep() const
{
  long long lProduct = static_cast<long long>( iHalfTime ) * iSimulatorStep;
  if( lProduct > INT_MAX )
    return INT_MAX;
  if( lProduct < INT_MIN )
    return INT_MIN;
  return static_cast<int>( lProduct );
}

bool ServerSettings::setValue( const char *strName, const char *strValue )
{
  bool bResult = GenericValues::setValue( strName, strValue );
  recomputeMaximalKickDist();
  return bResult;
}

bool ServerSettings::readValues( const char *strFile,
                                 const char *strSeparator )
{
  bool bResult = GenericValues::readValues( strFile, strSeparator );
  recomputeMaximalKickDist();
  return bResult;
}

bool ServerSettings::setPlayerSize( double v )
{
  dPlayerSize = v;
  recomputeMaximalKickDist();
  return true;
}

bool ServerSettings::setBallSize( double v )
{
  dBallSize = v;
  recomputeMaximalKickDist();
  return true;
}

bool ServerSettings::setKickableMargin( double v )
{
  dKickableMargin = v;
  recomputeMaximalKickDist();
  return true;
}

bool ServerSettings::setLogFile( const char *str )
{
  if( str == nullptr )
    return false;
  size_t iLength = std::strlen( str );
  if( iLength >= sizeof( strLogFile ) )
  {
    std::cerr << "(ServerSettings::setLogFile) name of " << iLength
              << " characters is too long, at most "
              << sizeof( strLogFile ) - 1 << std::endl;
    return false;
  }
  std::memcpy( strLogFile, str, iLength + 1 );
  return true;
}

void ServerSettings::recomputeMaximalKickDist( )
{
  dMaximalKickDist = dPlayerSize + dKickableMargin + dBallSize;
}

/************************* HeteroPlayerSettings ***************************/

void HeteroPlayerSettings::show( std::ostream &out ) const
{
  std::ios::fmtflags flags     = out.flags();
  std::streamsize    precision = out.precision();

  // One value: left-adjusted in its field and followed by a blank.
  auto column = [&out]( double d, int iWidth, int iPrecision ) {
    out << std::setw( iWidth ) << std::setprecision( iPrecision ) << d << " ";
  };
  out << dPlayerSpeedMax << " ";
  out << std::left;
  column( dStaminaIncMax,  5, 4 );
  column( dPlayerDecay,    6, 4 );
  column( dInertiaMoment,  5, 4 );
  column( dDashPowerRate,  8, 4 );
  column( dPlayerSize,     3, 4 );
  column( dKickableMargin, 6, 4 );
  column( dKickRand,       6, 4 );
  column( dExtraStamina,   5, 3 );
  column( dEffortMax,      6, 4 );
  column( dEffortMin,      6, 4 );
  out << "\n";

  out.flags( flags );
  out.precision( precision );
}
