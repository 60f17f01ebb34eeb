// Every option of the command line, and the wrong ones, as a table.
#include "settings/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvek {
namespace {

using Action = CommandLine::Action;

// Each row gives the words and the fields expected after parsing. Of --window and --fullscreen,
// the last one given wins. --help after --version gives Help. Options before --version are still
// parsed into their fields.
TEST(CommandLine, Options) {
  struct Case {
    std::vector<std::string> words;
    Action action;
    bool fullScreen;
    bool mute;
    ScaleMode scale;
    std::string watchFile;
  };
  // In the row with --watch and --window, the word after --watch is taken as the file's name even
  // though it looks like an option, so the screen stays full.
  const Case cases[] = {
      {{}, Action::Play, true, false, ScaleMode::Sharp, ""},
      {{"--window"}, Action::Play, false, false, ScaleMode::Sharp, ""},
      {{"--fullscreen"}, Action::Play, true, false, ScaleMode::Sharp, ""},
      {{"--window", "--fullscreen"}, Action::Play, true, false, ScaleMode::Sharp, ""},
      {{"--fullscreen", "--window"}, Action::Play, false, false, ScaleMode::Sharp, ""},
      {{"--mute"}, Action::Play, true, true, ScaleMode::Sharp, ""},
      {{"--scale=sharp"}, Action::Play, true, false, ScaleMode::Sharp, ""},
      {{"--scale=nearest"}, Action::Play, true, false, ScaleMode::Nearest, ""},
      {{"--scale", "integer"}, Action::Play, true, false, ScaleMode::Integer, ""},
      {{"--watch", "game.rec"}, Action::Play, true, false, ScaleMode::Sharp, "game.rec"},
      {{"--watch=/tmp/a b.rec", "--window"}, Action::Play, false, false, ScaleMode::Sharp, "/tmp/a b.rec"},
      {{"--watch", "--window"}, Action::Play, true, false, ScaleMode::Sharp, "--window"},  // the file's name
      {{"--help"}, Action::Help, true, false, ScaleMode::Sharp, ""},
      {{"-h"}, Action::Help, true, false, ScaleMode::Sharp, ""},
      {{"--version"}, Action::Version, true, false, ScaleMode::Sharp, ""},
      {{"--version", "--help"}, Action::Help, true, false, ScaleMode::Sharp, ""},
      {{"--window", "--mute", "--scale=integer", "--version"}, Action::Version, false, true, ScaleMode::Integer, ""},
  };
  for (const Case& c : cases) {
    std::string words;
    // Rebuilds the command as typed: {"--scale", "integer"} gives " --scale integer", so a failing
    // row is traced as "tolvek --scale integer".
    for (const auto& w : c.words) words += " " + w;
    SCOPED_TRACE("tolvek" + words);
    const CommandLine line = ParseCommandLine(c.words);
    EXPECT_EQ(line.action, c.action) << line.error;
    EXPECT_EQ(line.fullScreen, c.fullScreen);
    EXPECT_EQ(line.mute, c.mute);
    EXPECT_EQ(line.scale, c.scale);
    EXPECT_EQ(line.watchFile, c.watchFile);
    // No row here is an error, so the error text must stay empty even with options combined.
    EXPECT_EQ(line.error, "");
  }
}

// Pausing on focus loss is on by default. --no-focus-pause takes no value, so "=1" makes the whole
// line an error.
TEST(CommandLine, AGamePausesWhenTheWindowLosesTheKeyboardUnlessTold) {
  EXPECT_TRUE(ParseCommandLine({}).focusPause);
  EXPECT_TRUE(ParseCommandLine({"--window", "--mute"}).focusPause);
  EXPECT_FALSE(ParseCommandLine({"--no-focus-pause"}).focusPause);
  EXPECT_EQ(ParseCommandLine({"--no-focus-pause=1"}).action, Action::Error);
}

// languageGiven tells an explicit --lang from the Japanese default; SettingsForThisRun overrides
// the remembered language only when it is set.
TEST(CommandLine, LangChoosesTheTextsForThisRun) {
  struct Case {
    std::vector<std::string> words;
    TextLanguage language;
    bool given;
  };
  const Case cases[] = {
      {{}, TextLanguage::Japanese, false},
      {{"--lang=en"}, TextLanguage::English, true},
      {{"--lang", "en"}, TextLanguage::English, true},
      {{"--lang=ja"}, TextLanguage::Japanese, true},
      {{"--lang=en", "--window", "--lang=ja"}, TextLanguage::Japanese, true},  // the last one wins
      {{"--mute", "--lang", "ja", "--lang=en"}, TextLanguage::English, true},
  };
  for (const Case& c : cases) {
    std::string words;
    for (const auto& w : c.words) words += " " + w;
    SCOPED_TRACE("tolvek" + words);
    const CommandLine line = ParseCommandLine(c.words);
    // ASSERT stops a row that failed to parse before its language fields are compared.
    ASSERT_EQ(line.action, Action::Play) << line.error;
    EXPECT_EQ(line.language, c.language);
    EXPECT_EQ(line.languageGiven, c.given);
  }
}

// Unknown options, stray arguments, missing values and a bad --lang value show the usage as well.
// A bad --scale value gets only its one line. A wrong word after --help is still an error, not
// help.
TEST(CommandLine, WrongWords) {
  struct Case {
    std::vector<std::string> words;
    std::string error;
    bool showUsage;
  };
  const Case cases[] = {
      {{"--bogus"}, "unknown option '--bogus'", true},
      {{"-w"}, "unknown option '-w'", true},
      {{"--help", "--bogus"}, "unknown option '--bogus'", true},  // a wrong line is not mistaken for help
      {{"--windowed"}, "unknown option '--windowed'", true},
      {{"Tolvek.DAT"}, "unexpected argument 'Tolvek.DAT' (the game takes no file names)", true},
      {{"-"}, "unexpected argument '-' (the game takes no file names)", true},
      {{"--window", "extra"}, "unexpected argument 'extra' (the game takes no file names)", true},
      {{"--scale=blurry"}, "unknown scaling 'blurry' for --scale: use sharp, nearest or integer", false},
      {{"--scale="}, "unknown scaling '' for --scale: use sharp, nearest or integer", false},
      {{"--scale"}, "option --scale needs a value: sharp, nearest or integer", true},
      {{"--watch"}, "option --watch needs the file of a recorded game", true},
      {{"--watch="}, "option --watch needs the file of a recorded game", true},
      {{"--lang=fr"}, "unknown language 'fr' for --lang: use en or ja", true},
      {{"--lang=EN"}, "unknown language 'EN' for --lang: use en or ja", true},
      {{"--lang="}, "unknown language '' for --lang: use en or ja", true},
      {{"--lang", "english"}, "unknown language 'english' for --lang: use en or ja", true},
      {{"--lang"}, "option --lang needs a language: en or ja", true},
      {{"--language=en"}, "unknown option '--language=en'", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words.front());
    const CommandLine line = ParseCommandLine(c.words);
    EXPECT_EQ(line.action, Action::Error);
    EXPECT_EQ(line.error, c.error);
    EXPECT_EQ(line.showUsage, c.showUsage);
  }
}

// Each option and control name must appear somewhere in the usage text, checked as a plain
// substring.
TEST(CommandLine, UsageNamesEveryOptionAndTheControls) {
  const std::string usage = UsageText();
  for (const char* word : {"--fullscreen",   "--window",         "--mute",      "--scale=MODE", "--watch FILE",
                           "--help",         "--version",        "keypad 1-9",  "F1",           "F2",
                           "Alt+Enter",      "--no-focus-pause", "P or Pause",  "U I O",        "A S D",
                           "click or touch", "gamepad",          "Start is F1", "Back is F2",   "--lang=en|ja"}) {
    EXPECT_NE(usage.find(word), std::string::npos) << word;
  }
}

}  // namespace
}  // namespace tolvek
