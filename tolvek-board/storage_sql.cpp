/*
 * Builds the statement text for each ranking list, dealt seeds or own seeds, by choosing among
 * fixed literals, so the same choice always yields the same pointer. The tens tables count usual
 * games per ten-point band of score. GamesAbove adds a band sum to two narrow counts, so it never
 * counts every game one by one. The players tables hold one best game per name, and BestsAbove
 * counts them. ListCount wraps Ranking's own text in a count, and InSqliteWords rewrites any of
 * them for SQLite.
 */
#include "tolvek-board/storage_sql.h"

namespace tolvek::board::sql {

const char* CountInTens(bool dealtSeed) {
  // The first game in a band inserts a count of 1, and each later call for the same band adds 1.
  return dealtSeed ? "INSERT INTO dealt_tens (tens, games) VALUES ($1, 1) ON CONFLICT (tens) DO UPDATE SET games = "
                     "dealt_tens.games + 1"
                   : "INSERT INTO score_tens (tens, games) VALUES ($1, 1) ON CONFLICT (tens) DO UPDATE SET games = "
                     "score_tens.games + 1";
}

const char* KeepPlayersBest(bool dealtSeed) {
  // The update's WHERE keeps the stored best unless the new score is higher, or equal with a
  // smaller id. With (id 7, 120) stored, (9, 130) and (5, 120) replace it, but (9, 120) does not.
  return dealtSeed
             ? "INSERT INTO dealt_players (name, best_id, best_score) VALUES ($1, $2, $3) ON CONFLICT (name) DO UPDATE "
               "SET best_id = excluded.best_id, best_score = excluded.best_score WHERE excluded.best_score > "
               "dealt_players.best_score OR (excluded.best_score = dealt_players.best_score AND excluded.best_id < "
               "dealt_players.best_id)"
             : "INSERT INTO players (name, best_id, best_score) VALUES ($1, $2, $3) ON CONFLICT (name) DO UPDATE SET "
               "best_id = excluded.best_id, best_score = excluded.best_score WHERE excluded.best_score > "
               "players.best_score OR (excluded.best_score = players.best_score AND excluded.best_id < "
               "players.best_id)";
}

// The checks run in this order: unusual, then allGames, then dealtSeeds. The game branches pick
// the list by $1 alone. The best branches test $1 against a constant, so a $1 that names the other
// list returns no rows.
const char* Ranking(const RankingQuery& q) {
  return q.unusual ? "SELECT " TOLVEK_BOARD_GAME_COLUMNS
                     " FROM games WHERE dealt_seed = $1 AND hidden = 0 ORDER BY score DESC, id LIMIT $2 OFFSET $3"
         : q.allGames
             ? "SELECT " TOLVEK_BOARD_GAME_COLUMNS
               " FROM games WHERE dealt_seed = $1 AND unusual = 0 AND hidden = 0 ORDER BY score DESC, id LIMIT $2 "
               "OFFSET $3"
         : q.dealtSeeds
             ? "SELECT " TOLVEK_BOARD_BEST_COLUMNS
               " FROM dealt_players p JOIN games g ON g.id = p.best_id WHERE $1 = 1 ORDER BY p.best_score DESC, "
               "p.best_id LIMIT $2 OFFSET $3"
             : "SELECT " TOLVEK_BOARD_BEST_COLUMNS
               " FROM players p JOIN games g ON g.id = p.best_id WHERE $1 = 0 ORDER BY p.best_score DESC, p.best_id "
               "LIMIT $2 OFFSET $3";
}

const char* ListCount(const RankingQuery& q) {
  // The inner LIMIT $2 OFFSET $3 stay in place, so a very large $2 such as kEveryGame is what
  // makes the count cover the whole list.
  const auto counted = [](bool dealtSeeds, bool allGames, bool unusual) {
    return "SELECT COUNT(*) FROM (" +
           std::string(Ranking(RankingQuery{.dealtSeeds = dealtSeeds, .allGames = allGames, .unusual = unusual})) +
           ") AS listed";
  };
  // Function-local statics are built once, on the first call. Their c_str pointers then stay fixed
  // like the literals. Four strings cover all queries because Ranking ignores the later flags once
  // an earlier one decides.
  static const std::string kUnusual = counted(true, true, true), kAll = counted(true, true, false),
                           kDealtBests = counted(true, false, false), kOwnBests = counted(false, false, false);
  // Uses the same order of checks as Ranking, so each query gets the count of its own branch.
  return (q.unusual ? kUnusual : q.allGames ? kAll : q.dealtSeeds ? kDealtBests : kOwnBests).c_str();
}

const char* GamesAbove(bool dealtSeed) {
  // The count has three parts: the tens sums of bands above $1, the games in the game's own band
  // scoring above $2 up to $3, and equal scores with a smaller id. These follow Ranking's order of
  // score DESC, then id.
  return dealtSeed ? "SELECT (SELECT COALESCE(SUM(games), 0) FROM dealt_tens WHERE tens > $1) + "
                     "(SELECT COUNT(*) FROM games WHERE dealt_seed = 1 AND unusual = 0 AND hidden = 0 AND score > $2 "
                     "AND score <= $3) + "
                     "(SELECT COUNT(*) FROM games WHERE dealt_seed = 1 AND unusual = 0 AND hidden = 0 AND score = $2 "
                     "AND id < $4)"
                   : "SELECT (SELECT COALESCE(SUM(games), 0) FROM score_tens WHERE tens > $1) + "
                     "(SELECT COUNT(*) FROM games WHERE dealt_seed = 0 AND unusual = 0 AND hidden = 0 AND score > $2 "
                     "AND score <= $3) + "
                     "(SELECT COUNT(*) FROM games WHERE dealt_seed = 0 AND unusual = 0 AND hidden = 0 AND score = $2 "
                     "AND id < $4)";
}

const char* PlayersBest(bool dealtSeed) {
  return dealtSeed ? "SELECT best_id FROM dealt_players WHERE name = $1"
                   : "SELECT best_id FROM players WHERE name = $1";
}

const char* BestsAbove(bool dealtSeed) {
  // Ties are broken by the smaller best_id, matching the best lists' ORDER BY p.best_score DESC,
  // p.best_id.
  return dealtSeed ? "SELECT (SELECT COUNT(*) FROM dealt_players WHERE best_score > $1) + "
                     "(SELECT COUNT(*) FROM dealt_players WHERE best_score = $1 AND best_id < $2)"
                   : "SELECT (SELECT COUNT(*) FROM players WHERE best_score > $1) + "
                     "(SELECT COUNT(*) FROM players WHERE best_score = $1 AND best_id < $2)";
}

std::string InSqliteWords(std::string_view sql) {
  std::string out(sql);
  // The loop stops one short of the end, so out[at + 1] stays in range. Only '$' before a digit
  // changes, and the number is kept: "$1" becomes "?1". Repeated placeholders therefore still
  // share one value.
  for (size_t at = 0; at + 1 < out.size(); ++at)
    if (out[at] == '$' && out[at + 1] >= '0' && out[at + 1] <= '9') out[at] = '?';
  return out;
}

}  // namespace tolvek::board::sql
