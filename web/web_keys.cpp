/*
 * Translates the browser's key names by linear search through two fixed tables: one from
 * KeyboardEvent.code to PC set-1 scan codes, one from KeyboardEvent.key to the window's keys.
 * Neither function keeps state, and an unknown name gives 0 or nullopt.
 */
#include "web/web_keys.h"

#include <array>
#include <string>
#include <utility>

namespace tolvek {
namespace {

// In the table several keys sit 128 above another: Enter is 28 and NumpadEnter 156, AltLeft 56 and
// AltRight 184, Numpad8 72 and ArrowUp 200; no entry uses 0, so 0 can mean no key.
struct CodePair {
  std::string_view code;
  uint8_t pc;
};

// The same keys, at the same places, as the desktop's table of SDL scancodes.
constexpr CodePair kCodes[] = {
    {"Escape", 1},
    {"Digit1", 2},
    {"Digit2", 3},
    {"Digit3", 4},
    {"Digit4", 5},
    {"Digit5", 6},
    {"Digit6", 7},
    {"Digit7", 8},
    {"Digit8", 9},
    {"Digit9", 10},
    {"Digit0", 11},
    {"Minus", 12},
    {"Equal", 13},
    {"Backspace", 14},
    {"Tab", 15},
    {"KeyQ", 16},
    {"KeyW", 17},
    {"KeyE", 18},
    {"KeyR", 19},
    {"KeyT", 20},
    {"KeyY", 21},
    {"KeyU", 22},
    {"KeyI", 23},
    {"KeyO", 24},
    {"KeyP", 25},
    {"BracketLeft", 26},
    {"BracketRight", 27},
    {"Enter", 28},
    {"ControlLeft", 29},
    {"KeyA", 30},
    {"KeyS", 31},
    {"KeyD", 32},
    {"KeyF", 33},
    {"KeyG", 34},
    {"KeyH", 35},
    {"KeyJ", 36},
    {"KeyK", 37},
    {"KeyL", 38},
    {"Semicolon", 39},
    {"Quote", 40},
    {"Backquote", 41},
    {"ShiftLeft", 42},
    {"Backslash", 43},
    {"KeyZ", 44},
    {"KeyX", 45},
    {"KeyC", 46},
    {"KeyV", 47},
    {"KeyB", 48},
    {"KeyN", 49},
    {"KeyM", 50},
    {"Comma", 51},
    {"Period", 52},
    {"Slash", 53},
    {"ShiftRight", 54},
    {"NumpadMultiply", 55},
    {"AltLeft", 56},
    {"Space", 57},
    {"CapsLock", 58},
    {"F1", 59},
    {"F2", 60},
    {"F3", 61},
    {"F4", 62},
    {"F5", 63},
    {"F6", 64},
    {"F7", 65},
    {"F8", 66},
    {"F9", 67},
    {"F10", 68},
    {"F11", 87},
    {"F12", 88},
    {"NumLock", 69},
    {"ScrollLock", 70},
    {"Numpad7", 71},
    {"Numpad8", 72},
    {"Numpad9", 73},
    {"NumpadSubtract", 74},
    {"Numpad4", 75},
    {"Numpad5", 76},
    {"Numpad6", 77},
    {"NumpadAdd", 78},
    {"Numpad1", 79},
    {"Numpad2", 80},
    {"Numpad3", 81},
    {"Numpad0", 82},
    {"NumpadDecimal", 83},
    {"IntlBackslash", 86},
    {"KanaMode", 112},
    {"IntlRo", 115},
    {"Convert", 121},
    {"NonConvert", 123},
    {"IntlYen", 125},
    {"NumpadEqual", 141},
    {"NumpadEnter", 156},
    {"ControlRight", 157},
    {"NumpadDivide", 181},
    {"PrintScreen", 183},
    {"AltRight", 184},
    {"Pause", 197},
    {"Home", 199},
    {"ArrowUp", 200},
    {"PageUp", 201},
    {"ArrowLeft", 203},
    {"ArrowRight", 205},
    {"End", 207},
    {"ArrowDown", 208},
    {"PageDown", 209},
    {"Insert", 210},
    {"Delete", 211},
    {"MetaLeft", 219},
    {"MetaRight", 220},
    {"ContextMenu", 221},
};

// Matched against KeyboardEvent.key, so Space is the one-character string " " and letters are
// listed small; only the seven letters here reach the window, and any other typed letter gives
// nullopt.
constexpr std::pair<std::string_view, Key> kWindowKeys[] = {
    {"F1", Key::F1},
    {"F2", Key::F2},
    {"F3", Key::F3},
    {"F4", Key::F4},
    {"F5", Key::F5},
    {"F6", Key::F6},
    {"F7", Key::F7},
    {"F8", Key::F8},
    {"F9", Key::F9},
    {"F10", Key::F10},
    {"F11", Key::F11},
    {"F12", Key::F12},
    {"ArrowLeft", Key::Left},
    {"ArrowRight", Key::Right},
    {"ArrowUp", Key::Up},
    {"ArrowDown", Key::Down},
    {"Home", Key::Home},
    {"End", Key::End},
    {"Backspace", Key::Backspace},
    {"Delete", Key::Delete},
    {"Enter", Key::Return},
    {"Escape", Key::Escape},
    {"Tab", Key::Tab},
    {" ", Key::Space},
    {"a", Key::A},
    {"c", Key::C},
    {"v", Key::V},
    {"x", Key::X},
    {"l", Key::L},
    {"m", Key::M},
    {"p", Key::P},
    {"Pause", Key::Pause},
    {"Alt", Key::Alt},
};

}  // namespace

// First match wins; a code outside the table, or an empty one, gives 0.
uint8_t PcScanCodeOfCode(std::string_view code) {
  for (const CodePair& c : kCodes) {
    if (c.code == code) return c.pc;
  }
  return 0;
}

std::optional<Key> WindowKeyOf(std::string_view key) {
  // A letter counts whatever its case, as SDL names letter keys by their small letter.
  std::string lower(key);
  // Only a one-character string from A to Z is lowered, so Shift+A typing "A" finds Key::A while
  // longer names such as "F1" must match exactly.
  if (lower.size() == 1 && lower[0] >= 'A' && lower[0] <= 'Z') lower[0] = static_cast<char>(lower[0] - 'A' + 'a');
  for (const auto& [name, k] : kWindowKeys) {
    if (name == lower) return k;
  }
  return std::nullopt;
}

}  // namespace tolvek
