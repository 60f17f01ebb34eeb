#pragma once
// Reading back what a game window shows, whichever way the screen reaches it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/color.h"

namespace tolvek {

// The pixel at window (x, y) as a 16-bit screen colour.
inline uint16_t ShownPixel(SDL_Window* window, SDL_Renderer* renderer, int x, int y) {
  Uint8 r = 0, g = 0, b = 0;
  if (renderer != nullptr) {
    uint32_t argb = 0;
    const SDL_Rect one{x, y, 1, 1};
    EXPECT_EQ(SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &argb, 4), 0) << SDL_GetError();
    SDL_PixelFormat* format = SDL_AllocFormat(SDL_PIXELFORMAT_ARGB8888);
    SDL_GetRGB(argb, format, &r, &g, &b);
    SDL_FreeFormat(format);
  } else {
    SDL_Surface* s = SDL_GetWindowSurface(window);
    EXPECT_NE(s, nullptr) << SDL_GetError();
    if (s == nullptr) return 0;
    EXPECT_EQ(s->format->BytesPerPixel, 4);
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    SDL_GetRGB(row[x], s->format, &r, &g, &b);
  }
  return ToRgb565(Rgb{r, g, b});
}

}  // namespace tolvek
