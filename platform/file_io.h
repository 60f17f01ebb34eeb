#pragma once
// Small helpers for the files the game keeps (the ranking, recordings): a descriptor closed on
// every way out, whole reads and writes that go on after interruptions, and the one stderr line
// that names a file.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace tolvek {

// Closes a descriptor on every way out of a function.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor();
  int Get() const { return fd_; }
  // Closes now and reports the result, since close can be where a delayed write error shows.
  int Close();

 private:
  int fd_;
};

// Reads up to `want` bytes; returns how many, or -1 with errno set.
ssize_t ReadFully(int fd, uint8_t* into, size_t want);
// Writes all `size` bytes; false with errno set when it could not.
bool WriteFully(int fd, const uint8_t* from, size_t size);

// "tolvek: <path>: <what>" on stderr, as one line.
void Complain(const std::string& path, const std::string& what);

}  // namespace tolvek
