#pragma once
// A fresh private folder under the system's temporary folder, removed with everything in it
// when the object goes. The replay gives the game end a ranking file in here, so that a replay
// never writes a ranking anywhere that matters.
#include <string>

namespace tolvek::replay {

class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // A path inside the folder. If the folder could not be made (one stderr line said so), the
  // path is one no file can ever be made at, so saving there fails and writes nothing.
  std::string File(const std::string& name) const;

 private:
  std::string path_;  // empty when it could not be made
};

}  // namespace tolvek::replay
