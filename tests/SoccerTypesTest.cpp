/*
 * Checks SoccerTypes, which turns server texts into object, referee, play mode and view values and
 * back, and gives field positions, line angles and table indices. Most tests walk a table of cases
 * and name the current row through SCOPED_TRACE or a streamed message. Input goes through
 * exactText, so a reader that runs too far is caught, while CaptureStream holds std::cout or
 * std::cerr so that the reports can be compared. Three further sources of expected values stand
 * beside the tables: recorded traces, positions worked out from flag names, and round trips from
 * value to text and back.
 */
#include <algorithm>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "SoccerTypes.h"
#include "CaptureStream.h"

namespace {

// The text in a heap block of exactly its own size, so that the address
// sanitizer catches any read past its terminating zero.
std::vector<char> exactText(const std::string &s) {
  // The extra byte takes in the terminating zero, so even an empty string gives a block of one
  // byte and data() points at a readable character.
  return std::vector<char>(s.c_str(), s.c_str() + s.size() + 1);
}

// One name to read, the team name to read it with, and the expected results. Text after the
// closing bracket is there to prove that the reader leaves it alone.
struct ObjectNameCase {
  const char *strText;
  const char *strMyTeam;
  ObjectT expected;
  bool bGoalie;
  // An offset from the start of the text: in "(g l) 47.9 0)" the name closes at offset 4. For a
  // text without a closing bracket it is the text's length, so "(f t" gives 4, the place of the
  // terminating zero.
  int iStop;  // where the pointer must end: the closing bracket of the name
};

// Illegal names carry a stop offset as well, because the cursor has to move past a bad name to its
// bracket: "(p \"Probe\" 12)" is out of range but still ends at 13. The number with twenty digits
// checks that a value too large for an int is refused and does not wrap round into a valid player
// number.
const std::vector<ObjectNameCase> OBJECT_NAME_CASES = {
    {"(b) 10 20)", "Probe", OBJECT_BALL, false, 2},
    {"(B) 10)", "Probe", OBJECT_BALL, false, 2},
    {"(F) 5 6)", "Probe", OBJECT_UNKNOWN, false, 2},
    {"(G) 5)", "Probe", OBJECT_GOAL_UNKNOWN, false, 2},
    {"(g l) 47.9 0)", "Probe", OBJECT_GOAL_L, false, 4},
    {"(g r) 47.9 0)", "Probe", OBJECT_GOAL_R, false, 4},
    {"(l b) 3 4)", "Probe", OBJECT_LINE_B, false, 4},
    {"(l t) 3 4)", "Probe", OBJECT_LINE_T, false, 4},
    {"(l x) 3 4)", "Probe", OBJECT_ILLEGAL, false, 4},
    {"(f t l 50) 60.3 41)", "Probe", OBJECT_FLAG_T_L_50, false, 9},
    {"(f c) 5 0)", "Probe", OBJECT_FLAG_C, false, 4},
    {"(f c t) 5 0)", "Probe", OBJECT_FLAG_C_T, false, 6},
    {"(f g r b) 5 0)", "Probe", OBJECT_FLAG_G_R_B, false, 8},
    {"(f x y) 5 0)", "Probe", OBJECT_ILLEGAL, false, 6},
    {"(f t l 60) 5 0)", "Probe", OBJECT_ILLEGAL, false, 9},
    // Players: own team quoted or not, other teams, numbers out of range.
    {"(p \"Probe\" 7 goalie) 1 2)", "Probe", OBJECT_TEAMMATE_7, true, 19},
    {"(p Probe 7) 1 2)", "Probe", OBJECT_TEAMMATE_7, false, 10},
    {"(p \"Other\" 3) 1 2)", "Probe", OBJECT_OPPONENT_3, false, 12},
    {"(p \"Other\" 1 goalie) 1 2)", "Probe", OBJECT_OPPONENT_1, true, 19},
    {"(p \"Other\") 1 2)", "Probe", OBJECT_OPPONENT_UNKNOWN, false, 10},
    {"(p \"Probe\") 1 2)", "Probe", OBJECT_TEAMMATE_UNKNOWN, false, 10},
    {"(p) 3 4)", "Probe", OBJECT_PLAYER_UNKNOWN, false, 2},
    {"(P) 3 4)", "Probe", OBJECT_PLAYER_UNKNOWN, false, 2},
    {"(p \"Probe\" 11) 1 2)", "Probe", OBJECT_TEAMMATE_11, false, 13},
    {"(p \"Probe\" 12) 1 2)", "Probe", OBJECT_ILLEGAL, false, 13},
    {"(p \"Probe\" 0) 1 2)", "Probe", OBJECT_ILLEGAL, false, 12},
    {"(p \"Probe\" 99999999999999999999) 1)", "Probe", OBJECT_ILLEGAL, false, 31},
    // A team whose name begins with ours is another team.
    {"(p \"ProbeB\" 4) 1 2)", "Probe", OBJECT_OPPONENT_4, false, 13},
    {"(p \"Pro\" 4) 1 2)", "Probe", OBJECT_OPPONENT_4, false, 10},
    // Without a team name of our own nobody is a teammate.
    {"(p \"Probe\" 2) 1 2)", "", OBJECT_OPPONENT_2, false, 12},
    {"(p \"Probe\" 2) 1 2)", nullptr, OBJECT_OPPONENT_2, false, 12},
    // Truncated or broken names: the pointer stops at the end, never past.
    {"", "Probe", OBJECT_ILLEGAL, false, 0},
    {"(", "Probe", OBJECT_ILLEGAL, false, 1},
    {"(g", "Probe", OBJECT_GOAL_R, false, 2},
    {"(l", "Probe", OBJECT_ILLEGAL, false, 2},
    {"(f t", "Probe", OBJECT_ILLEGAL, false, 4},
    {"(p", "Probe", OBJECT_ILLEGAL, false, 2},
    {"(p ", "Probe", OBJECT_ILLEGAL, false, 3},
    {"(p \"Probe", "Probe", OBJECT_ILLEGAL, false, 9},
    {"(p \"Probe\" ", "Probe", OBJECT_ILLEGAL, false, 11},
    {"(p \"Probe\" 7", "Probe", OBJECT_TEAMMATE_7, false, 12},
    {"(p \"Probe\" 7 ", "Probe", OBJECT_TEAMMATE_7, false, 13},
    {"(p \"Probe\" 7 g", "Probe", OBJECT_TEAMMATE_7, true, 14},
    {"(p \"Probe\" x) 1)", "Probe", OBJECT_ILLEGAL, false, 12},
    {"(x 1 2)", "Probe", OBJECT_ILLEGAL, false, 6},
};

TEST(SoccerTypesObjectFromStr, ReadsNamesAndStopsAtTheirClosingBracket) {
  for (const ObjectNameCase &c : OBJECT_NAME_CASES) {
    SCOPED_TRACE(std::string("text: ") + c.strText);
    // The reader moves a char pointer through the text, so every row gets its own writable copy
    // instead of the string literal.
    std::vector<char> text = exactText(c.strText);
    char *strCursor = text.data();
    bool bGoalie = !c.bGoalie;  // must be overwritten
    // The rows include a letter that the reader reports on std::cerr. The capture holds that
    // report, and its wording is left to the next test.
    CaptureStream capture(std::cerr);
    ObjectT o = SoccerTypes::getObjectFromStr(&strCursor, &bGoalie, c.strMyTeam);
    EXPECT_EQ(c.expected, o);
    EXPECT_EQ(c.bGoalie, bGoalie);
    // The difference of the two pointers is the number of characters consumed, which makes it
    // comparable with iStop whatever address the block has.
    EXPECT_EQ(c.iStop, strCursor - text.data());
  }
}

// The report quotes the whole text from its opening bracket, not just the letter that was not
// understood.
TEST(SoccerTypesObjectFromStr, UnknownLetterIsReported) {
  std::vector<char> text = exactText("(x 1 2)");
  char *strCursor = text.data();
  bool bGoalie;
  CaptureStream capture(std::cerr);
  SoccerTypes::getObjectFromStr(&strCursor, &bGoalie, "Probe");
  std::string strErr = capture.text();
  EXPECT_EQ("(SoccerTypes::getObjectFromStr) Unknown msg: (x 1 2)\n", strErr);
}

// Three kinds of null are told apart. Without a cursor, or with a cursor that points to null, the
// answer is OBJECT_ILLEGAL. A null goalie pointer only means that the caller does not want the
// flag, and the name is still read.
TEST(SoccerTypesObjectFromStr, NullArgumentsAreRefused) {
  bool bGoalie = true;
  EXPECT_EQ(OBJECT_ILLEGAL,
            SoccerTypes::getObjectFromStr(nullptr, &bGoalie, "Probe"));
  // bGoalie started as true, so this shows that the flag is cleared even when the call is refused
  // at once.
  EXPECT_FALSE(bGoalie);
  char *strNull = nullptr;
  EXPECT_EQ(OBJECT_ILLEGAL,
            SoccerTypes::getObjectFromStr(&strNull, nullptr, "Probe"));
  std::vector<char> text = exactText("(p \"Probe\" 1 goalie) 3)");
  char *strCursor = text.data();
  EXPECT_EQ(OBJECT_TEAMMATE_1,
            SoccerTypes::getObjectFromStr(&strCursor, nullptr, "Probe"));
}

// Lists the .msgs files directly inside the traces directory, without entering subdirectories.
// TEST_DATA_DIR must be a string literal, since it is joined to "/traces" at compile time. The
// iterator gives no fixed order, so callers may only count or collect, and it throws if the
// directory does not exist.
std::vector<std::string> traceFiles() {
  std::vector<std::string> files;
  for (const auto &entry :
       std::filesystem::directory_iterator(TEST_DATA_DIR "/traces"))
    if (entry.path().extension() == ".msgs")
      files.push_back(entry.path().string());
  return files;
}

// Every object name in every visual message the real server sent reads as a
// known object, and the cursor ends on the bracket that closes that name.
TEST(SoccerTypesObjectFromStr, ReadsEveryNameOfRecordedVisualMessages) {
  std::vector<std::string> files = traceFiles();
  // With no trace files the loops below would run zero times, so an empty list has to end the test
  // here.
  ASSERT_FALSE(files.empty());
  int iNames = 0;
  std::set<int> seen;
  for (const std::string &file : files) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
      // A line counts only if "(see" comes after the first " R ". The second search starts at
      // iSee, so a "(see" in front of that mark does not qualify.
      size_t iSee = line.find(" R ");
      if (iSee == std::string::npos || line.find("(see", iSee) == std::string::npos)
        continue;
      std::vector<char> text = exactText(line);
      // Each object in a visual message opens with two brackets, as in "((f c) 5 0)", and the pair
      // marks the start of a name. Writing the bound as i + 1 < size keeps line[i + 1] in range
      // and also works for an empty line, where size() - 1 would wrap round.
      for (size_t i = 0; i + 1 < line.size(); i++) {
        if (line[i] != '(' || line[i + 1] != '(')
          continue;
        // The cursor points into the copy of the whole line, not at a cut-out name, so the reader
        // must find the closing bracket by itself with the rest of the message still behind it.
        char *strName = text.data() + i + 1;
        char *strCursor = strName;
        bool bGoalie = false;
        ObjectT o = SoccerTypes::getObjectFromStr(&strCursor, &bGoalie, "Probe");
        // The length runs from the inner bracket up to and including the first closing one. For
        // "((f c) 5 0)" with i = 0 the bracket is at 5, so substr(1, 5) gives "(f c)", and the
        // cursor must then have moved 5 - 1 = 4 characters.
        std::string strExpectedName = line.substr(i + 1, line.find(')', i) - i);
        SCOPED_TRACE(strExpectedName);
        // ASSERT ends the test at the first bad name, so one error in the reader does not print
        // thousands of failures. The trace above shows which name it was.
        ASSERT_NE(OBJECT_ILLEGAL, o);
        ASSERT_EQ(')', *strCursor);
        ASSERT_EQ(strExpectedName.size() - 1,
                  static_cast<size_t>(strCursor - strName));
        if (strExpectedName.find("\"Probe\"") != std::string::npos) {
          ASSERT_TRUE(SoccerTypes::isTeammate(o));
        }
        if (strExpectedName.find("\"Other\"") != std::string::npos) {
          ASSERT_TRUE(SoccerTypes::isOpponent(o));
        }
        ASSERT_EQ(strExpectedName.find("goalie") != std::string::npos, bGoalie);
        // Names with a capital letter do not come back as they were: "(B)" reads as the ball,
        // which is written "(b)", and "(G)" reads as the unknown goal, which is written "(g ?)".
        // Only lower-case names of fixed objects and the ball are therefore compared with their
        // written form.
        bool bLowerCase = strExpectedName[1] >= 'a' && strExpectedName[1] <= 'z';
        if (o <= OBJECT_FLAG_C && bLowerCase) {
          char strBuf[MAX_OBJECT_STRING];
          ASSERT_EQ(strExpectedName, SoccerTypes::getObjectStr(strBuf, o, nullptr));
        }
        seen.insert(o);
        iNames++;
      }
    }
  }
  // Guards against a test that passes because the filters above matched little or nothing.
  EXPECT_GT(iNames, 10000);
  // All flags, goals and lines of the field have been seen.
  for (int o = OBJECT_GOAL_L; o <= OBJECT_FLAG_C; o++) {
    // OBJECT_GOAL_UNKNOWN lies between the first goal and the last flag in the enumeration but
    // stands for no particular goal, so the recordings need not contain it.
    if (o != OBJECT_GOAL_UNKNOWN) {
      EXPECT_EQ(1u, seen.count(o)) << "object " << o;
    }
  }
}

