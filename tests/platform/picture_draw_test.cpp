// Lines, boxes, erasing and images on a picture's drawing area, and how a picture paints.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <utility>

#include "platform/picture.h"

namespace tolvek {
namespace {

constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kBlack{0, 0, 0};
const uint16_t kRed565 = ToRgb565(kRed);

std::set<std::pair<int, int>> PixelsOf(const Picture& p, uint16_t colour) {
  std::set<std::pair<int, int>> found;
  for (int y = 0; y < p.ScaleHeight(); ++y) {
    for (int x = 0; x < p.ScaleWidth(); ++x) {
      if (p.Point(x, y) == colour) found.insert({x, y});
    }
  }
  return found;
}

TEST(PictureSize, DrawingAreaIsFourPixelsSmallerAndFollowsMove) {
  Picture p;
  p.Resize(68, 68);
  EXPECT_EQ(p.ScaleWidth(), 64);
  EXPECT_EQ(p.ScaleHeight(), 64);
  p.Move(30, 110, 441, 17);
  EXPECT_EQ(p.ScaleWidth(), 437);
  EXPECT_EQ(p.ScaleHeight(), 13);
  p.Resize(3, 3);
  EXPECT_EQ(p.ScaleWidth(), 0);
}

TEST(PictureLine, PenWidthOneIsABresenhamLineWithBothEnds) {
  Picture p;
  p.Resize(20, 20);
  p.Line(0, 0, 6, 2, kRed);
  const std::set<std::pair<int, int>> shallow{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {6, 2}};
  EXPECT_EQ(PixelsOf(p, kRed565), shallow);

  p.Cls();
  p.Line(3, 9, 3, 5, kRed);  // drawn upwards
  const std::set<std::pair<int, int>> vertical{{3, 5}, {3, 6}, {3, 7}, {3, 8}, {3, 9}};
  EXPECT_EQ(PixelsOf(p, kRed565), vertical);

  p.Cls();
  p.Line(7, 7, 7, 7, kRed);
  EXPECT_EQ(PixelsOf(p, kRed565), (std::set<std::pair<int, int>>{{7, 7}}));
}

TEST(PictureLine, WiderPenStampsARoundDisc) {
  Picture p;
  p.Resize(24, 24);
  p.drawWidth = 4;
  p.Line(10, 10, 10, 10, kRed);
  // 4 x 4 around the point (x-2 .. x+1) without its four corners.
  std::set<std::pair<int, int>> disc;
  for (int y = 8; y <= 11; ++y) {
    for (int x = 8; x <= 11; ++x) {
      if ((x == 8 || x == 11) && (y == 8 || y == 11)) continue;
      disc.insert({x, y});
    }
  }
  EXPECT_EQ(PixelsOf(p, kRed565), disc);
}

// The miss cross of a hole: two width-4 lines corner to corner of the 68 x 68 control on its
// 64 x 64 drawing area. The diagonal keeps a band 5 pixels wide; what lies past the area
// is cut off.
TEST(PictureLine, MissCrossCoversTheDiagonalsAndStaysClipped) {
  Picture hole;
  hole.Resize(68, 68);
  hole.drawWidth = 4;
  hole.Line(0, 0, 68, 68, kRed);
  hole.Line(68, 0, 0, 68, kRed);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const bool onDiagonal = std::abs(x - y) <= 2;
      const bool onOtherDiagonal = x + y >= 65 && x + y <= 69;
      ASSERT_EQ(hole.Point(x, y) == kRed565, onDiagonal || onOtherDiagonal) << x << "," << y;
    }
  }
}

TEST(PictureLine, ALineWhollyOutsideDrawsNothing) {
  Picture p;
  p.Resize(20, 20);
  p.drawWidth = 4;
  p.Line(-100, -50, -10, -3, kRed);
  p.Line(30, 0, 1000000, 5, kRed);
  EXPECT_TRUE(PixelsOf(p, kRed565).empty());
}

struct BoxCase {
  int x1, y1, x2, y2;
  Rect filled;  // expected in drawing-area pixels
};

TEST(PictureBox, FilledBoxCoversTheInclusiveRectangleInAnyCornerOrder) {
  const BoxCase cases[] = {
      {2, 3, 5, 6, {2, 3, 4, 4}}, {5, 6, 2, 3, {2, 3, 4, 4}},
      {5, 3, 2, 6, {2, 3, 4, 4}}, {-4, 8, 1, 30, {0, 8, 2, 8}},  // clipped to the 16 x 16 area
      {9, 9, 9, 9, {9, 9, 1, 1}},
  };
  for (const BoxCase& c : cases) {
    Picture p;
    p.Resize(20, 20);
    p.Box(c.x1, c.y1, c.x2, c.y2, kBlue, BoxMode::Filled);
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        ASSERT_EQ(p.PointRgb(x, y) == kBlue, c.filled.Contains(x, y))
            << "box " << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2 << " at " << x << "," << y;
      }
    }
  }
}

