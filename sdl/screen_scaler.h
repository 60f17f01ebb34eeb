#pragma once
// Upscales parts of the 640 x 480 screen into a 32-bit output picture (a window surface or an
// XImage), letterboxed, so that a frame that changed a caption and a few holes costs only those
// areas.
//
// Nearest: output pixel (ox, oy) inside the letterbox shows the screen pixel the mouse
// mapping gives for it, so what is clicked is what is seen.
// Intended [sharp-scaling]: the game starts in Sharp, so every game pixel keeps one size at any
// window size; Nearest and Integer are there for the program's options.
// Sharp: the screen is thought enlarged by the largest whole factor k with square pixels and
// that picture is then sampled at each output pixel's centre with linear mixing of its two
// nearest neighbours in each direction. Inside a screen pixel the neighbours are the same
// pixel, so it keeps its own colour; only the output pixels across the edge between two
// screen pixels mix them. At a whole factor every sample falls on a pixel's centre and the
// result is exactly Nearest. Mixing works on each byte of the output word on its own (any
// format of four 8-bit channels), rounding to nearest: (a * (256 - w) + b * w + 128) / 256.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/color.h"
#include "platform/control.h"
#include "platform/scale_mode.h"
#include "platform/surface.h"
#include "sdl/letterbox.h"

namespace tolvek {

// The output word of every 16-bit screen pixel (65536 entries), given the output's own word for
// a colour: what a scaler is made with.
std::vector<uint32_t> ColourTable(const std::function<uint32_t(Rgb)>& outputWord);

class ScreenScaler {
 public:
  // `palette` gives the output word of each 16-bit screen pixel (65536 entries). Integer
  // places the area by whole factors (the letterbox must have been made so) and draws Nearest.
  ScreenScaler(const Letterbox& box, int outputWidth, int outputHeight, std::vector<uint32_t> palette,
               ScaleMode mode = ScaleMode::Nearest);

  // The output area showing the screen rectangle `r` (empty when r is off the screen): with
  // Sharp, every output pixel whose colour takes any part of r.
  Rect OutputRect(const Rect& r) const;
  // Draws screen rectangle `r` into the output (`pitch` in bytes); returns OutputRect(r).
  Rect Draw(const Surface565& screen, const Rect& r, uint32_t* output, int pitch) const;
  // Paints the bars around the screen's area black (`black` in the output's format).
  void DrawBars(uint32_t* output, int pitch, uint32_t black) const;
  // A frame's drawing: with `whole`, or when `changed` is the whole screen, the bars and the
  // whole screen (the output's whole area comes back); otherwise each of the `changed` screen
  // areas. Returns the output areas drawn.
  std::vector<Rect> DrawFrame(const Surface565& screen, const std::vector<Rect>& changed, bool whole, uint32_t* output,
                              int pitch, uint32_t black) const;

 private:
  // One output column (or row) in Sharp: the two screen pixels it mixes and the second's
  // weight in 256ths (0: the first alone).
  struct Tap {
    uint16_t first = 0;
    uint16_t second = 0;
    uint16_t weight = 0;
  };
  static std::vector<Tap> Taps(int outSize, int inSize, int factor);
  // For each screen pixel, the first and one past the last output offset whose taps use it.
  static void Reach(const std::vector<Tap>& taps, int inSize, std::vector<int>& first, std::vector<int>& end);
  void DrawSharp(const Surface565& screen, const Rect& out, uint32_t* output, int pitch) const;

  Rect area_;
  int outputWidth_;
  int outputHeight_;
  int logicalWidth_;
  int logicalHeight_;
  ScaleMode mode_;
  std::vector<uint16_t> sourceX_;  // per output column of the area (Nearest)
  std::vector<uint16_t> sourceY_;  // per output row of the area (Nearest)
  std::vector<Tap> tapX_, tapY_;   // per output column / row of the area (Sharp)
  std::vector<int> reachX0_, reachX1_, reachY0_, reachY1_;
  std::vector<uint32_t> palette_;
  // Working rows of DrawSharp: a screen row's colours and two screen rows enlarged across.
  mutable std::vector<uint32_t> colours_;
  mutable std::vector<uint32_t> widened_[2];
  mutable int widenedRow_[2] = {-1, -1};
};

}  // namespace tolvek
