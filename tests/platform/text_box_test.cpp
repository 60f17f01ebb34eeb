// The single-line text box: caret and selection by mouse and keys, copying, editing with
// UTF-8 text, and how the selection and caret are drawn.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "block_text.h"
#include "platform/text_box.h"
#include "platform/window.h"

namespace tolvek {
namespace {

using testing::BlockText;

// A borderless box like the proof-code field: text starts 1 pixel in, 6 pixels a character.
class TextBoxTest : public ::testing::Test {
 protected:
  TextBoxTest() : window(&text) {
    box.Move(100, 100, 177, 16);
    box.SetBorder(false);
    box.SetBackColor(kBack);
    box.SetForeColor(kFore);
    box.copyToClipboard = [this](const std::string& s) { copied.push_back(s); };
    window.Add(box);
    box.SetText("12345678");
  }
  // Screen x of the boundary before character i.
  static int BoundaryX(int i) { return 100 + 1 + i * BlockText::kCell; }
  static constexpr int kY = 125;
  void Key1(Key k, bool shift = false, bool ctrl = false) { window.OnKeyDown(KeyEvent{k, shift, ctrl, false}); }
  void Focus() {
    window.OnMouseDown(BoundaryX(8), kY, false);
    window.OnMouseUp(BoundaryX(8), kY);
  }

