#pragma once
// Enlarges parts of the 640 x 480 screen into a 32-bit output picture (a desktop window's
// pixels) by nearest pixel, so that a frame that changed a caption and a few holes costs
// only those areas. Output pixel (ox, oy) inside the letterbox shows the screen pixel the
// mouse mapping gives for it, so what is clicked is what is seen.
#include <cstdint>
#include <vector>

#include "platform/control.h"
#include "platform/sdl/letterbox.h"
#include "platform/surface.h"

namespace tolvek {

class ScreenScaler {
 public:
  // `palette` gives the output word of each 16-bit screen pixel (65536 entries).
  ScreenScaler(const Letterbox& box, int outputWidth, int outputHeight, std::vector<uint32_t> palette);

  // The output area showing the screen rectangle `r` (empty when r is off the screen).
  Rect OutputRect(const Rect& r) const;
  // Draws screen rectangle `r` into the output (`pitch` in bytes); returns OutputRect(r).
  Rect Draw(const Surface565& screen, const Rect& r, uint32_t* output, int pitch) const;
  // Paints the bars around the screen's area black (`black` in the output's format).
  void DrawBars(uint32_t* output, int pitch, uint32_t black) const;

 private:
  Rect area_;
  int outputWidth_;
  int outputHeight_;
  int logicalWidth_;
  int logicalHeight_;
  std::vector<uint16_t> sourceX_;  // per output column of the area
  std::vector<uint16_t> sourceY_;  // per output row of the area
  std::vector<uint32_t> palette_;
};

}  // namespace tolvek
