#pragma once
// What makes two recordings one game, whatever their headers say: the seed and what the keys of
// every frame did on the engine (the score after each frame, the frames the levels rose, each
// hit's reaction time) and the figures the game ended with. A date, a version field, the old
// ranking, a ticket or a key held where it changed nothing give the same key; any key that
// changed the game gives another.
#include <cstdint>
#include <string>
#include <vector>

#include "ranking/recording.h"
#include "verify/game_trace.h"

namespace tolvek::board {

// SHA-256 of the game's seed and replay, 64 lower-case hex digits.
std::string GameKey(const Recording& recording, const verify::GameTrace& trace);

// The key of stored recording bytes (replayed), or "" when they no longer read.
std::string GameKeyOfBytes(const std::vector<uint8_t>& bytes);

// Why the recording's header cannot be a real game's (one sentence), or "" when it can: a date
// that is on no calendar, a program version field that is not printable text followed by zero
// bytes only.
std::string HeaderFault(const Recording& recording, const uint8_t* bytes, size_t size);

}  // namespace tolvek::board
