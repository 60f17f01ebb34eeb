/*
 * Draws and drives a menu bar with drop-down menus at the window's top, from mouse, keyboard and
 * function-key shortcuts. Geometry is never stored: TitleRects, DropRect and RowAt recompute it
 * from the captions and the rasterizer passed in, so Paint and the mouse handlers must be given
 * the same one. The state is open_ (the dropped menu), hotTop_ (the highlighted title), highlight_
 * (the highlighted row), pressedTop_ (a command title held by the mouse) and keyboardMode_, and
 * changes to it call Changed. Commands run through Run, which closes the bar first.
 */
#include "platform/menu_bar.h"

#include <algorithm>
#include <utility>

#include "platform/drawing.h"

namespace tolvek {

namespace {

constexpr int kTitlePad = 6;      // blank pixels each side of a title
constexpr int kDropBorder = 2;    // raised frame of a drop-down
constexpr int kTextLeft = 18;     // room left of an item's caption, as for a check mark
constexpr int kShortcutGap = 24;  // between the longest caption and the shortcuts
constexpr int kTextRight = 12;    // after the shortcut column
const FontSpec kMenuFont{};       // the window's default font

// A null rasterizer or an empty string measures 0 wide, so a title then shrinks to its padding.
int TextWidth(TextRasterizer* text, const std::string& s) {
  return text != nullptr && !s.empty() ? text->Render(kMenuFont, s).width : 0;
}

void DrawText(Surface565& screen, TextRasterizer* text, const std::string& s, int x, int y, Rgb colour,
              const Rect& clip) {
  if (text == nullptr || s.empty()) return;
  BlendMask(screen, text->Render(kMenuFont, s), x, y, colour, clip);
}

}  // namespace

// The reference is valid only until the next item is added to the same menu, since items is a
// vector.
MenuItem& MenuItem::AddItem(std::string caption, Key shortcut, std::function<void()> onClick) {
  items.push_back(MenuItem{std::move(caption), shortcut, std::move(onClick), {}});
  return items.back();
}

MenuItem& MenuBar::AddMenu(std::string caption, std::function<void()> onClick) {
  menus_.push_back(MenuItem{std::move(caption), Key::Unknown, std::move(onClick), {}});
  Changed();
  return menus_.back();
}

// An item below 0 renames the menu's title; an out-of-range menu or item changes nothing and calls
// no Changed.
void MenuBar::SetCaption(int menu, int item, std::string caption) {
  if (menu < 0 || menu >= static_cast<int>(menus_.size())) return;
  MenuItem& top = menus_[static_cast<size_t>(menu)];
  if (item < 0) {
    top.caption = std::move(caption);
  } else if (item < static_cast<int>(top.items.size())) {
    top.items[static_cast<size_t>(item)].caption = std::move(caption);
  } else {
    return;
  }
  Changed();
}

// Relies on F1 to F12 being consecutive in Key: F3 gives n 3 and "F3"; any other key gives an
// empty string, taken everywhere as no shortcut.
std::string MenuBar::ShortcutText(Key key) {
  const int n = static_cast<int>(key) - static_cast<int>(Key::F1) + 1;
  if (n < 1 || n > 12) return {};
  std::string text = "F";
  text += std::to_string(n);
  return text;
}

// Titles sit side by side from x 0 with no gaps, each its caption width plus kTitlePad on both
// sides.
std::vector<Rect> MenuBar::TitleRects(TextRasterizer* text) const {
  std::vector<Rect> rects;
  int x = 0;
  for (const MenuItem& m : menus_) {
    const int w = TextWidth(text, m.caption) + 2 * kTitlePad;
    rects.push_back(Rect{x, 0, w, kHeight});
    x += w;
  }
  return rects;
}

int MenuBar::TitleAt(int x, int y, TextRasterizer* text) const {
  const std::vector<Rect> rects = TitleRects(text);
  for (size_t i = 0; i < rects.size(); ++i) {
    if (rects[i].Contains(x, y)) return static_cast<int>(i);
  }
  return -1;
}

int MenuBar::RowHeight(TextRasterizer* text) const { return (text != nullptr ? text->LineHeight(kMenuFont) : 0) + 6; }

Rect MenuBar::DropRect(int menu, TextRasterizer* text) const {
  // An out-of-range index or a menu without items gives an empty Rect.
  if (menu < 0 || menu >= static_cast<int>(menus_.size()) || menus_[menu].items.empty()) return Rect{};
  int captions = 0, shortcuts = 0;
  for (const MenuItem& item : menus_[menu].items) {
    captions = std::max(captions, TextWidth(text, item.caption));
    shortcuts = std::max(shortcuts, TextWidth(text, ShortcutText(item.shortcut)));
  }
  // Example: captions 80 wide and a widest shortcut 14 wide give 4 + 18 + 80 + 24 + 14 + 12 = 152;
  // with no shortcuts the gap is left out too.
  const int w = 2 * kDropBorder + kTextLeft + captions + (shortcuts > 0 ? kShortcutGap + shortcuts : 0) + kTextRight;
  const int h = 2 * kDropBorder + RowHeight(text) * static_cast<int>(menus_[menu].items.size());
  // The drop-down starts under its title but shifts left to end within kWidth, never past x 0.
  const int x = std::max(0, std::min(TitleRects(text)[menu].x, kWidth - w));  // kept on the screen
  return Rect{x, kHeight, w, h};
}

int MenuBar::RowAt(int menu, int x, int y, TextRasterizer* text) const {
  const Rect d = DropRect(menu, text);
  if (!d.Contains(x, y)) return -1;
  const int row = (y - d.y - kDropBorder) / RowHeight(text);
  // A point on the top border gives -2 or -1 before dividing, which rounds to row 0, so it is
  // refused by the y check; the bottom border gives a row past the last.
  if (y < d.y + kDropBorder || row >= static_cast<int>(menus_[menu].items.size())) return -1;
  return row;
}

Rect MenuBar::Area(TextRasterizer* text) const {
  const Rect bar{0, 0, kWidth, kHeight};
  return Open() ? bar.Union(DropRect(open_, text)) : bar;
}

void MenuBar::OpenMenu(int menu, int highlight) {
  open_ = menu;
  hotTop_ = menu;
  highlight_ = highlight;
  Changed();
}

// Returns without Changed when nothing is open, hot, pressed or in keyboard mode, so repeated
// closes cause no repaint.
void MenuBar::Close() {
  if (open_ < 0 && hotTop_ < 0 && !keyboardMode_ && pressedTop_ < 0) return;
  open_ = -1;
  highlight_ = -1;
  hotTop_ = -1;
  pressedTop_ = -1;
  keyboardMode_ = false;
  Changed();
}

void MenuBar::Run(const MenuItem& item) {
  const std::function<void()> command = item.onClick;  // the menu may change while it runs
  // Closing first means the command runs with the bar already shut and free to open it again.
  Close();
  if (command) command();
}

void MenuBar::Paint(Surface565& screen, const Rect& clip, TextRasterizer* text) const {
  const Rect bar{0, 0, kWidth, kHeight};
  FillRect(screen, bar, ToRgb565(classic::kFace), clip);
  const int lineHeight = text != nullptr ? text->LineHeight(kMenuFont) : 0;
  const std::vector<Rect> titles = TitleRects(text);
  for (size_t i = 0; i < titles.size(); ++i) {
    // A title is shown highlighted when its menu is dropped or when the keyboard or a press has
    // made it hot.
    const bool hot = static_cast<int>(i) == open_ || static_cast<int>(i) == hotTop_;
    if (hot) FillRect(screen, titles[i], ToRgb565(classic::kSelection), clip);
    DrawText(screen, text, menus_[i].caption, titles[i].x + kTitlePad, (kHeight - lineHeight) / 2,
             hot ? classic::kHighlight : classic::kBlack, clip.Intersect(titles[i]));
  }
  if (!Open()) return;

  const Rect d = DropRect(open_, text);
  FillRect(screen, d, ToRgb565(classic::kFace), clip);
  // Two rings make the kDropBorder-wide raised frame: face and black outside, highlight and shadow
  // inside.
  EdgeRing(screen, d, classic::kFace, classic::kBlack, clip);
  EdgeRing(screen, Rect{d.x + 1, d.y + 1, d.w - 2, d.h - 2}, classic::kHighlight, classic::kShadow, clip);
  const int rowHeight = RowHeight(text);
  const auto& items = menus_[open_].items;
  for (size_t i = 0; i < items.size(); ++i) {
    const Rect row{d.x + kDropBorder, d.y + kDropBorder + rowHeight * static_cast<int>(i), d.w - 2 * kDropBorder,
                   rowHeight};
    const bool hot = static_cast<int>(i) == highlight_;
    if (hot) FillRect(screen, row, ToRgb565(classic::kSelection), clip);
    const Rgb ink = hot ? classic::kHighlight : classic::kBlack;
    const int y = row.y + (rowHeight - lineHeight) / 2;
    const Rect rowClip = clip.Intersect(row);
    DrawText(screen, text, items[i].caption, row.x + kTextLeft, y, ink, rowClip);
    const std::string shortcut = ShortcutText(items[i].shortcut);
    // Shortcuts end kTextRight before the row's right edge; an item without one draws nothing
    // there.
    DrawText(screen, text, shortcut, row.x + row.w - kTextRight - TextWidth(text, shortcut), y, ink, rowClip);
  }
}

bool MenuBar::MouseDown(int x, int y, TextRasterizer* text) {
  if (Rect{0, 0, kWidth, kHeight}.Contains(x, y)) {
    const int title = TitleAt(x, y, text);
    // Taken before Close resets open_, which the second-click test needs.
    const bool wasOpen = open_ == title;
    Close();
    if (title < 0 || wasOpen) return true;  // a second click on an open title closes it
    if (!menus_[title].items.empty()) {
      OpenMenu(title, -1);
    } else {
      pressedTop_ = hotTop_ = title;  // a command title runs when the button comes up on it
      Changed();
    }
    return true;
  }
  if (Open()) {
    // A press in the drop-down only highlights the row; the command runs on MouseUp.
    if (DropRect(open_, text).Contains(x, y)) {
      highlight_ = RowAt(open_, x, y, text);
      Changed();
    } else {
      Close();  // a click outside an open drop-down only closes it
    }
    return true;
  }
  Close();  // leaves keyboard mode; the click goes on to the window
  return false;
}

bool MenuBar::MouseMove(int x, int y, TextRasterizer* text) {
  if (pressedTop_ >= 0) {
    // While a command title is pressed it shows hot only with the pointer over it, so sliding off
    // and releasing runs nothing.
    const int hot = TitleAt(x, y, text) == pressedTop_ ? pressedTop_ : -1;
    if (hot != hotTop_) {
      hotTop_ = hot;
      Changed();
    }
    return true;
  }
  if (!Open()) return false;
  const int title = TitleAt(x, y, text);
  // With a menu dropped, moving onto another title with items drops that one instead, without a
  // click.
  if (title >= 0 && title != open_ && !menus_[title].items.empty()) {
    OpenMenu(title, -1);
  } else if (DropRect(open_, text).Contains(x, y)) {
    const int row = RowAt(open_, x, y, text);
    if (row != highlight_) {
      highlight_ = row;
      Changed();
    }
  }
  return true;
}

bool MenuBar::MouseUp(int x, int y, TextRasterizer* text) {
  if (pressedTop_ >= 0) {
    const int title = pressedTop_;
    // Close clears pressedTop_, so the title is kept first.
    const bool onIt = TitleAt(x, y, text) == title;
    Close();
    if (onIt) Run(menus_[title]);
    return true;
  }
  if (!Open()) return false;
  const int row = RowAt(open_, x, y, text);
  // A row of -1, on a border or outside the drop-down, runs nothing.
  if (row >= 0) Run(menus_[open_].items[row]);
  return true;  // released elsewhere: the drop-down stays open
}

bool MenuBar::KeyDown(const KeyEvent& key) {
  // Function-key shortcuts work whether the bar is in use or not.
  if (!ShortcutText(key.key).empty() && !key.shift && !key.ctrl && !key.alt) {
    // Menus are searched in order and the first match runs; a title's own shortcut runs only when
    // it has no items.
    for (const MenuItem& menu : menus_) {
      if (menu.shortcut == key.key && menu.items.empty()) {
        Run(menu);
        return true;
      }
      for (const MenuItem& item : menu.items) {
        if (item.shortcut == key.key) {
          Run(item);
          return true;
        }
      }
    }
  }
  if (menus_.empty()) return false;
  // Alt, or F10 without Shift or Ctrl, toggles keyboard mode, which starts with the first title
  // hot.
  if (key.key == Key::Alt || (key.key == Key::F10 && !key.shift && !key.ctrl)) {
    if (KeyboardMode()) {
      Close();
    } else {
      keyboardMode_ = true;
      hotTop_ = 0;
      Changed();
    }
    return true;
  }
  if (!KeyboardMode()) return false;

  const int count = static_cast<int>(menus_.size());
  const int top = hotTop_ >= 0 ? hotTop_ : 0;
  const auto items = [&](int menu) { return static_cast<int>(menus_[menu].items.size()); };
  keyboardMode_ = true;
  switch (key.key) {
    case Key::Left:
    case Key::Right: {
      // Wraps around: Left on title 0 of 4 gives (0 + 3) % 4 = 3.
      const int next = (top + (key.key == Key::Right ? 1 : count - 1)) % count;
      // With a menu dropped, moving onto a title with items drops it at its first row; otherwise
      // only the hot title moves and any drop-down closes.
      if (Open() && items(next) > 0) {
        OpenMenu(next, 0);
      } else {
        open_ = -1;
        highlight_ = -1;
        hotTop_ = next;
        Changed();
      }
      return true;
    }
    case Key::Down:
      if (!Open()) {
        if (items(top) > 0) OpenMenu(top, 0);
      } else {
        // From the last row Down wraps to row 0; from -1, after a drop by mouse, it also gives row
        // 0.
        highlight_ = (highlight_ + 1) % items(open_);
        Changed();
      }
      return true;
    case Key::Up:
      if (Open()) {
        // Up from row 0 or from no highlight goes to the last row.
        highlight_ = highlight_ <= 0 ? items(open_) - 1 : highlight_ - 1;
        Changed();
      }
      return true;
    case Key::Return:
      if (Open()) {
        // Return with no row highlighted does nothing and leaves the menu dropped.
        if (highlight_ >= 0) Run(menus_[open_].items[highlight_]);
      } else if (items(top) > 0) {
        OpenMenu(top, 0);
      } else {
        Run(menus_[top]);
      }
      return true;
    case Key::Escape:
      if (Open()) {  // back to the highlighted title, as the old menus did
        open_ = -1;
        highlight_ = -1;
        Changed();
      } else {
        Close();
      }
      return true;
    default:
      return true;  // while the bar has the keys, other keys do nothing
  }
}

// Reports damaged_ and clears it in one call, so each change is taken once.
bool MenuBar::TakeDamage() {
  const bool damaged = damaged_;
  damaged_ = false;
  return damaged;
}

}  // namespace tolvek
