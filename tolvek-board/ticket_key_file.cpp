/*
 * Loads the board's ticket key from a file, or makes one from fresh random bytes when the file
 * does not exist. The loader refuses a path that is a symlink, not a regular file, open to group
 * or others, or owned by another user, and it refuses a key shorter than kTicketKeyBytes. Only an
 * open that fails with ENOENT hands over to MakeKey. Every refusal throws a runtime_error from
 * Failure that names the path.
 */
#include "tolvek-board/ticket_key_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "tolvek-board/seed_ticket.h"

namespace tolvek::board {
namespace {

std::runtime_error Failure(const std::string& path, const std::string& what) {
  return std::runtime_error("the ticket key " + path + ": " + what);
}

// Owns a descriptor and closes it when the scope ends, throws included; copying is deleted so it
// cannot be closed twice. A negative descriptor from a failed open is held but never closed.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

std::vector<uint8_t> MakeKey(const std::string& path) {
  const std::vector<uint8_t> key = RandomBytes(kTicketKeyBytes);
  // O_EXCL fails if the file appeared in the meantime, so an existing key is never overwritten.
  Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (fd.Get() < 0) throw Failure(path, std::string("cannot make it (") + std::strerror(errno) + ")");
  if (::write(fd.Get(), key.data(), key.size()) != static_cast<ssize_t>(key.size()) || ::fsync(fd.Get()) != 0) {
    // errno is saved before unlink can change it; the partial file is removed so the next start
    // does not find a short key.
    const std::string why = std::strerror(errno);
    ::unlink(path.c_str());
    throw Failure(path, "cannot write it (" + why + ")");
  }
  return key;
}

}  // namespace

std::vector<uint8_t> LoadOrMakeTicketKey(const std::string& path) {
  // O_NONBLOCK keeps opening a FIFO from hanging; fstat then refuses it as not regular.
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (fd.Get() < 0) {
    if (errno == ENOENT) return MakeKey(path);
    throw Failure(path, std::string("cannot read it (") + std::strerror(errno) + ")");
  }
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0) throw Failure(path, std::string("cannot read it (") + std::strerror(errno) + ")");
  if (!S_ISREG(st.st_mode)) throw Failure(path, "it is not a regular file");
  // 077 covers the group and other bits: mode 0640 gives 040 and is refused.
  if ((st.st_mode & 077) != 0)
    throw Failure(path, "others may read it, so anyone could deal seeds in this board's name; chmod 600 it");
  if (st.st_uid != ::geteuid()) throw Failure(path, "it belongs to another user");
  // Reads at most 256 bytes in one call, then trims the buffer to what was read: a 32-byte file
  // yields a 32-byte key.
  std::vector<uint8_t> key(256);
  const ssize_t got = ::read(fd.Get(), key.data(), key.size());
  if (got < 0) throw Failure(path, std::string("cannot read it (") + std::strerror(errno) + ")");
  if (static_cast<size_t>(got) < kTicketKeyBytes)
    throw Failure(path, "it holds " + std::to_string(got) + " bytes, a key needs " + std::to_string(kTicketKeyBytes));
  key.resize(static_cast<size_t>(got));
  return key;
}

}  // namespace tolvek::board
