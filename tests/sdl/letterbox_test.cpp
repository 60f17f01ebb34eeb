// Where the 640 x 480 screen lies on the desktop, and the mouse mapped back onto it.
#include <gtest/gtest.h>

#include "sdl/letterbox.h"

namespace tolvek {
namespace {

TEST(Letterbox, ScreenAreaKeepsItsShapeAndIsCentred) {
  struct Case {
    int w, h;
    Rect area;
  } const cases[] = {
      {640, 480, {0, 0, 640, 480}},        // a window of the screen's own size
      {1920, 1080, {240, 0, 1440, 1080}},  // wide desktop: bars left and right
      {1280, 1024, {0, 32, 1280, 960}},    // tall desktop: bars above and below
      {1365, 768, {170, 0, 1024, 768}},    // odd leftover: the extra pixel goes right
      {320, 240, {0, 0, 320, 240}},        // smaller than the screen
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Letterbox(c.w, c.h, 640, 480).Area(), c.area) << c.w << " x " << c.h;
  }
}

TEST(Letterbox, OutputPointsMapBackToScreenPixels) {
  const Letterbox box(1920, 1080, 640, 480);  // 2.25 output pixels per screen pixel
  struct Case {
    int x, y;
    LogicalPoint want;
  } const cases[] = {
      {240, 0, {0, 0, true}},          // top-left corner of the screen
      {1679, 1079, {639, 479, true}},  // bottom-right corner
      {1680, 500, {640, 222, false}},  // first column of the right bar
      {239, 500, {-1, 222, false}},    // last column of the left bar: rounds down, not to 0
      {0, 0, {-107, 0, false}},
      {240 + 225, 225, {100, 100, true}},
      {240 + 227, 227, {100, 100, true}},  // inside the same enlarged pixel
      {240 + 228, 228, {101, 101, true}},
  };
  for (const Case& c : cases) {
    const LogicalPoint p = box.ToLogical(c.x, c.y);
    EXPECT_EQ(p.x, c.want.x) << c.x << "," << c.y;
    EXPECT_EQ(p.y, c.want.y) << c.x << "," << c.y;
    EXPECT_EQ(p.inside, c.want.inside) << c.x << "," << c.y;
  }
}

}  // namespace
}  // namespace tolvek
