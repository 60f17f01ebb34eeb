#include "sdl/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/error_line.h"
#include "platform/milliseconds.h"
#include "sdl/close_signals.h"
#include "sdl/loop_wake.h"

namespace tolvek {
namespace {

bool IsStandIn(const char* driver) {
  return driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0';
}

// Why the game has no screen to show on, or "" when it may try. SDL falls back on its
// offscreen driver where there is no display, which would run the game unseen and without
// end; that driver and the dummy one are used only when SDL_VIDEODRIVER names them.
std::string NoDisplayReason() {
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (IsStandIn(asked)) return "";
  if (asked == nullptr && !Set("DISPLAY") && !Set("WAYLAND_DISPLAY")) {
    return "neither DISPLAY nor WAYLAND_DISPLAY is set";
  }
  return "";
}

// How long the loop sleeps at most without a display, when nothing is due.
constexpr int32_t kIdleWaitMs = 1000;

}  // namespace

SdlHost::SdlHost() : SdlHost(ownClock_) {}

SdlHost::SdlHost(SdlClock& clock) : clock_(clock), screen_(Window::kScreenWidth, Window::kScreenHeight) {
  router_.onToggleFullScreen = [this] { ToggleFullScreen(); };
  router_.onCloseRequested = [this] { RequestClose(); };
  router_.presses = &presses_;
  hintTimer_.interval = kFullScreenHintMs;
  hintTimer_.onTick = [this] { ShowHint(false); };
  timers_.Add(hintTimer_);
}

SdlHost::~SdlHost() {
  displayWait_.Detach();
  presenter_.reset();
  gamepads_.CloseAll();
  if (controllersStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  if (videoStarted_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (closeSignalsOurs_) ReleaseCloseSignals();
  }
}

bool SdlHost::Open(bool fullScreen, std::optional<WindowPlace> window) {
  if (presenter_ != nullptr) return true;
  // Clicking elsewhere must not shrink the game to the task bar.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // Video alone: sound is started on its own, so a machine without sound still shows the game.
  if (!videoStarted_) {
    if (const std::string why = NoDisplayReason(); !why.empty()) {
      Complain("no display", why + "; the game window cannot open");
      return false;
    }
    // Mended [one-line-each]: only the kind of display the variables name is tried, so a
    // DISPLAY naming no server is not followed by a Wayland library's own line about
    // XDG_RUNTIME_DIR before ours.
    if (std::getenv("SDL_VIDEODRIVER") == nullptr && Set("DISPLAY") != Set("WAYLAND_DISPLAY")) {
      SDL_SetHint(SDL_HINT_VIDEODRIVER, Set("DISPLAY") ? "x11" : "wayland");
    }
    // The window's class, which the desktop entry's StartupWMClass names, whatever the
    // program file happens to be called (SDL would take the file's name).
    SDL_SetHint("SDL_VIDEO_X11_WMCLASS", kWindowClass);
    SDL_SetHint("SDL_VIDEO_WAYLAND_WMCLASS", kWindowClass);
    if (SDL_Init(0) != 0 || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      Complain("no display",
               std::string("no video display is available (") + SDL_GetError() + "); the game window cannot open");
      return false;
    }
    const char* chosen = SDL_GetCurrentVideoDriver();
    if (IsStandIn(chosen) && !IsStandIn(std::getenv("SDL_VIDEODRIVER"))) {
      Complain("no display", std::string("only SDL's ") + chosen + " driver could start; the game window cannot open");
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      return false;
    }
    videoStarted_ = true;
    // On X the loop sleeps on the server's connection or on the clock alone, and SDL would
    // turn SIGINT or SIGTERM into its quit only when the display is next read: the signals
    // are ours there (sdl/close_signals.h). SDL's own event wait (other drivers) reads SDL's.
    closeSignalsOurs_ = std::string_view(SDL_GetCurrentVideoDriver()) == "x11";
    if (closeSignalsOurs_) CatchCloseSignals();
  }
  // Controllers already plugged in are announced by SDL as if just added; the loop opens them.
  if (!controllersStarted_) {
    controllersStarted_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!controllersStarted_) {
      Complain(std::string("game controllers cannot be used (") + SDL_GetError() +
               "); the keyboard, mouse and touch still play");
    }
  }
  presenter_ = SdlPresenter::Create(fullScreen, window);
  if (presenter_ != nullptr) presenter_->SetScaleMode(scaleMode_);
  displayWait_.Attach(presenter_ != nullptr ? presenter_->Window() : nullptr);
  redrawAll_ = true;
  if (presenter_ != nullptr && presenter_->FullScreen()) ShowHint(true);
  return presenter_ != nullptr;
}

void SdlHost::ShowHint(bool show) {
  if (presenter_ == nullptr || hint_.Empty()) return;
  presenter_->SetCaption(show ? &hint_ : nullptr);
  // The whole picture is drawn once more with the caption, or without it once it is over;
  // then the loop sleeps again as before, the timer off.
  redrawAll_ = true;
  hintTimer_.SetEnabled(false);
  if (show) hintTimer_.SetEnabled(true);
}

void SdlHost::SetScaleMode(ScaleMode mode) {
  scaleMode_ = mode;
  if (presenter_ != nullptr) presenter_->SetScaleMode(mode);
  redrawAll_ = true;
}

void SdlHost::Show(Window& window, FramePacing* frames) {
  window_ = &window;
  frames_ = frames;
  redrawAll_ = true;
}

void SdlHost::RequestClose() {
  if (onCloseRequested) {
    onCloseRequested();
  } else {
    Quit();
  }
}

void SdlHost::ToggleFullScreen() {
  if (presenter_ == nullptr) return;
  presenter_->ToggleFullScreen();
  redrawAll_ = true;
  ShowHint(presenter_->FullScreen());
  if (onFullScreenChanged) onFullScreenChanged(presenter_->FullScreen());
}

void SdlHost::PassOn(MillisecondClock& clock) { Pass(videoStarted_ && displayWait_.HasData(), clock); }

void SdlHost::Pass(bool readDisplay, MillisecondClock& clock) {
  ReadInput(readDisplay);
  RunLoopPass(*this, onWake, timers_, clock, frames_);
}

void SdlHost::DispatchPendingEvents() {
  ReadInput(true);
  DispatchEvents();
}

void SdlHost::ReadInput(bool readDisplay) {
  if (!videoStarted_) return;
  if (readDisplay) {
    SDL_PumpEvents();  // the controllers too
  } else if (controllersStarted_) {
    // Controllers are read when SDL is asked to, not by a wake of the display: every pass.
    SDL_GameControllerUpdate();
  }
}

bool SdlHost::TakeWake() {
  // A wake that came during a sleep on the clock alone left its descriptor readable: emptied
  // here, so that it does not end the next sleep on the display for nothing.
  if (!TakeLoopWake()) return false;
  DrainLoopWake();
  return true;
}

bool SdlHost::DispatchEvents() {
  if (!videoStarted_) return !quit_;
  bool closeAsked = TakeCloseSignal();
  SDL_Event event;
  while (!quit_ && SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    switch (event.type) {
      case SDL_QUIT:
        closeAsked = true;
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
          closeAsked = true;
        } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          if (onFocusLost) onFocusLost();
        } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SHOWN ||
                   event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                   event.window.event == SDL_WINDOWEVENT_RESTORED) {
          redrawAll_ = true;
        }
        if (event.window.event == SDL_WINDOWEVENT_MOVED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          WindowPlaceMaybeChanged();
        }
        break;
      case SDL_RENDER_DEVICE_RESET:
        if (presenter_ != nullptr) presenter_->Reset();
        redrawAll_ = true;
        break;
      case SDL_RENDER_TARGETS_RESET:
        redrawAll_ = true;
        break;
      case SDL_USEREVENT:  // WakeEventLoop's, which only ends SDL's event wait
        break;
      default:
        if (gamepads_.Route(event, window_)) break;
        if (window_ != nullptr && presenter_ != nullptr) {
          router_.Route(event, *window_, presenter_->WindowLetterbox());
        }
        break;
    }
  }
  // The desktop sends both "window closed" and "quit" for one close: one request per pass.
  if (closeAsked && !quit_) RequestClose();
  return !quit_;
}

