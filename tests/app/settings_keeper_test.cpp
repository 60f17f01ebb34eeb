// When the settings are written while the game runs: once a change has settled, never while a
// game is being played, at the end if still waiting; and what the command line gives for one
// run against what it gives for good.
#include "settings/settings_keeper.h"

#include <gtest/gtest.h>

#include <vector>

namespace tolvek {
namespace {

struct Rig {
  TimerSet timers;
  int32_t now = 0;
  bool playing = false;
  std::vector<Settings> written;
  SettingsKeeper keeper{Settings{}, timers,
                        [this](const Settings& s) {
                          written.push_back(s);
                          return true;
                        },
                        [this] { return playing; }};

  // The event loop's clock moves on by `ms`, firing what comes due on the way.
  void Pass(int32_t ms) {
    for (int32_t i = 0; i < ms; ++i) {
      ++now;
      timers.FireDue(now);
    }
  }
};

TEST(SettingsKeeper, ADraggedWindowIsWrittenOnceWhenItSettles) {
  Rig rig;
  rig.timers.NextDue(rig.now);
  for (int32_t step = 0; step < 100; ++step) {  // a drag: a move every 10 ms for a second
    rig.keeper.WindowPlaceChanged(WindowPlace{step, 2 * step, 800, 600});
    rig.Pass(10);
  }
  EXPECT_TRUE(rig.written.empty());
  rig.Pass(SettingsKeeper::kSettleMs);
  ASSERT_EQ(rig.written.size(), 1u);
  EXPECT_EQ(rig.written[0].window, (WindowPlace{99, 198, 800, 600}));
  rig.Pass(10 * SettingsKeeper::kSettleMs);
  EXPECT_EQ(rig.written.size(), 1u);  // and nothing more while nothing changes
}

TEST(SettingsKeeper, EachChangeIsWrittenAndRepeatsAreNot) {
  Rig rig;
  rig.timers.NextDue(rig.now);
  rig.keeper.MuteChanged(true);
  rig.Pass(SettingsKeeper::kSettleMs + 1);
  rig.keeper.FullScreenChanged(false);
  rig.Pass(SettingsKeeper::kSettleMs + 1);
  rig.keeper.LanguageChanged(TextLanguage::English);
  rig.Pass(SettingsKeeper::kSettleMs + 1);
  rig.keeper.MuteChanged(true);  // no change: nothing to write
  rig.Pass(SettingsKeeper::kSettleMs + 1);
  ASSERT_EQ(rig.written.size(), 3u);
  EXPECT_TRUE(rig.written[0].mute);
  EXPECT_TRUE(rig.written[0].fullScreen);
  EXPECT_FALSE(rig.written[1].fullScreen);
  EXPECT_EQ(rig.written[2].language, TextLanguage::English);
  EXPECT_TRUE(rig.written[2].mute);
}

TEST(SettingsKeeper, NothingIsWrittenWhileAGameIsPlayed) {
  Rig rig;
  rig.timers.NextDue(rig.now);
  rig.playing = true;
  rig.keeper.MuteChanged(true);
  rig.Pass(44000);  // a whole game
  EXPECT_TRUE(rig.written.empty());
  rig.playing = false;
  rig.Pass(SettingsKeeper::kSettleMs);
  EXPECT_EQ(rig.written.size(), 1u);
}

TEST(SettingsKeeper, TheEndWritesWhatIsWaitingAndNothingAfter) {
  Rig rig;
  rig.timers.NextDue(rig.now);
  rig.keeper.WindowPlaceChanged(WindowPlace{1, 2, 700, 500});
  rig.Pass(10);
  rig.keeper.Stop();
  ASSERT_EQ(rig.written.size(), 1u);
  rig.keeper.FullScreenChanged(false);  // leaving full screen on the way out is no change
  rig.Pass(10 * SettingsKeeper::kSettleMs);
  EXPECT_EQ(rig.written.size(), 1u);
  EXPECT_TRUE(rig.keeper.Remembered().fullScreen);
}

TEST(SettingsForThisRun, TheCommandLineWins) {
  Settings remembered;
  remembered.fullScreen = false;
  remembered.window = WindowPlace{5, 6, 700, 500};
  remembered.scale = ScaleMode::Nearest;
  remembered.board = "https://old.example/";
  remembered.name = "Ann";
  struct Case {
    std::vector<std::string> words;
    bool fullScreen, mute;
    ScaleMode scale;
    std::string board, name;
    bool remembersChange;  // the file is to change
  };
  const Case cases[] = {
      {{}, false, false, ScaleMode::Nearest, "https://old.example/", "Ann", false},
      {{"--fullscreen"}, true, false, ScaleMode::Nearest, "https://old.example/", "Ann", false},
      {{"--mute"}, false, true, ScaleMode::Nearest, "https://old.example/", "Ann", false},
      {{"--scale=sharp"}, false, false, ScaleMode::Sharp, "https://old.example/", "Ann", true},
      {{"--board", "http://new.example"}, false, false, ScaleMode::Nearest, "http://new.example", "Ann", true},
      {{"--board=none"}, false, false, ScaleMode::Nearest, "", "Ann", true},
      {{"--name", "Bo"}, false, false, ScaleMode::Nearest, "https://old.example/", "Bo", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words.empty() ? "(nothing)" : c.words.front());
    const CommandLine line = ParseCommandLine(c.words);
    ASSERT_EQ(line.action, CommandLine::Action::Play) << line.error;
    const Settings run = SettingsForThisRun(remembered, line);
    EXPECT_EQ(run.fullScreen, c.fullScreen);
    EXPECT_EQ(run.mute, c.mute);
    EXPECT_EQ(run.scale, c.scale);
    EXPECT_EQ(run.board, c.board);
    EXPECT_EQ(run.name, c.name);
    EXPECT_EQ(run.window, remembered.window);
    const Settings kept = RememberedAfterCommandLine(remembered, line);
    EXPECT_EQ(kept != remembered, c.remembersChange);
    EXPECT_FALSE(kept.fullScreen);  // --fullscreen is for this run
    EXPECT_FALSE(kept.mute);        // and so is --mute
  }
}

TEST(SettingsForThisRun, LangIsForThisRunAndTheFileKeepsItsLanguage) {
  struct Case {
    TextLanguage remembered;
    std::vector<std::string> words;
    TextLanguage run;
  };
  const Case cases[] = {
      {TextLanguage::English, {}, TextLanguage::English},
      {TextLanguage::English, {"--lang=ja"}, TextLanguage::Japanese},
      {TextLanguage::Japanese, {"--lang=en"}, TextLanguage::English},
      {TextLanguage::Japanese, {"--lang", "ja"}, TextLanguage::Japanese},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words.empty() ? "(nothing)" : c.words.back());
    Settings remembered;
    remembered.language = c.remembered;
    const CommandLine line = ParseCommandLine(c.words);
    ASSERT_EQ(line.action, CommandLine::Action::Play) << line.error;
    EXPECT_EQ(SettingsForThisRun(remembered, line).language, c.run);
    EXPECT_EQ(RememberedAfterCommandLine(remembered, line), remembered);  // nothing to write
  }
}

}  // namespace
}  // namespace tolvek
