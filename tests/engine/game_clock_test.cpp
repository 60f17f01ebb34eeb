// The game clock, levels, the end of a game, and when moles may come out.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/engine_fakes.h"

namespace tolvek::testing {
namespace {

// The clock adds two per frame, and the time caption shows 4000 minus GameTime: frame 1 reads
// 3998, and frame 2001 takes GameTime to 4002, caption -2, which ends the game.
TEST(GameClock, AGameEndsInFrame2001AfterFourLevelUpsAndFinishesThatFrame) {
  EngineRig rig;
  std::vector<int> levelUpFrames;
  size_t drawsBeforeLast = 0;
  // The 3000-frame bound stops the loop if the game never ends.
  do {
    // Sampled after frame 2000 has run, so the difference below counts only frame 2001's draws.
    if (rig.log.frame == 2000) drawsBeforeLast = rig.random.draws;
    rig.Frame();
    if (rig.log.Count(std::to_string(rig.log.frame) + " cue levelup") == 1) levelUpFrames.push_back(rig.log.frame);
    if (rig.log.frame == 1) {
      EXPECT_EQ(rig.view.captions[Caption::Time], "3998");
    }
  } while (rig.state.Playing && rig.log.frame < 3000);

  EXPECT_EQ(rig.log.frame, 2001);
  EXPECT_EQ(rig.ender.calls(), 1);
  EXPECT_EQ(rig.state.GameTime, 4002);
  EXPECT_EQ(rig.view.captions[Caption::Time], "-2");
  // Level-ups come every 401 frames, so four fit before the end and Level goes from 1 to 5.
  EXPECT_EQ(levelUpFrames, (std::vector<int>{401, 802, 1203, 1604}));
  EXPECT_EQ(rig.state.Level, 5);
  EXPECT_EQ(rig.view.captions[Caption::Level], "5");
  // The animation pass of the last frame still runs after the game end: nine empty holes draw.
  EXPECT_EQ(rig.random.draws - drawsBeforeLast, 9u);
  const auto last = rig.log.Frame(2001);
  ASSERT_EQ(last.size(), 2u);
  EXPECT_EQ(last[0], "caption Label4=-2");
  EXPECT_EQ(last[1], "gameend");
}

TEST(GameClock, TimeBarStripEveryFifthFrameFromTheRightEndToZero) {
  EngineRig rig;
  std::vector<double> strips;
  for (int f = 1; f <= 2000; ++f) {
    rig.Frame();
    for (const auto& l : rig.log.Frame(f))
      if (l.rfind("draw strip x=", 0) == 0) strips.push_back(std::stod(l.substr(13)));
  }
  // One strip every fifth frame over 2000 frames gives 400. Its x is 437 scaled by the time left,
  // so frame 5 (GameTime 10) gives 435.9075 and frame 2000 (GameTime 4000) gives 0.
  ASSERT_EQ(strips.size(), 400u);
  EXPECT_DOUBLE_EQ(strips.front(), 437.0 - 10.0 / 4000.0 * 437.0);  // 435.9075
  EXPECT_DOUBLE_EQ(strips[1], 437.0 - 20.0 / 4000.0 * 437.0);
  EXPECT_DOUBLE_EQ(strips.back(), 0.0);
}

TEST(GameClock, LevelStaysAtTenOnceReached) {
  EngineRig rig;
  rig.state.Level = 10;
  // LevelTick at 400 makes this the frame that would raise the level; at 10 the tick still resets
  // to 0, but no cue or rise follows.
  rig.state.LevelTick = 400;
  rig.Frame();
  EXPECT_EQ(rig.state.Level, 10);
  EXPECT_EQ(rig.state.LevelTick, 0);
  EXPECT_EQ(rig.log.Count("cue levelup"), 0);
  EXPECT_EQ(rig.view.captions[Caption::Level], "10");
}

TEST(Spawning, MostMolesOutAtOnceByLevel) {
  const std::pair<int16_t, int16_t> cases[] = {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 5}, {6, 6}, {10, 9}};
  for (const auto& [level, most] : cases) {
    EngineRig rig;
    rig.state.Level = level;
    // Every draw returns 0, which passes each chance test, so holes fill in order until the
    // level's cap stops them.
    rig.random.fallback = 0.0f;
    rig.Frame();
    EXPECT_EQ(rig.state.MolesOut, most) << "level " << level;
    // Low-numbered holes are tried first.
    for (int h = 1; h <= 9; ++h) EXPECT_EQ(rig.state.Hole[h].HoleState, h <= most ? Rising : Empty);
  }
}

TEST(Spawning, TheChanceIsComparedInSinglePrecision) {
  // 0.02 as a float times 100 is just below 2 in double precision but exactly 2 in single
  // precision, so no mole comes out at level 2; at level 7 the same happens with 0.04 * 50.
  const std::tuple<int16_t, float, bool> cases[] = {
      {2, 0.019999999552965164f, false}, {2, 0.0199999977648258f, true}, {7, 0.03999999910593033f, false},
      {7, 0.0399999953f, true},          {1, 0.0181818176060915f, true}, {1, 0.01818181946873665f, false}};
  for (const auto& [level, r, out] : cases) {
    EngineRig rig;
    rig.state.Level = level;
    // The first draw is hole 1's chance test and the second its kind.
    rig.random.queue = {r, 0.5f};
    rig.Frame();
    EXPECT_EQ(rig.state.Hole[1].HoleState == Rising, out) << "level " << level << " r " << r;
  }
}

TEST(Spawning, HoleKindRoundsHalfToEven) {
  // The kind is the draw times 4, rounded half to even: 0.125 gives 0.5 and kind 0, 0.375 gives
  // 1.5 and kind 2, 0.625 gives 2.5 and kind 2, 0.875 gives 3.5 and kind 4.
  const std::pair<float, int> cases[] = {{0.0f, 0},   {0.125f, 0}, {0.126f, 1}, {0.375f, 2}, {0.5f, 2},
                                         {0.625f, 2}, {0.875f, 4}, {0.874f, 3}, {0.9999f, 4}};
  for (const auto& [r, kind] : cases) {
    EngineRig rig;
    rig.random.queue = {0.0f, r};
    rig.Frame();
    EXPECT_EQ(rig.state.Hole[1].HoleKind, kind) << "r " << r;
  }
}

TEST(Spawning, NoMoleComesOutOnceTheClockReaches3900) {
  // At two per frame, 3896 becomes 3898 and moles still come out, while 3898 becomes 3900 and none
  // does.
  for (const auto& [timeBefore, out] : {std::pair{3896, true}, std::pair{3898, false}}) {
    EngineRig rig;
    rig.state.GameTime = static_cast<int16_t>(timeBefore);
    rig.random.fallback = 0.0f;
    rig.Frame();
    EXPECT_EQ(rig.state.MolesOut > 0, out) << "GameTime before the frame " << timeBefore;
  }
}

}  // namespace
}  // namespace tolvek::testing
