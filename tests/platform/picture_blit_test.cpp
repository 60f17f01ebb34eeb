// Block transfers between pictures' drawing areas: what lands where, and what is clipped.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/picture.h"

namespace tolvek {
namespace {

// kBase | s differs from s, so the expected pixels tell SrcCopy and SrcPaint apart.
constexpr uint16_t kBase = 0x8421;  // the target's own pixels, with bits a transfer can OR into

// Source: 16 x 16 drawing area, every pixel distinct and non-zero.
uint16_t SourcePixel(int x, int y) { return static_cast<uint16_t>(0x0100 + y * 16 + x); }

struct BlitCase {
  const char* name;
  // x, y, w, h are the target position and size in drawing-area pixels, and sx, sy is the source
  // corner.
  int x, y, w, h, sx, sy;
  Rect expected;  // the target pixels that change, in target drawing-area pixels
};

// gtest prints a failing parameter through this, so it shows the case name instead of raw bytes.
void PrintTo(const BlitCase& c, std::ostream* os) { *os << c.name; }

class BlitTest : public ::testing::TestWithParam<BlitCase> {
 protected:
  void SetUp() override {
    // A 20 x 20 control has a 16 x 16 drawing area, the four pixels smaller that SourcePixel
    // covers.
    src.Resize(20, 20);
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        BitBltSourceSet(x, y);
      }
    }
    dst.Resize(14, 14);  // 10 x 10 drawing area
    dst.SetBackColor(FromRgb565(kBase));
    ASSERT_EQ(dst.Point(0, 0), kBase);
  }
  // Fills the source one pixel at a time through a 1 x 1 filled box in that colour.
  void BitBltSourceSet(int x, int y) {
    // Both corners are inclusive, so a box from (x, y) to (x, y) fills exactly one pixel.
    src.Box(x, y, x, y, FromRgb565(SourcePixel(x, y)), BoxMode::Filled);
    ASSERT_EQ(src.Point(x, y), SourcePixel(x, y));
  }
  void Check(Rop rop) {
    const BlitCase& c = GetParam();
    EXPECT_EQ(BitBlt(dst, c.x, c.y, c.w, c.h, src, c.sx, c.sy, rop), 1);
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < 10; ++x) {
        uint16_t want = kBase;
        if (c.expected.Contains(x, y)) {
          // A changed target pixel reads the source offset by (sx - x, sy - y): in "negative
          // source position", target (2, 1) reads source (0, 0).
          const uint16_t s = SourcePixel(x - c.x + c.sx, y - c.y + c.sy);
          want = rop == Rop::SrcCopy ? s : static_cast<uint16_t>(kBase | s);
        }
        ASSERT_EQ(dst.Point(x, y), want) << c.name << " at " << x << "," << y;
      }
    }
  }
  Picture src, dst;
};

TEST_P(BlitTest, SrcCopyCopiesTheClippedArea) { Check(Rop::SrcCopy); }
TEST_P(BlitTest, SrcPaintOrsTheClippedArea) { Check(Rop::SrcPaint); }

// Worked clip for "both clipped at once": x -1 goes to 0 and sx goes to 11, leaving 16 - 11 = 5
// source columns; rows 6..13 stop at the 10-row target, giving 4; so the rectangle is {0, 6, 5,
// 4}.
INSTANTIATE_TEST_SUITE_P(
    Clipping, BlitTest,
    ::testing::Values(BlitCase{"inside", 2, 3, 4, 5, 1, 1, {2, 3, 4, 5}},
                      BlitCase{"negative target position", -3, -2, 6, 6, 0, 0, {0, 0, 3, 4}},
                      BlitCase{"past target right and bottom", 7, 8, 6, 6, 0, 0, {7, 8, 3, 2}},
                      BlitCase{"negative source position", 0, 0, 5, 5, -2, -1, {2, 1, 3, 4}},
                      BlitCase{"past source right and bottom", 0, 0, 8, 8, 12, 13, {0, 0, 4, 3}},
                      BlitCase{"both clipped at once", -1, 6, 8, 8, 10, 0, {0, 6, 5, 4}},
                      BlitCase{"2000 x 2000 from the origin", 0, 0, 2000, 2000, 0, 0, {0, 0, 10, 10}},
                      BlitCase{"wholly outside the target", 10, 0, 5, 5, 0, 0, {}},
                      BlitCase{"wholly outside the source", 0, 0, 5, 5, 16, 0, {}},
                      BlitCase{"zero width", 0, 0, 0, 5, 0, 0, {}}, BlitCase{"negative height", 0, 0, 5, -5, 0, 0, {}}),
    [](const ::testing::TestParamInfo<BlitCase>& info) {
      std::string name = info.param.name;
      for (char& ch : name) {
        // Parameterised test names may only hold letters, digits and underscores, so every other
        // character becomes '_'.
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

TEST(BlitOntoItself, OverlappingAreasReadTheOriginalPixels) {
  for (Rop rop : {Rop::SrcCopy, Rop::SrcPaint}) {
    Picture p;
    p.Resize(12, 12);  // 8 x 8
    // Each pixel carries one bit, and the bit of (x - 1, y - 1) differs from that of (x, y), so an
    // OR shows both values.
    const auto original = [](int x, int y) { return static_cast<uint16_t>(1u << ((x + y) % 16)); };
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) p.Box(x, y, x, y, FromRgb565(original(x, y)), BoxMode::Filled);
    }
    // The copy is cut to the 8 x 8 area, so only pixels with x and y of at least 1 change, and
    // each must come from the pixel before any write.
    BitBlt(p, 1, 1, 8, 8, p, 0, 0, rop);  // one down and one right, onto itself
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        uint16_t want = original(x, y);
        if (x > 0 && y > 0) {
          want = rop == Rop::SrcCopy ? original(x - 1, y - 1) : static_cast<uint16_t>(want | original(x - 1, y - 1));
        }
        ASSERT_EQ(p.Point(x, y), want) << x << "," << y;
      }
    }
  }
}

TEST(BlitOntoItself, SrcPaintOfBlackLeavesTheTargetAlone) {
  Picture canvas, panel;
  canvas.Resize(10, 10);  // black
  panel.Resize(10, 10);
  panel.SetBackColor(Rgb{6, 6, 6});
  canvas.Box(1, 1, 2, 2, Rgb{255, 255, 255}, BoxMode::Filled);
  // The blit is clipped to the 8 x 8 areas. OR with the black canvas changes nothing, while the
  // white box forces white at (1, 1).
  BitBlt(panel, 0, 0, 2000, 2000, canvas, 0, 0, Rop::SrcPaint);
  EXPECT_EQ(panel.PointRgb(0, 0), FromRgb565(ToRgb565(Rgb{6, 6, 6})));
  EXPECT_EQ(panel.PointRgb(1, 1), (Rgb{255, 255, 255}));
}

}  // namespace
}  // namespace tolvek
