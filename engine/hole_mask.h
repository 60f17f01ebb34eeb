#pragma once
// The nine hole keys of one key snapshot as a 9-bit mask: bit h-1 is set when hole h's keypad
// key is down. This is all a frame reads from the keyboard, so a game is replayed exactly from
// one mask per frame (and its random seed). Whatever key layout the player uses is already
// folded into the keypad's scan codes by the time the snapshot is taken.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/game_state.h"
#include "platform/devices.h"
#include "platform/hole_keys.h"

namespace tolvek {

inline constexpr uint16_t kAllHolesMask = 0x1FF;

inline uint16_t HoleMaskOf(const uint8_t (&state)[256]) {
  uint16_t mask = 0;
  for (int h = 1; h <= 9; ++h)
    if (state[kKeypadScanCodeOfHole[h]] != 0) mask = static_cast<uint16_t>(mask | (1u << (h - 1)));
  return mask;
}

// A snapshot with only the masked hole keys down (128, as the keyboard reports them).
inline void FillSnapshotFromMask(uint16_t mask, uint8_t (&state)[256]) {
  for (auto& b : state) b = 0;
  for (int h = 1; h <= 9; ++h)
    if ((mask & (1u << (h - 1))) != 0) state[kKeypadScanCodeOfHole[h]] = 128;
}

// Passes the keyboard's snapshots on to the engine and keeps each one's hole mask, one per
// frame, from the last Restart (the new-game command).
class KeyMaskRecorder : public KeySnapshotSource {
 public:
  explicit KeyMaskRecorder(KeySnapshotSource& keys) : keys_(keys) {}
  void Snapshot(uint8_t (&state)[256]) override {
    keys_.Snapshot(state);
    masks_.push_back(HoleMaskOf(state));
  }
  void ForgetTaps() override { keys_.ForgetTaps(); }
  void Restart() { masks_.clear(); }
  const std::vector<uint16_t>& Masks() const { return masks_; }

 private:
  KeySnapshotSource& keys_;
  std::vector<uint16_t> masks_;
};

// Plays recorded masks back as snapshots, one per frame from the last Restart; no key is down
// after the last one.
class KeyMaskPlayback : public KeySnapshotSource {
 public:
  explicit KeyMaskPlayback(std::vector<uint16_t> masks) : masks_(std::move(masks)) {}
  void Snapshot(uint8_t (&state)[256]) override {
    FillSnapshotFromMask(next_ < masks_.size() ? masks_[next_] : 0, state);
    ++next_;
  }
  void Restart() { next_ = 0; }
  size_t FramesRead() const { return next_; }

 private:
  std::vector<uint16_t> masks_;
  size_t next_ = 0;
};

}  // namespace tolvek
