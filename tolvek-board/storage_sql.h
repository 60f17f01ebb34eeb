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
    "SELECT " TOLVEK_BOARD_GAME_COLUMNS " FROM games WHERE name = $1 ORDER BY score DESC, id LIMIT $2";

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

// `sql` in SQLite's words: every $N written ?N.
std::string InSqliteWords(std::string_view sql);

}  // namespace tolvek::board::sql
