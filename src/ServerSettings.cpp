/*
 * Ties the server's parameter names to member variables, so that a setting arriving as text can be
 * stored by name. The constructor fills the name table of the base class GenericValues; setValue
 * and readValues then let the base do the storing. One member, dMaximalKickDist, is derived from
 * three others, so the writers here that can change one of the three finish with
 * recomputeMaximalKickDist. The HeteroPlayerSettings part works on the values of one player type:
 * it computes the speed its dashes can reach and prints its values as a table row.
 */
#include "ServerSettings.h"

#include <algorithm>
#include "Logger.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <iomanip>

ServerSettings::ServerSettings( ) : GenericValues( "ServerSettings" )
{
  // The sum is built from the values the members hold when the constructor body starts, so the
  // three summands must be initialised before that. Without this call the distance would stay
  // unset until the first setter or read.
  recomputeMaximalKickDist( );

  // Registration order is the order of a written file.
  addSetting( "goal_width", &dGoalWidth );
  addSetting( "player_size", &dPlayerSize );
  addSetting( "player_decay", &dPlayerDecay );
  addSetting( "player_rand", &dPlayerRand );
  addSetting( "player_weight", &dPlayerWeight );
  addSetting( "player_speed_max", &dPlayerSpeedMax );
  addSetting( "player_accel_max", &dPlayerAccelMax );
  addSetting( "stamina_max", &dStaminaMax );
  addSetting( "stamina_inc_max", &dStaminaIncMax );
  addSetting( "recover_dec_thr", &dRecoverDecThr );
  addSetting( "recover_dec", &dRecoverDec );
  addSetting( "recover_min", &dRecoverMin );
  addSetting( "effort_dec_thr", &dEffortDecThr );
  addSetting( "effort_dec", &dEffortDec );
  addSetting( "effort_inc_thr", &dEffortIncThr );
  addSetting( "effort_inc", &dEffortInc );
  addSetting( "effort_min", &dEffortMin );
  addSetting( "hear_max", &iHearMax );
  addSetting( "hear_inc", &iHearInc );
  addSetting( "hear_decay", &iHearDecay );
  addSetting( "inertia_moment", &dInertiaMoment );
  addSetting( "sense_body_step", &iSenseBodyStep );
  addSetting( "catchable_area_l", &dCatchableAreaL );
  addSetting( "catchable_area_w", &dCatchableAreaW );
  addSetting( "min_catch_angle", &dMinCatchAngle );
  addSetting( "max_catch_angle", &dMaxCatchAngle );
  addSetting( "catch_probability", &dCatchProbability );
  addSetting( "catch_ban_cycle", &iCatchBanCycle );
  addSetting( "goalie_max_moves", &iGoalieMaxMoves );
  addSetting( "ball_size", &dBallSize );
  addSetting( "ball_decay", &dBallDecay );
  addSetting( "ball_rand", &dBallRand );
  addSetting( "ball_weight", &dBallWeight );
  addSetting( "ball_speed_max", &dBallSpeedMax );
  addSetting( "ball_accel_max", &dBallAccelMax );
  addSetting( "wind_force", &dWindForce );
  addSetting( "wind_dir", &dWindDir );
  addSetting( "wind_rand", &dWindRand );
  addSetting( "wind_random", &bWindRandom );
  addSetting( "kickable_margin", &dKickableMargin );
  addSetting( "ckick_margin", &dCkickMargin );
  addSetting( "dash_power_rate", &dDashPowerRate );
  addSetting( "kick_power_rate", &dKickPowerRate );
  addSetting( "kick_rand", &dKickRand );
  addSetting( "visible_angle", &dVisibleAngle );
  addSetting( "audio_cut_dist", &dAudioCutDist );
  addSetting( "quantize_step", &dQuantizeStep );
  addSetting( "quantize_step_l", &dQuantizeStepL );
  addSetting( "maxpower", &iMaxPower );
  addSetting( "minpower", &iMinPower );
  addSetting( "maxmoment", &iMaxMoment );
  addSetting( "minmoment", &iMinMoment );
  addSetting( "maxneckmoment", &iMaxNeckMoment );
  addSetting( "minneckmoment", &iMinNeckMoment );
  addSetting( "maxneckang", &iMaxNeckAng );
  addSetting( "minneckang", &iMinNeckAng );
  addSetting( "port", &iPort );
  addSetting( "coach_port", &iCoachPort );
  addSetting( "ol_coach_port", &iOlCoachPort );
  addSetting( "say_coach_cnt_max", &iSayCoachCntMax );
  addSetting( "say_coach_msg_size", &iSayCoachMsgSize );
  addSetting( "clang_win_size", &iClangWinSize );
  addSetting( "clang_define_win", &iClangDefineWin );
  addSetting( "clang_meta_win", &iClangMetaWin );
  addSetting( "clang_advice_win", &iClangAdviceWin );
  addSetting( "clang_info_win", &iClangInfoWin );
  addSetting( "clang_mess_delay", &iClangMessDelay );
  addSetting( "clang_mess_per_cycle", &iClangMessPerCycle );
  addSetting( "send_vi_step", &iSendViStep );
  addSetting( "simulator_step", &iSimulatorStep );
  addSetting( "send_step", &iSendStep );
  addSetting( "recv_step", &iRecvStep );
  addSetting( "half_time", &iHalfTime );
  addSetting( "drop_ball_time", &iDropBallTime );
  addSetting( "say_msg_size", &iSayMsgSize );
  addSetting( "use_offside", &bUseOffside );
  addSetting( "offside_active_area_size", &dOffsideActiveAreaSize );
  addSetting( "forbid_kick_off_offside", &bForbidKickOffOffside );
  addSetting( "offside_kick_margin", &dOffsideKickMargin );
  addSetting( "verbose", &bVerbose );
  addSetting( "record_version", &iRecordVersion );
  addSetting( "record_log", &bRecordLog );
  addSetting( "send_log", &bSendLog );
  addSetting( "log_times", &bLogTimes );
  addSetting( "log_file", strLogFile );
  addSetting( "synch_mode", &bSynchMode );
  addSetting( "fullstate_l", &bFullStateL );
  addSetting( "fullstate_r", &bFullStateR );
  addSetting( "player_types", &iPlayerTypes );
  addSetting( "subs_max", &iSubsMax );
  addSetting( "pt_max", &iPtMax );
  addSetting( "player_speed_max_delta_min", &dPlayerSpeedMaxDeltaMin );
  addSetting( "player_speed_max_delta_max", &dPlayerSpeedMaxDeltaMax );
  addSetting( "stamina_inc_max_delta_factor", &dStaminaIncMaxDeltaFactor );
  addSetting( "player_decay_delta_min", &dPlayerDecayDeltaMin );
  addSetting( "player_decay_delta_max", &dPlayerDecayDeltaMax );
  addSetting( "inertia_moment_delta_factor", &dInertiaMomentDeltaFactor );
  addSetting( "dash_power_rate_delta_min", &dDashPowerRateDeltaMin );
  addSetting( "dash_power_rate_delta_max", &dDashPowerRateDeltaMax );
  addSetting( "player_size_delta_factor", &dPlayerSizeDeltaFactor );
  addSetting( "kickable_margin_delta_min", &dKickableMarginDeltaMin );
  addSetting( "kickable_margin_delta_max", &dKickableMarginDeltaMax );
  addSetting( "kick_rand_delta_factor", &dKickRandDeltaFactor );
  addSetting( "extra_stamina_delta_min", &dExtraStaminaDeltaMin );
  addSetting( "extra_stamina_delta_max", &dExtraStaminaDeltaMax );
  addSetting( "effort_max_delta_factor", &dEffortMaxDeltaFactor );
  addSetting( "effort_min_delta_factor", &dEffortMinDeltaFactor );
  addSetting( "new_dash_power_rate_delta_min", &dNewDashPowerRateDeltaMin );
  addSetting( "new_dash_power_rate_delta_max", &dNewDashPowerRateDeltaMax );
  addSetting( "new_stamina_inc_max_delta_factor",
              &dNewStaminaIncMaxDeltaFactor );
  addSetting( "pen_dist_x", &dPenDistX );
  // The key and the member order their words differently; the key is what a message or file must
  // contain.
  addSetting( "pen_goalie_max_dist_x", &dPenMaxGoalieDistX );
  addSetting( "pen_allow_mult_kicks", &bPenAllowMultKicks );
  addSetting( "tackle_dist", &dTackleDist );
  addSetting( "tackle_back_dist", &dTackleBackDist );
  addSetting( "tackle_width", &dTackleWidth );
  addSetting( "tackle_exponent", &dTackleExponent );
  addSetting( "tackle_cycles", &iTackleCycles );
  addSetting( "tackle_power_rate", &dTacklePowerRate );
  addSetting( "back_dash_rate", &dBackDashRate );
  addSetting( "side_dash_rate", &dSideDashRate );
  addSetting( "effort_max", &dEffortMax );
  addSetting( "slow_down_factor", &iSlowDownFactor );
  addSetting( "visible_distance", &dVisibleDistance );
  addSetting( "extra_stamina", &dExtraStamina );
  addSetting( "stamina_capacity", &dStaminaCapacity );
  // Registered under its member name although it is derived. A value stored under this key does
  // not last: setValue and readValues recompute the sum after the base class has stored its input.
  addSetting( "dMaximalKickDist", &dMaximalKickDist );
}

