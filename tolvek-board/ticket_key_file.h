#pragma once
// The file that holds the board's ticket key: 32 random bytes, readable by the board's user
// alone. Made at the first start when missing; a key file that others may read is refused, as
// whoever reads it can deal seeds in the board's name.
#include <cstdint>
#include <string>
#include <vector>

namespace tolvek::board {

// The key in `path`, made there (0600, 32 bytes from the system's generator) when there is no
// such file. Throws with one sentence naming the file when it cannot be used.
std::vector<uint8_t> LoadOrMakeTicketKey(const std::string& path);

}  // namespace tolvek::board
