/*
 * Reads and writes files through raw POSIX descriptors, with FileDescriptor owning each one so
 * every early return in ReadFileBounded closes the file it opened. ReadFileBounded opens relative
 * to a folder descriptor and checks the file's kind and size with fstat. It then reads in a loop
 * that copes with the file growing or shrinking after that check. Failures come back as a
 * FileBytes carrying errno and its text, not as exceptions, and WriteFully loops over partial
 * writes until every byte is out.
 */
#include "platform/file_io.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tolvek {

// A descriptor of -1, left by a move or by Close, is skipped, so each descriptor is closed once.
FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) ::close(fd_);
}

// The descriptor held before is closed before the other's is taken over; the self-check keeps a
// self-move from closing the descriptor it would keep.
FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

// fd_ becomes -1 even when close fails, so the destructor never closes the same number again;
// close's own result is returned unchanged.
int FileDescriptor::Close() {
  const int result = ::close(fd_);
  fd_ = -1;
  return result;
}

namespace {

// Builds the failed result from an errno value and its text; bytes, size and tooLarge keep their
// defaults.
FileBytes Failed(int error, std::string why) {
  FileBytes result;
  result.error = error;
  result.why = std::move(why);
  return result;
}

}  // namespace

FileBytes ReadFileBounded(int folder, const std::string& name, size_t limit, BeyondLimit beyond, int extraFlags) {
  FileDescriptor file(::openat(folder, name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | extraFlags));
  if (file.Get() < 0) return Failed(errno, std::strerror(errno));
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0) return Failed(errno, std::strerror(errno));
  // A folder gets its own reason; any other kind that is not a regular file, such as a FIFO opened
  // without blocking, is refused before a read could wait on it.
  if (S_ISDIR(info.st_mode)) return Failed(EISDIR, "it is a folder");
  if (!S_ISREG(info.st_mode)) return Failed(EINVAL, "it is not a regular file");
  FileBytes result;
  result.size = static_cast<uint64_t>(info.st_size);
  result.tooLarge = result.size > limit;
  // An oversized file under Refuse returns no bytes and no error, only its size and tooLarge.
  if (result.tooLarge && beyond == BeyondLimit::Refuse) return result;
  // One byte past the limit tells a file that grew while it was read.
  const size_t want = beyond == BeyondLimit::Refuse ? limit + 1 : limit;
  // The first buffer is the fstat size capped at want, and at least one byte so a file reported
  // empty is still read to its end. Example: limit 1000 under Refuse and size 300 gives 300 bytes;
  // size 5000 under ReadTheStart gives 1000.
  result.bytes.resize(static_cast<size_t>(std::min<uint64_t>(want, std::max<uint64_t>(result.size, 1))));
  size_t got = 0;
  for (;;) {
    if (got == result.bytes.size()) {
      if (got >= want) break;
      // Example: 300 bytes filled under Refuse with limit 1000 gives min(1001, 300 * 2 + 4096) =
      // 1001.
      result.bytes.resize(std::min(want, got * 2 + 4096));  // it grew since it was opened
    }
    const ssize_t n = ::read(file.Get(), result.bytes.data() + got, result.bytes.size() - got);
    // EAGAIN can come from the O_NONBLOCK open, so it is retried like an interrupted read.
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0) return Failed(errno, std::strerror(errno));
    if (n == 0) break;  // it shrank while it was read: what is there
    got += static_cast<size_t>(n);
  }
  result.bytes.resize(got);
  // Only Refuse can get here, since only it reads limit + 1: the extra byte shows the file outgrew
  // the limit after fstat, so size is raised to at least what was read and the bytes are dropped.
  if (got > limit) {
    result.tooLarge = true;
    result.size = std::max<uint64_t>(result.size, got);
    if (beyond == BeyondLimit::Refuse) result.bytes.clear();
  }
  return result;
}

bool WriteFully(int fd, const uint8_t* from, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, from + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    // A write of zero bytes gets EIO, so errno is always set when false is returned.
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace tolvek
