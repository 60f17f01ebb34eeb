#include "ranking/rank_file.h"

#include "platform/file_io.h"
#include "ranking/game_result.h"
#include "ranking/owned_files.h"
#include "ranking/rank_file_guard.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

namespace tolvek {
namespace {

std::string Reason(int error) { return std::strerror(error); }

// The old file's rights on a new one; owner and group only where we may give them.
void CopyRights(int fd, const struct stat& old) {
  ::fchmod(fd, old.st_mode & 07777);
  if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
    // Not allowed for an ordinary user: the group alone may still be one of ours.
    if (::fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0) ::fchmod(fd, old.st_mode & 07777);
  }
}

// The old file `name` under a fresh temporary name in `folder`, to become "<name>.bak" once the
// new file is in place: a second name for the same file (so its rights are the old ones
// exactly), or a copy with the same rights where the file system refuses that. Empty (errno
// set) when neither worked.
std::string PrepareBackup(int folder, const std::string& name, const std::string& prefix, const struct stat& old) {
  std::string backup = LinkFresh(folder, name, 0, folder, prefix);
  if (!backup.empty() || errno == EEXIST) return backup;
  FileDescriptor from(::openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW));
  if (from.Get() < 0) return "";
  FreshFile to = CreateFresh(folder, prefix, 0600);
  if (to.name.empty()) return "";
  auto fail = [&] {
    const int error = errno;
    ::unlinkat(folder, to.name.c_str(), 0);
    errno = error;
    return std::string();
  };
  uint8_t chunk[65536];
  for (;;) {
    const ssize_t n = ::read(from.Get(), chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) break;
    if (n < 0 || !WriteFully(to.fd.Get(), chunk, static_cast<size_t>(n))) return fail();
  }
  CopyRights(to.fd.Get(), old);
  if (to.fd.Close() != 0) return fail();
  return to.name;
}

}  // namespace

RankFile::RankRow RankFile::RowOf(const RankTable& table, int place) {
  RankRow row{table.RScore[place],  table.RRate[place], table.RHits[place],
              table.RMisses[place], table.RAvg[place],  place == 1 ? std::optional<RankTable>(table) : std::nullopt};
  return row;
}

// A kept result into another table, by the usual rule (equal scores go below).
void RankFile::EnterRow(RankTable& t, const RankRow& row) {
  const int place = FindPlace(t, row.score);
  if (place < 0) return;
  MakeRoom(t, place);
  t.RScore[place] = row.score;
  t.RRate[place] = row.rate;
  t.RHits[place] = row.hits;
  t.RMisses[place] = row.misses;
  t.RAvg[place] = row.average;
  if (place == 1 && row.seriesFrom) {
    std::copy(std::begin(row.seriesFrom->RSeriesX), std::end(row.seriesFrom->RSeriesX), std::begin(t.RSeriesX));
    std::copy(std::begin(row.seriesFrom->RSeriesY), std::end(row.seriesFrom->RSeriesY), std::begin(t.RSeriesY));
  }
}

RankFile::RankFile(std::string path) : path_(std::move(path)) {}

RankFile::RankFile(std::string path, RankFileOptions options) : path_(std::move(path)), options_(std::move(options)) {}

RankTable RankFile::Read() {
  if (!leftoversCleared_ && !path_.empty()) {
    leftoversCleared_ = true;
    const FollowedPath followed = FollowOwnedLinks(path_);
    if (followed.refused.empty()) RemoveStaleTemporaries(followed.path);
  }
  // Mended [one-line-each]: what could not be saved or read was said once, when it happened;
  // showing the ranking again says nothing more.
  if (unsaved_) return *unsaved_;
  if (unreadable_) return RankTable{};
  if (!path_.empty()) {
    bool missing = false;
    const RankTable table = ReadFile(true, &missing);
    if (!missing) return table;
  }
  if (options_.readOnlyTable.empty()) return RankTable{};
  // The player's own file is not there yet: the table beside the program stands in for it.
  // Only a stand-in: a failure to read it does not stop saving, as saves go elsewhere.
  RankFile beside(options_.readOnlyTable);
  beside.saving_ = false;
  return beside.ReadFile(true, nullptr);
}

