#pragma once
// Removes the replay's scratch folder when Ctrl+C, a kill or a lost terminal (SIGINT, SIGTERM,
// SIGHUP) ends the run, then lets the signal end the program as it would have. While the
// object lives its folder is the one removed; the folder must hold files only.
#include <string>

namespace tolvek::replay {

class ScratchCleanup {
 public:
  explicit ScratchCleanup(const std::string& folder);
  ~ScratchCleanup();
  ScratchCleanup(const ScratchCleanup&) = delete;
  ScratchCleanup& operator=(const ScratchCleanup&) = delete;
};

}  // namespace tolvek::replay
