/*
 * Maps the three scale modes to and from their lower-case option words; matching is exact.
 */
#include "platform/scale_mode.h"

namespace tolvek {

std::optional<ScaleMode> ScaleModeNamed(std::string_view name) {
  if (name == "sharp") return ScaleMode::Sharp;
  if (name == "nearest") return ScaleMode::Nearest;
  if (name == "integer") return ScaleMode::Integer;
  return std::nullopt;
}

const char* ScaleModeName(ScaleMode mode) {
  switch (mode) {
    case ScaleMode::Sharp:
      return "sharp";
    case ScaleMode::Nearest:
      return "nearest";
    case ScaleMode::Integer:
      return "integer";
  }
  // A value outside the enum is named "sharp".
  return "sharp";
}

}  // namespace tolvek
