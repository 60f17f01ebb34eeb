#pragma once
// The ranking file's surroundings: where a symbolic link leads, the lock that lets several
// copies of the game save one ranking in turn, and the leftovers of saves that were killed.
#include <string>

namespace tolvek {

// The file a path finally names: symbolic links followed (relative ones from their own
// folder), up to 40 of them. A path that is no link comes back as it is; so does a dangling
// link's last target, which is where a new file would go.
std::string FollowLinks(const std::string& path);

// The folder part of a path ("." for a bare name).
std::string FolderOf(const std::string& path);

// The name a save's temporary file takes: "<path>.tmp.<pid>.<n>".
std::string TemporaryName(const std::string& path, unsigned number);

// An exclusive lock on "<path>.lock" (flock), held for the object's life. Waits up to a few
// seconds for another copy to finish its save. Where no lock file can be made (a read-only
// folder) the lock is simply not held; the save that follows fails there on its own.
class RankLock {
 public:
  explicit RankLock(const std::string& path);
  ~RankLock();
  RankLock(const RankLock&) = delete;
  RankLock& operator=(const RankLock&) = delete;
  // True when another copy kept the lock past the wait.
  bool Busy() const { return busy_; }

 private:
  int fd_ = -1;
  bool busy_ = false;
};

// Removes "<path>.tmp.<pid>.<n>" files whose process is gone (a save killed midway).
void RemoveStaleTemporaries(const std::string& path);

}  // namespace tolvek