RankTable RankFile::ReadFile(bool sayIfShort, bool* missing) {
  // Mended [planted-files]: a link of another user is not followed, and the file is opened
  // without waiting, so a FIFO in the file's place cannot hang the game; it is refused.
  const FollowedPath followed = FollowOwnedLinks(path_);
  if (!followed.refused.empty()) return Unreadable(followed.refused);
  const FileBytes file =
      ReadFileBounded(AT_FDCWD, followed.path, kRankTableBytes, BeyondLimit::ReadTheStart, O_NOFOLLOW);
  if (!file.Read()) {
    // A folder that cannot exist yet (XDG_DATA_HOME naming a file) means no ranking yet; the
    // save then says why it cannot make the folder.
    if (file.error == ENOENT || (options_.makeFolder && file.error == ENOTDIR)) {
      if (missing != nullptr) *missing = true;
      return RankTable{};
    }
    return Unreadable(file.error == ELOOP ? "it was swapped for a symbolic link" : file.why);
  }
  if (sayIfShort && file.bytes.size() < kRankTableBytes) {
    Complain(path_, "the ranking is cut short (" + std::to_string(file.bytes.size()) + " of " +
                        std::to_string(kRankTableBytes) + " bytes); the missing places read as zero");
  }
  return DecodeRankTable(file.bytes.data(), file.bytes.size());
}

// Mended [unreadable-ranking]: a file that is there but cannot be read gives an empty table and
// is never written over in this run.
RankTable RankFile::Unreadable(const std::string& why) {
  unreadable_ = true;
  Complain(path_, "cannot read the ranking (" + why +
                      "); using an empty ranking, and this "
                      "file will not be overwritten");
  return RankTable{};
}

bool RankFile::Refuse(const RankTable& table, const std::string& why) {
  unsaved_ = table;
  Complain(path_.empty() ? "ranking" : path_, why);
  return false;
}

