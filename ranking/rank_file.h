#pragma once
// Reading and saving the ranking file "Tolvek.DAT" (layout in rank_table.h).
//
// What happens when the file is not as expected:
// - missing: a table of zeros, silently (a new player);
// - shorter than the table: the bytes that are there, zeros for the rest, one stderr line;
//   a longer file is read for its first 3542 bytes;
// - there but unreadable (a directory, no permission, an I/O error): a table of zeros and one
//   stderr line, and from then on this RankFile never saves over it, so a ranking we could not
//   read is never replaced by one built from zeros; later reads leave it alone too.
// - a save that fails leaves the old file as it was (the new record goes to a temporary file
//   in the same folder and is renamed over the old one only once it is safely on disk).
// A table that could not be saved is kept here, and reads give it back (without a new line:
// the failed save said it) instead of the file until a save succeeds, so the ranking view
// never loses a result.
// Every stderr line starts with "tolvek: " and names the file.
//
// The file that is there is respected:
// - a symbolic link is followed, and the new file is saved beside its target, in its place;
// - the new file gets the old one's mode (and owner and group, where that is allowed);
// - a file its owner made read-only (no write bit for the owner) is not replaced;
// - before each replace the old file is kept as "<name>.bak", one generation back;
// - the temporary file is made without a name where the file system allows it, and a named
//   "<name>.tmp.<pid>.<n>" left by a save that was killed is removed by the first read of a
//   later run once its process is gone.
// Several copies of the game may share one ranking: SaveMerged takes a lock ("<name>.lock"),
// reads the file again and enters the result into what is there, so no copy's result is lost.
//
// A player's own ranking (see RankFileOptions) also reads a table it may not write while its
// own file does not exist yet, and makes its folder on the first save.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ranking/rank_table.h"

namespace tolvek {

// The ranking file's name, in the program's folder or the player's data folder.
inline constexpr const char* kRankingFileName = "Tolvek.DAT";

struct RankFileOptions {
  // Read instead while the ranking file is missing (its folder too); never written. Empty: none.
  std::string readOnlyTable;
  // The first save makes the ranking file's folder (and the folders above it) when missing.
  bool makeFolder = false;
};

class RankFile {
 public:
  explicit RankFile(std::string path);
  // An empty path: there is nowhere to save, results are kept in memory only.
  RankFile(std::string path, RankFileOptions options);

  RankTable Read();
  // Writes the whole 20000-byte record: the table, then zero bytes. False (with one stderr
  // line) when nothing was saved; the old file is then untouched.
  bool Write(const RankTable& table);

  // What a merged save ended with: the table now kept (the file's, when saved), the place the
  // result took in it (-1 when it did not enter) and whether the file holds it.
  struct Merged {
    RankTable table;
    RankTable before;  // the table the result was entered into (what its recording keeps)
    int place = -1;
    bool saved = false;
  };
  // A game end's save when other copies may have saved since this one read the file: with the
  // lock held, the file is read again and `enter` puts the result into that table by the usual
  // rule (returning its place, or -1); the table is saved when the result entered. When the
  // file cannot be read again, or is missing, `inMemory` is the table the result goes into,
  // which is what a single copy would have saved anyway.
  Merged SaveMerged(const RankTable& inMemory, const std::function<int(RankTable&)>& enter);

  // True while a table is kept here because its save failed or was refused.
  bool HoldsUnsaved() const { return unsaved_.has_value(); }

  const std::string& Path() const { return path_; }
  // From now on nothing is saved, locked or said about saving (watching a recorded game).
  void StopSaving() { saving_ = false; }
  bool Saving() const { return saving_; }
  // The window's way: a game end waits at most `milliseconds` for the lock; when another copy
  // still holds it the result is kept in memory, without a word yet, and RetryLockedSave
  // saves it once the lock is free.
  void WaitForLockOffTheFrame(int milliseconds) {
    lockWaitMilliseconds_ = milliseconds;
    retryWhenLocked_ = true;
  }
  // True while a result waits for the lock (after SaveMerged found it held).
  bool WaitingForLock() const { return waitingForLock_; }
  enum class Retry { Saved, StillLocked, Failed };
  // One try without waiting: Saved (`saved` is then the table in the file), StillLocked, or
  // Failed (one stderr line; the result stays in memory).
  Retry RetryLockedSave(RankTable& saved);
  // Stops waiting: one stderr line, the result stays in memory (and goes into the file's
  // table with the next game end's save).
  void GiveUpWaiting();

 private:
  // A result of this copy whose save failed, to be entered into the file's table next time.
  struct RankRow {
    int16_t score = 0;
    float rate = 0;
    int16_t hits = 0, misses = 0;
    float average = 0;
    std::optional<RankTable> seriesFrom;  // the table it took place 1 in, for its two series
  };
  static RankRow RowOf(const RankTable& table, int place);
  static void EnterRow(RankTable& table, const RankRow& row);

  // The file's table; `missing` (when given) is set when there is no file at all.
  RankTable ReadFile(bool sayIfShort, bool* missing = nullptr);
  RankTable Unreadable(const std::string& why);                 // zeros, one stderr line, no more saving
  bool Refuse(const RankTable& table, const std::string& why);  // keeps the table, one line

  std::string path_;
  RankFileOptions options_;
  bool saving_ = true;
  bool unreadable_ = false;           // a read failed: leave the file alone for this run
  std::optional<RankTable> unsaved_;  // the last table whose save failed or was refused
  std::vector<RankRow> pending_;      // this copy's results in it that the file does not hold
  bool leftoversCleared_ = false;     // stale temporaries are looked for once, at the first read
  int lockWaitMilliseconds_ = 5000;
  bool retryWhenLocked_ = false;
  bool waitingForLock_ = false;
};

}  // namespace tolvek
