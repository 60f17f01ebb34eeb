#pragma once
// The hole keys of a headless player, frame by frame. Every snapshot is the next frame (the
// first after Restart is frame 1); in it the keypad key of each hole whose bit is set in that
// frame's mask is down (128), every other byte is 0.
#include <cstdint>
#include <map>
#include <span>

#include "platform/devices.h"

namespace tolvek::doubles {

class FrameKeys : public KeySnapshotSource {
 public:
  // Hole `hole`'s key is down in frames first..last.
  void Hold(int32_t first, int32_t last, int hole);
  void Press(int32_t frame, int hole) { Hold(frame, frame, hole); }
  // Plays a game's masks: masks[f] (bit h for hole h) is read in frame f; frames past the end
  // have no key down. The masks must outlive the playing.
  void Play(std::span<const uint16_t> masks) { masks_ = masks; }
  // The next snapshot is frame 1 again.
  void Restart() { frame = 0; }
  void Snapshot(uint8_t (&state)[256]) override;

  int32_t frame = 0;  // snapshots taken since the last Restart

 private:
  std::map<int32_t, uint16_t> held_;
  std::span<const uint16_t> masks_;
};

}  // namespace tolvek::doubles
