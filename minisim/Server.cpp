/*
 * Runs simulated soccer matches over UDP on the loopback address, with one single-threaded loop
 * counting 10 ms ticks. Joining datagrams arrive on the well-known sockets. Each accepted client
 * then gets a socket of its own, and its later commands go straight to the simulator. Replies come
 * back through the simulator's outbox, which is flushed after each handled datagram and at fixed
 * points of a step, so message order depends on where those flushes stand. open() must succeed
 * before run(). Dropped clients stay in m_clients marked bGone, so loops over that list test the
 * flag first.
 */
#include "Server.h"

#include "Sensors.h"
#include "Truth.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace minisim {

namespace {

// Receive buffers are one byte larger than this, which leaves room for the NUL written after a
// datagram of full size.
const size_t MAX_DATAGRAM = 8192;

// Both fields are in network byte order, which is enough for a test of equality.
bool sameAddress(const sockaddr_in &a, const sockaddr_in &b)
{
  return a.sin_addr.s_addr == b.sin_addr.s_addr && a.sin_port == b.sin_port;
}

// Ticks of the visual clock (every 37.5 ms) that fall into the 10 ms just ended.
bool isVisualTick(long lTickMs)
{
  // True when a multiple of 37.5 lies above lTickMs - 10 and not above lTickMs. At 40 the floors
  // are 1 and 0, so it ticks; at 50 both are 1, so it does not. Over 10 to 300 it ticks at 40, 80,
  // 120, 150, 190, 230, 270 and 300: eight times.
  return std::floor(lTickMs / 37.5) > std::floor((lTickMs - 10) / 37.5);
}

// See messages are spaced in visual ticks of 37.5 ms. Narrow view at high quality gives 2 ticks,
// or 75 ms; wide gives 8, or 300 ms. Low quality halves the count, so narrow and low sees on every
// tick.
int seeInterval(ViewWidthT width, ViewQualityT quality)
{
  int n = width == VW_NARROW ? 2 : (width == VW_WIDE ? 8 : 4);
  return quality == VQ_LOW ? n / 2 : n;
}

// This interval counts simulation steps, not visual ticks, and the view quality has no part in it.
int synchSeeInterval(ViewWidthT width)
{
  return width == VW_NARROW ? 1 : (width == VW_WIDE ? 3 : 2);
}

// Reads "(init TEAM (version V) (goalie))"; returns an error reply, or "" on success.
std::string parsePlayerInit(const std::string &strText, std::string &strTeam, double &dVersion,
                            bool &bGoalie)
{
  // The outputs get defaults first, so an init without options means version 3 and no goalie.
  // "(init Foo (version 15) (goalie))" yields "Foo", 15 and true.
  strTeam.clear();
  dVersion = 3.0;
  bGoalie = false;
  if (strText.compare(0, 5, "(init") != 0)
    return "(error unknown_command)";
  size_t i = 5;
  auto skipSpace = [&]() {
    while (i < strText.size() && std::isspace(static_cast<unsigned char>(strText[i])))
      ++i;
  };
  skipSpace();
  size_t start = i;
  while (i < strText.size() && !std::isspace(static_cast<unsigned char>(strText[i])) &&
         strText[i] != '(' && strText[i] != ')')
    ++i;
  strTeam = strText.substr(start, i - start);
  if (strTeam.empty())
    return "(error illegal_teamname)";
  // One option is taken per round, in any order, until the closing parenthesis of the init itself.
  // Running out of text before that is an error.
  while (true)
  {
    skipSpace();
    if (i >= strText.size())
      return "(error illegal_command_form)";
    if (strText[i] == ')')
      break;
    if (strText[i] != '(')
      return "(error illegal_command_form)";
    // The option ends at the first ')', so options cannot be nested. For "(version 15)" strOption
    // becomes "version 15", and i moves past the parenthesis.
    size_t end = strText.find(')', i);
    if (end == std::string::npos)
      return "(error illegal_command_form)";
    std::string strOption = strText.substr(i + 1, end - i - 1);
    i = end + 1;
    if (strOption == "goalie")
      bGoalie = true;
    else if (strOption.compare(0, 8, "version ") == 0)
    {
      char *pEnd = nullptr;
      const char *pNum = strOption.c_str() + 8;
      dVersion = std::strtod(pNum, &pEnd);
      // The number must fill the rest of the option: "version 15x" stops at the x and is refused,
      // as are an empty number, infinity and NaN.
      if (pEnd == pNum || *pEnd != '\0' || !std::isfinite(dVersion))
        return "(error illegal_command_form)";
    }
    else
      return "(error illegal_command_form)";
  }
  return std::string();
}

} // namespace

