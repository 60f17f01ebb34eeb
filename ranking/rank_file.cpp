#include "ranking/rank_file.h"

#include "platform/file_io.h"
#include "ranking/rank_file_guard.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

namespace tolvek {
namespace {

std::string Reason(int error) { return std::strerror(error); }

// Where the new record is written before it replaces the old file: an unnamed file in the
// target's folder where the file system can make one (nothing is left if the save is cut
// off), otherwise a named one. `named` is empty for an unnamed file.
struct Temporary {
  int fd = -1;
  bool unnamed = false;
};

Temporary CreateTemporary(const std::string& target, mode_t mode) {
  const int fd = ::open(FolderOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  if (fd >= 0) return {fd, true};
  return {-1, false};
}

// A new named file beside the target, created fresh (never an old file reused).
std::pair<int, std::string> CreateNamed(const std::string& target, mode_t mode) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = TemporaryName(target, counter++);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return {fd, name};
  }
  errno = EEXIST;
  return {-1, ""};
}

// Gives an unnamed file a temporary name, so that it can be renamed over the old file.
std::string NameUnnamed(int fd, const std::string& target) {
  static std::atomic<unsigned> counter{1u << 20};
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = TemporaryName(target, counter++);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return name;
    if (errno != EEXIST) return "";
  }
  errno = EEXIST;
  return "";
}

// The old file's rights on a new one; owner and group only where we may give them.
void CopyRights(int fd, const struct stat& old) {
  ::fchmod(fd, old.st_mode & 07777);
  if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
    // Not allowed for an ordinary user: the group alone may still be one of ours.
    if (::fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0) ::fchmod(fd, old.st_mode & 07777);
  }
}