// Mended [whole-save]: the table goes to a temporary file that is flushed and renamed over the
// old one; a failed save leaves the old file and keeps the result in memory.
bool RankFile::Write(const RankTable& table) {
  if (!saving_) return false;
  if (unreadable_) {
    return Refuse(table,
                  "not saving the ranking over a file that could not be read; this result "
                  "is kept in memory only");
  }
  if (path_.empty()) {
    return Refuse(table,
                  "could not save the ranking (there is no folder to keep it in); the result is kept in "
                  "memory only");
  }
  if (options_.makeFolder) {
    const std::filesystem::path folder = std::filesystem::path(path_).parent_path();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
      return Refuse(table, "could not save the ranking (cannot make the folder " + folder.string() + ": " +
                               ec.message() + "); the result is kept in memory only");
    }
  }
  // Mended [file-respected]: a symbolic link is followed, so the file it points at gets the new table and the
  // link stays a link.
  const FollowedPath followed = FollowOwnedLinks(path_);
  if (!followed.refused.empty()) {
    return Refuse(table, "not saving the ranking: " + followed.refused + "; the result is kept in memory only");
  }
  const std::string& target = followed.path;
  // Mended [planted-files]: everything below is done relative to the folder's descriptor, so a
  // folder swapped for a link in the middle of the save is not followed.
  FileDescriptor folder(OpenFolder(FolderOf(target)));
  if (folder.Get() < 0) {
    return Refuse(table, "could not save the ranking (cannot create a temporary file: " + Reason(errno) +
                             "); any old file is left as it was and the result is kept in memory only");
  }
  const std::string name = NameOf(target);
  const std::string prefix = TemporaryPrefix(target);
  struct stat old {};
  const bool there = ::fstatat(folder.Get(), name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
  // A folder in its place makes the rename fail below; a link, FIFO or device is refused here.
  if (there && !S_ISREG(old.st_mode) && !S_ISDIR(old.st_mode)) {
    return Refuse(table,
                  std::string("not saving the ranking: ") +
                      (S_ISLNK(old.st_mode) ? "it was swapped for a symbolic link" : "it is not a regular file") +
                      "; the result is kept in memory only");
  }
  const bool hasOld = there && S_ISREG(old.st_mode);
  // Mended [file-respected]: a ranking its owner made read-only is left alone, rather than replaced by a new file.
  if (hasOld && (old.st_mode & S_IWUSR) == 0) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(old.st_mode & 07777));
    return Refuse(table, std::string("not saving the ranking: the file is read-only (mode ") + mode +
                             "); the old file is left as it was and the result is kept in memory only");
  }
  std::vector<uint8_t> record(kRankRecordBytes, 0);
  const auto encoded = EncodeRankTable(table);
  std::copy(encoded.begin(), encoded.end(), record.begin());

  const mode_t mode = hasOld ? (old.st_mode & 07777) : 0666;
  // An unnamed file where the file system makes one (nothing is left if the save is cut off),
  // otherwise a fresh named one.
  FileDescriptor file(CreateUnnamed(folder.Get(), mode));
  const bool unnamed = file.Get() >= 0;
  std::string temporary;
  if (!unnamed) {
    FreshFile fresh = CreateFresh(folder.Get(), prefix, mode);
    if (fresh.name.empty()) {
      return Refuse(table, "could not save the ranking (cannot create a temporary file: " + Reason(errno) +
                               "); any old file is left as it was and the result is kept in memory only");
    }
    file = std::move(fresh.fd);
    temporary = fresh.name;
  }
  // Mended [file-respected]: the new file keeps the old one's rights (a private 0600 ranking stays private).
  if (hasOld) CopyRights(file.Get(), old);
  std::string backup;
  const char* step = nullptr;
  if (!WriteFully(file.Get(), record.data(), record.size())) {
    step = "writing";
  } else if (::fsync(file.Get()) != 0) {
    step = "flushing to disk";
  } else if (unnamed &&
             (temporary = LinkFresh(AT_FDCWD, DescriptorPath(file.Get()), AT_SYMLINK_FOLLOW, folder.Get(), prefix))
                 .empty()) {
    step = "naming the temporary file";
  } else if (file.Close() != 0) {
    step = "closing";
  } else if (hasOld && (backup = PrepareBackup(folder.Get(), name, prefix, old)).empty()) {
    step = "keeping the old file as .bak";
  } else if (::renameat(folder.Get(), temporary.c_str(), folder.Get(), name.c_str()) != 0) {
    step = "replacing the old file";
  }
  if (step != nullptr) {
    const int error = errno;
    if (file.Get() >= 0) file.Close();
    if (!temporary.empty()) ::unlinkat(folder.Get(), temporary.c_str(), 0);
    if (!backup.empty()) ::unlinkat(folder.Get(), backup.c_str(), 0);
    return Refuse(table, std::string("could not save the ranking (") + step + ": " + Reason(error) +
                             "); any old file is left as it was and the result is kept in memory only");
  }
  unsaved_.reset();
  if (!backup.empty() && ::renameat(folder.Get(), backup.c_str(), folder.Get(), (name + ".bak").c_str()) != 0) {
    const int error = errno;
    ::unlinkat(folder.Get(), backup.c_str(), 0);
    Complain(path_, "the ranking was saved but the previous one could not be kept as " + target + ".bak (" +
                        Reason(error) + ")");
  }

  // The new file is in place; make the rename itself survive a power cut. Folders that cannot
  // be synced (EINVAL on some file systems) are simply left to the system.
  if (::fsync(folder.Get()) != 0 && errno != EINVAL) {
    Complain(path_, "the ranking was saved but its folder could not be flushed to disk (" + Reason(errno) + ")");
  }
  return true;
}

