/*
 * Opens SDL's game controllers as they are announced, keeps them by joystick instance ID, and
 * hands the playing buttons and left stick of the open ones to GamepadHoles. Route sorts each
 * event to Open, Close, Button or Axis. Button and Axis drop events from any ID not in pads_.
 * Close calls holes_.Forget before it closes the handle and erases the entry.
 */
#include "sdl/sdl_gamepads.h"

#include <optional>
#include <string>

#include "platform/error_line.h"

namespace tolvek {
namespace {

// The game's name for an SDL controller button that plays (none for the others).
std::optional<GamepadHoles::Button> ButtonOf(uint8_t button) {
  // Only these seven buttons play; B, X, Y, the shoulders and the rest return none, and Button
  // drops them.
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return GamepadHoles::Button::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return GamepadHoles::Button::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return GamepadHoles::Button::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return GamepadHoles::Button::Right;
    case SDL_CONTROLLER_BUTTON_A:
      return GamepadHoles::Button::South;
    case SDL_CONTROLLER_BUTTON_START:
      return GamepadHoles::Button::Start;
    case SDL_CONTROLLER_BUTTON_BACK:
      return GamepadHoles::Button::Back;
    default:
      return std::nullopt;
  }
}

}  // namespace

SdlGamepads::~SdlGamepads() { CloseAll(); }

void SdlGamepads::CloseAll() {
  while (!pads_.empty()) Close(pads_.begin()->first);
}

bool SdlGamepads::Route(const SDL_Event& event, Window* window) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      Open(event.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      // A removal is reported only for a controller that was opened; one that failed to open goes
      // away silently.
      if (pads_.count(event.cdevice.which) != 0) {
        // The name is read while the handle is still open, before Close below.
        const char* name = SDL_GameControllerName(pads_[event.cdevice.which]);
        Complain(std::string("game controller \"") + (name != nullptr ? name : "?") +
                 "\" went away; play goes on with the keyboard");
        Close(event.cdevice.which);
      }
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      Button(event.cbutton.which, event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN, window);
      return true;
    case SDL_CONTROLLERAXISMOTION:
      Axis(event.caxis.which, event.caxis.axis, event.caxis.value, window);
      return true;
    default:
      return false;
  }
}

void SdlGamepads::Open(int deviceIndex) {
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  // The added event carries a device index, later events the instance ID, so pads_ is keyed by the
  // ID.
  if (id < 0 || pads_.count(id) != 0) return;  // SDL may announce one controller twice
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (controller == nullptr) {
    Complain("game controller " + std::to_string(deviceIndex) + " cannot be opened (" + SDL_GetError() +
             "); play goes on without it");
    return;
  }
  pads_[id] = controller;
}

void SdlGamepads::Close(SDL_JoystickID id) {
  const auto it = pads_.find(id);
  if (it == pads_.end()) return;
  holes_.Forget(id);
  SDL_GameControllerClose(it->second);
  pads_.erase(it);
}

void SdlGamepads::Button(SDL_JoystickID id, uint8_t button, bool down, Window* window) {
  const std::optional<GamepadHoles::Button> playing = ButtonOf(button);
  if (pads_.count(id) != 0 && playing) holes_.Press(id, *playing, down, window);
}

void SdlGamepads::Axis(SDL_JoystickID id, uint8_t axis, int16_t value, Window* window) {
  if (pads_.count(id) == 0) return;
  // Only the left stick's two axes play; the right stick and the triggers are ignored.
  if (axis == SDL_CONTROLLER_AXIS_LEFTX) holes_.Lean(id, GamepadHoles::Axis::StickX, value, window);
  if (axis == SDL_CONTROLLER_AXIS_LEFTY) holes_.Lean(id, GamepadHoles::Axis::StickY, value, window);
}

}  // namespace tolvek
