#include "sdl/sdl_presenter.h"

#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/error_line.h"
#include "platform/window.h"

namespace tolvek {
namespace {

constexpr int kWidth = Window::kScreenWidth;
constexpr int kHeight = Window::kScreenHeight;

// The window's size on display `index`: the largest whole multiple of the screen that fits.
SDL_Rect WindowedSizeOn(int index) {
  SDL_Rect usable{0, 0, kWidth, kHeight};
  if (SDL_GetDisplayUsableBounds(std::max(0, index), &usable) != 0) usable = SDL_Rect{0, 0, kWidth, kHeight};
  return SdlPresenter::WindowedSize(usable);
}

// Every screen's area on the desktop, the first screen first.
std::vector<WindowPlace> Screens() {
  std::vector<WindowPlace> screens;
  const int count = SDL_GetNumVideoDisplays();
  for (int i = 0; i < count; ++i) {
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(i, &bounds) == 0) screens.push_back(WindowPlace{bounds.x, bounds.y, bounds.w, bounds.h});
  }
  return screens;
}

}  // namespace

SDL_Rect SdlPresenter::WindowedSize(const SDL_Rect& usable) {
  const int factor = std::max(1, std::min(usable.w / kWidth, usable.h / kHeight));
  return SDL_Rect{0, 0, kWidth * factor, kHeight * factor};
}

std::unique_ptr<SdlPresenter> SdlPresenter::Create(bool fullScreen, std::optional<WindowPlace> window) {
  std::unique_ptr<SdlPresenter> p(new SdlPresenter());
  // Mended [window-off-screen]: a window left on a screen that is no longer there (a monitor
  // unplugged since) would open where nobody can see it; it opens on the first screen instead.
  if (window) p->windowed_ = PlaceOnScreens(*window, Screens());
  // Full screen starts out covering the desktop: with no window manager to do it (a bare X
  // server) the window would stay 640 x 480 while SDL took it for the desktop's size.
  const SDL_Rect windowed = WindowedSizeOn(0);
  SDL_Rect where{static_cast<int>(SDL_WINDOWPOS_CENTERED), static_cast<int>(SDL_WINDOWPOS_CENTERED), windowed.w,
                 windowed.h};
  if (p->windowed_) where = SDL_Rect{p->windowed_->x, p->windowed_->y, p->windowed_->width, p->windowed_->height};
  if (fullScreen && SDL_GetDisplayBounds(0, &where) != 0) where = SDL_Rect{0, 0, kWidth, kHeight};
  // Intended [desktop-full-screen]: full screen covers the desktop at its own mode, the
  // picture scaled with its aspect kept, instead of switching the monitor to 640 x 480 x 16.
  // Resizable as a window only; Alt+Enter switches that with full screen.
  const Uint32 flags = fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : SDL_WINDOW_RESIZABLE;
  p->window_ = SDL_CreateWindow("Tolvek", where.x, where.y, where.w, where.h, flags);
  if (p->window_ == nullptr) {
    Complain("display", std::string("cannot open the game window (") + SDL_GetError() + "); nothing can be shown");
    return nullptr;
  }
  if (!fullScreen && p->windowed_) p->settling_ = p->windowed_;
  // Mended [smallest-window]: the window could be shrunk until nothing in it could be read.
  SDL_SetWindowMinimumSize(p->window_, kSmallestWindowWidth, kSmallestWindowHeight);
  // Writing only the changed areas, enlarged, into the window's own pixels costs a fraction
  // of a millisecond a frame and needs no graphics driver at all: trying a renderer first
  // would load the desktop's OpenGL (tens of megabytes, and on a machine without a graphics
  // card a processor-drawn one that scales the whole screen every frame). The renderers are
  // there for windows whose pixels cannot be written. On a local X server the pixels are
  // shared with it directly, so that showing a frame does not wait for the server; where it
  // cannot share them they are sent to it.
  // Mended [private-pictures]: on X our own output is used, shared or sent; SDL's window
  // pixels there share a segment any local user may read and write.
  p->output_ = MakeX11Output(p->window_);
  if (!p->output_ && !OnX11(p->window_)) p->output_ = MakeWindowPixelsOutput(p->window_);
  if (!p->output_) p->output_ = MakeRendererOutput(p->window_);
  if (!p->output_) p->output_ = MakeSoftwareRendererOutput(p->window_);
  if (!p->output_) {
    Complain("display", std::string("cannot draw into the game window (") + SDL_GetError() + "); nothing can be shown");
    return nullptr;
  }
  return p;
}

