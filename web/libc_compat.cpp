#include "web/libc_compat.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

// The page runs on one thread and nothing else writes its files, so looking before renaming
// keeps the promise that a taken name is never replaced.
extern "C" int renameat2(int oldFolder, const char* oldName, int newFolder, const char* newName, unsigned flags) {
  if ((flags & ~RENAME_NOREPLACE) != 0) {
    errno = EINVAL;
    return -1;
  }
  struct stat taken {};
  if ((flags & RENAME_NOREPLACE) != 0 && ::fstatat(newFolder, newName, &taken, AT_SYMLINK_NOFOLLOW) == 0) {
    errno = EEXIST;
    return -1;
  }
  return ::renameat(oldFolder, oldName, newFolder, newName);
}

// Declared but not given by its libc: the page's random bytes come from getentropy, which is the
// browser's crypto.getRandomValues.
extern "C" ssize_t getrandom(void* buffer, size_t length, unsigned /*flags*/) {
  auto* at = static_cast<unsigned char*>(buffer);
  for (size_t done = 0; done < length;) {
    const size_t part = length - done < 256 ? length - done : 256;
    if (::getentropy(at + done, part) != 0) return -1;
    done += part;
  }
  return static_cast<ssize_t>(length);
}

// The page's in-memory file system answers a hard link with EMLINK, which the recordings'
// folder takes for a real failure; linked with --wrap=linkat, a link there says EPERM, as a file
// system without hard links does, and the folder renames without replacing instead.
extern "C" int __wrap_linkat(int, const char*, int, const char*, int) {
  errno = EPERM;
  return -1;
}
