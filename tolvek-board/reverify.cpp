/*
 * Replays each stored game's recording through CheckRecording and compares the result with the
 * stored row. A game fails when its replay errs, when its score, code, hits or misses differ, or
 * when its unusual flag differs. Each failure prints one line, and the totals come last.
 */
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
    const GameFigures& now = s.game.figures;
    const GameFigures& stored = g.figures;
    // An error from the replay comes first and stops the comparison of figures.
    std::string why = s.status != 0 ? s.error : "";
    if (why.empty() && (now.score != stored.score || now.code != stored.code || now.hits != stored.hits ||
                        now.misses != stored.misses))
      why = "its replay now gives score " + std::to_string(now.score) + " and code " + now.code + ", stored " +
            std::to_string(stored.score) + " and " + stored.code + ".";
    // Mended [reverify-unusual]: a game's unusual flag changed in the database went unseen; now
    // its inputs are looked at again and a flag that differs is reported like a figure.
    if (why.empty() && s.game.unusual != g.unusual)
      why = s.game.unusual ? "its inputs mark it unusual (" + s.game.unusualWhy + "), stored usual."
                           : "its inputs are usual, stored unusual (" + g.unusualWhy + ").";
    // Games that still match print nothing and count only toward `checked`.
    if (why.empty()) return;
    ++count.failed;
    std::fprintf(out, "NO LONGER VERIFIES game %lld (score %d): %s\n", static_cast<long long>(g.id), stored.score,
                 why.c_str());
  });
  std::fprintf(out, "%lld games replayed, %lld no longer verify\n", static_cast<long long>(count.checked),
               static_cast<long long>(count.failed));
  return count;
}

}  // namespace tolvek::board
