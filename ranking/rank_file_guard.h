#pragma once
// The ranking file's surroundings: the lock that lets several copies of the game save one
// ranking in turn, and the leftovers of saves that were killed.
#include <string>

namespace tolvek {

// The beginning of a save's temporary names beside `path`: "<name>.tmp.<pid>." (then an
// unguessable number).
std::string TemporaryPrefix(const std::string& path);

// An exclusive lock on "<path>.lock" (flock), held for the object's life. The lock file is
// opened without waiting and must be a regular file; a symbolic link is followed only when it
// belongs to the player or root. A lock file that is planted or otherwise unusable is refused
// (Refused() says why), never quietly skipped. Where no lock file can be made at all (a folder
// the player may not write) the lock is not held; the save that follows fails there on its own.
class RankLock {
 public:
  // Waits up to `waitMilliseconds` for another copy to finish its save.
  RankLock(const std::string& path, int waitMilliseconds);
  ~RankLock();
  RankLock(const RankLock&) = delete;
  RankLock& operator=(const RankLock&) = delete;
  // True when another copy kept the lock past the wait.
  bool Busy() const { return busy_; }
  // Why the lock file was refused; empty when it was not.
  const std::string& Refused() const { return refused_; }
  // Tries once more, without waiting (a busy lock asked again later).
  bool TryAgain();

 private:
  int fd_ = -1;
  bool busy_ = false;
  std::string refused_;
};

// Removes "<path>.tmp.<pid>.<n>" files whose process is gone (a save killed midway).
void RemoveStaleTemporaries(const std::string& path);

}  // namespace tolvek
