#pragma once
// The game's event loop over SDL: owns the video side of SDL and the one window, shows a
// Window (its composed screen, only when something changed), routes input to it, fires its
// timers on the millisecond clock and waits without spinning.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/devices.h"
#include "platform/sdl/sdl_clock.h"
#include "platform/sdl/sdl_input_router.h"
#include "platform/sdl/sdl_presenter.h"
#include "platform/shown_screen.h"
#include "platform/surface.h"
#include "platform/timer.h"
#include "platform/window.h"

namespace tolvek {

// Thrown by the game's start-up when there is no display to show it on; the program then ends
// with status 1 (the reason is already on stderr).
struct NoDisplay {};

class SdlHost : public EventPump {
 public:
  // `clock` null: the real millisecond clock. A test's clock is used for the timers; waits
  // then last at most the asked time in real milliseconds.
  explicit SdlHost(MillisecondClock* clock = nullptr);
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  // Starts SDL video and opens the window, full screen on the desktop or 640 x 480.
  // False (one stderr line, "tolvek: no display: ...") when there is no display; events and
  // timers still work then. SDL's offscreen and dummy drivers count as a display only when
  // SDL_VIDEODRIVER names them.
  bool Open(bool fullScreen);
  // Opens as asked by SetStartWindowed (full screen unless told otherwise).
  bool Open() { return Open(!startWindowed_); }
  // For the program's options, before Open: start in a window instead of full screen.
  void SetStartWindowed(bool windowed) { startWindowed_ = windowed; }
  // How the screen is enlarged (sharp unless set); may be changed while open.
  void SetScaleMode(ScaleMode mode);
  bool IsOpen() const { return presenter_ != nullptr; }

  // The window shown and given the input (not owned); everything is composed anew.
  void Show(Window& window);

  TimerSet& Timers() { return timers_; }
  MillisecondClock& Clock() { return *clock_; }
  // Called for the desktop's close command (window close, Alt+F4, SIGINT); unset, it quits Run().
  std::function<void()> onCloseRequested;

  void DoEvents() override;
  void WaitUntil(int32_t tick) override;
  // The idle program's loop: wait for the next event or timer, dispatch, until Quit().
  void Run();
  void Quit() { quit_ = true; }

  void ToggleFullScreen();
  bool FullScreen() const { return presenter_ != nullptr && presenter_->FullScreen(); }

  // The composed screen and the window's presenter (null when not open).
  const Surface565& Screen() const { return screen_; }
  SdlPresenter* Presenter() const { return presenter_.get(); }

 private:
  void ComposeAndPresent();
  void RequestClose();

  SdlClock realClock_;
  MillisecondClock* clock_;
  bool ownClock_;
  bool videoStarted_ = false;
  std::unique_ptr<SdlPresenter> presenter_;
  SdlInputRouter router_;
  TimerSet timers_;
  Window* window_ = nullptr;
  Surface565 screen_;
  bool eventsJustRead_ = false;  // a frame's wait read the display's events; DoEvents takes them
  ShownScreen shown_;            // what the window shows: only pixels that differ from it are sent
  bool redrawAll_ = false;
  bool startWindowed_ = false;
  ScaleMode scaleMode_ = ScaleMode::Sharp;
  bool quit_ = false;
};

}  // namespace tolvek
