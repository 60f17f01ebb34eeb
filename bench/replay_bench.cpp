// The cost of the game's own work per frame: 100 whole games (new-game resets, 2001 frames
// each and the game end) played through the replay runner's core from a fixed-seed script, with
// recording stand-ins that print nothing. A second run writes every line to a stream that
// discards it, to show what the replay's own printing costs on top.
#include <benchmark/benchmark.h>

#include <ostream>
#include <random>
#include <streambuf>

#include "engine/game_state.h"
#include "ranking/rank_table.h"
#include "tools/replay/replay_runner.h"
#include "tools/replay/replay_script.h"

namespace {

using tolvek::kFramesPerGame;
using tolvek::replay::ReplayScript;

constexpr int kGames = 100;

// Random presses (a key now and then, held 1 to 4 frames) and enough random draws for every
// game: at most one per hole per frame plus one per mole that comes out.
const ReplayScript& HundredGames() {
  static const ReplayScript script = [] {
    ReplayScript s;
    std::mt19937 gen(20261212);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    for (int g = 0; g < kGames; ++g) {
      s.games.emplace_back();
      auto& down = s.games.back().keysDown;
      for (int f = 1; f <= kFramesPerGame; ++f) {
        if (chance(gen) >= 0.06) continue;
        const int hole = static_cast<int>(gen() % 9) + 1;
        const int last = std::min(kFramesPerGame, f + static_cast<int>(gen() % 4));
        for (int k = f; k <= last; ++k) down[static_cast<size_t>(k)] |= static_cast<uint16_t>(1u << hole);
        f = last + 1;
      }
    }
    s.draws.resize(static_cast<size_t>(kGames) * 10 * kFramesPerGame);
    for (float& v : s.draws) v = static_cast<float>(gen() >> 8) * (1.0f / 16777216.0f);
    return s;
  }();
  return script;
}

class Discard : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

void RunGames(benchmark::State& state, std::ostream* out) {
  const ReplayScript& script = HundredGames();
  int64_t frames = 0;
  for (auto _ : state) {
    const auto totals = tolvek::replay::PlayScript(script, tolvek::RankTable{}, out);
    frames += totals.frames;
    benchmark::DoNotOptimize(totals);
  }
  // CPU time per frame (the inverse of the frame rate): unlike wall time it does not count the
  // time other processes on a busy machine take, nor waits for the scratch folder's disk when a
  // game end saves the ranking.
  state.counters["cpu_per_frame"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
}

void BM_GameLogicPerFrame(benchmark::State& state) { RunGames(state, nullptr); }

void BM_GameLogicAndReplayOutputPerFrame(benchmark::State& state) {
  Discard sink;
  std::ostream out(&sink);
  RunGames(state, &out);
}

BENCHMARK(BM_GameLogicPerFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_GameLogicAndReplayOutputPerFrame)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
