/*
 * Turns UTF-8 strings into per-pixel coverage masks with stb_truetype, using one face read from a
 * file at construction. If the file cannot be read or parsed, face_ stays null: Render then
 * returns empty masks and LineHeight falls back to the plain pixel size. Render converts points to
 * pixels and looks the string up in one of two recent-mask stores, chosen by whether ink below the
 * line is kept. Only on a miss does it call Draw, which decodes the text, measures it, then stamps
 * each glyph's bitmap into a mask clipped to the line height.
 */
#include "web/web_text.h"

#include <algorithm>
#include <cmath>

#include "platform/error_line.h"
#include "platform/file_io.h"

#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wunused-function"
#pragma clang diagnostic ignored "-Wmissing-field-initializers"
#pragma clang diagnostic ignored "-Wsign-compare"
#pragma clang diagnostic ignored "-Wunused-parameter"
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>
#pragma clang diagnostic pop

namespace tolvek {

// Declared only in the header and held by pointer, so stb_truetype's types stay inside this file.
struct WebTextRasterizer::Face {
  stbtt_fontinfo info{};
};

namespace {

// The next code point of `text` from `at`; a broken sequence gives U+FFFD and moves one byte.
char32_t NextCodePoint(std::string_view text, size_t& at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  // The lead byte sets the sequence length; for example 0xE3 has top nibble 0xE and gives 3, while
  // a stray continuation byte (0x80 to 0xBF) or 0xF8 and above gives 0.
  int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || at + static_cast<size_t>(length) > text.size()) {
    ++at;
    return 0xFFFD;
  }
  // Keeps only the lead's payload bits; for length 3 the mask is 0x7F >> 3 = 0x0F, so 0xE3
  // contributes 0x3.
  char32_t c = length == 1 ? lead : lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    if ((byte(at + static_cast<size_t>(i)) & 0xC0) != 0x80) {
      ++at;
      return 0xFFFD;
    }
    c = (c << 6) | (byte(at + static_cast<size_t>(i)) & 0x3F);
  }
  at += static_cast<size_t>(length);
  return c;
}

}  // namespace

WebTextRasterizer::WebTextRasterizer(const std::string& fontFile) {
  const FileBytes read = ReadFileBounded(fontFile, 16 * 1024 * 1024, BeyondLimit::Refuse);
  if (!read.Read()) {
    Complain("fonts", "cannot read " + fontFile + " (" + read.why + "); text is not drawn");
    return;
  }
  // stbtt_fontinfo points into this buffer rather than copying it, so bytes_ must live as long as
  // face_.
  bytes_.assign(read.bytes.begin(), read.bytes.end());
  face_ = new Face;
  // Offset index 0 takes the first face, which also covers a file holding a single font.
  if (stbtt_InitFont(&face_->info, bytes_.data(), stbtt_GetFontOffsetForIndex(bytes_.data(), 0)) == 0) {
    Complain("fonts", fontFile + " is no font we can read; text is not drawn");
    delete face_;
    face_ = nullptr;
  }
}

WebTextRasterizer::~WebTextRasterizer() { delete face_; }

int WebTextRasterizer::PixelSize(float points) {
  // 96 pixels per 72 points; 12 points gives 16 pixels, and zero or negative sizes are raised to
  // 1.
  return std::max(1, static_cast<int>(std::lround(points * 96.0f / 72.0f)));
}

int WebTextRasterizer::LineHeight(const FontSpec& font) {
  const int pixels = PixelSize(font.points);
  if (face_ == nullptr) return pixels;
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&face_->info, &ascent, &descent, &gap);
  const float scale = stbtt_ScaleForMappingEmToPixels(&face_->info, static_cast<float>(pixels));
  // Ascent plus descent, no extra leading, as the desktop's lines sit.
  return static_cast<int>(std::ceil(static_cast<float>(ascent - descent) * scale));
}

TextMask WebTextRasterizer::Render(const FontSpec& font, std::string_view utf8) {
  if (face_ == nullptr || utf8.empty()) return TextMask{};
  const int pixels = PixelSize(font.points);
  // Kept apart because the same text and size give a taller mask when the ink below the line is
  // kept.
  RecentTextMasks& recent = font.inkBelowLine ? recentWholeInk_ : recent_;
  if (const TextMask* kept = recent.Find(pixels, font.bold, utf8)) return *kept;
  return recent.Keep(pixels, font.bold, utf8, Draw(pixels, font.bold, utf8, font.inkBelowLine));
}

TextMask WebTextRasterizer::Draw(int pixels, bool bold, std::string_view utf8, bool inkBelowLine) {
  const stbtt_fontinfo& info = face_->info;
  const float scale = stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(pixels));
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  // Row of the baseline, counted down from the mask's top.
  const int baseline = static_cast<int>(std::ceil(static_cast<float>(ascent) * scale));

  std::vector<char32_t> text;
  for (size_t at = 0; at < utf8.size();) text.push_back(NextCodePoint(utf8, at));
  float width = 0;
  int inkBottom = 0;  // the lowest row any glyph reaches, from the line's top
  for (char32_t c : text) {
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&info, static_cast<int>(c), &advance, &bearing);
    width += static_cast<float>(advance) * scale;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBox(&info, static_cast<int>(c), scale, scale, &x0, &y0, &x1, &y1);
    // stb's boxes grow downward, so y1 is how far the glyph reaches below the baseline.
    inkBottom = std::max(inkBottom, baseline + y1);
  }
  TextMask mask;
  // The extra column holds the bold copy shifted one pixel right.
  mask.width = static_cast<int>(std::ceil(width)) + (bold ? 1 : 0);
  // Cut at the line's height, as the game's lines always were, unless the whole ink is wanted.
  mask.height = LineHeight(FontSpec{.points = static_cast<float>(pixels) * 72.0f / 96.0f});
  if (inkBelowLine) mask.height = std::max(mask.height, inkBottom);
  if (mask.width <= 0 || mask.height <= 0) return TextMask{};
  mask.coverage.assign(static_cast<size_t>(mask.width) * static_cast<size_t>(mask.height), 0);

  float x = 0;
  std::vector<unsigned char> glyph;
  for (char32_t c : text) {
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&info, static_cast<int>(c), &advance, &bearing);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBox(&info, static_cast<int>(c), scale, scale, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    if (w > 0 && h > 0) {
      glyph.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
      stbtt_MakeCodepointBitmap(&info, glyph.data(), w, h, w, scale, scale, static_cast<int>(c));
      const int left = static_cast<int>(std::lround(x)) + x0, top = baseline + y0;
      for (int gy = 0; gy < h; ++gy) {
        const int my = top + gy;
        // Rows past the mask's height are dropped, which cuts descenders when the line height is
        // the limit.
        if (my < 0 || my >= mask.height) continue;
        for (int gx = 0; gx < w; ++gx) {
          const uint8_t v = glyph[static_cast<size_t>(gy * w + gx)];
          // A bold face is the regular one drawn twice, a pixel apart.
          for (int shift = 0; shift <= (bold ? 1 : 0); ++shift) {
            const int mx = left + gx + shift;
            if (mx < 0 || mx >= mask.width) continue;
            uint8_t& to = mask.coverage[static_cast<size_t>(my * mask.width + mx)];
            // Taking the maximum keeps overlapping glyphs and the bold copy from summing past full
            // coverage.
            to = std::max(to, v);
          }
        }
      }
    }
    x += static_cast<float>(advance) * scale;
  }
  return mask;
}

}  // namespace tolvek