// The position of a flag follows from its name: its letters say on which
// line it stands and its number how far from the centre line or axis.
VecPosition positionFromFlagName(const std::string &strName, double dGoalWidth) {
  // The name is cut into groups at its spaces, and the number and kind of groups then choose the
  // formula. Coordinates are those of the left side: x grows to the right and y grows towards the
  // bottom line, so "l" and "t" are negative.
  std::vector<std::string> groups;
  std::string strGroup;
  // Drops the leading "(f " and the closing bracket: "(f t l 50)" becomes "t l 50". The added
  // space makes the loop store the last group too, as a group is only stored when a space follows
  // it.
  for (char c : strName.substr(3, strName.size() - 4) + " ") {
    if (c == ' ') {
      groups.push_back(strGroup);
      strGroup.clear();
    } else {
      strGroup += c;
    }
  }
  auto signOf = [](const std::string &s) {
    return (s == "l" || s == "t") ? -1.0 : 1.0;
  };
  if (groups.size() == 1)  // (f c)
    return VecPosition(0, 0);
  // This has to come before the corner case, which also has two groups and would take "(f c t)"
  // for a corner.
  if (groups[0] == "c")  // (f c t), (f c b)
    return VecPosition(0, 34 * signOf(groups[1]));
  // The goal posts stand on the goal line, half a goal width from the axis. With a width of 14.02,
  // "(f g r t)" gives (52.5, -7.01).
  if (groups[0] == "g")
    return VecPosition(52.5 * signOf(groups[1]),
                       dGoalWidth / 2 * signOf(groups[2]));
  // The middle flag of each of these rows has "c" as its last letter and lies on the axis, so "(f
  // p l c)" gives (-36, 0).
  if (groups[0] == "p")
    return VecPosition(36 * signOf(groups[1]),
                       groups[2] == "c" ? 0 : 20.16 * signOf(groups[2]));
  // A first letter of t or b means a row along the top or bottom, at y = 39, which is 5 outside
  // the sideline at 34. Otherwise the row stands behind a goal line, at x = 57.5, which is 5
  // outside 52.5.
  bool bSideline = groups[0] == "t" || groups[0] == "b";
  // The middle flag of an outer row has the number 0 and no second letter: "(f t 0)" gives (0,
  // -39) and "(f l 0)" gives (-57.5, 0). It must be taken out before the corners, which have two
  // groups as well.
  if (groups.size() == 2 && groups[1] == "0")
    return bSideline ? VecPosition(0, 39 * signOf(groups[0]))
                     : VecPosition(57.5 * signOf(groups[0]), 0);
  if (groups.size() == 2)  // corner
    return VecPosition(52.5 * signOf(groups[0]), 34 * signOf(groups[1]));
  // Only names with a number in the third place get this far. The goal and "p" flags have a letter
  // there, on which std::stod would throw, so their returns must stay above. "(f t l 50)" gives
  // (-50, -39) and "(f l t 10)" gives (-57.5, -10).
  double dNr = std::stod(groups[2]);
  return bSideline
             ? VecPosition(dNr * signOf(groups[1]), 39 * signOf(groups[0]))
             : VecPosition(57.5 * signOf(groups[0]), dNr * signOf(groups[1]));
}

