/*
 * Checks the two score-board settings as typed and returns either an empty string or one sentence
 * naming the first rule broken. An address is checked as bytes: its scheme, its length, any spaces
 * or controls, then a host after the scheme. A name is first decoded from UTF-8 into code points.
 * The character tests, the length and the space rules then all work on those code points, so the
 * name's limit counts characters, not bytes.
 */
#include "app/board_settings.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tolvek {
namespace {

bool StartsWithNoCase(std::string_view text, std::string_view start) {
  if (text.size() < start.size()) return false;
  for (size_t i = 0; i < start.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != start[i]) return false;
  }
  return true;
}

// The code points of `text`, or nothing when it is not valid UTF-8 (overlong forms, surrogates
// and values past U+10FFFF included).
std::optional<std::vector<char32_t>> DecodeUtf8(std::string_view text) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<uint8_t>(text[i]);
    size_t length = 0;
    char32_t c = 0;
    if (lead < 0x80) {
      length = 1;
      c = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2;
      c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      c = lead & 0x07;
    } else {
      return std::nullopt;
    }
    // A sequence cut short by the end of the text is refused before any continuation byte past the
    // end is read.
    if (i + length > text.size()) return std::nullopt;
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<uint8_t>(text[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      c = (c << 6) | (next & 0x3F);
    }
    // The smallest value each length may carry: C0 80 decodes to 0, which is below 0x80 for length
    // 2, so that overlong form is refused.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    out.push_back(c);
    i += length;
  }
  return out;
}

bool In(char32_t c, char32_t first, char32_t last) { return c >= first && c <= last; }

// Characters that show nothing or change how others show: controls, format characters
// (joiners, direction marks, the soft hyphen), line and paragraph separators, variation
// selectors, tags, private use, the non-characters, and the letters that are blank by design.
bool Invisible(char32_t c) {
  if (c < 0x20 || In(c, 0x7F, 0x9F)) return true;
  if (c == 0xAD || c == 0x34F || c == 0x61C || c == 0x6DD || c == 0x70F || c == 0x8E2 || c == 0x180E || c == 0x110BD ||
      c == 0x110CD || c == 0xFEFF || c == 0x115F || c == 0x1160 || c == 0x3164 || c == 0xFFA0 || c == 0x2800) {
    return true;
  }
  // The test (c & 0xFFFE) == 0xFFFE takes the last two code points of every plane at once: for
  // example, 0x1FFFF & 0xFFFE is 0xFFFE.
  return In(c, 0x600, 0x605) || In(c, 0x17B4, 0x17B5) || In(c, 0x180B, 0x180F) || In(c, 0x200B, 0x200F) ||
         In(c, 0x2028, 0x202E) || In(c, 0x2060, 0x206F) || In(c, 0xFE00, 0xFE0F) || In(c, 0xFFF0, 0xFFFB) ||
         In(c, 0x13430, 0x1343F) || In(c, 0x1BCA0, 0x1BCA3) || In(c, 0x1D173, 0x1D17A) || In(c, 0xE0000, 0xE0FFF) ||
         In(c, 0xE000, 0xF8FF) || In(c, 0xF0000, 0x10FFFF) || In(c, 0xFDD0, 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}

bool Space(char32_t c) {
  return c == 0x20 || c == 0xA0 || c == 0x1680 || In(c, 0x2000, 0x200A) || c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace

std::string BoardAddressProblem(std::string_view address) {
  size_t schemeEnd = 0;
  if (StartsWithNoCase(address, "http://")) {
    schemeEnd = 7;
  } else if (StartsWithNoCase(address, "https://")) {
    schemeEnd = 8;
  } else {
    return "A board's address begins with http:// or https://.";
  }
  // The length is counted in bytes and checked only after the scheme, so an over-long address
  // without a scheme gets the scheme sentence.
  if (address.size() > kLongestBoardAddress) return "The board's address is longer than 2000 characters.";
  for (const char c : address) {
    // Bytes from 0x80 up pass, so UTF-8 in an address is not refused here.
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) {
      return "The board's address holds a space or a control character.";
    }
  }
  const std::string_view rest = address.substr(schemeEnd);
  if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#' || rest.front() == ':') {
    return "The board's address names no host.";
  }
  return "";
}

std::string PlayerNameProblem(std::string_view name) {
  if (name.empty()) return "The name is empty; give 1 to 24 characters.";
  const std::optional<std::vector<char32_t>> characters = DecodeUtf8(name);
  if (!characters) return "The name is not valid UTF-8.";
  bool anyVisible = false;
  for (const char32_t c : *characters) {
    // Every character is checked for invisibility before the length is, so a too-long name holding
    // a control character gets the control sentence.
    if (Invisible(c)) return "The name holds a control or invisible character.";
    if (!Space(c)) anyVisible = true;
  }
  // The limit counts code points: 24 two-byte letters (48 bytes) pass, while 25 one-byte letters
  // do not.
  if (characters->size() > kLongestPlayerName) return "The name is longer than 24 characters.";
  if (!anyVisible) return "The name is only spaces.";
  // front() and back() are safe here, because an empty name has already returned above.
  if (Space(characters->front()) || Space(characters->back())) return "The name begins or ends with a space.";
  return "";
}

}  // namespace tolvek
