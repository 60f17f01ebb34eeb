#include "ranking/rank_file.h"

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

void Complain(const std::string& path, const std::string& what) {
  const std::string line = "tolvek: " + path + ": " + what + "\n";
  std::fputs(line.c_str(), stderr);
}

std::string Reason(int error) { return std::strerror(error); }

// Closes a descriptor on every way out of a function.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int Get() const { return fd_; }
  // Closes now and reports the result, since close can be where a delayed write error shows.
  int Close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

// Reads up to `want` bytes; returns how many, or -1 with errno set.
ssize_t ReadFully(int fd, uint8_t* into, size_t want) {
  size_t got = 0;
  while (got < want) {
    const ssize_t n = ::read(fd, into + got, want - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(got);
}

bool WriteFully(int fd, const uint8_t* from, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, from + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

std::string FolderOf(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? "." : folder;
}

// A temporary file beside the ranking, created fresh (never an old file reused) with the usual
// permissions for new files.
std::pair<int, std::string> CreateTemporary(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return {fd, name};
  }
  errno = EEXIST;
  return {-1, ""};
}

// What reading one file gave: a table, no file at all, or a failure (why says what).
enum class ReadOutcome { Table, Missing, Failed };

ReadOutcome ReadTable(const std::string& path, bool missingFolderIsMissing, RankTable& table, std::string& why) {
  // Non-blocking so that a FIFO in the file's place cannot hang the game; it is refused below.
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (file.Get() < 0) {
    if (errno == ENOENT || (missingFolderIsMissing && errno == ENOTDIR)) return ReadOutcome::Missing;
    why = Reason(errno);
    return ReadOutcome::Failed;
  }
  struct stat info{};
  if (::fstat(file.Get(), &info) != 0) {
    why = Reason(errno);
    return ReadOutcome::Failed;
  }
  if (S_ISDIR(info.st_mode)) {
    why = "it is a folder";
    return ReadOutcome::Failed;
  }
  if (!S_ISREG(info.st_mode)) {
    why = "it is not a regular file";
    return ReadOutcome::Failed;
  }
  std::vector<uint8_t> bytes(kRankTableBytes);
  const ssize_t got = ReadFully(file.Get(), bytes.data(), bytes.size());
  if (got < 0) {
    why = Reason(errno);
    return ReadOutcome::Failed;
  }
  if (static_cast<size_t>(got) < kRankTableBytes) {
    Complain(path, "the ranking is cut short (" + std::to_string(got) + " of " + std::to_string(kRankTableBytes) +
                       " bytes); the missing places read as zero");
  }
  table = DecodeRankTable(bytes.data(), static_cast<size_t>(got));
  return ReadOutcome::Table;
}

}  // namespace

RankFile::RankFile(std::string path) : path_(std::move(path)) {}

RankFile::RankFile(std::string path, RankFileOptions options) : path_(std::move(path)), options_(std::move(options)) {}

RankTable RankFile::Read() {
  if (unsaved_) {
    Complain(path_.empty() ? "ranking" : path_, "showing the ranking kept in memory, which could not be saved");
    return *unsaved_;
  }
  if (unreadable_) {
    Complain(path_, "not reading the ranking again after it could not be read; showing an "
                    "empty ranking");
    return RankTable{};
  }
  RankTable table{};
  std::string why;
  if (!path_.empty()) {
    // A folder that cannot exist yet (XDG_DATA_HOME naming a file) means no ranking yet; the
    // save then says why it cannot make the folder.
    switch (ReadTable(path_, options_.makeFolder, table, why)) {
      case ReadOutcome::Table: return table;
      case ReadOutcome::Failed: return Unreadable(why);
      case ReadOutcome::Missing: break;
    }
  }
  if (options_.readOnlyTable.empty()) return RankTable{};
  switch (ReadTable(options_.readOnlyTable, false, table, why)) {
    case ReadOutcome::Table: return table;
    case ReadOutcome::Missing: return RankTable{};
    case ReadOutcome::Failed: break;
  }
  // Only a stand-in for a ranking not yet saved: saving is still fine, as it goes elsewhere.
  Complain(options_.readOnlyTable, "cannot read the ranking (" + why + "); using an empty ranking");
  return RankTable{};
}

bool RankFile::RefuseSave(const RankTable& table, const std::string& why) {
  unsaved_ = table;
  Complain(path_.empty() ? "ranking" : path_,
           "could not save the ranking (" + why + "); the result is kept in memory only");
  return false;
}

// Mended [unreadable-ranking]: a file that is there but cannot be read gives an empty table and
// is never written over in this run.
RankTable RankFile::Unreadable(const std::string& why) {
  unreadable_ = true;
  Complain(path_, "cannot read the ranking (" + why + "); using an empty ranking, and this "
                  "file will not be overwritten");
  return RankTable{};
}

// Mended [whole-save]: the table goes to a temporary file that is flushed and renamed over the
// old one; a failed save leaves the old file and keeps the result in memory.
bool RankFile::Write(const RankTable& table) {
  if (!saving_) return false;
  if (unreadable_) {
    unsaved_ = table;
    Complain(path_, "not saving the ranking over a file that could not be read; this result "
                    "is kept in memory only");
    return false;
  }
  if (path_.empty()) return RefuseSave(table, "there is no folder to keep it in");
  if (options_.makeFolder) {
    const std::filesystem::path folder = std::filesystem::path(path_).parent_path();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return RefuseSave(table, "cannot make the folder " + folder.string() + ": " + ec.message());
  }
  std::vector<uint8_t> record(kRankRecordBytes, 0);
  const auto encoded = EncodeRankTable(table);
  std::copy(encoded.begin(), encoded.end(), record.begin());

  auto [fd, temporary] = CreateTemporary(path_);
  if (fd < 0) {
    unsaved_ = table;
    Complain(path_, "could not save the ranking (cannot create a temporary file: " + Reason(errno) +
                        "); any old file is left as it was and the result is kept in memory only");
    return false;
  }
  FileDescriptor file(fd);
  const char* step = nullptr;
  if (!WriteFully(file.Get(), record.data(), record.size())) {
    step = "writing";
  } else if (::fsync(file.Get()) != 0) {
    step = "flushing to disk";
  } else if (file.Close() != 0) {
    step = "closing";
  } else if (::rename(temporary.c_str(), path_.c_str()) != 0) {
    step = "replacing the old file";
  }
  if (step != nullptr) {
    const int error = errno;
    unsaved_ = table;
    if (file.Get() >= 0) file.Close();
    ::unlink(temporary.c_str());
    Complain(path_, std::string("could not save the ranking (") + step + ": " + Reason(error) +
                        "); any old file is left as it was and the result is kept in memory only");
    return false;
  }

  unsaved_.reset();
  // The new file is in place; make the rename itself survive a power cut. Folders that cannot
  // be synced (EINVAL on some file systems) are simply left to the system.
  FileDescriptor folder(::open(FolderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.Get() >= 0 && ::fsync(folder.Get()) != 0 && errno != EINVAL) {
    Complain(path_, "the ranking was saved but its folder could not be flushed to disk (" +
                        Reason(errno) + ")");
  }
  return true;
}

}  // namespace tolvek
