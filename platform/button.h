#pragma once
// A push button with a caption; a click (press and release inside) calls onClick.
#include <functional>
#include <string>

#include "platform/control.h"
#include "platform/drawing.h"
#include "platform/text_rasterizer.h"

namespace tolvek {

class Button : public Control {
 public:
  void SetCaption(std::string caption);
  const std::string& Caption() const { return caption_; }
  void SetFont(const FontSpec& font);
  const FontSpec& Font() const { return font_; }
  std::function<void()> onClick;

  void Paint(Surface565& screen, const Rect& clip, TextRasterizer* text) override;
  bool MouseDown(int x, int y, bool shift) override;
  bool MouseDrag(int x, int y) override;
  bool MouseUp(int x, int y) override;

 private:
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < Width() && y < Height(); }
  void SetPressed(bool pressed);
  CachedText rendered_;
  bool held_ = false;  // the mouse went down on the button and has not come up yet
  std::string caption_;
  FontSpec font_;
  bool pressed_ = false;
};

}  // namespace tolvek
