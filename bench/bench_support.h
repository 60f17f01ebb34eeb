#pragma once
// Small pieces the benchmarks share: a nanosecond clock for timing inside a run, stand-in art
// with varied pixels, and the spread of a set of timings.
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/surface.h"

namespace tolvek::bench {

// The system's monotonic clock in nanoseconds.
inline int64_t NowNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// A w x h picture whose pixels all differ from their neighbours, so copies and uploads carry
// real work; `seed` makes different pictures.
inline Surface565 Pattern(int w, int h, int seed) {
  Surface565 s(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) s.Set(x, y, static_cast<uint16_t>((x * 37 + y * 91 + seed * 13) & 0xFFFF));
  }
  return s;
}

struct Spread {
  double mean = 0, median = 0, p99 = 0, max = 0;
};

// Mean, median, 99th percentile and largest of the samples (all zero when there are none).
inline Spread SpreadOf(std::vector<double> samples) {
  Spread s;
  if (samples.empty()) return s;
  std::sort(samples.begin(), samples.end());
  double sum = 0;
  for (double v : samples) sum += v;
  const size_t n = samples.size();
  s.mean = sum / static_cast<double>(n);
  s.median = n % 2 == 1 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
  s.p99 = samples[std::min(n - 1, n * 99 / 100)];
  s.max = samples.back();
  return s;
}

}  // namespace tolvek::bench
