// The screen as an RGB565 texture drawn by an SDL renderer, letterboxed.
#include <SDL.h>

#include <cstring>
#include <string>

#include "platform/error_line.h"
#include "platform/window.h"
#include "sdl/letterbox.h"
#include "sdl/sdl_screen_output.h"

namespace tolvek {
namespace {

constexpr int kWidth = Window::kScreenWidth;
constexpr int kHeight = Window::kScreenHeight;

// Mesa's processor-only OpenGL calls itself accelerated; for us it is software.
bool DrawsInSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  // If the renderer's details cannot be read, it counts as software and is turned away.
  if (SDL_GetRendererInfo(renderer, &info) != 0) return true;
  if ((info.flags & SDL_RENDERER_ACCELERATED) == 0) return true;
  // Only renderers whose name starts with "opengl" get the driver-string check; any other
  // accelerated renderer is taken at its word.
  if (std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned int);
  // glGetString is looked up at run time; when it or its string is missing, the renderer is kept
  // as accelerated.
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString != nullptr ? getString(0x1F01 /* GL_RENDERER */) : nullptr;
  if (name == nullptr) return false;
  const char* text = reinterpret_cast<const char*>(name);
  return std::strstr(text, "llvmpipe") != nullptr || std::strstr(text, "softpipe") != nullptr ||
         std::strstr(text, "Software Rasterizer") != nullptr;
}

class RendererOutput : public ScreenOutput {
 public:
  // Takes ownership of the renderer, which the destructor destroys, and makes the texture at once
  // through Reset.
  explicit RendererOutput(SDL_Renderer* renderer) : renderer_(renderer) { Reset(); }
  ~RendererOutput() override {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
  }

  void Reset() override {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    // On failure texture_ stays null and Show draws nothing until a later Reset succeeds.
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight);
    if (texture_ == nullptr) {
      Complain("display",
               std::string("cannot make the screen's texture (") + SDL_GetError() + "); the window stays black");
    }
  }

  void SetScaleMode(ScaleMode mode) override { mode_ = mode; }

  void Show(const Surface565& screen, const std::vector<Rect>& changed) override {
    if (texture_ == nullptr) return;
    const Rect whole{0, 0, kWidth, kHeight};
    for (const Rect& r : changed) {
      // Clipping to the screen keeps every texture update in bounds; rectangles wholly outside it
      // are skipped.
      const Rect c = r.Intersect(whole);
      if (c.Empty()) continue;
      const SDL_Rect area{c.x, c.y, c.w, c.h};
      // Points at the rectangle's top-left pixel with the full screen row as the pitch: a
      // rectangle at (10, 20) starts at index 20 * 640 + 10 = 12810, with rows 1280 bytes apart.
      SDL_UpdateTexture(texture_, &area, &screen.pixels[static_cast<size_t>(c.y * kWidth + c.x)],
                        kWidth * static_cast<int>(sizeof(uint16_t)));
    }
    int w = kWidth, h = kHeight;
    // Uses the renderer's output size in its own pixels, which can differ from the window's size;
    // w and h start at 640 x 480.
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const Rect box = Letterbox(w, h, kWidth, kHeight, mode_ == ScaleMode::Integer).Area();
    // Whole multiples keep square pixels sharp; between them, in the sharp mode, smoothing
    // hides uneven widths (the graphics card's plain linear filter, a little softer than the
    // window-pixel path's).
    const bool smooth = mode_ == ScaleMode::Sharp && box.w % kWidth != 0;
    // For example, a box 1280 wide (1280 % 640 = 0) is drawn nearest and one 960 wide is smoothed;
    // the other modes are always nearest.
    SDL_SetTextureScaleMode(texture_, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    const SDL_Rect dest{box.x, box.y, box.w, box.h};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    // Clearing to black each frame paints the bars, and the whole texture is copied again even
    // when only part of it changed.
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &dest);
    SDL_RenderPresent(renderer_);
  }

  std::string Name() const override {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    // The info is zero-initialised, so a failed query leaves the name null and "?" is shown.
    return std::string("renderer ") + (info.name != nullptr ? info.name : "?");
  }
  SDL_Renderer* Renderer() const override { return renderer_; }

 private:
  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  ScaleMode mode_ = ScaleMode::Sharp;
};

}  // namespace

std::unique_ptr<ScreenOutput> MakeRendererOutput(SDL_Window* window) {
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  if (renderer == nullptr) return nullptr;
  // A renderer that draws on the CPU is destroyed and null returned, so the caller can choose
  // another output.
  if (DrawsInSoftware(renderer)) {
    SDL_DestroyRenderer(renderer);
    return nullptr;
  }
  return std::make_unique<RendererOutput>(renderer);
}

std::unique_ptr<ScreenOutput> MakeSoftwareRendererOutput(SDL_Window* window) {
  // The software renderer is asked for outright, so it gets no software check.
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (renderer == nullptr) return nullptr;
  return std::make_unique<RendererOutput>(renderer);
}

}  // namespace tolvek
