// Trivial clients for timing a synchronous match: each joins, then answers every (think)
// with one dash and (done), until the referee says time_over.
// Usage: minisim_synch_clients PORT [PLAYERS]
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

struct Client
{
  int iFd = -1;
  sockaddr_in server{};
  bool bJoined = false;
};

void sendText(const Client &client, const sockaddr_in &to, const std::string &strText)
{
  // The size plus one sends the terminating zero byte along with the text.
  sendto(client.iFd, strText.c_str(), strText.size() + 1, 0, reinterpret_cast<const sockaddr *>(&to),
         sizeof(to));
}

} // namespace

int main(int argc, char **argv)
{
  if (argc < 2)
  {
    std::cerr << "usage: minisim_synch_clients PORT [PLAYERS]\n";
    return 2;
  }
  int iPort = std::atoi(argv[1]);
  int nPlayers = argc > 2 ? std::atoi(argv[2]) : 22;
  // atoi returns 0 for text that is no number, and this check then refuses it both as a port and
  // as a player count.
  if (iPort <= 0 || iPort > 65535 || nPlayers < 1 || nPlayers > 22)
  {
    std::cerr << "(synch_clients::main) bad port or player count\n";
    return 2;
  }
  sockaddr_in wellKnown{};
  wellKnown.sin_family = AF_INET;
  wellKnown.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  wellKnown.sin_port = htons(static_cast<uint16_t>(iPort));
  std::vector<Client> clients(nPlayers);
  std::vector<pollfd> fds;
  for (int i = 0; i < nPlayers; ++i)
  {
    clients[i].iFd = socket(AF_INET, SOCK_DGRAM, 0);
    // The port stays 0, which makes the system choose a free one, so each bound client has an
    // address of its own.
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(clients[i].iFd, reinterpret_cast<sockaddr *>(&local), sizeof(local));
    // Even indices join Left and odd ones Right: 22 clients make 11 a side, 5 make 3 and 2.
    sendText(clients[i], wellKnown, i % 2 == 0 ? "(init Left (version 9))" : "(init Right (version 9))");
    fds.push_back({clients[i].iFd, POLLIN, 0});
  }
  long lThinks = 0;
  // Taken from the first client's sense_body messages alone: "(sense_body 57 ..." gives 57.
  int iLastCycle = 0;
  bool bOver = false;
  char buf[16384];
  while (!bOver)
  {
    // Waits five seconds at most; a timeout (0) and an error (-1) both leave the loop, and the
    // exit code is then 1.
    int n = poll(fds.data(), fds.size(), 5000);
    if (n <= 0)
    {
      std::cerr << "(synch_clients::main) the server fell silent\n";
      break;
    }
    for (int i = 0; i < nPlayers; ++i)
    {
      if (!(fds[i].revents & POLLIN))
        continue;
      sockaddr_in from{};
      socklen_t len = sizeof(from);
      // One byte of the buffer stays free for the terminator. A single datagram is read per client
      // and round; if more are waiting, the next poll returns at once.
      ssize_t r = recvfrom(clients[i].iFd, buf, sizeof(buf) - 1, MSG_DONTWAIT,
                           reinterpret_cast<sockaddr *>(&from), &len);
      if (r <= 0)
        continue;
      buf[r] = '\0';
      if (!clients[i].bJoined && std::strncmp(buf, "(init ", 6) == 0)
      {
        clients[i].bJoined = true;
        // Commands go to the address that answered the init, not to the well-known port.
        clients[i].server = from;
      }
      else if (std::strcmp(buf, "(think)") == 0)
      {
        sendText(clients[i], clients[i].server, "(dash 50)");
        // Sent after the dash, because it tells the server that this client is finished with the
        // cycle.
        sendText(clients[i], clients[i].server, "(done)");
        ++lThinks;
      }
      else if (i == 0 && std::strncmp(buf, "(sense_body ", 12) == 0)
        iLastCycle = std::atoi(buf + 12);
      else if (std::strstr(buf, "referee time_over") != nullptr)
        bOver = true;
    }
  }
  std::cout << "synch_clients: " << nPlayers << " clients answered " << lThinks
            << " thinks, last cycle " << iLastCycle << (bOver ? ", time_over" : "") << std::endl;
  for (Client &client : clients)
    close(client.iFd);
  return bOver ? 0 : 1;
}
