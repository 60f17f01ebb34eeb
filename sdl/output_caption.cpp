/*
 * Turns a text coverage mask into two per-pixel tables for a padded box: the share of the picture
 * that stays, and the grey added. DrawOver applies them only where the bottom-right box meets
 * areas just redrawn.
 */
#include "sdl/output_caption.h"

#include <algorithm>
#include <cstddef>

namespace tolvek {

OutputCaption::OutputCaption(const TextMask& text) {
  // An empty mask leaves width_ at 0, so Empty is true and Area gives an empty rectangle.
  if (text.width <= 0 || text.height <= 0) return;
  width_ = text.width + 2 * kPadding;
  height_ = text.height + 2 * kPadding;
  const size_t size = static_cast<size_t>(width_) * static_cast<size_t>(height_);
  // Each plain box pixel keeps 256 - 177 = 79 of 256, since (176 * 256 + 127) / 255 rounds down to
  // 177.
  keep_.assign(size, static_cast<uint16_t>(256 - (kBoxOpacity * 256 + 127) / 255));
  add_.assign(size, 0);
  // The box darkens the picture; the text's coverage c then takes its share of white:
  // out = picture * (1 - box) * (1 - c) + 255 * c.
  for (int y = 0; y < text.height; ++y) {
    for (int x = 0; x < text.width; ++x) {
      const uint32_t c =
          text.coverage[static_cast<size_t>(y) * static_cast<size_t>(text.width) + static_cast<size_t>(x)];
      const size_t at =
          static_cast<size_t>(y + kPadding) * static_cast<size_t>(width_) + static_cast<size_t>(x + kPadding);
      // Full coverage 255 makes keep 0 and add 255, pure white; coverage 0 leaves keep at 79.
      keep_[at] = static_cast<uint16_t>((keep_[at] * (255 - c) + 127) / 255);
      add_[at] = static_cast<uint8_t>(c);
    }
  }
}

Rect OutputCaption::Area(int outputWidth, int outputHeight) const {
  if (Empty()) return Rect{};
  return Rect{outputWidth - kMargin - width_, outputHeight - kMargin - height_, width_, height_};
}

void OutputCaption::DrawOver(uint32_t* output, int pitch, int outputWidth, int outputHeight,
                             const std::vector<Rect>& drawn) const {
  const Rect box = Area(outputWidth, outputHeight);
  const Rect whole{0, 0, outputWidth, outputHeight};
  for (const Rect& area : drawn) {
    // Clipping to the output as well as the box keeps every row and column index inside both the
    // output and the tables.
    const Rect part = area.Intersect(box).Intersect(whole);
    if (part.Empty()) continue;
    for (int y = part.y; y < part.y + part.h; ++y) {
      auto* row =
          reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(output) + static_cast<std::ptrdiff_t>(y) * pitch);
      const size_t boxRow = static_cast<size_t>(y - box.y) * static_cast<size_t>(width_);
      for (int x = part.x; x < part.x + part.w; ++x) {
        const size_t at = boxRow + static_cast<size_t>(x - box.x);
        const uint32_t keep = keep_[at];
        const uint32_t add = add_[at];
        uint32_t word = row[x];
        uint32_t mixed = 0;
        for (int shift = 0; shift < 32; shift += 8) {
          const uint32_t channel = (word >> shift) & 0xFF;
          // Channel 200 under the plain box gives (200 * 79 + 128) >> 8 = 62; the clamp keeps the
          // sum within a byte.
          mixed |= std::min<uint32_t>(255, ((channel * keep + 128) >> 8) + add) << shift;
        }
        row[x] = mixed;
      }
    }
  }
}

}  // namespace tolvek
