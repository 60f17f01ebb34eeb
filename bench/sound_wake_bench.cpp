// What it costs to wake the resting sound device: from the call that opens it to the first
// block the audio thread pulls (which is when the first sound can start), and closing it
// again. Uses whatever SDL_AUDIODRIVER names (the real device when unset):
//
//   SDL_AUDIODRIVER=dummy build/bench/sound_wake_bench --benchmark_repetitions=5
//   build/bench/sound_wake_bench        # the machine's own device, if it has one
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "sdl/sdl_audio.h"

namespace {

class FirstPull : public tolvek::AudioRenderer {
 public:
  void Render(int16_t* out, int frames) override {
    for (int i = 0; i < 2 * frames; ++i) out[i] = 0;
    pulled.store(true);
  }
  std::atomic<bool> pulled{false};
};

void BM_SoundDeviceOpenToFirstPull(benchmark::State& state) {
  tolvek::SdlAudio audio;
  double closeMs = 0;
  for (auto _ : state) {
    FirstPull renderer;
    const auto t0 = std::chrono::steady_clock::now();
    if (!audio.Open(renderer)) {
      state.SkipWithError("no sound device");
      break;
    }
    while (!renderer.pulled.load()) std::this_thread::yield();
    const auto t1 = std::chrono::steady_clock::now();
    audio.Close();
    const auto t2 = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    closeMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
  }
  state.counters["close_ms"] = benchmark::Counter(closeMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SoundDeviceOpenToFirstPull)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
