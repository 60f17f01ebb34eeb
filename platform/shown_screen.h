#pragma once
// What the display last showed of the screen, so that only pixels that really differ are
// upscaled and presented. A control that repaints its whole box each frame (the time caption,
// a hole whose mole moves a little) often changes a small part of it: each dirty rectangle is
// shrunk to the smallest rectangle holding the pixels that differ from what is shown, and one
// that changed nothing is dropped.
#include <vector>

#include "platform/control.h"
#include "platform/surface.h"

namespace tolvek {

class ShownScreen {
 public:
  // The display's picture was lost or never drawn (a new window, a resize, an expose): the
  // next call gives the whole screen.
  void Forget() { known_ = false; }

  // The parts of `changed` (areas of `screen`) whose pixels differ from what was shown, each
  // as its smallest rectangle; afterwards what is shown is `screen`.
  std::vector<Rect> Changes(const Surface565& screen, const std::vector<Rect>& changed);

 private:
  Surface565 shown_;
  bool known_ = false;
};

}  // namespace tolvek
