#pragma once
// Hands SDL's mouse, key and text events to the game window, in logical-screen coordinates.
#include <functional>

#include "platform/sdl/letterbox.h"
#include "platform/window.h"

union SDL_Event;

namespace tolvek {

class SdlInputRouter {
 public:
  // Alt+Enter: switch between full screen and a window (the game never sees it).
  std::function<void()> onToggleFullScreen;
  // Alt+F4: the window's close command.
  std::function<void()> onCloseRequested;

  // `box` is where the screen lies in window coordinates. Returns true for input events.
  bool Route(const SDL_Event& event, Window& window, const Letterbox& box);

 private:
  bool altAlone_ = false;     // Alt is down and no other key or click came since
  bool holeKeyText_ = false;  // the last key was a hole key: the text it types is dropped
};

}  // namespace tolvek