// Compares two independent ways to a position: the flag's written name run through
// positionFromFlagName, and the answer of SoccerTypes itself.
TEST(SoccerTypesFlagPosition, AgreesWithTheFlagNameForBothSides) {
  const double dGoalWidth = 14.02;
  char strBuf[MAX_OBJECT_STRING];
  std::set<std::string> positions;
  for (int i = OBJECT_FLAG_L_T; i <= OBJECT_FLAG_C; i++) {
    ObjectT o = static_cast<ObjectT>(i);
    std::string strName = SoccerTypes::getObjectStr(strBuf, o, nullptr);
    SCOPED_TRACE(strName);
    VecPosition expected = positionFromFlagName(strName, dGoalWidth);
    VecPosition left = SoccerTypes::getGlobalPositionFlag(o, SIDE_LEFT, dGoalWidth);
    VecPosition right = SoccerTypes::getGlobalPositionFlag(o, SIDE_RIGHT, dGoalWidth);
    EXPECT_NEAR(expected.getX(), left.getX(), 1e-9);
    EXPECT_NEAR(expected.getY(), left.getY(), 1e-9);
    // Seen from the right side the field is turned by half a circle, so both coordinates change
    // their sign.
    EXPECT_NEAR(-expected.getX(), right.getX(), 1e-9);
    EXPECT_NEAR(-expected.getY(), right.getY(), 1e-9);
    positions.insert(std::to_string(left.getX()) + "," + std::to_string(left.getY()));
  }
  // The flags take the table indices 2 to 54, which makes 53 of them.
  EXPECT_EQ(53u, positions.size());  // no two flags share a place
}

