#include "tools/replay/scratch_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace tolvek::replay {
namespace {

// The folder to remove if a signal ends the run (a fixed buffer: the handler may not allocate).
char gFolder[4096];
volatile sig_atomic_t gFolderSet = 0;
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

struct LinuxDirent64 {
  uint64_t d_ino;
  int64_t d_off;
  unsigned short d_reclen;
  unsigned char d_type;
  char d_name[];
};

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
          const auto* entry = reinterpret_cast<const LinuxDirent64*>(buffer + at);
          const char* name = entry->d_name;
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

ScratchFolder::ScratchFolder() {
  std::error_code error;
  const std::filesystem::path base = std::filesystem::temp_directory_path(error);
  std::string pattern = ((error ? std::filesystem::path("/tmp") : base) / "tolvek-replay-XXXXXX").string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (::mkdtemp(name.data()) != nullptr) {
    path_ = name.data();
    // Mended: an interrupted run (Ctrl+C, kill) used to leave the folder behind.
    if (path_.size() < sizeof gFolder) {
      std::memcpy(gFolder, path_.c_str(), path_.size() + 1);
      gFolderSet = 1;
      for (int s : kEndingSignals) {
        struct sigaction action{};
        action.sa_handler = RemoveAndEnd;
        sigemptyset(&action.sa_mask);
        for (int t : kEndingSignals) sigaddset(&action.sa_mask, t);
        ::sigaction(s, &action, nullptr);
      }
    }
    return;
  }
  std::fprintf(stderr,
               "tolvek-replay: %s: cannot make a scratch folder (%s); the run goes on, and the "
               "game end's ranking saves fail without writing anything\n",
               pattern.c_str(), std::strerror(errno));
}

ScratchFolder::~ScratchFolder() {
  if (path_.empty()) return;
  gFolderSet = 0;
  std::error_code error;
  std::filesystem::remove_all(path_, error);
  if (error) std::fprintf(stderr, "tolvek-replay: %s: cannot remove the scratch folder (%s)\n", path_.c_str(),
                          error.message().c_str());
}

std::string ScratchFolder::File(const std::string& name) const {
  // Nothing can be created below /dev/null, which is not a folder.
  return (path_.empty() ? std::string("/dev/null") : path_) + "/" + name;
}

}  // namespace tolvek::replay
