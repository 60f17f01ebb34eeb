// Where a remembered window opens: on a screen that is still there, never smaller than the
// smallest window, and on the first screen when its own screen is gone.
#include "platform/window_place.h"

#include <gtest/gtest.h>

#include <vector>

namespace tolvek {
namespace {

TEST(WindowPlace, RememberedWindowOpensOnAScreenThatIsThere) {
  const WindowPlace left{0, 0, 1920, 1080};
  const WindowPlace right{1920, 0, 1280, 1024};   // a second screen to the right
  const WindowPlace above{0, -1200, 1600, 1200};  // a second screen above the first
  struct Case {
    const char* name;
    WindowPlace remembered;
    std::vector<WindowPlace> screens;
    WindowPlace expected;
  };
  const Case cases[] = {
      {"inside the first screen", {100, 50, 800, 600}, {left}, {100, 50, 800, 600}},
      {"on the second screen", {2000, 100, 1280, 960}, {left, right}, {2000, 100, 1280, 960}},
      {"on a screen above, at negative y", {10, -1000, 640, 480}, {left, above}, {10, -1000, 640, 480}},
      {"second screen unplugged: centred on the first", {2000, 100, 1280, 960}, {left}, {320, 60, 1280, 960}},
      {"screen above unplugged", {10, -1000, 640, 480}, {left}, {640, 300, 640, 480}},
      {"far off every screen", {-50000, 90000, 800, 600}, {left, right}, {560, 240, 800, 600}},
      {"only a sliver showing (less than 64 pixels) counts as off", {1900, 0, 800, 600}, {left}, {560, 240, 800, 600}},
      {"64 pixels showing counts as on", {1856, 1016, 800, 600}, {left}, {1856, 1016, 800, 600}},
      {"too small: grown to 640 x 480 in place", {10, 20, 300, 200}, {left}, {10, 20, 640, 480}},
      {"larger than the screen it is moved to: top left kept on it", {5000, 0, 2560, 1440}, {left}, {0, 0, 2560, 1440}},
      {"no screens known: kept", {5000, 0, 800, 600}, {}, {5000, 0, 800, 600}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WindowPlace got = PlaceOnScreens(c.remembered, c.screens);
    EXPECT_EQ(got.x, c.expected.x);
    EXPECT_EQ(got.y, c.expected.y);
    EXPECT_EQ(got.width, c.expected.width);
    EXPECT_EQ(got.height, c.expected.height);
  }
}

}  // namespace
}  // namespace tolvek
