#include "sdl/screen_scaler.h"

#include <algorithm>
#include <cstddef>

namespace tolvek {
namespace {

// The first output offset whose source pixel is at or past `logical`: ceil(logical * out / in).
int FirstOutput(int logical, int outSize, int inSize) {
  return static_cast<int>((static_cast<int64_t>(logical) * outSize + inSize - 1) / inSize);
}

// Mixes two output words channel by channel, the same as (a * (256 - w) + b * w + 128) / 256
// on each byte: two channels at a time in the halves of a 32-bit word, where each sum stays
// below 65536 and so never carries into its neighbour.
inline uint32_t Mix(uint32_t a, uint32_t b, uint32_t w) {
  const uint32_t keep = 256 - w;
  const uint32_t even = (((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * w + 0x00800080u) >> 8) & 0x00FF00FFu;
  const uint32_t odd = (((a >> 8) & 0x00FF00FFu) * keep + ((b >> 8) & 0x00FF00FFu) * w + 0x00800080u) & 0xFF00FF00u;
  return even | odd;
}

uint32_t* Row(uint32_t* output, int pitch, int y) {
  return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(output) + static_cast<ptrdiff_t>(y) * pitch);
}

}  // namespace

std::vector<uint32_t> ColourTable(const std::function<uint32_t(Rgb)>& outputWord) {
  std::vector<uint32_t> table(65536);
  for (uint32_t p = 0; p < table.size(); ++p) table[p] = outputWord(FromRgb565(static_cast<uint16_t>(p)));
  return table;
}

ScreenScaler::ScreenScaler(const Letterbox& box, int outputWidth, int outputHeight, std::vector<uint32_t> palette,
                           ScaleMode mode)
    : area_(box.Area()),
      outputWidth_(outputWidth),
      outputHeight_(outputHeight),
      logicalWidth_(box.LogicalWidth()),
      logicalHeight_(box.LogicalHeight()),
      mode_(mode),
      palette_(std::move(palette)) {
  sourceX_.resize(static_cast<size_t>(area_.w));
  sourceY_.resize(static_cast<size_t>(area_.h));
  for (int i = 0; i < area_.w; ++i) sourceX_[i] = static_cast<uint16_t>(box.ToLogical(area_.x + i, area_.y).x);
  for (int i = 0; i < area_.h; ++i) sourceY_[i] = static_cast<uint16_t>(box.ToLogical(area_.x, area_.y + i).y);
  if (mode_ == ScaleMode::Sharp) {
    const int factor = std::max(1, std::min(area_.w / logicalWidth_, area_.h / logicalHeight_));
    tapX_ = Taps(area_.w, logicalWidth_, factor);
    tapY_ = Taps(area_.h, logicalHeight_, factor);
    Reach(tapX_, logicalWidth_, reachX0_, reachX1_);
    Reach(tapY_, logicalHeight_, reachY0_, reachY1_);
  }
}

// Output offset o samples the k-times picture (size in * k) at its centre:
// u = (o + 1/2) * in * k / out - 1/2, mixing k-pixels floor(u) and floor(u) + 1 by the
// fraction of u; a k-pixel p belongs to screen pixel p / k. Worked in integers:
// u = num / den with num = (2o + 1) * in * k - out and den = 2 * out.
std::vector<ScreenScaler::Tap> ScreenScaler::Taps(int outSize, int inSize, int factor) {
  std::vector<Tap> taps(static_cast<size_t>(std::max(0, outSize)));
  const int64_t big = static_cast<int64_t>(inSize) * factor, den = 2 * static_cast<int64_t>(outSize);
  for (int o = 0; o < outSize; ++o) {
    const int64_t num = std::max<int64_t>(0, (2 * static_cast<int64_t>(o) + 1) * big - outSize);
    int64_t p0 = num / den;
    int64_t w = ((num % den) * 256 + den / 2) / den;
    if (w == 256) {
      ++p0;
      w = 0;
    }
    p0 = std::min(p0, big - 1);
    const int64_t p1 = std::min(p0 + 1, big - 1);
    Tap& t = taps[static_cast<size_t>(o)];
    t.first = static_cast<uint16_t>(p0 / factor);
    t.second = static_cast<uint16_t>(p1 / factor);
    t.weight = t.first == t.second ? 0 : static_cast<uint16_t>(w);
    if (t.weight == 0) t.second = t.first;
  }
  return taps;
}

void ScreenScaler::Reach(const std::vector<Tap>& taps, int inSize, std::vector<int>& first, std::vector<int>& end) {
  const int outSize = static_cast<int>(taps.size());
  first.assign(static_cast<size_t>(inSize), outSize);
  end.assign(static_cast<size_t>(inSize), 0);
  for (int o = 0; o < outSize; ++o) {
    const Tap& t = taps[static_cast<size_t>(o)];
    for (const size_t s : {static_cast<size_t>(t.first), static_cast<size_t>(t.second)}) {
      first[s] = std::min(first[s], o);
      end[s] = std::max(end[s], o + 1);
    }
  }
  // Shrunk below one output pixel per screen pixel, some screen pixels are used by no output
  // pixel: a range of them reaches from the first output using any pixel at or after its
  // start to the last using any pixel at or before its end (the taps only move forward).
  for (int s = inSize - 2; s >= 0; --s)
    first[static_cast<size_t>(s)] = std::min(first[static_cast<size_t>(s)], first[static_cast<size_t>(s) + 1]);
  for (int s = 1; s < inSize; ++s)
    end[static_cast<size_t>(s)] = std::max(end[static_cast<size_t>(s)], end[static_cast<size_t>(s) - 1]);
}

Rect ScreenScaler::OutputRect(const Rect& r) const {
  const Rect c = r.Intersect(Rect{0, 0, logicalWidth_, logicalHeight_});
  if (c.Empty() || area_.w <= 0 || area_.h <= 0) return Rect{};
  int x0, x1, y0, y1;
  if (mode_ == ScaleMode::Sharp) {
    x0 = reachX0_[static_cast<size_t>(c.x)];
    x1 = reachX1_[static_cast<size_t>(c.x + c.w - 1)];
    y0 = reachY0_[static_cast<size_t>(c.y)];
    y1 = reachY1_[static_cast<size_t>(c.y + c.h - 1)];
    if (x1 <= x0 || y1 <= y0) return Rect{};  // no output pixel shows this part
  } else {
    x0 = FirstOutput(c.x, area_.w, logicalWidth_), x1 = FirstOutput(c.x + c.w, area_.w, logicalWidth_);
    y0 = FirstOutput(c.y, area_.h, logicalHeight_), y1 = FirstOutput(c.y + c.h, area_.h, logicalHeight_);
  }
  const Rect out{area_.x + x0, area_.y + y0, x1 - x0, y1 - y0};
  return out.Intersect(Rect{0, 0, outputWidth_, outputHeight_});
}

Rect ScreenScaler::Draw(const Surface565& screen, const Rect& r, uint32_t* output, int pitch) const {
  const Rect out = OutputRect(r);
  if (out.Empty() || screen.width != logicalWidth_ || screen.height != logicalHeight_) return Rect{};
  if (mode_ == ScaleMode::Sharp) {
    DrawSharp(screen, out, output, pitch);
    return out;
  }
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
    for (int i = 0; i < out.w; ++i) to[i] = palette_[from[srcX[i]]];
  }
  return out;
}

