#pragma once
// The parts of a request's target: its path split at '/', percent-decoded, and its query.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvek::board {

struct Target {
  std::vector<std::string> segments;  // "/games/12" gives {"games", "12"}; "/" gives {}
  std::map<std::string, std::string> query;
  bool ok = true;  // false when a percent escape is broken
};

Target ParseTarget(std::string_view target);

// Percent-decoding ('+' is a space only in a query); nullopt for a broken escape. The encoding
// is contract/percent_encoding.h's.
std::optional<std::string> PercentDecoded(std::string_view text, bool plusIsSpace);

// A whole number in [0, max], or nullopt.
std::optional<int64_t> WholeNumber(std::string_view text, int64_t max);

}  // namespace tolvek::board