// Product of the two settings, limited to the range of int instead of wrapping. For example 300 *
// 100 gives 30000, while 3000000 * 1000 would be 3000000000 and comes back as INT_MAX.
int ServerSettings::getHalfTimeTimesStep( ) const
{
  // The cast must come before the multiplication: two ints would be multiplied as int, and the
  // overflow would happen before the range tests below could see it.
  long long lProduct = static_cast<long long>( iHalfTime ) * iSimulatorStep;
  if( lProduct > INT_MAX )
    return INT_MAX;
  if( lProduct < INT_MIN )
    return INT_MIN;
  return static_cast<int>( lProduct );
}

// Sets one value by its key. The distance is recomputed whichever key was given and even when the
// base reports failure; this costs one addition of three members and spares a test for the keys
// that matter.
bool ServerSettings::setValue( const char *strName, const char *strValue )
{
  bool bResult = GenericValues::setValue( strName, strValue );
  recomputeMaximalKickDist( );
  return bResult;
}

bool ServerSettings::readValues( const char *strFile, const char *strSeparator )
{
  bool bResult = GenericValues::readValues( strFile, strSeparator );
  // Done once after the whole file, so the order of the keys in it does not matter. It also runs
  // on a false result, so that the sum fits whatever the summands hold by then.
  recomputeMaximalKickDist( );
  return bResult;
}

