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
// A controller already plugged in when the game starts, or plugged in later, is opened as SDL
// announces it and plays at once; one that goes away is closed, with one line on stderr, and
// the game goes on with the keyboard.
#include <SDL.h>

#include <cstdint>
#include <map>

#include "platform/hole_presses.h"
#include "platform/window.h"

namespace tolvek {

// The hole of a direction: dx -1 left, 1 right; dy -1 up, 1 down (0: neither). 0 for the
// middle, which the south button plays.
int HoleOfPadDirection(int dx, int dy);

class SdlGamepads {
 public:
  // How far the left stick must lean along an axis (of 32767) before it counts.
  static constexpr int kStickDeadZone = 16000;

  explicit SdlGamepads(HolePresses& presses) : presses_(presses) {}
  ~SdlGamepads();
  SdlGamepads(const SdlGamepads&) = delete;
  SdlGamepads& operator=(const SdlGamepads&) = delete;

  // Handles SDL's game controller events (`window` null: no window to tell yet); true for them.
  bool Route(const SDL_Event& event, Window* window);
  // True while a controller is open: its events come only when SDL looks at it.
  bool AnyOpen() const { return !pads_.empty(); }
  // Closes every controller (before SDL's controller part is shut down).
  void CloseAll();

 private:
  struct Pad {
    SDL_GameController* controller = nullptr;
    uint8_t directions = 0;  // the D-pad's buttons down: 1 up, 2 down, 4 left, 8 right
    int16_t stickX = 0;
    int16_t stickY = 0;
    int stickReach = 0;  // how many of the stick's axes lean past the dead zone
  };
  void Open(int deviceIndex);
  void Close(SDL_JoystickID id);
  void Button(SDL_JoystickID id, uint8_t button, bool down, Window* window);
  void Axis(SDL_JoystickID id, uint8_t axis, int16_t value, Window* window);
  // Holds `hole` for `holder`; a newly pressed hole also answers the window's hole commands.
  // `easing`: fewer directions than before, a corner being let go one direction at a time.
  void Hold(const HolePresses::Holder& holder, int hole, bool easing, Window* window);

  HolePresses& presses_;
  std::map<SDL_JoystickID, Pad> pads_;
};

}  // namespace tolvek
