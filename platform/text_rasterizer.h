#pragma once
// Fonts as the game names them (face, size in points, bold) and the service that turns a
// line of UTF-8 text into a coverage mask. The SDL layer rasterises with SDL_ttf; headless
// runs may use a simple stand-in or none at all.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolvek {

struct FontSpec {
  std::string face = "ＭＳ Ｐゴシック";  // the game's proportional Gothic face
  float points = 9.0f;                   // at 96 dots per inch
  bool bold = false;
  // The Japanese Gothic faces give their lines almost no descent (1 pixel at 16), so the tails
  // of Latin g, p, y and commas reach two or three pixels below a line. A line's mask is cut
  // at the line's height unless this is set; then it is as tall as the ink (English texts).
  bool inkBelowLine = false;
  bool operator==(const FontSpec&) const = default;
};

// One rendered line: coverage 0..255 per pixel, top-left at the text position.
struct TextMask {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> coverage;  // row-major, width * height
};

class TextRasterizer {
 public:
  virtual ~TextRasterizer() = default;
  virtual TextMask Render(const FontSpec& font, std::string_view utf8) = 0;
  // Height of one line of the font: what printing a line adds to the text position's y.
  virtual int LineHeight(const FontSpec& font) = 0;
};

}  // namespace tolvek
