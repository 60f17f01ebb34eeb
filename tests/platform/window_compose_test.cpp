// Composing the screen: what is repainted after a change, in which order controls lie,
// and where mouse and keys go.
#include <gtest/gtest.h>

#include <vector>

#include "block_text.h"
#include "platform/button.h"
#include "platform/label.h"
#include "platform/picture.h"
#include "platform/text_box.h"
#include "platform/window.h"

namespace tolvek {
namespace {

using testing::BlockText;

constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kGreen{0, 255, 0};
// A dark blue background, unlike either test colour and the grey menu strip, so uncovered pixels
// can be recognised.
constexpr Rgb kBack{0, 0, 64};

class Compose : public ::testing::Test {
 protected:
  Compose() : window(&text) { window.SetBackColor(kBack); }
  Rgb At(int x, int y) const { return FromRgb565(screen.At(x, y)); }
  // The screen holds RGB565, so expected colours go through the same round trip before comparing
  // rather than being compared as written.
  static Rgb Shown(Rgb c) { return FromRgb565(ToRgb565(c)); }

  BlockText text;
  Window window;
  Surface565 screen;
};

TEST_F(Compose, FirstComposeCoversTheScreenAndThenNothingUntilAChange) {
  // Nothing was composed before, so one rectangle covers the whole 640 by 480 screen.
  const std::vector<Rect> first = window.Compose(screen);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0], (Rect{0, 0, 640, 480}));
  EXPECT_EQ(At(5, 300), Shown(kBack));
  EXPECT_EQ(At(639, 5), Shown(Rgb{192, 192, 192}));  // the menu bar strip
  EXPECT_TRUE(window.Compose(screen).empty());
}

TEST_F(Compose, APictureChangeRepaintsOnlyTheChangedPixels) {
  Picture hole;
  hole.Move(30, 110, 68, 68);
  window.Add(hole);
  window.Compose(screen);

  // The filled box from (0,0) to (9,4) inclusive is 10 by 5 pixels, which is why the changed
  // rectangle is 10 wide and 5 high at screen (32,132).
  hole.Box(0, 0, 9, 4, kRed, BoxMode::Filled);
  const std::vector<Rect> changed = window.Compose(screen);
  // Drawing area at client (32, 112), client y 0 is screen y 20.
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0], (Rect{32, 132, 10, 5}));
  EXPECT_EQ(At(32, 132), Shown(kRed));
  EXPECT_EQ(At(41, 136), Shown(kRed));
  EXPECT_TRUE(window.Compose(screen).empty());

  // Drawing that is cut off entirely changes nothing on the screen.
  hole.Line(100, 100, 200, 100, kRed);
  // The drawing area is 64 by 64 (68 less the 2-pixel border on each side), so a line at y 100
  // touches no visible pixel.
  EXPECT_TRUE(window.Compose(screen).empty());
}

TEST_F(Compose, HiddenPicturesKeepTheirDrawingAndShowItWhenShown) {
  Picture panel;
  panel.Move(270, 56, 20, 20);
  panel.SetVisible(false);
  window.Add(panel);
  window.Compose(screen);

  panel.SetBackColor(kGreen);  // drawn while hidden: nothing on the screen changes
  EXPECT_TRUE(window.Compose(screen).empty());
  panel.SetVisible(true);
  const std::vector<Rect> changed = window.Compose(screen);
  ASSERT_EQ(changed.size(), 1u);
  // Showing repaints the picture's whole 20 by 20 box at client (270,56), which is screen
  // (270,76).
  EXPECT_EQ(changed[0], (Rect{270, 76, 20, 20}));
  EXPECT_EQ(At(275, 81), Shown(kGreen));
  panel.SetVisible(false);
  window.Compose(screen);
  // Hiding it again uncovers the window background beneath.
  EXPECT_EQ(At(275, 81), Shown(kBack));
}

