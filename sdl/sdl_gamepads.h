#pragma once
// SDL's game controllers playing the holes (platform/gamepad_holes.h says how).
//
// A controller already plugged in when the game starts, or plugged in later, is opened as SDL
// announces it and plays at once; one that goes away is closed, with one line on stderr, and
// the game goes on with the keyboard.
#include <SDL.h>

#include <cstdint>
#include <map>

#include "platform/gamepad_holes.h"
#include "platform/hole_presses.h"
#include "platform/window.h"

namespace tolvek {

class SdlGamepads {
 public:
  explicit SdlGamepads(HolePresses& presses) : holes_(presses) {}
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
  void Open(int deviceIndex);
  void Close(SDL_JoystickID id);
  void Button(SDL_JoystickID id, uint8_t button, bool down, Window* window);
  void Axis(SDL_JoystickID id, uint8_t axis, int16_t value, Window* window);

  GamepadHoles holes_;
  std::map<SDL_JoystickID, SDL_GameController*> pads_;
};

}  // namespace tolvek
