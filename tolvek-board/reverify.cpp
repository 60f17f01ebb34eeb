#include "tolvek-board/reverify.h"

#include <string>
#include <string_view>

#include "tolvek-board/submission.h"

namespace tolvek::board {

ReverifyCount ReverifyAll(Storage& storage, std::FILE* out) {
  ReverifyCount count;
  storage.EachGame([&](const StoredGame& g) {
    ++count.checked;
    const std::string_view bytes(reinterpret_cast<const char*>(g.recording.data()), g.recording.size());
    const Submission s = CheckRecording(bytes);
    std::string why = s.status != 0 ? s.error : "";
    if (why.empty() &&
        (s.game.score != g.score || s.game.code != g.code || s.game.hits != g.hits || s.game.misses != g.misses))
      why = "its replay now gives score " + std::to_string(s.game.score) + " and code " + s.game.code + ", stored " +
            std::to_string(g.score) + " and " + g.code + ".";
    // Mended [reverify-unusual]: a game's unusual flag changed in the database went unseen; now
    // its inputs are looked at again and a flag that differs is reported like a figure.
    if (why.empty() && s.game.unusual != g.unusual)
      why = s.game.unusual ? "its inputs mark it unusual (" + s.game.unusualWhy + "), stored usual."
                           : "its inputs are usual, stored unusual (" + g.unusualWhy + ").";
    if (why.empty()) return;
    ++count.failed;
    std::fprintf(out, "NO LONGER VERIFIES game %lld (score %d): %s\n", static_cast<long long>(g.id), g.score,
                 why.c_str());
  });
  std::fprintf(out, "%lld games replayed, %lld no longer verify\n", static_cast<long long>(count.checked),
               static_cast<long long>(count.failed));
  return count;
}

}  // namespace tolvek::board
