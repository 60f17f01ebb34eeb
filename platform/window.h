#pragma once
// The one window of the game: a 640 x 480 logical screen with the menu bar strip across the
// top and the client area below it, where controls sit at client-area pixels. It composes
// only what changed into the screen buffer and routes mouse and key input to the menu and
// the controls.
#include <functional>
#include <vector>

#include "platform/color.h"
#include "platform/control.h"
#include "platform/menu_bar.h"
#include "platform/surface.h"
#include "platform/text_rasterizer.h"

namespace tolvek {

class Window : public Control, public ControlHost {
 public:
  static constexpr int kScreenWidth = 640;
  static constexpr int kScreenHeight = 480;
  static constexpr int kClientTop = MenuBar::kHeight;  // client y 0 is screen y kClientTop

  explicit Window(TextRasterizer* text);

  MenuBar& Menu() { return menu_; }
  void SetBackColor(Rgb c);
  // The client area's background picture, drawn unscaled from the client's top-left.
  void SetBackgroundPicture(const Surface565& image);

  TextRasterizer* TextService() const override { return text_; }

  // Records that a screen rectangle must be recomposed.
  void AddDamage(const Rect& screenRect) override;
  // Recomposes everything damaged since the last call into `screen` (640 x 480) and returns
  // the screen rectangles that changed (empty when nothing did).
  std::vector<Rect> Compose(Surface565& screen);
  // Marks the whole screen for recomposition.
  void InvalidateAll();

  // Input from the platform, in logical-screen coordinates.
  void OnMouseDown(int x, int y, bool shift);
  void OnMouseMove(int x, int y, bool buttonDown);
  void OnMouseUp(int x, int y);
  void OnKeyDown(const KeyEvent& key);
  // The window's own keys: those that neither the menu bar nor the focused control used (a
  // dialog's Esc and Return, M for the sound).
  std::function<void(const KeyEvent&)> onUnusedKey;
  // A hole's key went down (or any other press on a hole), with the window's name of the key
  // (Key::L for the L key; Key::Unknown for a keypad digit and any key without one). The game
  // itself reads the holes from its key snapshot; this is for the commands a hole key answers
  // (going on after a pause, and L's language switch outside a game).
  std::function<void(Key)> onHolePress;
  // The hole 1..9 under a screen point, for the mouse and the fingers; 0 for none, and always 0
  // while the menu is open or has the mouse, so the menu works as it did.
  int HoleAt(int x, int y) const;
  // The game's holes on screen (unset: there are none). 0 where no hole is or something covers it.
  std::function<int(int x, int y)> holeAt;
  // Sees every key first; a key it returns true for goes no further (unset: all keys go on).
  std::function<bool(const KeyEvent&)> keyFilter;
  void OnTextInput(std::string_view utf8);

  void Paint(Surface565& screen, const Rect& clip, TextRasterizer* text) override;
  int ClientInset() const override { return 0; }
  // The client area: the whole screen below the menu bar strip.
  Rect ClientScreenRect() const override;

  // The control that has the keyboard (a text box after a click), or none.
  Control* Focus() const { return focus_; }

 private:
  // A control is going away: it no longer has the focus or the mouse.
  void Forget(const Control* c) override;
  static constexpr size_t kMaxDamageRects = 8;  // beyond this, damage is merged into fewer rects

  void PaintTree(Control& c, Surface565& screen, const Rect& clip);
  Control* HitTest(Control& c, int x, int y);
  void SetFocus(Control* c);

  TextRasterizer* text_;
  MenuBar menu_;
  Rgb back_{0, 0, 0};
  Surface565 background_;
  std::vector<Rect> damage_;
  Control* focus_ = nullptr;
  Control* captured_ = nullptr;  // control that took the mouse button down
  bool menuHasMouse_ = false;    // the menu took the mouse button down
  Rect menuArea_;                // what the menu bar covered when last composed
};

}  // namespace tolvek
