#include "platform/file_io.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace tolvek {

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) ::close(fd_);
}

int FileDescriptor::Close() {
  const int result = ::close(fd_);
  fd_ = -1;
  return result;
}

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

void Complain(const std::string& path, const std::string& what) {
  const std::string line = "tolvek: " + path + ": " + what + "\n";
  std::fputs(line.c_str(), stderr);
}

}  // namespace tolvek
