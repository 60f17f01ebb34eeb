#pragma once
// Keys as the browser names them: KeyboardEvent.code (the key's place on the board, as SDL's
// scancodes are) gives the PC scan code of the game's key snapshot, and KeyboardEvent.key (what
// the key types, as SDL's key codes are) gives the key the window's controls and menus see.
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/keys.h"

namespace tolvek {

// The PC (set 1) scan code of a key's code ("KeyQ", "Numpad7", "ArrowUp"); 0 for none.
uint8_t PcScanCodeOfCode(std::string_view code);

// The window's key for what a key types ("F1", "Enter", "a"); nullopt for keys it has no use for.
std::optional<Key> WindowKeyOf(std::string_view key);

}  // namespace tolvek
