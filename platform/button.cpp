#include "platform/button.h"

#include <utility>

namespace tolvek {

void Button::SetCaption(std::string caption) {
  if (caption == caption_) return;
  caption_ = std::move(caption);
  Invalidate();
}

void Button::SetFont(const FontSpec& font) {
  if (font == font_) return;
  font_ = font;
  Invalidate();
}

void Button::SetPressed(bool pressed) {
  if (pressed == pressed_) return;
  pressed_ = pressed;
  Invalidate();
}

void Button::Paint(Surface565& screen, const Rect& clip, TextRasterizer* text) {
  const Rect outer = ScreenRect();
  const Rect inner{outer.x + 1, outer.y + 1, outer.w - 2, outer.h - 2};
  FillRect(screen, outer, ToRgb565(classic::kFace), clip);
  if (pressed_) {  // pushed in: the light comes from the other side
    EdgeRing(screen, outer, classic::kBlack, classic::kHighlight, clip);
    EdgeRing(screen, inner, classic::kShadow, classic::kFace, clip);
  } else {
    EdgeRing(screen, outer, classic::kHighlight, classic::kBlack, clip);
    EdgeRing(screen, inner, classic::kFace, classic::kShadow, clip);
  }
  const TextMask& mask = rendered_.Get(text, font_, caption_);
  const int shift = pressed_ ? 1 : 0;  // the caption sinks with the button
  const int x = outer.x + (outer.w - mask.width) / 2 + shift;
  const int y = outer.y + (outer.h - mask.height) / 2 + shift;
  const Rect face{outer.x + 2, outer.y + 2, outer.w - 4, outer.h - 4};
  BlendMask(screen, mask, x, y, classic::kBlack, clip.Intersect(face));
}

bool Button::MouseDown(int, int, bool) {
  held_ = true;
  SetPressed(true);
  return true;
}

// While the button is held the pressed look follows the pointer, as with any push button.
bool Button::MouseDrag(int x, int y) {
  if (held_) SetPressed(Inside(x, y));
  return held_;
}

bool Button::MouseUp(int x, int y) {
  if (!held_) return false;
  held_ = false;
  SetPressed(false);
  if (Inside(x, y) && onClick) {
    const auto handler = onClick;  // the handler may replace onClick while it runs
    handler();
  }
  return true;
}

}  // namespace tolvek
