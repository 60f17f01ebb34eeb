// The two ways the screen reaches the window show the same pixels, bars included, and the
// window-pixel way touches only the areas that changed.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/color.h"
#include "sdl/letterbox.h"
#include "sdl/screen_scaler.h"
#include "sdl/sdl_screen_output.h"
#include "shown_pixels.h"

namespace tolvek {
namespace {

// Each pixel's value depends on both x and y, and neighbouring columns (97 apart) and rows (1031
// apart) hold different values, so a pixel read from the wrong place shows up.
Surface565 TestScreen() {
  Surface565 s(640, 480);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) s.Set(x, y, static_cast<uint16_t>(x * 97 + y * 1031 + 7));
  }
  return s;
}

// Each 16-bit colour maps to itself, so the scaler's output words equal the screen's values and
// can be compared to screen.At directly.
std::vector<uint32_t> IdentityPalette() {
  std::vector<uint32_t> p(65536);
  for (uint32_t i = 0; i < 65536; ++i) p[i] = i;
  return p;
}

TEST(ScreenScaler, OutputAreaOfAScreenRectangle) {
  // 960 / 480 gives factor 2 and a 1280-wide area, leaving (1400 - 1280) / 2 = 60 columns of bar
  // on each side.
  const ScreenScaler twice(Letterbox(1400, 960, 640, 480), 1400, 960, IdentityPalette());  // area x 60, 2x
  // 1080 / 480 gives 2.25 and a 1440-wide area at x (1920 - 1440) / 2 = 240.
  const ScreenScaler odd(Letterbox(1920, 1080, 640, 480), 1920, 1080, IdentityPalette());  // area x 240, 2.25x
  EXPECT_EQ(twice.OutputRect(Rect{0, 0, 640, 480}), (Rect{60, 0, 1280, 960}));
  EXPECT_EQ(twice.OutputRect(Rect{10, 20, 3, 4}), (Rect{80, 40, 6, 8}));
  // The rectangle is clipped to columns 630..639, so it is 10 wide, doubled to 20, at 60 + 2 * 630
  // = 1320.
  EXPECT_EQ(twice.OutputRect(Rect{630, 470, 50, 50}), (Rect{1320, 940, 20, 20}));  // cut at the screen's edge
  EXPECT_TRUE(twice.OutputRect(Rect{700, 0, 10, 10}).Empty());
  // 2.25x: screen column 1 covers output columns 3 and 4 (2.25 rounded up to 4.5 rounded up).
  EXPECT_EQ(odd.OutputRect(Rect{1, 1, 1, 1}), (Rect{243, 3, 2, 2}));
  // The whole screen fills the area exactly, with no column spilling into the bars.
  EXPECT_EQ(odd.OutputRect(Rect{0, 0, 640, 480}), (Rect{240, 0, 1440, 1080}));
}

TEST(ScreenScaler, DrawsOnlyInsideTheChangedAreaAndAgreesWithTheMouse) {
  const int w = 1920, h = 1080;
  const Letterbox box(w, h, 640, 480);
  const ScreenScaler scaler(box, w, h, IdentityPalette());
  // The marker value must survive everywhere outside the returned rectangle, which shows that Draw
  // writes nothing beyond it.
  std::vector<uint32_t> out(static_cast<size_t>(w * h), 0xDEADBEEF);
  const Surface565 screen = TestScreen();
  const Rect changed{100, 70, 68, 68};
  const Rect drawn = scaler.Draw(screen, changed, out.data(), w * 4);
  EXPECT_EQ(drawn, scaler.OutputRect(changed));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t v = out[static_cast<size_t>(y * w + x)];
      if (!drawn.Contains(x, y)) {
        ASSERT_EQ(v, 0xDEADBEEFu) << x << "," << y;
        continue;
      }
      const LogicalPoint p = box.ToLogical(x, y);  // what a click here would hit
      // Every drawn pixel must map back into the changed area and show that screen pixel, so the
      // drawing and the click mapping agree.
      ASSERT_TRUE(changed.Contains(p.x, p.y)) << x << "," << y;
      ASSERT_EQ(v, screen.At(p.x, p.y)) << x << "," << y;
    }
  }
}

TEST(ScreenScaler, BarsAroundTheScreenArea) {
  const int w = 20, h = 9;  // 12 x 9 area at x 4
  const ScreenScaler scaler(Letterbox(w, h, 4, 3), w, h, IdentityPalette());
  // DrawBars must write 0 only into the bars and leave the picture columns 4..15 holding 5; row 4
  // is checked.
  std::vector<uint32_t> out(static_cast<size_t>(w * h), 5);
  scaler.DrawBars(out.data(), w * 4, 0);
  for (int x = 0; x < w; ++x) EXPECT_EQ(out[static_cast<size_t>(4 * w + x)], (x >= 4 && x < 16) ? 5u : 0u) << x;
}

// Both outputs on dummy windows of 1400 x 960 (the screen twice as large, 60-pixel bars).
TEST(ScreenOutput, RendererAndWindowPixelsShowTheSame) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* a = SDL_CreateWindow("a", 0, 0, 1400, 960, 0);
  SDL_Window* b = SDL_CreateWindow("b", 0, 0, 1400, 960, 0);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  {
    // The outputs live in this block so they are destroyed before their windows.
    std::unique_ptr<ScreenOutput> rendered = MakeSoftwareRendererOutput(a);
    std::unique_ptr<ScreenOutput> written = MakeWindowPixelsOutput(b);
    ASSERT_TRUE(rendered && written);
    // Only the renderer output has a renderer; ShownPixel chooses how to read back by it.
    EXPECT_NE(rendered->Renderer(), nullptr);
    EXPECT_EQ(written->Renderer(), nullptr);

    Surface565 screen = TestScreen();
    const std::vector<Rect> all{Rect{0, 0, 640, 480}};
    rendered->Show(screen, all);
    written->Show(screen, all);
    // Then one hole changes.
    for (int y = 270; y < 338; ++y) {
      for (int x = 30; x < 98; ++x) screen.Set(x, y, ToRgb565(Rgb{255, 0, 0}));
    }
    // Only the hole is passed, so outside it each window must still show the first frame.
    rendered->Show(screen, {Rect{30, 270, 68, 68}});
    written->Show(screen, {Rect{30, 270, 68, 68}});

    for (int y = 0; y < 960; y += 7) {
      for (int x = 0; x < 1400; x += 5) {
        // Columns below 60 or from 1340 on are bar (0); inside, for example, x 65, y 14 shows
        // screen pixel (2, 7).
        const uint16_t want = (x < 60 || x >= 1340) ? 0 : screen.At((x - 60) / 2, y / 2);
        ASSERT_EQ(ShownPixel(a, rendered->Renderer(), x, y), want) << "renderer at " << x << "," << y;
        ASSERT_EQ(ShownPixel(b, nullptr, x, y), want) << "window pixels at " << x << "," << y;
      }
    }
  }
  SDL_DestroyWindow(a);
  SDL_DestroyWindow(b);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace tolvek
