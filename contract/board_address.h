#pragma once
// What a score board's address may be, as the game takes it from --board or its settings: checked
// when given, so that a wrong address is refused at once, in one line.
#include <string>
#include <string_view>

namespace tolvek {

inline constexpr size_t kLongestBoardAddress = 2000;

// Empty when `address` can be a board's address: http:// or https://, a host, at most
// kLongestBoardAddress bytes, no spaces or control characters. Otherwise one sentence why not.
std::string BoardAddressProblem(std::string_view address);

}  // namespace tolvek