// Fixed numbers that do not depend on the name helper above. The first row is (-50, -39) for the
// left side and so (50, 39) for the right. Objects without a fixed place, and lines, which have no
// single point, give -1000 for both coordinates.
TEST(SoccerTypesFlagPosition, Examples) {
  struct Case {
    ObjectT o;
    SideT s;
    double dGoalWidth, dX, dY;
  };
  const std::vector<Case> cases = {
      {OBJECT_FLAG_T_L_50, SIDE_RIGHT, 14.02, 50, 39},
      {OBJECT_FLAG_G_R_T, SIDE_LEFT, 14.02, 52.5, -7.01},
      {OBJECT_FLAG_G_L_B, SIDE_LEFT, 20.0, -52.5, 10},
      {OBJECT_GOAL_L, SIDE_LEFT, 14.02, -52.5, 0},
      {OBJECT_GOAL_L, SIDE_RIGHT, 14.02, 52.5, 0},
      {OBJECT_BALL, SIDE_LEFT, 14.02, -1000, -1000},
      {OBJECT_BALL, SIDE_RIGHT, 14.02, -1000, -1000},
      {OBJECT_GOAL_UNKNOWN, SIDE_LEFT, 14.02, -1000, -1000},
      {OBJECT_LINE_T, SIDE_LEFT, 14.02, -1000, -1000},
      {OBJECT_TEAMMATE_1, SIDE_LEFT, 14.02, -1000, -1000},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "object " << c.o << " side " << c.s);
    VecPosition pos = SoccerTypes::getGlobalPositionFlag(c.o, c.s, c.dGoalWidth);
    EXPECT_NEAR(c.dX, pos.getX(), 1e-9);
    EXPECT_NEAR(c.dY, pos.getY(), 1e-9);
  }
}

// Angles are in degrees, and changing the side turns each by 180: the bottom line has 90 for the
// left side and -90 for the right. An object that is not a line gives -1000.
TEST(SoccerTypesLineAngle, NormalOfEachLineSeenFromEitherSide) {
  struct Case {
    ObjectT o;
    SideT s;
    double dAngle;
  };
  const std::vector<Case> cases = {
      {OBJECT_LINE_L, SIDE_LEFT, 180},  {OBJECT_LINE_L, SIDE_RIGHT, 0},
      {OBJECT_LINE_R, SIDE_LEFT, 0},    {OBJECT_LINE_R, SIDE_RIGHT, 180},
      {OBJECT_LINE_B, SIDE_LEFT, 90},   {OBJECT_LINE_B, SIDE_RIGHT, -90},
      {OBJECT_LINE_T, SIDE_LEFT, -90},  {OBJECT_LINE_T, SIDE_RIGHT, 90},
      {OBJECT_FLAG_C, SIDE_LEFT, -1000}, {OBJECT_BALL, SIDE_RIGHT, -1000},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "object " << c.o << " side " << c.s);
    CaptureStream capture(std::cerr);
    EXPECT_DOUBLE_EQ(c.dAngle, SoccerTypes::getGlobalAngleLine(c.o, c.s));
    std::string strErr = capture.text();
    // The marker value comes with a report that ends in the object's number. For real lines the
    // error stream is not compared.
    if (c.dAngle == -1000) {
      EXPECT_EQ("(SoccerTypes::getGlobalAngleLine) wrong objecttype! " +
                    std::to_string(c.o) + "\n",
                strErr);
    }
  }
}

// Goals and flags share one range, goals at 0 and 1 and flags from 2 to 54. Lines, teammates and
// opponents each count from 0 again, so an index means something only together with the kind of
// object. Everything without a slot gives -1, including players whose number is unknown.
TEST(SoccerTypesIndex, FixedObjectsShareOneTableOf55) {
  struct Case {
    ObjectT o;
    int iIndex;
  };
  const std::vector<Case> cases = {
      {OBJECT_FLAG_L_T, 2},       {OBJECT_GOAL_L, 0},
      {OBJECT_GOAL_R, 1},         {OBJECT_FLAG_C, 54},
      {OBJECT_LINE_L, 0},         {OBJECT_LINE_T, 3},
      {OBJECT_BALL, -1},          {OBJECT_GOAL_UNKNOWN, -1},
      {OBJECT_TEAMMATE_1, 0},     {OBJECT_TEAMMATE_11, 10},
      {OBJECT_OPPONENT_1, 0},     {OBJECT_OPPONENT_11, 10},
      {OBJECT_TEAMMATE_UNKNOWN, -1}, {OBJECT_OPPONENT_UNKNOWN, -1},
      {OBJECT_PLAYER_UNKNOWN, -1}, {OBJECT_TEAMMATE_GOALIE, -1},
      {OBJECT_ILLEGAL, -1},
  };
  for (const Case &c : cases)
    EXPECT_EQ(c.iIndex, SoccerTypes::getIndex(c.o)) << "object " << c.o;

  // 55 different values that all lie between 0 and 54 leave no gap and no duplicate, so every flag
  // or goal can own one slot of an array of 55.
  std::set<int> indices;
  for (int i = 0; i < OBJECT_MAX_OBJECTS; i++) {
    ObjectT o = static_cast<ObjectT>(i);
    if (SoccerTypes::isFlag(o)) {
      int iIndex = SoccerTypes::getIndex(o);
      EXPECT_TRUE(iIndex >= 0 && iIndex < 55) << "object " << i;
      indices.insert(iIndex);
    }
  }
  EXPECT_EQ(55u, indices.size());
  // Player indices start at 0 while shirt numbers start at 1, so index 0 is player 1. Going from
  // index to object and back must give the same index for both teams.
  for (int i = 0; i < 11; i++) {
    EXPECT_EQ(i, SoccerTypes::getIndex(SoccerTypes::getTeammateObjectFromIndex(i)));
    EXPECT_EQ(i, SoccerTypes::getIndex(SoccerTypes::getOpponentObjectFromIndex(i)));
  }
}

