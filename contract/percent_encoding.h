#pragma once
// Percent-encoding as the game writes a player's name into a board's address and the board
// writes names into its links.
#include <string>
#include <string_view>

namespace tolvek {

// `text` with every byte but the unreserved ones (A-Z a-z 0-9 - . _ ~) as %XX, upper-case hex:
// fit for a path segment or a query's value.
std::string PercentEncoded(std::string_view text);

}  // namespace tolvek
