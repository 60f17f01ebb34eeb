/*
 * Turns the board's command line into BoardOptions, or into an error message for the user. An
 * optional leading hide or unhide, with a game number or a player's name, comes first; ordinary
 * options follow, each written either as "--name value" or as "--name=value". Conflicting
 * combinations are rejected only once every argument has been read. The two path helpers fill in
 * the default data folder and ticket key from the environment when no option names them.
 */
#include "tolvek-board/board_options.h"

#include <cstdlib>

#include "tolvek-board/client_address.h"
#include "tolvek-board/request_target.h"

namespace tolvek::board {

const char* const kBoardUsage =
    "usage: tolvek-board [OPTION]...\n"
    "       tolvek-board hide|unhide GAME|--name NAME [--data DIR|--database postgresql://…]\n"
    "The Tolvek score board: receives recorded games over HTTP, replays each on the game's engine,\n"
    "and lists those that verify on a web page and in a JSON API.\n"
    "\n"
    "  --listen ADDR:PORT          where to listen (default 127.0.0.1:8080; [::1]:8080 for IPv6)\n"
    "  --data DIR                  keep the games in DIR/board.sqlite (default\n"
    "                              $XDG_DATA_HOME/tolvek-board, or ~/.local/share/tolvek-board)\n"
    "  --database postgresql://…   keep them in PostgreSQL instead (several boards may share it)\n"
    "  --threads N                 threads serving requests (default: one per processor)\n"
    "  --trust-proxy               take the client's address from X-Real-IP (behind nginx), only on\n"
    "                              connections from the proxy (loopback, or --proxy-address)\n"
    "  --proxy-address ADDR        the proxy's address when it is not on this machine\n"
    "  --submissions-per-minute N  games one address may send per minute (default 30; 0: no limit)\n"
    "  --seeds-per-minute N        seeds one address may ask for per minute (default 60; 0: no limit)\n"
    "  --seeds-per-hour N          seeds one address (an IPv6 /64) may ask for per hour (default 240)\n"
    "  --seeds-per-name-per-hour N seeds asked for one player's name per hour (default 90)\n"
    "  --ticket-key FILE           the key that signs dealt seeds' tickets (default ticket.key in the\n"
    "                              data folder; made at the first start, readable by its owner only;\n"
    "                              boards sharing one PostgreSQL must share it too)\n"
    "  --dealt-seeds-only          refuse games played on the player's own seed (422)\n"
    "  --soonest-game SECONDS      the least time from a seed's deal to its game's arrival (default 40:\n"
    "                              a game's 42 s less 2; 0 only for tests of games faster than real time)\n"
    "  --max-connections N         open connections at most (default 10000)\n"
    "  --max-connections-per-address N  open connections from one address, an IPv6 /64 counting as\n"
    "                              one (default 64; 0: no cap; the proxy is not capped so)\n"
    "  --request-time SECONDS      time a client has to send a whole request (default 10)\n"
    "  --idle-time SECONDS         a kept-alive connection's idle time before it is closed (default 30)\n"
    "  --no-access-log             no line per request on stdout\n"
    "  --play DIR                  serve the game's browser build from DIR at /play (the page, its\n"
    "                              script, the game's wasm and data; build-web/page)\n"
    "  --reverify                  replay every stored game, report any that no longer verifies, exit\n"
    "                              (status 0: all verify; 1: some do not; 2: the database failed)\n"
    "  --help, --version\n"
    "\n"
    "hide GAME, hide --name NAME: keep the game (or every game of the name) but take it off every\n"
    "list, count and place; its own page still answers and says it is hidden. unhide: list it again.\n"
    "Each prints one line, logs it to syslog (the journal) and keeps an audit row (table moderation).\n";

namespace {

// Every numeric option passes through this one check, and each caller passes the largest value it
// will accept.
std::optional<int64_t> Number(const std::string& text, int64_t max) { return WholeNumber(text, max); }

}  // namespace

std::string DefaultDataFolder() {
  // XDG_DATA_HOME counts only when it holds an absolute path; an empty or relative value falls
  // through to HOME.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/tolvek-board";
  const char* home = std::getenv("HOME");
  // With HOME unset or empty, the folder becomes "./.local/share/tolvek-board", relative to the
  // working directory.
  return std::string(home && home[0] ? home : ".") + "/.local/share/tolvek-board";
}

std::string TicketKeyPath(const BoardOptions& o) {
  // An explicit --ticket-key always wins. Otherwise the key is ticket.key in the data folder,
  // which is the default folder whenever --data is absent, including when --database is given.
  if (!o.ticketKeyFile.empty()) return o.ticketKeyFile;
  return (o.dataFolder.empty() ? DefaultDataFolder() : o.dataFolder) + "/ticket.key";
}

ParsedOptions ParseBoardOptions(const std::vector<std::string>& args) {
  BoardOptions o;
  size_t first = 0;
  // hide and unhide are recognised only as the very first argument. Ordinary option parsing then
  // starts at `first`, just past the moderation target.
  if (!args.empty() && (args[0] == "hide" || args[0] == "unhide")) {
    o.moderation = args[0];
    const std::string what = o.moderation + " wants a game's number or --name NAME";
    if (args.size() < 2) return {std::nullopt, what};
    if (args[1] == "--name" || args[1].rfind("--name=", 0) == 0) {
      // "--name=NAME" carries its value inline, and substr(7) drops the "--name=" prefix; "--name
      // NAME" takes the next argument instead.
      const bool inlineName = args[1] != "--name";
      if (!inlineName && args.size() < 3) return {std::nullopt, what};
      o.moderatedName = inlineName ? args[1].substr(7) : args[2];
      // An empty name, as in "--name=", is refused with the same message as a missing one.
      if (o.moderatedName.empty()) return {std::nullopt, what};
      first = inlineName ? 2 : 3;
    } else {
      const auto game = Number(args[1], INT64_MAX / 2);
      // A game number must be a whole number from 1 up to INT64_MAX / 2; "0" or "abc" gets the
      // message with the rejected text appended.
      if (!game || *game == 0) return {std::nullopt, what + " (got " + args[1] + ")"};
      o.moderatedGame = *game;
      first = 2;
    }
  }
  for (size_t i = first; i < args.size(); ++i) {
    const std::string& a = args[i];
    // "--name value" and "--name=value" both work.
    std::string name = a, value;
    bool inlineValue = false;
    if (const size_t eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
      name = a.substr(0, eq);
      value = a.substr(eq + 1);
      inlineValue = true;
    }
    // This returns the inline value, or else consumes the next argument and advances i so the loop
    // skips it. At the end of the list it returns nothing, which leads to the "needs a value"
    // message.
    const auto take = [&]() -> std::optional<std::string> {
      if (inlineValue) return value;
      if (i + 1 >= args.size()) return std::nullopt;
      // The next argument is taken as the value even when it looks like an option itself.
      return args[++i];
    };
    const auto missing = [&] { return ParsedOptions{std::nullopt, name + " needs a value"}; };
    if (name == "--help" || name == "-h") {
      o.help = true;
    } else if (name == "--version") {
      o.version = true;
    } else if (name == "--trust-proxy") {
      o.trustProxy = true;
    } else if (name == "--reverify") {
      o.reverify = true;
    } else if (name == "--dealt-seeds-only") {
      o.dealtSeedsOnly = true;
    } else if (name == "--ticket-key") {
      const auto v = take();
      if (!v || v->empty()) return missing();
      o.ticketKeyFile = *v;
    } else if (name == "--play") {
      const auto v = take();
      if (!v || v->empty()) return missing();
      o.playFolder = *v;
    } else if (name == "--no-access-log") {
      o.accessLog = false;
    } else if (name == "--listen") {
      const auto v = take();
      if (!v) return missing();
      // Splitting at the last colon lets bracketed IPv6 work: "[::1]:8080" gives host "[::1]" and
      // port 8080, and the brackets are then stripped to "::1". Port text outside 0 to 65535 is
      // refused.
      const size_t colon = v->rfind(':');
      const auto port = colon == std::string::npos ? std::nullopt : Number(v->substr(colon + 1), 65535);
      if (!port) return {std::nullopt, "--listen wants ADDR:PORT, e.g. 127.0.0.1:8080 (got " + *v + ")"};
      std::string host = v->substr(0, colon);
      if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
      o.listenAddress = host;
      o.listenPort = static_cast<uint16_t>(*port);
    } else if (name == "--proxy-address") {
      const auto v = take();
      if (!v) return missing();
      // The proxy's address is stored in canonical form, and giving one also switches on
      // trustProxy, so --trust-proxy need not be repeated.
      const auto address = CanonicalAddress(*v);
      if (!address) return {std::nullopt, "--proxy-address wants an IP address (got " + *v + ")"};
      o.proxyAddress = *address;
      o.trustProxy = true;
    } else if (name == "--data") {
      const auto v = take();
      if (!v || v->empty()) return missing();
      o.dataFolder = *v;
    } else if (name == "--database") {
      const auto v = take();
      if (!v) return missing();
      if (v->rfind("postgresql://", 0) != 0 && v->rfind("postgres://", 0) != 0)
        return {std::nullopt, "--database wants a postgresql:// address"};
      o.database = *v;
    } else if (name == "--threads" || name == "--submissions-per-minute" || name == "--seeds-per-minute" ||
               name == "--seeds-per-hour" || name == "--seeds-per-name-per-hour" || name == "--max-connections" ||
               name == "--max-connections-per-address" || name == "--soonest-game" || name == "--request-time" ||
               name == "--idle-time") {
      const auto v = take();
      if (!v) return missing();
      // Every count and time is bounded here at 1000000. Two get tighter caps below: threads at
      // 256 and the soonest game at 600 seconds.
      const auto n = Number(*v, 1000000);
      // Zero is allowed only for the options in this list, so "--soonest-game 0" is accepted while
      // "--threads 0" and "--idle-time 0" are refused.
      const bool zeroMeansNoLimit = name == "--submissions-per-minute" || name == "--seeds-per-minute" ||
                                    name == "--seeds-per-hour" || name == "--seeds-per-name-per-hour" ||
                                    name == "--max-connections-per-address" || name == "--soonest-game";
      if (!n || (!zeroMeansNoLimit && *n == 0)) return {std::nullopt, name + " wants a whole number (got " + *v + ")"};
      if (name == "--threads") o.threads = static_cast<int>(std::min<int64_t>(*n, 256));
      if (name == "--submissions-per-minute") o.submissionsPerMinute = static_cast<int32_t>(*n);
      if (name == "--seeds-per-minute") o.seedsPerMinute = static_cast<int32_t>(*n);
      if (name == "--seeds-per-hour") o.seedsPerHour = static_cast<int32_t>(*n);
      if (name == "--seeds-per-name-per-hour") o.seedsPerNamePerHour = static_cast<int32_t>(*n);
      if (name == "--max-connections") o.connections = static_cast<int32_t>(*n);
      if (name == "--max-connections-per-address") o.connectionsPerClient = static_cast<int32_t>(*n);
      if (name == "--soonest-game") o.soonestGameSeconds = static_cast<int32_t>(std::min<int64_t>(*n, 600));
      if (name == "--request-time") o.requestSeconds = static_cast<int32_t>(*n);
      if (name == "--idle-time") o.idleSeconds = static_cast<int32_t>(*n);
    } else {
      return {std::nullopt, "unknown option " + a};
    }
  }
  // These combination checks run after the loop, so the order in which the options were given does
  // not matter.
  if (!o.database.empty() && !o.dataFolder.empty()) return {std::nullopt, "--data and --database exclude each other"};
  if (!o.moderation.empty() && o.reverify) return {std::nullopt, o.moderation + " and --reverify exclude each other"};
  // On success the message is empty, and it is never empty on failure.
  return {o, ""};
}

}  // namespace tolvek::board
