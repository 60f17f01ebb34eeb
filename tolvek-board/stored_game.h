#pragma once
// A game as the score board keeps it: who sent it, what its replay gave, when, its recording
// and whether its inputs look like a person's.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "contract/game_figures.h"

namespace tolvek::board {

struct StoredGame {
  int64_t id = 0;
  std::string name;            // the player's name, NFC, exactly as checked
  std::string nameSkeleton;    // what the name looks like (NameSkeleton); empty: not compared
  std::string hash;            // SHA-256 of the recording's bytes, lower-case hex
  std::string gameKey;         // the game itself (game_key.h): one stored game per key
  GameFigures figures;         // as its replay gave them, the same as its recording says
  std::string programVersion;  // of the program that played it
  std::string playedAt;        // the game's end on the player's clock, "2026-12-13 03:15:02"
  int64_t receivedAt = 0;      // Unix seconds, UTC
  bool unusual = false;
  std::string unusualWhy;          // one sentence, empty for a usual game
  bool dealtSeed = false;          // played on a seed this board dealt (main board), else own seed
  std::string ticketNonce;         // a dealt seed's ticket's nonce, kept so the ticket serves once
  bool hidden = false;             // hidden by the operator (tolvek-board hide): off every list
  std::vector<uint8_t> recording;  // filled only when asked for
};

// One line of a ranking: a game and its place in that ranking.
struct RankedGame {
  int64_t place = 0;
  StoredGame game;
};

struct RankingQuery {
  int64_t limit = 100, offset = 0;
  bool dealtSeeds = true;  // the main board of dealt seeds, or the list of games on their own seed
  bool allGames = false;   // every game, not only each player's best
  bool unusual = false;    // unusual games too (every game, as they have no best)
};

// A seed the board dealt, as it keeps it.
struct DealRecord {
  std::string nonce;  // the ticket's
  uint32_t seed = 0;
  int64_t issuedAt = 0;  // Unix seconds
  std::string address;   // the client's address as seen
  std::string client;    // what the limits count (client_address.h)
  std::string name;      // the player's name if the request gave one, else ""
};

// Seeds dealt in the last hour at most: per client and per name; 0 for no limit.
struct DealLimits {
  int64_t since = 0;  // Unix seconds: deals at or after it count
  int32_t perClient = 0, perName = 0;
};

enum class DealOutcome { Recorded, ClientLimit, NameLimit };

// A player's seeds: dealt to the name, and of those come back as a stored game.
struct SeedTally {
  int64_t dealt = 0, returned = 0;
};

// What adding a game came to: added, the same game was already there (its id), its
// ticket served another game before (ticketUsed, nothing added), or its name is new and looks
// like the name of a player the board has (nameLooksLike, that name; nothing added).
struct AddOutcome {
  bool added = false;
  int64_t id = 0;
  bool ticketUsed = false;
  std::string nameLooksLike = {};
};

// What `tolvek-board hide` and `unhide` ask: one game by its id, or every game of a name.
struct Moderation {
  bool hide = true;          // false: show again
  int64_t gameId = 0;        // the game, or 0 for
  std::string name;          // every game of this name (NFC, as stored)
  int64_t at = 0;            // Unix seconds, for the audit row
  std::string operatorName;  // who asked (the user running the command), for the audit row
};

// What it came to: how many games the request named (0: no such game or name), how many of them
// changed (the others were so already), and the player's name.
struct ModerationOutcome {
  int64_t games = 0, changed = 0;
  std::string name;
};

// A stored game from one result row holding the columns of kGameColumns from `first` on, in
// their order; `row` reads a column as Int, Real or Text (SQLite's statement, a PostgreSQL row).
template <typename Row>
StoredGame GameFromColumns(const Row& row, int first = 0) {
  StoredGame g;
  int c = first;
  g.id = row.Int(c++);
  g.name = row.Text(c++);
  g.hash = row.Text(c++);
  g.figures.score = static_cast<int32_t>(row.Int(c++));
  g.figures.hits = static_cast<int16_t>(row.Int(c++));
  g.figures.misses = static_cast<int16_t>(row.Int(c++));
  g.figures.appeared = static_cast<int16_t>(row.Int(c++));
  g.figures.rate = static_cast<int32_t>(row.Int(c++));
  g.figures.average = static_cast<float>(row.Real(c++));
  g.figures.code = row.Text(c++);
  g.programVersion = row.Text(c++);
  g.playedAt = row.Text(c++);
  g.receivedAt = row.Int(c++);
  g.unusual = row.Int(c++) != 0;
  g.unusualWhy = row.Text(c++);
  g.dealtSeed = row.Int(c++) != 0;
  g.hidden = row.Int(c++) != 0;
  return g;
}

}  // namespace tolvek::board
