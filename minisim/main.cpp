// minisim: a stand-in match server for end-to-end tests and demos.
#include "Server.h"

#include <csignal>
#include <iostream>

namespace {
// A signal handler receives nothing but the signal number, so it reaches the server through this
// pointer.
minisim::Server *s_pServer = nullptr;

void onSignal(int)
{
  if (s_pServer != nullptr)
    s_pServer->stop();
}
} // namespace

int main(int argc, char **argv)
{
  minisim::ServerOptions options;
  std::string strMessage;
  bool bHelp = false;
  // Parsing returns false for a help request as well as for an error; bHelp decides between stdout
  // with exit code 0 and stderr with 2.
  if (!minisim::parseServerOptions(argc, argv, options, strMessage, bHelp))
  {
    (bHelp ? std::cout : std::cerr) << strMessage << (bHelp ? "" : "\n");
    return bHelp ? 0 : 2;
  }
  minisim::Server server(options);
  if (!server.open())
    return 1;
  // Set before the handlers are installed, so a signal that arrives right after that already finds
  // the server.
  s_pServer = &server;
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  // A negative trainer port is left out of the line.
  std::cout << "minisim: players on port " << server.playerPort() << ", online coach on port "
            << server.coachPort()
            << (server.trainerPort() >= 0 ? ", trainer on port " + std::to_string(server.trainerPort()) : "")
            << (options.bSynch ? ", synchronous" : ", real time") << std::endl;
  server.run();
  const minisim::WorldState &world = server.simulator().world();
  std::cout << "minisim: stopped at cycle " << world.iTime << ", " << playModeText(world.playMode)
            << ", score " << world.iScoreL << ":" << world.iScoreR << std::endl;
  return 0;
}
