#pragma once
// The board's own addresses beside the two the game uses (contract/board_api.h): the upload
// form, the pages, a game's entry and its recording. The links the board writes and its router
// both take them from here.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolvek::board {

inline constexpr std::string_view kUploadFormPath = "/games";  // POST: the form; a game's page is below it
inline constexpr std::string_view kPlayersPath = "/players";   // a player's page is below it
inline constexpr std::string_view kRankingPath = "/api/ranking";
inline constexpr std::string_view kRecordingSegment = "recording";  // after a game's entry

std::string GamePagePath(int64_t id);               // "/games/12"
std::string PlayerPagePath(std::string_view name);  // "/players/" and the name percent-encoded
std::string EntryPath(int64_t id);                  // "/api/games/12"
std::string RecordingPath(int64_t id);              // "/api/games/12/recording"

// Whether a request's path segments are those of `path` and then `more` segments.
bool SegmentsUnder(const std::vector<std::string>& segments, std::string_view path, size_t more = 0);

}  // namespace tolvek::board
