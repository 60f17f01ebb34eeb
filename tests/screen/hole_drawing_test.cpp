// Drawing in the holes of a loaded window: sprites at every depth, wiping, the miss cross and
// the bonus text, checked pixel by pixel against the synthetic sprite sheet and empty hole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "tests/support/form_rig.h"

namespace tolvek::testing {
namespace {

constexpr uint16_t kRed = ToRgb565(Rgb{255, 0, 0});
constexpr uint16_t kYellow = ToRgb565(Rgb{255, 255, 0});

class HoleDrawingOnForm : public ::testing::Test {
 protected:
  void SetUp() override { rig.Load(); }

  // The drawing the engine uses, over the window's own pictures.
  HoleDrawing Drawing() {
    Form1& f = rig.f();
    return HoleDrawing(f.state, HoleDrawingParts{.Houl = {nullptr, &f.Houl[1], &f.Houl[2], &f.Houl[3], &f.Houl[4],
                                                          &f.Houl[5], &f.Houl[6], &f.Houl[7], &f.Houl[8], &f.Houl[9]},
                                                 .Master = f.Master,
                                                 .Back = f.Back,
                                                 .Picture3 = f.Picture3,
                                                 .Label1 = f.Label1,
                                                 .Label2 = f.Label2,
                                                 .Label4 = f.Label4,
                                                 .Moji = f.Moji,
                                                 .Timer2 = f.Timer2});
  }

  // Fails at the first pixel of the 64 x 64 drawing area of hole h that is not `expected`.
  static void ExpectHole(const Picture& hole, const std::function<uint16_t(int, int)>& expected,
                         const std::string& what) {
    ASSERT_EQ(hole.ScaleWidth(), 64);
    ASSERT_EQ(hole.ScaleHeight(), 64);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) ASSERT_EQ(hole.Point(x, y), expected(x, y)) << what << " at " << x << "," << y;
  }

  FormRig rig;
};

TEST_F(HoleDrawingOnForm, WipeShowsTheTopLeftOfTheEmptyHoleImage) {
  HoleDrawing d = Drawing();
  for (int h = 1; h <= 9; ++h) {
    d.WipeHole(h);
    ExpectHole(rig.f().Houl[h], EmptyHolePixel, "hole " + std::to_string(h));
  }
}

// Hole 5 first shows a whole sprite of kind 1; then a sprite of kind 3 is drawn at HoleY.
// Copy leaves the kind 1 picture where the new sprite does not reach, WipeAndCopy the empty hole.
// Only sprite columns 0..63 and rows up to 63 - HoleY fit in the 64 x 64 area.
TEST_F(HoleDrawingOnForm, CopyAndCopyCAtEveryDepth) {
  HoleDrawing d = Drawing();
  HoleRecord& hole = rig.state().Hole[5];
  for (int holeY : {0, 30, 63, 64, 68, 70, -10, -63, -64, -65, -70}) {
    for (bool wipes : {false, true}) {
      hole.HoleKind = 1;
      hole.HoleY = 0;
      d.WipeAndCopy(5);
      hole.HoleKind = 3;
      hole.HoleY = static_cast<int16_t>(holeY);
      if (wipes) {
        d.WipeAndCopy(5);
      } else {
        d.Copy(5);
      }
      ExpectHole(
          rig.f().Houl[5],
          [&](int x, int y) -> uint16_t {
            const int row = y - holeY;
            if (row >= 0 && row < 65) return SpritePixel(3, x, row);
            return wipes ? EmptyHolePixel(x, y) : SpritePixel(1, x, y);
          },
          std::string(wipes ? "WipeAndCopy" : "Copy") + " at HoleY " + std::to_string(holeY));
    }
  }
}

TEST_F(HoleDrawingOnForm, FarOutSpritesLeaveTheHoleAsItWas) {
  HoleDrawing d = Drawing();
  HoleRecord& hole = rig.state().Hole[2];
  d.WipeHole(2);
  for (int holeY : {68, 100, -65, -70, -300}) {
    hole.HoleKind = 4;
    hole.HoleY = static_cast<int16_t>(holeY);
    d.Copy(2);
    d.WipeAndCopy(2);
    ExpectHole(rig.f().Houl[2], EmptyHolePixel, "HoleY " + std::to_string(holeY));
  }
}

// Each sprite column is its own picture: kind k comes from x = 65 k of the sheet.
TEST_F(HoleDrawingOnForm, EveryKindComesFromItsOwnColumn) {
  HoleDrawing d = Drawing();
  for (int kind = 0; kind <= 4; ++kind) {
    rig.state().Hole[kind + 1].HoleKind = static_cast<uint8_t>(kind);
    rig.state().Hole[kind + 1].HoleY = 0;
    d.WipeAndCopy(kind + 1);
    ExpectHole(
        rig.f().Houl[kind + 1], [&](int x, int y) { return SpritePixel(kind, x, y); }, "kind " + std::to_string(kind));
  }
}

// Corner to corner of the 68 x 68 hole, pen 4, cut at the right and bottom of the 64 x 64
// area: everything within a pixel of either diagonal is red, nothing well beyond the pen's
// reach is (an even pen is centred between pixels, so its reach is not symmetric).
TEST_F(HoleDrawingOnForm, TheMissCrossRunsCornerToCornerWithAWidePen) {
  HoleDrawing d = Drawing();
  d.WipeHole(4);
  d.MissCross(4);
  const Picture& hole = rig.f().Houl[4];
  int red = 0;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const int fromFalling = std::abs(x - y);      // the line (0,0)-(68,68)
      const int fromRising = std::abs(x + y - 68);  // the line (68,0)-(0,68)
      const int nearest = std::min(fromFalling, fromRising);
      const uint16_t p = hole.Point(x, y);
      if (nearest <= 1) {
        ASSERT_EQ(p, kRed) << x << "," << y;
      }
      if (nearest >= 4) {
        ASSERT_EQ(p, EmptyHolePixel(x, y)) << x << "," << y;
      }
      if (p == kRed) ++red;
    }
  }
  // Both lines enter the area: the top-left and bottom-right corners, the clipped ends at the
  // right and bottom edges.
  EXPECT_EQ(hole.Point(0, 0), kRed);
  EXPECT_EQ(hole.Point(63, 63), kRed);
  EXPECT_EQ(hole.Point(63, 5), kRed);
  EXPECT_EQ(hole.Point(5, 63), kRed);
  EXPECT_EQ(hole.Point(63, 0), EmptyHolePixel(63, 0));
  // A one-pixel pen would paint about 64 + 59 pixels; the wide pen paints several times that.
  EXPECT_GT(red, 400);
}

