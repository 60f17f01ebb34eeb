#pragma once
// Reading one of the game's data files (pictures, sounds) whole, without ever blocking: the
// file is opened non-blocking and checked to be a regular file before a byte is read, so a
// FIFO, a device or a folder put in its place is refused at once instead of hanging start-up.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvek {

// No data file of the game comes near this; a larger one is refused rather than read.
inline constexpr size_t kDataFileLimit = 64u << 20;

// The file's bytes, or nothing with the reason ("No such file or directory", "it is not a
// regular file", ...) in `why`.
std::optional<std::vector<uint8_t>> ReadDataFile(const std::string& path, std::string& why,
                                                 size_t limit = kDataFileLimit);

}  // namespace tolvek
