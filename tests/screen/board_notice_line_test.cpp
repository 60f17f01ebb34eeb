// The score board's word on the notice line under the quit button: shown with the results,
// kept to the room left of the panel, gone with the next game, and never over the not-saved
// notice.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/form_rig.h"

namespace tolvek::testing {
namespace {

// The same words in either language, as a test's notice.
Form1::NoticeWords Words(const std::string& text) {
  return [text](TextLanguage) { return text; };
}

// A place on the board in the language asked for, as the game's own notice words are.
std::string PlaceThree(TextLanguage language) {
  return language == TextLanguage::English ? "board: place 3" : "ボード 3位";
}

TEST(BoardNoticeLine, ShownWithTheResultsUntilTheNextGame) {
  FormRig rig;
  rig.Load();
  Form1& f = rig.f();
  f.ShowBoardNotice(Words("sending…"));
  EXPECT_FALSE(f.SaveNotice.Visible()) << "no results are shown yet: the word is for no game";

  rig.EndGameWith(500, 10, 2, 20);
  EXPECT_FALSE(f.SaveNotice.Visible());
  f.ShowBoardNotice(Words("sending…"));
  EXPECT_TRUE(f.SaveNotice.Visible());
  EXPECT_EQ(f.SaveNotice.Caption(), "sending…");
  f.ShowBoardNotice(Words("refused: The recording's ticket was used before: a dealt seed counts for one game only."));
  EXPECT_EQ(f.SaveNotice.ForeColor(), Form1::kBoardNoticeColour);
  EXPECT_EQ(f.SaveNotice.Left(), Form1::kNoticeLeft);
  EXPECT_LE(f.SaveNotice.Left() + f.SaveNotice.Width(), f.Picture1.Left()) << "clear of the results panel";

  f.NewGame_Click();
  EXPECT_FALSE(f.SaveNotice.Visible());
  f.ShowBoardNotice(Words("board: place 3"));  // the last game's answer, come during the countdown
  EXPECT_FALSE(f.SaveNotice.Visible());
}

TEST(BoardNoticeLine, TheNotSavedNoticeKeepsTheLine) {
  FormRig rig;
  std::filesystem::create_directory(rig.RankPath());  // a folder where the ranking file should be
  ::testing::internal::CaptureStderr();
  rig.Load();
  rig.EndGameWith(500, 10, 2, 20);
  ::testing::internal::GetCapturedStderr();
  Form1& f = rig.f();
  ASSERT_TRUE(f.SaveNotice.Visible());
  f.ShowBoardNotice(Words("board: place 3"));
  EXPECT_TRUE(f.SaveNotice.Visible());
  EXPECT_EQ(f.SaveNotice.Caption(), TextOf(TextId::SaveNotice, TextLanguage::Japanese));
  EXPECT_EQ(f.SaveNotice.ForeColor(), Form1::kSaveNoticeColour);
}

TEST(BoardNoticeLine, LSwitchesTheBoardsWordWithEveryOtherText) {
  FormRig rig;
  rig.Load();
  Form1& f = rig.f();
  rig.EndGameWith(500, 10, 2, 20);
  f.ShowBoardNotice(PlaceThree);
  EXPECT_EQ(f.SaveNotice.Caption(), "ボード 3位");
  f.SetLanguage(TextLanguage::English);
  EXPECT_TRUE(f.SaveNotice.Visible());
  EXPECT_EQ(f.SaveNotice.Caption(), "board: place 3");
  EXPECT_EQ(f.SaveNotice.ForeColor(), Form1::kBoardNoticeColour);
  f.SetLanguage(TextLanguage::Japanese);
  EXPECT_EQ(f.SaveNotice.Caption(), "ボード 3位");
}

}  // namespace
}  // namespace tolvek::testing
