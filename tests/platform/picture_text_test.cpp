// Printing on a picture: transparent text in the text colour, the x advance, the line
// advance of the font in effect, and a picture with no text service.
#include <gtest/gtest.h>

#include "block_text.h"
#include "platform/picture.h"
#include "platform/window.h"

namespace tolvek {
namespace {

using testing::BlockText;

constexpr Rgb kYellow{255, 255, 0};
constexpr Rgb kBlue{0, 0, 255};

class PictureText : public ::testing::Test {
 protected:
  void SetUp() override {
    p.Resize(68, 68);  // a 64 x 64 drawing area
    p.SetBackColor(kBlue);
    p.foreColor = kYellow;
    p.SetTextRasterizer(&text);
  }
  BlockText text;
  Picture p;
};

TEST_F(PictureText, TextIsDrawnTransparentlyAndXMovesByItsWidth) {
  p.currentX = 3;
  p.currentY = 2;
  p.PrintText("ab");
  EXPECT_EQ(p.currentX, 3 + 2 * BlockText::kCell);
  EXPECT_EQ(p.currentY, 2);
  const int height = BlockText::Height(p.font);  // 12 at 9 points
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      const int cx = x - 3, cy = y - 2;
      const bool ink =
          cx >= 0 && cx < 2 * BlockText::kCell && cx % BlockText::kCell < BlockText::kInk && cy >= 0 && cy < height;
      // Ink is yellow; the gap column between the letters keeps the blue background.
      ASSERT_EQ(p.PointRgb(x, y), ink ? kYellow : kBlue) << x << "," << y;
    }
  }
}

TEST_F(PictureText, TextRunningPastTheEdgeIsCutButStillAdvances) {
  p.currentX = 58;
  p.PrintText("xyz");
  EXPECT_EQ(p.currentX, 58 + 18);
  EXPECT_EQ(p.PointRgb(62, 0), kYellow);
  EXPECT_EQ(p.PointRgb(63, 0), kBlue);  // the gap column of the first letter
  p.currentX = -4;
  p.currentY = 60;
  p.PrintText("q");  // cut at the left and bottom
  EXPECT_EQ(p.PointRgb(0, 63), kYellow);
  EXPECT_EQ(p.PointRgb(1, 63), kBlue);
}

TEST_F(PictureText, EndLineAdvancesByTheFontInEffectAtThatCall) {
  p.PrintText("a");
  p.EndLine();
  EXPECT_EQ(p.currentX, 0);
  EXPECT_EQ(p.currentY, 12);  // 9 points
  p.font.points = 18.0f;
  p.PrintText("a");
  p.EndLine();
  EXPECT_EQ(p.currentY, 12 + 24);
  p.EndLine();  // a line with nothing on it
  EXPECT_EQ(p.currentY, 12 + 24 + 24);
  // The first line keeps its 12-pixel letters: the font change touched only later lines.
  EXPECT_EQ(p.PointRgb(0, 11), kYellow);
  EXPECT_EQ(p.PointRgb(0, 12), kYellow);  // second line (18 points) starts here
  EXPECT_EQ(p.PointRgb(0, 35), kYellow);
  EXPECT_EQ(p.PointRgb(0, 36), kBlue);
  EXPECT_EQ(p.PointRgb(BlockText::kCell, 5), kBlue);  // nothing printed after "a"
}

TEST(PictureTextService, WithoutOneNothingIsDrawnAndOnlyEndLineMovesX) {
  Picture p;
  p.Resize(20, 20);
  p.SetBackColor(kBlue);
  p.foreColor = kYellow;
  p.currentX = 4;
  p.currentY = 3;
  p.PrintText("abc");
  EXPECT_EQ(p.currentX, 4);
  p.EndLine();
  EXPECT_EQ(p.currentX, 0);
  EXPECT_EQ(p.currentY, 3);
  for (uint16_t px : p.Area().pixels) ASSERT_EQ(px, ToRgb565(kBlue));
}

TEST(PictureTextService, APictureInAWindowUsesTheWindowsService) {
  BlockText windowText;
  Window window(&windowText);
  Picture p;
  p.Resize(40, 30);
  window.Add(p);
  p.PrintText("ab");
  EXPECT_EQ(p.currentX, 12);
  EXPECT_EQ(windowText.renders, 1);
}

}  // namespace
}  // namespace tolvek