// The rows sit at the edges of the object ranges, where a wrong comparison shows first. A player
// of a known team but unknown number is a player and a teammate or opponent, yet not a known
// player. The unknown goal does not count as a flag, though the two real goals do.
TEST(SoccerTypesClassification, BoundaryObjectsAndSets) {
  struct Case {
    ObjectT o;
    bool bFlag, bTeammate, bOpponent, bKnownPlayer, bPlayer;
  };
  const std::vector<Case> cases = {
      {OBJECT_BALL, false, false, false, false, false},
      {OBJECT_GOAL_L, true, false, false, false, false},
      {OBJECT_GOAL_UNKNOWN, false, false, false, false, false},
      {OBJECT_LINE_T, false, false, false, false, false},
      {OBJECT_FLAG_L_T, true, false, false, false, false},
      {OBJECT_FLAG_C, true, false, false, false, false},
      {OBJECT_TEAMMATE_1, false, true, false, true, true},
      {OBJECT_TEAMMATE_UNKNOWN, false, true, false, false, true},
      {OBJECT_OPPONENT_11, false, false, true, true, true},
      {OBJECT_OPPONENT_UNKNOWN, false, false, true, false, true},
      {OBJECT_PLAYER_UNKNOWN, false, false, false, false, true},
      {OBJECT_UNKNOWN, false, false, false, false, false},
      {OBJECT_TEAMMATE_GOALIE, false, false, false, false, false},
      {OBJECT_ILLEGAL, false, false, false, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "object " << c.o);
    EXPECT_EQ(c.bFlag, SoccerTypes::isFlag(c.o));
    EXPECT_EQ(c.bTeammate, SoccerTypes::isTeammate(c.o));
    EXPECT_EQ(c.bOpponent, SoccerTypes::isOpponent(c.o));
    EXPECT_EQ(c.bKnownPlayer, SoccerTypes::isKnownPlayer(c.o));
    EXPECT_EQ(c.bPlayer, SoccerTypes::isPlayer(c.o));
  }

  // The goalie matters only to OBJECT_SET_TEAMMATES_NO_GOALIE, which leaves that one object out.
  // Unlike isTeammate and isPlayer, the player sets do not contain players without a number.
  struct SetCase {
    ObjectT o;
    ObjectSetT set;
    ObjectT objGoalie;
    bool bIn;
  };
  const std::vector<SetCase> setCases = {
      {OBJECT_GOAL_L, OBJECT_SET_FLAGS, OBJECT_TEAMMATE_1, true},
      {OBJECT_FLAG_C, OBJECT_SET_FLAGS, OBJECT_TEAMMATE_1, true},
      {OBJECT_LINE_L, OBJECT_SET_FLAGS, OBJECT_TEAMMATE_1, false},
      {OBJECT_LINE_L, OBJECT_SET_LINES, OBJECT_TEAMMATE_1, true},
      {OBJECT_TEAMMATE_UNKNOWN, OBJECT_SET_TEAMMATES, OBJECT_TEAMMATE_1, false},
      {OBJECT_TEAMMATE_3, OBJECT_SET_TEAMMATES, OBJECT_TEAMMATE_1, true},
      {OBJECT_OPPONENT_3, OBJECT_SET_TEAMMATES, OBJECT_TEAMMATE_1, false},
      {OBJECT_OPPONENT_3, OBJECT_SET_OPPONENTS, OBJECT_TEAMMATE_1, true},
      {OBJECT_OPPONENT_UNKNOWN, OBJECT_SET_PLAYERS, OBJECT_TEAMMATE_1, false},
      {OBJECT_OPPONENT_3, OBJECT_SET_PLAYERS, OBJECT_TEAMMATE_1, true},
      {OBJECT_TEAMMATE_1, OBJECT_SET_TEAMMATES_NO_GOALIE, OBJECT_TEAMMATE_1, false},
      {OBJECT_TEAMMATE_2, OBJECT_SET_TEAMMATES_NO_GOALIE, OBJECT_TEAMMATE_1, true},
      {OBJECT_OPPONENT_1, OBJECT_SET_TEAMMATES_NO_GOALIE, OBJECT_TEAMMATE_1, false},
      {OBJECT_TEAMMATE_2, OBJECT_SET_ILLEGAL, OBJECT_TEAMMATE_1, false},
  };
  for (const SetCase &c : setCases)
    EXPECT_EQ(c.bIn, SoccerTypes::isInSet(c.o, c.set, c.objGoalie))
        << "object " << c.o << " set " << c.set;
}

