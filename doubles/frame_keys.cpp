/*
 * Turns each frame's hole bits, from the played masks OR-ed with those set by Hold and Press, into
 * a keyboard snapshot.
 */
#include "doubles/frame_keys.h"

#include "engine/game_state.h"
#include "platform/hole_keys.h"

namespace tolvek::doubles {

void FrameKeys::Hold(int32_t first, int32_t last, int hole) {
  for (int32_t f = first; f <= last; ++f) held_[f] = static_cast<uint16_t>(held_[f] | (1u << hole));
}

void FrameKeys::Snapshot(uint8_t (&state)[256]) {
  // Counting first means the first snapshot after Restart reads masks[1], so masks[0] is skipped.
  ++frame;
  for (auto& b : state) b = 0;
  uint16_t down = frame >= 0 && static_cast<size_t>(frame) < masks_.size() ? masks_[static_cast<size_t>(frame)] : 0;
  if (!held_.empty()) {
    if (auto it = held_.find(frame); it != held_.end()) down = static_cast<uint16_t>(down | it->second);
  }
  if (down == 0) return;
  for (int h = 1; h <= 9; ++h)
    if (down & (1u << h)) state[kKeypadScanCodeOfHole[static_cast<size_t>(h)]] = 128;
}

}  // namespace tolvek::doubles
