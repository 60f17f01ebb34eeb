/*
 * Opens the game window with a renderer (hardware first, software if that fails) and keeps one
 * streaming RGB565 texture the size of the logical screen. Each Present uploads only the changed
 * rectangles into that texture, then stretches the whole texture into the letterboxed area of the
 * renderer's output. If the window or renderer cannot be made, Create returns null. If only the
 * texture fails, the presenter still exists and Present does nothing until RecreateTexture
 * succeeds.
 */
#include "platform/sdl/sdl_presenter.h"

#include <SDL.h>

#include <cstdio>

#include "platform/window.h"

namespace tolvek {
namespace {

constexpr int kWidth = Window::kScreenWidth;
constexpr int kHeight = Window::kScreenHeight;

// Streaming access lets Present overwrite sub-rectangles every frame. The texture's format matches
// Surface565, so rows upload without conversion.
SDL_Texture* MakeScreenTexture(SDL_Renderer* renderer) {
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight);
  if (texture == nullptr) {
    std::fprintf(stderr, "tolvek: display: cannot make the screen's texture (%s); the window stays black\n",
                 SDL_GetError());
  }
  return texture;
}

}  // namespace

std::unique_ptr<SdlPresenter> SdlPresenter::Create(bool fullScreen) {
  std::unique_ptr<SdlPresenter> p(new SdlPresenter());
  // Desktop full screen takes the desktop's current resolution instead of changing the display
  // mode.
  const Uint32 flags = fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
  p->window_ = SDL_CreateWindow("Tolvek", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight, flags);
  if (p->window_ == nullptr) {
    std::fprintf(stderr, "tolvek: display: cannot open the game window (%s); nothing can be shown\n", SDL_GetError());
    return nullptr;
  }
  // A hardware renderer when there is one; the software one draws the same, only slower.
  p->renderer_ = SDL_CreateRenderer(p->window_, -1, SDL_RENDERER_ACCELERATED);
  // True only when the first, hardware request succeeded; the software fallback leaves it false.
  p->accelerated_ = p->renderer_ != nullptr;
  if (p->renderer_ == nullptr) p->renderer_ = SDL_CreateRenderer(p->window_, -1, SDL_RENDERER_SOFTWARE);
  if (p->renderer_ == nullptr) {
    std::fprintf(stderr, "tolvek: display: cannot draw into the game window (%s); nothing can be shown\n",
                 SDL_GetError());
    return nullptr;
  }
  // No null check here: a missing texture still yields a usable presenter whose window stays
  // black.
  p->texture_ = MakeScreenTexture(p->renderer_);
  return p;
}

// Resources are freed in reverse order of creation: the texture before its renderer, the renderer
// before its window. Create's early returns rely on this when the unique_ptr destroys a half-built
// presenter.
SdlPresenter::~SdlPresenter() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
}

// The new texture holds no picture, so only rectangles presented after this call will show.
void SdlPresenter::RecreateTexture() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  texture_ = MakeScreenTexture(renderer_);
}

Letterbox SdlPresenter::WindowLetterbox() const {
  int w = kWidth, h = kHeight;
  SDL_GetWindowSize(window_, &w, &h);
  return Letterbox(w, h, kWidth, kHeight);
}

// On high-DPI displays the output can have more pixels than the window has coordinates. Drawing
// needs output pixels, while mouse mapping needs window coordinates.
Letterbox SdlPresenter::OutputLetterbox() const {
  int w = kWidth, h = kHeight;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return Letterbox(w, h, kWidth, kHeight);
}

void SdlPresenter::Present(const Surface565& screen, const std::vector<Rect>& changed) {
  // A screen of another size would make the row arithmetic below read the wrong pixels, so it is
  // ignored outright.
  if (texture_ == nullptr || screen.width != kWidth || screen.height != kHeight) return;
  const Rect whole{0, 0, kWidth, kHeight};
  for (const Rect& r : changed) {
    // Clipping keeps a rectangle that lies partly off the screen from reading outside the pixel
    // buffer; one wholly off the screen is skipped.
    const Rect c = r.Intersect(whole);
    if (c.Empty()) continue;
    const SDL_Rect area{c.x, c.y, c.w, c.h};
    // The source points at the rectangle's top-left pixel. The pitch is one full screen row in
    // bytes (1280 for a 640-wide screen), so SDL steps through the larger buffer row by row.
    SDL_UpdateTexture(texture_, &area, &screen.pixels[static_cast<size_t>(c.y * kWidth + c.x)],
                      kWidth * static_cast<int>(sizeof(uint16_t)));
  }
  // Example: a box 1280 wide is 1280 % 640 == 0 and uses nearest sampling, while a box 1000 wide
  // uses linear.
  const Rect box = OutputLetterbox().Area();
  // Whole multiples keep square pixels sharp; between them smoothing hides uneven pixel widths.
  SDL_SetTextureScaleMode(texture_, box.w % kWidth == 0 ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  const SDL_Rect dest{box.x, box.y, box.w, box.h};
  // Clearing to opaque black paints the bars. The whole texture is copied every frame, because SDL
  // does not keep the back buffer's contents across presents.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &dest);
  SDL_RenderPresent(renderer_);
  // Only frames actually shown are counted; the early return above skips this.
  ++presents_;
}

bool SdlPresenter::FullScreen() const {
  // The full flag value is compared because the desktop flag includes the plain full-screen bit,
  // so an exclusive full-screen window does not match.
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void SdlPresenter::ToggleFullScreen() {
  const bool toWindow = FullScreen();
  if (SDL_SetWindowFullscreen(window_, toWindow ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    std::fprintf(stderr, "tolvek: display: cannot switch between full screen and window (%s); it stays as it is\n",
                 SDL_GetError());
    return;
  }
  // On leaving full screen the window may keep the desktop's size, so it is set back to the screen
  // size and centred.
  if (toWindow) {
    SDL_SetWindowSize(window_, kWidth, kHeight);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
}

}  // namespace tolvek
