/*
 * Raster helpers over a row-major RGB565 surface. Every fill and blend is cut to the given clip
 * and to the surface bounds before a pixel is touched, so callers may pass rectangles that run off
 * the screen. EdgeRing builds on FillRect, and BlendMask builds on BlendPixel. CachedText keeps
 * one rendered mask and renders again only when the rasteriser, the font or the text differs.
 */
#include "platform/drawing.h"

#include <algorithm>

namespace tolvek {

Rect Bounds(const Surface565& s) { return Rect{0, 0, s.width, s.height}; }

void FillRect(Surface565& s, const Rect& r, uint16_t colour, const Rect& clip) {
  const Rect f = r.Intersect(clip).Intersect(Bounds(s));
  if (f.Empty()) return;
  for (int y = f.y; y < f.y + f.h; ++y) {
    uint16_t* row = s.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(s.width);
    std::fill(row + f.x, row + f.x + f.w, colour);
  }
}

void EdgeRing(Surface565& s, const Rect& r, Rgb topLeft, Rgb bottomRight, const Rect& clip) {
  if (r.Empty()) return;
  const uint16_t tl = ToRgb565(topLeft), br = ToRgb565(bottomRight);
  // The top row and left column stop one pixel short, so the bottom-right colour owns both far
  // corners: for a width of 4 the top fills 3 pixels and the right column takes the fourth.
  FillRect(s, Rect{r.x, r.y, r.w - 1, 1}, tl, clip);        // top, up to the corner
  FillRect(s, Rect{r.x, r.y, 1, r.h - 1}, tl, clip);        // left
  FillRect(s, Rect{r.x, r.y + r.h - 1, r.w, 1}, br, clip);  // bottom
  FillRect(s, Rect{r.x + r.w - 1, r.y, 1, r.h}, br, clip);  // right
}

uint16_t BlendPixel(uint16_t under, Rgb over, uint8_t coverage) {
  if (coverage == 255) return ToRgb565(over);
  if (coverage == 0) return under;
  const Rgb u = FromRgb565(under);
  const int a = coverage, b = 255 - coverage;
  // Adding 127 before dividing by 255 rounds to nearest: full white at coverage 128 over black
  // gives (255*128+127)/255 = 128.
  auto mix = [&](uint8_t o, uint8_t v) { return static_cast<uint8_t>((o * a + v * b + 127) / 255); };
  return ToRgb565(Rgb{mix(over.r, u.r), mix(over.g, u.g), mix(over.b, u.b)});
}

void BlendMask(Surface565& s, const TextMask& mask, int x, int y, Rgb colour, const Rect& clip) {
  if (mask.width <= 0 || mask.height <= 0) return;
  // A mask whose coverage is shorter than width times height is skipped rather than read past its
  // end.
  if (mask.coverage.size() < static_cast<size_t>(mask.width) * static_cast<size_t>(mask.height)) return;
  const Rect f = Rect{x, y, mask.width, mask.height}.Intersect(clip).Intersect(Bounds(s));
  if (f.Empty()) return;
  const uint16_t solid = ToRgb565(colour);
  for (int py = f.y; py < f.y + f.h; ++py) {
    // The mask row is py - y, because clipping may start the blend partway into the mask.
    const uint8_t* cov = mask.coverage.data() + static_cast<size_t>(py - y) * static_cast<size_t>(mask.width);
    uint16_t* row = s.pixels.data() + static_cast<size_t>(py) * static_cast<size_t>(s.width);
    for (int px = f.x; px < f.x + f.w; ++px) {
      const uint8_t c = cov[px - x];
      if (c == 255) {
        row[px] = solid;
      } else if (c != 0) {
        row[px] = BlendPixel(row[px], colour, c);
      }
    }
  }
}

const TextMask& CachedText::Get(TextRasterizer* text, const FontSpec& font, std::string_view utf8) {
  if (valid_ && from_ == text && font_ == font && utf8_ == utf8) return mask_;
  // A null rasteriser or empty text caches an empty mask, which draws nothing; a later call with a
  // rasteriser renders again because from_ differs.
  mask_ = (text != nullptr && !utf8.empty()) ? text->Render(font, utf8) : TextMask{};
  utf8_.assign(utf8);
  font_ = font;
  from_ = text;
  valid_ = true;
  return mask_;
}

}  // namespace tolvek
