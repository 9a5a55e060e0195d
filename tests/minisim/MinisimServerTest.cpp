// Raw UDP clients against the stand-in on loopback: the handshake texts, the error replies,
// bad datagrams and the synchronous mode.
#include "Server.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace minisim;

namespace {

struct Datagram
{
  std::string strText;   // without the NUL
  int iFromPort = 0;
  bool bOneNul = false;  // ended with exactly one NUL and had no other
};

// A bare UDP socket playing one client. It is never connected, so it can talk to the init port
// first and then to the port the server answered from, which join() stores for reply(). The
// destructor closes the descriptor, hence no copies.
class UdpClient
{
public:
  UdpClient()
  {
    m_iFd = socket(AF_INET, SOCK_DGRAM, 0);
    // The zeroed struct leaves the port at 0, so the system picks a free one and many clients can
    // run side by side.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(m_iFd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr));
  }
  ~UdpClient() { close(m_iFd); }
  UdpClient(const UdpClient &) = delete;
  UdpClient &operator=(const UdpClient &) = delete;

  void send(int iPort, const std::string &strText, bool bNul = true)
  {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(static_cast<uint16_t>(iPort));
    // c_str() has a NUL behind the text, so a size one larger sends it too. An empty text with
    // bNul is therefore a datagram of one NUL byte, not an empty datagram.
    sendto(m_iFd, strText.c_str(), strText.size() + (bNul ? 1 : 0), 0,
           reinterpret_cast<sockaddr *>(&to), sizeof(to));
  }
  // Sends to the port the server answered from.
  void reply(const std::string &strText, bool bNul = true) { send(m_iServerPort, strText, bNul); }