// Without a team name a numbered teammate is written with "l" and a numbered opponent with "r".
// The "illegal" texts contain the enumeration value of the object, so adding an object in front of
// these two changes the expected numbers.
TEST(SoccerTypesObjectStr, PlayersAndSpecialObjects) {
  struct Case {
    ObjectT o;
    const char *strTeam;
    const char *strExpected;
  };
  const std::vector<Case> cases = {
      {OBJECT_BALL, nullptr, "(b)"},
      {OBJECT_GOAL_UNKNOWN, nullptr, "(g ?)"},
      {OBJECT_FLAG_T_L_50, nullptr, "(f t l 50)"},
      {OBJECT_FLAG_G_R_B, nullptr, "(f g r b)"},
      {OBJECT_FLAG_C, nullptr, "(f c)"},
      {OBJECT_TEAMMATE_7, "Probe", "(p Probe 7)"},
      {OBJECT_OPPONENT_11, "Other", "(p Other 11)"},
      {OBJECT_TEAMMATE_7, nullptr, "(p l 7)"},
      {OBJECT_OPPONENT_1, nullptr, "(p r 1)"},
      {OBJECT_TEAMMATE_UNKNOWN, "Probe", "(p Probe)"},
      {OBJECT_OPPONENT_UNKNOWN, nullptr, "(p )"},
      {OBJECT_PLAYER_UNKNOWN, "Probe", "(p)"},
      {OBJECT_UNKNOWN, nullptr, "(unknown)"},
      {OBJECT_TEAMMATE_GOALIE, nullptr, "illegal: 87"},
      {OBJECT_ILLEGAL, nullptr, "illegal: 89"},
  };
  char strBuf[MAX_OBJECT_STRING];
  for (const Case &c : cases)
    EXPECT_STREQ(c.strExpected, SoccerTypes::getObjectStr(strBuf, c.o, c.strTeam))
        << "object " << c.o;
}

// The name alone is three times as long as the buffer. The result must fill the buffer up to its
// last byte, which holds the terminating zero, and only the tail may be lost.
TEST(SoccerTypesObjectStr, OverlongTeamNameIsCutAtTheBuffer) {
  std::string strTeam(3 * MAX_OBJECT_STRING, 'x');
  std::vector<char> buf(MAX_OBJECT_STRING);  // exact size for the sanitizer
  SoccerTypes::getObjectStr(buf.data(), OBJECT_TEAMMATE_2, strTeam.c_str());
  EXPECT_EQ(static_cast<size_t>(MAX_OBJECT_STRING - 1), strlen(buf.data()));
  EXPECT_EQ(0, strncmp("(p xxx", buf.data(), 6));
}

// Each text is read in two ways. Some messages announce an event without starting a play mode,
// such as "time_up", so a valid rm may stand beside PM_ILLEGAL. A foul maps to the free kick of
// the other side: "foul_l" gives PM_FREE_KICK_RIGHT.
struct RefereeCase {
  const char *strText;
  RefereeMessageT rm;
  PlayModeT pm;
};

// A known word may be followed by a closing bracket or by an underscore and a number, as in
// "goal_r_1)", but by nothing else: "kick_off_lx" and "goal_l_" are illegal. Where one word begins
// another, as "time_up" begins "time_up_without_a_team", the longer one must be recognised as
// itself.
const std::vector<RefereeCase> REFEREE_CASES = {
    {"goal_l_2", REFC_GOAL_LEFT, PM_GOAL_LEFT},
    {"goal_r_1)", REFC_GOAL_RIGHT, PM_GOAL_RIGHT},
    {"kick_off_l)", REFC_KICK_OFF_LEFT, PM_KICK_OFF_LEFT},
    {"time_up_without_a_team", REFC_TIME_UP_WITHOUT_A_TEAM, PM_ILLEGAL},
    {"time_up", REFC_TIME_UP, PM_ILLEGAL},
    {"penalty_winner_r", REFC_PENALTY_WINNER_RIGHT, PM_ILLEGAL},
    {"foul_l", REFC_FOUL_LEFT, PM_FREE_KICK_RIGHT},
    {"foul_r", REFC_FOUL_RIGHT, PM_FREE_KICK_LEFT},
    {"half_time", REFC_HALF_TIME, PM_ILLEGAL},
    {"play_off", REFC_FROZEN, PM_FROZEN},
    {"free_kick_fault_l", REFC_FREE_KICK_FAULT_LEFT, PM_FREE_KICK_FAULT_LEFT},
    {"free_kick_l", REFC_FREE_KICK_LEFT, PM_FREE_KICK_LEFT},
    {"indirect_free_kick_l", REFC_INDIRECT_FREE_KICK_LEFT,
     PM_INDIRECT_FREE_KICK_LEFT},
    {"goalie_catch_ball_r", REFC_GOALIE_CATCH_BALL_RIGHT, PM_ILLEGAL},
    // today's server's penalty texts
    {"penalty_setup_l", REFC_PENALTY_SETUP_LEFT, PM_PENALTY_SETUP_LEFT},
    {"penalty_ready_r", REFC_PENALTY_READY_RIGHT, PM_PENALTY_READY_RIGHT},
    {"penalty_taken_l", REFC_PENALTY_TAKEN_LEFT, PM_PENALTY_TAKEN_LEFT},
    {"penalty_score_r", REFC_PENALTY_SCORE_RIGHT, PM_ILLEGAL},
    {"penalty_miss_l", REFC_PENALTY_MISS_LEFT, PM_ILLEGAL},
    {"penalty_onfield_r", REFC_PENALTY_ONFIELD_RIGHT, PM_ILLEGAL},
    {"penalty_draw", REFC_PENALTY_DRAW, PM_ILLEGAL},
    // Unknown, cut-off or run-on texts: illegal, and nothing is read past
    // their end.
    // today's server's faults and cards: the faults are play modes of
    // their own, the cards carry the player's number
    {"foul_charge_l", REFC_FOUL_CHARGE_LEFT, PM_FOUL_CHARGE_LEFT},
    {"foul_charge_r)", REFC_FOUL_CHARGE_RIGHT, PM_FOUL_CHARGE_RIGHT},
    {"foul_push_r", REFC_FOUL_PUSH_RIGHT, PM_FOUL_PUSH_RIGHT},
    {"catch_fault_l", REFC_CATCH_FAULT_LEFT, PM_CATCH_FAULT_LEFT},
    {"catch_fault_r", REFC_CATCH_FAULT_RIGHT, PM_CATCH_FAULT_RIGHT},
    {"illegal_defense_l", REFC_ILLEGAL_DEFENSE_LEFT, PM_ILLEGAL_DEFENSE_LEFT},
    {"illegal_defense_r", REFC_ILLEGAL_DEFENSE_RIGHT, PM_ILLEGAL_DEFENSE_RIGHT},
    {"yellow_card_l_5", REFC_YELLOW_CARD_LEFT, PM_ILLEGAL},
    {"yellow_card_r_11)", REFC_YELLOW_CARD_RIGHT, PM_ILLEGAL},
    {"red_card_r_2", REFC_RED_CARD_RIGHT, PM_ILLEGAL},
    {"red_card_l", REFC_RED_CARD_LEFT, PM_ILLEGAL},
    {"foul_charge", REFC_ILLEGAL, PM_ILLEGAL},
    {"yellow_card_x_5", REFC_ILLEGAL, PM_ILLEGAL},
    {"", REFC_ILLEGAL, PM_ILLEGAL},
    {"f", REFC_ILLEGAL, PM_ILLEGAL},
    {"p", REFC_ILLEGAL, PM_ILLEGAL},
    {"o", REFC_ILLEGAL, PM_ILLEGAL},
    {"penalty_s", REFC_ILLEGAL, PM_ILLEGAL},
    {"indirect_free_kick_", REFC_ILLEGAL, PM_ILLEGAL},
    {"kick_off_", REFC_ILLEGAL, PM_ILLEGAL},
    {"kick_off_lx", REFC_ILLEGAL, PM_ILLEGAL},
    {"goal_l_", REFC_ILLEGAL, PM_ILLEGAL},
    {"play_onward", REFC_ILLEGAL, PM_ILLEGAL},
};