void ScreenScaler::DrawSharp(const Surface565& screen, const Rect& out, uint32_t* output, int pitch) const {
  const Tap* tx = tapX_.data() + (out.x - area_.x);
  const int sx0 = tx[0].first, sxEnd = tx[out.w - 1].second + 1;
  const size_t w = static_cast<size_t>(out.w);
  colours_.resize(static_cast<size_t>(sxEnd - sx0));
  for (int k = 0; k < 2; ++k) {
    widened_[k].resize(w);
    widenedRow_[k] = -1;
  }
  // Screen row `sy` enlarged across the output columns, kept in one of two buffers: the
  // output rows go down the screen rows in order and mix at most two neighbours.
  auto widened = [&](int sy) -> const uint32_t* {
    for (int k = 0; k < 2; ++k) {
      if (widenedRow_[k] == sy) return widened_[k].data();
    }
    const int k = widenedRow_[0] < widenedRow_[1] ? 0 : 1;  // the upper one is done with
    const uint16_t* from = screen.pixels.data() + static_cast<size_t>(sy) * screen.width;
    uint32_t* c = colours_.data();
    for (int x = sx0; x < sxEnd; ++x) c[x - sx0] = palette_[from[x]];
    c -= sx0;  // indexed by screen column from here
    uint32_t* to = widened_[k].data();
    for (size_t i = 0; i < w; ++i) {
      const Tap& t = tx[i];
      to[i] = t.weight == 0 ? c[t.first] : Mix(c[t.first], c[t.second], t.weight);
    }
    widenedRow_[k] = sy;
    return to;
  };
  for (int oy = out.y; oy < out.y + out.h; ++oy) {
    uint32_t* to = Row(output, pitch, oy) + out.x;
    const Tap& ty = tapY_[static_cast<size_t>(oy - area_.y)];
    if (oy > out.y) {
      const Tap& above = tapY_[static_cast<size_t>(oy - 1 - area_.y)];
      if (above.first == ty.first && above.second == ty.second && above.weight == ty.weight) {
        // Inside a screen row every output row is the same.
        std::copy_n(Row(output, pitch, oy - 1) + out.x, out.w, to);
        continue;
      }
    }
    const uint32_t* upper = widened(ty.first);
    if (ty.weight == 0) {
      std::copy_n(upper, out.w, to);
      continue;
    }
    const uint32_t* lower = widened(ty.second);
    // The same mixing as Mix, byte by byte, which the compiler turns into vector code.
    const uint16_t weight = ty.weight, keep = static_cast<uint16_t>(256 - ty.weight);
    const auto* a = reinterpret_cast<const uint8_t*>(upper);
    const auto* b = reinterpret_cast<const uint8_t*>(lower);
    auto* o = reinterpret_cast<uint8_t*>(to);
    for (size_t i = 0; i < 4 * w; ++i) o[i] = static_cast<uint8_t>((a[i] * keep + b[i] * weight + 128) >> 8);
  }
}

