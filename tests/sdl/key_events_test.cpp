// SDL keys as the menu and the text box see them.
#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include "sdl/sdl_key_events.h"

namespace tolvek {
namespace {

TEST(KeyEvents, KeysTheControlsUseWithTheirModifiers) {
  // A KeyEvent's aggregate fields are key, shift, ctrl and alt, in that order, so any field a case
  // leaves out is false.
  struct Case {
    SDL_Keycode sdl;
    Uint16 mod;
    KeyEvent want;
  } const cases[] = {
      {SDLK_F1, KMOD_NONE, {Key::F1}},
      {SDLK_F2, KMOD_NONE, {Key::F2}},
      {SDLK_F10, KMOD_NONE, {Key::F10}},
      {SDLK_F12, KMOD_NONE, {Key::F12}},
      {SDLK_LEFT, KMOD_LSHIFT, {Key::Left, true}},
      {SDLK_RIGHT, KMOD_RSHIFT, {Key::Right, true}},
      {SDLK_a, KMOD_LCTRL, {Key::A, false, true}},
      {SDLK_c, KMOD_RCTRL | KMOD_NUM, {Key::C, false, true}},
      {SDLK_m, KMOD_NONE, {Key::M}},
      {SDLK_BACKSPACE, KMOD_NONE, {Key::Backspace}},
      {SDLK_DELETE, KMOD_NONE, {Key::Delete}},
      {SDLK_RETURN, KMOD_NONE, {Key::Return}},
      {SDLK_ESCAPE, KMOD_NONE, {Key::Escape}},
      {SDLK_HOME, KMOD_LSHIFT, {Key::Home, true}},
      {SDLK_END, KMOD_NONE, {Key::End}},
      {SDLK_DOWN, KMOD_LALT, {Key::Down, false, false, true}},
      {SDLK_RALT, KMOD_RALT, {Key::Alt, false, false, true}},
  };
  // Num lock in the mask adds no modifier, and the left and right forms of Shift, Ctrl and Alt
  // count alike. Right Alt on its own still gives Key::Alt.
  for (const Case& c : cases) {
    const std::optional<KeyEvent> got = KeyEventFromSdl(c.sdl, c.mod);
    ASSERT_TRUE(got.has_value()) << SDL_GetKeyName(c.sdl);
    EXPECT_EQ(got->key, c.want.key) << SDL_GetKeyName(c.sdl);
    EXPECT_EQ(got->shift, c.want.shift) << SDL_GetKeyName(c.sdl);
    EXPECT_EQ(got->ctrl, c.want.ctrl) << SDL_GetKeyName(c.sdl);
    EXPECT_EQ(got->alt, c.want.alt) << SDL_GetKeyName(c.sdl);
  }
}

// The keypad is the game's, read from the key snapshot; the window never sees it.
TEST(KeyEvents, KeysNoControlUsesAreDropped) {
  // Keypad digits, letters and digits that no control uses, and Shift or Caps Lock on their own
  // all give no event.
  for (SDL_Keycode k : {SDLK_KP_1, SDLK_KP_5, SDLK_KP_9, SDLK_b, SDLK_1, SDLK_LSHIFT, SDLK_CAPSLOCK}) {
    EXPECT_FALSE(KeyEventFromSdl(k, KMOD_NONE).has_value()) << SDL_GetKeyName(k);
  }
}

}  // namespace
}  // namespace tolvek
