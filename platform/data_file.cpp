/*
 * Wraps the bounded file reader: the whole file comes back, or nothing with the reason in why.
 */
#include "platform/data_file.h"

#include "platform/file_io.h"

namespace tolvek {

std::optional<std::vector<uint8_t>> ReadDataFile(const std::string& path, std::string& why, size_t limit) {
  FileBytes file = ReadFileBounded(path, limit, BeyondLimit::Refuse);
  if (!file.Read()) {
    why = file.why;
    return std::nullopt;
  }
  // An over-limit file is refused with its size named in the reason.
  if (file.tooLarge) {
    why = "it is too large (" + std::to_string(file.size) + " bytes)";
    return std::nullopt;
  }
  return std::move(file.bytes);
}

}  // namespace tolvek