RankFile::Merged RankFile::SaveMerged(const RankTable& inMemory, const std::function<int(RankTable&)>& enter) {
  Merged merged;
  waitingForLock_ = false;  // a result still waiting goes into this save's table
  // A result that does not enter the table shown does not enter the file's either (other
  // copies only add better results): the file is not touched at all then.
  RankTable trial = unsaved_ ? *unsaved_ : inMemory;
  if (enter(trial) <= 0) {
    merged.table = inMemory;
    merged.before = inMemory;
    return merged;
  }
  // The table the result goes into when the file is not read again; the result is then
  // pending, to be entered into the file's table at the next save.
  auto keepInMemory = [&] {
    merged.before = unsaved_ ? *unsaved_ : inMemory;
    merged.table = merged.before;
    merged.place = enter(merged.table);
    if (merged.place > 0) pending_.push_back(RowOf(merged.table, merged.place));
  };
  // Not saving (watching a recorded game): the result enters the table shown, and nothing is
  // locked, read or written.
  if (!saving_) {
    merged.before = inMemory;
    merged.table = inMemory;
    merged.place = enter(merged.table);
    return merged;
  }
  // Nowhere to save (no folder for the player's ranking): the result is kept in memory.
  if (path_.empty()) {
    keepInMemory();
    merged.saved = Write(merged.table);
    return merged;
  }
  // Mended [merged-save]: two copies of the game on one folder each saved their own table over the other's
  // results; the file is now read again under a lock and the result entered into it.
  const FollowedPath followed = FollowOwnedLinks(path_);
  if (!followed.refused.empty()) {
    keepInMemory();
    Refuse(merged.table, "not saving the ranking: " + followed.refused + "; the result is kept in memory only");
    return merged;
  }
  const std::string& target = followed.path;
  if (options_.makeFolder) {  // the lock lies beside the file: its folder comes first
    std::error_code ignored;  // a folder that cannot be made is reported by the save
    std::filesystem::create_directories(std::filesystem::path(target).parent_path(), ignored);
  }
  RankLock lock(target, lockWaitMilliseconds_);
  // Mended [planted-files]: a lock file that is planted (another user's link, a FIFO) is refused
  // with one line, never quietly skipped.
  if (!lock.Refused().empty()) {
    keepInMemory();
    Refuse(merged.table,
           "could not save the ranking (the lock " + lock.Refused() + "); the result is kept in memory only");
    return merged;
  }
  if (lock.Busy()) {
    keepInMemory();
    if (retryWhenLocked_) {
      // Mended [lock-off-the-frame]: the window does not stand still for seconds waiting for
      // another copy's save; the result waits in memory and is saved when the lock is free.
      unsaved_ = merged.table;
      waitingForLock_ = true;
      return merged;
    }
    Refuse(merged.table,
           "could not save the ranking (another copy of the game keeps it locked); the "
           "result is kept in memory only");
    return merged;
  }
  // Mended [merged-save]: the result enters the table the file holds now, even after an earlier
  // save failed: the table kept from then is older than what other copies have saved since, so
  // only this copy's results that were not saved are entered into the file's table again.
  struct stat info {};
  const bool fileThere = ::lstat(target.c_str(), &info) == 0;
  if (unreadable_ || !fileThere) {
    merged.before = unsaved_ ? *unsaved_ : inMemory;
  } else {
    merged.before = ReadFile(false);  // a short file was reported when first read
    if (unreadable_) {
      merged.before = unsaved_ ? *unsaved_ : inMemory;  // it went bad since start-up: nothing is written
    } else {
      for (const RankRow& row : pending_) EnterRow(merged.before, row);
    }
  }
  merged.table = merged.before;
  merged.place = enter(merged.table);
  if (merged.place > 0) {
    merged.saved = Write(merged.table);
    if (merged.saved) {
      pending_.clear();
    } else {
      pending_.push_back(RowOf(merged.table, merged.place));
    }
  }
  return merged;
}

RankFile::Retry RankFile::RetryLockedSave(RankTable& saved) {
  if (!waitingForLock_ || !unsaved_) return Retry::Failed;
  const FollowedPath followed = FollowOwnedLinks(path_);
  if (!followed.refused.empty()) {
    waitingForLock_ = false;
    Refuse(*unsaved_, "not saving the ranking: " + followed.refused + "; the result is kept in memory only");
    return Retry::Failed;
  }
  RankLock lock(followed.path, 0);
  if (lock.Busy()) return Retry::StillLocked;
  waitingForLock_ = false;
  if (!lock.Refused().empty()) {
    Refuse(*unsaved_,
           "could not save the ranking (the lock " + lock.Refused() + "); the result is kept in memory only");
    return Retry::Failed;
  }
  // The file's table now, with this copy's results that it does not hold yet.
  RankTable table = *unsaved_;
  struct stat info {};
  if (!unreadable_ && ::lstat(followed.path.c_str(), &info) == 0) {
    const RankTable file = ReadFile(false);
    if (!unreadable_) {
      table = file;
      for (const RankRow& row : pending_) EnterRow(table, row);
    }
  }
  if (!Write(table)) return Retry::Failed;
  pending_.clear();
  saved = table;
  return Retry::Saved;
}

void RankFile::GiveUpWaiting() {
  if (!waitingForLock_) return;
  waitingForLock_ = false;
  Complain(path_,
           "could not save the ranking (another copy of the game keeps it locked); the "
           "result is kept in memory only");
}

}  // namespace tolvek
