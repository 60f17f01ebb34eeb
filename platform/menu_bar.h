#pragma once
// The window's menu bar: top-level items across the strip at the top of the screen, each
// either a command or a drop-down of commands; function-key shortcuts are shown beside their
// items and honoured while the window has the focus. Used with the mouse, or with Alt/F10 and
// the arrow keys, Return and Escape.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/control.h"
#include "platform/keys.h"
#include "platform/surface.h"
#include "platform/text_rasterizer.h"

namespace tolvek {

struct MenuItem {
  std::string caption;
  Key shortcut = Key::Unknown;    // shown as "F1" etc. beside the caption
  std::function<void()> onClick;  // a command (top-level items with no children too)
  std::vector<MenuItem> items;    // a drop-down when not empty

  MenuItem& AddItem(std::string caption, Key shortcut, std::function<void()> onClick);
};

class MenuBar {
 public:
  static constexpr int kHeight = 20;  // the strip at the top of the screen
  static constexpr int kWidth = 640;  // across the whole screen

  MenuItem& AddMenu(std::string caption, std::function<void()> onClick = {});
  const std::vector<MenuItem>& Menus() const { return menus_; }
  // A new caption for top-level item `menu` (item -1) or item `item` of its drop-down.
  void SetCaption(int menu, int item, std::string caption);

  // True while a drop-down is open (it lies above the client area).
  bool Open() const { return open_ >= 0; }
  // The screen area the bar and any open drop-down cover.
  Rect Area(TextRasterizer* text) const;
  // The open drop-down alone (empty when none is open).
  Rect DropDownRect(TextRasterizer* text) const { return DropRect(open_, text); }
  void Paint(Surface565& screen, const Rect& clip, TextRasterizer* text) const;

  // Input in screen coordinates; true when the menu used it. Commands run from here.
  bool MouseDown(int x, int y, TextRasterizer* text);
  bool MouseUp(int x, int y, TextRasterizer* text);
  // Pointer movement: while a drop-down is open it follows the pointer across the titles
  // and highlights the item under it.
  bool MouseMove(int x, int y, TextRasterizer* text);
  bool KeyDown(const KeyEvent& key);
  // True while the bar takes the keys (Alt/F10 pressed, or a drop-down open).
  bool KeyboardMode() const { return keyboardMode_ || Open(); }
  // "F1" for Key::F1 and so on; empty for a key that is not a function key.
  static std::string ShortcutText(Key key);
  // Set when the bar's look changed and its area needs recomposing.
  bool TakeDamage();

 private:
  std::vector<Rect> TitleRects(TextRasterizer* text) const;
  int TitleAt(int x, int y, TextRasterizer* text) const;
  Rect DropRect(int menu, TextRasterizer* text) const;
  int RowHeight(TextRasterizer* text) const;
  int RowAt(int menu, int x, int y, TextRasterizer* text) const;
  void OpenMenu(int menu, int highlight);
  void Close();
  void Run(const MenuItem& item);
  void Changed() { damaged_ = true; }

  std::vector<MenuItem> menus_;
  int hotTop_ = -1;      // highlighted title (keyboard mode, or pressed with the mouse)
  int pressedTop_ = -1;  // command title the mouse went down on
  int open_ = -1;        // index of the open drop-down, -1 none
  int highlight_ = -1;   // highlighted item in the open drop-down
  bool keyboardMode_ = false;
  bool damaged_ = true;
};

}  // namespace tolvek
