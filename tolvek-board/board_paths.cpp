/*
 * Builds the addresses the board writes into its links from the constants in board_api.h and
 * board_paths.h, and matches a request's path segments against them.
 */
#include "tolvek-board/board_paths.h"

#include <algorithm>

#include "contract/board_api.h"
#include "contract/percent_encoding.h"

namespace tolvek::board {

std::string GamePagePath(int64_t id) { return std::string(kUploadFormPath) + "/" + std::to_string(id); }

std::string PlayerPagePath(std::string_view name) { return std::string(kPlayersPath) + "/" + PercentEncoded(name); }

std::string EntryPath(int64_t id) { return std::string(kGamesPath) + "/" + std::to_string(id); }

std::string RecordingPath(int64_t id) { return EntryPath(id) + "/" + std::string(kRecordingSegment); }

bool SegmentsUnder(const std::vector<std::string>& segments, std::string_view path, size_t more) {
  size_t at = 0;
  for (size_t start = 0; start < path.size();) {
    if (path[start] == '/') {
      ++start;
      continue;
    }
    // Runs of slashes are skipped; each piece must equal the next segment, and exactly `more`
    // segments must be left over. For example, {api, games, 12} under /api/games with more 1 is
    // true.
    const size_t end = std::min(path.find('/', start), path.size());
    if (at >= segments.size() || segments[at] != path.substr(start, end - start)) return false;
    ++at;
    start = end;
  }
  return segments.size() == at + more;
}

}  // namespace tolvek::board
