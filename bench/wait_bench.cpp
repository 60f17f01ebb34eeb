// How late SdlHost::WaitUntil hands control back after the clock reaches the asked tick,
// and how little processor time the wait takes (it must sleep, not spin). Run it on the
// display the game uses (tests/support/with_xvfb.py, or SDL_VIDEODRIVER=dummy). Counters:
// late_us is the mean lateness in microseconds, late_max_us the worst, early the number of
// returns before the tick; cpu time per iteration against real time shows the wait sleeping.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench/bench_support.h"
#include "sdl/sdl_host.h"

namespace tolvek {
namespace {

using bench::NowNs;

// Waits `ahead` milliseconds at a time, as the game's frame loop waits for its next frame.
void BM_WaitUntilLateness(benchmark::State& state) {
  static SdlHost host;
  static const bool opened = host.Open(false);
  if (!opened) return state.SkipWithError("no display");
  host.Pass();
  const int64_t ahead = state.range(0);
  double lateSum = 0, lateMax = 0;
  int64_t early = 0;
  for (auto _ : state) {
    const int64_t nowMs = NowNs() / 1000000;
    const int64_t tickMs = nowMs + ahead;
    host.WaitUntil(static_cast<int32_t>(static_cast<uint32_t>(tickMs)));
    const double late = static_cast<double>(NowNs() - tickMs * 1000000) / 1000.0;
    if (late < 0) ++early;
    lateSum += late;
    lateMax = std::max(lateMax, late);
  }
  state.counters["late_us"] = lateSum / static_cast<double>(state.iterations());
  state.counters["late_max_us"] = lateMax;
  state.counters["early"] = static_cast<double>(early);
}
BENCHMARK(BM_WaitUntilLateness)
    ->Arg(1)
    ->Arg(3)
    ->Arg(21)
    ->Iterations(200)
    ->Repetitions(5)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tolvek

BENCHMARK_MAIN();
