#pragma once
// Bytes in and out of files for the ranking file tests, and the 20000-byte record the game
// saves for a table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "platform/file_io.h"
#include "ranking/rank_table.h"

namespace tolvek::testing {

// The bytes of a file, as far as they can be read, by the game's own bounded reader (a FIFO
// in the ranking's place reads as nothing instead of hanging the test).
inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  return ReadFileBounded(path, size_t{64} << 20, BeyondLimit::ReadTheStart).bytes;
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << path;
}

// The names in a folder, sorted (none when it cannot be read).
inline std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// The whole record the game saves for `table`: the table, then zero bytes.
inline std::vector<uint8_t> RecordOf(const RankTable& table) {
  std::vector<uint8_t> record(kRankRecordBytes, 0);
  const auto encoded = EncodeRankTable(table);
  std::copy(encoded.begin(), encoded.end(), record.begin());
  return record;
}

}  // namespace tolvek::testing