// The lambda adjusts a copy of the parameters before the simulator is built from it, so
// m_options.params keeps the caller's values. The draws for see texts have their own generator,
// seeded one above the simulator's seed, so sending a see does not advance the simulator's random
// sequence.
Server::Server(const ServerOptions &options)
    : m_options(options),
      m_sim([&options]() {
        ServerParams params = options.params;
        params.bSynchMode = options.bSynch;
        if (!options.bNoise)
          params.disableNoise();
        return params;
      }(), options.uSeed, options.match),
      m_rngBand(options.uSeed + 1)
{
}

Server::~Server()
{
  // dropClient() sets iFd to -1 after closing, so no descriptor is closed twice here.
  for (auto &client : m_clients)
    if (client->iFd >= 0)
      close(client->iFd);
  if (m_iPlayerFd >= 0)
    close(m_iPlayerFd);
  if (m_iCoachFd >= 0)
    close(m_iCoachFd);
  if (m_iTrainerFd >= 0)
    close(m_iTrainerFd);
}

// Returns a bound UDP descriptor owned by the caller, or -1 after a message on cerr. Port 0 lets
// the system choose a free port.
int Server::openSocket(int iPort, int *piBoundPort)
{
  int iFd = socket(AF_INET, SOCK_DGRAM, 0);
  if (iFd < 0)
  {
    std::cerr << "(Server::openSocket) socket: " << std::strerror(errno) << "\n";
    return -1;
  }
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(iPort));
  if (bind(iFd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) < 0)
  {
    std::cerr << "(Server::openSocket) cannot bind 127.0.0.1:" << iPort << ": "
              << std::strerror(errno) << "\n";
    close(iFd);
    return -1;
  }
  socklen_t len = sizeof(addr);
  // Reading the address back turns a requested port 0 into the port really bound.
  getsockname(iFd, reinterpret_cast<sockaddr *>(&addr), &len);
  if (piBoundPort != nullptr)
    *piBoundPort = ntohs(addr.sin_port);
  return iFd;
}

// A failure halfway leaves the sockets opened so far in their members, and the destructor closes
// them.
bool Server::open()
{
  m_iPlayerFd = openSocket(m_options.params.iPort, &m_iPlayerPort);
  if (m_iPlayerFd < 0)
    return false;
  m_iCoachFd = openSocket(m_options.params.iOlCoachPort, &m_iCoachPort);
  if (m_iCoachFd < 0)
    return false;
  // The ports really bound go into the world's parameters, because sendInitBurst() builds the
  // server parameter message from them. This has to happen before a client joins.
  ServerParams &params = m_sim.world().params;
  params.iPort = m_iPlayerPort;
  params.iOlCoachPort = m_iCoachPort;
  if (m_options.iTrainerPort >= 0)
  {
    m_iTrainerFd = openSocket(m_options.iTrainerPort, &m_iTrainerPort);
    if (m_iTrainerFd < 0)
      return false;
    params.iCoachPort = m_iTrainerPort;
  }
  if (!m_options.strRecordFile.empty())
  {
    m_record.open(m_options.strRecordFile);
    if (!m_record)
    {
      std::cerr << "(Server::open) cannot write " << m_options.strRecordFile << "\n";
      return false;
    }
  }
  if (!m_options.strMsgsFile.empty())
  {
    m_msgs.open(m_options.strMsgsFile);
    if (!m_msgs)
    {
      std::cerr << "(Server::open) cannot write " << m_options.strMsgsFile << "\n";
      return false;
    }
  }
  return true;
}

void Server::sendTo(int iFd, const sockaddr_in &addr, const std::string &strText)
{
  // Every datagram carries its text and one terminating NUL.
  sendto(iFd, strText.c_str(), strText.size() + 1, 0, reinterpret_cast<const sockaddr *>(&addr),
         sizeof(addr));
}

// Messages to a dropped client are discarded here, since its descriptor is already closed. What is
// sent is also recorded.
void Server::sendToClient(Client &client, const std::string &strText)
{
  if (client.bGone)
    return;
  sendTo(client.iFd, client.addr, strText);
  recordMessage(client, 'R', strText);
}

