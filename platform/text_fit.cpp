/*
 * Provides the helpers FitText uses. InkOf finds the inked box of a mask, and the two converters
 * move between point sizes and whole pixel heights at 96 dots per inch, so fitting can shrink one
 * pixel at a time. The plain FittedFont places the text at x 0.
 */
#include "platform/text_fit.h"

#include <algorithm>
#include <cmath>

namespace tolvek {

InkExtent InkOf(const TextMask& mask) {
  InkExtent ink;
  // Left and top start at the far edges and right and bottom at 0, so the first inked pixel sets
  // all four.
  ink.left = mask.width;
  ink.top = mask.height;
  for (int y = 0; y < mask.height; ++y) {
    for (int x = 0; x < mask.width; ++x) {
      if (mask.coverage[static_cast<size_t>(y) * static_cast<size_t>(mask.width) + static_cast<size_t>(x)] == 0) {
        continue;
      }
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x + 1);
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y + 1);
      ink.empty = false;
    }
  }
  // A mask with no ink gives all zeros, with empty set.
  if (ink.empty) ink = InkExtent{};
  return ink;
}

// Example: 9 × 96 / 72 = 12 pixels. The result is never below 1.
int PixelsForPoints(float points) { return std::max(1, static_cast<int>(std::lround(points * 96.0f / 72.0f))); }

// Example: 11 pixels gives 8.25 points, which PixelsForPoints rounds back to 11.
float PointsForPixels(int pixels) { return static_cast<float>(pixels) * 72.0f / 96.0f; }

FontSpec FittedFont(TextRasterizer* text, const FontSpec& font, std::string_view utf8, int width, int height) {
  return FittedFont(text, font, utf8, width, height, [](int) { return 0; });
}

}  // namespace tolvek
