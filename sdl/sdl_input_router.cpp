#include "sdl/sdl_input_router.h"

#include <SDL.h>

#include "platform/hole_keys.h"
#include "sdl/sdl_key_events.h"
#include "sdl/sdl_keyboard.h"

namespace tolvek {
namespace {

bool IsAlt(SDL_Keycode key) { return key == SDLK_LALT || key == SDLK_RALT; }

// A hole's key pressed on its own (Shift allowed, as it changes nothing the game reads) is a
// press on the hole and nothing else; with Ctrl, Alt or the system key it is a shortcut, so
// that Ctrl+A and Ctrl+C still reach the code box although A and C are hole keys.
bool IsHolePress(const SDL_Keysym& k) {
  return IsHoleKey(k.scancode) && (k.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) == 0;
}

constexpr HolePresses::Holder kMouse{HolePresses::Device::Mouse, 0, 0};

HolePresses::Holder FingerOf(const SDL_TouchFingerEvent& f) {
  return HolePresses::Holder{HolePresses::Device::Finger, f.touchId, f.fingerId};
}

// SDL also sends a mouse event for the first finger on a touch screen; the finger's own events
// press the holes, so such a click is for the menu and the controls only.
bool FromTouch(const SDL_MouseButtonEvent& b) { return b.which == SDL_TOUCH_MOUSEID; }

}  // namespace

void SdlInputRouter::PressAt(const HolePresses::Holder& holder, const LogicalPoint& p, Window& window) {
  if (presses == nullptr || !p.inside) return;
  const int hole = window.HoleAt(p.x, p.y);
  if (hole == 0) return;
  presses->Hold(holder, hole);
  if (window.onHolePress) window.onHolePress(Key::Unknown);
}

void SdlInputRouter::MoveTo(const HolePresses::Holder& holder, const LogicalPoint& p, const Window& window) {
  if (presses == nullptr) return;
  const int held = presses->HeldBy(holder);
  if (held != 0 && (!p.inside || window.HoleAt(p.x, p.y) != held)) presses->Hold(holder, 0);
}

void SdlInputRouter::LetGo(const HolePresses::Holder& holder) {
  if (presses != nullptr) presses->Hold(holder, 0);
}

bool SdlInputRouter::Route(const SDL_Event& event, Window& window, const Letterbox& box) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN: {
      altAlone_ = false;
      if (event.button.button != SDL_BUTTON_LEFT) return true;
      const LogicalPoint p = box.ToLogical(event.button.x, event.button.y);
      // The hole is looked up before the window sees the click, which may open the menu.
      if (!FromTouch(event.button)) PressAt(kMouse, p, window);
      // A click on the black bars is not on the screen.
      if (p.inside) window.OnMouseDown(p.x, p.y, (SDL_GetModState() & KMOD_SHIFT) != 0);
      return true;
    }
    case SDL_MOUSEMOTION: {
      const LogicalPoint p = box.ToLogical(event.motion.x, event.motion.y);
      if (event.motion.which != SDL_TOUCH_MOUSEID) MoveTo(kMouse, p, window);
      window.OnMouseMove(p.x, p.y, (event.motion.state & SDL_BUTTON_LMASK) != 0);
      return true;
    }
    case SDL_MOUSEBUTTONUP: {
      if (event.button.button != SDL_BUTTON_LEFT) return true;
      if (!FromTouch(event.button)) LetGo(kMouse);
      // Past the edges too, so a drag that leaves the screen still ends.
      const LogicalPoint p = box.ToLogical(event.button.x, event.button.y);
      window.OnMouseUp(p.x, p.y);
      return true;
    }
    case SDL_KEYDOWN: {
      const SDL_Keysym& k = event.key.keysym;
      if (IsAlt(k.sym)) {
        if (!event.key.repeat) altAlone_ = true;
        return true;
      }
      altAlone_ = false;
      // The game reads the hole keys from the key snapshot; the window never sees them, not
      // even as the text the key would type, which SDL sends right after the key.
      holeKeyText_ = IsHolePress(k);
      if (holeKeyText_) {
        if (!event.key.repeat) {
          if (presses != nullptr) presses->KeyPressed(HoleOfScanCode(PcScanCodeOf(k.scancode)));
          if (window.onHolePress) {
            const std::optional<KeyEvent> named = KeyEventFromSdl(k.sym, k.mod);
            window.onHolePress(named ? named->key : Key::Unknown);
          }
        }
        return true;
      }
      if ((k.mod & KMOD_ALT) != 0 && (k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER)) {
        if (!event.key.repeat && onToggleFullScreen) onToggleFullScreen();
        return true;
      }
      if ((k.mod & KMOD_ALT) != 0 && k.sym == SDLK_F4) {
        if (!event.key.repeat && onCloseRequested) onCloseRequested();
        return true;
      }
      if (auto key = KeyEventFromSdl(k.sym, k.mod)) window.OnKeyDown(*key);
      return true;
    }
    case SDL_KEYUP:
      if (presses != nullptr && IsHoleKey(event.key.keysym.scancode)) {
        presses->KeyReleased(HoleOfScanCode(PcScanCodeOf(event.key.keysym.scancode)));
      }
      // Alt pressed and released on its own opens the menu bar, as on the old desktop.
      if (IsAlt(event.key.keysym.sym) && altAlone_) {
        altAlone_ = false;
        window.OnKeyDown(KeyEvent{Key::Alt, false, false, false});
      }
      return true;
    case SDL_FINGERDOWN:
      PressAt(FingerOf(event.tfinger), box.FromFraction(event.tfinger.x, event.tfinger.y), window);
      return true;
    case SDL_FINGERMOTION:
      MoveTo(FingerOf(event.tfinger), box.FromFraction(event.tfinger.x, event.tfinger.y), window);
      return true;
    case SDL_FINGERUP:
      LetGo(FingerOf(event.tfinger));
      return true;
    case SDL_TEXTINPUT:
      if (holeKeyText_) {
        holeKeyText_ = false;
        return true;
      }
      window.OnTextInput(event.text.text);
      return true;
    default:
      return false;
  }
}

}  // namespace tolvek
