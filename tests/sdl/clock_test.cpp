// The millisecond clock and its sleep to an exact tick.
#include <gtest/gtest.h>

#include <ctime>

#include "sdl/sdl_clock.h"

namespace tolvek {
namespace {

TEST(Clock, FollowsTheMonotonicClockInWrappingMilliseconds) {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  const int64_t before = static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
  SdlClock clock;
  const int32_t now = clock.NowMs();
  clock_gettime(CLOCK_MONOTONIC, &ts);
  const int64_t after = static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
  const int32_t lo = static_cast<int32_t>(static_cast<uint32_t>(before));
  const int32_t hi = static_cast<int32_t>(static_cast<uint32_t>(after));
  // Only the low 32 bits of each reading are kept, so the bounds wrap with the clock: a reading of
  // 2^32 + 5 ms becomes 5.
  EXPECT_GE(static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(lo)), 0);
  // The subtraction is done unsigned and then read as signed, so the order still holds across the
  // wrap.
  EXPECT_GE(static_cast<int32_t>(static_cast<uint32_t>(hi) - static_cast<uint32_t>(now)), 0);
}

TEST(Clock, SleepUntilNeverReturnsBeforeTheTick) {
  SdlClock clock;
  for (int32_t ahead : {1, 2, 5, 13}) {
    const int32_t tick = clock.NowMs() + ahead;
    clock.SleepUntil(tick);
    // Comparing the difference rather than the two values keeps this right when the tick lies past
    // the wrap.
    EXPECT_GE(clock.NowMs() - tick, 0) << ahead;
  }
}

TEST(Clock, SleepUntilAPastTickReturnsAtOnce) {
  SdlClock clock;
  const int32_t start = clock.NowMs();
  clock.SleepUntil(start - 100000);  // would be 100 s if taken as a wait
  // A 50 s bound is far below the 100 s gap, so any waiting at all fails.
  EXPECT_LT(clock.NowMs() - start, 50000);
}

}  // namespace
}  // namespace tolvek
