#pragma once
// A push button with a caption; a click (press and release inside) calls onClick.
#include <functional>
#include <string>

#include "platform/control.h"
#include "platform/text_rasterizer.h"

namespace tolvek {

class Button : public Control {
 public:
  void SetCaption(std::string caption);
  const std::string& Caption() const { return caption_; }
  void SetFont(const FontSpec& font);
  std::function<void()> onClick;

  void Paint(Surface565& screen, const Rect& clip, TextRasterizer* text) override;
  bool MouseDown(int x, int y, bool shift) override;
  bool MouseUp(int x, int y) override;

 private:
  std::string caption_;
  FontSpec font_;
  bool pressed_ = false;
};

}  // namespace tolvek