void SdlHost::WindowPlaceMaybeChanged() {
  if (presenter_ == nullptr || presenter_->SettlePlace()) return;
  // A maximised window's place is the desktop's; the place to come back to is its own.
  if ((SDL_GetWindowFlags(presenter_->Window()) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) != 0) return;
  const std::optional<WindowPlace> place = presenter_->WindowedPlace();
  if (!place) return;
  // A window manager keeps the window at least as large as the smallest window; without one
  // (or one that ignores the hint) the game puts it back itself and reports the size it gets.
  if (place->width < kSmallestWindowWidth || place->height < kSmallestWindowHeight) {
    SDL_SetWindowSize(presenter_->Window(), std::max(place->width, kSmallestWindowWidth),
                      std::max(place->height, kSmallestWindowHeight));
    return;
  }
  if (onWindowPlaceChanged) onWindowPlaceChanged(*place);
}

void SdlHost::ComposeAndPresent() {
  if (window_ == nullptr) return;
  if (redrawAll_) {
    window_->InvalidateAll();
    shown_.Forget();
    redrawAll_ = false;
  }
  const std::vector<Rect> changed = shown_.Changes(screen_, window_->Compose(screen_));
  if (presenter_ != nullptr && !changed.empty()) presenter_->Present(screen_, changed);
}

std::optional<int32_t> SdlHost::NextWake(int32_t now) {
  std::optional<int32_t> wake = NextLoopWake(timers_, frames_, now);
  if (gamepads_.AnyOpen() && (!wake || MillisecondsUntil(*wake, now) > kControllerLookMs)) {
    wake = MillisecondsAfter(now, kControllerLookMs);
  }
  return wake;
}

bool SdlHost::Sleep(std::optional<int32_t> deadline) {
  const int32_t now = clock_.NowMs();
  // Already due: no sleep, but whatever the display sent meanwhile is read before it runs.
  if (deadline && MillisecondsUntil(*deadline, now) <= 0) return videoStarted_ && displayWait_.HasData();
  if (!videoStarted_) {
    clock_.SleepUntil(deadline ? *deadline : MillisecondsAfter(now, kIdleWaitMs));
    return false;
  }
  if (deadline && MillisecondsUntil(*deadline, now) <= kClockOnlySleepMs) {
    // Events already in SDL's queue (pushed by a test, or another thread's wake) are not
    // left waiting.
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return displayWait_.HasData();
    displayWait_.Flush();
    clock_.SleepUntil(*deadline);
    return displayWait_.Glance();
  }
  return displayWait_.Sleep(deadline, clock_);
}

void SdlHost::WaitUntil(int32_t tick) {
  const int32_t now = clock_.NowMs();
  std::optional<int32_t> deadline = NextWake(now);
  if (!deadline || MillisecondsUntil(tick, now) < MillisecondsUntil(*deadline, now)) deadline = tick;
  Sleep(deadline);
}

void SdlHost::Run() {
  while (!quit_) {
    const bool readDisplay = Sleep(NextWake(clock_.NowMs()));
    Pass(readDisplay, clock_);
  }
  quit_ = false;
}

}  // namespace tolvek