std::vector<Rect> ScreenScaler::DrawFrame(const Surface565& screen, const std::vector<Rect>& changed, bool whole,
                                          uint32_t* output, int pitch, uint32_t black) const {
  // The whole screen changed (the window's picture was lost: an expose): the bars go again too.
  if (whole || (changed.size() == 1 && changed[0] == Rect{0, 0, logicalWidth_, logicalHeight_})) {
    DrawBars(output, pitch, black);
    Draw(screen, Rect{0, 0, logicalWidth_, logicalHeight_}, output, pitch);
    return {Rect{0, 0, outputWidth_, outputHeight_}};
  }
  std::vector<Rect> drawn;
  for (const Rect& r : changed) {
    const Rect out = Draw(screen, r, output, pitch);
    if (!out.Empty()) drawn.push_back(out);
  }
  return drawn;
}

void ScreenScaler::DrawBars(uint32_t* output, int pitch, uint32_t black) const {
  for (int y = 0; y < outputHeight_; ++y) {
    uint32_t* row = Row(output, pitch, y);
    if (y < area_.y || y >= area_.y + area_.h) {
      std::fill(row, row + outputWidth_, black);
      continue;
    }
    std::fill(row, row + std::max(0, area_.x), black);
    std::fill(row + std::min(outputWidth_, area_.x + area_.w), row + outputWidth_, black);
  }
}

}  // namespace tolvek
