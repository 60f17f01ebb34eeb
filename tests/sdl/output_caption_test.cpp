// The caption laid over the enlarged picture: where it lies, and that it changes only the
// freshly drawn output pixels under its box, whatever the channel order of the output's words.
#include "sdl/output_caption.h"

#include <gtest/gtest.h>

#include <vector>

namespace tolvek {
namespace {

// A 3 x 2 text: a fully covered column, a half covered one and an empty one.
TextMask SmallText() {
  TextMask text;
  text.width = 3;
  text.height = 2;
  text.coverage = {255, 128, 0, 255, 128, 0};
  return text;
}

TEST(OutputCaption, SitsInTheBottomRightCorner) {
  const OutputCaption caption(SmallText());
  const int w = 3 + 2 * OutputCaption::kPadding, h = 2 + 2 * OutputCaption::kPadding;
  const Rect area = caption.Area(1920, 1080);
  EXPECT_EQ(area.x, 1920 - OutputCaption::kMargin - w);
  EXPECT_EQ(area.y, 1080 - OutputCaption::kMargin - h);
  EXPECT_EQ(area.w, w);
  EXPECT_EQ(area.h, h);
  EXPECT_TRUE(OutputCaption(TextMask{}).Empty());
  EXPECT_TRUE(OutputCaption(TextMask{}).Area(640, 480).Empty());
}

TEST(OutputCaption, MixesOnlyWhatWasDrawnUnderIt) {
  const OutputCaption caption(SmallText());
  constexpr int kW = 64, kH = 48;
  const uint32_t picture = 0x80C0FF40;  // four channels of different values
  std::vector<uint32_t> output(kW * kH, picture);
  const Rect box = caption.Area(kW, kH);
  // Only the box's left part, up to the text's second column, was drawn afresh this time (and
  // an area far from it).
  const Rect drawn{0, 0, box.x + OutputCaption::kPadding + 2, kH};
  caption.DrawOver(output.data(), kW * 4, kW, kH, {drawn, Rect{0, 0, 5, 5}});

  const auto at = [&](int x, int y) { return output[static_cast<size_t>(y * kW + x)]; };
  const int textX = box.x + OutputCaption::kPadding, textY = box.y + OutputCaption::kPadding;
  EXPECT_EQ(at(textX, textY), 0xFFFFFFFFu);  // fully covered by the text: white
  EXPECT_EQ(at(textX, textY + 1), 0xFFFFFFFFu);
  const uint32_t half = at(textX + 1, textY);  // half covered: lighter than the box, not white
  const uint32_t boxOnly = at(box.x, box.y);   // the box alone darkens every channel alike
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t before = (picture >> shift) & 0xFF;
    const uint32_t dark = (boxOnly >> shift) & 0xFF;
    EXPECT_NEAR(static_cast<double>(dark), before * (255.0 - OutputCaption::kBoxOpacity) / 255.0, 1.5) << shift;
    EXPECT_GT((half >> shift) & 0xFF, dark) << shift;
    EXPECT_LT((half >> shift) & 0xFF, 255u) << shift;
  }
  // Outside the box, and the part of the box not drawn this time, are left as they were.
  EXPECT_EQ(at(box.x - 1, box.y), picture);
  EXPECT_EQ(at(box.x + box.w - 1, box.y + box.h - 1), picture);
  EXPECT_EQ(at(0, 0), picture);
  EXPECT_EQ(at(kW - 1, kH - 1), picture);
  int changed = 0;
  for (const uint32_t word : output) changed += word != picture ? 1 : 0;
  EXPECT_EQ(changed, (drawn.x + drawn.w - box.x) * box.h);
}

}  // namespace
}  // namespace tolvek
