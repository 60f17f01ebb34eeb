// The board's lean replay (verify/lean_replay.h, behind verify::TraceRecording) gives what the
// watched replay gives: ReplayRecording on the game's engine with its interfaces, watched frame
// by frame through a std::function as the trace was gathered before. Every field is compared,
// figures to the bit, over the checked-in corpus and a table of made-up games: keys mashed at
// many rates, held down, never pressed, and players hitting moles at every frame of their rise
// and stay, against rankings that give every place.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/clock_random.h"
#include "engine/game_engine.h"
#include "engine/hole_mask.h"
#include "platform/hole_keys.h"
#include "ranking/recording.h"
#include "ranking/recording_folder.h"
#include "verify/game_trace.h"
#include "verify/recording_verifier.h"
#include "verify/unseen_devices.h"

namespace tolvek::testing {
namespace {

// The trace as it was gathered before the lean replay: the watched replay, its std::function
// looking at all nine holes after every frame.
verify::GameTrace WatchedTrace(const Recording& r) {
  verify::GameTrace trace;
  trace.levels.push_back(verify::LevelTally{});
  std::array<uint8_t, 10> hitMarkBefore{};
  std::array<uint32_t, 10> riseFrame{};
  int16_t hitsBefore = 0, missesBefore = 0, levelBefore = 1;
  trace.game = verify::ReplayRecording(r, [&](uint32_t frame, const GameState& s) {
    trace.scoreAfterFrame.push_back(s.Score);
    for (int h = 1; h <= 9; ++h) {
      const HoleRecord& o = s.Hole[h];
      if (hitMarkBefore[h] == 0 && o.HoleHitMark == 2)
        trace.reactionFrames.push_back(static_cast<int32_t>(frame - riseFrame[h]));
      if (o.HoleState == Rising && o.HoleY == kHiddenDepth) riseFrame[h] = frame;
      hitMarkBefore[h] = o.HoleHitMark;
    }
    verify::LevelTally& tally = trace.levels.back();
    tally.hits += s.Hits - hitsBefore;
    tally.misses += s.Misses - missesBefore;
    hitsBefore = s.Hits;
    missesBefore = s.Misses;
    if (s.Level != levelBefore) {
      trace.levelRiseFrames.push_back(frame);
      trace.levels.push_back(verify::LevelTally{.level = s.Level});
      levelBefore = s.Level;
    }
  });
  return trace;
}

void ExpectSameTrace(const Recording& r, const std::string& what) {
  const verify::GameTrace want = WatchedTrace(r);
  const verify::GameTrace got = verify::TraceRecording(r);
  const GameFigures& w = want.game.figures;
  const GameFigures& g = got.game.figures;
  EXPECT_EQ(g.code, w.code) << what;
  EXPECT_EQ(g.score, w.score) << what;
  EXPECT_EQ(g.hits, w.hits) << what;
  EXPECT_EQ(g.misses, w.misses) << what;
  EXPECT_EQ(g.appeared, w.appeared) << what;
  EXPECT_EQ(g.rate, w.rate) << what;
  EXPECT_EQ(std::bit_cast<uint32_t>(g.average), std::bit_cast<uint32_t>(w.average)) << what;
  EXPECT_EQ(got.game.place, want.game.place) << what;
  EXPECT_EQ(got.game.endFrame, want.game.endFrame) << what;
  EXPECT_EQ(got.scoreAfterFrame, want.scoreAfterFrame) << what;
  EXPECT_EQ(got.levelRiseFrames, want.levelRiseFrames) << what;
  EXPECT_EQ(got.reactionFrames, want.reactionFrames) << what;
  ASSERT_EQ(got.levels.size(), want.levels.size()) << what;
  for (size_t i = 0; i < want.levels.size(); ++i) {
    EXPECT_EQ(got.levels[i].level, want.levels[i].level) << what << ", level " << i;
    EXPECT_EQ(got.levels[i].hits, want.levels[i].hits) << what << ", level " << i;
    EXPECT_EQ(got.levels[i].misses, want.levels[i].misses) << what << ", level " << i;
  }
  // The verdict on the figures the watched replay gave is the same through either replay.
  Recording claimed = r;
  claimed.figures = w;
  claimed.place = want.game.place;
  EXPECT_EQ(verify::VerdictOf(claimed, got.game, "lean").line, verify::VerifyRecording(claimed, "lean").line) << what;
}

// A player who presses the key of every mole in the given frame of its rise (0, 1, ...) or
// stay (10 + frames up), and an empty hole now and then.
class Player : public KeySnapshotSource {
 public:
  Player(const GameState& s, int when, int emptyEvery) : s_(s), when_(when), emptyEvery_(emptyEvery) {}
  void Snapshot(uint8_t (&keys)[256]) override {
    ++frame_;
    for (auto& b : keys) b = 0;
    for (int h = 1; h <= 9; ++h) {
      const HoleRecord& o = s_.Hole[h];
      const bool rising = when_ < 10 && o.HoleState == Rising && (kHiddenDepth - o.HoleY) / kRiseStep == when_;
      const bool up = when_ >= 10 && o.HoleState == Up && o.HoleUp == when_ - 10;
      const bool empty = emptyEvery_ > 0 && o.HoleState == Empty && frame_ % emptyEvery_ == h;
      if (((rising || up) && o.HoleHitMark == 0) || empty) keys[kKeypadScanCodeOfHole[h]] = 128;
    }
  }

