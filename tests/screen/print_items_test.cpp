// Lines of items on a picture: the exact text of every kind of item, where the line is drawn,
// and how the text position moves on, also when the font size changes between lines.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "screen/print_items.h"
#include "tests/support/form_rig.h"

namespace tolvek::testing {
namespace {

using S = std::string;

class PrintItemsOnPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    canvas.Resize(104, 104);  // a 100 x 100 drawing area
    canvas.SetBackColor(Rgb{0, 0, 0});
    canvas.foreColor = Rgb{255, 255, 255};
    canvas.font.points = 12;
    canvas.SetTextRasterizer(&text);
    text.watched = &canvas;
  }
  SizedBlockText text;
  Picture canvas;
};

struct ItemsCase {
  const char* what;
  std::vector<PrintItem> items;
  std::string drawn;
};

TEST_F(PrintItemsOnPicture, EachKindOfItemHasItsExactText) {
  const std::vector<ItemsCase> cases = {
      {"ranking start", {int16_t{1}, S(" "), int16_t{850}, S("Hit")}, " 1   850 Hit"},
      {"bonus", {S("+"), int16_t{100}}, "+ 100 "},
      {"rate as a string", {S("命中率 "), S("45"), S("%")}, "命中率 45%"},
      {"negative: no blank before", {S("x"), int16_t{-50}}, "x-50 "},
      {"zero", {int16_t{0}}, " 0 "},
      {"16-bit extremes", {int16_t{-32768}, int16_t{32767}}, "-32768  32767 "},
      {"32-bit", {int32_t{-2147483647 - 1}, int32_t{123456}}, "-2147483648  123456 "},
      {"float whole", {70.0f}, " 70 "},
      {"float half", {12.5f}, " 12.5 "},
      {"float negative", {-3.5f}, "-3.5 "},
      {"float zero and minus zero", {0.0f, -0.0f}, " 0  0 "},
      {"float seven digits", {1234567.0f}, " 1234567 "},
      {"float ten million", {1e7f}, " 1E+07 "},
      {"strings join with nothing between", {S("ab"), S(""), S("c")}, "abc"},
  };
  for (const ItemsCase& c : cases) {
    text.ClearLines();
    PrintItems(canvas, c.items);
    ASSERT_EQ(text.lines.size(), 1u) << c.what;
    EXPECT_EQ(text.lines[0].text, c.drawn) << c.what;
    EXPECT_EQ(LineText(c.items), c.drawn) << c.what;
  }
}

TEST_F(PrintItemsOnPicture, NotANumberAndInfinityPrintWithoutTrouble) {
  for (float v : {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
                  std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()}) {
    const std::string t = LineText({S("平"), v});
    // A sign or blank, some text, the trailing blank; never an empty or digit-free field.
    ASSERT_GT(t.size(), S("平").size() + 2) << v;
    EXPECT_TRUE(t[S("平").size()] == ' ' || t[S("平").size()] == '-') << t;
    EXPECT_EQ(t.back(), ' ') << t;
  }
  EXPECT_EQ(LineText({std::numeric_limits<float>::quiet_NaN()}), " NaN ");
  EXPECT_EQ(LineText({-std::numeric_limits<float>::infinity()}), "-Inf ");
}

TEST_F(PrintItemsOnPicture, TheLineIsDrawnAtTheTextPositionThenTheLineEnds) {
  canvas.currentX = 3;
  canvas.currentY = 7;
  PrintItems(canvas, {S("ab"), int16_t{5}});  // "ab 5 ": 5 blocks of 6 x 12 at 12 pt
  const uint16_t white = ToRgb565(Rgb{255, 255, 255});
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 60; ++x) {
      const bool ink = x >= 3 && x < 3 + 5 * 6 && y >= 7 && y < 7 + 12;
      ASSERT_EQ(canvas.Point(x, y), ink ? white : 0) << x << "," << y;
    }
  }
  EXPECT_EQ(canvas.currentX, 0);
  EXPECT_EQ(canvas.currentY, 7 + 17);  // one line of the 12 pt font
}

TEST_F(PrintItemsOnPicture, NoItemsOnlyEndsTheLine) {
  const Surface565 before = canvas.Area();
  canvas.currentX = 40;
  PrintItems(canvas);
  EXPECT_EQ(canvas.Area().pixels, before.pixels);
  EXPECT_EQ(canvas.currentX, 0);
  EXPECT_EQ(canvas.currentY, 17);
  EXPECT_TRUE(text.renders.empty());
}

TEST_F(PrintItemsOnPicture, ALongLineIsCutAtTheEdgeAndTakesOneLine) {
  PrintItems(canvas, {S(std::string(30, 'w'))});  // 180 pixels on a 100-pixel area
  const uint16_t white = ToRgb565(Rgb{255, 255, 255});
  EXPECT_EQ(canvas.Point(99, 0), white);
  EXPECT_EQ(canvas.Point(0, 12), 0);  // nothing wrapped onto the next row
  EXPECT_EQ(canvas.currentY, 17);
}

TEST_F(PrintItemsOnPicture, AFontChangeTakesEffectFromTheNextLineOn) {
  PrintItems(canvas, {S("one")});  // 12 pt: advances 17
  canvas.font.points = 10;         // 10 pt: 14 per line
  PrintItems(canvas, {S("two")});
  PrintItems(canvas, {S("three")});
  canvas.font.points = 18;  // 25 per line
  PrintItems(canvas);
  PrintItems(canvas, {S("four")});
  ASSERT_EQ(text.lines.size(), 5u);
  const int ys[] = {0, 17, 31, 45, 70};
  const float points[] = {12, 10, 10, 18, 18};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(text.lines[i].y, ys[i]) << "line " << i;
    EXPECT_EQ(text.lines[i].points, points[i]) << "line " << i;
  }
  EXPECT_EQ(canvas.currentY, 95);
  // The 10 pt line's blocks are 10 tall and 5 wide, at y 17.
  const uint16_t white = ToRgb565(Rgb{255, 255, 255});
  EXPECT_EQ(canvas.Point(14, 26), white);
  EXPECT_EQ(canvas.Point(15, 26), 0);
  EXPECT_EQ(canvas.Point(0, 27), 0);
}

}  // namespace
}  // namespace tolvek::testing
