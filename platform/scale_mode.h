#pragma once
// How the 640 x 480 screen is upscaled to the window or the desktop, letterboxed.
#include <optional>
#include <string_view>

namespace tolvek {

enum class ScaleMode {
  // Sharp bilinear: by the largest integer factor with square pixels, then bilinearly to the
  // final size: every screen pixel keeps the same size and only the pixels on its edges are
  // mixed. At a whole factor this is exactly Nearest.
  Sharp,
  // Nearest neighbour: each output pixel shows the screen pixel under it; at 2.25 times some
  // pixels come out two output pixels wide and some three.
  Nearest,
  // Integer scaling: only whole factors (1, 2, 3 ...), square pixels, wider letterbox bars;
  // smaller than 640 x 480 it shrinks to fit as Nearest does.
  Integer,
};

// "sharp", "nearest" or "integer"; nothing for any other word.
std::optional<ScaleMode> ScaleModeNamed(std::string_view name);
const char* ScaleModeName(ScaleMode mode);

}  // namespace tolvek
