// A whole game, as the program plays it, without a screen: the real Form1 and its handlers over
// the real SDL host (SDL's dummy video and audio drivers unless SDL_VIDEODRIVER and
// SDL_AUDIODRIVER say otherwise), the real millisecond clock, fonts, pictures, sounds and
// mixer thread, from a copy of build/game. A perfect player presses the key of every mole that
// is fully out, so hits, sounds and bonus texts are part of the work.
//
// Counters (one game per repetition):
//   frames          frames run (2001 in a game)
//   mean_ms p99_ms max_ms   interval between the starts of consecutive frames
//   cpu_pct         processor time of the whole process over the game's wall time, in % of one core
//   first_ms        from the start of Form_Load to the first screen presented
//   hits            moles the player hit
// The iteration time is the game's wall time from F1 to the game end.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "media/media_devices.h"
#include "platform/hole_keys.h"
#include "screen/form1.h"
#include "sdl/sdl_audio.h"
#include "sdl/sdl_host.h"
#include "sdl/sdl_image.h"
#include "sdl/sdl_keyboard.h"
#include "sdl/sdl_text.h"

namespace tolvek {
namespace {

using bench::NowNs;

int64_t CpuNs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (static_cast<int64_t>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000000 + u.ru_utime.tv_usec +
          u.ru_stime.tv_usec) *
         1000;
}

// The frame step reads the keys once, first thing: that moment is the frame's start. The
// player presses each mole that is fully out and not yet hit, and lets go the frame after.
class PlayerKeys : public KeySnapshotSource {
 public:
  explicit PlayerKeys(const GameState& state) : state_(state) {}
  void Snapshot(uint8_t (&keys)[256]) override {
    frameStartNs.push_back(NowNs());
    std::fill(std::begin(keys), std::end(keys), uint8_t{0});
    for (int h = 1; h <= 9; ++h) {
      const HoleRecord& hole = state_.Hole[h];
      if (hole.HoleState == Up && hole.HoleHitMark == 0 && hole.KeyLatch == 0) keys[kKeypadScanCodeOfHole[h]] = 128;
    }
  }
  std::vector<int64_t> frameStartNs;

 private:
  const GameState& state_;
};

// The game end puts the proof code on the clipboard: that is where the game is over.
class EndOfGameClipboard : public Clipboard {
 public:
  explicit EndOfGameClipboard(SdlHost& host) : host_(host) {}
  void SetText(const std::string& text) override {
    code = text;
    endedNs = NowNs();
    host_.Quit();
  }
  std::string code;
  int64_t endedNs = 0;

 private:
  SdlHost& host_;
};

class BenchHooks : public MediaHooks {
 public:
  BenchHooks(SdlHost& host, MediaDevices& media, std::string folder)
      : host_(host), media_(media), folder_(std::move(folder)) {}
  void SetUpDevices() override {
    // TOLVEK_BENCH_FULL_SCREEN=1: full screen on the desktop (enlarged), as the program starts.
    const char* full = std::getenv("TOLVEK_BENCH_FULL_SCREEN");
    host_.Open(full != nullptr && full[0] == '1');
    media_.SetUpSound([this](const std::string& name) { return folder_ + "/" + name.substr(1); });
  }
  void CreateSurfaces() override {}
  void Unload() override { media_.Release(); }

 private:
  SdlHost& host_;
  MediaDevices& media_;
  std::string folder_;
};

// A copy of build/game without any ranking, so the game's save goes there and not into the build.
std::string FreshGameFolder() {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / ("tolvek-bench-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::copy(fs::path(TOLVEK_BINARY_DIR) / "game", folder, fs::copy_options::recursive);
  fs::remove(folder / "Tolvek.DAT");
  return folder.string();
}

void BM_WholeGame(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  for (auto _ : state) {
    const std::string folder = FreshGameFolder();
    const int64_t startNs = NowNs();
    SdlHost host;
    SdlTextRasterizer text;
    SdlImageLoader images;
    EndOfGameClipboard clipboard(host);
    SdlAudio audio;
    struct LateKeys : KeySnapshotSource {  // the form's state exists only once the form does
      PlayerKeys* player = nullptr;
      void Snapshot(uint8_t (&keys)[256]) override { player->Snapshot(keys); }
    } keys;
    MediaDevices media(&audio);
    BenchHooks hooks(host, media, folder);
    Form1 form(Form1Devices{.text = &text,
                            .images = images,
                            .clipboard = clipboard,
                            .clock = host.Clock(),
                            .keys = keys,
                            .cues = media.Cues(),
                            .timers = host.Timers(),
                            .media = hooks,
                            .folder = folder,
                            .endNow = [] { std::exit(0); }});
    PlayerKeys player(form.state);
    keys.player = &player;

    form.Form_Load();
    host.Show(form.window(), &form.Pacing());
    host.Pass();
    const int64_t firstNs = NowNs();
    const bool presented = host.Presenter() != nullptr && host.Presenter()->Presents() > 0;

    form.NewGame_Click();
    const int64_t cpu0 = CpuNs(), wall0 = NowNs();
    host.Run();
    const int64_t cpu1 = CpuNs();
    const double wallNs = static_cast<double>(clipboard.endedNs - wall0);
    state.SetIterationTime(wallNs / 1e9);

    std::vector<double> gaps;
    for (size_t i = 1; i < player.frameStartNs.size(); ++i) {
      gaps.push_back(static_cast<double>(player.frameStartNs[i] - player.frameStartNs[i - 1]) / 1e6);
    }
    const bench::Spread spread = bench::SpreadOf(gaps);
    state.counters["frames"] = static_cast<double>(player.frameStartNs.size());
    state.counters["mean_ms"] = spread.mean;
    state.counters["p99_ms"] = spread.p99;
    state.counters["max_ms"] = spread.max;
    state.counters["cpu_pct"] = 100.0 * static_cast<double>(cpu1 - cpu0) / wallNs;
    state.counters["first_ms"] = presented ? static_cast<double>(firstNs - startNs) / 1e6 : -1;
    state.counters["hits"] = form.state.Hits;
    if (clipboard.code.empty()) state.SkipWithError("the game did not end");
    form.Form_Unload();
    std::filesystem::remove_all(folder);
  }
}
BENCHMARK(BM_WholeGame)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
}  // namespace tolvek

BENCHMARK_MAIN();
