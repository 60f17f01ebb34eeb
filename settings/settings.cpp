/*
 * Writes the settings as text and reads them back: SettingsText puts a fixed first line and then
 * one key=value line per setting, and ParseSettings checks the first line and then each further
 * line against the known keys, taking values through Take and its helpers Number, PlaceFrom and
 * YesNo. Any fault makes the whole text unusable, with a reason naming the line; keys that are
 * absent keep the defaults of a fresh Settings. An empty board or name, as SettingsText writes
 * when none is set, is accepted on reading.
 */
#include "settings/settings.h"

#include <charconv>
#include <set>
#include <vector>

#include "contract/board_address.h"
#include "contract/player_name.h"

namespace tolvek {
namespace {

// The window's numbers: a place may be off to the left of or above the first screen (a second
// screen there), but nothing is larger than any desktop could be.
constexpr int32_t kFarthest = 100000;

// The whole text must be one number: from_chars stops at the first character it cannot use, so
// "12a" leaves stop short of the end and is refused, as are "", a leading "+", and anything beyond
// ±100000.
std::optional<int32_t> Number(std::string_view text) {
  int32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end || value < -kFarthest || value > kFarthest) {
    return std::nullopt;
  }
  return value;
}

// Splits on commas, each piece a Number: "10,-20,640,480" gives four numbers; "10,20,640" gives
// three and "10,20,640,480," ends on an empty piece, and both are refused, as is a width or height
// of zero or less.
std::optional<WindowPlace> PlaceFrom(std::string_view text) {
  std::vector<int32_t> numbers;
  for (;;) {
    const size_t comma = text.find(',');
    const std::optional<int32_t> n = Number(text.substr(0, comma));
    if (!n) return std::nullopt;
    numbers.push_back(*n);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  if (numbers.size() != 4 || numbers[2] <= 0 || numbers[3] <= 0) return std::nullopt;
  return WindowPlace{numbers[0], numbers[1], numbers[2], numbers[3]};
}

std::optional<bool> YesNo(std::string_view text) {
  if (text == "yes") return true;
  if (text == "no") return false;
  return std::nullopt;
}

ParsedSettings Unusable(std::string why) { return ParsedSettings{std::nullopt, std::move(why)}; }

// The value of one line into `settings`; false when it is not a value that key takes.
bool Take(std::string_view key, std::string_view value, Settings& settings) {
  // Take only sees keys already found in kKeys, so every key reaching it has a branch here; the
  // final true is for the branches that only store.
  if (key == "screen") {
    if (value != "full" && value != "window") return false;
    settings.fullScreen = value == "full";
  } else if (key == "window") {
    // The window is set even when its text is wrong, but the false return then makes the whole
    // parse unusable, so that value is never used.
    settings.window = PlaceFrom(value);
    return settings.window.has_value();
  } else if (key == "mute") {
    const std::optional<bool> mute = YesNo(value);
    if (!mute) return false;
    settings.mute = *mute;
  } else if (key == "language") {
    const std::optional<TextLanguage> language = TextLanguageNamed(value);
    if (!language) return false;
    settings.language = *language;
  } else if (key == "scale") {
    const std::optional<ScaleMode> mode = ScaleModeNamed(value);
    if (!mode) return false;
    settings.scale = *mode;
  } else if (key == "board") {
    // An empty board or name means none is set; any other value must pass the same checks the
    // command line uses.
    if (!value.empty() && !BoardAddressProblem(value).empty()) return false;
    settings.board = value;
  } else if (key == "name") {
    if (!value.empty() && !PlayerNameProblem(value).empty()) return false;
    settings.name = value;
  }
  return true;
}

// The views point at string literals, so they stay valid for the whole run.
const std::set<std::string_view> kKeys = {"screen", "window", "mute", "language", "scale", "board", "name"};

}  // namespace

std::optional<TextLanguage> TextLanguageNamed(std::string_view code) {
  if (code == "ja") return TextLanguage::Japanese;
  if (code == "en") return TextLanguage::English;
  return std::nullopt;
}

// Any language but English is written as "ja", the code TextLanguageNamed reads back as Japanese.
const char* TextLanguageCode(TextLanguage language) { return language == TextLanguage::English ? "en" : "ja"; }

std::string SettingsText(const Settings& settings) {
  std::string text(kSettingsFirstLine);
  text += "\nscreen=";
  text += settings.fullScreen ? "full" : "window";
  // The window line is written only when a place is known; reading a text without it leaves the
  // window unset.
  if (settings.window) {
    const WindowPlace& w = *settings.window;
    text += std::string("\nwindow=") + std::to_string(w.x) + "," + std::to_string(w.y) + "," + std::to_string(w.width) +
            "," + std::to_string(w.height);
  }
  text += "\nmute=";
  text += settings.mute ? "yes" : "no";
  text += "\nlanguage=";
  text += TextLanguageCode(settings.language);
  text += "\nscale=";
  text += ScaleModeName(settings.scale);
  text += std::string("\nboard=") + settings.board;
  text += std::string("\nname=") + settings.name;
  text += "\n";
  return text;
}

ParsedSettings ParseSettings(std::string_view text) {
  if (text.empty()) return Unusable("it is empty");
  const size_t firstEnd = text.find('\n');
  // With no newline the whole text is the first line, so a text of only the first line is usable
  // and gives the defaults.
  if (text.substr(0, firstEnd) != kSettingsFirstLine) return Unusable("its first line is not \"tolvek settings 1\"");
  Settings settings;
  std::set<std::string_view> seen;
  std::string_view rest = firstEnd == std::string_view::npos ? std::string_view() : text.substr(firstEnd + 1);
  int lineNumber = 1;
  // The text's final newline leaves rest empty and ends the loop, but an empty line before the end
  // has no "=" and makes the text unusable.
  while (!rest.empty()) {
    ++lineNumber;
    const size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    const std::string at = std::string("line ") + std::to_string(lineNumber);
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) return Unusable(at + " is not key=value");
    const std::string_view key = line.substr(0, equals);
    // Only the first "=" splits, so a value may itself contain "=".
    const std::string_view value = line.substr(equals + 1);
    if (kKeys.count(key) == 0) return Unusable(at + " has an unknown key");
    // seen keeps views into `text`, valid for this call; a key given twice is refused instead of
    // the later one winning.
    if (!seen.insert(key).second) return Unusable(at + " gives " + std::string(key) + " a second time");
    if (!Take(key, value, settings)) return Unusable(at + " has a value " + std::string(key) + " cannot take");
  }
  return ParsedSettings{settings, ""};
}

}  // namespace tolvek
