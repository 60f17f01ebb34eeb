#pragma once
// The settings file on disk: where it lives, reading it (bounded, refusing anything but a
// small regular file of the right form) and writing it whole (a fresh temporary file beside
// it, flushed, then renamed over it, so a crash or a full disk leaves the old file or the new
// one, never half of one).
#include <optional>
#include <string>

#include "settings/settings.h"

namespace tolvek {

inline constexpr const char* kSettingsFileName = "settings";
// No settings file is larger than this; a larger one is someone else's file.
inline constexpr size_t kLargestSettingsFile = 64 * 1024;

// $XDG_CONFIG_HOME/tolvek/settings (~/.config/tolvek/settings without it; the variable counts
// only when it is an absolute path), or beside the program in a portable copy. Empty when
// there is no place at all (neither variable usable).
std::string SettingsFilePath(const std::optional<std::string>& xdgConfigHome, const std::optional<std::string>& home,
                             const std::string& programFolder, bool portable);

// What reading the file gave: its settings, nothing when there is no file, or (with `problem`
// set to the error line's words naming the file, for Complain) nothing because it cannot be
// used.
struct LoadedSettings {
  std::optional<Settings> settings;
  std::string problem;
};
LoadedSettings LoadSettings(const std::string& path);

// Writes `settings` over the file at `path`, making its folder (mode 0700) if needed. False,
// with one stderr line naming the file, when it could not; the old file is then as it was.
bool SaveSettings(const std::string& path, const Settings& settings);

}  // namespace tolvek
