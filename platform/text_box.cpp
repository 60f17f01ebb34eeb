/*
 * Holds the text as UTF-8 bytes, with the caret and the selection anchor as byte offsets. It
 * caches the pixel x of every character boundary, found by rendering each prefix of the text.
 * Edits and font changes clear that cache through Edited, and Paint and OffsetAt measure again
 * lazily, also when given a different rasterizer. Paint scrolls sideways to keep the caret in
 * view, draws the selection with its colours swapped and inverts a one-pixel caret. Key and mouse
 * handlers move by character boundaries, so the caret never splits a multi-byte character.
 */
#include "platform/text_box.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <utility>

#include "platform/drawing.h"
#include "platform/text_fit.h"

namespace tolvek {

namespace {

// UTF-8 continuation bytes have 10 as their top two bits.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Example: with a two-byte character at offsets 1 and 2, a call at 3 backs over the continuation
// byte at 2 and returns 1.
size_t PrevBoundary(const std::string& s, size_t at) {
  if (at == 0) return 0;
  --at;
  while (at > 0 && IsContinuation(s[at])) --at;
  return at;
}

// At or past the end, this returns the text's size.
size_t NextBoundary(const std::string& s, size_t at) {
  if (at >= s.size()) return s.size();
  ++at;
  while (at < s.size() && IsContinuation(s[at])) ++at;
  return at;
}

// Everything left of x, or right of it, as a clip rectangle.
Rect LeftOf(int x) { return Rect{INT_MIN / 4, INT_MIN / 4, x - INT_MIN / 4, INT_MAX / 2}; }
// LeftOf's width is x - INT_MIN/4, so its right edge is exactly x. The two clips therefore meet at
// x without overlapping.
Rect RightOf(int x) { return Rect{x, INT_MIN / 4, INT_MAX / 4, INT_MAX / 2}; }

}  // namespace

// Only the measurement is cleared; scroll_ stays and is corrected at the next paint.
void TextBox::Edited() {
  measured_ = false;
  Invalidate();
}

// As a classic text box does, new text is shown from its start with the caret before it, so a
// code longer than the box shows its first digits.
void TextBox::SetText(std::string text) {
  text_ = std::move(text);
  caret_ = anchor_ = 0;
  Edited();
}

void TextBox::SetForeColor(Rgb c) {
  fore_ = c;
  Invalidate();
}

void TextBox::SetBackColor(Rgb c) {
  back_ = c;
  Invalidate();
}

void TextBox::SetFont(const FontSpec& font) {
  font_ = font;
  // Setting drawnFont_ here lets DrawnFont answer before a paint. Measure replaces it with the
  // fitted size when fitting is on.
  drawnFont_ = font;
  Edited();
}

void TextBox::SetBorder(bool on) {
  border_ = on;
  Invalidate();
}

void TextBox::SetFitToBox(bool on) {
  fitToBox_ = on;
  Edited();
}

// Two pixels, one for each ring of the sunken border drawn in Paint.
int TextBox::ClientInset() const { return border_ ? 2 : 0; }

std::string TextBox::SelectedText() const { return text_.substr(SelStart(), SelEnd() - SelStart()); }

void TextBox::SelectAll() {
  anchor_ = 0;
  caret_ = text_.size();
  Invalidate();
}

void TextBox::Measure(TextRasterizer* text) {
  // The widths come from the rasterizer, so measurements made with another one are stale.
  if (measured_ && measuredWith_ == text) return;
  stops_.clear();
  stopX_.clear();
  const Rect inner = ClientScreenRect();
  // The fit width leaves the margin on both sides.
  drawnFont_ = fitToBox_ ? FittedFont(text, font_, text_, inner.w - 2 * kMargin, inner.h) : font_;
  // A stop is recorded for every boundary, including 0 and the text's size, so stops_ is ascending
  // and never empty. XOf's binary search and Paint's stopX_.back() rely on both. Example: "ab"
  // gives stops 0, 1 and 2. Each x is the width of the whole rendered prefix, and all are 0
  // without a rasterizer.
  for (size_t at = 0;; at = NextBoundary(text_, at)) {
    stops_.push_back(at);
    stopX_.push_back(text != nullptr && at > 0 ? text->Render(drawnFont_, std::string_view(text_).substr(0, at)).width
                                               : 0);
    if (at >= text_.size()) break;
  }
  lineHeight_ = text != nullptr ? text->LineHeight(drawnFont_) : 0;
  measuredWith_ = text;
  measured_ = true;
}

int TextBox::XOf(size_t offset) const {
  // Caret and selection ends lie on boundaries, so lower_bound finds the exact stop. An offset
  // past the end gets the last x.
  const auto it = std::lower_bound(stops_.begin(), stops_.end(), offset);
  if (it == stops_.end()) return stopX_.empty() ? 0 : stopX_.back();
  return stopX_[static_cast<size_t>(it - stops_.begin())];
}

size_t TextBox::OffsetAt(int x) {
  Measure(Control::Text());
  // The border inset and margin are subtracted and the scroll added. Example: with the border on
  // and scroll 0, x = 10 becomes 10 - 2 - 1 = 7.
  const int local = x - ClientInset() - kMargin + scroll_;
  size_t best = 0;
  int bestDistance = INT_MAX;
  for (size_t i = 0; i < stops_.size(); ++i) {
    // The strict < keeps the earlier stop on a tie, so a click exactly between two boundaries goes
    // to the left one.
    const int distance = std::abs(stopX_[i] - local);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = stops_[i];
    }
  }
  return best;
}

