// How often the real event loop sleeps, on SDL's dummy drivers, over a whole game of Form1: the
// host's clock counts every sleep (on the clock, on descriptors, in SDL's event wait) and moves
// its own time to the sleep's end instead of waiting. While a game is played the loop sleeps
// once a frame, whatever arrives meanwhile; in the countdown once a tick; idle, it sleeps
// without a deadline (nothing wakes it).
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/milliseconds.h"
#include "sdl/sdl_clock.h"
#include "sdl/sdl_host.h"
#include "sdl_events.h"
#include "tests/support/form_rig.h"

namespace tolvek::testing {
namespace {

// The loop's clock: each sleep is counted and takes no time. A sleep without a deadline would
// last until an event came; none is coming, so it ends the loop (and is noted).
class CountingClock : public SdlClock {
 public:
  int32_t now = 5000;
  int sleeps = 0;
  int endlessSleeps = 0;
  std::function<void()> whileAsleep;  // what arrives during each sleep (nothing when unset)
  SdlHost* host = nullptr;

  int32_t NowMs() override { return now; }
  int64_t NanosecondsUntil(int32_t tick) override { return int64_t{MillisecondsUntil(tick, now)} * 1000000; }
  void SleepUntil(int32_t tick) override { Slept(tick); }
  int PollUntil(pollfd*, size_t, std::optional<int32_t> tick) override {
    Slept(tick);
    return 0;
  }
  bool WaitForEvent(int32_t timeoutMs) override {
    Slept(timeoutMs < 0 ? std::nullopt : std::optional<int32_t>(MillisecondsAfter(now, timeoutMs)));
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
  }

 private:
  void Slept(std::optional<int32_t> until) {
    ++sleeps;
    if (!until) {
      ++endlessSleeps;
      host->Quit();
      return;
    }
    if (MillisecondsUntil(*until, now) > 0) now = *until;
    if (whileAsleep) whileAsleep();
  }
};

// The rig's keys, noting how many sleeps the loop had made when each frame read them.
class NotingKeys : public KeySnapshotSource {
 public:
  NotingKeys(KeySnapshotSource& keys, const CountingClock& clock) : keys_(keys), clock_(clock) {}
  void Snapshot(uint8_t (&state)[256]) override {
    sleepsAtFrame.push_back(clock_.sleeps);
    keys_.Snapshot(state);
  }
  std::vector<int> sleepsAtFrame;  // [0] is frame 1's

 private:
  KeySnapshotSource& keys_;
  const CountingClock& clock_;
};

struct SleepCountedGame {
  FormRig rig;
  CountingClock clock;
  SdlHost host{clock};
  NotingKeys keys{rig.keys, clock};
  std::unique_ptr<Form1> form;

  SleepCountedGame() {
    clock.host = &host;
    form = std::make_unique<Form1>(Form1Devices{.text = nullptr,
                                                .images = rig.images,
                                                .clipboard = rig.clipboard,
                                                .clock = clock,
                                                .keys = keys,
                                                .cues = rig.cues,
                                                .timers = host.Timers(),
                                                .media = rig.media,
                                                .folder = rig.folder.Path(),
                                                .endNow = [this] { host.Quit(); }});
    form->Form_Load();
    EXPECT_TRUE(host.Open(false));
    host.Show(form->window(), &form->Pacing());
    host.Pass();
  }
};

TEST(LoopSleeps, OnceAFrameWhilePlayingOnceATickInTheCountdownAndNeverWhenIdle) {
  const struct {
    const char* name;
    std::function<void()> whileAsleep;
  } cases[] = {
      {"nothing arrives", nullptr},
      // The pointer moving over the window: events reach the loop during most of its sleeps.
      {"the pointer moves",
       [] {
         static int x = 0;
         SDL_Event e{};
         e.type = SDL_MOUSEMOTION;
         x = (x + 7) % 600;
         e.motion.x = x;
         e.motion.y = 300;
         Push(e);
       }},
  };
  for (const auto& c : cases) {
    SleepCountedGame g;
    g.host.Run();  // the start screen: nothing is due
    EXPECT_EQ(g.clock.sleeps, 1) << c.name;
    EXPECT_EQ(g.clock.endlessSleeps, 1) << c.name << ": the idle loop should sleep until an event comes";

    g.clock.sleeps = 0;
    g.clock.endlessSleeps = 0;
    g.clock.whileAsleep = c.whileAsleep;
    g.form->NewGame_Click();
    g.host.Run();  // the countdown, the game, the results' fade, then idle again
    ASSERT_EQ(g.keys.sleepsAtFrame.size(), size_t{kFramesPerGame}) << c.name;
    // The countdown's 32 ticks, 50 ms apart: one sleep each; its last runs the first frame.
    EXPECT_EQ(g.keys.sleepsAtFrame.front(), 32) << c.name;
    int notOne = 0;
    for (size_t f = 1; f < g.keys.sleepsAtFrame.size(); ++f) {
      if (g.keys.sleepsAtFrame[f] - g.keys.sleepsAtFrame[f - 1] != 1) ++notOne;
    }
    EXPECT_EQ(notOne, 0) << c.name << ": frames not one sleep after the one before";
    EXPECT_EQ(g.keys.sleepsAtFrame.back() - g.keys.sleepsAtFrame.front(), kFramesPerGame - 1) << c.name;
    EXPECT_EQ(g.clock.endlessSleeps, 1) << c.name << ": after the game the loop should rest until an event";
    EXPECT_FALSE(g.form->state.Playing) << c.name;
  }
}

}  // namespace
}  // namespace tolvek::testing