TEST_F(Compose, ChildrenLieAboveTheirParentClippedToItsDrawingArea) {
  Picture parent, child, later;
  parent.Move(10, 10, 30, 30);  // drawing area: screen (12, 32) to (37, 57)
  parent.SetBackColor(kRed);
  child.Move(20, 20, 20, 20);  // screen (32, 52), mostly outside the parent
  child.SetBackColor(kGreen);
  parent.Add(child);
  window.Add(parent);
  later.Move(0, 30, 20, 20);  // a later sibling of the parent lies above it: screen (0, 50)
  later.SetBackColor(Rgb{0, 0, 255});
  window.Add(later);
  window.Compose(screen);

  EXPECT_EQ(At(14, 34), Shown(kRed));
  EXPECT_EQ(At(36, 56), Shown(kGreen));          // child, inside the parent's area
  EXPECT_EQ(At(14, 54), Shown(Rgb{0, 0, 255}));  // the later sibling over the parent
  EXPECT_EQ(At(45, 70), Shown(kBack));           // where the child would reach, outside the parent
  // The child would span screen (32,52) to (51,71), but the parent's area ends at (37,57), leaving
  // 6 by 6 pixels visible.
  EXPECT_EQ(child.VisibleScreenRect(), (Rect{32, 52, 6, 6}));
}

TEST_F(Compose, BackgroundPictureStartsAtTheClientTopLeft) {
  // A 4 by 3 image, green except for red at its top-left pixel.
  Surface565 image(4, 3, ToRgb565(kGreen));
  image.Set(0, 0, ToRgb565(kRed));
  window.SetBackgroundPicture(image);
  window.Compose(screen);
  // Client y 0 is screen y 20, so the image's (0,0) lands at screen (0,20) and its last pixel
  // (3,2) at (3,22).
  EXPECT_EQ(At(0, 20), Shown(kRed));
  EXPECT_EQ(At(3, 22), Shown(kGreen));
  EXPECT_EQ(At(4, 22), Shown(kBack));  // past the image: the background colour
  EXPECT_EQ(At(0, 19), Shown(Rgb{192, 192, 192}));
}

TEST_F(Compose, ACaptionChangeRepaintsTheLabelOnly) {
  Label score;
  score.Move(88, 8, 65, 25);
  score.SetTransparent(true);
  score.SetForeColor(kGreen);
  score.SetAlignment(Align::Right);
  window.Add(score);
  window.Compose(screen);
  // The label is transparent, so non-ink pixels show the window background. A right-aligned "150"
  // in 6-pixel cells takes the last 18 of the 65 columns, screen x 135 to 152, and x 152 is the
  // last cell's blank column.
  score.SetCaption("150");
  const std::vector<Rect> changed = window.Compose(screen);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0], (Rect{88, 28, 65, 25}));
  EXPECT_EQ(At(88 + 64, 28), Shown(kBack));  // right-aligned: the last cell's blank column
  EXPECT_EQ(At(88 + 63, 28), Shown(kGreen));
  EXPECT_EQ(At(88 + 65 - 18, 28), Shown(kGreen));
  EXPECT_EQ(At(88 + 65 - 19, 28), Shown(kBack));
}

TEST_F(Compose, ManySeparateChangesStayFewRectanglesCoveringThemAll) {
  // The vector is sized once and never grows, so the pictures keep their addresses after being
  // added.
  std::vector<Picture> dots(20);
  for (int i = 0; i < 20; ++i) {
    // The dots step 30 pixels across and 80 down over five rows, so their changes lie far apart;
    // the 20 changes must still come back as at most 8 rectangles.
    dots[i].Move(i * 30, (i % 5) * 80, 10, 10);
    window.Add(dots[i]);
  }
  window.Compose(screen);
  for (Picture& d : dots) d.SetBackColor(kRed);
  const std::vector<Rect> changed = window.Compose(screen);
  EXPECT_LE(changed.size(), 8u);
  for (const Picture& d : dots) {
    const Rect r = d.ClientScreenRect();
    bool covered = false;
    // A dot counts as covered when its intersection with some rectangle is the whole dot.
    for (const Rect& c : changed) covered = covered || c.Intersect(r) == r;
    EXPECT_TRUE(covered);
    EXPECT_EQ(At(r.x, r.y), Shown(kRed));
  }
}

