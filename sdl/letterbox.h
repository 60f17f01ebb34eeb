#pragma once
// The letterbox: where the 640 x 480 logical screen lies on a larger (or smaller) output,
// scaled as large as fits with its aspect ratio kept (or, asked for integer scaling, by the
// largest whole factor that fits), centred, black bars filling the rest.
#include "platform/control.h"

namespace tolvek {

struct LogicalPoint {
  int x = 0;
  int y = 0;
  bool inside = false;  // false in the black bars (x, y then lie beyond the screen's edges)
};

class Letterbox {
 public:
  Letterbox(int outputWidth, int outputHeight, int logicalWidth, int logicalHeight, bool wholeFactors = false);

  // The screen's area on the output.
  const Rect& Area() const { return area_; }
  int LogicalWidth() const { return logicalWidth_; }
  int LogicalHeight() const { return logicalHeight_; }
  // An output point back on the logical screen (rounded down to the pixel it falls in).
  LogicalPoint ToLogical(int outputX, int outputY) const;
  // A point given as fractions (0 to 1) of the output's width and height, as touch screens
  // report fingers, back on the logical screen.
  LogicalPoint FromFraction(float fx, float fy) const;

 private:
  Rect area_;
  int outputWidth_;
  int outputHeight_;
  int logicalWidth_;
  int logicalHeight_;
};

}  // namespace tolvek
