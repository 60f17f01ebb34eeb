/*
 * Runs the game's loop in a page: each input call only queues a closure with Post, and Pass drains
 * the queue through DispatchEvents before RunLoopPass runs timers and the frame, then
 * ComposeAndPresent turns the RGB565 screen into the RGBA the canvas reads. Keys, mouse, fingers
 * and pads all feed one HolePresses, which the key snapshot reports as keypad scan codes, so the
 * game reads pointer presses as keys.
 */
#include "web/web_host.h"

#include <emscripten.h>

#include <algorithm>

#include "platform/color.h"
#include "platform/hole_keys.h"
#include "platform/milliseconds.h"
#include "web/web_keys.h"

namespace tolvek {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr HolePresses::Holder kMouse{HolePresses::Device::Mouse, 0, 0};

}  // namespace

// performance.now() gives fractional milliseconds; the 64-bit cast drops the fraction and the
// 32-bit one wraps, so 4294967396 ms reads as 100.
int32_t WebClock::NowMs() {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(emscripten_get_now())));
}

// Each bit h-1 of the mask from presses_ marks hole h down at its keypad scan code with the same
// 128 SetDown uses, so mask 0b101 sets holes 1 and 3.
void WebKeySnapshot::Snapshot(uint8_t (&state)[256]) {
  std::copy(std::begin(down_), std::end(down_), std::begin(state));
  FoldHoleKeys(state);
  const uint16_t mask = presses_.Take();
  for (int h = 1; h <= 9; ++h) {
    if ((mask & (1u << (h - 1))) != 0) state[kKeypadScanCodeOfHole[h]] = 128;
  }
}

// A held hole key's press in presses_ ends too, so no hole stays held after its scan code is
// cleared.
void WebKeySnapshot::ReleaseAll() {
  for (int code = 0; code < 256; ++code) {
    const int hole = HoleOfScanCode(static_cast<uint8_t>(code));
    if (down_[code] != 0 && hole != 0) presses_.KeyReleased(hole);
    down_[code] = 0;
  }
}

// Every byte starts at 255 and only red, green and blue are ever written, so alpha stays opaque.
WebHost::WebHost()
    : screen_(kWidth, kHeight), rgba_(static_cast<size_t>(kWidth) * static_cast<size_t>(kHeight) * 4, 255) {}

void WebHost::Show(Window& window, FramePacing* frames) {
  window_ = &window;
  frames_ = frames;
  redrawAll_ = true;
}

void WebHost::KeyDown(const std::string& code, const std::string& key, bool repeat, bool shift, bool ctrl, bool alt) {
  Post([this, code, key, repeat, shift, ctrl, alt] {
    const uint8_t pc = PcScanCodeOfCode(code);
    // Recorded before the window check, so the snapshot stays right even for keys the window never
    // sees.
    keys_.SetDown(pc, true);
    if (window_ == nullptr) return;
    if (key == "Alt") {
      // Alt waits for its release in KeyUp to open the menu; any other key, a click or lost focus
      // clears altAlone_ first, so Alt used with another key opens nothing.
      if (!repeat) altAlone_ = true;
      return;
    }
    altAlone_ = false;
    // A hole's key on its own is a press on the hole and nothing else; with Ctrl or Alt it is
    // a shortcut (Ctrl+C copies the code although C is a hole key).
    const int hole = HoleOfScanCode(pc);
    if (hole != 0 && !ctrl && !alt) {
      if (!repeat) {
        presses_.KeyPressed(hole);
        if (window_->onHolePress) window_->onHolePress(WindowKeyOf(key).value_or(Key::Unknown));
      }
      return;
    }
    if (const std::optional<Key> named = WindowKeyOf(key)) window_->OnKeyDown(KeyEvent{*named, shift, ctrl, alt});
  });
}

void WebHost::KeyUp(const std::string& code) {
  Post([this, code] {
    const uint8_t pc = PcScanCodeOfCode(code);
    keys_.SetDown(pc, false);
    const int hole = HoleOfScanCode(pc);
    if (hole != 0) presses_.KeyReleased(hole);
    // Alt pressed and let go on its own opens the menu bar, as on the desktop.
    if ((code == "AltLeft" || code == "AltRight") && altAlone_ && window_ != nullptr) {
      altAlone_ = false;
      window_->OnKeyDown(KeyEvent{Key::Alt, false, false, false});
    }
  });
}

void WebHost::PressAt(const HolePresses::Holder& holder, int x, int y, bool inside) {
  if (!inside || window_ == nullptr) return;
  const int hole = window_->HoleAt(x, y);
  if (hole == 0) return;
  presses_.Hold(holder, hole);
  if (window_->onHolePress) window_->onHolePress(Key::Unknown);
}

