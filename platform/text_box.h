#pragma once
// A single-line text box: click places the caret, drag or Shift+arrows select, Ctrl+A selects
// all, Ctrl+C copies the selection to the clipboard, typing and Backspace/Delete edit.
#include <functional>
#include <string>
#include <vector>

#include "platform/color.h"
#include "platform/control.h"
#include "platform/drawing.h"
#include "platform/text_rasterizer.h"

namespace tolvek {

class TextBox : public Control {
 public:
  void SetText(std::string text);  // shown from the start, caret before it, nothing selected
  const std::string& Text() const { return text_; }
  void SetForeColor(Rgb c);
  void SetBackColor(Rgb c);
  void SetFont(const FontSpec& font);
  void SetBorder(bool on);
  // Draws the text smaller, a pixel size at a time, when its ink would not fit the box's
  // inside width in the font asked for (a face wider than the one the box was made for).
  void SetFitToBox(bool on);
  // The font the text is drawn and measured in (the fitted one when fitting); valid after a paint.
  const FontSpec& DrawnFont() const { return drawnFont_; }
  std::string SelectedText() const;
  void SelectAll();

  // Where Ctrl+C puts the selection (the platform's clipboard).
  std::function<void(const std::string&)> copyToClipboard;

  int ClientInset() const override;
  void Paint(Surface565& screen, const Rect& clip, TextRasterizer* text) override;
  bool MouseDown(int x, int y, bool shift) override;
  bool MouseDrag(int x, int y) override;
  bool MouseUp(int x, int y) override;
  bool KeyDown(const KeyEvent& key) override;
  bool TextInput(std::string_view utf8) override;
  bool WantsFocus() const override { return true; }
  void FocusChanged(bool focused) override;

 private:
  static constexpr int kMargin = 1;  // blank pixels between the left edge and the text
  size_t OffsetAt(int x);            // byte offset of the character boundary nearest x
  // Byte offset of each character boundary and its x in the text, measured with `text`.
  void Measure(TextRasterizer* text);
  int XOf(size_t offset) const;
  size_t SelStart() const { return caret_ < anchor_ ? caret_ : anchor_; }
  size_t SelEnd() const { return caret_ < anchor_ ? anchor_ : caret_; }
  void MoveCaret(size_t to, bool extend);
  void ReplaceSelection(std::string_view with);
  void Edited();  // the text changed: measure again and repaint
  CachedText rendered_;
  std::vector<size_t> stops_;
  std::vector<int> stopX_;
  bool measured_ = false;
  TextRasterizer* measuredWith_ = nullptr;
  int lineHeight_ = 0;
  int scroll_ = 0;  // pixels of text scrolled out at the left to keep the caret in view
  std::string text_;
  Rgb fore_{0, 0, 0};
  Rgb back_{255, 255, 255};
  FontSpec font_;
  FontSpec drawnFont_;
  bool fitToBox_ = false;
  bool border_ = true;
  bool focused_ = false;
  size_t caret_ = 0;   // byte offsets on UTF-8 character boundaries
  size_t anchor_ = 0;  // selection is [min(anchor, caret), max(...))
};

}  // namespace tolvek
