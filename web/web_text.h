#pragma once
// Text for the page: the game's Gothic face (IPA PGothic, cut down to the characters the game
// draws when the page is built) rasterised with stb_truetype into coverage masks.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/recent_text_masks.h"
#include "platform/text_rasterizer.h"

namespace tolvek {

class WebTextRasterizer : public TextRasterizer {
 public:
  // Reads the face from `fontFile`; without it (one stderr line) no text is drawn.
  explicit WebTextRasterizer(const std::string& fontFile);
  ~WebTextRasterizer() override;
  WebTextRasterizer(const WebTextRasterizer&) = delete;
  WebTextRasterizer& operator=(const WebTextRasterizer&) = delete;

  TextMask Render(const FontSpec& font, std::string_view utf8) override;
  int LineHeight(const FontSpec& font) override;

 private:
  struct Face;
  static int PixelSize(float points);
  TextMask Draw(int pixels, bool bold, std::string_view utf8, bool inkBelowLine);

  std::vector<unsigned char> bytes_;
  Face* face_ = nullptr;
  RecentTextMasks recent_;
  RecentTextMasks recentWholeInk_;  // the same, with the ink below the line kept
};

}  // namespace tolvek
