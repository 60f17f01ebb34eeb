#pragma once
// Taking a submitted recording: its size, its file checks, its program version, its replay on
// this engine, the look at its inputs, its hash and its game key. The answer is the HTTP status the board
// gives and either the game to store or one sentence saying why not.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ranking/recording.h"
#include "tolvek-board/stored_game.h"

namespace tolvek::board {

struct Submission {
  int status = 0;  // 0: take it; else the refusal's status (400, 413 or 422)
  std::string error;
  StoredGame game;  // without name and time of receipt
};

// A look at a sound recording before it is replayed, which may mark the game (its seed's
// origin) or refuse it with 422 and the sentence it gives.
using SeedCheck = std::function<std::optional<std::string>(const Recording& recording, StoredGame& game)>;

Submission CheckRecording(std::string_view bytes, const SeedCheck& seedCheck = {});

// SHA-256 of the bytes as 64 lower-case hex digits.
std::string Sha256Hex(std::string_view bytes);

// "2026-12-13 03:15:02"
std::string PlayedAtText(const RecordingTime& time);

}  // namespace tolvek::board
