/*
 * Makes a uniquely named scratch folder with mkdtemp, under /tmp when the system temporary folder
 * cannot be found, and on destruction restores owner rights inside it before removing it all; File
 * and Write name paths inside it.
 */
#include "doubles/temp_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "platform/error_line.h"

namespace tolvek::doubles {

TempFolder::TempFolder(const std::string& prefix) {
  std::error_code error;
  const std::filesystem::path base = std::filesystem::temp_directory_path(error);
  const std::string pattern = ((error ? std::filesystem::path("/tmp") : base) / (prefix + "-XXXXXX")).string();
  // mkdtemp rewrites the XXXXXX in place, so it needs a writable, NUL-terminated copy of the
  // pattern.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (::mkdtemp(name.data()) != nullptr) {
    path_ = name.data();
    return;
  }
  // errno is copied at once, before building the message could change it.
  const int why = errno;
  ErrorLine(prefix, pattern + ": cannot make a scratch folder (" + std::strerror(why) + "); saves into it will fail");
}

TempFolder::~TempFolder() {
  if (path_.empty()) return;
  std::error_code error;
  // A test may have taken the owner's rights away from something inside; give them back so
  // that everything can go.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, error)) {
    std::error_code ignored;
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
  }
  // Any error from the walk is dropped, so only a failure of remove_all is reported.
  error.clear();
  std::filesystem::remove_all(path_, error);
  if (error) ErrorLine(path_, "cannot remove the scratch folder (" + error.message() + ")");
}

std::string TempFolder::File(const std::string& name) const {
  return (path_.empty() ? std::string("/dev/null") : path_) + "/" + name;
}

std::string TempFolder::Write(const std::string& name, const std::string& bytes) const {
  const std::string path = File(name);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  return path;
}

}  // namespace tolvek::doubles
