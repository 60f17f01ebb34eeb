#include "sdl/sdl_gamepads.h"

#include <string>

#include "platform/error_line.h"

namespace tolvek {
namespace {

constexpr uint8_t kUp = 1, kDown = 2, kLeft = 4, kRight = 8;

uint8_t DirectionBit(uint8_t button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return kUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return kDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return kLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return kRight;
    default:
      return 0;
  }
}

// -1, 0 or 1 from two opposite directions; both together cancel out.
int Sign(bool negative, bool positive) { return (positive ? 1 : 0) - (negative ? 1 : 0); }

int StickStep(int16_t value) {
  if (value < -SdlGamepads::kStickDeadZone) return -1;
  return value > SdlGamepads::kStickDeadZone ? 1 : 0;
}

HolePresses::Holder PartOf(HolePresses::Device part, SDL_JoystickID id) { return HolePresses::Holder{part, id, 0}; }

constexpr HolePresses::Device kParts[] = {HolePresses::Device::PadDirections, HolePresses::Device::PadStick,
                                          HolePresses::Device::PadSouth};

}  // namespace

int HoleOfPadDirection(int dx, int dy) {
  if (dx == 0 && dy == 0) return 0;
  const int row = 1 - dy;     // 0 bottom (1 2 3), 1 middle, 2 top (7 8 9)
  const int column = dx + 1;  // 0 left, 1 middle, 2 right
  return row * 3 + column + 1;
}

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
      if (pads_.count(event.cdevice.which) != 0) {
        const char* name = SDL_GameControllerName(pads_[event.cdevice.which].controller);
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
  if (id < 0 || pads_.count(id) != 0) return;  // SDL may announce one controller twice
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (controller == nullptr) {
    Complain("game controller " + std::to_string(deviceIndex) + " cannot be opened (" + SDL_GetError() +
             "); play goes on without it");
    return;
  }
  pads_[id].controller = controller;
}

void SdlGamepads::Close(SDL_JoystickID id) {
  const auto it = pads_.find(id);
  if (it == pads_.end()) return;
  for (HolePresses::Device part : kParts) presses_.LetGoAll(part, id);
  SDL_GameControllerClose(it->second.controller);
  pads_.erase(it);
}

void SdlGamepads::Hold(const HolePresses::Holder& holder, int hole, bool easing, Window* window) {
  const int before = presses_.HeldBy(holder);
  presses_.Hold(holder, hole, easing);
  if (hole != 0 && hole != before && !easing && window != nullptr && window->onHolePress)
    window->onHolePress(Key::Unknown);
}

void SdlGamepads::Button(SDL_JoystickID id, uint8_t button, bool down, Window* window) {
  const auto it = pads_.find(id);
  if (it == pads_.end()) return;
  Pad& pad = it->second;
  if (const uint8_t bit = DirectionBit(button); bit != 0) {
    pad.directions = static_cast<uint8_t>(down ? pad.directions | bit : pad.directions & ~bit);
    const int hole = HoleOfPadDirection(Sign((pad.directions & kLeft) != 0, (pad.directions & kRight) != 0),
                                        Sign((pad.directions & kUp) != 0, (pad.directions & kDown) != 0));
    Hold(PartOf(HolePresses::Device::PadDirections, id), hole, !down, window);
    return;
  }
  if (button == SDL_CONTROLLER_BUTTON_A) {
    Hold(PartOf(HolePresses::Device::PadSouth, id), down ? 5 : 0, false, window);
    return;
  }
  if (!down || window == nullptr) return;
  // Intended [start-back]: Start and Back are the keys of the game's two commands, as if F1 or
  // F2 was pressed.
  if (button == SDL_CONTROLLER_BUTTON_START) window->OnKeyDown(KeyEvent{Key::F1});
  if (button == SDL_CONTROLLER_BUTTON_BACK) window->OnKeyDown(KeyEvent{Key::F2});
}

void SdlGamepads::Axis(SDL_JoystickID id, uint8_t axis, int16_t value, Window* window) {
  const auto it = pads_.find(id);
  if (it == pads_.end()) return;
  Pad& pad = it->second;
  if (axis == SDL_CONTROLLER_AXIS_LEFTX) {
    pad.stickX = value;
  } else if (axis == SDL_CONTROLLER_AXIS_LEFTY) {
    pad.stickY = value;
  } else {
    return;
  }
  const int dx = StickStep(pad.stickX), dy = StickStep(pad.stickY);
  const int reach = (dx != 0 ? 1 : 0) + (dy != 0 ? 1 : 0);
  const bool easing = reach < pad.stickReach;
  pad.stickReach = reach;
  Hold(PartOf(HolePresses::Device::PadStick, id), HoleOfPadDirection(dx, dy), easing, window);
}

}  // namespace tolvek
