/*
 * Helpers for writing files into a folder without landing on a name or link it does not own. Paths
 * are resolved through symbolic links only while each link belongs to the running user or to root.
 * New files are created, or existing ones linked, under a prefix plus a random number, with
 * exclusive creation, so an existing name is never reused. Group write access is passed on to
 * files made in a group-writable folder.
 */
#include "ranking/owned_files.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <system_error>

namespace tolvek {
namespace {

namespace fs = std::filesystem;

// Names tried before a save gives up: a clash is rare, a hundred in a row is a folder full
// of someone's guesses.
constexpr int kNameTries = 100;

}  // namespace

bool TrustedLink(const struct stat& link) { return link.st_uid == ::geteuid() || link.st_uid == 0; }

FollowedPath FollowOwnedLinks(const std::string& path) {
  fs::path current = path;
  // At most 40 hops, so a loop of links ends; a missing path or unreadable link stops at the path
  // reached so far.
  for (int hop = 0; hop < 40; ++hop) {
    struct stat link {};
    if (::lstat(current.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) break;
    if (!TrustedLink(link)) {
      return {"", current.string() + " is a symbolic link of another user (uid " + std::to_string(link.st_uid) +
                      "), which is not followed"};
    }
    std::error_code error;
    const fs::path target = fs::read_symlink(current, error);
    if (error) break;
    // A relative target is taken from the link's folder: link /a/b to ../c gives /a/../c.
    current = target.is_absolute() ? target : current.parent_path() / target;
  }
  return {current.string(), ""};
}

std::string FolderOf(const std::string& path) {
  const std::string folder = fs::path(path).parent_path().string();
  // A bare name gives "." as its folder.
  return folder.empty() ? "." : folder;
}

std::string NameOf(const std::string& path) { return fs::path(path).filename().string(); }

uint64_t UnguessableNumber() {
  uint64_t number = 0;
  // GRND_NONBLOCK makes getrandom fail at once instead of waiting for entropy.
  if (::getrandom(&number, sizeof number, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof number)) return number;
  // No entropy yet (very early boot): the clock's nanoseconds still differ from run to run.
  return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) * 0x9E3779B97F4A7C15u;
}

FreshFile CreateFresh(int folder, const std::string& prefix, mode_t mode) {
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    FreshFile fresh;
    fresh.name = prefix + std::to_string(UnguessableNumber());
    fresh.fd = FileDescriptor(
        ::openat(folder, fresh.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode));
    if (fresh.fd.Get() >= 0) return fresh;
    if (errno != EEXIST) break;
  }
  return {};
}

std::string LinkFresh(int fromFolder, const std::string& from, int flags, int folder, const std::string& prefix) {
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    const std::string name = prefix + std::to_string(UnguessableNumber());
    if (::linkat(fromFolder, from.c_str(), folder, name.c_str(), flags) == 0) return name;
    if (errno != EEXIST) return "";
  }
  // After every try clashed, errno says EEXIST; on other failures it keeps linkat's error.
  errno = EEXIST;
  return "";
}

std::string DescriptorPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// O_TMPFILE makes a file with no name in the folder; it stays nameless unless linked in later.
int CreateUnnamed(int folder, mode_t mode) { return ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode); }

bool GroupShared(int folder) {
  struct stat info {};
  return ::fstat(folder, &info) == 0 && (info.st_mode & S_IWGRP) != 0;
}

void ShareWithGroup(int fd, int folder) {
  struct stat info {};
  if (!GroupShared(folder) || ::fstat(fd, &info) != 0) return;
  // Directories also get group search; 07777 keeps the permission bits, and fchmod runs only when
  // a bit is missing.
  const mode_t shared = S_IRGRP | S_IWGRP | (S_ISDIR(info.st_mode) ? S_IXGRP : 0);
  if ((info.st_mode & shared) != shared) ::fchmod(fd, (info.st_mode & 07777) | shared);
}

int OpenFolder(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

}  // namespace tolvek
