#pragma once
// A stand-in text service for headless tests: every UTF-8 character is a cell kCell pixels
// wide whose first kInk columns are solid and whose last column is blank, and a line is as
// tall as the font's pixel size (points * 4 / 3, rounded). Text pixels are therefore exact.
#include <cmath>
#include <string_view>

#include "platform/text_rasterizer.h"

namespace tolvek::testing {

class BlockText : public TextRasterizer {
 public:
  static constexpr int kCell = 6;
  static constexpr int kInk = 5;

  static int Chars(std::string_view utf8) {
    int n = 0;
    for (char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return n;
  }
  static int Height(const FontSpec& font) { return static_cast<int>(std::lround(font.points * 4.0f / 3.0f)); }

  TextMask Render(const FontSpec& font, std::string_view utf8) override {
    ++renders;
    TextMask mask;
    mask.width = Chars(utf8) * kCell;
    mask.height = Height(font);
    mask.coverage.assign(static_cast<size_t>(mask.width * mask.height), 0);
    for (int y = 0; y < mask.height; ++y) {
      for (int x = 0; x < mask.width; ++x) {
        if (x % kCell < kInk) mask.coverage[static_cast<size_t>(y * mask.width + x)] = 255;
      }
    }
    return mask;
  }
  int LineHeight(const FontSpec& font) override { return Height(font); }

  int renders = 0;
};

}  // namespace tolvek::testing