void WebHost::MoveTo(const HolePresses::Holder& holder, int x, int y, bool inside) {
  const int held = presses_.HeldBy(holder);
  // A hold ends when the pointer leaves its hole or the screen, and moving onto a hole never
  // starts one: a finger put down on hole 5 and slid to 6 holds nothing.
  if (held != 0 && (!inside || window_ == nullptr || window_->HoleAt(x, y) != held)) presses_.Hold(holder, 0);
}

void WebHost::MouseAt(Pointer what, int x, int y, bool inside, bool shift) {
  Post([this, what, x, y, inside, shift] {
    if (window_ == nullptr) return;
    switch (what) {
      case Pointer::Down:
        altAlone_ = false;
        // The hole is looked up before the window sees the click, which may open the menu.
        PressAt(kMouse, x, y, inside);
        if (inside) window_->OnMouseDown(x, y, shift);
        break;
      case Pointer::Move:
        MoveTo(kMouse, x, y, inside);
        window_->OnMouseMove(x, y, false);
        break;
      case Pointer::Up:
        presses_.Hold(kMouse, 0);
        window_->OnMouseUp(x, y);
        break;
    }
  });
}

void WebHost::PadButton(int64_t pad, GamepadHoles::Button button, bool down) {
  Post([this, pad, button, down] { pads_.Press(pad, button, down, window_); });
}

void WebHost::PadStick(int64_t pad, GamepadHoles::Axis axis, int16_t value) {
  Post([this, pad, axis, value] { pads_.Lean(pad, axis, value, window_); });
}

void WebHost::PadGone(int64_t pad) {
  Post([this, pad] { pads_.Forget(pad); });
}

void WebHost::FingerAt(Pointer what, int64_t finger, int x, int y, bool inside) {
  Post([this, what, finger, x, y, inside] {
    const HolePresses::Holder holder{HolePresses::Device::Finger, 0, finger};
    switch (what) {
      case Pointer::Down:
        PressAt(holder, x, y, inside);
        break;
      case Pointer::Move:
        MoveTo(holder, x, y, inside);
        break;
      case Pointer::Up:
        presses_.Hold(holder, 0);
        break;
    }
  });
}

void WebHost::FocusLost() {
  Post([this] {
    // Keys let go while the page could not hear them would stay down for good.
    keys_.ReleaseAll();
    presses_.LetGoAll(HolePresses::Device::Mouse, 0);
    altAlone_ = false;
    if (onFocusLost) onFocusLost();
  });
}

// Work posted after the dispatch step of this pass is still queued, so Pass asks for another pass
// at once; otherwise a wake at 1050 with now at 1000 gives 50.
int32_t WebHost::Pass() {
  RunLoopPass(*this, nullptr, timers_, clock_, frames_);
  const int32_t now = clock_.NowMs();
  const std::optional<int32_t> wake = NextLoopWake(timers_, frames_, now);
  if (!queue_.empty()) return 0;
  if (!wake) return -1;
  return MillisecondsUntil(*wake, now);  // 0 when overdue
}

bool WebHost::DispatchEvents() {
  while (!queue_.empty()) {
    // Moved out and popped before it runs, so work it posts is appended and run in this same
    // drain.
    const std::function<void()> work = std::move(queue_.front());
    queue_.pop_front();
    work();
  }
  return true;
}

void WebHost::ComposeAndPresent() {
  changed_ = Rect{};
  if (window_ == nullptr) return;
  // Forgetting shown_ makes Changes report the whole screen.
  if (redrawAll_) {
    window_->InvalidateAll();
    shown_.Forget();
    redrawAll_ = false;
  }
  const std::vector<Rect> changed = shown_.Changes(screen_, window_->Compose(screen_));
  // The bounds start inverted, so with no change changed_ stays empty; rectangles (10,10,5,5) and
  // (100,50,20,10) give (10,10,110,50).
  int left = kWidth, top = kHeight, right = 0, bottom = 0;
  for (const Rect& r : changed) {
    for (int y = r.y; y < r.y + r.h; ++y) {
      for (int x = r.x; x < r.x + r.w; ++x) {
        const Rgb c = FromRgb565(screen_.At(x, y));
        uint8_t* to = &rgba_[(static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4];
        to[0] = c.r;
        to[1] = c.g;
        to[2] = c.b;
      }
    }
    left = std::min(left, r.x);
    top = std::min(top, r.y);
    right = std::max(right, r.x + r.w);
    bottom = std::max(bottom, r.y + r.h);
  }
  if (right > left && bottom > top) changed_ = Rect{left, top, right - left, bottom - top};
}

}  // namespace tolvek