SdlPresenter::~SdlPresenter() {
  output_.reset();
  if (window_ != nullptr) SDL_DestroyWindow(window_);
}

Letterbox SdlPresenter::WindowLetterbox() const {
  int w = kWidth, h = kHeight;
  SDL_GetWindowSize(window_, &w, &h);
  return Letterbox(w, h, kWidth, kHeight, scaleMode_ == ScaleMode::Integer);
}

void SdlPresenter::Present(const Surface565& screen, const std::vector<Rect>& changed) {
  if (screen.width != kWidth || screen.height != kHeight) return;
  output_->Show(screen, changed);
  ++presents_;
}

void SdlPresenter::SetScaleMode(ScaleMode mode) {
  scaleMode_ = mode;
  output_->SetScaleMode(mode);
}

bool SdlPresenter::FullScreen() const {
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

std::optional<WindowPlace> SdlPresenter::WindowedPlace() const {
  if (FullScreen()) return std::nullopt;
  WindowPlace place;
  SDL_GetWindowPosition(window_, &place.x, &place.y);
  SDL_GetWindowSize(window_, &place.width, &place.height);
  return place;
}

// Mended [window-creep]: a window manager takes the place a window asks for as its frame's
// until it has told the window how large its frame is, so a window opened at its kept place
// (or back from full screen) came out a title bar lower and a border further right, and that
// place was kept: at every start the window crept down the screen. Once the frame is known
// the window is put at its place again; the frame then goes where it must for the window to
// be there. Without a window manager it is there already and nothing moves.
bool SdlPresenter::SettlePlace() {
  if (!settling_ || FullScreen()) return false;
  int x = 0;
  int y = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  if (x == settling_->x && y == settling_->y) {
    settling_.reset();
    return false;
  }
  int top = 0;
  int left = 0;
  if (SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr) != 0 || (top == 0 && left == 0)) {
    return true;  // the frame is not known yet
  }
  // A manager that puts the window elsewhere on purpose is left to it after a few tries.
  if (++settleTries_ > kSettleTries) {
    settling_.reset();
    return false;
  }
  SDL_SetWindowPosition(window_, settling_->x, settling_->y);
  return true;
}

void SdlPresenter::ToggleFullScreen() {
  const bool toWindow = FullScreen();
  if (!toWindow) windowed_ = WindowedPlace();  // where it comes back to
  SDL_Rect desktop{};
  if (!toWindow) SDL_SetWindowResizable(window_, SDL_FALSE);  // a full screen is not resized by hand
  if (!toWindow && SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &desktop) == 0) {
    // Cover the desktop first, for the same reason as when the window is made.
    SDL_SetWindowPosition(window_, desktop.x, desktop.y);
    SDL_SetWindowSize(window_, desktop.w, desktop.h);
  }
  if (SDL_SetWindowFullscreen(window_, toWindow ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    Complain("display",
             std::string("cannot switch between full screen and window (") + SDL_GetError() + "); it stays as it is");
    if (!toWindow) SDL_SetWindowResizable(window_, SDL_TRUE);  // still a window
    return;
  }
  if (toWindow) {
    SDL_SetWindowResizable(window_, SDL_TRUE);
    if (windowed_) {
      const WindowPlace place = PlaceOnScreens(*windowed_, Screens());
      SDL_SetWindowSize(window_, place.width, place.height);
      SDL_SetWindowPosition(window_, place.x, place.y);
      settling_ = place;
      settleTries_ = 0;
      return;
    }
    const SDL_Rect size = WindowedSizeOn(SDL_GetWindowDisplayIndex(window_));
    SDL_SetWindowSize(window_, size.w, size.h);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
}

}  // namespace tolvek
