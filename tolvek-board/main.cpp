// tolvek-board: the score board service. See docs/board.md and `tolvek-board --help`.
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/error_line.h"
#include "platform/version.h"
#include "tolvek-board/board_options.h"
#include "tolvek-board/board_service.h"
#include "tolvek-board/http_server.h"
#include "tolvek-board/moderation.h"
#include "tolvek-board/open_storage.h"
#include "tolvek-board/reverify.h"
#include "tolvek-board/ticket_key_file.h"

using namespace tolvek::board;

namespace {

// Many keep-alive clients need many descriptors: take all the system allows.
void RaiseDescriptorLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const ParsedOptions parsed = ParseBoardOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.options) {
    tolvek::ErrorLine(kBoardProgram, parsed.error);
    std::fputs(kBoardUsage, stderr);
    return 2;
  }
  const BoardOptions& o = *parsed.options;
  if (o.help) {
    std::fputs(kBoardUsage, stdout);
    return 0;
  }
  if (o.version) {
    std::printf("tolvek-board %s\n", tolvek::kVersion);
    return 0;
  }
  if (!o.moderation.empty() && o.database.empty()) {
    // Moderation names a board that is there: a mistyped --data makes no empty board.
    const std::string file = (o.dataFolder.empty() ? DefaultDataFolder() : o.dataFolder) + "/board.sqlite";
    if (!std::filesystem::is_regular_file(file)) {
      tolvek::ErrorLine(kBoardProgram, file +
                                           ": no board's database here (give the board's --data or --database); "
                                           "nothing was changed");
      return 2;
    }
  }
  std::unique_ptr<Storage> storage;
  try {
    storage = OpenStorage(o);
  } catch (const std::exception& e) {
    // One line, whatever the database's message holds.
    std::string why = e.what();
    for (size_t at = why.find('\n'); at != std::string::npos; at = why.find('\n', at)) why.replace(at, 1, "; ");
    tolvek::ErrorLine(kBoardProgram, why + "; nothing was changed, stopping");
    // Mended [reverify-exit]: --reverify on a database it could not open exited 1 ("some games no
    // longer verify"); it is 2, the database failed, as documented.
    return o.reverify || !o.moderation.empty() ? 2 : 1;
  }
  if (!o.moderation.empty()) return RunModeration(*storage, o, stderr);
  if (o.reverify) {
    try {
      return ReverifyAll(*storage, stdout).failed == 0 ? 0 : 1;
    } catch (const std::exception& e) {
      tolvek::ErrorLine(kBoardProgram, std::string("the database failed while reverifying (") + e.what() + ")");
      return 2;
    }
  }
  // The key is read before serving: a board that cannot sign tickets would deal seeds no game
  // could ever use.
  if (o.ticketKeyFile.empty()) {
    std::error_code ignored;  // a folder that cannot be made shows as a key that cannot be made
    std::filesystem::create_directories(std::filesystem::path(TicketKeyPath(o)).parent_path(), ignored);
  }
  TicketKey ticketKey;
  try {
    ticketKey = TicketKeyFrom(LoadOrMakeTicketKey(TicketKeyPath(o)));
  } catch (const std::exception& e) {
    tolvek::ErrorLine(kBoardProgram, std::string(e.what()) + "; stopping");
    return 1;
  }
  // A --play folder without the game's page (a package built before the browser build) serves
  // no /play and shows no link to it, rather than a link that leads nowhere.
  std::string playFolder = o.playFolder;
  if (!playFolder.empty() && !std::filesystem::is_regular_file(playFolder + "/index.html")) {
    tolvek::ErrorLine(kBoardProgram, playFolder + " holds no game page (index.html); /play is not served");
    playFolder.clear();
  }
  RaiseDescriptorLimit();
  const int threads = o.threads > 0 ? o.threads : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  Board board(*storage, BoardSettings{.submissionsPerMinute = o.submissionsPerMinute,
                                      .concurrentVerifications = threads,
                                      .seedsPerMinute = o.seedsPerMinute,
                                      .seedsPerHour = o.seedsPerHour,
                                      .seedsPerNamePerHour = o.seedsPerNamePerHour,
                                      .ticketKey = std::move(ticketKey),
                                      .soonestGame = o.soonestGameSeconds,
                                      .dealtSeedsOnly = o.dealtSeedsOnly,
                                      .playFolder = playFolder});
  try {
    HttpServer server(ServerSettings{.address = o.listenAddress,
                                     .port = o.listenPort,
                                     .threads = threads,
                                     .trustProxy = o.trustProxy,
                                     .proxyAddress = o.proxyAddress,
                                     .requestTime = std::chrono::seconds(o.requestSeconds),
                                     .idleTime = std::chrono::seconds(o.idleSeconds),
                                     .connections = static_cast<size_t>(o.connections),
                                     .connectionsPerClient = static_cast<size_t>(o.connectionsPerClient),
                                     .accessLog = o.accessLog},
                      [&board](const Request& r) { return board.Handle(r); });
    std::fprintf(stderr, "tolvek-board %s: listening on http://%s:%u/ (%s, %d threads)\n", tolvek::kVersion,
                 o.listenAddress.c_str(), server.Port(), o.database.empty() ? "SQLite" : "PostgreSQL", threads);
    server.Run();
  } catch (const std::exception& e) {
    tolvek::ErrorLine(kBoardProgram, e.what());
    return 1;
  }
  std::fprintf(stderr, "tolvek-board: stopped; every request in flight was answered\n");
  return 0;
}
