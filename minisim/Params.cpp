/*
 * Supplies the player types and builds the three parameter messages that describe the server and
 * its players as text. The server message walks a constant table of keys and texts and swaps in
 * the running values for the settings that can differ between runs. The player type message takes
 * its numbers from a second constant table, after the kick noise has been adjusted to the server's
 * settings. Numbers that come from variables mostly pass through one formatter, so they share the
 * same short form. Nothing here keeps changing state, so the functions can be called in any order.
 */
#include "Params.h"

#include <cstdio>
#include <map>

namespace minisim {

namespace {

// Types drawn by the real server from seed 4242, so that runs are comparable with its recordings.
const PlayerType s_aTypes[MS_PLAYER_TYPES] = {
    {1.05, 45, 0.4, 5, 0.006, 0.3, 0.7, 0.1, 50, 1, 0.6},
    {1.05, 49.3075, 0.461714, 6.54285, 0.00528208, 0.3, 0.690561, 0.0905608, 66.69, 0.93324, 0.53324},
    {1.05, 44.3969, 0.361596, 4.03991, 0.00610052, 0.3, 0.78068, 0.18068, 50.4003, 0.998399, 0.598399},
    {1.05, 45.252, 0.362571, 4.06428, 0.00595799, 0.3, 0.756884, 0.156884, 81.2446, 0.875021, 0.475021},
    {1.05, 41.3253, 0.409508, 5.23771, 0.00661244, 0.3, 0.748781, 0.148781, 66.7111, 0.933156, 0.533156},
    {1.05, 46.6694, 0.414219, 5.35547, 0.00572176, 0.3, 0.660599, 0.0605988, 91.9856, 0.832058, 0.432058},
    {1.05, 50.7202, 0.37716, 4.42899, 0.00504664, 0.3, 0.758536, 0.158536, 61.1842, 0.955263, 0.555263},
    {1.05, 48.7609, 0.412801, 5.32002, 0.00537319, 0.3, 0.787147, 0.187147, 63.4994, 0.946003, 0.546003},
    {1.05, 44.3812, 0.339193, 3.47983, 0.00610313, 0.3, 0.7139, 0.1139, 96.6451, 0.81342, 0.41342},
    {1.05, 42.7652, 0.379148, 4.47869, 0.00637247, 0.3, 0.627303, 0.0273031, 94.0141, 0.823944, 0.423944},
    {1.05, 49.4489, 0.495463, 7.38657, 0.00525851, 0.3, 0.696313, 0.0963135, 83.9395, 0.864242, 0.464242},
    {1.05, 45.9097, 0.312816, 2.82041, 0.00584838, 0.3, 0.672799, 0.0727988, 53.0943, 0.987623, 0.587623},
    {1.05, 46.7787, 0.387656, 4.6914, 0.00570355, 0.3, 0.762859, 0.162859, 82.3668, 0.870533, 0.470533},
    {1.05, 42.5456, 0.394697, 4.86743, 0.00640907, 0.3, 0.623379, 0.0233791, 78.7925, 0.88483, 0.48483},
    {1.05, 47.1299, 0.429643, 5.74106, 0.00564501, 0.3, 0.727829, 0.127829, 52.7166, 0.989134, 0.589134},
    {1.05, 46.2904, 0.495465, 7.38662, 0.00578493, 0.3, 0.726541, 0.126541, 93.4121, 0.826352, 0.426352},
    {1.05, 46.2149, 0.465439, 6.63598, 0.00579751, 0.3, 0.667509, 0.0675088, 82.6337, 0.869465, 0.469465},
    {1.05, 43.0314, 0.378915, 4.47288, 0.00632809, 0.3, 0.704608, 0.104608, 68.585, 0.92566, 0.52566},
};

// One key with its value as ready-made text. Keeping text rather than numbers lets string settings
// carry their own quotation marks, as in "./", and sends each entry exactly as written here.
// Editing a value changes only what clients are told, and has no effect at all for a key that
// buildServerParamMessage overrides.
struct ParamText
{
  const char *szKey;
  const char *szValue;
};

// A table of data: the keys a version 9 client receives, with their texts, in the alphabetical
// order the server sends them.
const ParamText s_aServerParams[] = {
    {"audio_cut_dist", "50"},
    {"auto_mode", "0"},
    {"back_passes", "1"},
    {"ball_accel_max", "2.7"},
    {"ball_decay", "0.94"},
    {"ball_rand", "0.05"},
    {"ball_size", "0.085"},
    {"ball_speed_max", "3"},
    {"ball_weight", "0.2"},
    {"catch_ban_cycle", "5"},
    {"catch_probability", "1"},
    {"catchable_area_l", "1.2"},
    {"catchable_area_w", "1"},
    {"ckick_margin", "1"},
    {"clang_advice_win", "1"},
    {"clang_define_win", "1"},
    {"clang_del_win", "1"},
    {"clang_info_win", "1"},
    {"clang_mess_delay", "50"},
    {"clang_mess_per_cycle", "1"},
    {"clang_meta_win", "1"},
    {"clang_rule_win", "1"},
    {"clang_win_size", "300"},
    {"coach", "0"},
    {"coach_port", "6001"},
    {"coach_w_referee", "0"},
    {"connect_wait", "300"},
    {"control_radius", "2"},
    {"dash_power_rate", "0.006"},
    {"drop_ball_time", "100"},
    {"effort_dec", "0.005"},
    {"effort_dec_thr", "0.3"},
    {"effort_inc", "0.01"},
    {"effort_inc_thr", "0.6"},
    {"effort_init", "1"},
    {"effort_min", "0.6"},
    {"forbid_kick_off_offside", "1"},
    {"free_kick_faults", "1"},
    {"freeform_send_period", "20"},
    {"freeform_wait_period", "600"},
    {"fullstate_l", "0"},
    {"fullstate_r", "0"},
    {"game_log_compression", "0"},
    {"game_log_dated", "1"},
    {"game_log_dir", R"("./")"},
    {"game_log_fixed", "0"},
    {"game_log_fixed_name", R"("rcssserver")"},
    {"game_log_version", "6"},
    {"game_logging", "1"},
    {"game_over_wait", "100"},
    {"goal_width", "14.02"},
    {"goalie_max_moves", "2"},
    {"half_time", "300"},
    {"hear_decay", "1"},
    {"hear_inc", "1"},
    {"hear_max", "1"},
    {"inertia_moment", "5"},
    {"keepaway", "0"},
    {"keepaway_length", "20"},
    {"keepaway_log_dated", "1"},
    {"keepaway_log_dir", R"("./")"},
    {"keepaway_log_fixed", "0"},
    {"keepaway_log_fixed_name", R"("rcssserver")"},
    {"keepaway_logging", "1"},
    {"keepaway_start", "-1"},
    {"keepaway_width", "20"},
    {"kick_off_wait", "100"},
    {"kick_power_rate", "0.027"},
    {"kick_rand", "0.1"},
    {"kick_rand_factor_l", "1"},
    {"kick_rand_factor_r", "1"},
    {"kickable_margin", "0.7"},
    {"landmark_file", R"("~/.rcssserver-landmark.xml")"},
    {"log_date_format", R"("%Y%m%d%H%M%S-")"},
    {"log_times", "0"},
    {"max_goal_kicks", "3"},
    {"maxmoment", "180"},
    {"maxneckang", "90"},
    {"maxneckmoment", "180"},
    {"maxpower", "100"},
    {"minmoment", "-180"},
    {"minneckang", "-90"},
    {"minneckmoment", "-180"},
    {"minpower", "-100"},
    {"nr_extra_halfs", "2"},
    {"nr_normal_halfs", "2"},
    {"offside_active_area_size", "2.5"},
    {"offside_kick_margin", "9.15"},
    {"olcoach_port", "6002"},
    {"old_coach_hear", "0"},
    {"pen_allow_mult_kicks", "1"},
    {"pen_before_setup_wait", "10"},
    {"pen_coach_moves_players", "1"},
    {"pen_dist_x", "42.5"},
    {"pen_max_extra_kicks", "5"},
    {"pen_max_goalie_dist_x", "14"},
    {"pen_nr_kicks", "5"},
    {"pen_random_winner", "0"},
    {"pen_ready_wait", "10"},
    {"pen_setup_wait", "70"},
    {"pen_taken_wait", "150"},
    {"penalty_shoot_outs", "1"},
    {"player_accel_max", "1"},
    {"player_decay", "0.4"},
    {"player_rand", "0.1"},
    {"player_size", "0.3"},
    {"player_speed_max", "1.05"},
    {"player_weight", "60"},
    {"point_to_ban", "5"},
    {"point_to_duration", "20"},
    {"port", "6000"},
    {"prand_factor_l", "1"},
    {"prand_factor_r", "1"},
    {"profile", "0"},
    {"proper_goal_kicks", "0"},
    {"quantize_step", "0.1"},
    {"quantize_step_l", "0.01"},
    {"record_messages", "0"},
    {"recover_dec", "0.002"},
    {"recover_dec_thr", "0.3"},
    {"recover_init", "1"},
    {"recover_min", "0.5"},
    {"recv_step", "10"},
    {"say_coach_cnt_max", "128"},
    {"say_coach_msg_size", "128"},
    {"say_msg_size", "10"},
    {"send_comms", "0"},
    {"send_step", "150"},
    {"send_vi_step", "100"},
    {"sense_body_step", "100"},
    {"simulator_step", "100"},
    {"slow_down_factor", "1"},
    {"slowness_on_top_for_left_team", "1"},
    {"slowness_on_top_for_right_team", "1"},
    {"stamina_inc_max", "45"},
    {"stamina_max", "8000"},
    {"start_goal_l", "0"},
    {"start_goal_r", "0"},
    {"stopped_ball_vel", "0.01"},
    {"synch_micro_sleep", "1"},
    {"synch_mode", "0"},
    {"synch_offset", "60"},
    {"tackle_back_dist", "0"},
    {"tackle_cycles", "10"},
    {"tackle_dist", "2"},
    {"tackle_exponent", "6"},
    {"tackle_power_rate", "0.027"},
    {"tackle_width", "1.25"},
    {"team_actuator_noise", "0"},
    {"team_l_start", R"("")"},
    {"team_r_start", R"("")"},
    {"text_log_compression", "0"},
    {"text_log_dated", "1"},
    {"text_log_dir", R"("./")"},
    {"text_log_fixed", "0"},
    {"text_log_fixed_name", R"("rcssserver")"},
    {"text_logging", "1"},
    {"use_offside", "1"},
    {"verbose", "0"},
    {"visible_angle", "90"},
    {"visible_distance", "3"},
    {"wind_ang", "0"},
    {"wind_dir", "0"},
    {"wind_force", "0"},
    {"wind_none", "0"},
    {"wind_rand", "0"},
    {"wind_random", "0"},
};

} // namespace

// Returns a reference into the constant table, which stays valid for the whole run. Ids run from 0
// to MS_PLAYER_TYPES - 1.
const PlayerType &playerType(int iType)
{
  // An id outside the table, such as -1, falls back to type 0 instead of reading past the array.
  // The caller gets no sign of this, so an id that must be valid has to be checked beforehand.
  if (iType < 0 || iType >= MS_PLAYER_TYPES)
    iType = 0;
  return s_aTypes[iType];
}

// Gives the type as it applies under the current server settings. Use this rather than playerType
// wherever kick noise matters, because the raw table entry knows nothing of a server running
// without noise.
PlayerType playerTypeFor(int iType, const ServerParams &params)
{
  // A copy, so that clearing the kick noise below leaves the shared table unchanged for later
  // calls.
  PlayerType type = playerType(iType);
  // Exactly zero acts as the switch for noise off. Any other server value leaves the type's own
  // kick noise as it is, without scaling: a dKickRand of 0.05 changes nothing here.
  if (params.dKickRand == 0.0)
    type.dKickRand = 0.0;   // noise off removes the per-type kick noise as well
  return type;
}

// Uses %g, which keeps six significant digits and drops trailing zeros: 300.0 becomes "300" and
// 0.05 stays "0.05". The numbers in the type table have at most six significant digits, so they
// come out as written. From a million upwards the form changes to an exponent, so 1000000 becomes
// "1e+06" and 1234567 loses its last digit. Port numbers have at most five digits and are printed
// exactly.
std::string formatNumber(double d)
{
  char buf[64];
  std::snprintf(buf, sizeof(buf), "%g", d);
  return buf;
}

// Builds "(server_param (key value)(key value)...)" with no blanks between the entries. The table
// fixes which keys appear and in what order; params only replaces values.
std::string buildServerParamMessage(const ServerParams &params)
{
  // Settings whose real value is reported in place of the table's text. Each key must be spelled
  // as in s_aServerParams: the loop below looks up table keys only, so an entry here without a
  // table row would silently never be sent. A new run-time setting therefore needs a row in the
  // table and a line here. For example, a half of 1000 cycles is stored as 100 seconds and goes
  // out as (half_time 100) instead of the table's 300.
  std::map<std::string, std::string> overrides = {
    {"port", formatNumber(params.iPort)},
    {"coach_port", formatNumber(params.iCoachPort)},
    {"olcoach_port", formatNumber(params.iOlCoachPort)},
    {"half_time", formatNumber(params.dHalfTimeSeconds)},
    {"nr_normal_halfs", formatNumber(params.iNrNormalHalfs)},
    {"synch_mode", params.bSynchMode ? "1" : "0"},
    {"player_rand", formatNumber(params.dPlayerRand)},
    {"ball_rand", formatNumber(params.dBallRand)},
    {"kick_rand", formatNumber(params.dKickRand)},
    {"drop_ball_time", formatNumber(params.iDropBallTime)},
    {"kick_off_wait", formatNumber(params.iKickOffWait)},
    {"connect_wait", formatNumber(params.iConnectWait)},
  };
  std::string str = "(server_param ";
  // Walks the table and not the map, because the map holds only the few overridden keys, while the
  // message has to carry the full list.
  for (const ParamText &param : s_aServerParams)
  {
    auto it = overrides.find(param.szKey);
    str += "(";
    str += param.szKey;
    str += " ";
    str += (it != overrides.end()) ? it->second : std::string(param.szValue);
    str += ")";
  }
  str += ")";
  return str;
}

// Most of this message is fixed text; only pt_max, random_seed and subs_max are filled in, from
// the constants passed in that same order. The number of player types is written as a literal 18,
// so it has to be changed by hand together with MS_PLAYER_TYPES and the type table.
std::string buildPlayerParamMessage()
{
  // snprintf cuts whatever does not fit, so a text longer than 1023 characters would lose its end,
  // closing brackets included. Enlarge the buffer if many entries are added.
  char buf[1024];
  std::snprintf(buf, sizeof(buf),
                "(player_param (dash_power_rate_delta_max 0)(dash_power_rate_delta_min 0)"
                "(effort_max_delta_factor -0.004)(effort_min_delta_factor -0.004)"
                "(extra_stamina_delta_max 50)(extra_stamina_delta_min 0)"
                "(inertia_moment_delta_factor 25)(kick_rand_delta_factor 1)"
                "(kickable_margin_delta_max 0.1)(kickable_margin_delta_min -0.1)"
                "(new_dash_power_rate_delta_max 0.0008)(new_dash_power_rate_delta_min -0.0012)"
                "(new_stamina_inc_max_delta_factor -6000)(player_decay_delta_max 0.1)"
                "(player_decay_delta_min -0.1)(player_size_delta_factor -100)"
                "(player_speed_max_delta_max 0)(player_speed_max_delta_min 0)(player_types 18)"
                "(pt_max %d)(random_seed %d)(stamina_inc_max_delta_factor 0)(subs_max %d))",
                MS_PT_MAX, MS_TYPES_SEED, MS_SUBS_MAX);
  return buf;
}

// Describes one type as "(player_type (id N)(key value)...)". The id is printed as passed in,
// while the numbers come from a lookup that falls back to type 0, so pass an id within the table
// to keep the two in agreement.
std::string buildPlayerTypeMessage(int iType, const ServerParams &params)
{
  // Taken through playerTypeFor so that a server without kick noise also announces kick_rand 0 for
  // the type, in line with the kick_rand in its server_param message.
  const PlayerType type = playerTypeFor(iType, params);
  std::string str = "(player_type (id " + formatNumber(iType) + ")";
  // The order of this array is the order of the entries in the message. Each key is paired with
  // its field by hand, so a new field of PlayerType is not sent until it is added here.
  const std::pair<const char *, double> aValues[] = {
    {"player_speed_max", type.dPlayerSpeedMax}, {"stamina_inc_max", type.dStaminaIncMax},
    {"player_decay", type.dPlayerDecay},        {"inertia_moment", type.dInertiaMoment},
    {"dash_power_rate", type.dDashPowerRate},   {"player_size", type.dPlayerSize},
    {"kickable_margin", type.dKickableMargin},  {"kick_rand", type.dKickRand},
    {"extra_stamina", type.dExtraStamina},      {"effort_max", type.dEffortMax},
    {"effort_min", type.dEffortMin}};
  for (const auto &value : aValues)
    str += std::string("(") + value.first + " " + formatNumber(value.second) + ")";
  return str + ")";
}

} // namespace minisim
