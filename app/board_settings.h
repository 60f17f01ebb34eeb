#pragma once
// The two settings for sending finished games to a score board: the board's address and the
// player's name there. Both are checked when given, so that a name the board would refuse is
// refused at once, in one line, rather than after a game has been played.
#include <string>
#include <string_view>

namespace tolvek {

inline constexpr size_t kLongestBoardAddress = 2000;
inline constexpr size_t kLongestPlayerName = 24;  // characters (code points), as the board counts them

// Empty when `address` can be a board's address: http:// or https://, a host, at most
// kLongestBoardAddress bytes, no spaces or control characters. Otherwise one sentence why not.
std::string BoardAddressProblem(std::string_view address);

// Empty when the board takes `name`: valid UTF-8, 1 to 24 characters, no control, format,
// private-use or other invisible characters, not only spaces and neither beginning nor ending
// with one. Otherwise one sentence why not, in the board's words. (The board also brings a
// name to its composed Unicode form before counting; a name of decomposed accents that only
// fits once composed is refused here.)
std::string PlayerNameProblem(std::string_view name);

}  // namespace tolvek
