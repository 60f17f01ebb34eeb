#pragma once
// What the game remembers between runs, and the text of its settings file.
//
// The file is UTF-8 text: a first line naming the format, then one "key=value" line per
// setting, in any order, each key at most once; a key left out keeps its default.
//
//   tolvek settings 1
//   screen=window             full or window
//   window=120,80,1280,960    the window's x, y, width and height when it is not full screen
//   mute=no                   yes or no
//   language=ja               ja or en
//   scale=sharp               sharp, nearest or integer
//   board=https://board.example/   where finished games are sent; empty: nowhere
//   name=Ann                  the player's name on that board; empty: none
//
// Anything else (another first line, an unknown key, a key given twice, a value out of its
// range, a line without "=", bytes that are not UTF-8 or are control characters) makes the
// whole file unusable: the game then starts from the defaults rather than guess.
#include <optional>
#include <string>
#include <string_view>

#include "platform/scale_mode.h"
#include "platform/text_language.h"
#include "platform/window_place.h"

namespace tolvek {

// "ja" or "en"; nothing for any other word.
std::optional<TextLanguage> TextLanguageNamed(std::string_view code);
const char* TextLanguageCode(TextLanguage language);

struct Settings {
  bool fullScreen = true;
  std::optional<WindowPlace> window;  // none: the largest whole multiple of 640 x 480 that fits
  bool mute = false;
  TextLanguage language = TextLanguage::Japanese;
  ScaleMode scale = ScaleMode::Sharp;
  std::string board;  // an http:// or https:// address; empty: games are sent nowhere
  std::string name;   // the player's name on the board; empty: none
  bool operator==(const Settings&) const = default;
};

inline constexpr std::string_view kSettingsFirstLine = "tolvek settings 1";

std::string SettingsText(const Settings& settings);

// The settings a file's text holds, or why it cannot be used (one short phrase).
struct ParsedSettings {
  std::optional<Settings> settings;
  std::string why;
};
ParsedSettings ParseSettings(std::string_view text);

}  // namespace tolvek
