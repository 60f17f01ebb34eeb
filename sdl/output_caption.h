#pragma once
// A short caption laid over the upscaled picture in the output stage, where the letterbox bars are
// drawn: white text on a dark, see-through box in the output's bottom right corner. It is
// never part of the game's 640 x 480 screen, so the game's frames, and what the game compares
// and records, stay exactly as they are; only the desktop's copy of the picture carries it.
//
// Intended [full-screen-hint]: for four seconds after the window opens full screen, or
// Alt+Enter makes it so, this caption says how to get a window (SdlHost shows and ends it).
//
// Its colours are greys, the same value in every channel, so it is mixed into the output's
// words byte by byte whatever their channel order.
#include <cstdint>
#include <vector>

#include "platform/control.h"
#include "platform/text_rasterizer.h"

namespace tolvek {

class OutputCaption {
 public:
  static constexpr int kPadding = 8;       // between the text and the box's edge
  static constexpr int kMargin = 8;        // between the box and the output's edges
  static constexpr int kBoxOpacity = 176;  // of 255: the picture under the box is darkened to about a third

  OutputCaption() = default;
  explicit OutputCaption(const TextMask& text);

  bool Empty() const { return width_ == 0; }
  // The box on an output of the given size: its bottom right corner kMargin from the output's.
  Rect Area(int outputWidth, int outputHeight) const;
  // Lays the caption over the parts of `drawn` (output areas just drawn afresh) it covers.
  // `output` is the output's 32-bit words, `pitch` bytes a row.
  void DrawOver(uint32_t* output, int pitch, int outputWidth, int outputHeight, const std::vector<Rect>& drawn) const;

 private:
  int width_ = 0;
  int height_ = 0;
  // Per box pixel: how much of the picture under it stays (of 256) and the grey added on top.
  std::vector<uint16_t> keep_;
  std::vector<uint8_t> add_;
};

}  // namespace tolvek
