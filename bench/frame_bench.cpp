// One frame's work, without a screen or a real clock: the frame step GLoop of a headless Form1,
// with its real drawing into the form's in-memory pictures (the holes, the captions, the time
// bar), the real fonts, and the game's own pictures read from build/game; and, timed
// separately, the window's recomposition of what that frame changed (Window::Compose into the
// 640 x 480 screen buffer). Presenting the screen is not part of it.
//
// The clock is a fake that the event loop moves on to each due frame or timer, so the
// games run back to back at full speed; the random source is seeded, so every run plays the
// same games. The player presses the key of every mole that is fully out (hits, flying moles
// and their bonus texts) and, every 97th frame, the key of an empty hole (a miss and its red
// cross). Sounds go to the five buffers of a MediaDevices without a sound device, filled from
// build/game's sound files (nothing mixes them). The ranking
// is saved at every game's end into a temporary folder, never into build/game.
//
// One benchmark iteration is one whole game (2001 frames); its time is the sum of that game's
// GLoop calls. Counters, over every frame of every game:
//   gloop_median_us gloop_mean_us gloop_p99_us gloop_max_us      one GLoop call
//   compose_median_us compose_mean_us compose_p99_us compose_max_us   Compose after a frame
//   end_frame_us    the mean of the games' last GLoop call, which also ends the game (results
//                   panel, ranking insertion, the save with its fsync)
//   frames hits misses   per game
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "doubles/fake_clock.h"
#include "doubles/headless_loop.h"
#include "doubles/spy_clipboard.h"
#include "doubles/temp_folder.h"
#include "engine/clock_random.h"
#include "engine/game_state.h"
#include "media/media_devices.h"
#include "platform/hole_keys.h"
#include "screen/form1.h"
#include "sdl/sdl_image.h"
#include "sdl/sdl_text.h"

namespace tolvek {
namespace {

using bench::NowNs;

constexpr int kMissEvery = 97;  // frames between the player's presses on an empty hole

// The game's pictures straight from build/game, whatever folder the form was given.
class BuiltPictures : public ImageLoader {
 public:
  std::optional<Surface565> Load(const std::string& path) override {
    const std::string name = std::filesystem::path(path).filename().string();
    auto image = real_.Load(std::string(TOLVEK_BINARY_DIR) + "/game/" + name);
    if (image) ++loaded;
    return image;
  }
  int loaded = 0;

 private:
  SdlImageLoader real_;
};

class NoMediaHooks : public MediaHooks {
 public:
  void SetUpDevices() override {}
  void CreateSurfaces() override {}
  void Unload() override {}
};

// The player reads the game's state at the frame's key read, the first thing GLoop does.
class Player : public KeySnapshotSource {
 public:
  const GameState* state = nullptr;  // set once the form exists
  int64_t frameStartNs = 0;
  int frames = 0;

  void Snapshot(uint8_t (&keys)[256]) override {
    std::fill(std::begin(keys), std::end(keys), uint8_t{0});
    ++frames;
    for (int h = 1; h <= 9; ++h) {
      const HoleRecord& hole = state->Hole[h];
      if (hole.HoleState == Up && hole.HoleHitMark == 0 && hole.KeyLatch == 0) keys[kKeypadScanCodeOfHole[h]] = 128;
    }
    if (frames % kMissEvery == 0) {
      for (int h = 1; h <= 9; ++h) {
        const HoleRecord& hole = state->Hole[h];
        if (hole.HoleState == Empty && hole.MissWait == 0) {
          keys[kKeypadScanCodeOfHole[h]] = 128;
          break;
        }
      }
    }
    frameStartNs = NowNs();  // the player's own choice is not part of the frame
  }
};

// What the event loop does after a frame: the pass that follows a frame ends its GLoop time;
// then the window recomposes (timed apart).
struct FrameTimes {
  Surface565 screen{Window::kScreenWidth, Window::kScreenHeight};
  std::vector<double> gloopUs, composeUs;

