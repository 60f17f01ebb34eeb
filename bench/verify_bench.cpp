// What checking a recording costs: tolvek-verify's work for one whole game (reading the
// recording's bytes, checking them, replaying its 2001 frames on the engine and working out
// the game end's figures and code), the score board's replay of the same game with its trace
// (the score after every frame, the levels, the reaction times) and its verdict, and the size
// of a recording. The recordings are made here by a player who hits every mole in its third
// frame up and presses an empty hole every 97th frame, on a few different seeds.
#include <benchmark/benchmark.h>

#include <vector>

#include "doubles/effect_log.h"
#include "doubles/fake_clock.h"
#include "doubles/spy_devices.h"
#include "engine/clock_random.h"
#include "engine/game_engine.h"
#include "engine/hole_mask.h"
#include "platform/hole_keys.h"
#include "ranking/recording.h"
#include "verify/game_trace.h"
#include "verify/recording_verifier.h"

namespace {

using namespace tolvek;

class Player : public KeySnapshotSource {
 public:
  explicit Player(const GameState& s) : s_(s) {}
  void Snapshot(uint8_t (&keys)[256]) override {
    ++frame_;
    for (auto& b : keys) b = 0;
    for (int h = 1; h <= 9; ++h) {
      const HoleRecord& o = s_.Hole[h];
      if ((o.HoleState == Up && o.HoleUp == 3 && o.HoleHitMark == 0) || (o.HoleState == Empty && frame_ % 97 == h))
        keys[kKeypadScanCodeOfHole[h]] = 128;
    }
  }

 private:
  const GameState& s_;
  int frame_ = 0;
};

class StopAtEnd : public GameEnder {
 public:
  explicit StopAtEnd(GameState& s) : s_(s) {}
  void GameEnd() override { s_.Playing = false; }

 private:
  GameState& s_;
};

// One played game's recording, its figures filled in from a replay.
std::vector<uint8_t> RecordedGame(uint32_t seed) {
  GameState state;
  doubles::EffectLog log(nullptr);
  doubles::SpyView view(log, state);
  doubles::SpyCues cues(log);
  Player player(state);
  KeyMaskRecorder keys(player);
  SeededRandom random(seed);
  doubles::FakeClock clock;
  StopAtEnd ender(state);
  GameEngine engine(
      state, EngineDevices{.view = view, .cues = cues, .keys = keys, .random = random, .clock = clock, .ender = ender});
  engine.SetStartUpValues();
  engine.NewGame();
  state.Playing = true;
  while (state.Playing) engine.GLoop();

  Recording r;
  r.programVersion = "bench";
  r.seed = seed;
  r.masks = keys.Masks();
  const verify::ReplayedGame g = verify::ReplayRecording(r);
  r.figures = g.figures;
  r.place = g.place;
  return EncodeRecording(r);
}

const std::vector<std::vector<uint8_t>>& EightGames() {
  static const std::vector<std::vector<uint8_t>> files = [] {
    std::vector<std::vector<uint8_t>> made;
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) made.push_back(RecordedGame(seed));
    return made;
  }();
  return files;
}

void VerifyWholeGame(benchmark::State& state) {
  const std::vector<std::vector<uint8_t>>& files = EightGames();
  size_t next = 0;
  int64_t ok = 0;
  for (auto _ : state) {
    const std::vector<uint8_t>& file = files[next++ % files.size()];
    const DecodedRecording d = DecodeRecording(file.data(), file.size());
    const verify::Verification v = verify::VerifyRecording(*d.recording, "bench");
    ok += v.verdict == verify::Verdict::Ok ? 1 : 0;
    benchmark::DoNotOptimize(v);
  }
  state.counters["recording_bytes"] = static_cast<double>(files[0].size());
  state.counters["all_ok"] = ok == static_cast<int64_t>(state.iterations()) ? 1 : 0;
  state.SetLabel("one whole game per iteration");
}
BENCHMARK(VerifyWholeGame)->Unit(benchmark::kMillisecond);

// The board's replay of a submitted game: the recording decoded, replayed with its trace
// (verify::TraceRecording) and judged (verify::VerdictOf), as tolvek-board does for each one.
void TraceWholeGame(benchmark::State& state) {
  const std::vector<std::vector<uint8_t>>& files = EightGames();
  size_t next = 0;
  int64_t ok = 0;
  for (auto _ : state) {
    const std::vector<uint8_t>& file = files[next++ % files.size()];
    const DecodedRecording d = DecodeRecording(file.data(), file.size());
    const verify::GameTrace trace = verify::TraceRecording(*d.recording);
    const verify::Verification v = verify::VerdictOf(*d.recording, trace.game, "bench");
    ok += v.verdict == verify::Verdict::Ok ? 1 : 0;
    benchmark::DoNotOptimize(trace);
  }
  state.counters["all_ok"] = ok == static_cast<int64_t>(state.iterations()) ? 1 : 0;
  state.SetLabel("one whole game per iteration, with the board's trace");
}
BENCHMARK(TraceWholeGame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
