#pragma once
// The base of our stand-in for the old window system's ready-made controls: a rectangle
// inside its parent's client area, a visible flag, children drawn above it in the order
// they were added, and damage reporting so the window recomposes only what changed.
#include <string>
#include <string_view>
#include <vector>

#include "platform/keys.h"
#include "platform/surface.h"

namespace tolvek {

struct Rect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  bool Empty() const { return w <= 0 || h <= 0; }
  bool Contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
  Rect Intersect(const Rect& o) const;
  Rect Union(const Rect& o) const;  // the smallest rectangle holding both (an empty one is ignored)
  bool operator==(const Rect&) const = default;
};

class Control;
class TextRasterizer;

// What a tree of controls is shown in, at its root (the window): it hears which screen areas
// its controls changed and which of them goes, and lends them its text service.
class ControlHost {
 public:
  // Records that a screen rectangle must be recomposed.
  virtual void AddDamage(const Rect& screenRect) = 0;
  // A control is going away (it may have had the focus or the mouse).
  virtual void Forget(const Control* c) = 0;
  virtual TextRasterizer* TextService() const = 0;

 protected:
  ~ControlHost() = default;
};

class Control {
 public:
  Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  // Leaves its parent and lets go of its children, so either may be destroyed first.
  virtual ~Control();

  // Position and outer size in the parent's client pixels.
  void Move(int left, int top, int width, int height);
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

  bool Visible() const { return visible_; }
  void SetVisible(bool visible);

  // Adds a child; later children lie above earlier ones. The child is not owned.
  void Add(Control& child);
  const std::vector<Control*>& Children() const { return children_; }

  // The control's outer rectangle in logical-screen pixels, and whether it and all its
  // parents are visible.
  Rect ScreenRect() const;
  bool Shown() const;

  // Where the control's own client area starts inside its outer rectangle (border width).
  virtual int ClientInset() const { return 0; }
  // The client area (where children sit) in logical-screen pixels.
  virtual Rect ClientScreenRect() const;
  // The part of ScreenRect() that can show: cut by every parent's client area.
  Rect VisibleScreenRect() const;

  // Draws the control (not its children) into the screen, limited to `clip`.
  virtual void Paint(Surface565& screen, const Rect& clip, TextRasterizer* text) = 0;

  // Input routed by the window, in coordinates relative to the control's outer top-left.
  // Each returns true when the control used the event.
  virtual bool MouseDown(int x, int y, bool shift);
  virtual bool MouseDrag(int x, int y);
  virtual bool MouseUp(int x, int y);
  virtual bool KeyDown(const KeyEvent& key);
  virtual bool TextInput(std::string_view utf8);
  virtual bool WantsFocus() const { return false; }
  virtual void FocusChanged(bool focused);

  // Marks the control's screen rectangle for recomposition.
  void Invalidate();
  // The root the control's tree is shown in (the window), or null while it is in none.
  ControlHost* Host() const;

 protected:
  TextRasterizer* Text() const;
  // Called after Move changed the outer size (a picture resizes its drawing area).
  virtual void SizeChanged() {}
  // Called when the control (or a parent) joins a window, so it can measure its text.
  virtual void Attached() {}

 private:
  void AttachTree();

  int left_ = 0;
  int top_ = 0;
  int width_ = 0;
  int height_ = 0;
  bool visible_ = true;
  Control* parent_ = nullptr;
  std::vector<Control*> children_;
  friend class Window;
};

}  // namespace tolvek
