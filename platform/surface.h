#pragma once
// A block of RGB565 pixels: the drawing area of a picture, a loaded image, the composed screen.
#include <cstdint>
#include <vector>

namespace tolvek {

struct Surface565 {
  int width = 0;
  int height = 0;
  std::vector<uint16_t> pixels;  // row-major, width * height

  Surface565() = default;
  Surface565(int w, int h, uint16_t fill = 0)
      : width(w), height(h), pixels(static_cast<size_t>(w > 0 && h > 0 ? w * h : 0), fill) {}
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  uint16_t At(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
  void Set(int x, int y, uint16_t v) { pixels[static_cast<size_t>(y * width + x)] = v; }
  void Fill(uint16_t v) { pixels.assign(pixels.size(), v); }
};

}  // namespace tolvek