void Server::recordMessage(Client &client, char cDirection, const std::string &strText)
{
  // Coaches and the trainer have no player index and leave no trace in the record.
  if (client.iPlayer < 0)
    return;
  // The cycle is tracked before the test for an open file. "(sense_body 42 ..." sets it to 42
  // because the prefix is 12 characters long, and that very line is already recorded under cycle
  // 42.
  if (cDirection == 'R' && strText.compare(0, 12, "(sense_body ") == 0)
    client.iSenseCycle = std::atoi(strText.c_str() + 12);
  if (!m_msgs.is_open())
    return;
  // minisim has no team called Probe: the left team's players are P<n>, the right team's O<n>.
  const PlayerState &p = m_sim.world().aPlayers[client.iPlayer];
  long lMs = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now() - m_start)
                                   .count());
  // A line holds milliseconds since the server was constructed, cycle, direction, player and text,
  // such as "1234 42 R P7 (sense_body 42 ...".
  std::string strLine = std::to_string(lMs) + " " + std::to_string(client.iSenseCycle) + " " +
                        cDirection + " " + (p.cSide == 'l' ? "P" : "O") +
                        std::to_string(p.iUnum) + " ";
  strLine.reserve(strLine.size() + strText.size() + 1);
  for (char c : strText)
  {
    if (c == '\n')
      strLine += "\\n";   // a line feed inside a datagram: the two characters \n
    else
      strLine += c;
  }
  strLine += '\n';
  m_msgs << strLine;
}

// Hands each queued message to the clients it is meant for, in queue order. A message that matches
// no live client is lost, as it is not put back.
void Server::flushOutbox()
{
  for (const Outgoing &out : m_sim.takeOutbox())
  {
    for (const auto &client : m_clients)
    {
      if (client->bGone)
        continue;
      bool bCoach = client->iPlayer < 0 && !client->bTrainer;
      // The trainer gets just what is addressed to TO_TRAINER, not the TO_ALL messages. A player
      // matches by its index, a coach by its side.
      bool bMatch = client->bTrainer ? out.iTo == TO_TRAINER
                                     : out.iTo == TO_ALL ||
                    (bCoach && out.iTo == (client->cCoachSide == 'l' ? TO_COACH_L : TO_COACH_R)) ||
                    (!bCoach && out.iTo == client->iPlayer);
      if (bMatch)
        sendToClient(*client, out.strText);
    }
  }
}

// Skipping dropped clients lets the same address and port join again later.
Server::Client *Server::findClient(const sockaddr_in &from)
{
  for (auto &client : m_clients)
    if (!client->bGone && sameAddress(client->addr, from))
      return client.get();
  return nullptr;
}

// Greets a new client: the reply to its init goes first, then the parameters and player types,
// then the types already assigned on the field.
void Server::sendInitBurst(Client &client, const std::string &strFirst)
{
  const WorldState &world = m_sim.world();
  sendToClient(client, strFirst);
  sendToClient(client, buildServerParamMessage(world.params));
  sendToClient(client, buildPlayerParamMessage());
  for (int i = 0; i < MS_PLAYER_TYPES; ++i)
    sendToClient(client, buildPlayerTypeMessage(i, world.params));
  char cOwn = client.iPlayer >= 0 ? world.aPlayers[client.iPlayer].cSide : client.cCoachSide;
  for (const PlayerState &p : world.aPlayers)
  {
    // Players of type 0 are left out, so a client hears nothing of them here.
    if (!p.bActive || p.iType == 0)
      continue;
    std::string str = "(change_player_type " + std::to_string(p.iUnum);
    // The type number is told to the player's own side alone. For number 7 with type 3, a teammate
    // gets "(change_player_type 7 3)" and an opponent "(change_player_type 7)".
    if (p.cSide == cOwn)
      str += " " + std::to_string(p.iType);
    sendToClient(client, str + ")");
  }
}

// A client of its own socket, answering the joining datagram from `from`;
// null (and the joining client told) when no socket can be had.
std::unique_ptr<Server::Client> Server::newClient(int iFd, const sockaddr_in &from)
{
  auto client = std::make_unique<Client>();
  // Port 0 gives each client a port of its own, which it learns from the sender address of the
  // first reply.
  client->iFd = openSocket(0, nullptr);
  if (client->iFd < 0)
  {
    // The refusal goes out on the well-known socket, as the client has none of its own.
    sendTo(iFd, from, "(error connection_failed)");
    return nullptr;
  }
  client->addr = from;
  return client;
}

