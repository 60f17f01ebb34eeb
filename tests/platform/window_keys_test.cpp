// Which keys reach the window's own key handler: those neither the menu bar nor the control
// with the keyboard used.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "block_text.h"
#include "platform/text_box.h"
#include "platform/window.h"

namespace tolvek {
namespace {

TEST(WindowKeys, TheWindowGetsOnlyTheKeysTheMenuAndTheFocusedControlLeave) {
  testing::BlockText text;
  Window window(&text);
  int newGames = 0;
  // F1 is a menu shortcut: the menu takes it whether or not the box has the focus.
  window.Menu().AddMenu("game").AddItem("new", Key::F1, [&] { ++newGames; });
  TextBox box;
  box.Move(100, 100, 177, 16);
  window.Add(box);
  box.SetText("12345678");
  std::vector<Key> windowKeys;
  window.onUnusedKey = [&](const KeyEvent& k) { windowKeys.push_back(k.key); };
  auto focusBox = [&] {
    // Screen (110,125) lies inside the box at client (100,100), which spans screen y 120 to 135.
    window.OnMouseDown(110, 125, false);
    window.OnMouseUp(110, 125);
  };

  struct Case {
    const char* what;
    bool boxFocused;
    bool boxShown;
    KeyEvent key;
    bool windowGetsIt;
  };
  const Case cases[] = {
      {"a menu shortcut", false, true, {Key::F1}, false},
      {"a menu shortcut over the box", true, true, {Key::F1}, false},
      {"M, nothing focused", false, true, {Key::M}, true},
      {"M, the box focused: it has no use for it", true, true, {Key::M}, true},
      {"an arrow the box uses", true, true, {Key::Left}, false},
      {"Ctrl+A the box uses", true, true, {Key::A, false, true}, false},
      {"an arrow, the focused box hidden", true, false, {Key::Left}, true},
  };
  for (const Case& c : cases) {
    // Made visible first, because a hidden control gets no clicks and the focusing click would
    // miss it.
    box.SetVisible(true);
    if (c.boxFocused) focusBox();
    ASSERT_EQ(window.Focus() == &box, c.boxFocused) << c.what;
    // Hiding the box after the click leaves the focus on it; the last case shows a hidden focused
    // box's keys fall through to the window.
    box.SetVisible(c.boxShown);
    windowKeys.clear();
    const int gamesBefore = newGames;
    window.OnKeyDown(c.key);
    EXPECT_EQ(windowKeys, c.windowGetsIt ? std::vector<Key>{c.key.key} : std::vector<Key>{}) << c.what;
    // The menu item runs once exactly when F1 is pressed, whatever the box's state.
    EXPECT_EQ(newGames - gamesBefore, c.key.key == Key::F1 ? 1 : 0) << c.what;
    if (!c.boxFocused) continue;
    // Clicking outside the box takes the focus away again for the next case.
    box.SetVisible(true);
    window.OnMouseDown(500, 400, false);
    window.OnMouseUp(500, 400);
  }
}

}  // namespace
}  // namespace tolvek
