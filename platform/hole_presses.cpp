/*
 * Keeps the holes held by mouse, fingers and controller parts in held_, keyed by holder, plus two
 * bitmasks for keyboard taps, so Take reports every hole that was down at any time since the
 * previous look. A press starts unseen; letting it go while still unseen latches its tapHole into
 * taps_. Take and ForgetTaps mark every press seen and clear both masks. Hole h uses bit h - 1,
 * and values outside 1..9 have none.
 */
#include "platform/hole_presses.h"

namespace tolvek {
namespace {

// Example: hole 9 gives 0x100; 0 or 10 give 0, which Hold treats as letting go.
uint16_t Bit(int hole) { return hole >= 1 && hole <= 9 ? static_cast<uint16_t>(1u << (hole - 1)) : 0; }

}  // namespace

// Intended [tap-latch]: a hole pressed and let go between two frames counts as down in the next
// frame's snapshot, from any device, instead of being lost.
void HolePresses::Tap(int hole) { taps_ = static_cast<uint16_t>(taps_ | Bit(hole)); }

void HolePresses::Hold(const Holder& holder, int hole, bool easing) {
  if (Bit(hole) == 0) hole = 0;
  const auto it = held_.find(holder);
  if (it == held_.end()) {
    if (hole != 0) held_[holder] = Press{hole, hole, true};
    return;
  }
  if (hole != 0) {
    it->second.hole = hole;
    if (!easing) it->second.tapHole = hole;
    return;
  }
  // A press a look has already seen leaves no tap, since that look reported it while held.
  if (it->second.unseen) Tap(it->second.tapHole);
  held_.erase(it);
}

int HolePresses::HeldBy(const Holder& holder) const {
  const auto it = held_.find(holder);
  return it != held_.end() ? it->second.hole : 0;
}

void HolePresses::LetGoAll(Device device, int64_t id) {
  for (auto it = held_.begin(); it != held_.end();) {
    if (it->first.device == device && it->first.id == id) {
      if (it->second.unseen) Tap(it->second.tapHole);
      it = held_.erase(it);
    } else {
      ++it;
    }
  }
}

void HolePresses::KeyPressed(int hole) { unseenKeys_ = static_cast<uint16_t>(unseenKeys_ | Bit(hole)); }

void HolePresses::KeyReleased(int hole) {
  if ((unseenKeys_ & Bit(hole)) != 0) Tap(hole);
}

uint16_t HolePresses::HeldMask() const {
  uint16_t mask = 0;
  for (const auto& [holder, press] : held_) mask = static_cast<uint16_t>(mask | Bit(press.hole));
  return mask;
}

uint16_t HolePresses::Take() {
  const uint16_t mask = static_cast<uint16_t>(HeldMask() | taps_);
  ForgetTaps();
  return mask;
}

void HolePresses::ForgetTaps() {
  for (auto& [holder, press] : held_) press.unseen = false;
  unseenKeys_ = 0;
  taps_ = 0;
}

}  // namespace tolvek