 private:
  const GameState& s_;
  int when_, emptyEvery_;
  int frame_ = 0;
};

class StopAtEnd : public GameEnder {
 public:
  explicit StopAtEnd(GameState& s) : s_(s) {}
  void GameEnd() override { s_.Playing = false; }

 private:
  GameState& s_;
};

std::vector<uint16_t> PlayedMasks(uint32_t seed, int when, int emptyEvery) {
  GameState state;
  verify::UnseenView view;
  verify::UnheardCues cues;
  Player player(state, when, emptyEvery);
  KeyMaskRecorder keys(player);
  SeededRandom random(seed);
  verify::StoppedClock clock;
  StopAtEnd ender(state);
  GameEngine engine(
      state, EngineDevices{.view = view, .cues = cues, .keys = keys, .random = random, .clock = clock, .ender = ender});
  engine.SetStartUpValues();
  engine.NewGame();
  state.Playing = true;
  while (state.Playing) engine.GLoop();
  return keys.Masks();
}

// A ranking whose scores are spread so that a game lands on some place, or none.
std::array<RecordedPlace, kRecordedPlaces + 1> Ranking(std::mt19937& gen) {
  std::array<RecordedPlace, kRecordedPlaces + 1> places{};
  int16_t score = static_cast<int16_t>(4000 + gen() % 20000);
  for (size_t p = 1; p <= kRecordedPlaces; ++p) {
    score = static_cast<int16_t>(score - static_cast<int16_t>(gen() % 1500));
    places[p].score = score;
  }
  return places;
}

Recording Made(uint32_t seed, std::vector<uint16_t> masks, std::mt19937& gen) {
  Recording r;
  r.programVersion = "1.3.0";
  r.seed = seed;
  r.masks = std::move(masks);
  r.before = Ranking(gen);
  return r;
}

TEST(LeanTrace, TheCorpusGivesTheWatchedReplaysTrace) {
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(TOLVEK_SOURCE_DIR "/tests/board/corpus")) {
    if (e.path().extension() != ".tlvrec") continue;
    const DecodedRecording d = ReadRecordingFile(e.path().string());
    ASSERT_TRUE(d.recording) << d.reason;
    ExpectSameTrace(*d.recording, e.path().filename().string());
    ++files;
  }
  EXPECT_GE(files, 8);
}

TEST(LeanTrace, MashedHeldAndIdleKeysGiveTheWatchedReplaysTrace) {
  std::mt19937 gen(20261213);
  for (const double rate : {0.0, 0.002, 0.01, 0.03, 0.1, 0.3, 0.6, 1.0}) {
    for (int game = 0; game < 6; ++game) {
      const uint32_t seed = static_cast<uint32_t>(gen());
      std::vector<uint16_t> masks(kFramesPerGame);
      std::bernoulli_distribution press(rate);
      for (size_t f = 0; f < masks.size(); ++f) {
        if (!press(gen)) continue;
        const uint16_t keys = static_cast<uint16_t>(gen() & kAllHolesMask);
        const size_t held = 1 + gen() % 12;
        for (size_t k = f; k < std::min(masks.size(), f + held); ++k) masks[k] |= keys;
      }
      ExpectSameTrace(Made(seed, masks, gen), "rate " + std::to_string(rate) + ", seed " + std::to_string(seed));
    }
  }
  ExpectSameTrace(Made(7, std::vector<uint16_t>(kFramesPerGame, kAllHolesMask), gen), "every key held");
  ExpectSameTrace(Made(8, std::vector<uint16_t>(kFramesPerGame, 0), gen), "no key pressed");
  ExpectSameTrace(Made(9, std::vector<uint16_t>(kFramesPerGame - 1, 0x10), gen), "one frame short");
  ExpectSameTrace(Made(10, std::vector<uint16_t>(kFramesPerGame + 5, 0x01), gen), "frames past the end");
}

TEST(LeanTrace, PlayersHittingAtEveryMomentGiveTheWatchedReplaysTrace) {
  std::mt19937 gen(4242);
  for (int when = 0; when < 10 + 50; when += (when < 12 ? 1 : 7)) {
    for (const int emptyEvery : {0, 13, 97}) {
      const uint32_t seed = static_cast<uint32_t>(gen());
      ExpectSameTrace(Made(seed, PlayedMasks(seed, when, emptyEvery), gen),
                      "hit at " + std::to_string(when) + ", empty every " + std::to_string(emptyEvery) + ", seed " +
                          std::to_string(seed));
    }
  }
}

}  // namespace
}  // namespace tolvek::testing
