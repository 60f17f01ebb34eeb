// Another thread's word reaches the sleeping event loop at once: on SDL's own event wait (the
// dummy driver here) and on the X connection's sleep (the same test under Xvfb).
#include "sdl/loop_wake.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/timer.h"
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

}  // namespace
}  // namespace tolvek
