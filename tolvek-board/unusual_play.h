#pragma once
// Whether a verified game's inputs look like a person's. A replay proves that the score follows
// from the keys; it cannot tell who or what pressed them. Two measures flag a game as unusual
// (kept, shown on a switch, left off the main board):
//   - reactions faster than people react: at least 5 hits, and at least a quarter of all hits,
//     pressed fewer than 6 frames (126 ms) after their mole began to rise; people need about
//     150 ms to see a mole and press its key, and a mole only shows from the frame after;
//   - a keypad held flat: 20 or more frames with 7 or more of the 9 hole keys down at once.
#include <cstdint>
#include <string>
#include <vector>

#include "verify/game_trace.h"

namespace tolvek::board {

inline constexpr int32_t kFastestHumanReactionFrames = 6;
inline constexpr int32_t kFastHitsAtLeast = 5;
inline constexpr int32_t kCrowdedKeys = 7;
inline constexpr int32_t kCrowdedFramesAtLeast = 20;

// One sentence saying why the game looks unusual, or "" when it does not.
std::string UnusualPlay(const verify::GameTrace& trace, const std::vector<uint16_t>& masks);

}  // namespace tolvek::board
