/*
 * Turns the options into one Moderation (a game id, or a player's name when no id is given),
 * stamped with the current time and the operator, and has storage apply it. Exit codes follow the
 * order of checks: 2 when storage throws, 1 when nothing matched, else 0. The line always goes to
 * out, and to syslog only when something changed.
 */
#include "tolvek-board/moderation.h"

#include <pwd.h>
#include <syslog.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <exception>

#include "contract/player_name.h"

namespace tolvek::board {
namespace {

// Who runs the command: the user sudo was run by, else this process's user.
std::string OperatorName() {
  // An empty SUDO_USER counts as unset; if there is no passwd entry either, the numeric uid is
  // named.
  if (const char* sudo = std::getenv("SUDO_USER"); sudo && sudo[0]) return sudo;
  if (const passwd* user = getpwuid(geteuid())) return user->pw_name;
  return "uid " + std::to_string(geteuid());
}

std::string Games(int64_t n) { return std::to_string(n) + (n == 1 ? " game" : " games"); }

}  // namespace

std::string ModerationLine(const Moderation& asked, const ModerationOutcome& done, int32_t score) {
  const std::string verb = asked.hide ? "hid" : "listed again";
  const std::string state = asked.hide ? "hidden" : "listed";
  if (asked.gameId != 0) {
    const std::string game =
        "game " + std::to_string(asked.gameId) + " (" + done.name + ", score " + std::to_string(score) + ")";
    // A changed count of 0 means the game already had that state.
    return done.changed > 0 ? verb + " " + game : game + " was " + state + " already; nothing changed";
  }
  std::string line = verb + " " + Games(done.changed) + " of " + done.name;
  // Worked: a name with 4 games, 3 of them changed, gives already 1 and "hid 3 games of X (1 was
  // hidden already)".
  if (const int64_t already = done.games - done.changed; already > 0)
    line += " (" + std::to_string(already) + (already == 1 ? " was " : " were ") + state + " already)";
  return line;
}

int RunModeration(Storage& storage, const BoardOptions& o, std::FILE* out) {
  Moderation m;
  m.hide = o.moderation == "hide";
  m.gameId = o.moderatedGame;
  m.at = static_cast<int64_t>(std::time(nullptr));
  m.operatorName = OperatorName();
  if (m.gameId == 0) {
    // Found by its composed form alone, as its page is: a name stored before the look rules too.
    const NameCheck check = ComposePlayerName(o.moderatedName);
    m.name = check.ok ? check.name : o.moderatedName;
  }
  ModerationOutcome done;
  int32_t score = 0;
  try {
    done = storage.Moderate(m);
    // The score only fills the line; a game that is not returned leaves it at 0.
    if (m.gameId != 0 && done.games > 0)
      if (const auto game = storage.Game(m.gameId, false)) score = game->figures.score;
  } catch (const std::exception& e) {
    std::fprintf(out, "tolvek-board: the database failed (%s); nothing was changed\n", e.what());
    return 2;
  }
  // This is checked after the try, so a failing database reports 2 before any no-such answer.
  if (done.games == 0) {
    std::fprintf(out, "tolvek-board: %s; nothing was changed\n",
                 m.gameId != 0 ? ("there is no game " + std::to_string(m.gameId)).c_str()
                               : ("there is no player " + m.name).c_str());
    return 1;
  }
  const std::string line = ModerationLine(m, done, score) + " (by " + m.operatorName + ")";
  std::fprintf(out, "tolvek-board: %s\n", line.c_str());
  if (done.changed > 0) {
    openlog("tolvek-board", LOG_PID, LOG_DAEMON);
    syslog(LOG_NOTICE, "%s", line.c_str());
    closelog();
  }
  return 0;
}

}  // namespace tolvek::board
