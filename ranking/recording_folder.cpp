#include "ranking/recording_folder.h"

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

#include "platform/file_io.h"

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
                unsigned{r.time.second}, static_cast<int>(r.score));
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

std::optional<std::string> SaveRecording(const std::string& folder, const Recording& recording) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    Complain(folder, "cannot make the recordings folder (" + error.message() + "); this game is not recorded");
    return std::nullopt;
  }
  const std::vector<uint8_t> bytes = EncodeRecording(recording);
  const std::string name = RecordingFileName(recording);
  const std::string stem = folder + "/" + name.substr(0, name.size() - std::strlen(kExtension));
  const std::string temporary = folder + "/.recording.tmp." + std::to_string(::getpid());

  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    Complain(temporary,
             std::string("cannot write a recording (") + std::strerror(errno) + "); this game is not recorded");
    return std::nullopt;
  }
  const char* step = nullptr;
  int reason = 0;
  if (!WriteFully(fd, bytes.data(), bytes.size())) {
    step = "writing";
    reason = errno;
  } else if (::fsync(fd) != 0) {
    step = "flushing to disk";
    reason = errno;
  }
  if (::close(fd) != 0 && step == nullptr) {
    step = "closing";
    reason = errno;
  }
  std::string path;
  // Never over an existing file: a second game ending in the same second gets "-2".
  for (int n = 1; step == nullptr && path.empty(); ++n) {
    std::string candidate = stem;
    if (n > 1) candidate.append("-").append(std::to_string(n));
    candidate += kExtension;
    if (::link(temporary.c_str(), candidate.c_str()) == 0) {
      path = candidate;
    } else if ((errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS) && ::access(candidate.c_str(), F_OK) != 0) {
      // A file system without hard links: a rename, after the check that the name is free.
      if (::rename(temporary.c_str(), candidate.c_str()) == 0) {
        path = candidate;
      } else {
        step = "naming it";
        reason = errno;
      }
    } else if (errno != EEXIST || n == 99) {
      step = "naming it";
      reason = errno;
    }
  }
  ::unlink(temporary.c_str());
  if (step != nullptr) {
    Complain(stem + kExtension, std::string("could not save the recording (") + step + ": " + std::strerror(reason) +
                                    "); this game is not recorded");
    return std::nullopt;
  }
  return path;
}

DecodedRecording ReadRecordingFile(const std::string& path) {
  DecodedRecording d;
  d.fault = RecordingFault::Unreadable;
  // Non-blocking, so that a FIFO given as the file cannot hang the reader; it is refused below.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    d.reason = std::string("cannot read it: ") + std::strerror(errno);
    return d;
  }
  struct stat info {};
  std::vector<uint8_t> bytes;
  if (::fstat(fd, &info) != 0) {
    d.reason = std::string("cannot read it: ") + std::strerror(errno);
  } else if (S_ISDIR(info.st_mode)) {
    d.reason = "cannot read it: it is a folder";
  } else if (!S_ISREG(info.st_mode)) {
    d.reason = "cannot read it: it is not a regular file";
  } else {
    // One byte more than the largest recording tells an oversized file without reading it all.
    bytes.resize(kRecordingMaxBytes + 1);
    size_t got = 0;
    while (got < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        d.reason = std::string("cannot read it: ") + std::strerror(errno);
        break;
      }
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    bytes.resize(got);
  }
  ::close(fd);
  if (!d.reason.empty()) return d;
  if (bytes.size() > kRecordingMaxBytes) {
    d.fault = RecordingFault::Oversized;
    d.reason = "oversized: " + std::to_string(std::max<uintmax_t>(info.st_size, bytes.size())) +
               " bytes, a recording is at most " + std::to_string(kRecordingMaxBytes) + " bytes";
    return d;
  }
  return DecodeRecording(bytes.data(), bytes.size());
}

std::vector<std::string> PruneRecordings(const std::string& folder, size_t keep) {
  std::vector<std::string> unranked;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    bool ranked = false;
    std::error_code typeError;
    if (IsRecordingFileName(name, &ranked) && !ranked && it->is_regular_file(typeError)) unranked.push_back(name);
  }
  if (error) {
    Complain(folder, "cannot list the recordings (" + error.message() + "); old recordings are kept");
    return {};
  }
  std::vector<std::string> removed;
  if (unranked.size() <= keep) return removed;
  std::sort(unranked.begin(), unranked.end());
  for (size_t i = 0; i + keep < unranked.size(); ++i) {
    const std::string path = folder + "/" + unranked[i];
    if (::unlink(path.c_str()) == 0) {
      removed.push_back(unranked[i]);
    } else {
      Complain(path, std::string("cannot remove this old recording (") + std::strerror(errno) + "); it is kept");
    }
  }
  return removed;
}

}  // namespace tolvek