  // Waits at most iTimeoutMs for one datagram. On a timeout, an error or an empty datagram it
  // returns false and dgram keeps its former content.
  bool receive(Datagram &dgram, int iTimeoutMs = 3000)
  {
    pollfd fd{m_iFd, POLLIN, 0};
    if (poll(&fd, 1, iTimeoutMs) <= 0)
      return false;
    char buf[16384];
    sockaddr_in from{};
    socklen_t len = sizeof(from);
    ssize_t n = recvfrom(m_iFd, buf, sizeof(buf), 0, reinterpret_cast<sockaddr *>(&from), &len);
    if (n <= 0)
      return false;
    std::string strRaw(buf, static_cast<size_t>(n));
    // The first NUL must also be the last byte: "(think)" with its NUL has size 8 and the NUL at
    // 7, which passes, while "a" with two NULs has size 3 and the first at 1, which fails.
    dgram.bOneNul = strRaw.back() == '\0' && strRaw.find('\0') == strRaw.size() - 1;
    dgram.strText = strRaw.substr(0, strRaw.find('\0'));
    dgram.iFromPort = ntohs(from.sin_port);
    return true;
  }
  // Waits for a datagram starting with strPrefix, skipping others; "" if none came.
  std::string waitFor(const std::string &strPrefix, int iMaxDatagrams = 200)
  {
    Datagram d;
    // The limit counts datagrams, not time, and the first 3 s of silence ends the search. Skipped
    // datagrams are gone, so waits must follow the order in which the answers arrive.
    for (int i = 0; i < iMaxDatagrams && receive(d); ++i)
      if (d.strText.compare(0, strPrefix.size(), strPrefix) == 0)
        return d.strText;
    return std::string();
  }
  // Joins and reads the burst up to the last player type; returns the init reply.
  std::string join(int iPort, const std::string &strInit)
  {
    send(iPort, strInit);
    Datagram d;
    if (!receive(d))
      return std::string();
    // Stored before the error check, so that after a refusal serverPort() gives the port the
    // refusal came from.
    m_iServerPort = d.iFromPort;
    std::string strReply = d.strText;
    if (strReply.compare(0, 6, "(error") == 0)
      return strReply;
    // The recorded burst has 21 datagrams: the init reply read above and these 20. After a shorter
    // burst this loop would go on into later messages, or wait up to 3 s for each one that does
    // not come.
    for (int i = 0; i < 20; ++i)
      receive(d);
    return strReply;
  }
  int serverPort() const { return m_iServerPort; }
  int fd() const { return m_iFd; }

private:
  int m_iFd = -1;
  int m_iServerPort = 0;
};

// The server on free ports in its own thread, stopped and joined at the end of the test.
class RunningServer
{
public:
  explicit RunningServer(ServerOptions options)
  {
    // These overwrite whatever the caller set, so a test must ask port() and coachPort() for the
    // real numbers. The trainer's port is left as given.
    options.params.iPort = 0;
    options.params.iOlCoachPort = 0;
    if (options.iMaxCycles < 0)
      options.iMaxCycles = 3000;   // never runs away
    m_pServer.reset(new Server(options));
    m_bOpen = m_pServer->open();
    if (m_bOpen)
      m_thread = std::thread([this] {
        // The flag follows the return of run(), whether the server ended by itself or was stopped,
        // so waitForEnd() tells something only before finish().
        m_pServer->run();
        m_bEnded = true;
      });
  }
  ~RunningServer() { finish(); }
  // May be called twice or after a failed open(), since the thread is then not joinable. The
  // destructor needs it: destroying a std::thread that is still joinable terminates the program,
  // and the thread uses the members until it is joined.
  void finish()
  {
    if (m_thread.joinable())
    {
      m_pServer->stop();
      m_thread.join();
    }
  }
  // Waits (bounded) until the server ends by itself.
  bool waitForEnd(int iMaxSeconds)
  {
    // Polls the flag instead of joining, because a join has no time limit and would hang the test
    // if the server did not end.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(iMaxSeconds);
    while (std::chrono::steady_clock::now() < deadline)
    {
      if (m_bEnded.load())
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  bool open() const { return m_bOpen; }
  Server &server() { return *m_pServer; }
  int port() const { return m_pServer->playerPort(); }
  int coachPort() const { return m_pServer->coachPort(); }

private:
  std::unique_ptr<Server> m_pServer;
  std::thread m_thread;
  bool m_bOpen = false;
  std::atomic<bool> m_bEnded{false};
};

// The tests' fixed answers, such as "(score 0 0 0)" and "(sense_body 0 ", count on a match that
// has not kicked off and a clock still at 0.
ServerOptions quietOptions()
{
  ServerOptions options;
  options.match.bAutoKickOff = false;
  return options;
}

// The first datagrams a player of the recorded real server received, in order.
std::vector<std::string> recordedInitBurst()
{
  std::ifstream in(TEST_DATA_DIR "/traces/walk.P1.msgs");
  std::vector<std::string> texts;
  std::string strLine;
  while (std::getline(in, strLine) && texts.size() < 21)
  {
    std::istringstream is(strLine);
    std::string strTime, strCycle, strDir, strClient, strText;
    is >> strTime >> strCycle >> strDir >> strClient;
    // getline takes the rest of the line with its blanks, where >> would stop at the first one;
    // std::ws drops the blanks before the text.
    std::getline(is >> std::ws, strText);
    if (strClient == "P1" && strDir == "R")
      texts.push_back(strText);
  }
  return texts;
}

std::string replaced(std::string str, const std::string &strFrom, const std::string &strTo)
{
  size_t pos = str.find(strFrom);
  if (pos != std::string::npos)
    str.replace(pos, strFrom.size(), strTo);
  return str;
}

TEST(ServerTest, HandshakeSendsTheRealServersTexts)
{
  ServerOptions options = quietOptions();
  RunningServer running(options);
  ASSERT_TRUE(running.open());
  std::vector<std::string> real = recordedInitBurst();
  ASSERT_EQ(real.size(), 21u);
  // The recording ran with the trainer switched on and on other ports.
  real[1] = replaced(real[1], "(coach 1)", "(coach 0)");
  // RunningServer does not replace this port, so a fixed number can stand here, while the two
  // below are picked at start and must be asked for.
  real[1] = replaced(real[1], "(coach_port 31641)", "(coach_port 6001)");
  real[1] = replaced(real[1], "(olcoach_port 31642)", "(olcoach_port " + std::to_string(running.coachPort()) + ")");
  real[1] = replaced(real[1], "(port 31640)", "(port " + std::to_string(running.port()) + ")");

  UdpClient client;
  client.send(running.port(), "(init Probe (version 9.3))");
  for (size_t i = 0; i < real.size(); ++i)
  {
    Datagram d;
    ASSERT_TRUE(client.receive(d)) << "datagram " << i;
    EXPECT_TRUE(d.bOneNul) << d.strText;
    EXPECT_NE(d.iFromPort, running.port()) << "a player is answered from its own port";
    EXPECT_EQ(d.strText, real[i]);
  }
  // Then the cycle starts with a sense_body.
  Datagram d;
  ASSERT_TRUE(client.receive(d));
  EXPECT_EQ(d.strText.compare(0, 14, "(sense_body 0 "), 0) << d.strText;
}

TEST(ServerTest, InitErrorsComeFromTheWellKnownPort)
{
  RunningServer running(quietOptions());
  ASSERT_TRUE(running.open());
  struct Case
  {
    const char *szInit;
    const char *szReply;
  };
  // The rows share one server and build on one another: the goalie in the second row makes the
  // third a refusal, and A and B hold both sides by the time C asks. Moving or removing a row can
  // change the later answers.
  const Case cases[] = {
      {"(init A (version 9))", "(init l 1 before_kick_off)"},
      {"(init A (goalie) (version 9))", "(init l 2 before_kick_off)"},
      {"(init A (version 9) (goalie))", "(error no_more_player_or_goalie_or_illegal_client_version)"},
      {"(init B (version 9))", "(init r 1 before_kick_off)"},
      {"(init C (version 9))", "(error no_more_team)"},
      {"(init A (version 99))", "(error no_more_player_or_goalie_or_illegal_client_version)"},
      {"(init A (version x))", "(error illegal_command_form)"},
      {"(init A (version 9) (foo))", "(error illegal_command_form)"},
      {"(init)", "(error illegal_teamname)"},
      {"(init Waytoolongteamname (version 9))", "(error illegal_teamname_or_too_long_teamname)"},
      {"(init A$ (version 9))", "(error illegal_teamname_or_too_long_teamname)"},
      {"(hello)", "(error unknown_command)"},
      {"", "(error unknown_command)"},
  };
  for (const Case &c : cases)
  {
    // The socket is closed at the end of each round, but the player keeps its place on the team,
    // so the filling below starts at number 3.
    UdpClient client;
    std::string strReply = client.join(running.port(), c.szInit);
    EXPECT_EQ(strReply, c.szReply) << c.szInit;
    bool bError = std::string(c.szReply).compare(0, 6, "(error") == 0;
    EXPECT_EQ(client.serverPort() == running.port(), bError) << c.szInit;
  }
  // Fill team A up to 11; the twelfth is refused.
  std::vector<std::unique_ptr<UdpClient>> clients;
  for (int u = 3; u <= 11; ++u)
  {
    clients.emplace_back(new UdpClient);
    EXPECT_EQ(clients.back()->join(running.port(), "(init A (version 9))"),
              "(init l " + std::to_string(u) + " before_kick_off)");
  }
  UdpClient twelfth;
  EXPECT_EQ(twelfth.join(running.port(), "(init A (version 9))"),
            "(error no_more_player_or_goalie_or_illegal_client_version)");
}

TEST(ServerTest, BadDatagramsAreAnsweredOrDroppedAndTheServerGoesOn)
{
  RunningServer running(quietOptions());
  ASSERT_TRUE(running.open());
  UdpClient client;
  ASSERT_EQ(client.join(running.port(), "(init A (version 9))"), "(init l 1 before_kick_off)");
  // Only init belongs on the well-known port.
  client.send(running.port(), "(dash 10)");
  EXPECT_EQ(client.waitFor("(error"), "(error only_init_allowed_on_init_port)");
  client.reply("(dash 10 20 30 40)");
  EXPECT_EQ(client.waitFor("(error"), "(error illegal_command_form)");
  // A missing NUL is pointed out, and the command is still carried out.
  client.reply("(score)", false);
  // The warning comes before the score, and waitFor() discards what it skips, so asking for the
  // score first would lose the warning.
  EXPECT_EQ(client.waitFor("(warning"), "(warning message_not_null_terminated)");
  EXPECT_EQ(client.waitFor("(score"), "(score 0 0 0)");
  // An oversized datagram is dropped without an answer; the next one is served.
  client.reply(std::string(9000, '('));
  client.reply("(score)");
  EXPECT_EQ(client.waitFor("(score"), "(score 0 0 0)");
  // Another address may not speak for this player.
  UdpClient intruder;
  // This goes to the port the player itself uses, so only the sender's address tells the two
  // apart. The score below shows that the player is still served.
  intruder.send(client.serverPort(), "(bye)");
  client.reply("(score)");
  EXPECT_EQ(client.waitFor("(score"), "(score 0 0 0)");
}

TEST(ServerTest, OnlineCoachJoinsAfterItsTeamAndSeesEverything)
{
  RunningServer running(quietOptions());
  ASSERT_TRUE(running.open());
  UdpClient coach;
  EXPECT_EQ(coach.join(running.coachPort(), "(init A (version 9))"), "(error no_such_team)");
  UdpClient player;
  ASSERT_EQ(player.join(running.port(), "(init A (version 9))"), "(init l 1 before_kick_off)");
  UdpClient coach2;
  EXPECT_EQ(coach2.join(running.coachPort(), "(init A (version 9))"), "(init l ok)");
  coach2.reply("(change_player_type 1 5)");
  EXPECT_EQ(coach2.waitFor("(ok change"), "(ok change_player_type 1 5)");
  EXPECT_EQ(player.waitFor("(change_player_type"), "(change_player_type 1 5)");
  coach2.reply("(eye on)");
  EXPECT_EQ(coach2.waitFor("(ok eye"), "(ok eye on)");
  std::string strGlobal = coach2.waitFor("(see_global");
  // After the player's number come position, velocity, body and neck angle; -3 -37 is where l 1
  // stands before the kick-off when nobody has moved it.
  EXPECT_EQ(strGlobal, "(see_global 0 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0) ((p \"A\" 1) -3 -37 0 0 0 0))");
}

// Clients that answer every (think) with one dash and (done), and one that never answers.
TEST(ServerTest, SynchronousMatchWaitsForDoneAndDropsASilentClient)
{
  ServerOptions options;
  options.bSynch = true;
  options.iSynchTimeoutMs = 300;
  options.iSynchDropAfter = 3;
  options.params.dHalfTimeSeconds = 3;   // 30 cycles per half
  // Matches the three clients that join below. Each must still be answered with before_kick_off,
  // so the match may not start before the last one is in.
  options.match.iExpectedPlayers = 3;
  options.match.iKickOffWait = 2;
  options.iTimeOverSteps = 2;
  RunningServer running(options);
  ASSERT_TRUE(running.open());
  UdpClient a, b, silent;
  ASSERT_EQ(a.join(running.port(), "(init A (version 9))"), "(init l 1 before_kick_off)");
  ASSERT_EQ(b.join(running.port(), "(init B (version 9))"), "(init r 1 before_kick_off)");
  ASSERT_EQ(silent.join(running.port(), "(init B (version 9))"), "(init r 2 before_kick_off)");
  int iThinks = 0, iLastBody = -1, iSkips = 0;
  bool bTimeOver = false;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!bTimeOver && std::chrono::steady_clock::now() < deadline)
  {
    for (UdpClient *pClient : {&a, &b})
    {
      Datagram d;
      // One thread serves both clients, so each gets only short looks of 5 ms. The default wait of
      // 3 s on one would hold back the (done) of the other, and with it the match.
      while (pClient->receive(d, 5))
      {
        int iCycle;
        if (std::sscanf(d.strText.c_str(), "(sense_body %d", &iCycle) == 1 && pClient == &a)
        {
          // The same cycle again or the next one is fine: after 59 both 59 and 60 pass, while 61
          // counts as a skip. Nothing is checked until a cycle above 0 has been seen.
          if (iLastBody > 0 && iCycle != iLastBody && iCycle != iLastBody + 1)
            ++iSkips;
          iLastBody = iCycle;
        }
        if (d.strText == "(think)")
        {
          // The dash must go out before (done), which lets the server step; sent after it, the
          // dash could miss the cycle.
          pClient->reply("(dash 50)");
          pClient->reply("(done)");
          iThinks += pClient == &a ? 1 : 0;
        }
        if (d.strText.find("referee time_over") != std::string::npos)
          bTimeOver = true;
      }
    }
  }
  EXPECT_TRUE(bTimeOver);
  // The world is read only after the server has ended, since until then its own thread keeps
  // changing it.
  EXPECT_TRUE(running.waitForEnd(10));
  EXPECT_EQ(iSkips, 0);
  EXPECT_GE(iLastBody, 59);   // time_over comes before the sense_body of cycle 60
  EXPECT_GE(iThinks, 59);
  const WorldState &world = running.server().simulator().world();
  EXPECT_FALSE(world.player('r', 2).bActive) << "the silent client is dropped";
  EXPECT_TRUE(world.player('l', 1).bActive);
  EXPECT_GT(world.player('l', 1).iDashCount, 50);
}

// Counts see messages per view mode in a synchronous run, where the visual clock is exact.
TEST(ServerTest, SeeRhythmFollowsViewWidthAndQuality)
{
  ServerOptions options;
  options.bSynch = true;
  options.match.iExpectedPlayers = 1;
  options.match.iKickOffWait = 1;
  options.iMaxCycles = 130;
  RunningServer running(options);
  ASSERT_TRUE(running.open());
  UdpClient client;
  ASSERT_EQ(client.join(running.port(), "(init A (version 9))"), "(init l 1 before_kick_off)");
  // Cycles [from, to) in which to count, and the command sent just before.
  struct Phase
  {
    int iFrom;
    int iTo;
    const char *szCommand;
    int iExpectedSees;
  };
  // Two cycles between phases are not counted, which gives a new view time to take hold. Each of
  // the first three spans 30 cycles: 2 sees per 3 cycles make 20, 4 per 3 make 40. The last spans
  // 20 cycles, and a see in every second one makes 10.
  const Phase phases[] = {
      {10, 40, "", 20},                        // normal high: 2 every 3 cycles
      {42, 72, "(change_view narrow)", 40},    // narrow high: 4 every 3 cycles
      {74, 104, "(change_view wide low)", 20}, // wide low: like normal high
      // Locked to the cycle, every second one for normal; low quality is ignored then.
      {106, 126, "(synch_see)(change_view normal low)", 10},
  };
  int aSees[4] = {};
  int iCycle = -1;
  bool bSynchSeeRightAfterBody = true;
  std::string strPrevious;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (iCycle < 127 && std::chrono::steady_clock::now() < deadline)
  {
    Datagram d;
    if (!client.receive(d, 2000))
      break;
    if (std::sscanf(d.strText.c_str(), "(sense_body %d", &iCycle) == 1)
    {
      // The command goes out in the cycle before the phase, ahead of the (done) that lets the next
      // one begin. The first phase has no command and keeps the view the player joined with.
      for (const Phase &phase : phases)
        if (iCycle == phase.iFrom - 1 && phase.szCommand[0] != '\0')
          client.reply(phase.szCommand);
    }
    int iSeeTime;
    if (std::sscanf(d.strText.c_str(), "(see %d", &iSeeTime) == 1)
    {
      for (int i = 0; i < 4; ++i)
        if (iSeeTime >= phases[i].iFrom && iSeeTime < phases[i].iTo)
          ++aSees[i];
      // strPrevious still holds the message before this one, as it is updated at the end of the
      // pass. Here it must be a sense_body, whose first 11 characters are compared.
      if (iSeeTime >= phases[3].iFrom && strPrevious.compare(0, 11, "(sense_body") != 0)
        bSynchSeeRightAfterBody = false;
    }
    if (d.strText == "(think)")
      client.reply("(done)");
    if (iCycle > phases[3].iFrom && d.strText.compare(0, 11, "(sense_body") == 0)
    {
      EXPECT_NE(d.strText.find("(view_mode high normal)"), std::string::npos) << d.strText;
    }
    strPrevious = d.strText;
  }
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(aSees[i], phases[i].iExpectedSees) << phases[i].szCommand;
  EXPECT_TRUE(bSynchSeeRightAfterBody);
}

TEST(ServerTest, OptionsAreReadAndCheckedAndHelpListsThem)
{
  struct Case
  {
    std::vector<const char *> args;
    bool bOk;
  };
  // Each refused row holds one slip: a port above 65535, an option without its value, a side that
  // is neither l nor r, a player number above 11, a ball with one or three numbers, or an unknown
  // option.
  const Case cases[] = {
      {{"minisim", "--port", "7000", "--synch", "--seed", "5", "--no-noise"}, true},
      {{"minisim", "--place", "l3=-10,5,90", "--ball", "1,2,0.5,0", "--play-on"}, true},
      {{"minisim", "--half-length", "300", "--halves", "1", "--record", "x.truth"}, true},
      {{"minisim", "--port", "70000"}, false},
      {{"minisim", "--port"}, false},
      {{"minisim", "--place", "x3=1,2"}, false},
      {{"minisim", "--place", "l12=1,2"}, false},
      {{"minisim", "--ball", "1"}, false},
      {{"minisim", "--ball", "1,2,3"}, false},
      {{"minisim", "--frobnicate"}, false},
  };
  for (const Case &c : cases)
  {
    ServerOptions options;
    std::string strMessage;
    bool bHelp = false;
    // Unlike the argv of main, this array has no null pointer at its end, so the parser has to go
    // by the count.
    EXPECT_EQ(parseServerOptions(static_cast<int>(c.args.size()), c.args.data(), options, strMessage, bHelp),
              c.bOk)
        << c.args[1] << " " << strMessage;
  }
  ServerOptions options;
  std::string strMessage;
  bool bHelp = false;
  const char *aArgs[] = {"minisim", "--place", "r2=10,-5", "--ball", "1,2,0.5,-0.25", "--half-length", "300"};
  ASSERT_TRUE(parseServerOptions(7, aArgs, options, strMessage, bHelp));
  ASSERT_EQ(options.match.placements.size(), 1u);
  EXPECT_EQ(options.match.placements[0].cSide, 'r');
  EXPECT_EQ(options.match.placements[0].iUnum, 2);
  EXPECT_EQ(options.match.placements[0].pos.dX, 10.0);
  EXPECT_EQ(options.match.velBall.dY, -0.25);
  // The option counts cycles, not seconds: 300 comes back as 300, whereas a dHalfTimeSeconds of 3
  // means 30 cycles.
  EXPECT_EQ(options.params.cyclesPerHalf(), 300);
  const char *aHelp[] = {"minisim", "--help"};
  // Help returns false just as a bad option does, so bHelp is what tells the two apart; strMessage
  // then carries the list of options.
  EXPECT_FALSE(parseServerOptions(2, aHelp, options, strMessage, bHelp));
  EXPECT_TRUE(bHelp);
  for (const char *szOption : {"--port", "--coach-port", "--synch", "--seed", "--no-noise", "--record",
                               "--half-length", "--halves", "--place", "--ball", "--play-on",
                               "--trainer-port", "--no-referee"})
    EXPECT_NE(strMessage.find(szOption), std::string::npos) << szOption;
}

} // namespace

namespace {

// ---- The trainer ----------------------------------------------------------------------

ServerOptions trainerOptions()
{
  ServerOptions options = quietOptions();
  // With port 0 the system picks a free port, which the tests read back through trainerPort().
  options.iTrainerPort = 0;
  options.bNoise = false;
  return options;
}

// The answers are those the real server (rcssserver 19) gave to the same commands.
TEST(ServerTest, TrainerCommandsGetTheRealServersAnswers)
{
  RunningServer running(trainerOptions());
  ASSERT_TRUE(running.open());
  UdpClient player;
  ASSERT_EQ(player.join(running.port(), "(init A (version 9))"), "(init l 1 before_kick_off)");
  UdpClient trainer;
  ASSERT_EQ(trainer.join(running.server().trainerPort(), "(init (version 9))"), "(init ok)");
  UdpClient second;
  EXPECT_EQ(second.join(running.server().trainerPort(), "(init (version 9))"),
            "(error already_have_offline_coach)");

  // The rows run in order on one server and build on one another. The first (look) shows the ball
  // and player as the accepted moves left them, untouched by the refused ones and by the move for
  // an unknown team. The second shows that a move without a velocity puts the ball at rest, while
  // the player keeps its own.
  const struct
  {
    const char *strCommand;
    const char *strAnswer;
  } cases[] = {
      {"(move (ball) 1 2 0 0.5 0.3)", "(ok move)"},
      {"(move (ball) 1 2 0.5 0.3)", "(error illegal_command_form)"},   // DIR must come first
      {"(move (ball) 1)", "(error illegal_object_form)"},
      {"(move (player A 1) -5 3 45 0.1 0)", "(ok move)"},
      {"(move (player A 1) -5 3)", "(ok move)"},                        // keeps body and velocity
      {"(move (player Nobody 1) 0 0)", "(ok move)"},                    // moves nothing
      {"(move (player A 12) 0 0)", "(error illegal_object_form)"},
      {"(change_mode no_such_mode)", "(error illegal_mode)"},
      {"(recover)", "(ok recover)\n"},
      {"(bogus)", "(error unknown_command)"},
      {"bogus", "(error illegal_command_form)"},
      {"(look)", "(ok look 0 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 1 2 0.5 0.3) "
                 "((p \"A\" 1) -5 3 0.1 0 45 0))"},
      {"(move (ball) 5 6)(change_mode play_on)", "(ok move)"},          // the first command only
      {"(look)", "(ok look 0 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 5 6 0 0) "
                 "((p \"A\" 1) -5 3 0.1 0 45 0))"},
      {"(change_mode play_on)", "(ok change_mode)"},
      {"(start)", "(ok start)"},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.strCommand);
    trainer.reply(c.strCommand);
    // One answer is read per command, so an extra message from the server would shift the
    // comparisons of all later rows.
    Datagram d;
    ASSERT_TRUE(trainer.receive(d));
    EXPECT_EQ(d.strText, c.strAnswer);
  }
  EXPECT_EQ(running.server().simulator().world().playMode, PM_KICK_OFF_L) << "(start) kicks off";
}

// In synchronous mode a trainer with its eye on gets see_global and (think) every cycle and
// holds the next step until its (done): what it does in cycle t is in place for step t+1.
TEST(ServerTest, SynchronousTrainerPlacesTheBallForTheNextStep)
{
  ServerOptions options = trainerOptions();
  options.bSynch = true;
  options.match.bReferee = false;
  RunningServer running(options);
  ASSERT_TRUE(running.open());
  UdpClient trainer;
  ASSERT_EQ(trainer.join(running.server().trainerPort(), "(init (version 9))"), "(init ok)");
  trainer.reply("(eye on)");
  trainer.reply("(change_mode play_on)");
  int iCycle = -1, iPlaced = -1;
  std::vector<std::string> seen;
  for (int i = 0; i < 400 && seen.size() < 4; ++i)
  {
    Datagram d;
    ASSERT_TRUE(trainer.receive(d));
    // sscanf has to stand first, because it must run on every message to keep iCycle current. With
    // the conditions swapped, iCycle would stay at -1 before the placement and the ball would
    // never be placed.
    if (std::sscanf(d.strText.c_str(), "(see_global %d", &iCycle) == 1 && iPlaced >= 0)
      seen.push_back(d.strText);
    if (d.strText != "(think)")
      continue;
    if (iPlaced < 0 && iCycle >= 2)
    {
      iPlaced = iCycle;
      // The numbers are x, y, direction and the velocity 1, 0.5. The move must precede the (done)
      // below, which releases the step that is to use it.
      trainer.reply("(move (ball) 10 -5 0 1 0.5)");
    }
    trainer.reply("(done)");
  }
  ASSERT_GE(seen.size(), 3u);
  // the ball moves by its velocity, which then decays by 0.94
  EXPECT_EQ(seen[0], "(see_global " + std::to_string(iPlaced + 1) +
                         " ((g r) 52.5 0) ((g l) -52.5 0) ((b) 11 -4.5 0.94 0.47))");
  // The second step adds the decayed velocity, 11 + 0.94 = 11.94 and -4.5 + 0.47 = -4.03, and
  // decays it again, 0.94 x 0.94 = 0.8836 and 0.47 x 0.94 = 0.4418.
  EXPECT_NE(seen[1].find("((b) 11.94 -4.03 0.8836 0.4418)"), std::string::npos) << seen[1];
}

// Without the referee nothing is called: a ball over the goal line stays a ball in play.
TEST(ServerTest, WithoutTheRefereeNothingIsCalled)
{
  for (bool bReferee : {true, false})
  {
    SCOPED_TRACE(bReferee ? "referee" : "no referee");
    ServerOptions options = trainerOptions();
    options.match.bReferee = bReferee;
    RunningServer running(options);
    ASSERT_TRUE(running.open());
    UdpClient player;
    ASSERT_EQ(player.join(running.port(), "(init A (version 9))"), "(init l 1 before_kick_off)");
    UdpClient trainer;
    ASSERT_EQ(trainer.join(running.server().trainerPort(), "(init (version 9))"), "(init ok)");
    trainer.reply("(change_mode play_on)");
    // One step takes the ball to 50 + 3 = 53, past the goal line at 52.5, and y = 0 is the middle
    // of the goal.
    trainer.reply("(move (ball) 50 0 0 3 0)");
    // the ball crosses the line in the first step; a goal is called at once
    bool bGoal = false;
    int iCycle = 0;
    Datagram d;
    // Without a goal call the loop ends at the sense_body of cycle 3, well after the step in which
    // the ball crosses the line.
    while (iCycle < 3 && !bGoal && player.receive(d))
    {
      bGoal = bGoal || d.strText.find("referee goal_l") != std::string::npos;
      std::sscanf(d.strText.c_str(), "(sense_body %d", &iCycle);
    }
    EXPECT_EQ(bGoal, bReferee);
    EXPECT_EQ(running.server().simulator().world().playMode == PM_PLAY_ON, !bReferee);
  }
}

} // namespace
