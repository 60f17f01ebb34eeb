/*
 * Flags a game by two tests in order: the share of hits that came too fast, then how many frames
 * were crowded with hole keys. It returns the sentence for the first test that trips, or an empty
 * string.
 */
#include "tolvek-board/unusual_play.h"

#include <bit>

namespace tolvek::board {

std::string UnusualPlay(const verify::GameTrace& trace, const std::vector<uint16_t>& masks) {
  int32_t fast = 0;
  for (int32_t frames : trace.reactionFrames)
    if (frames < kFastestHumanReactionFrames) ++fast;
  const auto hits = static_cast<int32_t>(trace.reactionFrames.size());
  // fast * 4 >= hits means at least a quarter: 5 fast hits out of 20 is flagged, but 5 out of 21
  // is not.
  if (fast >= kFastHitsAtLeast && fast * 4 >= hits)
    return std::to_string(fast) + " of " + std::to_string(hits) +
           " hits came faster than people react (under 126 ms after the mole began to rise).";
  int32_t crowded = 0;
  for (uint16_t mask : masks)
    if (std::popcount(mask) >= kCrowdedKeys) ++crowded;
  if (crowded >= kCrowdedFramesAtLeast)
    return "In " + std::to_string(crowded) + " frames 7 or more of the 9 hole keys were down at once.";
  return "";
}

}  // namespace tolvek::board
