/*
 * Turns each controller's D-pad, left stick and south button into holes held in the shared
 * HolePresses, one holder per controller part, so parts and controllers can hold holes at once.
 * pads_ keeps per controller which D-pad buttons are down and where the stick leans, and each
 * event recomputes that part's single hole from it. Hold also tells the window when a new hole is
 * reached, while Start and Back become F1 and F2 key events. Forget lets go of all a controller
 * held.
 */
#include "platform/gamepad_holes.h"

namespace tolvek {
namespace {

// Bits of Pad::directions, one per D-pad button, so opposite buttons can be down together.
constexpr uint8_t kUp = 1, kDown = 2, kLeft = 4, kRight = 8;

// -1, 0 or 1 from two opposite directions; both together cancel out.
int Sign(bool negative, bool positive) { return (positive ? 1 : 0) - (negative ? 1 : 0); }

// The dead zone is exclusive: a value of exactly 16000 or -16000 counts as centred.
int StickStep(int16_t value) {
  if (value < -GamepadHoles::kStickDeadZone) return -1;
  return value > GamepadHoles::kStickDeadZone ? 1 : 0;
}

HolePresses::Holder PartOf(HolePresses::Device part, int64_t pad) { return HolePresses::Holder{part, pad, 0}; }

}  // namespace

// Example: dx 1, dy -1 (up-right) gives row 2, column 2, hole 9; dx -1, dy 1 (down-left) gives
// hole 1. The centre gives 0 rather than 5, so an idle D-pad or stick holds nothing.
int HoleOfPadDirection(int dx, int dy) {
  if (dx == 0 && dy == 0) return 0;
  const int row = 1 - dy;     // 0 bottom (1 2 3), 1 middle, 2 top (7 8 9)
  const int column = dx + 1;  // 0 left, 1 middle, 2 right
  return row * 3 + column + 1;
}

void GamepadHoles::Hold(const HolePresses::Holder& holder, int hole, bool easing, Window* window) {
  // Read first so that sending the same hole again does not call onHolePress again; a release
  // (hole 0) or an easing move never calls it.
  const int before = presses_.HeldBy(holder);
  presses_.Hold(holder, hole, easing);
  if (hole != 0 && hole != before && !easing && window != nullptr && window->onHolePress)
    window->onHolePress(Key::Unknown);
}

void GamepadHoles::Press(int64_t id, Button button, bool down, Window* window) {
  // operator[] creates a Pad on a controller's first event, even for buttons that do not use it.
  Pad& pad = pads_[id];
  uint8_t bit = 0;
  switch (button) {
    case Button::Up:
      bit = kUp;
      break;
    case Button::Down:
      bit = kDown;
      break;
    case Button::Left:
      bit = kLeft;
      break;
    case Button::Right:
      bit = kRight;
      break;
    case Button::South:
      Hold(PartOf(HolePresses::Device::PadSouth, id), down ? 5 : 0, false, window);
      return;
    case Button::Start:
    case Button::Back:
      // Intended [start-back]: Start and Back are the keys of the game's two commands, as if F1
      // or F2 was pressed.
      if (down && window != nullptr) window->OnKeyDown(KeyEvent{button == Button::Start ? Key::F1 : Key::F2});
      return;
  }
  pad.directions = static_cast<uint8_t>(down ? pad.directions | bit : pad.directions & ~bit);
  const int hole = HoleOfPadDirection(Sign((pad.directions & kLeft) != 0, (pad.directions & kRight) != 0),
                                      Sign((pad.directions & kUp) != 0, (pad.directions & kDown) != 0));
  // A release is always passed as easing, so rolling off a corner keeps a pending tap on the
  // corner; Up and Down held together cancel to dy 0.
  Hold(PartOf(HolePresses::Device::PadDirections, id), hole, !down, window);
}

void GamepadHoles::Lean(int64_t id, Axis axis, int16_t value, Window* window) {
  Pad& pad = pads_[id];
  (axis == Axis::StickX ? pad.stickX : pad.stickY) = value;
  const int dx = StickStep(pad.stickX), dy = StickStep(pad.stickY);
  const int reach = (dx != 0 ? 1 : 0) + (dy != 0 ? 1 : 0);
  // Fewer axes past the dead zone than before, as when the stick comes back from a corner through
  // an edge, counts as easing.
  const bool easing = reach < pad.stickReach;
  pad.stickReach = reach;
  Hold(PartOf(HolePresses::Device::PadStick, id), HoleOfPadDirection(dx, dy), easing, window);
}

// Each part's presses are let go through HolePresses, which may keep them as taps for the next
// look, before the Pad is erased.
void GamepadHoles::Forget(int64_t id) {
  for (HolePresses::Device part :
       {HolePresses::Device::PadDirections, HolePresses::Device::PadStick, HolePresses::Device::PadSouth})
    presses_.LetGoAll(part, id);
  pads_.erase(id);
}

}  // namespace tolvek
