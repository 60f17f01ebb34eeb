// Enlarging the screen into 1920 x 1080 window pixels, with no display at all: a typical
// frame's changed areas (the score and time captions, the time bar's strip and three holes)
// and the whole screen, in each scale mode (mode:0 sharp, 1 nearest, 2 integer). Reports
// medians of 10 runs; the figures are the scaler's own cost, without the X server's copy.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/bench_support.h"
#include "platform/color.h"
#include "sdl/letterbox.h"
#include "sdl/screen_scaler.h"

namespace tolvek {
namespace {

constexpr int kOutW = 1920, kOutH = 1080;
constexpr ScaleMode kModes[] = {ScaleMode::Sharp, ScaleMode::Nearest, ScaleMode::Integer};

std::vector<uint32_t> Xrgb() {
  return ColourTable([](Rgb c) { return (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b; });
}

struct Setup {
  Surface565 screen = bench::Pattern(640, 480, 1);
  std::vector<uint32_t> out = std::vector<uint32_t>(static_cast<size_t>(kOutW) * kOutH);
  ScreenScaler scaler;
  explicit Setup(ScaleMode mode)
      : scaler(Letterbox(kOutW, kOutH, 640, 480, mode == ScaleMode::Integer), kOutW, kOutH, Xrgb(), mode) {}
};

void BM_ScaleTypicalFrame(benchmark::State& state) {
  Setup s(kModes[state.range(0)]);
  const Rect changed[] = {Rect{88, 28, 65, 25},  Rect{240, 28, 65, 25},  Rect{300, 58, 5, 13},
                          Rect{30, 130, 68, 68}, Rect{110, 210, 68, 68}, Rect{190, 290, 68, 68}};
  for (auto _ : state) {
    for (const Rect& r : changed) benchmark::DoNotOptimize(s.scaler.Draw(s.screen, r, s.out.data(), kOutW * 4));
  }
}

void BM_ScaleWholeScreen(benchmark::State& state) {
  Setup s(kModes[state.range(0)]);
  for (auto _ : state) benchmark::DoNotOptimize(s.scaler.Draw(s.screen, Rect{0, 0, 640, 480}, s.out.data(), kOutW * 4));
}

#define TOLVEK_BENCH(fn)              \
  BENCHMARK(fn)                       \
      ->Unit(benchmark::kMicrosecond) \
      ->Repetitions(10)               \
      ->ReportAggregatesOnly(true)    \
      ->ArgName("mode")               \
      ->DenseRange(0, 2)
TOLVEK_BENCH(BM_ScaleTypicalFrame);
TOLVEK_BENCH(BM_ScaleWholeScreen);

}  // namespace
}  // namespace tolvek

BENCHMARK_MAIN();
