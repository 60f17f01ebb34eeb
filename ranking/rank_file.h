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
// A table that could not be saved is kept here, and reads give it back (with a stderr line)
// instead of the file until a save succeeds, so the ranking view never loses a result.
// Every stderr line starts with "tolvek: " and names the file.
//
// A player's own ranking (see RankFileOptions) also reads a table it may not write while its
// own file does not exist yet, and makes its folder on the first save.
#include <optional>
#include <string>

#include "ranking/rank_table.h"

namespace tolvek {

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

  const std::string& Path() const { return path_; }
  // From now on Write saves nothing and says nothing (watching a recorded game).
  void StopSaving() { saving_ = false; }

 private:
  RankTable Unreadable(const std::string& why);  // zeros, one stderr line, no more saving
  bool RefuseSave(const RankTable& table, const std::string& why);  // kept in memory, one stderr line

  std::string path_;
  RankFileOptions options_;
  bool saving_ = true;
  bool unreadable_ = false;            // a read failed: leave the file alone for this run
  std::optional<RankTable> unsaved_;  // the last table whose save failed or was refused
};

}  // namespace tolvek
