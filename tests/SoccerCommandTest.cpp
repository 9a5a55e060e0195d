/*
 * Checks how a SoccerCommand is built, turned into the text the server reads, and printed for
 * debugging, and how a Feature stores one. Most rendering goes through render(), which hands
 * getCommandString a buffer and captures what reaches std::cerr, so a test can compare success,
 * text and error message together. Limits are applied when the text is made, from the settings
 * passed in, and not when the command is constructed; an overlong say message is the exception,
 * refused in the constructor. Rendering also changes the command, which is why the tests work on
 * copies or on named objects.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "ServerSettings.h"
#include "SoccerTypes.h"
#include "CaptureStream.h"

namespace {

// Comparisons such as < and > are false for NaN, so a range check that only asks whether a value
// lies beyond a limit would let it through. The dash NaN case demands a refusal.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// What one call of getCommandString left behind: its return value, the buffer read up to the
// terminator, and the error output.
struct Rendered {
  bool bOk;
  std::string strText;
  std::string strErr;
};

// Takes the command by reference because getCommandString writes to it: it stores the settings
// pointer and may reset a refused argument. Callers see those changes afterwards.
Rendered render(SoccerCommand &soc, ServerSettings *ss) {
  // The fill with 'x' leaves no terminator in the buffer, so an empty text after a failure shows
  // that the call itself ended the string.
  std::vector<char> buf(MAX_COMMAND_STRING, 'x');  // exact size for the sanitizer
  CaptureStream capture(std::cerr);
  bool bOk = soc.getCommandString(buf.data(), ss);
  // Must be read while the capture is still alive, before the return destroys it.
  std::string strErr = capture.text();
  return {bOk, buf.data(), strErr};
}

struct CommandCase {
  const char *strLabel;
  SoccerCommand soc;
  // True does not promise any text: the illegal command succeeds with an empty string.
  bool bOk;
  const char *strText;  // empty on failure
  const char *strErr;   // what the error stream must show
};

// With the server's default limits: power -100..100, moments -180..180.
const std::vector<CommandCase> COMMAND_CASES = {
    {"illegal", SoccerCommand(), true, "", ""},
    {"dash", SoccerCommand(CMD_DASH, 50.7), true, "(dash 51)", ""},
    // Today's server clamps a negative power to 0: a backward dash goes out
    // towards 180 with the power that pushes as hard (back_dash_rate 0.7).
    {"dash backward", SoccerCommand(CMD_DASH, -35), true, "(dash 50 180)", ""},
    {"dash lowest, capped", SoccerCommand(CMD_DASH, -100), true,
     "(dash 100 180)", ""},
    {"dash sideways", SoccerCommand(CMD_DASH, 40, -90), true, "(dash 40 -90)",
     ""},
    {"dash backward at an angle", SoccerCommand(CMD_DASH, -40, 90), true,
     "(dash 40 -90)", ""},
    {"dash direction 0", SoccerCommand(CMD_DASH, 40, 0.4), true, "(dash 40)",
     ""},
    {"dash direction 181", SoccerCommand(CMD_DASH, 40, 181), false, "",
     "(SoccerCommand::makeDashCommand) direction 181 out of bounds "
     "(-180,180)\n"},
    {"dash 101", SoccerCommand(CMD_DASH, 101), false, "",
     "(SoccerCommand::makeDashCommand) power 101 out of bounds (-100,100)\n"},
    {"dash 100.5", SoccerCommand(CMD_DASH, 100.5), false, "",
     "(SoccerCommand::makeDashCommand) power 100 out of bounds (-100,100)\n"},
    {"dash NaN", SoccerCommand(CMD_DASH, NaN), false, "",
     "(SoccerCommand::makeDashCommand) power 0 out of bounds (-100,100)\n"},
    {"turn", SoccerCommand(CMD_TURN, -179.9), true, "(turn -180)", ""},
    // numbers go out rounded, not truncated: a computed 60 or -45 that
    // came out a hair below stays what it was meant to be
    {"turn a hair below 60", SoccerCommand(CMD_TURN, 59.99999), true, "(turn 60)", ""},
    {"catch a hair above -45", SoccerCommand(CMD_CATCH, -44.99999), true,
     "(catch -45)", ""},
    {"kick rounded", SoccerCommand(CMD_KICK, 99.6, 10.4), true, "(kick 100 10)", ""},
    {"dash rounded", SoccerCommand(CMD_DASH, 54.5), true, "(dash 55)", ""},
    {"turn_neck rounded", SoccerCommand(CMD_TURNNECK, -30.7), true,
     "(turn_neck -31)", ""},
    {"turn too far", SoccerCommand(CMD_TURN, 180.5), false, "",
     "(SoccerCommand::makeTurnCommand) argument 180 incorrect (-180, 180)\n"},
    {"turn_neck truncated", SoccerCommand(CMD_TURNNECK, 180.7), true,
     "(turn_neck 180)", ""},
    {"turn_neck 181", SoccerCommand(CMD_TURNNECK, 181), false, "",
     "(SoccerCommand::makeTurnNeckCommand) argument 181 is wrong\n"},
    {"turn_neck infinite", SoccerCommand(CMD_TURNNECK, HUGE_VAL), false, "",
     "(SoccerCommand::makeTurnNeckCommand) argument 2147483647 is wrong\n"},
    {"change_view", SoccerCommand(CMD_CHANGEVIEW, VA_WIDE, VQ_LOW), true,
     "(change_view wide low)", ""},
    {"change_view default", SoccerCommand(CMD_CHANGEVIEW), false, "",
     "(SoccerCommand::makeChangeViewCommand) wrong arguments  \n"},
    {"change_view bad angle", SoccerCommand(CMD_CHANGEVIEW, 7, VQ_HIGH), false,
     "", "(SoccerCommand::makeChangeViewCommand) wrong arguments  high\n"},
    {"catch", SoccerCommand(CMD_CATCH, 45.4), true, "(catch 45)", ""},
    {"catch too far", SoccerCommand(CMD_CATCH, 190), false, "",
     "(SoccerCommand::makeCatchCommand) angle 190.000000 out of bounds\n"},
    {"kick", SoccerCommand(CMD_KICK, 100, -30.9), true, "(kick 100 -31)", ""},
    {"kick too hard", SoccerCommand(CMD_KICK, 120, 0), false, "",
     "(SoccerCommand::makeKickCommand) one argument 120 or 0 is wrong\n"},
    {"kick bad angle", SoccerCommand(CMD_KICK, 50, -181), false, "",
     "(SoccerCommand::makeKickCommand) one argument 50 or -181 is wrong\n"},
    {"move corner", SoccerCommand(CMD_MOVE, -57.4, 39), true, "(move -57 39)", ""},
    {"move outside", SoccerCommand(CMD_MOVE, -57.6, 0), false, "",
     "(SoccerCommand::makeMoveCommand) one argument -57 or 0 is wrong\n"},
    {"move y outside", SoccerCommand(CMD_MOVE, 0, 39.5), false, "",
     "(SoccerCommand::makeMoveCommand) one argument 0 or 39 is wrong\n"},
    {"sense_body", SoccerCommand(CMD_SENSEBODY), true, "(sense_body)", ""},
    {"say", SoccerCommand(CMD_SAY, "abc"), true, "(say \"abc\")", ""},
    {"say nine", SoccerCommand(CMD_SAY, "123456789"), true,
     "(say \"123456789\")", ""},
    {"say empty", SoccerCommand(CMD_SAY, ""), false, "",
     "(SoccerCommand::makeSayCommand) no string filled in\n"},
    {"change_player", SoccerCommand(CMD_CHANGEPLAYER, 3, 17), true,
     "(change_player_type 3 17)", ""},
    {"change_player 12", SoccerCommand(CMD_CHANGEPLAYER, 12, 0), false, "",
     "(SoccerCommand::makeChangePlayerCommand) argument 12 or 0 is wrong\n"},
    {"change_player type 18", SoccerCommand(CMD_CHANGEPLAYER, 1, 18), false, "",
     "(SoccerCommand::makeChangePlayerCommand) argument 1 or 18 is wrong\n"},
    {"attentionto opp", SoccerCommand(CMD_ATTENTIONTO, -1, 5.1), true,
     "(attentionto opp 5)", ""},
    {"attentionto our", SoccerCommand(CMD_ATTENTIONTO, 1, 11), true,
     "(attentionto our 11)", ""},
    {"attentionto off", SoccerCommand(CMD_ATTENTIONTO, 1, -1), true,
     "(attentionto off)", ""},
    {"attentionto off opp", SoccerCommand(CMD_ATTENTIONTO, -5, -0.5), true,
     "(attentionto off)", ""},
    {"attentionto 12", SoccerCommand(CMD_ATTENTIONTO, 1, 12), false, "",
     "(SoccerCommand::makeAttentionToCommand) argument our or 12 is wrong\n"},
    {"tackle", SoccerCommand(CMD_TACKLE, -50), true, "(tackle -50)", ""},
    {"tackle too hard", SoccerCommand(CMD_TACKLE, 101), false, "",
     "(SoccerCommand::makeTackleCommand) power 101 out of bounds (-100,100)\n"},
    {"pointto", SoccerCommand(CMD_POINTTO, 3.456, -20), true,
     "(pointto 3.46 -20.00)", ""},
    {"pointto off", SoccerCommand(CMD_POINTTO, -1, 500), true, "(pointto off)", ""},
    {"pointto bad direction", SoccerCommand(CMD_POINTTO, 3, 181), false, "",
     "(SoccerCommand::makePointToCommand) arg 3.000000 or 181.000000 is wrong\n"},
    {"unknown kind", SoccerCommand(CMD_MAX_COMMANDS), false, "",
     "(SoccerCommand::getCommandString) Unkown command!\n"},
};

// Several cases sit on the edge between checking and rounding. A dash of 100.5 is refused although
// its message shows the truncated 100, while a turn of -179.9 is within range and goes out as
// -180. For backward dashes, power -35 becomes 35 / 0.7 = 50 towards 180, and -100 would need
// about 143, so it is capped at 100.
TEST(SoccerCommandText, RendersOrRefusesWithTheServerLimits) {
  ServerSettings ss;
  for (const CommandCase &c : COMMAND_CASES) {
    SCOPED_TRACE(c.strLabel);
    // The table is const and rendering modifies the command, so each case works on a copy.
    SoccerCommand soc = c.soc;
    Rendered r = render(soc, &ss);
    EXPECT_EQ(c.bOk, r.bOk);
    EXPECT_EQ(c.strText, r.strText);
    EXPECT_EQ(c.strErr, r.strErr);
    // The pointer is stored whatever the outcome, for refused commands as well as for the illegal
    // and the unknown kind. The command does not own the settings, so they must outlive any later
    // use of it.
    EXPECT_EQ(&ss, soc.SS);
  }
}

// A refused dash, turn or turn_neck is reset to 0, so that the same command
// rendered again is valid.
TEST(SoccerCommandText, RefusedArgumentIsResetToZero) {
  struct Case {
    SoccerCommand soc;
    const char *strSecond;
  };
  const std::vector<Case> cases = {
      {SoccerCommand(CMD_DASH, 101), "(dash 0)"},
      {SoccerCommand(CMD_TURN, -200), "(turn 0)"},
      {SoccerCommand(CMD_TURNNECK, 190), "(turn_neck 0)"},
  };
  ServerSettings ss;
  // Copied by value, so that both renders below act on the same modifiable command. With a fresh
  // copy for the second one, the reset would not be seen.
  for (Case c : cases) {
    SCOPED_TRACE(c.strSecond);
    EXPECT_FALSE(render(c.soc, &ss).bOk);
    Rendered second = render(c.soc, &ss);
    EXPECT_TRUE(second.bOk);
    EXPECT_EQ(c.strSecond, second.strText);
  }
}

// Both commands would pass under the default limits, so their refusal shows that the changed
// settings are consulted. The lower power limit was left alone and still appears as -100 in the
// message.
TEST(SoccerCommandText, LimitsComeFromTheGivenSettings) {
  ServerSettings ss;
  ss.setMaxPower(50);
  ss.setMinNeckMoment(-90);
  SoccerCommand dash(CMD_DASH, 60);
  EXPECT_EQ("(SoccerCommand::makeDashCommand) power 60 out of bounds (-100,50)\n",
            render(dash, &ss).strErr);
  // One degree beyond the new minimum of -90, but well inside the default of -180.
  SoccerCommand neck(CMD_TURNNECK, -91);
  EXPECT_FALSE(render(neck, &ss).bOk);
}

// Null settings still leave a terminated, empty buffer; with a null buffer there is nowhere to
// write, and only the return value can tell.
TEST(SoccerCommandText, MissingBufferOrSettingsFailWithoutCrash) {
  SoccerCommand dash(CMD_DASH, 50);
  Rendered r = render(dash, nullptr);
  EXPECT_FALSE(r.bOk);
  EXPECT_EQ("", r.strText);
  // Position 0 pins the start of the message, the reporting method, and leaves the rest of the
  // wording free.
  EXPECT_EQ(0u, r.strErr.find("(SoccerCommand::getCommandString)"));

  ServerSettings ss;
  // render() always supplies a buffer, so this call is made directly and needs its own capture to
  // keep the message out of the test output.
  CaptureStream capture(std::cerr);
  EXPECT_FALSE(dash.getCommandString(nullptr, &ss));
}

// A huge distance would not fit the text buffer; it is refused instead of
// being cut or overrunning the buffer.
TEST(SoccerCommandText, HugePointToDistanceIsRefused) {
  // Distances are written with two decimals, so 1e300 would take 301 digits before the point. The
  // exactly sized buffer in render() lets the address sanitizer catch any write past its end.
  ServerSettings ss;
  SoccerCommand soc(CMD_POINTTO, 1e300, 0);
  Rendered r = render(soc, &ss);
  EXPECT_FALSE(r.bOk);
  EXPECT_EQ("", r.strText);
}

// Nine characters still fit, as the "say nine" case shows; the tenth makes the constructor drop
// the whole message instead of sending a shortened one.
TEST(SoccerCommandSay, MessageLongerThanTheBufferIsRefused) {
  // The capture has to start before the construction, since the constructor itself reports the
  // error.
  CaptureStream capture(std::cerr);
  SoccerCommand soc(CMD_SAY, "1234567890");
  std::string strErr = capture.text();
  EXPECT_EQ(0u, strErr.find("(SoccerCommand::makeCommand)"));
  // The command keeps its kind and loses only its text, so it is not illegal. The refusal comes
  // later, when it is rendered without a string.
  EXPECT_EQ(CMD_SAY, soc.commandType);
  EXPECT_STREQ("", soc.str);

  ServerSettings ss;
  // render() captures the stream on its own, so r.strErr holds just this second refusal and not
  // the constructor's message.
  Rendered r = render(soc, &ss);
  EXPECT_FALSE(r.bOk);
  EXPECT_EQ("(SoccerCommand::makeSayCommand) no string filled in\n", r.strErr);

  // A null message is treated like an empty one: str is still terminated and can be read.
  SoccerCommand nullSay(CMD_SAY, static_cast<const char *>(nullptr));
  EXPECT_STREQ("", nullSay.str);
}

// Arguments that were not given hold the unknown or illegal markers, not 0, so code reading the
// fields can tell a missing argument from a real zero. The body angle of a move is different: it
// defaults to 0.
TEST(SoccerCommandConstruction, DefaultsAndArgumentFields) {
  SoccerCommand soc;
  EXPECT_TRUE(soc.isIllegal());
  EXPECT_EQ(-1, soc.time.getTime());
  EXPECT_EQ(0, soc.time.getTimeStopped());
  EXPECT_EQ(1, soc.iTimes);
  EXPECT_EQ(UnknownDoubleValue, soc.dPower);
  EXPECT_EQ(UnknownDoubleValue, soc.dAngle);
  EXPECT_EQ(VA_ILLEGAL, soc.va);
  EXPECT_EQ(VQ_ILLEGAL, soc.vq);

  SoccerCommand move(CMD_MOVE, -10, 5);  // no body angle given: 0
  EXPECT_EQ(0.0, move.dAngle);
  SoccerCommand moveAngle(CMD_MOVE, -10, 5, 45);
  EXPECT_EQ(45.0, moveAngle.dAngle);
  SoccerCommand kick(CMD_KICK, 80, 30);
  EXPECT_EQ(80.0, kick.dPower);
  EXPECT_EQ(30.0, kick.dAngle);
  // For change_view the two arguments land in the enum fields va and vq, where a kick puts them in
  // dPower and dAngle.
  SoccerCommand view(CMD_CHANGEVIEW, VA_NARROW, VQ_HIGH);
  EXPECT_EQ(VA_NARROW, view.va);
  EXPECT_EQ(VQ_HIGH, view.vq);
}

// The debug line is not the server's text: dash, kick and move start with a number where others
// print a name, and no settings or limits are involved. Values are treated differently too: the
// kick angle keeps its fraction as -20.5, while a tackle of 99.9 is cut to 99. A change_view
// prints as unknown although it is a valid command, and only the default command prints as
// illegal.
TEST(SoccerCommandShow, DebugLines) {
  struct Case {
    SoccerCommand soc;
    const char *strExpected;
  };
  const std::vector<Case> cases = {
      {SoccerCommand(CMD_DASH, 50), "1 50\n"},
      {SoccerCommand(CMD_KICK, 80, -20.5), "6 80 -20.5\n"},
      {SoccerCommand(CMD_MOVE, -10, 5, 90), "7 -10 5 90\n"},
      {SoccerCommand(CMD_CATCH, 30), "catch 30\n"},
      {SoccerCommand(CMD_SAY, "hi"), "say hi\n"},
      {SoccerCommand(CMD_ATTENTIONTO, -1, 5.7), "attentionto -1 5\n"},
      {SoccerCommand(CMD_TACKLE, 99.9), "tackle 99\n"},
      {SoccerCommand(CMD_CHANGEVIEW, VA_WIDE, VQ_LOW), "unknown\n"},
      {SoccerCommand(), "illegal\n"},
  };
  for (const Case &c : cases) {
    std::ostringstream os;
    c.soc.show(os);
    EXPECT_EQ(c.strExpected, os.str());
  }
}

// A new Feature marks its times, object and info as unknown, but its position is plainly (0, 0),
// which is also a real point. Whether a position means anything has to be judged from the other
// fields.
TEST(FeatureRecord, DefaultIsUnknownEverywhere) {
  Feature f;
  for (Time t : {f.getTimeSee(), f.getTimeSense(), f.getTimeHear()}) {
    EXPECT_EQ(UnknownTime, t.getTime());
    EXPECT_EQ(0, t.getTimeStopped());
  }
  EXPECT_EQ(OBJECT_ILLEGAL, f.getObject());
  EXPECT_EQ(UnknownDoubleValue, f.getInfo());
  EXPECT_EQ(0.0, f.getVec().getX());
  EXPECT_EQ(0.0, f.getVec().getY());
  EXPECT_TRUE(f.getCommand().isIllegal());

  EXPECT_TRUE(f.setFeature(Time(5, 1), Time(6, 0), Time(4, 0), OBJECT_BALL, 3.5,
                           VecPosition(1, 2), SoccerCommand(CMD_DASH, 40)));
  // Only the first time was given a stopped count other than 0, so a 1 here shows that the see
  // time kept both of its parts and was not mixed up with the sense or hear time.
  EXPECT_EQ(1, f.getTimeSee().getTimeStopped());
  EXPECT_EQ(CMD_DASH, f.getCommand().commandType);
  EXPECT_EQ(40.0, f.getCommand().dPower);
}

}  // namespace