TEST(Routing, ButtonClicksOnPressAndReleaseInside) {
  BlockText text;
  Window window(&text);
  Button quit;
  // Client (14,406) is screen (14,426), so the button spans screen x 14 to 70 and y 426 to 447;
  // (20,430), (30,440) and (25,435) lie inside it, and (200,200) lies outside.
  quit.Move(14, 406, 57, 22);
  int clicks = 0;
  quit.onClick = [&] { ++clicks; };
  window.Add(quit);

  window.OnMouseDown(20, 430, false);
  window.OnMouseUp(30, 440);
  EXPECT_EQ(clicks, 1);
  window.OnMouseDown(20, 430, false);
  window.OnMouseMove(200, 200, true);
  window.OnMouseUp(200, 200);  // released outside: no click
  EXPECT_EQ(clicks, 1);
  window.OnMouseDown(20, 430, false);
  window.OnMouseMove(200, 200, true);
  window.OnMouseMove(25, 435, true);
  window.OnMouseUp(25, 435);  // dragged back in
  EXPECT_EQ(clicks, 2);
  window.OnMouseDown(200, 200, false);
  // A press outside followed by a release inside gives no click.
  window.OnMouseUp(20, 430);  // pressed elsewhere
  EXPECT_EQ(clicks, 2);
}

TEST(Routing, ControlsInsideAHiddenPanelGetNoClicks) {
  BlockText text;
  Window window(&text);
  Picture panel;
  panel.Move(104, 72, 321, 225);
  Button ok;
  ok.Move(120, 168, 65, 33);
  int clicks = 0;
  ok.onClick = [&] { ++clicks; };
  panel.Add(ok);
  window.Add(panel);
  // O.K lies at client (104 + 2 + 120, 72 + 2 + 168): screen (226, 262).
  window.OnMouseDown(230, 266, false);
  window.OnMouseUp(230, 266);
  EXPECT_EQ(clicks, 1);
  // Hiding the parent makes the button unreachable, although the button's own visibility is
  // unchanged.
  panel.SetVisible(false);
  window.OnMouseDown(230, 266, false);
  window.OnMouseUp(230, 266);
  EXPECT_EQ(clicks, 1);
}

TEST(Routing, FocusFollowsClicksAndKeysGoToTheFocusedTextBox) {
  BlockText text;
  Window window(&text);
  TextBox box;
  box.Move(280, 392, 177, 16);
  box.SetBorder(false);
  Picture elsewhere;
  elsewhere.Move(10, 10, 50, 50);
  window.Add(box);
  window.Add(elsewhere);

  window.OnTextInput("x");
  EXPECT_EQ(box.Text(), "");  // nothing has the focus yet
  // Screen (300,420) lies inside the box, which starts at screen (280,412) once the 20-pixel
  // offset is added.
  window.OnMouseDown(300, 420, false);
  window.OnMouseUp(300, 420);
  EXPECT_EQ(window.Focus(), &box);
  window.OnTextInput("ab");
  window.OnKeyDown(KeyEvent{Key::Backspace});
  EXPECT_EQ(box.Text(), "a");

  window.OnMouseDown(20, 40, false);  // a picture does not take the focus
  window.OnMouseUp(20, 40);
  EXPECT_EQ(window.Focus(), nullptr);
  window.OnTextInput("z");
  EXPECT_EQ(box.Text(), "a");
}

TEST(Routing, AControlDestroyedWithTheFocusOrTheMouseIsForgotten) {
  BlockText text;
  Window window(&text);
  Picture parent;
  window.Add(parent);
  // The parent's drawing area starts 2 pixels in, so the box at (10,10) sits at screen (12,32),
  // and (20,35) lands inside it.
  parent.Move(0, 0, 200, 200);
  {
    TextBox box;
    box.Move(10, 10, 100, 20);
    parent.Add(box);
    window.OnMouseDown(20, 35, false);  // focus and mouse both on the box
    ASSERT_EQ(window.Focus(), &box);
    ASSERT_EQ(parent.Children().size(), 1u);
  }
  // Leaving the block destroyed the box, which no longer holds the focus or appears among the
  // parent's children.
  EXPECT_EQ(window.Focus(), nullptr);
  EXPECT_TRUE(parent.Children().empty());
  // The release and the text input after the destruction must go nowhere; this is the window's
  // first Compose, so it covers the screen.
  window.OnMouseUp(20, 35);
  window.OnTextInput("x");
  Surface565 screen;
  EXPECT_FALSE(window.Compose(screen).empty());
}

}  // namespace
}  // namespace tolvek