void TextBox::MoveCaret(size_t to, bool extend) {
  // The offset is clamped to the text's length but not snapped to a boundary, so callers must pass
  // boundaries.
  caret_ = std::min(to, text_.size());
  if (!extend) anchor_ = caret_;
  Invalidate();
}

void TextBox::ReplaceSelection(std::string_view with) {
  const size_t start = SelStart();
  text_.replace(start, SelEnd() - start, with);
  // Afterwards the caret sits after the inserted text and nothing is selected.
  caret_ = anchor_ = start + with.size();
  Edited();
}

void TextBox::Paint(Surface565& screen, const Rect& clip, TextRasterizer* text) {
  Measure(text);
  const Rect outer = ScreenRect();
  const Rect inner = ClientScreenRect();
  FillRect(screen, inner, ToRgb565(back_), clip);
  if (border_) {  // the sunken frame of an edit field
    EdgeRing(screen, outer, classic::kShadow, classic::kHighlight, clip);
    EdgeRing(screen, Rect{outer.x + 1, outer.y + 1, outer.w - 2, outer.h - 2}, classic::kDarkShadow, classic::kFace,
             clip);
  }

  // Scroll just enough to keep the caret inside the visible width.
  const int visible = std::max(1, inner.w - 2 * kMargin);
  const int caretX = XOf(caret_);
  // When the whole text fits, the scroll resets so that short text stays at the left. Example:
  // with 100 pixels visible and the caret at 150, the next line sets the scroll to 51, so the
  // caret is drawn at 99.
  if (stopX_.back() < visible) scroll_ = 0;
  if (caretX - scroll_ > visible - 1) scroll_ = caretX - visible + 1;
  if (caretX - scroll_ < 0) scroll_ = caretX;

  const Rect textClip = clip.Intersect(inner);
  const int originX = inner.x + kMargin - scroll_;
  const TextMask& mask = rendered_.Get(text, drawnFont_, text_);
  const int x0 = originX + XOf(SelStart()), x1 = originX + XOf(SelEnd());
  if (x1 > x0) {  // the selection: the colours swap places
    const Rect band{x0, inner.y, x1 - x0, inner.h};
    FillRect(screen, band, ToRgb565(fore_), textClip);
    BlendMask(screen, mask, originX, inner.y, back_, textClip.Intersect(band));
  }
  // The text is drawn in three clipped bands: left of the selection, inside it in the background
  // colour, and right of it. With no selection x0 equals x1, so the two outer bands cover
  // everything.
  BlendMask(screen, mask, originX, inner.y, fore_, textClip.Intersect(LeftOf(x0)));
  BlendMask(screen, mask, originX, inner.y, fore_, textClip.Intersect(RightOf(std::max(x0, x1))));

  if (focused_) {  // the caret, inverted so it shows on the text colour and the background alike
    const int height = lineHeight_ > 0 ? std::min(lineHeight_, inner.h) : inner.h;
    // The caret is also clipped to the screen's bounds, because the pixel reads and writes below
    // do not check them.
    const Rect caret = Rect{originX + caretX, inner.y, 1, height}.Intersect(textClip).Intersect(Bounds(screen));
    for (int y = caret.y; y < caret.y + caret.h; ++y) {
      // A bitwise NOT inverts every RGB565 channel, so the caret contrasts with both colours.
      for (int x = caret.x; x < caret.x + caret.w; ++x) screen.Set(x, y, static_cast<uint16_t>(~screen.At(x, y)));
    }
  }
}