// Stores the value as given, without a range check, so the result is true for every input.
// Assigning dPlayerSize directly instead would leave dMaximalKickDist at its old value.
bool ServerSettings::setPlayerSize( double v )
{
  dPlayerSize = v;
  recomputeMaximalKickDist( );
  return true;
}

bool ServerSettings::setBallSize( double v )
{
  dBallSize = v;
  recomputeMaximalKickDist( );
  return true;
}

bool ServerSettings::setKickableMargin( double v )
{
  dKickableMargin = v;
  recomputeMaximalKickDist( );
  return true;
}

// Copies the name into the fixed array strLogFile, so the caller keeps ownership of str. A null
// pointer or a name that is too long gives false and leaves the previous name in place; an empty
// name is accepted.
bool ServerSettings::setLogFile( const char *str )
{
  if( str == nullptr )
    return false;
  size_t iLength = std::strlen( str );
  // The comparison is >= because the terminator needs a place too: a name of exactly sizeof(
  // strLogFile ) characters is refused, one character less just fits.
  if( iLength >= sizeof( strLogFile ) )
  {
    ERROR_LINE << "name of " << iLength << " characters is too long, at most "
               << sizeof( strLogFile ) - 1;
    return false;
  }
  // The extra byte is the terminator. memcpy requires that str does not overlap strLogFile.
  std::memcpy( strLogFile, str, iLength + 1 );
  return true;
}

void ServerSettings::recomputeMaximalKickDist( )
{
  // With a player size of 0.3, a margin of 0.7 and a ball size of 0.085 the distance is 1.085.
  dMaximalKickDist = dPlayerSize + dKickableMargin + dBallSize;
}

/************************* HeteroPlayerSettings ***************************/

double HeteroPlayerSettings::getTopSpeed( int iMaxPower ) const
{
  // a dash adds power * rate * effort; the speed decays by the share left
  // over each cycle, so the speed settles where the two are equal
  if( dPlayerDecay >= 1.0 )
    return dPlayerSpeedMax;
  // A speed v becomes v * decay + gain in each cycle, which stands still at gain / ( 1 - decay ).
  // With power 100, rate 0.006, effort 1 and decay 0.4 that is 0.6 / 0.6 = 1.0; with decay 0.5 it
  // would be 1.2, and a maximum of 1.05 would cap it. The test above keeps the divisor positive.
  return std::min( dPlayerSpeedMax, iMaxPower * dDashPowerRate * dEffortMax /
                                        ( 1.0 - dPlayerDecay ) );
}

// Prints the values as one line without headings, so the order of the calls is the only key to the
// columns.
void HeteroPlayerSettings::show( std::ostream &out ) const
{
  // std::left and setprecision stay in force on the stream after use, so the caller's state is
  // saved here and put back at the end.
  std::ios::fmtflags flags = out.flags( );
  std::streamsize    precision = out.precision( );

  // One value: left-adjusted in its field and followed by a blank.
  auto column = [&out]( double d, int iWidth, int iPrecision ) {
    // setw holds for the next output only and must be repeated for each value. It is a minimum
    // width: 0.12346 at precision 4 prints as 0.1235, six characters, and pushes a five-wide
    // column one place to the right.
    out << std::setw( iWidth ) << std::setprecision( iPrecision ) << d << " ";
  };
  // Written before any width or precision is set, so it appears in the caller's number format and
  // without padding.
  out << dPlayerSpeedMax << " ";
  out << std::left;
  column( dStaminaIncMax, 5, 4 );
  column( dPlayerDecay, 6, 4 );
  column( dInertiaMoment, 5, 4 );
  column( dDashPowerRate, 8, 4 );
  column( dPlayerSize, 3, 4 );
  column( dKickableMargin, 6, 4 );
  column( dKickRand, 6, 4 );
  column( dExtraStamina, 5, 3 );
  column( dEffortMax, 6, 4 );
  column( dEffortMin, 6, 4 );
  out << "\n";

  out.flags( flags );
  out.precision( precision );
}
