// The network side of the stand-in: UDP sockets on the loopback address, the clock (real
// time or synchronous think/done), and the routing of the simulator's messages.
#ifndef MINISIM_SERVER_H
#define MINISIM_SERVER_H

#include "Simulator.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <netinet/in.h>
#include <string>
#include <vector>

namespace minisim {

struct ServerOptions
{
  ServerParams params;
  MatchOptions match;
  unsigned uSeed = 1;
  bool bNoise = true;
  bool bSynch = false;
  int iSynchTimeoutMs = 1250;    // wall time to wait for (done)
  int iSynchDropAfter = 5;       // a client that misses this many cycles in a row is dropped
  std::string strRecordFile;
  std::string strMsgsFile;       // every player datagram, in the traces' .msgs form
  int iTrainerPort = -1;         // the trainer's port (0: a free one); -1: no trainer
  int iMaxCycles = -1;           // stop once this cycle is reached (-1: play the match out)
  int iTimeOverSteps = 10;       // steps still run after time_over
  bool bVerbose = false;
};

// Parses the command line; on failure or --help, returns false and fills strMessage.
bool parseServerOptions(int argc, const char *const *argv, ServerOptions &options,
                        std::string &strMessage, bool &bHelp);
std::string serverUsage();

class Server
{
public:
  explicit Server(const ServerOptions &options);
  ~Server();
  Server(const Server &) = delete;
  Server &operator=(const Server &) = delete;

  // Binds the two well-known sockets on 127.0.0.1; false (with a message on cerr) on failure.
  bool open();
  int playerPort() const { return m_iPlayerPort; }
  int coachPort() const { return m_iCoachPort; }
  int trainerPort() const { return m_iTrainerPort; }   // -1 without a trainer
  // Runs until the match is over, the cycle limit is reached or stop() is called.
  void run();
  void stop() { m_bStop = true; }
  const Simulator &simulator() const { return m_sim; }
  long cyclesRun() const { return m_lSteps; }

private:
  struct Client
  {
    int iFd = -1;
    sockaddr_in addr{};
    int iPlayer = -1;        // index of the player, or -1 for a coach
    char cCoachSide = '?';
    bool bTrainer = false;
    int iTicks = 0;          // visual ticks since the last see
    int iSynchSeeCycle = 0;
    int iMissed = 0;         // cycles in a row without (done)
    int iSenseCycle = -1;    // cycle of the last sense_body sent to it (-1: none yet)
    bool bGone = false;
  };

  ServerOptions m_options;
  Simulator m_sim;
  std::mt19937 m_rngBand;
  int m_iPlayerFd = -1;
  int m_iCoachFd = -1;
  int m_iPlayerPort = 0;
  int m_iCoachPort = 0;
  int m_iTrainerFd = -1;
  int m_iTrainerPort = -1;
  std::vector<std::unique_ptr<Client>> m_clients;
  std::atomic<bool> m_bStop{false};
  std::ofstream m_record;
  std::string   m_strTeamsRecorded;  // the names the record last carries
  std::ofstream m_msgs;
  std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
  long m_lSteps = 0;
  long m_lTick = 0;          // 10 ms ticks since the start

  int openSocket(int iPort, int *piBoundPort);
  void sendTo(int iFd, const sockaddr_in &addr, const std::string &strText);
  void sendToClient(Client &client, const std::string &strText);
  // Writes one line of the .msgs record for a player client: 'R' what it
  // received, 'S' what it sent.
  void recordMessage(Client &client, char cDirection, const std::string &strText);
  void flushOutbox();

  // Waits up to iTimeoutMs for datagrams and handles them; returns when one batch is done.
  void pollOnce(int iTimeoutMs);
  void readWellKnown(int iFd);
  void readClient(Client &client);
  void handleInit(int iFd, const sockaddr_in &from, const std::string &strText);
  std::unique_ptr<Client> newClient(int iFd, const sockaddr_in &from);
  void handleCoachInit(int iFd, const sockaddr_in &from, const std::string &strText);
  void handleTrainerInit(int iFd, const sockaddr_in &from, const std::string &strText);
  // A coach or the trainer: true when the server waits for its (done).
  bool watches(const Client &client) const;
  bool isDoneWatching(const Client &client) const;
  Client *findClient(const sockaddr_in &from);
  void sendInitBurst(Client &client, const std::string &strFirst);
  void dropClient(Client &client);

  void doStep();
  void recordStep();   // the step into the record, the team names when they changed
  void visualTick();
  void sendSee(Client &client);
  void synchThink();
  bool allDone() const;
};

} // namespace minisim

#endif
