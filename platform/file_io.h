#pragma once
// Small helpers for the files the game reads and keeps (pictures, sounds, the ranking,
// recordings): a descriptor closed on every way out, the one bounded way a file is read, and
// whole writes that go on after interruptions. A file's failure is told by Complain
// (error_line.h).
#include <fcntl.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/error_line.h"

namespace tolvek {

// Closes a descriptor on every way out of a function.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor();
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  int Get() const { return fd_; }
  // Closes now and reports the result, since close can be where a delayed write error shows.
  int Close();

 private:
  int fd_;
};

// What reading a file gave: its first bytes, or the reason it was not read.
struct FileBytes {
  std::vector<uint8_t> bytes;
  uint64_t size = 0;      // the file's size when it was opened
  bool tooLarge = false;  // it holds more than the limit (only its first `limit` bytes are read, or none)
  int error = 0;          // errno of a failed open or read (ENOENT: there is no such file)
  std::string why;        // empty when read: "No such file or directory", "it is a folder", ...
  bool Read() const { return why.empty(); }
};

// How a file larger than the limit is taken.
enum class BeyondLimit {
  ReadTheStart,  // its first `limit` bytes are what is wanted (the ranking record)
  Refuse,        // nothing is read (a picture, a sound, a recording)
};

// Every file the game reads goes through here: opened without waiting (a FIFO or a device in
// a file's place is refused at once instead of hanging the game), read only when it is a
// regular file, and never more than `limit` bytes of it. `name` is relative to the folder
// descriptor `folder` (AT_FDCWD: a path); `extraFlags` adds open flags such as O_NOFOLLOW.
FileBytes ReadFileBounded(int folder, const std::string& name, size_t limit, BeyondLimit beyond, int extraFlags = 0);
inline FileBytes ReadFileBounded(const std::string& path, size_t limit, BeyondLimit beyond) {
  return ReadFileBounded(AT_FDCWD, path, limit, beyond);
}
// Writes all `size` bytes; false with errno set when it could not.
bool WriteFully(int fd, const uint8_t* from, size_t size);

}  // namespace tolvek
