#pragma once
// Small raster helpers the controls share: solid rectangles, 3-D edges in the classic
// grey look, and text coverage masks blended over what is already there.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/color.h"
#include "platform/control.h"
#include "platform/surface.h"
#include "platform/text_rasterizer.h"

namespace tolvek {

// The classic grey palette of the old window system's controls.
namespace classic {
inline constexpr Rgb kFace{192, 192, 192};
inline constexpr Rgb kShadow{128, 128, 128};
inline constexpr Rgb kDarkShadow{64, 64, 64};
inline constexpr Rgb kHighlight{255, 255, 255};
inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kSelection{0, 0, 128};  // highlighted menu rows
}  // namespace classic

// The surface's own bounds as a rectangle.
Rect Bounds(const Surface565& s);

// Fills `r` limited to `clip` and the surface.
void FillRect(Surface565& s, const Rect& r, uint16_t colour, const Rect& clip);

// One ring of a 3-D edge, one pixel wide, along the inside of `r`: the top row and left
// column in `topLeft`, the bottom row and right column (corners included) in `bottomRight`.
void EdgeRing(Surface565& s, const Rect& r, Rgb topLeft, Rgb bottomRight, const Rect& clip);

// Blends a coverage mask in `colour` over the surface with its top-left at (x, y); the
// pixels the mask does not cover keep their colour (a transparent background).
void BlendMask(Surface565& s, const TextMask& mask, int x, int y, Rgb colour, const Rect& clip);

// A control's rendered caption, kept until its text, font or text service changes, so a
// repaint does not rasterise the same caption again.
class CachedText {
 public:
  const TextMask& Get(TextRasterizer* text, const FontSpec& font, std::string_view utf8);

 private:
  TextMask mask_;
  std::string utf8_;
  FontSpec font_;
  TextRasterizer* from_ = nullptr;
  bool valid_ = false;
};

// Mixes `over` into `under` by coverage 0..255, in 8-bit channels.
uint16_t BlendPixel(uint16_t under, Rgb over, uint8_t coverage);

}  // namespace tolvek