TEST_F(HoleDrawingOnForm, TheBonusTextIsYellowAtEighteenPointsFiveRowsDown) {
  rig.f().NewGame_Click();
  HoleDrawing d = Drawing();
  d.WipeHole(8);
  rig.state().Hole[8].HoleBonus = 100;
  rig.text.renders.clear();
  d.BonusText(8);
  ASSERT_EQ(rig.text.renders.size(), 1u);
  EXPECT_EQ(rig.text.renders[0].text, "+ 100 ");
  EXPECT_EQ(rig.text.renders[0].points, 18.0f);
  // "+ 100 " is six 9 x 18 blocks from (0, 5): x 0..53, y 5..22; the rest of the hole is untouched.
  ExpectHole(
      rig.f().Houl[8], [](int x, int y) { return x < 54 && y >= 5 && y < 23 ? kYellow : EmptyHolePixel(x, y); },
      "bonus");
}

TEST_F(HoleDrawingOnForm, TheFullBarCoversTheWholeBarAndAStripTurnsTwoColumnsBlack) {
  HoleDrawing d = Drawing();
  Picture& bar = rig.f().Picture3;
  ASSERT_EQ(bar.ScaleWidth(), 437);
  ASSERT_EQ(bar.ScaleHeight(), 13);
  bar.SetBackColor(Rgb{9, 9, 9});
  d.FullTimeBar();
  const uint16_t blue = ToRgb565(Rgb{0, 0, 255});
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x < 437; ++x) ASSERT_EQ(bar.Point(x, y), blue) << x << "," << y;
  // Strip at x: columns round(x - 1) and round(x), top to bottom.
  struct Case {
    double x;
    int first, last;
  };
  for (const Case c :
       {Case{435.9075, 435, 436}, Case{300.0, 299, 300}, Case{218.5, 218, 218}, Case{1.0925, 0, 1}, Case{0.0, 0, 0}}) {
    d.FullTimeBar();
    d.TimeBarStrip(c.x);
    for (int y = 0; y < 13; ++y)
      for (int x = 0; x < 437; ++x)
        ASSERT_EQ(bar.Point(x, y), x >= c.first && x <= c.last ? 0 : blue)
            << "strip " << c.x << " at " << x << "," << y;
  }
}

}  // namespace
}  // namespace tolvek::testing
