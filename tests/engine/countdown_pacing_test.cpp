// The countdown before a game and the pacing loop that runs the frames.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <map>

#include "tests/support/engine_fakes.h"

namespace tolvek::testing {
namespace {

TEST(Countdown, ThirtyTwoTicksSlideReadyLeftAndEndWithGoInWhite) {
  EngineRig rig;
  rig.view.countdownEnabled = true;
  const int expectedN[31] = {26, 25, 24, 24, 23, 22, 21, 20, 20, 19, 18, 17, 16, 16, 15, 14,
                             13, 12, 12, 11, 10, 9,  8,  8,  7,  6,  5,  4,  4,  3,  2};
  // The colour fades from orange-red through red to blue: ReadyCount 260, 252, 244, ... gives
  // red 240 and green 10 at first, then red falls as blue rises.
  const std::map<int, Rgb> colourAtTick = {{1, {240, 10, 0}}, {2, {248, 2, 0}},    {3, {244, 0, 6}},
                                           {4, {236, 0, 14}}, {16, {140, 0, 110}}, {30, {28, 0, 222}},
                                           {31, {20, 0, 230}}};
  for (int tick = 1; tick <= 31; ++tick) {
    rig.engine.Timer2_Timer();
    EXPECT_EQ(rig.view.moji, std::string(static_cast<size_t>(expectedN[tick - 1]), ' ') + "Ready!!") << "tick " << tick;
    if (auto it = colourAtTick.find(tick); it != colourAtTick.end()) {
      EXPECT_EQ(rig.view.mojiColor, it->second) << "tick " << tick;
    }
    EXPECT_FALSE(rig.state.Playing);
  }
  // The first tick wiped every hole, once.
  for (int h = 1; h <= 9; ++h) EXPECT_EQ(rig.log.Count("draw wipe hole=" + std::to_string(h)), 1);
  EXPECT_EQ(rig.state.ReadyCount, 12);

  // The 32nd tick starts the game: the loop's pass that ran it runs the first frame at once.
  rig.clock.now = 123456;  // some time after start-up; LastTick is still 0
  rig.engine.Timer2_Timer();
  EXPECT_EQ(rig.view.moji, "Go!!");
  EXPECT_EQ(rig.view.mojiColor, (Rgb{255, 255, 255}));
  EXPECT_FALSE(rig.view.countdownEnabled);
  EXPECT_TRUE(rig.state.Playing);
  EXPECT_EQ(rig.engine.NextFrameDue(), 21);  // LastTick 0: long overdue
  rig.engine.MainGame();
  EXPECT_EQ(rig.state.GameTime, 2);
  EXPECT_EQ(rig.state.LastTick, 123456);
  EXPECT_EQ(rig.engine.NextFrameDue(), 123477);
}

TEST(Countdown, FirstAndLastColours) {
  EngineRig rig;
  rig.engine.Timer2_Timer();
  EXPECT_EQ(rig.view.mojiColor, (Rgb{240, 10, 0}));
  // The colour of the last "Ready!!" tick (ReadyCount 20), before it turns white.
  rig.state.ReadyCount = 20;
  rig.engine.Timer2_Timer();
  EXPECT_EQ(rig.view.mojiColor, (Rgb{20, 0, 230}));
}

TEST(Countdown, ANewGameDuringTheCountdownStartsItAgainAndWipesTheHolesAgain) {
  EngineRig rig;
  for (int i = 0; i < 10; ++i) rig.engine.Timer2_Timer();
  rig.NewGame();
  EXPECT_EQ(rig.state.ReadyCount, 260);
  EXPECT_FALSE(rig.state.HolesCleared);
  rig.engine.Timer2_Timer();
  EXPECT_EQ(rig.view.moji, std::string(26, ' ') + "Ready!!");
  for (int h = 1; h <= 9; ++h) EXPECT_EQ(rig.log.Count("draw wipe hole=" + std::to_string(h)), 2);
}

// Runs a countdown and its game through the event loop on the fake clock, starting at `start`.
struct PacedGame {
  EngineRig rig;
  std::vector<int32_t> frameTicks;  // LastTick of every frame
  int16_t seenTime = 0;
  explicit PacedGame(int32_t start) {
    rig.clock.now = start;
    rig.loop.onEvents = [this] {
      if (rig.state.GameTime != seenTime) {
        seenTime = rig.state.GameTime;
        frameTicks.push_back(rig.state.LastTick);
      }
    };
    for (int i = 0; i < 32; ++i) rig.engine.Timer2_Timer();
    rig.loop.RunUntil([this] { return !rig.state.Playing; });
    rig.loop.onEvents();  // the pass after the last frame
  }
};

TEST(Pacing, AWholeGameRunsAFrameEvery21MillisecondsAcrossBothClockWraps) {
  for (int32_t start : {1000, INT32_MAX - 20000, -20000}) {  // no wrap, signed wrap, unsigned wrap
    PacedGame game(start);
    EXPECT_EQ(game.rig.ender.calls(), 1) << "start " << start;
    ASSERT_EQ(game.frameTicks.size(), 2001u) << "start " << start;
    for (size_t i = 1; i < game.frameTicks.size(); ++i) {
      const uint32_t gap = static_cast<uint32_t>(game.frameTicks[i]) - static_cast<uint32_t>(game.frameTicks[i - 1]);
      ASSERT_EQ(gap, 21u) << "start " << start << " frame " << i + 1;
    }
    EXPECT_FALSE(game.rig.state.Playing);
  }
}

TEST(Pacing, AFrameRunsOnlyWhenMoreThan20MillisecondsHavePassed) {
  struct Case {
    int32_t last, now;
    bool frame;
  };
  const Case cases[] = {{1000, 1020, false},
                        {1000, 1021, true},
                        {INT32_MAX - 5, INT32_MIN + 14, false},
                        {INT32_MAX - 5, INT32_MIN + 15, true},
                        {-10, 10, false},
                        {-10, 11, true},
                        {0, -1294967296, true}};  // 3,000,000,000 ms after start-up: long overdue
  for (const Case& c : cases) {
    EngineRig rig;
    rig.state.LastTick = c.last;
    rig.clock.now = c.now;
    rig.state.Playing = true;
    rig.engine.MainGame();
    EXPECT_EQ(rig.state.GameTime == 2, c.frame) << c.last << " -> " << c.now;
    EXPECT_EQ(rig.state.LastTick, c.frame ? c.now : c.last);
  }
}

TEST(Pacing, ElapsedAcrossWraps) {
  EXPECT_EQ(GameEngine::ElapsedSince(1000, 1021), 21);
  EXPECT_EQ(GameEngine::ElapsedSince(INT32_MAX, INT32_MIN), 1);
  EXPECT_EQ(GameEngine::ElapsedSince(-1, 0), 1);
  EXPECT_EQ(GameEngine::ElapsedSince(0, INT32_MIN), INT32_MAX);
}

TEST(Pacing, ANewGameBetweenFramesStopsTheGameBeforeTheNextFrame) {
  EngineRig rig;
  int framesAfterCommand = -1;
  rig.loop.onEvents = [&] {
    if (framesAfterCommand >= 0) {
      ++framesAfterCommand;
      return;
    }
    if (rig.state.GameTime == 200) {  // the new-game command arrives between frames 100 and 101
      rig.engine.NewGame();
      framesAfterCommand = 0;
    }
  };
  for (int i = 0; i < 32; ++i) rig.engine.Timer2_Timer();
  EXPECT_TRUE(rig.state.Playing);
  // The loop runs frames until the command; then nothing is due (the rig has no countdown timer).
  EXPECT_FALSE(rig.loop.RunUntil([] { return false; }));
  EXPECT_EQ(framesAfterCommand, 0);  // no further pass of the loop
  EXPECT_FALSE(rig.state.Playing);
  EXPECT_EQ(rig.state.GameTime, 0);  // frame 101 never ran after the reset
  EXPECT_EQ(rig.ender.calls(), 0);
  EXPECT_FALSE(rig.engine.NextFrameDue().has_value());
  const int wipesBefore = rig.log.Count("draw wipe");
  rig.engine.Timer2_Timer();  // the next countdown's first tick wipes every hole
  EXPECT_EQ(rig.log.Count("draw wipe") - wipesBefore, 9);
  EXPECT_EQ(rig.state.ReadyCount, 252);
}

}  // namespace
}  // namespace tolvek::testing
