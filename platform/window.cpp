/*
 * Keeps the 640 x 480 screen up to date by recomposing only damaged rectangles, and routes
 * platform input. AddDamage collects screen rectangles, merging those that overlap and capping
 * their count. Compose takes that list, repaints the control tree clipped to each rectangle, then
 * paints the menu over any rectangle that meets its area. Mouse presses go to the menu first,
 * otherwise to the deepest hit control, which keeps the mouse until release. Keys pass through
 * keyFilter, the menu, the focused control and onUnusedKey, in that order.
 */
#include "platform/window.h"

#include <algorithm>
#include <cstdint>

#include "platform/drawing.h"

namespace tolvek {

namespace {

// An empty rectangle counts as zero area, and width is widened to 64 bits before multiplying.
int64_t AreaOf(const Rect& r) { return r.Empty() ? 0 : int64_t{r.w} * r.h; }

}  // namespace

Window::Window(TextRasterizer* text) : text_(text) {
  width_ = kScreenWidth;
  height_ = kScreenHeight;
  // The first Compose then paints the whole screen.
  InvalidateAll();
}

Rect Window::ClientScreenRect() const { return Rect{0, kClientTop, kScreenWidth, kScreenHeight - kClientTop}; }

void Window::SetBackColor(Rgb c) {
  back_ = c;
  AddDamage(ClientScreenRect());
}

void Window::SetBackgroundPicture(const Surface565& image) {
  background_ = image;
  AddDamage(ClientScreenRect());
}

// Overlapping rectangles are merged as they come; when there are too many, the two whose
// union wastes the least area are merged until few are left.
void Window::AddDamage(const Rect& screenRect) {
  // Damage is clipped to the screen first, so a rectangle entirely off screen is dropped.
  Rect merged = screenRect.Intersect(Rect{0, 0, kScreenWidth, kScreenHeight});
  if (merged.Empty()) return;
  // The scan restarts after each merge because the grown rectangle may now overlap one already
  // passed: with damage at x 0..10 and 20..30, a new x 8..22 joins the first to make 0..22, which
  // then joins the second to make 0..30.
  for (bool again = true; again;) {
    again = false;
    for (size_t i = 0; i < damage_.size(); ++i) {
      if (!damage_[i].Intersect(merged).Empty()) {
        merged = merged.Union(damage_[i]);
        damage_.erase(damage_.begin() + static_cast<ptrdiff_t>(i));
        again = true;
        break;
      }
    }
  }
  damage_.push_back(merged);
  // Waste is the union's area minus both areas: two 10 x 10 squares side by side join into 20 x 10
  // with waste 0.
  while (damage_.size() > kMaxDamageRects) {
    size_t bestA = 0, bestB = 1;
    int64_t bestWaste = INT64_MAX;
    for (size_t a = 0; a < damage_.size(); ++a) {
      for (size_t b = a + 1; b < damage_.size(); ++b) {
        const int64_t waste = AreaOf(damage_[a].Union(damage_[b])) - AreaOf(damage_[a]) - AreaOf(damage_[b]);
        if (waste < bestWaste) {
          bestWaste = waste;
          bestA = a;
          bestB = b;
        }
      }
    }
    const Rect joined = damage_[bestA].Union(damage_[bestB]);
    damage_.erase(damage_.begin() + static_cast<ptrdiff_t>(bestB));
    // bestB is above bestA, so erasing it first leaves bestA's index valid.
    damage_.erase(damage_.begin() + static_cast<ptrdiff_t>(bestA));
    // The re-merge can itself reduce the list; the loop then checks the count again.
    AddDamage(joined);  // may now overlap others
  }
}

void Window::InvalidateAll() {
  damage_.clear();
  damage_.push_back(Rect{0, 0, kScreenWidth, kScreenHeight});
}

std::vector<Rect> Window::Compose(Surface565& screen) {
  // A buffer of any other size is replaced and the whole screen repainted.
  if (screen.width != kScreenWidth || screen.height != kScreenHeight) {
    screen = Surface565(kScreenWidth, kScreenHeight);
    InvalidateAll();
  }
  if (menu_.TakeDamage()) {
    // Both the old and the new menu area are damaged, so whatever the menu stops covering is
    // repainted too.
    AddDamage(menuArea_);  // where a closed drop-down used to be
    menuArea_ = menu_.Area(text_);
    AddDamage(menuArea_);
  }
  std::vector<Rect> changed;
  // The swap empties damage_, so damage added while painting waits for the next Compose.
  changed.swap(damage_);
  for (const Rect& r : changed) {
    PaintTree(*this, screen, r);
    // The menu is painted after the controls, so it stays on top of them.
    if (!r.Intersect(menuArea_).Empty()) menu_.Paint(screen, r, text_);
  }
  return changed;
}

void Window::Paint(Surface565& screen, const Rect& clip, TextRasterizer*) {
  const Rect client = ClientScreenRect();
  const Rect area = clip.Intersect(client);
  FillRect(screen, area, ToRgb565(back_), area);
  // The picture is clipped to both its own size and the area; screen row y reads picture row y -
  // client.y.
  const Rect picture = Rect{client.x, client.y, background_.width, background_.height}.Intersect(area);
  for (int y = picture.y; y < picture.y + picture.h; ++y) {
    const uint16_t* from =
        background_.pixels.data() + static_cast<size_t>(y - client.y) * background_.width + (picture.x - client.x);
    std::copy_n(from, picture.w, screen.pixels.data() + static_cast<size_t>(y) * screen.width + picture.x);
  }
}

// Parents paint before children and later children over earlier ones; children are clipped to
// their parent's client area.
void Window::PaintTree(Control& c, Surface565& screen, const Rect& clip) {
  const Rect own = clip.Intersect(c.ScreenRect());
  if (own.Empty()) return;
  c.Paint(screen, own, text_);
  const Rect inside = clip.Intersect(c.ClientScreenRect());
  if (inside.Empty()) return;
  for (Control* child : c.children_) {
    if (child->visible_) PaintTree(*child, screen, inside);
  }
}

Control* Window::HitTest(Control& c, int x, int y) {
  if (!c.ClientScreenRect().Contains(x, y)) return nullptr;
  // Children are searched from last to first, so the one painted on top is found first.
  for (auto it = c.children_.rbegin(); it != c.children_.rend(); ++it) {
    Control* child = *it;
    if (!child->visible_ || !child->ScreenRect().Contains(x, y)) continue;
    Control* deeper = HitTest(*child, x, y);
    // A point on a child's frame but outside its client area hits that child itself.
    return deeper != nullptr ? deeper : child;
  }
  return nullptr;
}

void Window::Forget(const Control* c) {
  // Both pointers are cleared so input is never sent to a control that has gone.
  if (focus_ == c) focus_ = nullptr;
  if (captured_ == c) captured_ = nullptr;
}

void Window::SetFocus(Control* c) {
  if (c == focus_) return;
  Control* old = focus_;
  // focus_ changes before the calls, so Focus() already reports the new control while the old one
  // loses focus first.
  focus_ = c;
  if (old != nullptr) old->FocusChanged(false);
  if (c != nullptr) c->FocusChanged(true);
}

void Window::OnMouseDown(int x, int y, bool shift) {
  if (menu_.MouseDown(x, y, text_)) {
    // From here until release, moves and the release go to the menu.
    menuHasMouse_ = true;
    return;
  }
  Control* target = HitTest(*this, x, y);
  SetFocus(target != nullptr && target->WantsFocus() ? target : nullptr);
  // Capture is taken even by a control that does not want focus; coordinates are made relative to
  // its screen rectangle.
  captured_ = target;
  if (target != nullptr) {
    const Rect r = target->ScreenRect();
    target->MouseDown(x - r.x, y - r.y, shift);
  }
}

int Window::HoleAt(int x, int y) const {
  if (menuHasMouse_ || menu_.Open() || !holeAt) return 0;
  return holeAt(x, y);
}

void Window::OnMouseMove(int x, int y, bool buttonDown) {
  if (menuHasMouse_ || menu_.Open()) {
    menu_.MouseMove(x, y, text_);
    return;
  }
  if (captured_ != nullptr && buttonDown) {
    // Moves without the button down reach no control.
    const Rect r = captured_->ScreenRect();
    captured_->MouseDrag(x - r.x, y - r.y);
  }
}

void Window::OnMouseUp(int x, int y) {
  if (menuHasMouse_) {
    menuHasMouse_ = false;
    menu_.MouseUp(x, y, text_);
    return;
  }
  if (captured_ != nullptr) {
    Control* c = captured_;
    // Capture is cleared before MouseUp runs.
    captured_ = nullptr;
    const Rect r = c->ScreenRect();
    c->MouseUp(x - r.x, y - r.y);
  }
}

void Window::OnKeyDown(const KeyEvent& key) {
  if (keyFilter && keyFilter(key)) return;
  if (menu_.KeyDown(key)) return;
  // A hidden focused control gets no keys.
  if (focus_ != nullptr && focus_->Shown() && focus_->KeyDown(key)) return;
  if (onUnusedKey) onUnusedKey(key);
}

void Window::OnTextInput(std::string_view utf8) {
  // While the menu takes keys, typed text is dropped.
  if (menu_.KeyboardMode()) return;
  if (focus_ != nullptr && focus_->Shown()) focus_->TextInput(utf8);
}

}  // namespace tolvek
