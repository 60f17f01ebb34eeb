// The screen written straight into SDL's window surface (SDL_GetWindowSurface), only where it
// changed, and handed to the desktop as those rectangles (SDL_UpdateWindowSurfaceRects).
#include <SDL.h>

#include <string>

#include "platform/color.h"
#include "platform/error_line.h"
#include "platform/window.h"
#include "sdl/screen_scaler.h"
#include "sdl/sdl_screen_output.h"

namespace tolvek {
namespace {

constexpr int kWidth = Window::kScreenWidth;
constexpr int kHeight = Window::kScreenHeight;

class WindowPixelsOutput : public ScreenOutput {
 public:
  explicit WindowPixelsOutput(SDL_Window* window) : window_(window) {}

  void Show(const Surface565& screen, const std::vector<Rect>& changed) override {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr || surface->format->BytesPerPixel != 4) return;
    const bool fresh = Prepare(surface);
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    // A new or resized window (fresh) gets the bars and the whole screen.
    const std::vector<Rect> drawn = scaler_->DrawFrame(screen, changed, fresh, static_cast<uint32_t*>(surface->pixels),
                                                       surface->pitch, SDL_MapRGB(surface->format, 0, 0, 0));
    if (caption_ != nullptr) {
      caption_->DrawOver(static_cast<uint32_t*>(surface->pixels), surface->pitch, width_, height_, drawn);
    }
    std::vector<SDL_Rect> shown;
    for (const Rect& r : drawn) shown.push_back(SDL_Rect{r.x, r.y, r.w, r.h});
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (!shown.empty() && SDL_UpdateWindowSurfaceRects(window_, shown.data(), static_cast<int>(shown.size())) != 0) {
      if (!warned_) {
        Complain("display",
                 std::string("cannot update the game window (") + SDL_GetError() + "); it is tried again each frame");
      }
      warned_ = true;
    }
  }

  void Reset() override { scaler_.reset(); }
  void SetScaleMode(ScaleMode mode) override {
    mode_ = mode;
    scaler_.reset();
  }
  std::string Name() const override { return "window pixels"; }

 private:
  // Builds the colour table and scaler for the window's current pixels; true when new.
  bool Prepare(SDL_Surface* surface) {
    if (scaler_ && surface == surface_ && surface->w == width_ && surface->h == height_ &&
        surface->format->format == format_) {
      return false;
    }
    if (palette_.empty() || surface->format->format != format_) {
      palette_ = ColourTable([format = surface->format](Rgb c) { return SDL_MapRGB(format, c.r, c.g, c.b); });
    }
    surface_ = surface;
    width_ = surface->w;
    height_ = surface->h;
    format_ = surface->format->format;
    // Mixing needs four 8-bit channels; a window of wider channels is drawn Nearest.
    const bool bytewise = surface->format->BitsPerPixel <= 32 && surface->format->format != SDL_PIXELFORMAT_ARGB2101010;
    const ScaleMode mode = mode_ == ScaleMode::Sharp && !bytewise ? ScaleMode::Nearest : mode_;
    scaler_ = std::make_unique<ScreenScaler>(Letterbox(width_, height_, kWidth, kHeight, mode == ScaleMode::Integer),
                                             width_, height_, palette_, mode);
    return true;
  }

  SDL_Window* window_;
  SDL_Surface* surface_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  Uint32 format_ = 0;
  ScaleMode mode_ = ScaleMode::Sharp;
  std::vector<uint32_t> palette_;
  std::unique_ptr<ScreenScaler> scaler_;
  bool warned_ = false;
};

}  // namespace

std::unique_ptr<ScreenOutput> MakeWindowPixelsOutput(SDL_Window* window) {
  // The desktop's own window pixels, not a texture SDL would draw through OpenGL for us.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr || surface->format->BytesPerPixel != 4) return nullptr;
  return std::make_unique<WindowPixelsOutput>(window);
}

}  // namespace tolvek
