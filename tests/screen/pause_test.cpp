// Pausing: a paused game runs no frame and no countdown tick however long it waits, goes on
// only after its 3-2-1, and plays, records and verifies exactly as the same game unpaused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ranking/recording_folder.h"
#include "tests/support/seeded_games.h"

namespace tolvek {
namespace {

using testing::SeededFormRig;

Recording OnlyRecording(const SeededFormRig& rig) {
  const std::vector<std::string> files = rig.RecordingFiles();
  EXPECT_EQ(files.size(), 1u);
  if (files.empty()) return {};
  const DecodedRecording decoded = ReadRecordingFile(files[0]);
  EXPECT_TRUE(decoded.recording.has_value()) << decoded.reason;
  return decoded.recording ? *decoded.recording : Recording{};
}

bool GameOver(const SeededFormRig& rig) { return rig.cueLog.Count("cue end") > 0 && !rig.form->state.Playing; }

enum class HowPaused { Key, FocusLost };
enum class HowResumed { Key, HolePress };

struct PausePoint {
  int frame;  // frames run when the game pauses (0: during the Ready!! countdown)
  HowPaused pause;
  HowResumed resume;
  int32_t waitMs;  // how long it stays paused
};

TEST(Pause, APausedGameRecordsTheSameGameAsOneNeverPaused) {
  SeededFormRig plain;
  ASSERT_TRUE(plain.PlayOneGame());
  const Recording unpaused = OnlyRecording(plain);

  // Spread over the game: the countdown, the first frame, around the level change at 401 and
  // the game's last frames, paused by the key or by another window, for short and long waits.
  const std::vector<PausePoint> points = {
      {0, HowPaused::Key, HowResumed::Key, 3000},         {1, HowPaused::FocusLost, HowResumed::HolePress, 60000},
      {150, HowPaused::Key, HowResumed::HolePress, 21},   {400, HowPaused::Key, HowResumed::Key, 5000},
      {401, HowPaused::FocusLost, HowResumed::Key, 700},  {402, HowPaused::Key, HowResumed::HolePress, 5000},
      {1000, HowPaused::Key, HowResumed::Key, 120000},    {1603, HowPaused::FocusLost, HowResumed::Key, 5000},
      {1999, HowPaused::Key, HowResumed::HolePress, 900}, {2000, HowPaused::Key, HowResumed::Key, 5000},
  };
  SeededFormRig paused;
  paused.form->NewGame_Click();
  size_t next = 0;
  while (!GameOver(paused)) {
    if (next < points.size() && paused.player.frame == points[next].frame) {
      const PausePoint& p = points[next];
      SCOPED_TRACE("paused after frame " + std::to_string(p.frame));
      const int16_t readyCount = paused.form->state.ReadyCount;
      if (p.pause == HowPaused::Key) {
        paused.form->Pause_Key();
      } else {
        paused.form->Form_LostFocus();
      }
      ASSERT_TRUE(paused.form->Pause().Paused());
      EXPECT_TRUE(paused.form->Pause().Sign().Visible());
      EXPECT_FALSE(paused.form->Pacing().NextFrameDue().has_value());
      // However long it waits, nothing of the game moves.
      paused.clock.now += p.waitMs;
      paused.loop.Pass();
      paused.form->Form_LostFocus();  // another window again: it stays paused
      paused.loop.Pass();
      EXPECT_EQ(paused.player.frame, p.frame);
      EXPECT_EQ(paused.form->state.ReadyCount, readyCount);
      if (p.resume == HowResumed::Key) {
        paused.form->Pause_Key();
      } else {
        paused.form->window().onHolePress(Key::Unknown);
      }
      EXPECT_EQ(paused.form->Pause().Sign().Caption(), "3");
      const int32_t resumedAt = paused.clock.now;
      ASSERT_TRUE(paused.loop.RunUntil([&] { return paused.form->Pause().Sign().Caption() == "1"; }));
      EXPECT_EQ(paused.player.frame, p.frame) << "the countdown back runs no frame";
      // The pass that ends the countdown runs the next frame at once, as the first after "Go!!".
      ASSERT_TRUE(paused.loop.RunUntil([&] { return !paused.form->Pause().Paused(); }));
      EXPECT_EQ(paused.clock.now - resumedAt, GamePause::kResumeSteps * GamePause::kResumeStepMs);
      EXPECT_EQ(paused.player.frame, p.frame == 0 ? 0 : p.frame + 1);
      EXPECT_FALSE(paused.form->Pause().Sign().Visible());
      ++next;
      continue;
    }
    ASSERT_TRUE(paused.loop.Step());
  }
  EXPECT_EQ(next, points.size()) << "every pause point was reached";

  const Recording recorded = OnlyRecording(paused);
  EXPECT_EQ(recorded.seed, unpaused.seed);
  EXPECT_EQ(recorded.masks, unpaused.masks);
  EXPECT_EQ(recorded.figures.code, unpaused.figures.code);
  EXPECT_EQ(recorded.figures.score, unpaused.figures.score);
  EXPECT_EQ(recorded.figures.hits, unpaused.figures.hits);
  EXPECT_EQ(recorded.figures.misses, unpaused.figures.misses);
  EXPECT_EQ(recorded.figures.appeared, unpaused.figures.appeared);
  EXPECT_EQ(recorded.place, unpaused.place);
  EXPECT_GT(recorded.figures.hits, 100) << "the player really played";
}

TEST(Pause, OnlyARunningGamePausesAndANewGameForgetsThePause) {
  SeededFormRig rig;
  // Before any game, P and another window do nothing.
  rig.form->Pause_Key();
  rig.form->Form_LostFocus();
  EXPECT_FALSE(rig.form->Pause().Paused());

  rig.form->NewGame_Click();
  ASSERT_TRUE(rig.loop.RunUntil([&] { return rig.player.frame == 50; }));
  rig.form->Pause_Key();
  EXPECT_EQ(rig.form->Pause().Sign().Caption(), "一時停止");
  // P during the countdown back pauses again; a hole key then starts the countdown anew.
  rig.form->Pause_Key();
  rig.clock.now += GamePause::kResumeStepMs;
  rig.loop.Pass();
  EXPECT_EQ(rig.form->Pause().Sign().Caption(), "2");
  rig.form->Pause_Key();
  EXPECT_EQ(rig.form->Pause().Sign().Caption(), "一時停止");
  rig.clock.now += 10 * GamePause::kResumeStepMs;
  rig.loop.Pass();
  EXPECT_TRUE(rig.form->Pause().Paused());
  EXPECT_EQ(rig.player.frame, 50);

  // F1 while paused: the new game's countdown starts at once and its frames run.
  rig.form->NewGame_Click();
  EXPECT_FALSE(rig.form->Pause().Paused());
  EXPECT_FALSE(rig.form->Pause().Sign().Visible());
  const int before = rig.player.frame;
  ASSERT_TRUE(rig.loop.RunUntil([&] { return rig.player.frame == before + 10; }));

  // After the game, P does nothing.
  ASSERT_TRUE(rig.loop.RunUntil([&] { return GameOver(rig); }));
  rig.form->Pause_Key();
  EXPECT_FALSE(rig.form->Pause().Paused());
}

// The about panel keeps the rule of the phase that was paused: refused while a game in play is
// paused, shown while its countdown is (as during any countdown).
TEST(Pause, TheAboutPanelOpensInAPausedCountdownOnly) {
  SeededFormRig rig;
  Form1& f = *rig.form;
  f.NewGame_Click();
  f.Pause_Key();
  ASSERT_TRUE(f.Pause().Paused());
  ASSERT_FALSE(f.state.Playing);
  f.Varsion_Click();
  EXPECT_TRUE(f.Picture4.Visible()) << "refused in a paused countdown";
  f.Command2_Click();

  f.Pause_Key();  // go on: the 3-2-1, the rest of the countdown, then play
  ASSERT_TRUE(rig.loop.RunUntil([&] { return rig.player.frame == 20; }));
  f.Pause_Key();
  ASSERT_TRUE(f.Pause().Paused());
  ASSERT_TRUE(f.state.Playing);
  f.Varsion_Click();
  EXPECT_FALSE(f.Picture4.Visible()) << "shown in a paused game";
}

// The grid of holes as the screen shows it, from the first hole's corner to the last one's.
std::vector<uint16_t> GridOnScreen(Form1& f) {
  const Surface565 screen = testing::ComposedScreen(f);
  std::vector<uint16_t> grid;
  for (int y = 110; y < 338; ++y) {
    for (int x = 30; x < 258; ++x) grid.push_back(screen.At(x, Window::kClientTop + y));
  }
  return grid;
}

// Paused (and during the 3-2-1 back), a plate hides all nine holes: whatever the hole pictures
// hold, the grid on the screen is the same. Once play goes on the plate is gone.
TEST(Pause, ThePlateHidesEveryHoleUntilPlayGoesOn) {
  SeededFormRig rig;
  Form1& f = *rig.form;
  f.NewGame_Click();
  ASSERT_TRUE(rig.loop.RunUntil([&] { return rig.player.frame >= 300 && f.state.MolesOut > 0; }));
  const std::vector<uint16_t> playing = GridOnScreen(f);

  f.Pause_Key();
  ASSERT_TRUE(f.Pause().Cover().Visible());
  const std::vector<uint16_t> paused = GridOnScreen(f);
  EXPECT_NE(paused, playing);
  // Every hole painted over in a colour of its own: not one pixel of them reaches the screen.
  for (int h = 1; h <= 9; ++h) {
    f.Houl[h].Line(0, 0, 67, 67, Rgb{static_cast<uint8_t>(20 * h), 255, 0});
    f.Houl[h].Line(67, 0, 0, 67, Rgb{255, static_cast<uint8_t>(20 * h), 255});
  }
  EXPECT_EQ(GridOnScreen(f), paused) << "a hole shows through the plate";

  // The 3-2-1 back keeps the plate; the frame that follows takes it away.
  f.Pause_Key();
  ASSERT_TRUE(rig.loop.RunUntil([&] { return f.Pause().Sign().Caption() == "1"; }));
  EXPECT_TRUE(f.Pause().Cover().Visible());
  ASSERT_TRUE(rig.loop.RunUntil([&] { return !f.Pause().Paused(); }));
  EXPECT_FALSE(f.Pause().Cover().Visible());
  EXPECT_FALSE(f.Pause().Sign().Visible());

  // F1 while paused takes the plate away at once too.
  f.Pause_Key();
  ASSERT_TRUE(f.Pause().Cover().Visible());
  f.NewGame_Click();
  EXPECT_FALSE(f.Pause().Cover().Visible());
}

}  // namespace
}  // namespace tolvek
