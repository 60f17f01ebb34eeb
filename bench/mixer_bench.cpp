// The mixer's cost for one second of audio with all five buffers playing at once (the most the
// game ever asks): hits at their own rate and at the end cue's 11500, misses, level-up, each
// panned. Reports the median time per second of audio; "realtime_x" is how many seconds of
// audio one second of this machine renders (its inverse is the share of one core it takes).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "media/mixer.h"

namespace {

using tolvek::Mixer;
using tolvek::WavSound;

// Two seconds of a tone, longer than the one second rendered, so every buffer plays throughout.
WavSound Tone(int32_t rate, double hz) {
  WavSound s;
  s.sampleRate = rate;
  const int frames = 2 * rate;
  s.samples.resize(static_cast<size_t>(frames) * 2);
  for (int i = 0; i < frames; ++i) {
    const auto v = static_cast<int16_t>(20000 * std::sin(2 * M_PI * hz * i / rate));
    s.samples[2 * i] = v;
    s.samples[2 * i + 1] = v;
  }
  return s;
}

void BM_MixerOneSecondFiveBuffers(benchmark::State& state) {
  Mixer mixer;
  const int32_t rates[] = {44100, 44100, 22050, 22050, 44100};
  const int32_t pans[] = {5000, -5000, 0, 1200, 0};
  for (int i = 0; i < Mixer::kBufferCount; ++i) mixer.Load(i, Tone(rates[i], 300.0 + 100 * i));
  mixer.Voices(0).SetFrequency(11500);  // buffer 0 after the first game end
  constexpr int kDeviceBlock = 512;     // what the audio device asks for each time
  std::vector<int16_t> out(2 * kDeviceBlock);
  for (auto _ : state) {
    for (int i = 0; i < Mixer::kBufferCount; ++i) {
      mixer.Voices(i).SetPan(pans[i]);
      mixer.Voices(i).Stop();
      mixer.Voices(i).SetCurrentPosition(0);
      mixer.Voices(i).Play(0);
    }
    for (int done = 0; done < Mixer::kDeviceRate; done += kDeviceBlock) {
      mixer.Render(out.data(), std::min(kDeviceBlock, Mixer::kDeviceRate - done));
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  // One second of audio per iteration: the rate is seconds of audio per second of CPU.
  state.counters["realtime_x"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_MixerOneSecondFiveBuffers)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