TEST(SoccerTypesReferee, ReadsTheTextsOfTheTable) {
  for (const RefereeCase &c : REFEREE_CASES) {
    SCOPED_TRACE(std::string("text: ") + c.strText);
    std::vector<char> text = exactText(c.strText);
    CaptureStream captureOut(std::cout);
    CaptureStream captureErr(std::cerr);
    EXPECT_EQ(c.rm, SoccerTypes::getRefereeMessageFromStr(text.data()));
    EXPECT_EQ(c.pm, SoccerTypes::getPlayModeFromStr(text.data()));
    EXPECT_EQ("", captureOut.text());
    // Unknown words may or may not be reported, depending on what was reported shortly before, so
    // the error stream is compared only for known messages. These must stay silent even when they
    // have no play mode.
    if (c.rm != REFC_ILLEGAL) {
      EXPECT_EQ("", captureErr.text());
    }
  }
  CaptureStream capture(std::cerr);
  EXPECT_EQ(REFC_ILLEGAL, SoccerTypes::getRefereeMessageFromStr(nullptr));
}

// An unknown word comes again and again in a match: it goes to the error
// stream at most once in a while, never to standard output.
TEST(SoccerTypesReferee, UnknownWordsAreReportedRateLimited) {
  CaptureStream captureOut(std::cout);
  CaptureStream captureErr(std::cerr);
  for (int i = 0; i < 100; i++) {
    std::vector<char> text = exactText("foul_unheard_of_l");
    EXPECT_EQ(REFC_ILLEGAL, SoccerTypes::getRefereeMessageFromStr(text.data()));
  }
  EXPECT_EQ("", captureOut.text());
  std::string strErr = captureErr.text();
  size_t iNrLines = std::count(strErr.begin(), strErr.end(), '\n');
  // Zero lines are accepted too, since an earlier test in the same process may already have used
  // up the report for this period. If a line does come, it must be about the word given here.
  EXPECT_LE(iNrLines, 1u) << strErr;
  if (iNrLines == 1) {
    EXPECT_EQ(0u, strErr.find("(SoccerTypes::getRefereeMessageFromStr) unknown "
                              "referee word: foul_unheard_of_l"))
        << strErr;
  }
}

// The table that writes the referee texts also reads them: each reads back
// as its own message.
TEST(SoccerTypesReferee, EveryTextReadsBackAsItsMessage) {
  for (int i = REFC_BEFORE_KICK_OFF; i < REFC_MAX_MESSAGES; i++) {
    RefereeMessageT rm = static_cast<RefereeMessageT>(i);
    const char *strText = SoccerTypes::getRefereeMessageStr(rm);
    // A message added to the enumeration without a text fails here. ASSERT is needed because
    // exactText takes a std::string, which must not be built from a null pointer.
    ASSERT_NE(nullptr, strText) << i;
    std::vector<char> text = exactText(strText);
    CaptureStream capture(std::cout);
    EXPECT_EQ(rm, SoccerTypes::getRefereeMessageFromStr(text.data())) << strText;
    EXPECT_EQ("", capture.text());
  }
  EXPECT_EQ(nullptr, SoccerTypes::getRefereeMessageStr(REFC_ILLEGAL));
  EXPECT_EQ(PM_FROZEN, SoccerTypes::getPlayModeFromRefereeMessage(REFC_FROZEN));
}

TEST(SoccerTypesReferee, EveryPlayModeTextReadsBackAsItsPlayMode) {
  // The loop relies on PM_ILLEGAL coming after all real play modes, so a new mode belongs in front
  // of it to be covered.
  for (int i = PM_BEFORE_KICK_OFF; i < PM_ILLEGAL; i++) {
    PlayModeT pm = static_cast<PlayModeT>(i);
    const char *strText = SoccerTypes::getPlayModeStr(pm);
    ASSERT_NE(nullptr, strText) << i;
    CaptureStream capture(std::cerr);
    EXPECT_EQ(pm, SoccerTypes::getPlayModeFromStr(strText)) << strText;
    EXPECT_EQ("", capture.text());
  }
  EXPECT_EQ(nullptr, SoccerTypes::getPlayModeStr(PM_ILLEGAL));
}

