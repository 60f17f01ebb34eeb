#pragma once
// The game's one desktop window: shows the composed 640 x 480 screen scaled to the window,
// letterboxed (aspect ratio kept, black bars), full screen at the desktop's resolution (SDL's
// FULLSCREEN_DESKTOP: the monitor's mode is never changed) or as a window the player can
// resize and maximise (down to the smallest window, 640 x 480), which opens where it was left
// last time or, the first time, at the largest whole multiple of 640 x 480 that fits the
// desktop's usable area.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/control.h"
#include "platform/scale_mode.h"
#include "platform/surface.h"
#include "platform/window_place.h"
#include "sdl/letterbox.h"
#include "sdl/sdl_screen_output.h"

#include <SDL_rect.h>

struct SDL_Window;
struct SDL_Renderer;

namespace tolvek {

class SdlPresenter {
 public:
  // Needs SDL video started. Null (with one stderr line) when no window can be made. `window`:
  // where the window was left last time (kept on a screen that is there), used when it opens
  // as a window and when Alt+Enter leaves full screen; none: the largest whole multiple.
  static std::unique_ptr<SdlPresenter> Create(bool fullScreen, std::optional<WindowPlace> window = std::nullopt);
  ~SdlPresenter();
  SdlPresenter(const SdlPresenter&) = delete;
  SdlPresenter& operator=(const SdlPresenter&) = delete;

  // Shows `screen` (640 x 480) after the rectangles in `changed` changed.
  void Present(const Surface565& screen, const std::vector<Rect>& changed);
  // The graphics device was lost; everything is shown anew next.
  void Reset() { output_->Reset(); }

  bool FullScreen() const;
  void ToggleFullScreen();
  // The window's place and size on the desktop; none while it is full screen.
  std::optional<WindowPlace> WindowedPlace() const;
  // After the window was put at a kept place: moves it there again once its window manager's
  // frame is known (see the .cpp). True while it is not yet there, so its place is not kept.
  bool SettlePlace();

  // A caption over the enlarged picture (null: none; not owned); shown from the next Present
  // of the areas under it.
  void SetCaption(const OutputCaption* caption) { output_->SetCaption(caption); }

  // How the screen is enlarged (sharp unless set); everything is shown anew.
  void SetScaleMode(ScaleMode mode);
  // The window's size when it is not full screen: 640 x 480 times the largest whole number
  // that fits `usable` (at least 1).
  static SDL_Rect WindowedSize(const SDL_Rect& usable);

  // Where the screen lies in window coordinates, for mapping the mouse back.
  Letterbox WindowLetterbox() const;

  SDL_Window* Window() const { return window_; }
  // The renderer when the screen goes through one, else null (it is written into the window).
  SDL_Renderer* Renderer() const { return output_->Renderer(); }
  std::string OutputName() const { return output_->Name(); }
  int64_t Presents() const { return presents_; }

 private:
  SdlPresenter() = default;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<ScreenOutput> output_;
  // Where the window goes back to when it leaves full screen; none: the largest multiple.
  std::optional<WindowPlace> windowed_;
  static constexpr int kSettleTries = 3;
  std::optional<WindowPlace> settling_;  // where the window was put and is not yet
  int settleTries_ = 0;
  int64_t presents_ = 0;
  ScaleMode scaleMode_ = ScaleMode::Sharp;
};

}  // namespace tolvek