bool TextBox::MouseDown(int x, int y, bool shift) {
  (void)y;
  // With Shift held the existing anchor stays, so the click extends the selection.
  MoveCaret(OffsetAt(x), shift);
  return true;
}

bool TextBox::MouseDrag(int x, int y) {
  (void)y;
  MoveCaret(OffsetAt(x), true);
  return true;
}

bool TextBox::MouseUp(int, int) { return true; }

bool TextBox::KeyDown(const KeyEvent& key) {
  // Ctrl with Alt, and Ctrl with any other letter, fall through to the editing keys below.
  if (key.ctrl && !key.alt) {
    switch (key.key) {
      case Key::A:
        SelectAll();
        return true;
      case Key::C:
        // Copies only a real selection; with nothing selected the clipboard is left alone.
        if (SelEnd() > SelStart() && copyToClipboard) copyToClipboard(SelectedText());
        return true;
      case Key::X:
        if (SelEnd() > SelStart()) {
          if (copyToClipboard) copyToClipboard(SelectedText());
          ReplaceSelection({});
        }
        return true;
      default:
        break;
    }
  }
  const bool selected = SelEnd() > SelStart();
  switch (key.key) {
    case Key::Left:
      // With a selection and no Shift, Left collapses the selection to its start instead of moving
      // the caret.
      if (selected && !key.shift) {
        MoveCaret(SelStart(), false);
      } else {
        MoveCaret(PrevBoundary(text_, caret_), key.shift);
      }
      return true;
    case Key::Right:
      if (selected && !key.shift) {
        MoveCaret(SelEnd(), false);
      } else {
        MoveCaret(NextBoundary(text_, caret_), key.shift);
      }
      return true;
    case Key::Home:
      MoveCaret(0, key.shift);
      return true;
    case Key::End:
      MoveCaret(text_.size(), key.shift);
      return true;
    case Key::Backspace:
      // With nothing selected, Backspace first selects the previous character and then deletes the
      // selection. At offset 0 nothing is removed, but Edited still repaints.
      if (!selected) anchor_ = PrevBoundary(text_, caret_);
      ReplaceSelection({});
      return true;
    case Key::Delete:
      if (!selected) anchor_ = NextBoundary(text_, caret_);
      ReplaceSelection({});
      return true;
    // Returning false lets the window use keys the box does not handle.
    default:
      return false;
  }
}

bool TextBox::TextInput(std::string_view utf8) {
  std::string typed;
  for (char c : utf8) {
    // Line breaks are dropped, not turned into spaces: "12\n34" becomes "1234".
    if (c != '\n' && c != '\r') typed.push_back(c);  // one line only
  }
  ReplaceSelection(typed);
  return true;
}

void TextBox::FocusChanged(bool focused) {
  // A repeated notification does not repaint.
  if (focused == focused_) return;
  focused_ = focused;
  Invalidate();
}

}  // namespace tolvek
