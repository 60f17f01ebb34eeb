#pragma once
// The game's one desktop window: shows the composed 640 x 480 screen scaled to the window
// with its shape kept and black bars, full screen on the desktop (the monitor's mode is
// never changed) or as a 640 x 480 window.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/control.h"
#include "platform/sdl/letterbox.h"
#include "platform/surface.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace tolvek {

class SdlPresenter {
 public:
  // Needs SDL video started. Null (with one stderr line) when no window can be made.
  static std::unique_ptr<SdlPresenter> Create(bool fullScreen);
  ~SdlPresenter();
  SdlPresenter(const SdlPresenter&) = delete;
  SdlPresenter& operator=(const SdlPresenter&) = delete;

  // Copies the changed rectangles of `screen` (640 x 480) to the window's copy and shows it.
  void Present(const Surface565& screen, const std::vector<Rect>& changed);
  // Makes the screen's copy anew after the graphics device was lost; present everything next.
  void RecreateTexture();

  bool FullScreen() const;
  void ToggleFullScreen();

  // Where the screen lies in window coordinates, for mapping the mouse back.
  Letterbox WindowLetterbox() const;
  // Where it lies in the renderer's output pixels.
  Letterbox OutputLetterbox() const;

  SDL_Window* Window() const { return window_; }
  SDL_Renderer* Renderer() const { return renderer_; }
  bool Accelerated() const { return accelerated_; }
  int64_t Presents() const { return presents_; }

 private:
  SdlPresenter() = default;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  bool accelerated_ = false;
  int64_t presents_ = 0;
};

}  // namespace tolvek
