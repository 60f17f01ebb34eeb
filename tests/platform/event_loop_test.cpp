// The event loop both hosts share: the order of a pass, when the loop wakes next, and the
// wrapping arithmetic of the millisecond clock under both.
#include "platform/event_loop.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/milliseconds.h"

namespace tolvek {
namespace {

// Time moves only when the test or a host's events set now, so every clock read in a pass is
// known.
struct StoppedClock : MillisecondClock {
  int32_t now = 0;
  int32_t NowMs() override { return now; }
};

// A host whose steps note themselves; its events may move the clock or end the loop.
struct NotedHost : LoopSteps {
  std::vector<std::string>& log;
  StoppedClock& clock;
  bool endsLoop = false;
  // Set by the test as if another thread had asked for a wake; TakeWake reports it once and clears
  // it.
  bool woken = false;
  std::optional<int32_t> eventsMoveClockTo;

  NotedHost(std::vector<std::string>& l, StoppedClock& c) : log(l), clock(c) {}
  bool DispatchEvents() override {
    log.push_back("events");
    if (eventsMoveClockTo) clock.now = *eventsMoveClockTo;
    // Returning false tells the pass that the loop ends; the log still records that events ran.
    return !endsLoop;
  }
  bool TakeWake() override {
    const bool was = woken;
    woken = false;
    return was;
  }
  void ComposeAndPresent() override { log.push_back("present"); }
};

struct NotedFrames : FramePacing {
  std::vector<std::string>& log;
  // nullopt when no frame is wanted; otherwise the time the next frame is due.
  std::optional<int32_t> due;
  explicit NotedFrames(std::vector<std::string>& l) : log(l) {}
  std::optional<int32_t> NextFrameDue() const override { return due; }
  void MainGame() override { log.push_back("frame"); }
};

TEST(LoopPass, EventsThenTheWakeThenTimersThenTheFrameThenThePicture) {
  const struct {
    const char* name;
    bool woken;
    bool endsLoop;
    std::vector<std::string> log;
  } cases[] = {
      {"a plain pass", false, false, {"events", "timer", "frame", "present"}},
      {"another thread's word is heard before the timers",
       true,
       false,
       {"events", "onWake", "timer", "frame", "present"}},
      {"a quit among the events ends the pass there", true, true, {"events"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> log;
    StoppedClock clock;
    NotedHost host(log, clock);
    host.woken = c.woken;
    host.endsLoop = c.endsLoop;
    NotedFrames frames(log);
    TimerSet timers;
    Timer timer;
    timer.interval = 50;
    timer.onTick = [&] { log.push_back("timer"); };
    timers.Add(timer);
    // The set first sees time 0 and the timer is then enabled with its 50 ms interval; the timer
    // fires in the pass only because the clock is read after the events have moved it to 50.
    timers.FireDue(0);
    timer.SetEnabled(true);
    // The clock is read after the events: the time they took counts for the timers.
    host.eventsMoveClockTo = 50;
    const std::function<void()> onWake = [&] { log.push_back("onWake"); };
    RunLoopPass(host, onWake, timers, clock, &frames);
    EXPECT_EQ(log, c.log);
    // The wake stays pending only when a quit ends the pass at the events, before the wake is
    // taken.
    EXPECT_EQ(host.woken, c.woken && c.endsLoop) << "a wake is taken once, by the pass that hears it";
  }
}

TEST(LoopPass, WithoutAGameOrAWakeHandlerThePassStillRuns) {
  std::vector<std::string> log;
  StoppedClock clock;
  NotedHost host(log, clock);
  host.woken = true;
  TimerSet timers;
  // With null onWake and frames, no onWake or frame entry appears, yet the wake flag is still
  // consumed.
  RunLoopPass(host, nullptr, timers, clock, nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"events", "present"}));
  EXPECT_FALSE(host.woken);
}

TEST(LoopWake, TheEarliestOfTheNextTimerAndTheNextFrameAndOverdueMeansNow) {
  const struct {
    const char* name;
    int32_t now;
    std::optional<int32_t> timerInterval;  // the timer is due this long after `now`
    std::optional<int32_t> frameDue;
    std::optional<int32_t> wake;
  } cases[] = {
      {"nothing due", 1000, std::nullopt, std::nullopt, std::nullopt},
      {"a timer alone", 1000, 50, std::nullopt, 1050},
      {"a frame alone", 1000, std::nullopt, 1021, 1021},
      {"the frame first", 1000, 50, 1021, 1021},
      {"the timer first", 1000, 10, 1021, 1010},
      {"an overdue frame is due now", 1000, 50, 990, 1000},
      {"a frame half the clock away counts as overdue", 1000, std::nullopt, 1000 + INT32_MIN, 1000},
      {"across the signed wrap", INT32_MAX - 5, 50, INT32_MIN + 4, INT32_MIN + 4},
      {"across the unsigned wrap", -10, 20, 5, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TimerSet timers;
    Timer timer;
    if (c.timerInterval) {
      timer.interval = *c.timerInterval;
      timers.Add(timer);
      timer.SetEnabled(true);
    }
    std::vector<std::string> log;
    NotedFrames frames(log);
    frames.due = c.frameDue;
    // The wake is the earlier of timer and frame, and anything at or before now becomes now.
    // Across the signed wrap, INT32_MIN + 4 is 10 ms after INT32_MAX - 5, which is earlier than
    // the timer's 50. From -10, the frame at 5 is 15 ms away against the timer's 20.
    EXPECT_EQ(NextLoopWake(timers, &frames, c.now), c.wake);
    const std::optional<int32_t> timerDue =
        c.timerInterval ? std::optional(MillisecondsAfter(c.now, *c.timerInterval)) : std::nullopt;
    EXPECT_EQ(NextLoopWake(timers, nullptr, c.now), timerDue) << "without a game only the timers count";
  }
}

TEST(Milliseconds, DistancesAndSumsStayRightAcrossBothWraps) {
  const struct {
    int32_t then, now, since;
  } cases[] = {
      {1000, 1021, 21},
      {1021, 1000, -21},                     // still ahead
      {INT32_MAX - 10, INT32_MIN + 10, 21},  // the signed wrap
      {-11, 10, 21},                         // the unsigned wrap
      {0, INT32_MIN, INT32_MIN},             // half the clock apart: counts as behind
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.then) + " to " + std::to_string(c.now));
    // The three must agree: Since(then, now) and Until(now, then) give the same signed distance,
    // and adding it back to then returns now. INT32_MAX - 10 to INT32_MIN + 10 is 10 + 1 + 10 =
    // 21. Exactly half the clock comes out as INT32_MIN, which is negative and so counts as
    // behind.
    EXPECT_EQ(MillisecondsSince(c.then, c.now), c.since);
    EXPECT_EQ(MillisecondsUntil(c.now, c.then), c.since);
    EXPECT_EQ(MillisecondsAfter(c.then, c.since), c.now);
  }
}

}  // namespace
}  // namespace tolvek
