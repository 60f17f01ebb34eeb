// Labels: sizing to the caption, alignment, border and transparency.
#include <gtest/gtest.h>

#include "block_text.h"
#include "platform/label.h"
#include "platform/picture.h"
#include "platform/window.h"

namespace tolvek {
namespace {

using testing::BlockText;

constexpr Rgb kBack{0, 0, 64};
constexpr Rgb kInk{128, 255, 255};

// The screen keeps 16-bit pixels, so an expected colour goes through the same RGB565 round trip
// before it is compared.
Rgb Shown(Rgb c) { return FromRgb565(ToRgb565(c)); }

TEST(LabelSize, AutoSizeFitsTheCaptionPlusTheBorderOnceInAWindow) {
  BlockText text;
  Window window(&text);
  Picture panel;
  panel.Move(104, 72, 321, 225);
  Label heading;
  heading.Move(8, 8, 77, 25);
  heading.SetFont(FontSpec{"ＭＳ Ｐゴシック", 15.75f, true});
  heading.SetBorderSingle(true);
  heading.SetAutoSize(true);
  heading.SetCaption("SCORE");
  // Auto size needs a text service to measure the caption, and the label has none until it joins a
  // window.
  EXPECT_EQ(heading.Width(), 77);  // no text service yet: keeps its size
  panel.Add(heading);
  EXPECT_EQ(heading.Width(), 77);
  window.Add(panel);  // joins the window through its parent
  // Five cells for "SCORE" plus 2 for the one-pixel border on each side; the height is the
  // 21-pixel text plus the same 2.
  EXPECT_EQ(heading.Width(), 5 * BlockText::kCell + 2);
  EXPECT_EQ(heading.Height(), 21 + 2);
  heading.SetCaption("TIME");
  EXPECT_EQ(heading.Width(), 4 * BlockText::kCell + 2);
  heading.SetBorderSingle(false);
  // With the border off, the 2 border pixels go and the width is the caption alone.
  EXPECT_EQ(heading.Width(), 4 * BlockText::kCell);
  heading.SetFont(FontSpec{"ＭＳ Ｐゴシック", 20.25f, false});
  EXPECT_EQ(heading.Height(), 27);
}

// Label at (10, 10), 40 x 14, with "ab" in kInk on a window of kBack; At composes the whole window
// again before it reads each pixel.
class LabelLook : public ::testing::Test {
 protected:
  LabelLook() : window(&text) {
    window.SetBackColor(kBack);
    label.Move(10, 10, 40, 14);
    label.SetForeColor(kInk);
    label.SetCaption("ab");
    window.Add(label);
  }
  Rgb At(int x, int y) {
    window.Compose(screen);
    return FromRgb565(screen.At(x, y));
  }
  BlockText text;
  Window window;
  Label label;
  Surface565 screen;
};

// Label at client (10, 10): screen (10, 30), 40 x 14, text 12 pixels, "ab" 12 pixels wide.
TEST_F(LabelLook, AlignmentPlacesTheTextInsideTheBorder) {
  label.SetTransparent(true);
  struct Case {
    Align align;
    bool border;
    int firstInk;
  };
  // Right with no border is 10 + 40 - 12 = 38, and centre is 10 + (40 - 12) / 2 = 24. The border
  // moves left in to 11 and right in to 37, while the centre stays at 24 = 11 + (38 - 12) / 2.
  const Case cases[] = {{Align::Left, false, 10}, {Align::Right, false, 38}, {Align::Center, false, 24},
                        {Align::Left, true, 11},  {Align::Right, true, 37},  {Align::Center, true, 24}};
  for (const Case& c : cases) {
    label.SetAlignment(c.align);
    label.SetBorderSingle(c.border);
    EXPECT_EQ(At(c.firstInk, 35), Shown(kInk)) << static_cast<int>(c.align) << c.border;
    EXPECT_NE(At(c.firstInk - 1, 35), Shown(kInk)) << static_cast<int>(c.align) << c.border;
    EXPECT_EQ(At(c.firstInk + 10, 35), Shown(kInk)) << static_cast<int>(c.align) << c.border;  // end of "b"
    // Each letter ends with a gap column, so the column after the last ink of "b" is never ink.
    EXPECT_NE(At(c.firstInk + 11, 35), Shown(kInk)) << static_cast<int>(c.align) << c.border;
  }
}

TEST_F(LabelLook, OpaqueLabelsFillTheirBackColourTransparentOnesDoNot) {
  label.SetBackColor(Rgb{255, 0, 0});
  // Ink starts at 10, so column 15 is the gap after "a", which shows the label's own back colour
  // while it is opaque.
  EXPECT_EQ(At(15, 35), Shown(Rgb{255, 0, 0}));  // the blank column after "a"
  EXPECT_EQ(At(45, 42), Shown(Rgb{255, 0, 0}));  // below and right of the text
  label.SetTransparent(true);
  EXPECT_EQ(At(15, 35), Shown(kBack));
  EXPECT_EQ(At(14, 35), Shown(kInk));
}

TEST_F(LabelLook, SingleBorderIsAOnePixelFrame) {
  label.SetTransparent(true);
  label.SetBorderSingle(true);
  // The frame is grey at its top-left (10, 30) and white at its bottom-right (49, 43) = (10 + 39,
  // 30 + 13).
  EXPECT_EQ(At(10, 30), Shown(Rgb{128, 128, 128}));
  EXPECT_EQ(At(49, 43), Shown(Rgb{255, 255, 255}));
  // Inside the frame a transparent label lets the window's kBack show through.
  EXPECT_EQ(At(30, 31), Shown(kBack));
}

}  // namespace
}  // namespace tolvek
