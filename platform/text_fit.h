#pragma once
// Shrinking a text just enough to stay inside its box. The game's boxes were laid out for a
// face with narrow digits; the Japanese Gothic faces at hand draw digits wider, so a control
// may ask for its text to be drawn one pixel size smaller at a time until its ink fits. The
// line height (where the next printed line starts) stays that of the font asked for.
#include <string_view>
#include <utility>

#include "platform/text_rasterizer.h"

namespace tolvek {

// Where a mask has ink (coverage above 0), relative to its top-left; empty when it has none.
struct InkExtent {
  int left = 0;
  int top = 0;
  int right = 0;   // one past the last inked column
  int bottom = 0;  // one past the last inked row
  bool empty = true;
};
InkExtent InkOf(const TextMask& mask);

// The largest size of `font` (in whole pixels, never larger than asked, never below
// kSmallestFitPixels) at which `utf8`, drawn with its left edge at x = `offsetOf(maskWidth)`
// and its top at y = 0, has all its ink inside [0, width) x [0, height). A height of 0 checks
// the width alone. With no text service or an empty text, `font` itself.
// The text is rendered once per size tried; the last mask (the one to draw) comes back too.
struct FittedText {
  FontSpec font;
  TextMask mask;
};
template <typename Offset>
FittedText FitText(TextRasterizer* text, const FontSpec& font, std::string_view utf8, int width, int height,
                   Offset offsetOf);
FontSpec FittedFont(TextRasterizer* text, const FontSpec& font, std::string_view utf8, int width, int height);
template <typename Offset>
FontSpec FittedFont(TextRasterizer* text, const FontSpec& font, std::string_view utf8, int width, int height,
                    Offset offsetOf) {
  return FitText(text, font, utf8, width, height, offsetOf).font;
}

inline constexpr int kSmallestFitPixels = 9;
// The point size drawn `pixels` high at 96 dots per inch.
float PointsForPixels(int pixels);
// The em height in pixels of a point size at 96 dots per inch (9 pt is 12 pixels).
int PixelsForPoints(float points);

template <typename Offset>
FittedText FitText(TextRasterizer* text, const FontSpec& font, std::string_view utf8, int width, int height,
                   Offset offsetOf) {
  if (text == nullptr || utf8.empty()) return FittedText{font, {}};
  FontSpec tried = font;
  for (int pixels = PixelsForPoints(font.points);; --pixels) {
    if (pixels < PixelsForPoints(font.points)) tried.points = PointsForPixels(pixels);
    TextMask mask = text->Render(tried, utf8);
    const InkExtent ink = InkOf(mask);
    const int x = offsetOf(mask.width);
    const bool fits = ink.empty || (x + ink.left >= 0 && x + ink.right <= width &&
                                    (height <= 0 || (ink.top >= 0 && ink.bottom <= height)));
    if (fits || pixels <= kSmallestFitPixels) return FittedText{tried, std::move(mask)};
  }
}

}  // namespace tolvek
