#pragma once
// Colours: the game names them as 8-bit (red, green, blue); the screen keeps them in
// 16-bit RGB565, as the old 640 x 480 x 16 display mode did.
#include <cstdint>

namespace tolvek {

struct Rgb {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  constexpr bool operator==(const Rgb&) const = default;
};

constexpr uint16_t ToRgb565(Rgb c) {
  return static_cast<uint16_t>(((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3));
}

// Expands with bit replication, so 0 stays 0 and 0xFFFF becomes (255, 255, 255).
constexpr Rgb FromRgb565(uint16_t p) {
  const uint8_t r5 = (p >> 11) & 0x1F, g6 = (p >> 5) & 0x3F, b5 = p & 0x1F;
  return Rgb{static_cast<uint8_t>((r5 << 3) | (r5 >> 2)), static_cast<uint8_t>((g6 << 2) | (g6 >> 4)),
             static_cast<uint8_t>((b5 << 3) | (b5 >> 2))};
}

}  // namespace tolvek
