/*
 * Splits a request target at '?'. The path becomes percent-decoded segments. The query becomes a
 * map whose keys and values are decoded with '+' read as a space. A broken escape anywhere clears
 * `ok` but still yields a Target. WholeNumber reads a plain run of decimal digits with an upper
 * bound.
 */
#include "tolvek-board/request_target.h"

#include <cstdint>

namespace tolvek::board {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::string> PercentDecoded(std::string_view text, bool plusIsSpace) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%') {
      // A '%' needs two characters after it. For example, "%4" at the end is broken.
      if (i + 2 >= text.size()) return std::nullopt;
      const int high = HexValue(text[i + 1]), low = HexValue(text[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      out += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      out += plusIsSpace && c == '+' ? ' ' : c;
    }
  }
  return out;
}

Target ParseTarget(std::string_view target) {
  Target t;
  const size_t mark = target.find('?');
  const std::string_view path = target.substr(0, mark);
  size_t at = 0;
  // Repeated slashes yield no empty segments, so "//games//12" gives {"games", "12"}.
  while (at < path.size()) {
    if (path[at] == '/') {
      ++at;
      continue;
    }
    const size_t end = std::min(path.find('/', at), path.size());
    const auto segment = PercentDecoded(path.substr(at, end - at), false);
    // A broken segment is kept as "", so the later segments stay in their positions.
    if (!segment) t.ok = false;
    t.segments.push_back(segment.value_or(""));
    at = end;
  }
  if (mark == std::string_view::npos) return t;
  std::string_view query = target.substr(mark + 1);
  while (!query.empty()) {
    const size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    const size_t eq = pair.find('=');
    const auto key = PercentDecoded(pair.substr(0, eq), true);
    const auto value = PercentDecoded(eq == std::string_view::npos ? "" : pair.substr(eq + 1), true);
    if (!key || !value) t.ok = false;
    // A pair without '=' gets an empty value, and one with an empty key is dropped. For a repeated
    // key, emplace keeps the first value.
    if (key && value && !key->empty()) t.query.emplace(*key, *value);
    query = amp == std::string_view::npos ? "" : query.substr(amp + 1);
  }
  return t;
}

std::optional<int64_t> WholeNumber(std::string_view text, int64_t max) {
  // At most 18 digits, so `v` stays below 10^18 and cannot overflow. Leading zeros are read, so
  // "007" gives 7.
  if (text.empty() || text.size() > 18) return std::nullopt;
  int64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  if (v > max) return std::nullopt;
  return v;
}

}  // namespace tolvek::board
