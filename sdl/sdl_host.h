#pragma once
// The game's event loop over SDL: owns the video side of SDL and the one window, shows a
// Window (its composed screen, only when something changed), routes input to it, fires its
// timers on the millisecond clock, runs the game's frames when they are due and sleeps until
// whichever comes first without spinning. Each pass runs in the order platform/event_loop.h
// gives both hosts. It is the only loop in the program: nothing the game does dispatches
// events from inside a handler.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/devices.h"
#include "platform/event_loop.h"
#include "platform/hole_presses.h"
#include "platform/shown_screen.h"
#include "platform/surface.h"
#include "platform/timer.h"
#include "platform/window.h"
#include "sdl/display_wait.h"
#include "sdl/sdl_clock.h"
#include "sdl/sdl_gamepads.h"
#include "sdl/sdl_input_router.h"
#include "sdl/sdl_presenter.h"

namespace tolvek {

// Thrown by the game's start-up when there is no display to show it on; the program then ends
// with status 1 (the reason is already on stderr).
struct NoDisplay {};

// The class of the game's window on the desktop (X's WM_CLASS, Wayland's application id).
inline constexpr const char* kWindowClass = "tolvek";

class SdlHost : private LoopSteps {
 public:
  SdlHost();
  // A host that reads and sleeps on `clock` (not owned) instead of the system's: a test's,
  // which counts the loop's sleeps.
  explicit SdlHost(SdlClock& clock);
  ~SdlHost();
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  // Starts SDL video and game controllers and opens the window, full screen on the desktop or
  // 640 x 480.
  // False (one stderr line, "tolvek: no display: ...") when there is no display; events and
  // timers still work then. SDL's offscreen and dummy drivers count as a display only when
  // SDL_VIDEODRIVER names them.
  // `window`: where the window was left last time (see SdlPresenter::Create).
  bool Open(bool fullScreen, std::optional<WindowPlace> window = std::nullopt);
  // Opens as asked by SetStartWindowed (full screen unless told otherwise).
  bool Open() { return Open(!startWindowed_); }
  // For the program's options, before Open: start in a window instead of full screen.
  void SetStartWindowed(bool windowed) { startWindowed_ = windowed; }
  // How the screen is enlarged (sharp unless set); may be changed while open.
  void SetScaleMode(ScaleMode mode);
  bool IsOpen() const { return presenter_ != nullptr; }

  // The window shown and given the input, and the game whose frames the loop runs (neither
  // owned; `frames` may be null); everything is composed anew.
  void Show(Window& window, FramePacing* frames = nullptr);

  TimerSet& Timers() { return timers_; }
  // The holes held by the mouse, the fingers and the game controllers, and the taps of every
  // device, for the game's key snapshot (SdlKeySnapshot).
  HolePresses& Presses() { return presses_; }
  // While a controller is open and nothing sooner is due, the loop wakes this often to read it:
  // SDL reads controllers only when asked, and the loop otherwise sleeps on the display alone.
  static constexpr int32_t kControllerLookMs = 50;
  MillisecondClock& Clock() { return clock_; }
  // A wake at most this far off (each frame of a game, the countdown's ticks, the fade's) is
  // slept on the clock alone; the display is read, without waiting, once it has passed. So
  // nothing the display sends in the meantime wakes the loop (the shared picture's completion
  // comes after every frame shown), and an event waits at most this long for its pass.
  static constexpr int32_t kClockOnlySleepMs = 50;
  // Called when the window loses the keyboard to another window (unset: nothing happens).
  std::function<void()> onFocusLost;
  // Called for the desktop's close command (window close, Alt+F4, SIGINT); unset, it quits Run().
  std::function<void()> onCloseRequested;
  // Called after Alt+Enter (or ToggleFullScreen) switched: true when now full screen.
  std::function<void(bool fullScreen)> onFullScreenChanged;
  // Called for each move or resize of the window while it is not full screen (a drag gives
  // many): where it is now.
  std::function<void(const WindowPlace& place)> onWindowPlaceChanged;

