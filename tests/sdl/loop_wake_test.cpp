// Another thread's word reaches the sleeping event loop at once: on SDL's own event wait (the
// dummy driver here) and on the X connection's sleep (the same test under Xvfb). So does
// SIGINT, while the loop sleeps between a game's frames on the clock alone.
#include "sdl/loop_wake.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <SDL.h>

#include <chrono>
#include <string_view>
#include <thread>

#include "platform/milliseconds.h"
#include "platform/timer.h"
#include "platform/window.h"
#include "sdl/sdl_clock.h"
#include "sdl/sdl_host.h"

namespace tolvek {
namespace {

TEST(LoopWake, AnotherThreadsWakeEndsTheSleepAndReachesOnWakeOnce) {
  SdlHost host;
  ASSERT_TRUE(host.Open(false));
  host.Pass();
  TakeLoopWake();  // nothing left from another test
  int woken = 0;
  host.onWake = [&] {
    ++woken;
    host.Quit();
  };
  // Nothing else is due: without the wake the loop would sleep until this guard, 20 s on.
  Timer guard;
  guard.interval = 20000;
  guard.onTick = [&] { host.Quit(); };
  host.Timers().Add(guard);
  guard.SetEnabled(true);

  SdlClock clock;
  const int32_t start = clock.NowMs();
  std::thread waker([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    WakeEventLoop();
  });
  host.Run();
  waker.join();
  const int32_t took = clock.NowMs() - start;
  EXPECT_EQ(woken, 1);
  EXPECT_GE(took, 150);
  EXPECT_LT(took, 5000) << "the loop slept on until its guard";

  // Taken: the next pass does not call it again.
  host.Pass();
  EXPECT_EQ(woken, 1);
}

// Frames 21 ms apart, as in a game: the loop sleeps on the clock alone between them.
struct Ticking : FramePacing {
  explicit Ticking(SdlClock& clock) : clock_(clock), due_(clock.NowMs()) {}
  std::optional<int32_t> NextFrameDue() const override { return due_; }
  void MainGame() override {
    const int32_t now = clock_.NowMs();
    if (MillisecondsUntil(due_, now) > 0) return;
    ++frames;
    due_ = MillisecondsAfter(now, 21);
  }
  int frames = 0;

 private:
  SdlClock& clock_;
  int32_t due_;
};

// On X, where the signals are the game's own (sdl/close_signals.h); other drivers leave them
// to SDL, whose handler is the process's to share with whatever ran before in it.
TEST(LoopWake, SigintBetweenFramesIsACloseRequestAtOnce) {
  SdlHost host;
  ASSERT_TRUE(host.Open(false));
  if (std::string_view(SDL_GetCurrentVideoDriver()) != "x11") GTEST_SKIP() << "needs an X server";
  host.Pass();
  SdlClock clock;
  Ticking frames(clock);
  Window window(nullptr);
  host.Show(window, &frames);
  int closes = 0;
  host.onCloseRequested = [&] {
    ++closes;
    host.Quit();
  };
  Timer guard;
  guard.interval = 20000;
  guard.onTick = [&] { host.Quit(); };
  host.Timers().Add(guard);
  guard.SetEnabled(true);

  const int32_t start = clock.NowMs();
  std::thread signaller([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(getpid(), SIGINT);
  });
  host.Run();
  signaller.join();
  const int32_t took = clock.NowMs() - start;
  EXPECT_EQ(closes, 1);
  EXPECT_GE(frames.frames, 5) << "the frames should have run until the signal";
  EXPECT_LT(took, 5000) << "the loop ran on until its guard: the signal was not seen";
}

}  // namespace
}  // namespace tolvek
