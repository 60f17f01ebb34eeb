#pragma once
// A label: a caption in a font and colour, optionally with a single border, transparent or
// on its own background, left/right/centre aligned, optionally sizing itself to its text.
#include <string>

#include "platform/color.h"
#include "platform/control.h"
#include "platform/drawing.h"
#include "platform/text_rasterizer.h"

namespace tolvek {

enum class Align { Left, Right, Center };

class Label : public Control {
 public:
  void SetCaption(std::string caption);
  const std::string& Caption() const { return caption_; }
  void SetForeColor(Rgb c);
  Rgb ForeColor() const { return fore_; }
  void SetBackColor(Rgb c);
  void SetFont(const FontSpec& font);
  const FontSpec& Font() const { return font_; }
  void SetBorderSingle(bool on);
  void SetTransparent(bool on);
  void SetAlignment(Align a);
  void SetAutoSize(bool on);  // resizes to the caption's text (plus border) when the caption or font changes
  // Draws the caption smaller, a pixel size at a time, when its ink would pass the label's
  // inside edges in the font asked for (a face wider than the one the box was made for).
  void SetFitToBox(bool on);
  // The font the caption is drawn in: Font(), or a smaller size of it when fitting.
  FontSpec DrawnFont(TextRasterizer* text);

  void Paint(Surface565& screen, const Rect& clip, TextRasterizer* text) override;

 protected:
  void Attached() override;

 private:
  int BorderWidth() const { return border_ ? 1 : 0; }
  void Fit();
  void Change();  // repaint, and refit when sizing to the text
  CachedText rendered_;
  std::string caption_;
  Rgb fore_{0, 0, 0};
  Rgb back_{192, 192, 192};
  FontSpec font_;
  bool border_ = false;
  bool transparent_ = false;
  Align align_ = Align::Left;
  bool autoSize_ = false;
  bool fitToBox_ = false;
  // The last fitted font and what it was fitted for.
  struct Fitted {
    std::string caption;
    FontSpec asked;
    int width = -1, height = -1;
    Align align = Align::Left;
    TextRasterizer* text = nullptr;
    FontSpec font;
    TextMask mask;  // the caption in `font`, drawn as it is
  } fitted_;
};

}  // namespace tolvek
