#pragma once
// Text for the window's controls and pictures, drawn with SDL_ttf in the Japanese Gothic
// face fontconfig found for the game's "ＭＳ Ｐゴシック".
#include <map>
#include <utility>

#include "platform/recent_text_masks.h"
#include "platform/text_rasterizer.h"
#include "sdl/sdl_font_lookup.h"

struct _TTF_Font;

namespace tolvek {

class SdlTextRasterizer : public TextRasterizer {
 public:
  // Looks the face up now; with no font at all it draws nothing and still answers line heights.
  SdlTextRasterizer();
  explicit SdlTextRasterizer(FontChoice face);
  ~SdlTextRasterizer() override;
  SdlTextRasterizer(const SdlTextRasterizer&) = delete;
  SdlTextRasterizer& operator=(const SdlTextRasterizer&) = delete;

  const FontChoice& Face() const { return face_; }

  // Every face name draws in the one face found: the game asks for no other. The last few
  // hundred texts drawn are kept and not drawn again.
  TextMask Render(const FontSpec& font, std::string_view utf8) override;
  int LineHeight(const FontSpec& font) override;

  // Point size at 96 dots per inch to the font's em height in pixels (9 pt is 12 pixels).
  static int PixelSize(float points);

 private:
  _TTF_Font* Open(const FontSpec& font);
  static TextMask Draw(_TTF_Font* font, std::string_view utf8, bool inkBelowLine);

  FontChoice face_;
  bool ttfReady_ = false;
  std::map<std::pair<int, bool>, _TTF_Font*> fonts_;  // by (pixel size, bold); null: failed to open
  RecentTextMasks recent_;
  RecentTextMasks recentWholeInk_;  // the same, with the ink below the line kept
};

}  // namespace tolvek
