#pragma once
// Keys as the window system hands them to controls and menus (not the game's key snapshot,
// which is read by scan code once per frame).
#include <cstdint>

namespace tolvek {

enum class Key : uint8_t {
  Unknown,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Left,
  Right,
  Up,
  Down,
  Home,
  End,
  Backspace,
  Delete,
  Return,
  Escape,
  Tab,
  Space,
  A,
  C,
  V,
  X,
  Alt,
  L,
  M,
  P,
  Pause
};

struct KeyEvent {
  Key key = Key::Unknown;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

}  // namespace tolvek