TEST(PictureBox, FullTimeBarFillsTheWholeArea) {
  Picture bar;
  bar.Resize(441, 17);
  bar.Box(437, 0, 0, 13, kBlue, BoxMode::Filled);
  EXPECT_EQ(PixelsOf(bar, ToRgb565(kBlue)).size(), 437u * 13u);
}

TEST(PictureBox, OutlineDrawsOnlyTheEdgesWithThePen) {
  Picture p;
  p.Resize(24, 24);
  p.SetBackColor(kBlue);
  p.Box(8, 2, 3, 6, kRed, BoxMode::Outline);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      const bool inBox = x >= 3 && x <= 8 && y >= 2 && y <= 6;
      const bool edge = inBox && (x == 3 || x == 8 || y == 2 || y == 6);
      ASSERT_EQ(p.Point(x, y), edge ? kRed565 : ToRgb565(kBlue)) << x << "," << y;
    }
  }
  // A time-bar strip: two columns, full height, in black.
  Picture bar;
  bar.Resize(441, 17);
  bar.SetBackColor(kBlue);
  bar.Box(99, 0, 100, 13, kBlack, BoxMode::Outline);
  for (int y = 0; y < 13; ++y) {
    EXPECT_EQ(bar.PointRgb(98, y), kBlue);
    EXPECT_EQ(bar.PointRgb(99, y), kBlack);
    EXPECT_EQ(bar.PointRgb(100, y), kBlack);
    EXPECT_EQ(bar.PointRgb(101, y), kBlue);
  }
}

TEST(PictureErase, SetBackColorErasesAndClsAlsoResetsTheTextPosition) {
  Picture p;
  p.Resize(10, 10);
  p.Box(0, 0, 5, 5, kRed, BoxMode::Filled);
  p.currentX = 7;
  p.currentY = 9;
  p.SetBackColor(kBlue);
  EXPECT_EQ(PixelsOf(p, ToRgb565(kBlue)).size(), 36u);
  EXPECT_EQ(p.currentX, 7);
  EXPECT_EQ(p.currentY, 9);

  p.Box(0, 0, 1, 1, kRed, BoxMode::Filled);
  p.Cls();
  EXPECT_EQ(PixelsOf(p, ToRgb565(kBlue)).size(), 36u);
  EXPECT_EQ(p.currentX, 0);
  EXPECT_EQ(p.currentY, 0);
  EXPECT_EQ(p.BackColor(), kBlue);
}

TEST(PictureImage, LoadSizedToImageOrClippedOnTheBackground) {
  Surface565 image(5, 3);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) image.Set(x, y, static_cast<uint16_t>(0x1000 + y * 5 + x));
  }
  Picture sized;
  sized.LoadPicture(image, true);
  EXPECT_EQ(sized.Width(), 9);
  EXPECT_EQ(sized.Height(), 7);
  EXPECT_EQ(sized.Area().pixels, image.pixels);

  Picture fixed;
  fixed.Resize(8, 9);  // 4 x 5 area: the image is cut at the right and the rest is background
  fixed.SetBackColor(kBlue);
  fixed.LoadPicture(image, false);
  EXPECT_EQ(fixed.Width(), 8);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 4; ++x) {
      ASSERT_EQ(fixed.Point(x, y), y < 3 ? image.At(x, y) : ToRgb565(kBlue)) << x << "," << y;
    }
  }
}

TEST(PicturePaint, SunkenBorderAroundTheDrawingArea) {
  Picture p;
  p.Move(3, 2, 8, 7);
  p.SetBackColor(kBlue);
  Surface565 screen(16, 16, 0x1234);
  p.Paint(screen, Rect{0, 0, 16, 16}, nullptr);
  const auto at = [&](int x, int y) { return FromRgb565(screen.At(x, y)); };
  const Rgb shadow{128, 128, 128}, dark{64, 64, 64}, white{255, 255, 255}, light{192, 192, 192};
  const auto c = [](Rgb v) { return FromRgb565(ToRgb565(v)); };
  EXPECT_EQ(at(3, 2), c(shadow));  // outer top-left
  EXPECT_EQ(at(9, 2), c(shadow));  // outer top, one before the corner
  EXPECT_EQ(at(10, 2), c(white));  // top-right corner belongs to the lit side
  EXPECT_EQ(at(3, 8), c(white));   // bottom-left corner too
  EXPECT_EQ(at(10, 8), c(white));
  EXPECT_EQ(at(4, 3), c(dark));   // inner top-left
  EXPECT_EQ(at(9, 7), c(light));  // inner bottom-right
  EXPECT_EQ(at(5, 4), c(kBlue));  // drawing area from (2, 2) inside
  EXPECT_EQ(at(8, 6), c(kBlue));
  EXPECT_EQ(screen.At(2, 2), 0x1234);  // outside the control
  EXPECT_EQ(screen.At(11, 2), 0x1234);

  Surface565 clipped(16, 16, 0x1234);
  p.Paint(clipped, Rect{0, 0, 5, 16}, nullptr);  // only columns left of x = 5
  EXPECT_EQ(clipped.At(5, 4), 0x1234);
  EXPECT_EQ(FromRgb565(clipped.At(4, 4)), c(dark));
}

}  // namespace
}  // namespace tolvek