  // Called in the pass after another thread called WakeEventLoop (loop_wake.h), after the
  // events and before the timers: an answer from the score board, say.
  std::function<void()> onWake;

  // The program's loop, until Quit(): sleep until an event comes, a timer is due or the game's
  // next frame is, then make a pass.
  void Run();
  // Ends Run after the event being dispatched: nothing else of the pass runs.
  void Quit() { quit_ = true; }
  // One pass without waiting (RunLoopPass): every pending event in the order it came, the
  // wake step, the due timers, then the game's frame if one is due (so events pending between
  // frames are always handled before the next frame), then whatever changed is composed and
  // presented.
  void Pass() { PassOn(clock_); }
  // The same pass with the timers fired at `clock`'s reading instead of the real clock's: a
  // test's clock, which moves only when the test moves it. Run and WaitUntil sleep on the real
  // clock alone.
  void PassOn(MillisecondClock& clock);
  // Sleeps until an event is pending, a timer or the game's next frame is due, or the clock
  // reaches `tick`, whichever is first (returns at once if one already has).
  void WaitUntil(int32_t tick);
  // Reads what the display has sent and dispatches every pending event, as a pass does, but
  // fires no timer and runs no frame: the unload's last look at the display after leaving full
  // screen, so that keys, clicks and commands queued behind the close are still handled.
  void DispatchPendingEvents();

  // The caption that says how to leave full screen, shown over the picture for
  // kFullScreenHintMs each time the window opens full screen or Alt+Enter makes it so.
  static constexpr int32_t kFullScreenHintMs = 4000;
  void SetFullScreenHint(const TextMask& text) { hint_ = OutputCaption(text); }

  void ToggleFullScreen();
  bool FullScreen() const { return presenter_ != nullptr && presenter_->FullScreen(); }

  // The composed screen and the window's presenter (null when not open).
  const Surface565& Screen() const { return screen_; }
  SdlPresenter* Presenter() const { return presenter_.get(); }

 private:
  // The host's own steps of a pass (LoopSteps).
  bool DispatchEvents() override;
  bool TakeWake() override;
  void ComposeAndPresent() override;

  void RequestClose();
  void WindowPlaceMaybeChanged();
  void ShowHint(bool show);
  // The pass itself, its timers fired at `clock`'s reading; `readDisplay`: read the display's
  // connection first.
  void Pass(bool readDisplay, MillisecondClock& clock);
  // Reads what the display sent (`readDisplay`), or else what the controllers did, into SDL's
  // event queue.
  void ReadInput(bool readDisplay);
  // The loop's next wake (NextLoopWake), or sooner while a controller is open.
  std::optional<int32_t> NextWake(int32_t now);
  // Sleeps until an event, `deadline` (none: no limit); true when the display should be read.
  bool Sleep(std::optional<int32_t> deadline);

  SdlClock ownClock_;
  SdlClock& clock_;
  bool videoStarted_ = false;
  bool closeSignalsOurs_ = false;  // SIGINT and SIGTERM caught by sdl/close_signals.h
  std::unique_ptr<SdlPresenter> presenter_;
  HolePresses presses_;
  SdlGamepads gamepads_{presses_};
  bool controllersStarted_ = false;
  SdlInputRouter router_;
  TimerSet timers_;
  Window* window_ = nullptr;
  FramePacing* frames_ = nullptr;
  DisplayWait displayWait_;
  Surface565 screen_;
  ShownScreen shown_;  // what the window shows: only pixels that differ from it are sent
  bool redrawAll_ = false;
  bool startWindowed_ = false;
  ScaleMode scaleMode_ = ScaleMode::Sharp;
  bool quit_ = false;
  OutputCaption hint_;
  Timer hintTimer_;  // ends the hint (declared after the timers, so it leaves them first)
};

}  // namespace tolvek
