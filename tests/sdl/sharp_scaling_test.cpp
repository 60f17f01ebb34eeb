// The sharp enlargement of the screen: square pixels by the largest whole factor, then a
// smooth step to the final size. Checked on pixels: at whole factors it is exactly the
// nearest-pixel enlargement; between them every screen pixel keeps an even size; drawing
// only a changed area gives what drawing everything would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/color.h"
#include "sdl/letterbox.h"
#include "sdl/screen_scaler.h"

namespace tolvek {
namespace {

constexpr int kW = 640, kH = 480;

// 16-bit screen colours to XRGB8888 words, as a desktop's window pixels take them.
std::vector<uint32_t> Xrgb() {
  return ColourTable([](Rgb c) { return (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b; });
}

Surface565 Varied(int seed) {
  Surface565 s(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      s.Set(x, y, static_cast<uint16_t>((x * 97 + y * 1031 + seed * 7919) * 2654435761u >> 16));
  return s;
}

struct Output {
  int w, h;
  std::vector<uint32_t> px;
  Output(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height, 0) {}
  uint32_t& At(int x, int y) { return px[static_cast<size_t>(y) * w + x]; }
  uint32_t* Data() { return px.data(); }
  int Pitch() const { return w * 4; }
};

ScreenScaler Make(int w, int h, ScaleMode mode) {
  return ScreenScaler(Letterbox(w, h, kW, kH, mode == ScaleMode::Integer), w, h, Xrgb(), mode);
}

TEST(SharpScaling, AtWholeFactorsItIsExactlyNearest) {
  const Surface565 screen = Varied(1);
  // Factors 1, 2 and 3, one with bars beside the picture.
  for (auto [w, h] : std::vector<std::pair<int, int>>{{640, 480}, {1280, 960}, {1400, 960}, {1920, 1440}}) {
    Output sharp(w, h), nearest(w, h);
    Make(w, h, ScaleMode::Sharp).Draw(screen, Rect{0, 0, kW, kH}, sharp.Data(), sharp.Pitch());
    Make(w, h, ScaleMode::Nearest).Draw(screen, Rect{0, 0, kW, kH}, nearest.Data(), nearest.Pitch());
    EXPECT_TRUE(sharp.px == nearest.px) << w << " x " << h;
  }
}

TEST(SharpScaling, IntegerModeDrawsTheLargestWholeFactorCentred) {
  const Surface565 screen = Varied(2);
  const ScreenScaler scaler = Make(1920, 1080, ScaleMode::Integer);
  EXPECT_EQ(scaler.OutputRect(Rect{0, 0, kW, kH}), (Rect{320, 60, 1280, 960}));
  Output out(1920, 1080);
  scaler.Draw(screen, Rect{0, 0, kW, kH}, out.Data(), out.Pitch());
  const std::vector<uint32_t> palette = Xrgb();
  for (int y = 0; y < 960; y += 7)
    for (int x = 0; x < 1280; x += 5)
      ASSERT_EQ(out.At(320 + x, 60 + y), palette[screen.At(x / 2, y / 2)]) << x << "," << y;
  // Smaller than the screen it still shows all of it.
  EXPECT_EQ(Make(320, 240, ScaleMode::Integer).OutputRect(Rect{0, 0, kW, kH}), (Rect{0, 0, 320, 240}));
}

// The property of the sharp step at 2.25 times (1920 x 1080, a 1440 x 1080 picture): a lone
// white screen pixel on black, drawn alone, lights output pixels whose brightness adds up to
// 2.25 x 2.25 = 5.0625 whole output pixels (within 0.2): every screen pixel has the same
// weight, where nearest gives 4, 6 or 9. At least one output pixel shows it at full white
// (its inside stays sharp), and it lights at most 4 x 4 output pixels (only its edges mix
// with the neighbours). Checked for every column on one row and every row on one column.
TEST(SharpScaling, AtTwoAndAQuarterEveryScreenPixelHasTheSameWeight) {
  const ScreenScaler sharp = Make(1920, 1080, ScaleMode::Sharp);
  Output out(1920, 1080);
  Surface565 screen(kW, kH);
  const uint16_t white = ToRgb565(Rgb{255, 255, 255});
  auto check = [&](int sx, int sy) {
    screen.Set(sx, sy, white);
    const Rect drawn = sharp.Draw(screen, Rect{sx, sy, 1, 1}, out.Data(), out.Pitch());
    double sum = 0;
    int full = 0, lit = 0, minX = 1 << 20, maxX = -1, minY = 1 << 20, maxY = -1;
    for (int y = drawn.y; y < drawn.y + drawn.h; ++y) {
      for (int x = drawn.x; x < drawn.x + drawn.w; ++x) {
        const uint32_t v = out.At(x, y);
        const int blue = static_cast<int>(v & 0xFF);
        ASSERT_EQ(v, (uint32_t{static_cast<uint32_t>(blue)} * 0x010101u)) << "grey mixes stay grey";
        sum += blue / 255.0;
        full += blue == 255;
        if (blue > 0) {
          ++lit;
          minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
        out.At(x, y) = 0;
      }
    }
    screen.Set(sx, sy, 0);
    EXPECT_NEAR(sum, 2.25 * 2.25, 0.2) << "screen pixel " << sx << "," << sy;
    EXPECT_GE(full, 1) << "screen pixel " << sx << "," << sy;
    EXPECT_LE(maxX - minX + 1, 4) << "screen pixel " << sx << "," << sy;
    EXPECT_LE(maxY - minY + 1, 4) << "screen pixel " << sx << "," << sy;
  };
  for (int sx = 1; sx < kW - 1; ++sx) check(sx, 240);
  for (int sy = 1; sy < kH - 1; ++sy) check(320, sy);

  // Nearest at the same size, for contrast: screen pixels of uneven size.
  const ScreenScaler nearest = Make(1920, 1080, ScaleMode::Nearest);
  EXPECT_EQ(nearest.OutputRect(Rect{0, 0, 1, 1}).w, 3);
  EXPECT_EQ(nearest.OutputRect(Rect{1, 0, 1, 1}).w, 2);
}

// A screen changed in one area, drawn again only there, equals the new screen drawn whole:
// the area given for a change covers every output pixel that mixes in a changed pixel.
TEST(SharpScaling, DrawingTheChangedAreaEqualsDrawingEverything) {
  const Surface565 before = Varied(3);
  const std::vector<Rect> changes = {Rect{100, 70, 68, 68}, Rect{0, 0, 1, 1}, Rect{639, 479, 1, 1}, Rect{88, 8, 65, 25},
                                     Rect{333, 100, 1, 300}};
  for (auto [w, h] : std::vector<std::pair<int, int>>{{1920, 1080}, {1366, 768}, {1000, 700}, {320, 240}, {97, 61}}) {
    const ScreenScaler scaler = Make(w, h, ScaleMode::Sharp);
    for (const Rect& r : changes) {
      Surface565 after = before;
      for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) after.Set(x, y, static_cast<uint16_t>(~before.At(x, y)));
      Output partial(w, h), whole(w, h);
      scaler.Draw(before, Rect{0, 0, kW, kH}, partial.Data(), partial.Pitch());
      const Rect drawn = scaler.Draw(after, r, partial.Data(), partial.Pitch());
      scaler.Draw(after, Rect{0, 0, kW, kH}, whole.Data(), whole.Pitch());
      EXPECT_TRUE(partial.px == whole.px) << w << " x " << h << ", change at " << r.x << "," << r.y;
      EXPECT_TRUE(Rect(0, 0, w, h).Intersect(drawn) == drawn) << w << " x " << h;
    }
  }
}

// A window dragged down to one pixel, or made very large: the scaler still draws inside it.
TEST(SharpScaling, TinyAndHugeOutputs) {
  const Surface565 screen = Varied(4);
  for (auto [w, h] : std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {1, 3}, {3000, 2250}, {4096, 1000}}) {
    for (ScaleMode mode : {ScaleMode::Sharp, ScaleMode::Nearest, ScaleMode::Integer}) {
      Output out(w, h);
      const ScreenScaler scaler = Make(w, h, mode);
      scaler.DrawBars(out.Data(), out.Pitch(), 0);
      const Rect drawn = scaler.Draw(screen, Rect{0, 0, kW, kH}, out.Data(), out.Pitch());
      EXPECT_FALSE(drawn.Empty()) << w << " x " << h << " " << ScaleModeName(mode);
      EXPECT_TRUE(Rect(0, 0, w, h).Intersect(drawn) == drawn) << w << " x " << h << " " << ScaleModeName(mode);
    }
  }
}

TEST(ScaleModeNames, TheThreeWordsAndNothingElse) {
  for (ScaleMode m : {ScaleMode::Sharp, ScaleMode::Nearest, ScaleMode::Integer})
    EXPECT_EQ(ScaleModeNamed(ScaleModeName(m)), m);
  for (const char* bad : {"", "Sharp", "linear", "nearest ", "integer2"}) EXPECT_FALSE(ScaleModeNamed(bad)) << bad;
}

}  // namespace
}  // namespace tolvek
