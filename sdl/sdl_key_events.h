#pragma once
// SDL key presses as the window's menu and controls see them.
#include <SDL_keycode.h>

#include <optional>

#include "platform/keys.h"

namespace tolvek {

// The key and its Shift/Ctrl/Alt state; nullopt for keys no control or menu uses (the
// game's numeric keypad is read from the key snapshot instead).
std::optional<KeyEvent> KeyEventFromSdl(SDL_Keycode key, Uint16 modifiers);

}  // namespace tolvek