  static constexpr Rgb kBack{0, 0, 0};
  static constexpr Rgb kFore{0, 255, 0};
  BlockText text;
  Window window;
  TextBox box;
  std::vector<std::string> copied;
};

TEST_F(TextBoxTest, ClickPlacesTheCaretAndDragSelects) {
  window.OnMouseDown(BoundaryX(3) + 2, kY, false);  // nearest boundary: before "4"
  window.OnMouseMove(BoundaryX(6) - 2, kY, true);
  window.OnMouseUp(BoundaryX(6) - 2, kY);
  EXPECT_EQ(box.SelectedText(), "456");
  window.OnMouseDown(BoundaryX(1), kY, true);  // Shift+click extends from the anchor
  window.OnMouseUp(BoundaryX(1), kY);
  EXPECT_EQ(box.SelectedText(), "23");
  window.OnMouseDown(BoundaryX(7), kY, false);
  window.OnMouseUp(BoundaryX(7), kY);
  EXPECT_EQ(box.SelectedText(), "");
  window.OnTextInput("x");
  EXPECT_EQ(box.Text(), "1234567x8");
}

TEST_F(TextBoxTest, ShiftWithArrowsHomeAndEndSelects) {
  struct Case {
    std::vector<KeyEvent> keys;
    std::string selected;
  };
  const Case cases[] = {
      {{{Key::Home}, {Key::Right, true}, {Key::Right, true}}, "12"},
      {{{Key::Left, true}, {Key::Left, true}, {Key::Left, true}}, "678"},
      {{{Key::Left}, {Key::Left}, {Key::Home, true}}, "123456"},
      {{{Key::Home}, {Key::Right}, {Key::End, true}}, "2345678"},
      {{{Key::Home, true}, {Key::Right}}, ""},        // an arrow without Shift drops the selection
      {{{Key::Left, true}, {Key::Right, true}}, ""},  // back over the same character
  };
  for (const Case& c : cases) {
    box.SetText("12345678");
    Focus();
    for (const KeyEvent& k : c.keys) window.OnKeyDown(k);
    EXPECT_EQ(box.SelectedText(), c.selected);
  }
}

TEST_F(TextBoxTest, CtrlCCopiesOnlyASelection) {
  Focus();
  Key1(Key::C, false, true);
  EXPECT_TRUE(copied.empty());  // nothing selected: the clipboard is left alone
  Key1(Key::A, false, true);
  Key1(Key::C, false, true);
  Key1(Key::Home);
  Key1(Key::Right, true);
  Key1(Key::C, false, true);
  EXPECT_EQ(copied, (std::vector<std::string>{"12345678", "1"}));
  EXPECT_EQ(box.Text(), "12345678");
}

TEST_F(TextBoxTest, EditingKeepsWholeUtf8Characters) {
  box.SetText("あいう");
  Focus();
  Key1(Key::Backspace);
  EXPECT_EQ(box.Text(), "あい");
  Key1(Key::Left);
  Key1(Key::Delete);
  EXPECT_EQ(box.Text(), "あ");
  window.OnTextInput("ｘy");
  EXPECT_EQ(box.Text(), "あｘy");
  Key1(Key::Left, true);
  Key1(Key::Left, true);
  EXPECT_EQ(box.SelectedText(), "ｘy");
  window.OnTextInput("お");  // typing replaces the selection
  EXPECT_EQ(box.Text(), "あお");
  Key1(Key::A, false, true);
  Key1(Key::Backspace);
  EXPECT_EQ(box.Text(), "");
  Key1(Key::Backspace);  // nothing left to delete
  Key1(Key::Delete);
  EXPECT_EQ(box.Text(), "");
}

TEST_F(TextBoxTest, ClickingBetweenMultibyteCharactersFindsTheirBoundaries) {
  box.SetText("あいう");
  window.OnMouseDown(BoundaryX(1) + 1, kY, false);
  window.OnMouseMove(BoundaryX(2) + 2, kY, true);
  window.OnMouseUp(BoundaryX(2) + 2, kY);
  EXPECT_EQ(box.SelectedText(), "い");
}

TEST_F(TextBoxTest, SelectionIsDrawnInvertedAndTheCaretWhileFocused) {
  Surface565 screen;
  window.Compose(screen);
  const auto at = [&](int x) { return FromRgb565(screen.At(x, kY)); };
  const Rgb fore = FromRgb565(ToRgb565(kFore)), back = FromRgb565(ToRgb565(kBack));
  EXPECT_EQ(at(BoundaryX(0)), fore);      // ink of "1"
  EXPECT_EQ(at(BoundaryX(1) - 1), back);  // blank column after it
  EXPECT_EQ(at(BoundaryX(8) + 3), back);  // unfocused: no caret

  window.OnMouseDown(BoundaryX(2), kY, false);
  window.OnMouseMove(BoundaryX(4), kY, true);
  window.OnMouseUp(BoundaryX(4), kY);
  window.Compose(screen);
  EXPECT_EQ(at(BoundaryX(2)), back);      // selected ink in the background colour
  EXPECT_EQ(at(BoundaryX(3) - 1), fore);  // selected blank in the text colour
  EXPECT_EQ(at(BoundaryX(1) - 1), back);  // outside the selection as before
  EXPECT_EQ(at(BoundaryX(4) + 1), fore);
  // The caret at the selection's end inverts the column it stands on (ink of "5").
  EXPECT_EQ(at(BoundaryX(4)), (Rgb{255, 0, 255}));

  Key1(Key::End);
  window.Compose(screen);
  EXPECT_EQ(at(BoundaryX(8)), (Rgb{255, 255, 255}));  // caret after the text, on black
  EXPECT_EQ(at(BoundaryX(8) + 1), back);
}

TEST_F(TextBoxTest, NewTextStartsWithTheCaretBeforeItsFirstCharacter) {
  box.SetText("A" + std::string(39, '7'));  // longer than the box: its start is what shows
  box.KeyDown(KeyEvent{Key::Right, true, false, false});
  EXPECT_EQ(box.SelectedText(), "A");
}

TEST_F(TextBoxTest, LongTextScrollsToKeepTheCaretInView) {
  box.SetText(std::string(40, '7'));  // 240 pixels in a 177-pixel box
  Focus();
  Key1(Key::End);
  Surface565 screen;
  window.Compose(screen);
  EXPECT_EQ(FromRgb565(screen.At(100 + 176 - 1, kY)), (Rgb{255, 255, 255}));  // the caret, at the right edge
  Key1(Key::Home);
  window.Compose(screen);
  EXPECT_EQ(FromRgb565(screen.At(BoundaryX(0), kY)), (Rgb{255, 0, 255}));  // caret on the first ink again
}

}  // namespace
}  // namespace tolvek