// The old file under a temporary name, to become "<target>.bak" once the new file is in place:
// a second name for the same file (so its rights are the old ones exactly), or a copy with the
// same rights where the file system refuses that. Empty (errno set) when neither worked.
std::string PrepareBackup(const std::string& target, const struct stat& old) {
  static std::atomic<unsigned> counter{1u << 24};
  const std::string name = TemporaryName(target, counter++);
  if (::link(target.c_str(), name.c_str()) == 0) return name;
  FileDescriptor from(::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (from.Get() < 0) return "";
  FileDescriptor to(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (to.Get() < 0) return "";
  uint8_t chunk[65536];
  for (;;) {
    const ssize_t n = ::read(from.Get(), chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) break;
    if (n < 0 || !WriteFully(to.Get(), chunk, static_cast<size_t>(n))) {
      const int error = errno;
      ::unlink(name.c_str());
      errno = error;
      return "";
    }
  }
  CopyRights(to.Get(), old);
  if (to.Close() != 0) {
    const int error = errno;
    ::unlink(name.c_str());
    errno = error;
    return "";
  }
  return name;
}

}  // namespace

RankFile::RankFile(std::string path) : path_(std::move(path)) {}

RankFile::RankFile(std::string path, RankFileOptions options) : path_(std::move(path)), options_(std::move(options)) {}

RankTable RankFile::Read() {
  if (!leftoversCleared_ && !path_.empty()) {
    leftoversCleared_ = true;
    RemoveStaleTemporaries(FollowLinks(path_));
  }
  if (unsaved_) {
    Complain(path_.empty() ? "ranking" : path_, "showing the ranking kept in memory, which could not be saved");
    return *unsaved_;
  }
  if (unreadable_) {
    Complain(path_,
             "not reading the ranking again after it could not be read; showing an "
             "empty ranking");
    return RankTable{};
  }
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
  // Non-blocking so that a FIFO in the file's place cannot hang the game; it is refused below.
  FileDescriptor file(::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (file.Get() < 0) {
    // A folder that cannot exist yet (XDG_DATA_HOME naming a file) means no ranking yet; the
    // save then says why it cannot make the folder.
    if (errno == ENOENT || (options_.makeFolder && errno == ENOTDIR)) {
      if (missing != nullptr) *missing = true;
      return RankTable{};
    }
    return Unreadable(Reason(errno));
  }
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0) return Unreadable(Reason(errno));
  if (S_ISDIR(info.st_mode)) return Unreadable("it is a folder");
  if (!S_ISREG(info.st_mode)) return Unreadable("it is not a regular file");
  std::vector<uint8_t> bytes(kRankTableBytes);
  const ssize_t got = ReadFully(file.Get(), bytes.data(), bytes.size());
  if (got < 0) return Unreadable(Reason(errno));
  if (sayIfShort && static_cast<size_t>(got) < kRankTableBytes) {
    Complain(path_, "the ranking is cut short (" + std::to_string(got) + " of " + std::to_string(kRankTableBytes) +
                        " bytes); the missing places read as zero");
  }
  return DecodeRankTable(bytes.data(), static_cast<size_t>(got));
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
  const std::string target = FollowLinks(path_);
  struct stat old {};
  const bool hasOld = ::lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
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
  Temporary temporary = CreateTemporary(target, mode);
  std::string name;
  if (temporary.fd < 0) {
    auto [fd, named] = CreateNamed(target, mode);
    if (fd < 0) {
      return Refuse(table, "could not save the ranking (cannot create a temporary file: " + Reason(errno) +
                               "); any old file is left as it was and the result is kept in memory only");
    }
    temporary.fd = fd;
    name = named;
  }
  FileDescriptor file(temporary.fd);
  // Mended [file-respected]: the new file keeps the old one's rights (a private 0600 ranking stays private).
  if (hasOld) CopyRights(file.Get(), old);
  std::string backup;
  const char* step = nullptr;
  if (!WriteFully(file.Get(), record.data(), record.size())) {
    step = "writing";
  } else if (::fsync(file.Get()) != 0) {
    step = "flushing to disk";
  } else if (temporary.unnamed && (name = NameUnnamed(file.Get(), target)).empty()) {
    step = "naming the temporary file";
  } else if (file.Close() != 0) {
    step = "closing";
  } else if (hasOld && (backup = PrepareBackup(target, old)).empty()) {
    step = "keeping the old file as .bak";
  } else if (::rename(name.c_str(), target.c_str()) != 0) {
    step = "replacing the old file";
  }
  if (step != nullptr) {
    const int error = errno;
    if (file.Get() >= 0) file.Close();
    if (!name.empty()) ::unlink(name.c_str());
    if (!backup.empty()) ::unlink(backup.c_str());
    return Refuse(table, std::string("could not save the ranking (") + step + ": " + Reason(error) +
                             "); any old file is left as it was and the result is kept in memory only");
  }
  unsaved_.reset();
  if (!backup.empty() && ::rename(backup.c_str(), (target + ".bak").c_str()) != 0) {
    const int error = errno;
    ::unlink(backup.c_str());
    Complain(path_, "the ranking was saved but the previous one could not be kept as " + target + ".bak (" +
                        Reason(error) + ")");
  }

  // The new file is in place; make the rename itself survive a power cut. Folders that cannot
  // be synced (EINVAL on some file systems) are simply left to the system.
  FileDescriptor folder(::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.Get() >= 0 && ::fsync(folder.Get()) != 0 && errno != EINVAL) {
    Complain(path_, "the ranking was saved but its folder could not be flushed to disk (" + Reason(errno) + ")");
  }
  return true;
}

RankFile::Merged RankFile::SaveMerged(const RankTable& inMemory, const std::function<int(RankTable&)>& enter) {
  Merged merged;
  // A result that does not enter the table shown does not enter the file's either (other
  // copies only add better results): the file is not touched at all then.
  RankTable trial = unsaved_ ? *unsaved_ : inMemory;
  if (enter(trial) <= 0) {
    merged.table = inMemory;
    return merged;
  }
  // Not saving (watching a recorded game): the result enters the table shown, and nothing is
  // locked, read or written.
  if (!saving_) {
    merged.table = inMemory;
    merged.place = enter(merged.table);
    return merged;
  }
  // Nowhere to save (no folder for the player's ranking): the result is kept in memory.
  if (path_.empty()) {
    merged.table = unsaved_ ? *unsaved_ : inMemory;
    merged.place = enter(merged.table);
    merged.saved = Write(merged.table);
    return merged;
  }
  // Mended [merged-save]: two copies of the game on one folder each saved their own table over the other's
  // results; the file is now read again under a lock and the result entered into it.
  const std::string target = FollowLinks(path_);
  if (options_.makeFolder) {  // the lock lies beside the file: its folder comes first
    std::error_code ignored;  // a folder that cannot be made is reported by the save
    std::filesystem::create_directories(std::filesystem::path(target).parent_path(), ignored);
  }
  RankLock lock(target);
  if (lock.Busy()) {
    merged.table = unsaved_ ? *unsaved_ : inMemory;
    merged.place = enter(merged.table);
    if (merged.place > 0) {
      Refuse(merged.table,
             "could not save the ranking (another copy of the game keeps it locked); the "
             "result is kept in memory only");
    }
    return merged;
  }
  struct stat info {};
  const bool fileThere = ::stat(target.c_str(), &info) == 0;
  if (unsaved_) {
    merged.table = *unsaved_;  // a table that could not be saved before: it goes first
  } else if (unreadable_ || !fileThere) {
    merged.table = inMemory;
  } else {
    merged.table = ReadFile(false);            // a short file was reported when it was first read
    if (unreadable_) merged.table = inMemory;  // it went bad since start-up: nothing is written
  }
  merged.place = enter(merged.table);
  if (merged.place > 0) merged.saved = Write(merged.table);
  return merged;
}

}  // namespace tolvek
