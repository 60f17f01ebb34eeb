#include "sdl/letterbox.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tolvek {
namespace {

// Rounds a / b down also for negative a.
int FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return static_cast<int>(q);
}

}  // namespace

Letterbox::Letterbox(int outputWidth, int outputHeight, int logicalWidth, int logicalHeight, bool wholeFactors)
    : outputWidth_(std::max(1, outputWidth)),
      outputHeight_(std::max(1, outputHeight)),
      logicalWidth_(std::max(1, logicalWidth)),
      logicalHeight_(std::max(1, logicalHeight)) {
  const int64_t ow = std::max(1, outputWidth), oh = std::max(1, outputHeight);
  // Fit the width when the output is no wider in shape than the screen (ow / oh <= lw / lh,
  // compared without division), otherwise fit the height.
  int64_t w, h;
  if (ow * logicalHeight_ <= oh * logicalWidth_) {
    w = ow;
    h = std::max<int64_t>(1, (ow * logicalHeight_ + logicalWidth_ / 2) / logicalWidth_);
  } else {
    h = oh;
    w = std::max<int64_t>(1, (oh * logicalWidth_ + logicalHeight_ / 2) / logicalHeight_);
  }
  // Whole factors: the largest that fits; an output smaller than the screen keeps the fit.
  const int64_t factor = std::min(ow / logicalWidth_, oh / logicalHeight_);
  if (wholeFactors && factor >= 1) {
    w = factor * logicalWidth_;
    h = factor * logicalHeight_;
  }
  area_ =
      Rect{static_cast<int>((ow - w) / 2), static_cast<int>((oh - h) / 2), static_cast<int>(w), static_cast<int>(h)};
}

LogicalPoint Letterbox::ToLogical(int outputX, int outputY) const {
  LogicalPoint p;
  p.x = FloorDiv(static_cast<int64_t>(outputX - area_.x) * logicalWidth_, area_.w);
  p.y = FloorDiv(static_cast<int64_t>(outputY - area_.y) * logicalHeight_, area_.h);
  p.inside = p.x >= 0 && p.y >= 0 && p.x < logicalWidth_ && p.y < logicalHeight_;
  return p;
}

LogicalPoint Letterbox::FromFraction(float fx, float fy) const {
  return ToLogical(static_cast<int>(std::floor(fx * static_cast<float>(outputWidth_))),
                   static_cast<int>(std::floor(fy * static_cast<float>(outputHeight_))));
}

}  // namespace tolvek
