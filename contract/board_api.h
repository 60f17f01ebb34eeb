#pragma once
// Where a score board takes what the game sends it, and how much it takes: the board serves
// these addresses and limits, and the game's sender asks for them, both from here.
#include <cstddef>
#include <string>
#include <string_view>

namespace tolvek {

// POST with a recording's bytes as the body and the player's name as the query's kNameParameter:
// a finished game sent to the board.
inline constexpr std::string_view kGamesPath = "/api/games";
inline constexpr std::string_view kNameParameter = "name";
// POST without a body: a seed dealt, with the ticket that carries it back.
inline constexpr std::string_view kSeedsPath = "/api/seeds";

// The target a game is sent to under `name`: "/api/games?name=" and the name percent-encoded.
std::string GameSubmissionTarget(std::string_view name);

// The largest recording there can be (the longest proof code, every frame and the longest
// ticket): a larger body is refused unread. ranking/recording.cpp checks it against the layout.
inline constexpr size_t kLargestRecordingBytes = 4610;
// The board's sentence for a body larger than that (413).
std::string LargerThanARecording();

// The largest answer the game reads from a board; a longer one is cut off and counts as
// garbage. Every answer the board gives the game is far smaller.
inline constexpr size_t kLargestAnswerBytes = 64 * 1024;

}  // namespace tolvek
