#pragma once
// Which program versions play their games on this engine. A recording names the program
// version that made it; a game from a version whose engine differs (other rules, other
// draws) would replay to a different result, so it is refused by name instead of mis-scored.
// When a change alters what a frame does, the list starts again with the new version.
#include <string_view>

#include "platform/version.h"

namespace tolvek::verify {

inline constexpr std::string_view kEngineVersions[] = {"1.3.0"};

inline bool PlaysOnThisEngine(std::string_view programVersion) {
  if (programVersion == kVersion) return true;
  for (std::string_view v : kEngineVersions)
    if (programVersion == v) return true;
  return false;
}

}  // namespace tolvek::verify
