#pragma once
// The presses on the holes besides the keyboard's own state: holes held by the mouse, by each
// finger on a touch screen and by game controllers, and the taps of every device that ended
// before the game's next look at the holes.
//
// The game looks at the holes once a frame, every 21 ms or so. A hole pressed and released
// between two looks used to be lost; the press is now kept until the next look instead, so it
// counts as down in exactly that one snapshot (sdl/sdl_keyboard.h takes it).
#include <compare>
#include <cstdint>
#include <map>

namespace tolvek {

class HolePresses {
 public:
  // What holds a hole: the mouse, one finger of one touch device, or one part of one game
  // controller (its D-pad, its left stick, its south button).
  enum class Device : uint8_t { Mouse, Finger, PadDirections, PadStick, PadSouth };
  struct Holder {
    Device device = Device::Mouse;
    int64_t id = 0;      // the touch device's or the controller's number
    int64_t finger = 0;  // the finger's number on its touch device
    auto operator<=>(const Holder&) const = default;
  };

  // `holder` now holds hole `hole` (1..9; 0: none). Letting go of a press not yet seen by a look
  // keeps its hole for that look, as a tap. Going straight from one hole to another (a D-pad
  // rolled from up to up-left) is the same press moving on: the hole it left gets no tap, being
  // only on the way. `easing`: the move is on the way back (a corner let go one direction at a
  // time, up-left through up); the tap stays on the hole the press had reached.
  void Hold(const Holder& holder, int hole, bool easing = false);
  // The hole `holder` holds now (0: none).
  int HeldBy(const Holder& holder) const;
  // Every holder of `device` with number `id` lets go (a controller unplugged).
  void LetGoAll(Device device, int64_t id);

  // A hole key went down or came up on the keyboard. The keyboard's held keys are read from
  // its own state; these only keep its taps.
  void KeyPressed(int hole);
  void KeyReleased(int hole);

  // The holes held now, bit h - 1 for hole h.
  uint16_t HeldMask() const;
  // The holes to count down in this look: those held and the taps since the last look. The
  // taps are then forgotten.
  uint16_t Take();
  // Forgets the taps since the last look (presses made while no frame ran).
  void ForgetTaps();

 private:
  void Tap(int hole);

  struct Press {
    int hole = 0;
    int tapHole = 0;     // the hole a tap of it counts on
    bool unseen = true;  // made since the last look
  };
  std::map<Holder, Press> held_;
  uint16_t unseenKeys_ = 0;  // holes whose key went down since the last look
  uint16_t taps_ = 0;        // holes of presses let go again before it
};

}  // namespace tolvek
