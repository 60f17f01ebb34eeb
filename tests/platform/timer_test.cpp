// Timers under a fake clock: due times, enabling and disabling, no re-entry, and the wrap
// of the 32-bit millisecond count.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/timer.h"

namespace tolvek {
namespace {

class Timers : public ::testing::Test {
 protected:
  Timers() {
    a.interval = 50;
    a.onTick = [this] { ticks.push_back(now); };
    set.Add(a);
  }
  void At(int32_t t) {
    now = t;
    set.FireDue(t);
  }
  TimerSet set;
  Timer a;
  int32_t now = 0;
  std::vector<int32_t> ticks;
};

TEST_F(Timers, TicksOnceWhenDueAndNeverCatchesUp) {
  a.SetEnabled(true);  // before the set has seen the clock: armed at its first call
  At(1000);
  At(1049);
  At(1050);
  At(1051);
  At(1230);  // late: one tick, and the next is due 50 ms from now
  At(1279);
  At(1280);
  EXPECT_EQ(ticks, (std::vector<int32_t>{1050, 1230, 1280}));
  EXPECT_EQ(set.NextDue(1290), 1330);
}

TEST_F(Timers, EnablingStartsFromTheLastClockReading) {
  At(2000);
  At(2010);
  a.SetEnabled(true);
  EXPECT_EQ(set.NextDue(2020), 2060);
  At(2059);
  At(2060);
  a.SetEnabled(true);  // already enabled: no restart
  EXPECT_EQ(set.NextDue(2065), 2110);
  a.SetEnabled(false);
  EXPECT_EQ(set.NextDue(2070), std::nullopt);
  At(2200);
  a.SetEnabled(true);  // re-enabled: from 2200, not from the old due time
  At(2249);
  At(2250);
  EXPECT_EQ(ticks, (std::vector<int32_t>{2060, 2250}));
}

TEST_F(Timers, DisablingInsideItsOwnHandlerStopsIt) {
  a.onTick = [this] {
    ticks.push_back(now);
    a.SetEnabled(false);
  };
  a.SetEnabled(true);
  At(0);
  At(50);
  At(100);
  At(150);
  EXPECT_EQ(ticks, (std::vector<int32_t>{50}));
  EXPECT_FALSE(a.Enabled());
}

// A handler that dispatches events (as the game loop does) does not tick its own timer
// again, while other timers keep ticking inside it.
TEST_F(Timers, NoReentryWhileItsHandlerRuns) {
  Timer fade;
  fade.interval = 10;
  std::vector<int32_t> fades;
  fade.onTick = [&] { fades.push_back(now); };
  set.Add(fade);
  int depth = 0, deepest = 0;
  std::optional<int32_t> nextInside;
  a.onTick = [&] {
    ticks.push_back(now);
    ++depth;
    deepest = std::max(deepest, depth);
    if (ticks.size() == 1) {
      const int32_t start = now;
      for (int32_t t = start + 10; t <= start + 200; t += 10) {
        now = t;
        set.FireDue(t);
      }
      // Its own due time (start + 50) has passed, but only the fade can end a wait now.
      nextInside = set.NextDue(now);
    }
    --depth;
  };
  a.SetEnabled(true);
  fade.SetEnabled(true);
  At(0);
  At(50);  // the game timer starts its long handler
  EXPECT_EQ(ticks.size(), 1u);
  EXPECT_EQ(deepest, 1);
  EXPECT_EQ(fades.size(), 20u);  // 60, 70, ..., 250 inside the handler
  EXPECT_EQ(nextInside, 260);
  At(260);  // due again once its handler returned (due time was set when it started)
  EXPECT_EQ(ticks, (std::vector<int32_t>{50, 260}));
}

TEST_F(Timers, ZeroIntervalNeverTicks) {
  a.interval = 0;
  a.SetEnabled(true);
  At(0);
  At(1);
  At(100);
  EXPECT_TRUE(ticks.empty());
  EXPECT_EQ(set.NextDue(100), std::nullopt);
}

TEST_F(Timers, TheClockMayWrapAtTwoToThe31AndTwoToThe32) {
  struct Case {
    int32_t start;
  };
  const Case cases[] = {{INT32_MAX - 10}, {-20}, {INT32_MIN + 5}};
  for (const Case& c : cases) {
    TimerSet s;
    Timer t;
    t.interval = 50;
    std::vector<int32_t> fired;
    int32_t clock = c.start;
    t.onTick = [&] { fired.push_back(clock); };
    s.Add(t);
    t.SetEnabled(true);
    const auto after = [](int32_t base, int32_t ms) {
      return static_cast<int32_t>(static_cast<uint32_t>(base) + static_cast<uint32_t>(ms));
    };
    for (int32_t ms = 0; ms <= 120; ++ms) {
      clock = after(c.start, ms);
      s.FireDue(clock);
    }
    EXPECT_EQ(fired, (std::vector<int32_t>{after(c.start, 50), after(c.start, 100)})) << c.start;
    EXPECT_EQ(s.NextDue(after(c.start, 120)), after(c.start, 150)) << c.start;
  }
}

TEST_F(Timers, NextDueIsTheEarliestAcrossTheWrap) {
  Timer b;
  b.interval = 30;
  set.Add(b);
  At(INT32_MAX - 40);
  a.SetEnabled(true);  // due INT32_MAX + 10, wrapped to a negative count
  b.SetEnabled(true);  // due INT32_MAX - 10
  EXPECT_EQ(set.NextDue(INT32_MAX - 40), INT32_MAX - 10);
  b.SetEnabled(false);
  EXPECT_EQ(set.NextDue(INT32_MAX - 40), INT32_MIN + 9);
}

}  // namespace
}  // namespace tolvek