  void AfterFrame(Player& player, Window& window) {
    if (player.frameStartNs == 0) return;
    const int64_t frameEndNs = NowNs();
    gloopUs.push_back(static_cast<double>(frameEndNs - player.frameStartNs) / 1e3);
    player.frameStartNs = 0;
    const int64_t composeStartNs = NowNs();
    benchmark::DoNotOptimize(window.Compose(screen));
    composeUs.push_back(static_cast<double>(NowNs() - composeStartNs) / 1e3);
  }
};

void BM_GameFrame(benchmark::State& state) {
  doubles::TempFolder folder("tolvek-frame-bench");
  SdlTextRasterizer text;
  BuiltPictures pictures;
  doubles::SpyClipboard clipboard;
  NoMediaHooks hooks;
  doubles::FakeClock clock;
  clock.now = 1000;
  TimerSet timers;
  Player player;
  doubles::HeadlessLoop loop(clock, timers);
  FrameTimes pumped;
  MediaDevices media(nullptr);
  media.SetUpSound([](const std::string& name) { return std::string(TOLVEK_BINARY_DIR) + "/game/" + name.substr(1); });
  SeededRandom random(20261201);
  Form1 form(Form1Devices{.text = &text,
                          .images = pictures,
                          .clipboard = clipboard,
                          .clock = clock,
                          .keys = player,
                          .cues = media.Cues(),
                          .timers = timers,
                          .media = hooks,
                          .folder = folder.Path(),
                          .endNow = [] {},
                          .random = &random});
  player.state = &form.state;
  loop.frames = &form.Pacing();
  loop.onEvents = [&] { pumped.AfterFrame(player, form.window()); };

  form.Form_Load();
  if (pictures.loaded != 3) return state.SkipWithError("the game's pictures are not in build/game (build game_files)");
  state.SetLabel(text.Face().family.empty() ? "no font: text not drawn" : text.Face().family);
  form.window().Compose(pumped.screen);

  // Runs the event loop, the clock jumping to each due timer or frame, until `done`.
  auto runUntil = [&](auto done) {
    for (int step = 0; step < 100000 && !done(); ++step) {
      if (!loop.Step()) break;
      form.window().Compose(pumped.screen);
    }
    return done();
  };

  std::vector<double> endFrameUs;
  double hits = 0, misses = 0, frames = 0;
  for (auto _ : state) {
    const size_t first = pumped.gloopUs.size();
    player.frames = 0;
    form.NewGame_Click();
    const bool ended = runUntil([&] { return player.frames >= kFramesPerGame && !form.state.Playing; }) &&
                       runUntil([&] { return !form.Timer3.Enabled(); });  // the results fade
    if (!ended || player.frames != kFramesPerGame) return state.SkipWithError("a game did not end after 2001 frames");
    double gameUs = 0;
    for (size_t i = first; i < pumped.gloopUs.size(); ++i) gameUs += pumped.gloopUs[i];
    state.SetIterationTime(gameUs / 1e6);
    endFrameUs.push_back(pumped.gloopUs.back());
    hits += form.state.Hits;
    misses += form.state.Misses;
    frames += player.frames;
  }

  const double games = static_cast<double>(state.iterations());
  const bench::Spread gloop = bench::SpreadOf(pumped.gloopUs);
  const bench::Spread compose = bench::SpreadOf(pumped.composeUs);
  state.counters["gloop_median_us"] = gloop.median;
  state.counters["gloop_mean_us"] = gloop.mean;
  state.counters["gloop_p99_us"] = gloop.p99;
  state.counters["gloop_max_us"] = gloop.max;
  state.counters["compose_median_us"] = compose.median;
  state.counters["compose_mean_us"] = compose.mean;
  state.counters["compose_p99_us"] = compose.p99;
  state.counters["compose_max_us"] = compose.max;
  state.counters["end_frame_us"] = bench::SpreadOf(endFrameUs).mean;
  state.counters["frames"] = frames / games;
  state.counters["hits"] = hits / games;
  state.counters["misses"] = misses / games;
  form.Form_Unload();
}
BENCHMARK(BM_GameFrame)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tolvek

BENCHMARK_MAIN();
