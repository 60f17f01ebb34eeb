#include "tools/replay/scratch_cleanup.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tolvek::replay {
namespace {

// The folder to remove if a signal ends the run (a fixed buffer: the handler may not allocate).
char gFolder[4096];
volatile sig_atomic_t gFolderSet = 0;
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The head of the kernel's linux_dirent64; the entry's name follows d_type at once.
struct LinuxDirent64Head {
  uint64_t d_ino;
  int64_t d_off;
  unsigned short d_reclen;
  unsigned char d_type;
};
constexpr size_t kNameOffset = offsetof(LinuxDirent64Head, d_type) + 1;

// Empties and removes the scratch folder with plain system calls only (it holds files, no
// folders), then ends the program by the same signal.
void RemoveAndEnd(int signal) {
  if (gFolderSet) {
    const int folder = ::open(gFolder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
      alignas(8) char buffer[4096];
      for (;;) {
        const long got = ::syscall(SYS_getdents64, folder, buffer, sizeof buffer);
        if (got <= 0) break;
        for (long at = 0; at < got;) {
          const auto* entry = reinterpret_cast<const LinuxDirent64Head*>(buffer + at);
          const char* name = buffer + at + kNameOffset;
          if (!(name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))))
            ::unlinkat(folder, name, 0);
          at += entry->d_reclen;
        }
      }
      ::close(folder);
      ::rmdir(gFolder);
    }
  }
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

}  // namespace

// Mended: an interrupted run (Ctrl+C, kill) used to leave the scratch folder behind.
ScratchCleanup::ScratchCleanup(const std::string& folder) {
  if (folder.empty() || folder.size() >= sizeof gFolder) return;
  std::memcpy(gFolder, folder.c_str(), folder.size() + 1);
  gFolderSet = 1;
  for (int s : kEndingSignals) {
    struct sigaction action {};
    action.sa_handler = RemoveAndEnd;
    sigemptyset(&action.sa_mask);
    for (int t : kEndingSignals) sigaddset(&action.sa_mask, t);
    ::sigaction(s, &action, nullptr);
  }
}

ScratchCleanup::~ScratchCleanup() { gFolderSet = 0; }

}  // namespace tolvek::replay
