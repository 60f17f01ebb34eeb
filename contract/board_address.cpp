/*
 * Checks a board's address in a fixed order (scheme, then length, then bytes, then host) and
 * returns the first problem's sentence, or an empty string when there is none.
 */
#include "contract/board_address.h"

namespace tolvek {
namespace {

bool StartsWithNoCase(std::string_view text, std::string_view start) {
  if (text.size() < start.size()) return false;
  for (size_t i = 0; i < start.size(); ++i) {
    char c = text[i];
    // Only the text is lowered, so `start` must already be in lower case.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != start[i]) return false;
  }
  return true;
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
  if (address.size() > kLongestBoardAddress) return "The board's address is longer than 2000 characters.";
  for (const char c : address) {
    // The unsigned cast lets UTF-8 bytes above 0x7F through, while space, controls and DEL are
    // refused.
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

}  // namespace tolvek
