#include "tools/replay/scratch_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace tolvek::replay {

ScratchFolder::ScratchFolder() {
  std::error_code error;
  const std::filesystem::path base = std::filesystem::temp_directory_path(error);
  std::string pattern = ((error ? std::filesystem::path("/tmp") : base) / "tolvek-replay-XXXXXX").string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (::mkdtemp(name.data()) != nullptr) {
    path_ = name.data();
    return;
  }
  std::fprintf(stderr,
               "tolvek-replay: %s: cannot make a scratch folder (%s); the run goes on, and the "
               "game end's ranking saves fail without writing anything\n",
               pattern.c_str(), std::strerror(errno));
}

ScratchFolder::~ScratchFolder() {
  if (path_.empty()) return;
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
