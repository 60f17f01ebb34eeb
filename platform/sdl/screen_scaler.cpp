/*
 * Builds, once per letterbox and output size, tables giving the screen column of each output
 * column and the screen row of each output row. Draw reads these tables with a 65536-entry palette
 * to turn 16-bit screen pixels into output words. OutputRect bounds the output a screen rectangle
 * covers, and DrawBars blacks out everything outside the area.
 */
#include "platform/sdl/screen_scaler.h"

#include <algorithm>
#include <cstddef>

namespace tolvek {
namespace {

// The first output offset whose source pixel is at or past `logical`: ceil(logical * out / in).
int FirstOutput(int logical, int outSize, int inSize) {
  // 64-bit so the product cannot overflow; with 640 scaled to 1440, logical 1 gives ceil(2.25) =
  // 3.
  return static_cast<int>((static_cast<int64_t>(logical) * outSize + inSize - 1) / inSize);
}

uint32_t* Row(uint32_t* output, int pitch, int y) {
  return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(output) + static_cast<ptrdiff_t>(y) * pitch);
}

}  // namespace

ScreenScaler::ScreenScaler(const Letterbox& box, int outputWidth, int outputHeight, std::vector<uint32_t> palette)
    : area_(box.Area()),
      outputWidth_(outputWidth),
      outputHeight_(outputHeight),
      logicalWidth_(box.LogicalWidth()),
      logicalHeight_(box.LogicalHeight()),
      palette_(std::move(palette)) {
  sourceX_.resize(static_cast<size_t>(area_.w));
  sourceY_.resize(static_cast<size_t>(area_.h));
  // Columns are sampled along the area's top row and rows along its left column; Draw uses them
  // for every row and column.
  for (int i = 0; i < area_.w; ++i) sourceX_[i] = static_cast<uint16_t>(box.ToLogical(area_.x + i, area_.y).x);
  for (int i = 0; i < area_.h; ++i) sourceY_[i] = static_cast<uint16_t>(box.ToLogical(area_.x, area_.y + i).y);
}

Rect ScreenScaler::OutputRect(const Rect& r) const {
  const Rect c = r.Intersect(Rect{0, 0, logicalWidth_, logicalHeight_});
  if (c.Empty()) return Rect{};
  // x1 is the first output column past the rectangle, so x1 - x0 is its width.
  const int x0 = FirstOutput(c.x, area_.w, logicalWidth_), x1 = FirstOutput(c.x + c.w, area_.w, logicalWidth_);
  const int y0 = FirstOutput(c.y, area_.h, logicalHeight_), y1 = FirstOutput(c.y + c.h, area_.h, logicalHeight_);
  const Rect out{area_.x + x0, area_.y + y0, x1 - x0, y1 - y0};
  return out.Intersect(Rect{0, 0, outputWidth_, outputHeight_});
}

Rect ScreenScaler::Draw(const Surface565& screen, const Rect& r, uint32_t* output, int pitch) const {
  const Rect out = OutputRect(r);
  // A screen of any other size draws nothing and returns an empty rectangle.
  if (out.Empty() || screen.width != logicalWidth_ || screen.height != logicalHeight_) return Rect{};
  const uint16_t* srcX = sourceX_.data() + (out.x - area_.x);
  for (int oy = out.y; oy < out.y + out.h; ++oy) {
    uint32_t* to = Row(output, pitch, oy) + out.x;
    const int sy = sourceY_[oy - area_.y];
    if (oy > out.y && sourceY_[oy - 1 - area_.y] == sy) {
      // An enlarged row repeats the one above it.
      std::copy_n(Row(output, pitch, oy - 1) + out.x, out.w, to);
      continue;
    }
    const uint16_t* from = screen.pixels.data() + static_cast<size_t>(sy) * screen.width;
    // The raw 16-bit pixel indexes the palette.
    for (int i = 0; i < out.w; ++i) to[i] = palette_[from[srcX[i]]];
  }
  return out;
}

void ScreenScaler::DrawBars(uint32_t* output, int pitch, uint32_t black) const {
  for (int y = 0; y < outputHeight_; ++y) {
    uint32_t* row = Row(output, pitch, y);
    if (y < area_.y || y >= area_.y + area_.h) {
      std::fill(row, row + outputWidth_, black);
      continue;
    }
    // The clamps keep the fills inside the row when the area reaches past the output.
    std::fill(row, row + std::max(0, area_.x), black);
    std::fill(row + std::min(outputWidth_, area_.x + area_.w), row + outputWidth_, black);
  }
}

}  // namespace tolvek
