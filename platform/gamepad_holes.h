#pragma once
// Game controllers playing the nine holes, laid out as the numeric keypad:
//
//   D-pad (two directions together for a corner)       left stick: the same eight directions
//     up+left 7    up 8      up+right 9                past its dead zone
//     left 4       south button (A) 5   right 6        Start: F1 (new game)
//     down+left 1  down 2    down+right 3              Back: F2 (end)
//
// Intended [mouse-touch-pad]: the controllers' holes are folded into the frame's key snapshot
// with the keypad's, so recordings and proof codes cannot tell them apart.
//
// Each backend reads its controllers its own way (SDL's events, the browser's Gamepad API) and
// tells this what their buttons and left stick do.
#include <cstdint>
#include <map>

#include "platform/hole_presses.h"
#include "platform/window.h"

namespace tolvek {

// The hole of a direction: dx -1 left, 1 right; dy -1 up, 1 down (0: neither). 0 for the
// middle, which the south button plays.
int HoleOfPadDirection(int dx, int dy);

class GamepadHoles {
 public:
  // The buttons that play: the D-pad's four, the south button, Start and Back.
  enum class Button : uint8_t { Up, Down, Left, Right, South, Start, Back };
  enum class Axis : uint8_t { StickX, StickY };
  // How far the left stick must lean along an axis (of 32767) before it counts.
  static constexpr int kStickDeadZone = 16000;

  explicit GamepadHoles(HolePresses& presses) : presses_(presses) {}

  // Controller `pad`'s button went down or came up (`window` null: no window to tell yet).
  void Press(int64_t pad, Button button, bool down, Window* window);
  // Controller `pad`'s left stick now leans `value` (-32768..32767) along `axis`.
  void Lean(int64_t pad, Axis axis, int16_t value, Window* window);
  // Controller `pad` went away: whatever it held is let go.
  void Forget(int64_t pad);

 private:
  struct Pad {
    uint8_t directions = 0;  // the D-pad's buttons down: 1 up, 2 down, 4 left, 8 right
    int16_t stickX = 0;
    int16_t stickY = 0;
    int stickReach = 0;  // how many of the stick's axes lean past the dead zone
  };
  // Holds `hole` for `holder`; a newly pressed hole also answers the window's hole commands.
  // `easing`: fewer directions than before, a corner being let go one direction at a time.
  void Hold(const HolePresses::Holder& holder, int hole, bool easing, Window* window);

  HolePresses& presses_;
  std::map<int64_t, Pad> pads_;
};

}  // namespace tolvek
