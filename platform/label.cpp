#include "platform/label.h"

#include <algorithm>
#include <utility>

#include "platform/text_fit.h"

namespace tolvek {

void Label::Change() {
  if (autoSize_) Fit();
  Invalidate();
}

void Label::SetCaption(std::string caption) {
  if (caption == caption_) return;
  caption_ = std::move(caption);
  Change();
}

void Label::SetForeColor(Rgb c) {
  if (c == fore_) return;
  fore_ = c;
  Invalidate();
}

void Label::SetBackColor(Rgb c) {
  if (c == back_) return;
  back_ = c;
  if (!transparent_) Invalidate();
}

void Label::SetFont(const FontSpec& font) {
  if (font == font_) return;
  font_ = font;
  Change();
}

void Label::SetBorderSingle(bool on) {
  if (on == border_) return;
  border_ = on;
  Change();
}

void Label::SetTransparent(bool on) {
  if (on == transparent_) return;
  transparent_ = on;
  Invalidate();
}

void Label::SetAlignment(Align a) {
  if (a == align_) return;
  align_ = a;
  Invalidate();
}

void Label::SetAutoSize(bool on) {
  if (on == autoSize_) return;
  autoSize_ = on;
  if (on) Fit();
}

void Label::SetFitToBox(bool on) {
  if (on == fitToBox_) return;
  fitToBox_ = on;
  Invalidate();
}

FontSpec Label::DrawnFont(TextRasterizer* text) {
  if (!fitToBox_ || text == nullptr) return font_;
  const int b = BorderWidth();
  const int w = Width() - 2 * b, h = Height() - 2 * b;
  Fitted& f = fitted_;
  if (f.text == text && f.caption == caption_ && f.asked == font_ && f.width == w && f.height == h &&
      f.align == align_) {
    return f.font;
  }
  const Align align = align_;
  FittedText fitted = FitText(text, font_, caption_, w, h, [align, w](int textWidth) {
    if (align == Align::Right) return w - textWidth;
    if (align == Align::Center) return (w - textWidth) / 2;
    return 0;
  });
  f = Fitted{caption_, font_, w, h, align_, text, fitted.font, std::move(fitted.mask)};
  return f.font;
}

void Label::Attached() {
  if (autoSize_) Fit();
}

// Sizing to the text needs the window's text service; until the label is in a window it
// keeps its size and fits itself when it joins one.
void Label::Fit() {
  TextRasterizer* text = Text();
  if (text == nullptr) return;
  const TextMask& mask = rendered_.Get(text, font_, caption_);
  const int b = BorderWidth();
  const int height = std::max(mask.height, text->LineHeight(font_));
  // Mended [text-fits]: a bold face may ink the very last column of its advance; the label keeps one
  // clear column after the ink so the border does not eat the final letter (SCORE's E).
  const InkExtent ink = InkOf(mask);
  const int width = ink.empty ? mask.width : std::max(mask.width, ink.right + 1);
  Move(Left(), Top(), width + 2 * b, height + 2 * b);
}

void Label::Paint(Surface565& screen, const Rect& clip, TextRasterizer* text) {
  const Rect outer = ScreenRect();
  const int b = BorderWidth();
  const Rect inner{outer.x + b, outer.y + b, outer.w - 2 * b, outer.h - 2 * b};
  if (!transparent_) FillRect(screen, inner, ToRgb565(back_), clip);
  // A thin single border, sunk into the window like the old static frame.
  if (border_) EdgeRing(screen, outer, classic::kShadow, classic::kHighlight, clip);

  // A fitted caption was rendered while it was fitted; others come from the cache.
  const FontSpec drawn = DrawnFont(text);
  const TextMask& mask = fitToBox_ && text != nullptr ? fitted_.mask : rendered_.Get(text, drawn, caption_);
  int x = inner.x;
  if (align_ == Align::Right) x = inner.x + inner.w - mask.width;
  if (align_ == Align::Center) x = inner.x + (inner.w - mask.width) / 2;
  BlendMask(screen, mask, x, inner.y, fore_, clip.Intersect(inner));
}

}  // namespace tolvek
