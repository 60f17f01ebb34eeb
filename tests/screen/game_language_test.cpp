// The window's two languages: every caption follows the language, L switches it only while no
// game is counting down, running or paused, the results and the ranking view are written
// again in the other language with the same figures, and a whole game played in English
// draws the same frames and leaves the same code, ranking file and recording as in Japanese.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "platform/hole_keys.h"
#include "ranking/recording_folder.h"
#include "tests/support/form_rig.h"
#include "tests/support/seeded_games.h"

namespace tolvek::testing {
namespace {

std::string Ja(TextId id) { return std::string(GameTextOf(id).japanese); }
std::string En(TextId id) { return std::string(GameTextOf(id).english); }

// Every caption of the window that has words, with the id it should show.
struct Shown {
  const char* where;
  std::string caption;
  TextId id;
};
std::vector<Shown> CaptionsOf(Form1& f) {
  const std::vector<MenuItem>& menus = f.window().Menu().Menus();
  return {
      {"menu game", menus[0].caption, TextId::MenuGame},
      {"menu new game", menus[0].items[0].caption, TextId::MenuNewGame},
      {"menu end", menus[0].items[1].caption, TextId::MenuEndGame},
      {"menu ranking", menus[1].caption, TextId::MenuRanking},
      {"menu about", menus[2].caption, TextId::MenuAbout},
      {"quit button", f.Command1.Caption(), TextId::QuitButton},
      {"save notice", f.SaveNotice.Caption(), TextId::SaveNotice},
      {"language hint", f.LanguageHint.Caption(), TextId::LanguageKeyHint},
      {"about edition", f.Label8.Caption(), TextId::AboutEdition},
      {"about version", f.Label9.Caption(), TextId::AboutVersion},
      {"about author", f.Label11.Caption(), TextId::AboutAuthor},
      {"about comments", f.Label12.Caption(), TextId::AboutComments},
  };
}

void ExpectCaptionsIn(Form1& f, TextLanguage language) {
  for (const Shown& s : CaptionsOf(f)) EXPECT_EQ(s.caption, TextOf(s.id, language)) << s.where;
}

struct LanguageRig : FormRig {
  LanguageRig() { Load(); }
  void PressL() { form->window().onHolePress(Key::L); }
};

TEST(GameTexts, EveryTextHasBothLanguagesAndTheJapaneseIsTheGamesOwn) {
  for (int i = 0; i < static_cast<int>(TextId::Count); ++i) {
    const GameText& t = GameTextOf(static_cast<TextId>(i));
    EXPECT_FALSE(t.japanese.empty()) << i;
    EXPECT_FALSE(t.english.empty()) << i;
    EXPECT_NE(t.japanese, t.english) << i;
  }
  // A few of the game's own words, as players know them.
  EXPECT_EQ(Ja(TextId::MenuGame), "げーむ");
  EXPECT_EQ(Ja(TextId::SummaryTotal), "合計    ");
  EXPECT_EQ(Ja(TextId::RankAverage), "平");
  EXPECT_EQ(Ja(TextId::Paused), "一時停止");
  // The note under the code: the game's own words in Japanese, a Linux desktop's paste in English.
  EXPECT_EQ(Ja(TextId::ClipboardNote), "ｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰされました(ﾏｳｽ右ｸﾘｯｸでﾍﾟｰｽﾄできます)");
  EXPECT_EQ(En(TextId::ClipboardNote), "Copied to the clipboard (Ctrl+V to paste)");
  EXPECT_EQ(Ja(TextId::Watching), "再生");
  EXPECT_EQ(En(TextId::Watching), "replay");
  EXPECT_EQ(FullScreenHint(), "Alt+Enter: ウィンドウ / window") << "the same in either language";
  EXPECT_EQ(OtherLanguage(TextLanguage::Japanese), TextLanguage::English);
  EXPECT_EQ(OtherLanguage(TextLanguage::English), TextLanguage::Japanese);
}

TEST(GameLanguage, LOutsideAGameSwitchesEveryCaptionBothWaysAndIsRemembered) {
  LanguageRig rig;
  Form1& f = rig.f();
  ExpectCaptionsIn(f, TextLanguage::Japanese);
  EXPECT_TRUE(f.LanguageHint.Visible());

  rig.PressL();
  EXPECT_EQ(f.Language(), TextLanguage::English);
  ExpectCaptionsIn(f, TextLanguage::English);
  // The other way: L named by the window (a layout where L is no hole's key).
  f.window().OnKeyDown(KeyEvent{Key::L});
  EXPECT_EQ(f.Language(), TextLanguage::Japanese);
  ExpectCaptionsIn(f, TextLanguage::Japanese);
  EXPECT_EQ(rig.languagesChosen, (std::vector<TextLanguage>{TextLanguage::English, TextLanguage::Japanese}));

  // Ctrl+L and Alt+L are no switch; setting the language from outside tells nobody.
  f.window().OnKeyDown(KeyEvent{.key = Key::L, .ctrl = true});
  f.window().OnKeyDown(KeyEvent{.key = Key::L, .alt = true});
  f.SetLanguage(TextLanguage::English);
  ExpectCaptionsIn(f, TextLanguage::English);
  EXPECT_EQ(rig.languagesChosen.size(), 2u);
}

TEST(GameLanguage, DuringTheCountdownThePlayAndAPauseLIsOnlyAHoleKey) {
  LanguageRig rig;
  Form1& f = rig.f();
  f.NewGame_Click();
  ASSERT_TRUE(f.Timer2.Enabled());
  EXPECT_FALSE(f.LanguageHint.Visible()) << "L is a hole key now";
  rig.PressL();
  f.window().OnKeyDown(KeyEvent{Key::L});
  EXPECT_EQ(f.Language(), TextLanguage::Japanese) << "switched in the countdown";

  ASSERT_TRUE(rig.RunTimersUntil([&] { return rig.keys.frame >= 100; }));
  ASSERT_TRUE(rig.state().Playing);
  rig.PressL();
  EXPECT_EQ(f.Language(), TextLanguage::Japanese) << "switched during play";

  f.Pause_Key();
  ASSERT_TRUE(f.Pause().Paused());
  f.window().OnKeyDown(KeyEvent{Key::L});
  EXPECT_EQ(f.Language(), TextLanguage::Japanese) << "switched while paused";
  rig.PressL();  // a hole key: the game goes on after the countdown back
  EXPECT_EQ(f.Language(), TextLanguage::Japanese);
  EXPECT_EQ(f.Pause().Sign().Caption(), "3");
  EXPECT_TRUE(rig.languagesChosen.empty());

  // The game ends: L switches again.
  ASSERT_TRUE(rig.RunTimersUntil([&] { return !rig.state().Playing && !f.Pause().Paused(); }));
  EXPECT_TRUE(f.LanguageHint.Visible());
  rig.PressL();
  EXPECT_EQ(f.Language(), TextLanguage::English);
}

TEST(GameLanguage, ThePauseSignSpeaksTheLanguage) {
  LanguageRig rig;
  Form1& f = rig.f();
  f.SetLanguage(TextLanguage::English);
  f.NewGame_Click();
  f.Pause_Key();
  EXPECT_EQ(f.Pause().Sign().Caption(), "PAUSED");
  f.Pause_Key();
  EXPECT_EQ(f.Pause().Sign().Caption(), "3");  // the countdown back has no words
}

// The language the window is made with (the command line's or the remembered one) is on every
// caption from the start, the pause sign's too.
TEST(GameLanguage, AWindowMadeInEnglishShowsEnglishFromTheStart) {
  SeededFormRig rig(nullptr, 4321, std::nullopt, nullptr, TextLanguage::English);
  Form1& f = *rig.form;
  EXPECT_EQ(f.Language(), TextLanguage::English);
  ExpectCaptionsIn(f, TextLanguage::English);
  f.NewGame_Click();
  f.Pause_Key();
  EXPECT_EQ(f.Pause().Sign().Caption(), "PAUSED");
}

// `english` is `japanese` with each Japanese word of the panel in English: the figures and
// the spaces around them stay as they are.
std::string InEnglish(std::string line) {
  for (TextId id : {TextId::SummaryTotal, TextId::SummaryNetHits, TextId::SummaryMisses, TextId::SummaryHitRate,
                    TextId::SummaryAverage, TextId::BestCodeHeading, TextId::CodeHeading, TextId::ClipboardNote,
                    TextId::RankAverage, TextId::RankRate}) {
    const std::string ja = Ja(id);
    std::string out;
    size_t from = 0;
    for (size_t at = line.find(ja); at != std::string::npos; at = line.find(ja, from)) {
      out += line.substr(from, at - from) + En(id);
      from = at + ja.size();
    }
    line = out + line.substr(from);
  }
  return line;
}

std::vector<std::string> TextsOf(const std::vector<PrintedLine>& lines) {
  std::vector<std::string> texts;
  for (const PrintedLine& l : lines) texts.push_back(l.text);
  return texts;
}

TEST(GameLanguage, TheResultsAndTheRankingViewAreWrittenAgainWithTheSameFigures) {
  LanguageRig rig;
  Form1& f = rig.f();
  rig.EndGameWith(850, 12, 3, 20);
  const std::vector<PrintedLine> japanese = rig.canvasText.lines;
  ASSERT_EQ(japanese.size(), 25u);
  EXPECT_EQ(japanese[0].text, "合計     20  命中    9   ミス     3 ");
  const size_t copies = rig.clipboard.texts.size();

  rig.canvasText.ClearLines();
  rig.PressL();
  const std::vector<PrintedLine> english = rig.canvasText.lines;
  ASSERT_EQ(english.size(), japanese.size());
  EXPECT_EQ(english[0].text, "Total    20  Net hits   9   Misses   3 ");
  // "Net hits" above are hits minus misses; a ranking line's "Hit" counts all of them.
  EXPECT_EQ(english[2].text, " 1   850 Hit 12 Miss 3 Avg 70 Rate 45 %");
  for (size_t i = 0; i < japanese.size(); ++i) {
    EXPECT_EQ(english[i].text, InEnglish(japanese[i].text)) << i;
    EXPECT_EQ(english[i].colour, japanese[i].colour) << i;  // place 1 still yellow
    EXPECT_EQ(english[i].points, japanese[i].points) << i;
    EXPECT_EQ(english[i].y, japanese[i].y) << i;
  }
  EXPECT_EQ(rig.clipboard.texts.size(), copies) << "a language switch copies nothing";

  // Back in Japanese: exactly the first panel.
  rig.canvasText.ClearLines();
  rig.PressL();
  EXPECT_EQ(TextsOf(rig.canvasText.lines), TextsOf(japanese));

  // The ranking view, in both languages: the same code in the box, and nothing read or copied
  // by the switch.
  f.runking_Click();
  const std::string code = f.Text2.Text();
  const size_t viewCopies = rig.clipboard.texts.size();
  rig.canvasText.ClearLines();
  rig.PressL();
  const std::vector<std::string> view = TextsOf(rig.canvasText.lines);
  ASSERT_EQ(view.size(), 23u);
  EXPECT_EQ(view[20], En(TextId::BestCodeHeading));
  EXPECT_EQ(view[22], En(TextId::ClipboardNote));
  EXPECT_EQ(f.Text2.Text(), code);
  EXPECT_EQ(rig.clipboard.texts.size(), viewCopies);
}

// One line per pass of the event loop: the frame, the figures on the captions, the countdown
// word, and a digest of the time bar's and each hole's pixels.
uint64_t Digest(const Picture& p) {
  uint64_t h = 1469598103934665603ull;
  for (uint16_t v : p.Area().pixels) h = (h ^ v) * 1099511628211ull;
  return h;
}
std::string FrameLine(Form1& f, int frame) {
  std::ostringstream line;
  line << frame << ' ' << f.Label1.Caption() << ' ' << f.Label4.Caption() << ' ' << f.Label2.Caption() << " ["
       << f.Moji.Caption() << "] " << Digest(f.Picture3);
  for (int h = 1; h <= 9; ++h) line << ' ' << Digest(f.Houl[h]);
  return line.str();
}

struct PlayedGame {
  std::vector<std::string> frames;
  std::vector<std::string> clipboard;
  std::vector<uint8_t> rankingFile;
  std::optional<Recording> recording;
  std::vector<std::string> cues;
};

PlayedGame PlayIn(TextLanguage language) {
  SizedBlockText text;
  SeededFormRig rig(nullptr, 4321, std::nullopt, &text, language);
  PlayedGame played;
  rig.betweenFrames = [&] { played.frames.push_back(FrameLine(*rig.form, rig.player.frame)); };
  EXPECT_TRUE(rig.PlayOneGame());
  EXPECT_EQ(rig.form->Language(), language);
  played.clipboard = rig.clipboard.texts;
  played.rankingFile = ReadBytes(rig.folder.Path() + "/Tolvek.DAT");
  played.cues = rig.cueLog.lines;
  const std::vector<std::string> files = rig.RecordingFiles();
  EXPECT_EQ(files.size(), 1u);
  if (!files.empty()) played.recording = ReadRecordingFile(files[0]).recording;
  return played;
}

TEST(GameLanguage, AWholeGameInEnglishPlaysDrawsAndSavesAsInJapanese) {
  const PlayedGame ja = PlayIn(TextLanguage::Japanese);
  const PlayedGame en = PlayIn(TextLanguage::English);
  ASSERT_GT(ja.frames.size(), 2001u);
  EXPECT_EQ(en.frames, ja.frames);
  EXPECT_EQ(en.cues, ja.cues);
  ASSERT_EQ(ja.clipboard.size(), 1u);
  EXPECT_EQ(ja.clipboard[0].size(), 20u);
  EXPECT_EQ(en.clipboard, ja.clipboard);
  ASSERT_FALSE(ja.rankingFile.empty());
  EXPECT_EQ(en.rankingFile, ja.rankingFile);
  ASSERT_TRUE(ja.recording && en.recording);
  EXPECT_EQ(en.recording->figures.code, ja.clipboard[0]);
  EXPECT_EQ(en.recording->seed, ja.recording->seed);
  EXPECT_EQ(en.recording->masks, ja.recording->masks);
  EXPECT_EQ(en.recording->figures.score, ja.recording->figures.score);
  EXPECT_EQ(en.recording->place, ja.recording->place);
}

}  // namespace
}  // namespace tolvek::testing