// Runs the referee texts heard by players in the recordings through the reader, and compares the
// message's own text with what was sent.
TEST(SoccerTypesReferee, ReadsEveryRecordedRefereeMessage) {
  int iMessages = 0;
  for (const std::string &file : traceFiles()) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
      size_t iPos = line.find(" referee ");
      // The trainer hears "(hear referee <cycle> <text>)"; players hear
      // "(hear <cycle> referee <text>)".
      if (iPos == std::string::npos || line.find("(hear referee") != std::string::npos)
        continue;
      iPos += strlen(" referee ");
      // Takes what lies between " referee " and the next closing bracket. If a line was cut off
      // and has no bracket, the length becomes very large and substr simply returns the rest of
      // the line.
      std::string strText = line.substr(iPos, line.find(')', iPos) - iPos);
      SCOPED_TRACE(strText);
      RefereeMessageT rm = SoccerTypes::getRefereeMessageFromStr(strText.c_str());
      // This must stop the test, because REFC_ILLEGAL has no text and the next line would build a
      // std::string from a null pointer.
      ASSERT_NE(REFC_ILLEGAL, rm);
      std::string strKnown = SoccerTypes::getRefereeMessageStr(rm);
      EXPECT_EQ(0u, strText.find(strKnown));  // e.g. goal_r_1 is goal_r
      iMessages++;
    }
  }
  // Makes sure that the recordings really held referee messages and that the filter did not skip
  // them all.
  EXPECT_GT(iMessages, 50);
}

TEST(SoccerTypesSmallTexts, ViewQualitySideAndBallStatus) {
  struct ViewCase {
    const char *strText;
    ViewAngleT va;
  };
  for (const ViewCase &c : std::vector<ViewCase>{{"narrow", VA_NARROW},
                                                 {"normal", VA_NORMAL},
                                                 {"wide", VA_WIDE},
                                                 {"n", VA_ILLEGAL},
                                                 {"", VA_ILLEGAL},
                                                 {nullptr, VA_ILLEGAL}}) {
    // The null row still needs a buffer, so it gets an empty one that is not passed on. It also
    // replaces the null with a word in the failure message, where it cannot be streamed as text.
    std::vector<char> text = exactText(c.strText ? c.strText : "");
    EXPECT_EQ(c.va, SoccerTypes::getViewAngleFromStr(c.strText ? text.data() : nullptr))
        << (c.strText ? c.strText : "null");
  }
  for (int i = VA_NARROW; i <= VA_WIDE; i++)
    EXPECT_EQ(i, SoccerTypes::getViewAngleFromStr(
                     SoccerTypes::getViewAngleStr(static_cast<ViewAngleT>(i))));
  EXPECT_EQ(nullptr, SoccerTypes::getViewAngleStr(VA_ILLEGAL));
  // These are half angles, so the full view is 45 degrees for narrow and 180 for wide. An illegal
  // angle gives 0.
  EXPECT_DOUBLE_EQ(22.5, SoccerTypes::getHalfViewAngleValue(VA_NARROW));
  EXPECT_DOUBLE_EQ(90.0, SoccerTypes::getHalfViewAngleValue(VA_WIDE));
  EXPECT_DOUBLE_EQ(0.0, SoccerTypes::getHalfViewAngleValue(VA_ILLEGAL));

  EXPECT_EQ(VQ_HIGH, SoccerTypes::getViewQualityFromStr("high"));
  EXPECT_EQ(VQ_LOW, SoccerTypes::getViewQualityFromStr("low"));
  EXPECT_EQ(VQ_ILLEGAL, SoccerTypes::getViewQualityFromStr(""));
  EXPECT_EQ(nullptr, SoccerTypes::getViewQualityStr(VQ_ILLEGAL));
  EXPECT_EQ(SIDE_LEFT, SoccerTypes::getSideFromStr("l"));
  EXPECT_EQ(SIDE_RIGHT, SoccerTypes::getSideFromStr("r"));
  EXPECT_EQ(SIDE_ILLEGAL, SoccerTypes::getSideFromStr(nullptr));
  EXPECT_EQ(nullptr, SoccerTypes::getSideStr(SIDE_ILLEGAL));

  struct BallCase {
    const char *strText;
    BallStatusT bs;
  };
  for (const BallCase &c : std::vector<BallCase>{{"in_field", BS_IN_FIELD},
                                                 {"out_of_field", BS_OUT_OF_FIELD},
                                                 {"goal_l", BS_GOAL_LEFT},
                                                 {"goal_r", BS_GOAL_RIGHT},
                                                 {"goal", BS_GOAL_RIGHT},
                                                 {"x", BS_ILLEGAL},
                                                 {"", BS_ILLEGAL}}) {
    std::vector<char> text = exactText(c.strText);
    // Output on std::cout is a failure for every row. What goes to std::cerr is only held back and
    // not compared.
    CaptureStream captureOut(std::cout);
    CaptureStream captureErr(std::cerr);
    EXPECT_EQ(c.bs, SoccerTypes::getBallStatusFromStr(text.data())) << c.strText;
    EXPECT_EQ("", captureOut.text());
  }
}

// A team attacks the goal on the other side, so the left side gets the right goal. A side that is
// neither gives OBJECT_ILLEGAL and a report.
TEST(SoccerTypesGoal, OpponentGoalBySide) {
  EXPECT_EQ(OBJECT_GOAL_R, SoccerTypes::getGoalOpponent(SIDE_LEFT));
  EXPECT_EQ(OBJECT_GOAL_L, SoccerTypes::getGoalOpponent(SIDE_RIGHT));
  CaptureStream capture(std::cerr);
  EXPECT_EQ(OBJECT_ILLEGAL, SoccerTypes::getGoalOpponent(SIDE_ILLEGAL));
  EXPECT_EQ("(SoccerTypes::getGoalOpponent) Wrong side argument\n",
            capture.text());
}

}  // namespace