// The player is added before the socket is opened, so a failed socket must take the player out
// again.
void Server::handleInit(int iFd, const sockaddr_in &from, const std::string &strText)
{
  if (findClient(from) != nullptr)
  {
    sendTo(iFd, from, "(error only_init_allowed_on_init_port)");
    return;
  }
  std::string strTeam;
  double dVersion;
  bool bGoalie;
  std::string strError = parsePlayerInit(strText, strTeam, dVersion, bGoalie);
  int iPlayer = -1;
  if (strError.empty())
    iPlayer = m_sim.addPlayer(strTeam, bGoalie, dVersion, strError);
  if (iPlayer < 0)
  {
    sendTo(iFd, from, strError);
    return;
  }
  std::unique_ptr<Client> client = newClient(iFd, from);
  if (!client)
  {
    m_sim.removePlayer(iPlayer);
    return;
  }
  client->iPlayer = iPlayer;
  const PlayerState &p = m_sim.world().aPlayers[iPlayer];
  std::string strReply = std::string("(init ") + p.cSide + " " + std::to_string(p.iUnum) + " " +
                         playModeText(m_sim.world().playMode) + ")";
  // From here on the local pointer is empty, so the client is reached through m_clients.back().
  // The init is recorded before the burst to keep the record in the order of the exchange.
  m_clients.push_back(std::move(client));
  recordMessage(*m_clients.back(), 'S', strText);
  sendInitBurst(*m_clients.back(), strReply);
  if (m_options.bVerbose)
    std::cerr << "minisim: player " << p.cSide << p.iUnum << " of " << strTeam << " joined\n";
}

void Server::handleCoachInit(int iFd, const sockaddr_in &from, const std::string &strText)
{
  if (findClient(from) != nullptr)
  {
    sendTo(iFd, from, "(error only_init_allowed_on_init_port)");
    return;
  }
  if (strText.compare(0, 6, "(init ") != 0)
  {
    sendTo(iFd, from, "(error unknown_command)");
    return;
  }
  // "(init TEAM [COACHNAME] (version V))": the team is the first word.
  size_t start = 6, end = start;
  while (end < strText.size() && !std::isspace(static_cast<unsigned char>(strText[end])) &&
         strText[end] != '(' && strText[end] != ')')
    ++end;
  std::string strTeam = strText.substr(start, end - start);
  std::string strError;
  char cSide = m_sim.addCoach(strTeam, strError);
  // The side '?' means that no coach was added, and strError then holds the reply.
  if (cSide == '?')
  {
    sendTo(iFd, from, strError);
    return;
  }
  std::unique_ptr<Client> client = newClient(iFd, from);
  if (!client)
    return;
  client->cCoachSide = cSide;
  m_clients.push_back(std::move(client));
  sendInitBurst(*m_clients.back(), std::string("(init ") + cSide + " ok)");
}

// "(init [(version V)])" on the trainer's port; one trainer at a time.
void Server::handleTrainerInit(int iFd, const sockaddr_in &from, const std::string &strText)
{
  // The first live trainer settles the matter, and the function returns whichever way the
  // addresses compare.
  for (const auto &client : m_clients)
  {
    if (client->bGone || !client->bTrainer)
      continue;
    if (sameAddress(client->addr, from))
      m_sim.executeTrainerText(strText);   // a trainer that lost our socket's address
    else
      sendTo(iFd, from, "(error already_have_offline_coach)");
    return;
  }
  double dVersion = 3.0;
  char szWord[16];
  // n is 1 for "(init)" and 2 for "(init (version 15))". The width 15 leaves one byte of szWord
  // for the NUL.
  int n = std::sscanf(strText.c_str(), " ( %15[a-z] ( version %lf ) )", szWord, &dVersion);
  bool bInit = n >= 1 && std::strcmp(szWord, "init") == 0;
  // A lone init that still mentions "version" had an unreadable number and is refused. The negated
  // comparison also refuses NaN.
  if (!bInit || (n == 1 && strText.find("version") != std::string::npos) || !(dVersion >= 1.0))
  {
    sendTo(iFd, from, "(error illegal_command_form)");
    return;
  }
  std::unique_ptr<Client> client = newClient(iFd, from);
  if (!client)
    return;
  client->bTrainer = true;
  m_clients.push_back(std::move(client));
  sendInitBurst(*m_clients.back(), "(init ok)");
}

