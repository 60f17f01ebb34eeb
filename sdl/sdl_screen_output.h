#pragma once
// The ways the composed screen reaches the game's window: through an SDL renderer (a
// streaming texture, the whole screen drawn by the GPU each time), or written into the window's
// own pixels where it changed (SDL's window surface, or an MIT-SHM XImage on a local X server;
// cheapest when the drawing would be done by the CPU anyway).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/control.h"
#include "platform/scale_mode.h"
#include "platform/surface.h"
#include "sdl/output_caption.h"

struct SDL_Window;
struct SDL_Renderer;

namespace tolvek {

class ScreenOutput {
 public:
  virtual ~ScreenOutput() = default;
  // Shows `screen` (640 x 480) after the rectangles in `changed` changed.
  virtual void Show(const Surface565& screen, const std::vector<Rect>& changed) = 0;
  // The graphics device was lost: make what is needed anew (everything is shown next).
  virtual void Reset() {}
  // How the screen is enlarged from the next Show on (everything is shown anew).
  virtual void SetScaleMode(ScaleMode mode) = 0;
  virtual std::string Name() const = 0;
  virtual SDL_Renderer* Renderer() const { return nullptr; }
  // A caption laid over the enlarged picture from the next Show on (null: none; not owned).
  // Our X output and the window's pixels draw it; the renderers leave it out.
  void SetCaption(const OutputCaption* caption) { caption_ = caption; }

 protected:
  const OutputCaption* caption_ = nullptr;
};

// A hardware renderer for `window`, or null when there is none or it draws in software.
std::unique_ptr<ScreenOutput> MakeRendererOutput(SDL_Window* window);
// SDL's software renderer, for windows whose pixels are not 32-bit words.
std::unique_ptr<ScreenOutput> MakeSoftwareRendererOutput(SDL_Window* window);
// Our own X output: a picture shared with a local X server that can share memory (private to
// our user, shown without waiting for the server), otherwise one sent to the server in its
// requests. Null unless the window is on an X server, with 8-bit channels. A picture larger
// than `largestSegment` bytes is not shared (as where the system's limit is lower).
enum class X11Sharing { WherePossible, Never };
std::unique_ptr<ScreenOutput> MakeX11Output(SDL_Window* window, X11Sharing sharing = X11Sharing::WherePossible,
                                            size_t largestSegment = SIZE_MAX);
// True when the window is on an X server.
bool OnX11(SDL_Window* window);
// The window's own pixels; null when they are not 32-bit words.
std::unique_ptr<ScreenOutput> MakeWindowPixelsOutput(SDL_Window* window);

}  // namespace tolvek
