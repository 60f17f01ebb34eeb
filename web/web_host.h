#pragma once
// The game's event loop in a page. The browser owns the real loop, so the page's script calls
// Pass when the time Pass last asked for has come (setTimeout, never the display's refresh) or
// when input arrived; input is queued as it comes and dispatched at the start of the next pass,
// as the desktop dispatches its events. A pass runs in the desktop's order (RunLoopPass): the
// queued input in order, the due timers, the game's frame if one is due, then the picture of
// what changed, as RGBA for the canvas.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/devices.h"
#include "platform/event_loop.h"
#include "platform/gamepad_holes.h"
#include "platform/hole_presses.h"
#include "platform/shown_screen.h"
#include "platform/surface.h"
#include "platform/timer.h"
#include "platform/window.h"

namespace tolvek {

// The millisecond clock over performance.now(), wrapping at 32 bits as the desktop's.
class WebClock : public MillisecondClock {
 public:
  int32_t NowMs() override;
};

// The game's key snapshot: the keys down as the last dispatched key events left them, the
// letter layouts folded onto the keypad, and the holes pressed by mouse and fingers.
class WebKeySnapshot : public KeySnapshotSource {
 public:
  explicit WebKeySnapshot(HolePresses& presses) : presses_(presses) {}
  void Snapshot(uint8_t (&state)[256]) override;
  void ForgetTaps() override { presses_.ForgetTaps(); }
  void SetDown(uint8_t scanCode, bool down) { down_[scanCode] = down ? 128 : 0; }
  void ReleaseAll();

 private:
  HolePresses& presses_;
  uint8_t down_[256] = {};
};

class WebHost : private LoopSteps {
 public:
  WebHost();

  // The window shown and given the input, and the game whose frames run (neither owned).
  void Show(Window& window, FramePacing* frames);
  TimerSet& Timers() { return timers_; }
  MillisecondClock& Clock() { return clock_; }
  KeySnapshotSource& Keys() { return keys_; }

  // Input, queued for the next pass. `code` is the key's place (KeyboardEvent.code), `key`
  // what it types (KeyboardEvent.key).
  void KeyDown(const std::string& code, const std::string& key, bool repeat, bool shift, bool ctrl, bool alt);
  void KeyUp(const std::string& code);
  // The mouse or a finger (`finger` >= 0) at (x, y) of the 640 x 480 screen; `inside` is false
  // on the black bars around it.
  enum class Pointer { Down, Move, Up };
  void MouseAt(Pointer what, int x, int y, bool inside, bool shift);
  void FingerAt(Pointer what, int64_t finger, int x, int y, bool inside);
  // A game controller's button or left stick, read by the page from the Gamepad API
  // (`pad`: its index there); Forget when it went away.
  void PadButton(int64_t pad, GamepadHoles::Button button, bool down);
  void PadStick(int64_t pad, GamepadHoles::Axis axis, int16_t value);
  void PadGone(int64_t pad);
  // The page lost the keyboard (another window, a hidden tab): every held key is let go.
  void FocusLost();
  // Anything else the page wants done in a pass's dispatch, in order with the input.
  void Post(std::function<void()> work) { queue_.push_back(std::move(work)); }

  // Called when the page lost the keyboard, after the keys were let go.
  std::function<void()> onFocusLost;

  // One pass. Returns the milliseconds until the next pass is due (0: at once), or -1 when
  // nothing is due until input comes.
  int32_t Pass();

  // The picture after the last pass, RGBA 640 x 480, and the bounds of what changed in it
  // (empty when nothing did).
  const uint8_t* Picture() const { return rgba_.data(); }
  Rect Changed() const { return changed_; }
  void RedrawAll() { redrawAll_ = true; }

 private:
  void PressAt(const HolePresses::Holder& holder, int x, int y, bool inside);
  void MoveTo(const HolePresses::Holder& holder, int x, int y, bool inside);
  // The host's own steps of a pass (LoopSteps): the queued input, no other thread to hear from,
  // and the picture as RGBA.
  bool DispatchEvents() override;
  bool TakeWake() override { return false; }
  void ComposeAndPresent() override;

  WebClock clock_;
  HolePresses presses_;
  WebKeySnapshot keys_{presses_};
  GamepadHoles pads_{presses_};
  TimerSet timers_;
  Window* window_ = nullptr;
  FramePacing* frames_ = nullptr;
  std::deque<std::function<void()>> queue_;
  Surface565 screen_;
  ShownScreen shown_;
  std::vector<uint8_t> rgba_;
  Rect changed_;
  bool redrawAll_ = true;
  bool altAlone_ = false;
};

}  // namespace tolvek
