#pragma once
// `tolvek-board hide` and `unhide`: the operator takes a game, or every game of a name, off every
// list (kept, its page still answering) or lists it again. One line says what was done, on stderr
// and to syslog (the journal), and the database keeps an audit row (table moderation).
#include <cstdint>
#include <cstdio>
#include <string>

#include "tolvek-board/board_options.h"
#include "tolvek-board/storage.h"

namespace tolvek::board {

// The line that tells what a moderation did, e.g. "hid game 12 (Ann, score 1234)" or
// "hid 3 games of Ann (1 was hidden already)"; `score` is the game's, when one game was named.
std::string ModerationLine(const Moderation& asked, const ModerationOutcome& done, int32_t score);

// Does what the options' moderation asks and tells it: 0 done (or nothing to change), 1 no such
// game or name, 2 the database failed.
int RunModeration(Storage& storage, const BoardOptions& options, std::FILE* out);

}  // namespace tolvek::board
