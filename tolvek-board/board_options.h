#pragma once
// tolvek-board's command line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvek::board {

struct BoardOptions {
  std::string listenAddress = "127.0.0.1";
  uint16_t listenPort = 8080;
  std::string dataFolder;  // empty: $XDG_DATA_HOME/tolvek-board (or ~/.local/share/tolvek-board)
  std::string database;    // postgresql://... instead of SQLite
  int threads = 0;         // 0: one per processor
  bool trustProxy = false;
  std::string proxyAddress;  // the proxy whose X-Real-IP is taken; empty: a loopback address
  bool reverify = false;
  bool help = false;
  bool version = false;
  int32_t submissionsPerMinute = 30;
  int32_t seedsPerMinute = 60;
  int32_t seedsPerHour = 240;  // per address (an IPv6 /64)
  int32_t seedsPerNamePerHour = 90;
  std::string ticketKeyFile;  // empty: ticket.key in the data folder
  bool dealtSeedsOnly = false;
  int32_t soonestGameSeconds = 40;  // from a seed's deal to its game's arrival
  int32_t connections = 10000;
  int32_t connectionsPerClient = 64;  // per address (an IPv6 /64); 0: no cap
  int32_t requestSeconds = 10;        // to send a whole request
  int32_t idleSeconds = 30;           // between requests on a kept-alive connection
  bool accessLog = true;
  std::string playFolder;  // the browser build's page, served at /play; empty: none
  // `tolvek-board hide|unhide GAME` or `hide|unhide --name NAME`: moderate, then exit.
  std::string moderation;  // "hide", "unhide", or empty: serve
  int64_t moderatedGame = 0;
  std::string moderatedName;  // as given on the command line
};

struct ParsedOptions {
  std::optional<BoardOptions> options;  // nullopt: `error` says what is wrong
  std::string error;
};

ParsedOptions ParseBoardOptions(const std::vector<std::string>& args);

// The SQLite file in the data folder (made by the caller), and that folder by default.
std::string DefaultDataFolder();

// The file of the key that signs seed tickets: --ticket-key, or ticket.key in the data folder.
std::string TicketKeyPath(const BoardOptions& options);

extern const char* const kBoardUsage;

}  // namespace tolvek::board
