#pragma once
// Hands SDL's mouse, touch, key and text events to the game window, in logical-screen
// coordinates. A left click or a finger on a hole holds that hole while the button or finger is
// down (a drag off the hole lets go of it; a press beside the holes holds none); the game reads
// those holds with its key snapshot, through `presses`.
#include <functional>

#include "platform/hole_presses.h"
#include "platform/window.h"
#include "sdl/letterbox.h"

union SDL_Event;

namespace tolvek {

class SdlInputRouter {
 public:
  // Alt+Enter: switch between full screen and a window (the game never sees it).
  std::function<void()> onToggleFullScreen;
  // Alt+F4: the window's close command.
  std::function<void()> onCloseRequested;
  // Where the holes held by the mouse and the fingers, and the keyboard's taps, are kept (null:
  // the mouse and the fingers press no hole).
  HolePresses* presses = nullptr;

  // `box` is where the screen lies in window coordinates. Returns true for input events.
  bool Route(const SDL_Event& event, Window& window, const Letterbox& box);

 private:
  // A pointer went down at `p`: holds the hole there (if any) and tells the window.
  void PressAt(const HolePresses::Holder& holder, const LogicalPoint& p, Window& window);
  // A pointer moved to `p`: off the hole it holds, it lets go.
  void MoveTo(const HolePresses::Holder& holder, const LogicalPoint& p, const Window& window);
  void LetGo(const HolePresses::Holder& holder);

  bool altAlone_ = false;     // Alt is down and no other key or click came since
  bool holeKeyText_ = false;  // the last key was a hole key: the text it types is dropped
};

}  // namespace tolvek
