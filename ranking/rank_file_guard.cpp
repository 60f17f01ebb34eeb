#include "ranking/rank_file_guard.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/file_io.h"
#include "ranking/owned_files.h"

namespace tolvek {

std::string TemporaryPrefix(const std::string& path) {
  return NameOf(path) + ".tmp." + std::to_string(::getpid()) + ".";
}

RankLock::RankLock(const std::string& path, int waitMilliseconds) {
  const std::string name = path + ".lock";
  FileDescriptor folder(OpenFolder(FolderOf(name)));
  if (folder.Get() < 0) return;  // the save reports the missing folder
  const std::string base = NameOf(name);
  constexpr int kOpen = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  fd_ = ::openat(folder.Get(), base.c_str(), O_RDWR | O_CREAT | O_EXCL | kOpen, 0666);
  if (fd_ >= 0) {
    ShareWithGroup(fd_, folder.Get());  // other players of a shared folder lock it too
  } else if (errno == EEXIST) {
    fd_ = ::openat(folder.Get(), base.c_str(), O_RDWR | kOpen);
    if (fd_ < 0 && (errno == EACCES || errno == EROFS)) fd_ = ::openat(folder.Get(), base.c_str(), O_RDONLY | kOpen);
    if (fd_ < 0 && errno == ELOOP) {
      // A link: ours (or root's) is followed, another user's is not.
      const FollowedPath followed = FollowOwnedLinks(name);
      if (!followed.refused.empty()) {
        refused_ = followed.refused;
        return;
      }
      fd_ = ::open(followed.path.c_str(), O_RDWR | kOpen);
      if (fd_ < 0 && (errno == EACCES || errno == EROFS)) fd_ = ::open(followed.path.c_str(), O_RDONLY | kOpen);
    }
    if (fd_ < 0) {
      refused_ = name + ": " + std::strerror(errno);
      return;
    }
  } else {
    return;  // no lock file can be made here (a folder we may not write): the save says why
  }
  struct stat info {};
  if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
    refused_ = name + " is not a regular file";
    ::close(fd_);
    fd_ = -1;
    return;
  }
  // Another copy holds it only for the few milliseconds of its save; one that hangs for
  // longer is not waited for without end.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
  while (!TryAgain()) {
    if (!busy_) return;
    if (std::chrono::steady_clock::now() >= giveUp) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

bool RankLock::TryAgain() {
  busy_ = false;
  if (fd_ < 0) return false;
  if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
  if (errno == EWOULDBLOCK || errno == EINTR) {
    busy_ = true;
    return false;
  }
  return true;  // no locks on this file system (some network folders): the save goes on as before
}

RankLock::~RankLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

void RemoveStaleTemporaries(const std::string& path) {
  const std::string prefix = NameOf(path) + ".tmp.";
  FileDescriptor folder(OpenFolder(FolderOf(path)));
  if (folder.Get() < 0) return;
  std::vector<std::string> stale;
  if (DIR* listing = ::fdopendir(::dup(folder.Get()))) {
    while (const dirent* entry = ::readdir(listing)) {
      const std::string name = entry->d_name;
      if (name.compare(0, prefix.size(), prefix) != 0) continue;
      // "<pid>.<n>" with both parts plain digits; anything else is not ours.
      const std::string rest = name.substr(prefix.size());
      const size_t dot = rest.find('.');
      if (dot == 0 || dot == std::string::npos || dot + 1 == rest.size() || dot > 9) continue;
      if (rest.find_first_not_of("0123456789.") != std::string::npos || rest.find('.', dot + 1) != std::string::npos)
        continue;
      const pid_t pid = static_cast<pid_t>(std::stol(rest.substr(0, dot)));
      if (pid <= 0 || pid == ::getpid()) continue;
      if (::kill(pid, 0) == 0 || errno != ESRCH) continue;  // still running (or not ours to ask)
      stale.push_back(name);
    }
    ::closedir(listing);
  }
  for (const std::string& name : stale) {
    struct stat info {};
    // Only a file of ours: never another user's, never a link or a FIFO.
    if (::fstatat(folder.Get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) ||
        info.st_uid != ::geteuid())
      continue;
    ::unlinkat(folder.Get(), name.c_str(), 0);
  }
}

}  // namespace tolvek
