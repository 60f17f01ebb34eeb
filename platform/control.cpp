/*
 * Rectangle arithmetic and the control tree. Each control keeps its parent and children as
 * non-owning pointers and finds its screen position by walking up through its parents' client
 * areas. Damage goes to whatever ControlHost sits at the root of the tree; a tree with no host
 * reports nothing. Changes that alter what shows (moving, hiding, reparenting) invalidate both the
 * old and the new area, so the window recomposes both.
 */
#include "platform/control.h"

#include <algorithm>

namespace tolvek {

// An empty overlap gives the all-zero Rect: {0,0,10,10} against {10,0,5,5} has left 10 and right
// 10, so the result is empty.
Rect Rect::Intersect(const Rect& o) const {
  const int left = std::max(x, o.x), top = std::max(y, o.y);
  const int right = std::min(x + w, o.x + o.w), bottom = std::min(y + h, o.y + o.h);
  if (right <= left || bottom <= top) return Rect{};
  return Rect{left, top, right - left, bottom - top};
}

Rect Rect::Union(const Rect& o) const {
  // An empty side is ignored, and two empty sides give the all-zero Rect rather than either input.
  if (o.Empty()) return Empty() ? Rect{} : *this;
  if (Empty()) return o;
  const int left = std::min(x, o.x), top = std::min(y, o.y);
  const int right = std::max(x + w, o.x + o.w), bottom = std::max(y + h, o.y + o.h);
  return Rect{left, top, right - left, bottom - top};
}

// Host() is asked while parent_ still leads to the root, so the window can drop its focus or mouse
// capture for this control.
Control::~Control() {
  if (ControlHost* host = Host()) host->Forget(this);
  if (parent_ != nullptr) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  // Children become roots and no longer point at this control once it is freed.
  for (Control* child : children_) child->parent_ = nullptr;
}

void Control::Move(int left, int top, int width, int height) {
  // An unchanged rectangle returns here, so no damage is reported.
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  Invalidate();  // where it was
  const bool resized = width != width_ || height != height_;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  // SizeChanged sees the new size, and runs before the second Invalidate so a resized drawing area
  // is damaged at its new place.
  if (resized) SizeChanged();
  Invalidate();  // where it is now
}

void Control::SetVisible(bool visible) {
  if (visible == visible_) return;
  if (!visible) Invalidate();  // while still shown, so its area is recomposed without it
  visible_ = visible;
  if (visible) Invalidate();
}

void Control::Add(Control& child) {
  // Re-adding an existing child does nothing, so it keeps its place in the stacking order instead
  // of rising to the top.
  if (child.parent_ == this || &child == this) return;
  if (child.parent_ != nullptr) {
    // The old place is damaged while the child still hangs under its old parent.
    child.Invalidate();
    auto& siblings = child.parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &child), siblings.end());
  }
  child.parent_ = this;
  children_.push_back(&child);
  // A tree without a host gets Attached later, when it joins a hosted tree through Add.
  if (Host() != nullptr) child.AttachTree();
  child.Invalidate();
}

void Control::AttachTree() {
  Attached();
  for (Control* c : children_) c->AttachTree();
}

Rect Control::ScreenRect() const {
  if (parent_ == nullptr) return Rect{left_, top_, width_, height_};
  // A child at (10, 5) inside a parent whose client area starts at (102, 52) lands at (112, 57).
  const Rect client = parent_->ClientScreenRect();
  return Rect{client.x + left_, client.y + top_, width_, height_};
}

Rect Control::ClientScreenRect() const {
  const Rect r = ScreenRect();
  const int inset = ClientInset();
  // The inset comes off every side, so the width shrinks by twice the inset.
  return Rect{r.x + inset, r.y + inset, r.w - 2 * inset, r.h - 2 * inset};
}

Rect Control::VisibleScreenRect() const {
  Rect r = ScreenRect();
  // Walking stops as soon as the rectangle is empty, since no parent can enlarge it again.
  for (const Control* p = parent_; p != nullptr && !r.Empty(); p = p->parent_) r = r.Intersect(p->ClientScreenRect());
  return r;
}

bool Control::Shown() const {
  for (const Control* c = this; c != nullptr; c = c->parent_) {
    if (!c->visible_) return false;
  }
  return true;
}

bool Control::MouseDown(int, int, bool) { return false; }
bool Control::MouseDrag(int, int) { return false; }
bool Control::MouseUp(int, int) { return false; }
bool Control::KeyDown(const KeyEvent&) { return false; }
bool Control::TextInput(std::string_view) { return false; }
void Control::FocusChanged(bool) {}

void Control::Invalidate() {
  ControlHost* host = Host();
  // A hidden or hostless control reports no damage.
  if (host == nullptr || !Shown()) return;
  host->AddDamage(VisibleScreenRect());
}

ControlHost* Control::Host() const {
  const Control* root = this;
  while (root->parent_ != nullptr) root = root->parent_;
  // The root is a host only if its type derives from ControlHost; otherwise dynamic_cast gives
  // null.
  return dynamic_cast<ControlHost*>(const_cast<Control*>(root));
}

TextRasterizer* Control::Text() const {
  const ControlHost* host = Host();
  return host != nullptr ? host->TextService() : nullptr;
}

}  // namespace tolvek
