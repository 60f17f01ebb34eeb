// A game played headless through the window's own timers and handlers, watched frame by
// frame: the countdown wipes the holes, a mole rises from its sprite column, a hit shows its
// bonus over the flying mole, a miss draws the cross until the lock-out wipes it, and the
// time bar turns black from the right.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

#include "tests/support/form_rig.h"

namespace tolvek::testing {
namespace {

constexpr uint16_t kRed = ToRgb565(Rgb{255, 0, 0});
constexpr uint16_t kYellow = ToRgb565(Rgb{255, 255, 0});
constexpr uint16_t kBlue = ToRgb565(Rgb{0, 0, 255});

// "" when the 64 x 64 area of the hole is as expected, else the first pixel that is not.
std::string HoleDifference(const Picture& hole, const std::function<uint16_t(int, int)>& expected) {
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      if (hole.Point(x, y) != expected(x, y))
        return "pixel " + std::to_string(x) + "," + std::to_string(y) + " is " + std::to_string(hole.Point(x, y)) +
               ", expected " + std::to_string(expected(x, y));
  return "";
}

// "" when the bar is blue left of `firstBlack` and black from there to its right end.
std::string BarDifference(const Picture& bar, int firstBlack) {
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x < 437; ++x) {
      const uint16_t want = x < firstBlack ? kBlue : 0;
      if (bar.Point(x, y) != want) return "bar pixel " + std::to_string(x) + "," + std::to_string(y);
    }
  return "";
}

TEST(GameOnScreen, HolesAndTimeBarFollowTheGame) {
  FormRig rig;
  rig.Load();
  Form1& f = rig.f();
  // Pictures left from an earlier game: the first countdown tick must wipe them all.
  for (int h = 1; h <= 9; ++h) f.Houl[h].Box(0, 0, 63, 63, Rgb{200, 100, 50}, BoxMode::Filled);

  // Frame 1: a mole of kind 2 comes out of hole 1 (0.5 * 4 = 2); no other mole ever does.
  rig.random.queue = {0.0f, 0.5f};
  rig.keys.Press(5, 1);   // hit while it rises (HoleUp 0): 100 points
  rig.keys.Press(20, 9);  // miss on an empty hole: -50, cross, 40 frames of lock-out

  std::map<int, std::string> seen;  // frame -> what was wrong ("" when all was right)
  const std::map<int, int> barEdge = {{4, 437}, {5, 435}, {1000, 218}, {1995, 0}, {2000, 0}};
  int lastFrame = 0;
  rig.afterEvents = [&] {
    const int frame = rig.keys.frame;
    if (frame == lastFrame) return;
    lastFrame = frame;
    std::string wrong;
    if (frame == 1) {
      for (int h = 1; h <= 9; ++h) wrong += HoleDifference(f.Houl[h], EmptyHolePixel);
    } else if (frame == 4) {  // HoleY 60, 52, 44 drawn over one another on the empty hole
      wrong = HoleDifference(f.Houl[1],
                             [](int x, int y) { return y >= 44 ? SpritePixel(2, x, y - 44) : EmptyHolePixel(x, y); });
    } else if (frame == 5) {  // hit: wiped, drawn at HoleY -10, "+ 100 " over it
      wrong = HoleDifference(f.Houl[1], [](int x, int y) {
        if (x < 54 && y >= 5 && y < 23) return kYellow;
        return y + 10 < 65 ? SpritePixel(2, x, y + 10) : EmptyHolePixel(x, y);
      });
      if (f.Label1.Caption() != "100") wrong += " score caption " + f.Label1.Caption();
    } else if (frame == 20 || frame == 58) {
      const Picture& hole = f.Houl[9];
      if (hole.Point(0, 0) != kRed || hole.Point(32, 32) != kRed || hole.Point(63, 5) != kRed ||
          hole.Point(10, 40) != EmptyHolePixel(10, 40))
        wrong = "no cross on hole 9";
      if (frame == 20 && f.Label1.Caption() != "50") wrong += " score caption " + f.Label1.Caption();
    } else if (frame == 59) {  // the lock-out is over: wiped
      wrong = HoleDifference(f.Houl[9], EmptyHolePixel);
    }
    if (auto it = barEdge.find(frame); it != barEdge.end()) wrong += BarDifference(f.Picture3, it->second);
    if (frame == 1 || frame == 4 || frame == 5 || frame == 20 || frame == 58 || frame == 59 || barEdge.count(frame))
      seen[frame] = wrong;
  };

  ASSERT_TRUE(rig.PlayOneGame());
  EXPECT_EQ(rig.keys.frame, 2001);
  for (int frame : {1, 4, 5, 20, 58, 59, 1000, 1995, 2000}) {
    ASSERT_TRUE(seen.count(frame)) << "frame " << frame << " never seen";
    EXPECT_EQ(seen[frame], "") << "after frame " << frame;
  }
  EXPECT_EQ(f.Label1.Caption(), "50");
  EXPECT_EQ(f.Label2.Caption(), "5");
  EXPECT_EQ(f.Label4.Caption(), "-2");
  EXPECT_EQ(f.Moji.Caption(), "Go!!");
  EXPECT_EQ(f.Moji.ForeColor(), (Rgb{255, 255, 255}));
  EXPECT_EQ(BarDifference(f.Picture3, 0), "");
}

}  // namespace
}  // namespace tolvek::testing
