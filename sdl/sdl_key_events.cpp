/*
 * Turns an SDL key code into the window's Key and adds the Shift, Ctrl and Alt flags. KeyOf does
 * the naming, and KeyEventFromSdl turns keys it cannot name into nullopt.
 */
#include "sdl/sdl_key_events.h"

namespace tolvek {
namespace {

Key KeyOf(SDL_Keycode key) {
  if (key >= SDLK_F1 && key <= SDLK_F12) {
    // The function keys are found by their offset from F1, so SDLK_F5 becomes Key::F1 plus 4.
    return static_cast<Key>(static_cast<int>(Key::F1) + static_cast<int>(key - SDLK_F1));
  }
  switch (key) {
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_HOME:
      return Key::Home;
    case SDLK_END:
      return Key::End;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_DELETE:
      return Key::Delete;
    case SDLK_RETURN:
      return Key::Return;
    case SDLK_ESCAPE:
      return Key::Escape;
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_a:
      return Key::A;
    case SDLK_c:
      return Key::C;
    case SDLK_v:
      return Key::V;
    case SDLK_x:
      return Key::X;
    case SDLK_l:
      return Key::L;
    case SDLK_m:
      return Key::M;
    case SDLK_p:
      return Key::P;
    case SDLK_PAUSE:
      return Key::Pause;
    case SDLK_LALT:
    case SDLK_RALT:
      return Key::Alt;
    // Every key not listed here is Unknown, keypad digits included.
    default:
      return Key::Unknown;
  }
}

}  // namespace

std::optional<KeyEvent> KeyEventFromSdl(SDL_Keycode key, Uint16 modifiers) {
  const Key k = KeyOf(key);
  // Unnamed keys give nullopt, so callers hand them to no control.
  if (k == Key::Unknown) return std::nullopt;
  // Each flag is set when either the left or the right key is held, since KMOD_SHIFT, KMOD_CTRL
  // and KMOD_ALT each cover both sides.
  return KeyEvent{k, (modifiers & KMOD_SHIFT) != 0, (modifiers & KMOD_CTRL) != 0, (modifiers & KMOD_ALT) != 0};
}

}  // namespace tolvek