// Drains the socket without blocking, until recvfrom() reports that nothing is left.
void Server::readWellKnown(int iFd)
{
  char buf[MAX_DATAGRAM + 1];
  while (true)
  {
    sockaddr_in from{};
    socklen_t len = sizeof(from);
    // MSG_TRUNC makes recvfrom() return the full length of the datagram even when it did not fit.
    // That is how an oversized one is noticed and dropped whole instead of being run in part.
    ssize_t n = recvfrom(iFd, buf, MAX_DATAGRAM, MSG_DONTWAIT | MSG_TRUNC,
                         reinterpret_cast<sockaddr *>(&from), &len);
    if (n < 0)
      return;
    if (static_cast<size_t>(n) > MAX_DATAGRAM)
    {
      std::cerr << "(Server::readWellKnown) dropped a datagram of " << n << " bytes\n";
      continue;
    }
    buf[n] = '\0';
    std::string strText(buf);   // up to the first NUL
    if (iFd == m_iTrainerFd)
      handleTrainerInit(iFd, from, strText);
    else if (iFd == m_iCoachFd)
      handleCoachInit(iFd, from, strText);
    else
      handleInit(iFd, from, strText);
    // Flushing after each datagram sends its effects before the next one is handled.
    flushOutbox();
  }
}

// The entry is marked, not erased: callers may be looping over m_clients, and pollOnce() holds
// plain pointers to its clients.
void Server::dropClient(Client &client)
{
  if (client.iPlayer >= 0)
    m_sim.removePlayer(client.iPlayer);
  client.bGone = true;
  if (client.iFd >= 0)
    close(client.iFd);
  client.iFd = -1;
}

void Server::readClient(Client &client)
{
  char buf[MAX_DATAGRAM + 1];
  // The flag is tested again each round because a command can end in dropClient(), which closes
  // the descriptor read here.
  while (!client.bGone)
  {
    sockaddr_in from{};
    socklen_t len = sizeof(from);
    ssize_t n = recvfrom(client.iFd, buf, MAX_DATAGRAM, MSG_DONTWAIT | MSG_TRUNC,
                         reinterpret_cast<sockaddr *>(&from), &len);
    if (n < 0)
      return;
    if (static_cast<size_t>(n) > MAX_DATAGRAM)
    {
      std::cerr << "(Server::readClient) dropped a datagram of " << n << " bytes\n";
      continue;
    }
    if (!sameAddress(from, client.addr))
      continue;   // only the registered peer may speak for this client
    recordMessage(client, 'S', std::string(buf, std::find(buf, buf + n, '\0')));
    // A missing NUL brings a warning, but the command is still carried out. The test for n == 0
    // comes first so that buf[n - 1] stays inside the buffer.
    if (n == 0 || buf[n - 1] != '\0')
      sendToClient(client, "(warning message_not_null_terminated)");
    buf[n] = '\0';
    std::string strText(buf);
    if (client.iPlayer >= 0)
    {
      m_sim.executePlayerText(client.iPlayer, strText);
      // A requested sense_body goes out ahead of the messages the same command put in the outbox.
      if (m_sim.wantsSenseBody(client.iPlayer))
      {
        m_sim.clearSenseBodyRequest(client.iPlayer);
        sendToClient(client, buildSenseBody(m_sim.world(), client.iPlayer));
      }
      // The bye is read first and acted on last, so the leaving player still receives what its
      // final command queued.
      bool bBye = m_sim.byeRequested(client.iPlayer);
      flushOutbox();
      if (bBye)
      {
        dropClient(client);
        return;
      }
    }
    else if (client.bTrainer)
    {
      m_sim.executeTrainerText(strText);
      flushOutbox();
    }
    else
    {
      m_sim.executeCoachText(client.cCoachSide, strText);
      flushOutbox();
    }
  }
}

