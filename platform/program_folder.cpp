/*
 * Returns the folder of the target of /proc/self/exe, or the working directory when that link
 * cannot be read.
 */
#include "platform/program_folder.h"

#include <filesystem>
#include <system_error>

namespace tolvek {

std::string ProgramFolder() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::filesystem::current_path(ec).string();
  return exe.parent_path().string();
}

}  // namespace tolvek
