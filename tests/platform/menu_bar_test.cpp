// The window's menu: function-key shortcuts, mouse use of titles and drop-downs, keyboard
// use, and how its drop-down is composed and removed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "block_text.h"
#include "platform/picture.h"
#include "platform/text_box.h"
#include "platform/window.h"

namespace tolvek {
namespace {

using testing::BlockText;

class Menu : public ::testing::Test {
 protected:
  Menu() : window(&text) {
    MenuBar& bar = window.Menu();
    MenuItem& game = bar.AddMenu("げーむ");
    game.AddItem("はじめる", Key::F1, [this] { ran.push_back("NewGame"); });
    game.AddItem("おわる", Key::F2, [this] { ran.push_back("EndGame"); });
    bar.AddMenu("ランキング", [this] { ran.push_back("runking"); });
    bar.AddMenu("バージョン情報", [this] { ran.push_back("Varsion"); });
  }
  void Click(int x, int y) {
    window.OnMouseDown(x, y, false);
    window.OnMouseUp(x, y);
  }
  void Press(Key k, bool shift = false) { window.OnKeyDown(KeyEvent{k, shift, false, false}); }
  MenuBar& Bar() { return window.Menu(); }
  Rect DropDown() { return Bar().DropDownRect(&text); }

  BlockText text;
  Window window;
  Surface565 screen;
  std::vector<std::string> ran;
};

// Titles are laid out left to right: "げーむ" first, then "ランキング" (3 and 5 cells of text).
constexpr int kGameX = 10, kRankingX = 40, kTitleY = 10;

TEST_F(Menu, FunctionKeysRunTheirItemsWhileTheMenuIsClosed) {
  Press(Key::F1);
  Press(Key::F2);
  Press(Key::F1, true);  // Shift+F1 is not the F1 shortcut
  Press(Key::F3);
  EXPECT_EQ(ran, (std::vector<std::string>{"NewGame", "EndGame"}));
  EXPECT_FALSE(Bar().Open());
}

TEST_F(Menu, FunctionKeysComeBeforeTheFocusedControl) {
  TextBox box;
  box.Move(0, 0, 100, 20);
  window.Add(box);
  Click(5, 25);
  ASSERT_EQ(window.Focus(), &box);
  window.OnTextInput("abc");
  Press(Key::F1);
  EXPECT_EQ(ran, (std::vector<std::string>{"NewGame"}));
  EXPECT_EQ(box.Text(), "abc");
}

TEST_F(Menu, ClickingATitleOpensItsDropDownAndAnItemRunsAndCloses) {
  Click(kGameX, kTitleY);
  ASSERT_TRUE(Bar().Open());
  const Rect drop = DropDown();
  ASSERT_FALSE(drop.Empty());
  EXPECT_EQ(drop.x, 0);
  EXPECT_EQ(drop.y, MenuBar::kHeight);
  EXPECT_EQ(Bar().Area(&text), drop.Union(Rect{0, 0, 640, 20}));
  // Two rows: the second one is "おわる".
  Click(drop.x + drop.w / 2, drop.y + drop.h * 3 / 4);
  EXPECT_EQ(ran, (std::vector<std::string>{"EndGame"}));
  EXPECT_FALSE(Bar().Open());
  EXPECT_EQ(Bar().Area(&text), (Rect{0, 0, 640, 20}));
}

TEST_F(Menu, PressOnTitleAndReleaseOnAnItemRunsIt) {
  window.OnMouseDown(kGameX, kTitleY, false);
  const Rect drop = DropDown();
  window.OnMouseMove(drop.x + 20, drop.y + drop.h / 4, true);
  window.OnMouseUp(drop.x + 20, drop.y + drop.h / 4);
  EXPECT_EQ(ran, (std::vector<std::string>{"NewGame"}));
}

TEST_F(Menu, ATitleWithoutItemsRunsOnClick) {
  Click(kRankingX, kTitleY);
  EXPECT_EQ(ran, (std::vector<std::string>{"runking"}));
  window.OnMouseDown(kRankingX, kTitleY, false);
  window.OnMouseUp(kRankingX, 300);  // released away from the title: nothing runs
  EXPECT_EQ(ran.size(), 1u);
}

TEST_F(Menu, AClickOutsideAnOpenDropDownOnlyClosesIt) {
  Picture below;
  below.Move(100, 100, 50, 50);
  window.Add(below);
  TextBox box;
  box.Move(200, 200, 100, 20);
  window.Add(box);
  Click(kGameX, kTitleY);
  Click(250, 230);  // on the text box: the menu takes the click
  EXPECT_FALSE(Bar().Open());
  EXPECT_EQ(window.Focus(), nullptr);
  EXPECT_TRUE(ran.empty());
  Click(kGameX, kTitleY);
  Click(kGameX, kTitleY);  // the title again closes it too
  EXPECT_FALSE(Bar().Open());
}

TEST_F(Menu, KeyboardUse) {
  struct Case {
    std::vector<Key> keys;
    std::vector<std::string> ran;
    bool openAfter;
  };
  const Case cases[] = {
      {{Key::Alt, Key::Down, Key::Return}, {"NewGame"}, false},
      {{Key::F10, Key::Down, Key::Down, Key::Return}, {"EndGame"}, false},
      {{Key::Alt, Key::Down, Key::Up, Key::Return}, {"EndGame"}, false},  // Up wraps to the last
      {{Key::Alt, Key::Right, Key::Return}, {"runking"}, false},
      {{Key::Alt, Key::Left, Key::Return}, {"Varsion"}, false},  // Left wraps to the last title
      {{Key::Alt, Key::Return}, {}, true},                       // Return opens a drop-down
      {{Key::Alt, Key::Down, Key::Escape}, {}, false},
      {{Key::Alt, Key::Down, Key::Escape, Key::Escape, Key::Down}, {}, false},
      {{Key::Alt, Key::Alt, Key::Down, Key::Return}, {}, false},  // Alt again leaves the menu
  };
  for (const Case& c : cases) {
    ran.clear();
    for (Key k : c.keys) Press(k);
    EXPECT_EQ(ran, c.ran) << "case with " << c.keys.size() << " keys";
    EXPECT_EQ(Bar().Open(), c.openAfter) << "case with " << c.keys.size() << " keys";
    Press(Key::Escape);
    Press(Key::Escape);
    ASSERT_FALSE(Bar().KeyboardMode());
  }
}

TEST_F(Menu, TypingDoesNotReachTheTextBoxWhileTheMenuHasTheKeys) {
  TextBox box;
  box.Move(0, 0, 100, 20);
  window.Add(box);
  Click(5, 25);
  Press(Key::Alt);
  window.OnTextInput("x");
  Press(Key::Escape);
  window.OnTextInput("y");
  EXPECT_EQ(box.Text(), "y");
}

TEST_F(Menu, DropDownIsComposedOverTheClientAreaAndRemovedWhenClosed) {
  const Rgb back{0, 0, 64};
  window.SetBackColor(back);
  window.Compose(screen);
  Click(kGameX, kTitleY);
  const Rect drop = DropDown();
  const std::vector<Rect> opened = window.Compose(screen);
  bool covered = false;
  for (const Rect& r : opened) covered = covered || r.Intersect(drop) == drop;
  EXPECT_TRUE(covered);
  EXPECT_NE(FromRgb565(screen.At(drop.x + drop.w / 2, drop.y + drop.h - 3)), FromRgb565(ToRgb565(back)));

  // Each row shows its caption on the left and its shortcut right-aligned: the last ink of
  // "F1" and "F2" ends in the same column, with a gap after the caption.
  const auto lastInk = [&](int y) {
    int last = -1;
    for (int x = drop.x + 2; x < drop.x + drop.w - 2; ++x) {
      if (screen.At(x, y) == ToRgb565(Rgb{0, 0, 0})) last = x;
    }
    return last;
  };
  const int rowHeight = (drop.h - 4) / 2;
  const int row1 = drop.y + 2 + rowHeight / 2, row2 = row1 + rowHeight;
  EXPECT_GT(lastInk(row1), drop.x + drop.w / 2);
  EXPECT_EQ(lastInk(row1), lastInk(row2));
  const int shortcutStart = lastInk(row1) - (2 * BlockText::kCell - 2);
  EXPECT_EQ(screen.At(shortcutStart, row1), ToRgb565(Rgb{0, 0, 0}));
  EXPECT_NE(screen.At(shortcutStart - 2, row1), ToRgb565(Rgb{0, 0, 0}));  // blank before "F1"

  Press(Key::Escape);
  Press(Key::Escape);
  const std::vector<Rect> closed = window.Compose(screen);
  covered = false;
  for (const Rect& r : closed) covered = covered || r.Intersect(drop) == drop;
  EXPECT_TRUE(covered);
  EXPECT_EQ(FromRgb565(screen.At(drop.x + drop.w / 2, drop.y + drop.h - 3)), FromRgb565(ToRgb565(back)));
  EXPECT_TRUE(window.Compose(screen).empty());
}

}  // namespace
}  // namespace tolvek