void Server::pollOnce(int iTimeoutMs)
{
  // The first three entries are the well-known sockets, and client entries follow. Entry i belongs
  // to owners[i - 3].
  std::vector<pollfd> fds;
  fds.push_back({m_iPlayerFd, POLLIN, 0});
  fds.push_back({m_iCoachFd, POLLIN, 0});
  fds.push_back({m_iTrainerFd, POLLIN, 0});   // a negative descriptor is ignored
  const size_t iFirstClient = fds.size();
  std::vector<Client *> owners;
  for (auto &client : m_clients)
  {
    if (client->bGone)
      continue;
    fds.push_back({client->iFd, POLLIN, 0});
    owners.push_back(client.get());
  }
  // A negative timeout would make poll() wait forever, so it counts as 0 here. A timeout and an
  // error both end in a plain return, and callers poll again.
  int n = poll(fds.data(), fds.size(), iTimeoutMs < 0 ? 0 : iTimeoutMs);
  if (n <= 0)
    return;
  for (size_t i = 0; i < iFirstClient; ++i)
    if (fds[i].revents & POLLIN)
      readWellKnown(fds[i].fd);
  // A client that joined in the loop above is not in fds yet and is read at the next call.
  for (size_t i = iFirstClient; i < fds.size(); ++i)
    if (fds[i].revents & POLLIN)
      readClient(*owners[i - iFirstClient]);
}

void Server::sendSee(Client &client)
{
  const WorldState &world = m_sim.world();
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  UniformSource draw = [this, &unit]() { return unit(m_rngBand); };
  sendToClient(client, buildSee(world, client.iPlayer, draw));
}

void Server::recordStep()
{
  const WorldState &world = m_sim.world();
  // a space cannot be part of a team name
  std::string strTeams = world.strTeamL + " " + world.strTeamR;
  // Before a team has joined, the two empty names give just " ", and no team line is written. Each
  // later change of a name writes the teams again, ahead of the step it first applies to.
  if (strTeams != m_strTeamsRecorded && strTeams != " ")
  {
    writeTruthTeams(m_record, world);
    m_strTeamsRecorded = strTeams;
  }
  writeTruthStep(m_record, world);
}

// One simulation step and its messages in fixed order: queued referee messages, sense_body, hear,
// the see of players in synchronous view mode, then the global view for coaches and trainer.
void Server::doStep()
{
  m_sim.step();
  ++m_lSteps;
  if (m_record.is_open())
    recordStep();
  flushOutbox();   // referee messages of the step come before the sense_body
  const WorldState &world = m_sim.world();
  for (auto &client : m_clients)
  {
    if (client->bGone || client->iPlayer < 0 || !world.aPlayers[client->iPlayer].bActive)
      continue;
    sendToClient(*client, buildSenseBody(world, client->iPlayer));
  }
  m_sim.deliverHear();
  flushOutbox();
  for (auto &client : m_clients)
  {
    if (client->bGone || client->iPlayer < 0)
      continue;
    const PlayerState &p = world.aPlayers[client->iPlayer];
    // The counter moves just for active players in this mode, because the && stops before the
    // increment otherwise. With normal width every second step brings a see.
    if (p.bActive && p.bSynchSee && ++client->iSynchSeeCycle >= synchSeeInterval(p.viewWidth))
    {
      client->iSynchSeeCycle = 0;
      sendSee(*client);
    }
  }
  std::string strGlobal;
  for (auto &client : m_clients)
  {
    if (client->bGone || !watches(*client))
      continue;
    // The global view is the same for all watchers, so it is built at the first one and reused.
    if (strGlobal.empty())
      strGlobal = buildSeeGlobal(world);
    sendToClient(*client, strGlobal);
  }
}

void Server::visualTick()
{
  const WorldState &world = m_sim.world();
  for (auto &client : m_clients)
  {
    if (client->bGone || client->iPlayer < 0)
      continue;
    const PlayerState &p = world.aPlayers[client->iPlayer];
    if (!p.bActive || p.bSynchSee)
      continue;
    // With >= a change to a narrower view takes effect at once: a client at 5 ticks of a wide view
    // that turns narrow is sent a see on the next tick.
    if (++client->iTicks >= seeInterval(p.viewWidth, p.viewQuality))
    {
      client->iTicks = 0;
      sendSee(*client);
    }
  }
}

bool Server::watches(const Client &client) const
{
  if (client.iPlayer >= 0)
    return false;
  return client.bTrainer ? m_sim.trainerEye() : m_sim.coachEye(client.cCoachSide);
}

// Meaningful for coaches and the trainer only; callers handle players through their index first.
bool Server::isDoneWatching(const Client &client) const
{
  return client.bTrainer ? m_sim.trainerDone() : m_sim.coachDone(client.cCoachSide);
}

