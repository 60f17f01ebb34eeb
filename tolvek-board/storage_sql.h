#pragma once
// The statements both storages run, above all those that keep and read the rankings, once. They
// are written with PostgreSQL's numbered placeholders ($1, $2, …; a number may stand more than
// once), which the PostgreSQL storage runs as they are and the SQLite storage as its own ?1,
// ?2, … (InSqliteWords). Each is a string literal that lives as long as the program, so a
// storage may key its prepared statements by the pointer.
#include <string>
#include <string_view>

#include "tolvek-board/schema.h"
#include "tolvek-board/stored_game.h"

namespace tolvek::board::sql {

// The id of the stored game that is the same game (its key) or the same bytes (its hash).
// $1 the game's key, $2 the recording's hash.
inline constexpr char kSameGame[] = "SELECT id FROM games WHERE game_key = $1 OR hash = $2 ORDER BY id LIMIT 1";
// The next game after an id, every column and its recording, for paging through all games.
// $1 the id.
inline constexpr char kGameAfter[] =
    "SELECT " TOLVEK_BOARD_GAME_COLUMNS ", recording FROM games WHERE id > $1 ORDER BY id LIMIT 1";
// A player's games, best first. $1 the name, $2 how many.
inline constexpr char kPlayerGames[] =
    "SELECT " TOLVEK_BOARD_GAME_COLUMNS " FROM games WHERE name = $1 AND hidden = 0 ORDER BY score DESC, id LIMIT $2";
// How many games are listed: every stored game but the hidden ones. No placeholder.
inline constexpr char kShownGameCount[] = "SELECT COUNT(*) FROM games WHERE hidden = 0";

// Every player's name, in the order of each one's oldest game. No placeholder.
inline constexpr char kNamesOldestFirst[] = "SELECT name FROM games GROUP BY name ORDER BY MIN(id)";
// Gives a look to a name unless another name has it. $1 the skeleton, $2 the name.
inline constexpr char kClaimLook[] = "INSERT INTO name_looks (skeleton, name) VALUES ($1, $2) ON CONFLICT DO NOTHING";
// The player whose name a new name $2 would be taken for: the owner of its look $1, unless that is
// $2 itself or $2 has games already (a player from before the look rules). No row: the name is free.
inline constexpr char kNameTakenFor[] =
    "SELECT name FROM name_looks WHERE skeleton = $1 AND name <> $2 AND NOT EXISTS (SELECT 1 FROM games WHERE name = "
    "$2)";

// Counts a usual game in its list's tens of scores. $1 its tens (ScoreTens).
const char* CountInTens(bool dealtSeed);
// Makes a usual game its player's best on its list when it beats the one there (the older game
// stays best on an equal score). $1 the name, $2 the game's id, $3 its score.
const char* KeepPlayersBest(bool dealtSeed);

// A page of a ranking, the columns TOLVEK_BOARD_GAME_COLUMNS names. $1 the list (1 dealt seeds, 0 own seeds),
// $2 how many, $3 how many to skip.
const char* Ranking(const RankingQuery& query);
// How many games that ranking holds: the ranking's own statement counted, so whatever keeps a
// game off a list keeps it out of the count. $1 the list, $2 kEveryGame.
const char* ListCount(const RankingQuery& query);
inline constexpr int64_t kEveryGame = int64_t{1} << 62;
// How many usual games of a list stand above a game. $1 its score's tens, $2 its score,
// $3 HighestInTens of those tens, $4 its id.
const char* GamesAbove(bool dealtSeed);
// The id of a player's best game on a list. $1 the name.
const char* PlayersBest(bool dealtSeed);
// How many players' bests stand above a best game on its list. $1 its score, $2 its id.
const char* BestsAbove(bool dealtSeed);

// Moderation (Storage::Moderate), in one transaction, in this order:
// the name of game $1 and how many games it is (0 or 1); no row: no such game.
inline constexpr char kModeratedGame[] = "SELECT name, 1 FROM games WHERE id = $1";
// how many games a name $1 has.
inline constexpr char kModeratedName[] = "SELECT name, COUNT(*) FROM games WHERE name = $1 GROUP BY name";
// hides ($1 = 1) or shows ($1 = 0) game $2, or every game of name $3 ($2 = 0), where it is not so yet.
inline constexpr char kSetHidden[] =
    "UPDATE games SET hidden = $1 WHERE hidden <> $1 AND ((id = $2 AND $2 <> 0) OR ($2 = 0 AND name = $3))";
// the tens of both lists counted again from the usual, shown games; no placeholder.
inline constexpr char kRecountTens[] =
    "DELETE FROM score_tens;"
    "INSERT INTO score_tens (tens, games) SELECT score / 10, COUNT(*) FROM games WHERE dealt_seed = 0 AND unusual = "
    "0 AND hidden = 0 GROUP BY score / 10;"
    "DELETE FROM dealt_tens;"
    "INSERT INTO dealt_tens (tens, games) SELECT score / 10, COUNT(*) FROM games WHERE dealt_seed = 1 AND unusual = "
    "0 AND hidden = 0 GROUP BY score / 10;";
// the player's bests on both lists chosen again from their usual, shown games (none: no row). $1 the name.
inline constexpr char kForgetBests[] = "DELETE FROM players WHERE name = $1";
inline constexpr char kChooseBest[] =
    "INSERT INTO players (name, best_id, best_score) SELECT name, id, score FROM games WHERE name = $1 AND "
    "dealt_seed = 0 AND unusual = 0 AND hidden = 0 ORDER BY score DESC, id LIMIT 1";
inline constexpr char kForgetDealtBests[] = "DELETE FROM dealt_players WHERE name = $1";
inline constexpr char kChooseDealtBest[] =
    "INSERT INTO dealt_players (name, best_id, best_score) SELECT name, id, score FROM games WHERE name = $1 AND "
    "dealt_seed = 1 AND unusual = 0 AND hidden = 0 ORDER BY score DESC, id LIMIT 1";
// the audit row. $1 when, $2 "hide" or "unhide", $3 the game (NULL for a name), $4 the name,
// $5 the games changed, $6 who asked.
inline constexpr char kModerationRow[] =
    "INSERT INTO moderation (at, action, game_id, name, games, operator) VALUES ($1, $2, NULLIF(CAST($3 AS BIGINT), "
    "0), $4, $5, $6)";

// `sql` in SQLite's words: every $N written ?N.
std::string InSqliteWords(std::string_view sql);

}  // namespace tolvek::board::sql
