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

// Percent-decoding ('+' is a space only in a query); nullopt for a broken escape.
std::optional<std::string> PercentDecoded(std::string_view text, bool plusIsSpace);
// Percent-encoding of everything but unreserved characters, for a path segment or query value.
std::string PercentEncoded(std::string_view text);

// A whole number in [0, max], or nullopt.
std::optional<int64_t> WholeNumber(std::string_view text, int64_t max);

}  // namespace tolvek::board
