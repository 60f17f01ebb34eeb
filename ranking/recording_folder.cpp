#include "ranking/recording_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/file_io.h"
#include "ranking/owned_files.h"

namespace tolvek {
namespace {

constexpr const char* kExtension = ".tlvrec";
constexpr const char* kRankedMark = "-ranked";

bool Digits(const std::string& s, size_t from, size_t count) {
  if (s.size() < from + count) return false;
  for (size_t i = from; i < from + count; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

}  // namespace

std::string RecordingsFolderBeside(const std::string& rankPath) {
  const std::string folder = std::filesystem::path(rankPath).parent_path().string();
  return (folder.empty() ? std::string(".") : folder) + "/recordings";
}

std::string RecordingFileName(const Recording& r) {
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04u%02u%02u-%02u%02u%02u-score%05d", unsigned{r.time.year},
                unsigned{r.time.month}, unsigned{r.time.day}, unsigned{r.time.hour}, unsigned{r.time.minute},
                unsigned{r.time.second}, static_cast<int>(r.figures.score));
  return std::string(stamp) + (r.place > 0 ? kRankedMark : "") + kExtension;
}

bool IsRecordingFileName(const std::string& name, bool* ranked) {
  // yyyymmdd-hhmmss-score then a number, [-ranked], [-n], .tlvrec
  const std::string ext = kExtension;
  if (name.size() < 21 + ext.size() || name.compare(name.size() - ext.size(), ext.size(), ext) != 0) return false;
  if (!Digits(name, 0, 8) || name[8] != '-' || !Digits(name, 9, 6) || name.compare(15, 6, "-score") != 0) return false;
  std::string rest = name.substr(21, name.size() - 21 - ext.size());
  size_t i = rest.empty() || rest[0] != '-' ? 0 : 1;
  const size_t digitsFrom = i;
  while (i < rest.size() && rest[i] >= '0' && rest[i] <= '9') ++i;
  if (i == digitsFrom) return false;
  rest = rest.substr(i);
  // A same-second twin: "-2", "-3", ... at the end.
  const size_t dash = rest.rfind('-');
  if (dash != std::string::npos && dash + 1 < rest.size() && Digits(rest, dash + 1, rest.size() - dash - 1))
    rest = rest.substr(0, dash);
  if (!rest.empty() && rest != kRankedMark) return false;
  if (ranked != nullptr) *ranked = !rest.empty();
  return true;
}

RecordingTime LocalTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  RecordingTime r;
  if (::localtime_r(&now, &t) == nullptr) return r;
  r.year = static_cast<uint16_t>(t.tm_year + 1900);
  r.month = static_cast<uint8_t>(t.tm_mon + 1);
  r.day = static_cast<uint8_t>(t.tm_mday);
  r.hour = static_cast<uint8_t>(t.tm_hour);
  r.minute = static_cast<uint8_t>(t.tm_min);
  r.second = static_cast<uint8_t>(std::min(t.tm_sec, 59));
  return r;
}

namespace {

// The recordings folder, made when missing (`make`), as a descriptor. A symbolic link in its
// place is followed only when it belongs to the player or root. -1 after setting `why`.
int OpenRecordingsFolder(const std::string& folder, bool make, std::string& why) {
  FileDescriptor parent(OpenFolder(FolderOf(folder)));
  if (parent.Get() < 0 && make && errno == ENOENT) {
    std::error_code error;
    std::filesystem::create_directories(FolderOf(folder), error);
    parent = FileDescriptor(OpenFolder(FolderOf(folder)));
  }
  if (parent.Get() < 0) {
    why = std::strerror(errno);
    return -1;
  }
  const std::string name = NameOf(folder);
  constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::openat(parent.Get(), name.c_str(), kFlags);
  if (fd < 0 && errno == ENOENT && make) {
    // Mended [shared-folder]: in a folder its group may write, the recordings folder is made
    // group-writable too, so every player of the group can record there.
    if (::mkdirat(parent.Get(), name.c_str(), 0777) != 0 && errno != EEXIST) {
      why = std::strerror(errno);
      return -1;
    }
    fd = ::openat(parent.Get(), name.c_str(), kFlags);
    if (fd >= 0) ShareWithGroup(fd, parent.Get());
  }
  if (fd < 0 && (errno == ELOOP || errno == ENOTDIR)) {
    // Mended [planted-files]: a link in the folder's place is followed only when it is ours.
    const FollowedPath followed = FollowOwnedLinks(folder);
    if (!followed.refused.empty()) {
      why = followed.refused;
      return -1;
    }
    fd = ::open(followed.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  }
  if (fd < 0) why = errno == ENOTDIR ? "a file is in its place" : std::strerror(errno);
  return fd;
}

// Links the written file under `candidate` in `folder`, never over a name that is taken
// (linkat neither replaces nor follows). A file system without hard links renames it instead,
// with the same promise (RENAME_NOREPLACE).
bool PlaceUnder(int folder, const FreshFile& written, const std::string& candidate) {
  if (written.name.empty()) {
    return ::linkat(AT_FDCWD, DescriptorPath(written.fd.Get()).c_str(), folder, candidate.c_str(), AT_SYMLINK_FOLLOW) ==
           0;
  }
  if (::linkat(folder, written.name.c_str(), folder, candidate.c_str(), 0) == 0) return true;
  if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) return false;
  return ::renameat2(folder, written.name.c_str(), folder, candidate.c_str(), RENAME_NOREPLACE) == 0;
}

}  // namespace

std::string WriteUnderFreeName(int folder, const std::string& name, const std::vector<uint8_t>& bytes,
                               const char*& step) {
  step = nullptr;
  const size_t dot = name.rfind('.');
  const std::string stem = name.substr(0, dot);
  const std::string extension = dot == std::string::npos ? "" : name.substr(dot);
  // Mended [planted-files]: the bytes go to an unnamed file (or, where the file system has
  // none, a fresh one under an unguessable name made with O_EXCL), so nothing planted in the
  // folder can take them elsewhere or keep them waiting.
  FreshFile written;
  written.fd = FileDescriptor(CreateUnnamed(folder, 0666));
  if (written.fd.Get() < 0) written = CreateFresh(folder, kUnfinishedFilePrefix, 0666);
  if (written.fd.Get() < 0) return "";  // step stays null: no file could be made
  ShareWithGroup(written.fd.Get(), folder);
  int reason = 0;
  if (!WriteFully(written.fd.Get(), bytes.data(), bytes.size())) {
    step = "writing";
    reason = errno;
  } else if (::fsync(written.fd.Get()) != 0) {
    step = "flushing to disk";
    reason = errno;
  }
  std::string placed;
  // Never over an existing file: a second game ending in the same second gets "-2".
  for (int n = 1; step == nullptr && placed.empty(); ++n) {
    std::string candidate = stem;
    if (n > 1) candidate.append("-").append(std::to_string(n));
    candidate += extension;
    if (PlaceUnder(folder, written, candidate)) {
      placed = candidate;
    } else if (errno != EEXIST || n == 99) {
      step = "naming it";
      reason = errno;
    }
  }
  if (!written.name.empty()) ::unlinkat(folder, written.name.c_str(), 0);
  if (written.fd.Close() != 0 && step == nullptr) {
    step = "closing";
    reason = errno;
  }
  if (step == nullptr) return placed;
  errno = reason;
  return "";
}

std::optional<SavedRecording> SaveRecording(const std::string& folderPath, const Recording& recording) {
  std::string why;
  FileDescriptor folder(OpenRecordingsFolder(folderPath, true, why));
  if (folder.Get() < 0) {
    Complain(folderPath, "cannot make the recordings folder (" + why + "); this game is not recorded");
    return std::nullopt;
  }
  std::vector<uint8_t> bytes = EncodeRecording(recording);
  const std::string name = RecordingFileName(recording);
  const char* step = nullptr;
  const std::string placed = WriteUnderFreeName(folder.Get(), name, bytes, step);
  if (placed.empty()) {
    const std::string why = step == nullptr
                                ? std::string("cannot write a recording (") + std::strerror(errno)
                                : std::string("could not save the recording (") + step + ": " + std::strerror(errno);
    Complain(folderPath + "/" + name, why + "); this game is not recorded");
    return std::nullopt;
  }
  return SavedRecording{.path = folderPath + "/" + placed, .bytes = std::move(bytes)};
}

DecodedRecording ReadRecordingFile(const std::string& path) {
  DecodedRecording d;
  FileBytes file = ReadFileBounded(path, kRecordingMaxBytes, BeyondLimit::Refuse);
  if (!file.Read()) {
    d.fault = RecordingFault::Unreadable;
    d.reason = "cannot read it: " + file.why;
    return d;
  }
  if (file.tooLarge) {
    d.fault = RecordingFault::Oversized;
    d.reason = "oversized: " + std::to_string(file.size) + " bytes, a recording is at most " +
               std::to_string(kRecordingMaxBytes) + " bytes";
    return d;
  }
  return DecodeRecording(file.bytes.data(), file.bytes.size());
}

std::vector<std::string> PruneRecordings(const std::string& folderPath, size_t keep) {
  std::string why;
  FileDescriptor folder(OpenRecordingsFolder(folderPath, false, why));
  std::vector<std::string> unranked;
  DIR* listing = folder.Get() < 0 ? nullptr : ::fdopendir(::dup(folder.Get()));
  if (listing == nullptr) {
    if (why.empty()) why = std::strerror(errno);
    Complain(folderPath, "cannot list the recordings (" + why + "); old recordings are kept");
    return {};
  }
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    bool ranked = false;
    struct stat info {};
    // Only regular files: a link or anything else under a recording's name is left alone.
    if (IsRecordingFileName(name, &ranked) && !ranked &&
        ::fstatat(folder.Get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
      unranked.push_back(name);
  }
  ::closedir(listing);
  std::vector<std::string> removed;
  if (unranked.size() <= keep) return removed;
  std::sort(unranked.begin(), unranked.end());
  for (size_t i = 0; i + keep < unranked.size(); ++i) {
    if (::unlinkat(folder.Get(), unranked[i].c_str(), 0) == 0) {
      removed.push_back(unranked[i]);
    } else {
      Complain(folderPath + "/" + unranked[i],
               std::string("cannot remove this old recording (") + std::strerror(errno) + "); it is kept");
    }
  }
  return removed;
}

}  // namespace tolvek
