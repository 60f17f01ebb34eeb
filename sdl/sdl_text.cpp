/*
 * Turns UTF-8 text into 8-bit coverage masks with SDL_ttf, always in the one face chosen at
 * construction. Fonts are opened on first use and kept by rounded pixel size and boldness,
 * failures included. Finished masks go into one of two recent-text caches, chosen by whether the
 * ink below the line is kept. SDL_ttf is started only when a font file was found, so with no font
 * every Render returns an empty mask while LineHeight still answers from the point size.
 */
#include "sdl/sdl_text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/error_line.h"

namespace tolvek {

SdlTextRasterizer::SdlTextRasterizer() : SdlTextRasterizer(FindGameFont()) {}

SdlTextRasterizer::SdlTextRasterizer(FontChoice face) : face_(std::move(face)) {
  // With no file, ttfReady_ stays false, so Open always returns null and nothing is drawn.
  if (face_.file.empty()) return;
  ttfReady_ = TTF_Init() == 0;
  if (!ttfReady_) {
    Complain("fonts", std::string("the font library did not start (") + TTF_GetError() + "); text is not drawn");
  }
}

SdlTextRasterizer::~SdlTextRasterizer() {
  for (auto& [key, font] : fonts_) {
    if (font != nullptr) TTF_CloseFont(font);
  }
  // TTF_Quit only balances a TTF_Init that succeeded.
  if (ttfReady_) TTF_Quit();
}

int SdlTextRasterizer::PixelSize(float points) {
  // For example, 9 pt gives 9 * 96 / 72 = 12 pixels; 0.5 pt gives 0.67, which rounds to 1; zero or
  // negative sizes are also raised to 1.
  return std::max(1, static_cast<int>(std::lround(points * 96.0f / 72.0f)));
}

TTF_Font* SdlTextRasterizer::Open(const FontSpec& wanted) {
  if (!ttfReady_) return nullptr;
  // Keyed by the rounded pixel size, so 9 pt and 9.2 pt (12.27, rounded to 12) share one opened
  // font.
  const std::pair<int, bool> key{PixelSize(wanted.points), wanted.bold};
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  // Opened at 72 dpi, where the size in points equals the em height in pixels.
  TTF_Font* font = TTF_OpenFontIndex(face_.file.c_str(), key.first, face_.faceIndex);
  if (font == nullptr) {
    Complain("fonts", "cannot open " + face_.file + " at " + std::to_string(key.first) + " pixels (" + TTF_GetError() +
                          "); that text is not drawn");
  } else if (wanted.bold) {
    TTF_SetFontStyle(font, TTF_STYLE_BOLD);
  }
  // A failed open is kept as null too, so that size is complained about once and never retried.
  fonts_.emplace(key, font);
  return font;
}

int SdlTextRasterizer::LineHeight(const FontSpec& wanted) {
  TTF_Font* font = Open(wanted);
  // Ascent plus descent, no extra leading: printed lines sit close as on the old system.
  if (font != nullptr) return TTF_FontHeight(font);
  // With no font, the em height in pixels stands in for the line height.
  return PixelSize(wanted.points);
}

TextMask SdlTextRasterizer::Render(const FontSpec& wanted, std::string_view utf8) {
  TTF_Font* font = Open(wanted);
  if (font == nullptr || utf8.empty()) return TextMask{};
  const int pixels = PixelSize(wanted.points);
  // Whole-ink masks can be taller than cut ones for the same text, so each kind has its own cache.
  RecentTextMasks& recent = wanted.inkBelowLine ? recentWholeInk_ : recent_;
  if (const TextMask* kept = recent.Find(pixels, wanted.bold, utf8)) return *kept;
  return recent.Keep(pixels, wanted.bold, utf8, Draw(font, utf8, wanted.inkBelowLine));
}

TextMask SdlTextRasterizer::Draw(TTF_Font* font, std::string_view utf8, bool inkBelowLine) {
  TextMask mask;
  const std::string text(utf8);
  // Drawn in opaque white, so only the alpha channel carries the coverage.
  SDL_Surface* drawn = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
  if (drawn == nullptr) return mask;
  // The blended text comes as 32-bit ARGB; anything else is converted first.
  SDL_Surface* argb = drawn->format->format == SDL_PIXELFORMAT_ARGB8888
                          ? drawn
                          : SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_ARGB8888, 0);
  // The original is freed here only when conversion made a new surface; otherwise it is freed as
  // argb further down.
  if (argb != drawn) SDL_FreeSurface(drawn);
  if (argb == nullptr) return mask;

  mask.width = argb->w;
  // Cut at the line's height, as the game's lines always were, unless the whole ink is wanted.
  mask.height = inkBelowLine ? std::max(argb->h, TTF_FontHeight(font)) : TTF_FontHeight(font);
  // Zero-filled, so rows below the drawn surface (when the mask is taller) stay uncovered.
  mask.coverage.assign(static_cast<size_t>(mask.width) * static_cast<size_t>(mask.height), 0);
  SDL_LockSurface(argb);
  const int rows = std::min(argb->h, mask.height);
  for (int y = 0; y < rows; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
    uint8_t* to = mask.coverage.data() + static_cast<size_t>(y) * static_cast<size_t>(mask.width);
    // In ARGB8888 the top byte of each word is alpha, which is the coverage.
    for (int x = 0; x < mask.width; ++x) to[x] = static_cast<uint8_t>(row[x] >> 24);
  }
  SDL_UnlockSurface(argb);
  SDL_FreeSurface(argb);
  return mask;
}

}  // namespace tolvek