// With no live client the result is true, so nothing is waited for. A coach or trainer without the
// global view is not waited for either.
bool Server::allDone() const
{
  for (const auto &client : m_clients)
  {
    if (client->bGone)
      continue;
    if (client->iPlayer >= 0 && !m_sim.isDone(client->iPlayer))
      return false;
    if (watches(*client) && !isDoneWatching(*client))
      return false;
  }
  return true;
}

// Asks for decisions with (think), then handles datagrams until everyone awaited is done, the time
// limit passes or stop() is called.
void Server::synchThink()
{
  for (auto &client : m_clients)
  {
    if (client->bGone)
      continue;
    if (client->iPlayer >= 0 || watches(*client))
      sendToClient(*client, "(think)");
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_options.iSynchTimeoutMs);
  while (!allDone() && !m_bStop)
  {
    auto now = std::chrono::steady_clock::now();
    if (now >= deadline)
      break;
    int iWait = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count());
    // The cast cuts fractions, so 0.4 ms left would become 0 and spin; adding 1 makes it a real
    // wait. The cap of 50 ms lets stop() be noticed soon.
    pollOnce(std::min(iWait + 1, 50));
  }
  // A client that keeps missing its (done) is dropped, so the match never hangs.
  for (auto &client : m_clients)
  {
    if (client->bGone)
      continue;
    bool bDone = client->iPlayer >= 0 ? m_sim.isDone(client->iPlayer)
                                      : (!watches(*client) || isDoneWatching(*client));
    // One (done) in time resets the count, so only misses in a row add up. With the defaults a
    // silent client costs 5 waits of 1250 ms before it is dropped.
    client->iMissed = bDone ? 0 : client->iMissed + 1;
    if (client->iMissed >= m_options.iSynchDropAfter)
    {
      std::cerr << "(Server::synchThink) dropped a client that missed " << client->iMissed
                << " cycles\n";
      dropClient(*client);
    }
  }
}

// Each 10 ms tick reads input first, then runs a step on every tenth tick, then visual ticks, then
// the think phase if synchronous.
void Server::run()
{
  using Clock = std::chrono::steady_clock;
  auto next = Clock::now();
  int iTimeOverSteps = 0;
  while (!m_bStop)
  {
    bool bAnyClient = false;
    for (const auto &client : m_clients)
      bAnyClient = bAnyClient || !client->bGone;
    // A synchronous server without clients runs in real time, so the match does not race ahead
    // before anyone has joined.
    bool bRealTime = !m_options.bSynch || !bAnyClient;
    // Read what has come in until this 10 ms tick is due.
    next += std::chrono::milliseconds(10);
    if (bRealTime)
    {
      while (!m_bStop)
      {
        auto now = Clock::now();
        if (now >= next)
          break;
        int iWait = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count());
        pollOnce(std::max(iWait, 1));
      }
    }
    else
    {
      pollOnce(0);
      // Resetting the due time keeps a later return to real time from starting with a backlog or a
      // lead.
      next = Clock::now();
    }
    ++m_lTick;
    // The position inside a 300 ms frame, from 10 to 300. A frame holds exactly 3 steps and 8
    // visual ticks, so the pattern repeats: tick 34 gives 40, tick 60 gives 300.
    long lMs = (m_lTick * 10) % 300;
    if (lMs == 0)
      lMs = 300;
    if (m_lTick % 10 == 0)
    {
      // Old (done) marks must go before the step, or the next synchThink() would take them for
      // answers to the new cycle.
      m_sim.clearDone();
      doStep();
      const WorldState &world = m_sim.world();
      // The step that first shows time over counts as 1, so the default of 10 leaves ten more
      // steps before the loop ends.
      if (world.playMode == PM_TIME_OVER && ++iTimeOverSteps > m_options.iTimeOverSteps)
        break;
      if (m_options.iMaxCycles >= 0 && world.iTime >= m_options.iMaxCycles)
        break;
    }
    if (isVisualTick(lMs))
      visualTick();
    // Thinking starts 6 ticks after a step, or 60 ms of match time, once the sees due up to then
    // are sent.
    if (m_options.bSynch && m_lTick % 10 == 6 && bAnyClient && m_sim.world().playMode != PM_TIME_OVER)
      synchThink();
  }
}

} // namespace minisim
