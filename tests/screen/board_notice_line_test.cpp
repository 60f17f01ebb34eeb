// The score board's word on the notice line under the quit button: shown with the results,
// kept to the room left of the panel, gone with the next game, and never over the not-saved
// notice.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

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

// The notice line as the screen shows it over a background of one colour.
std::vector<uint16_t> NoticeLineOver(Rgb background, bool saveFails) {
  FormRig rig;
  rig.images.files["back.JPG"] = Surface565(640, 480, ToRgb565(background));
  if (saveFails) std::filesystem::create_directory(rig.RankPath());
  ::testing::internal::CaptureStderr();
  rig.Load();
  rig.EndGameWith(500, 10, 2, 20);
  ::testing::internal::GetCapturedStderr();
  rig.f().ShowBoardNotice(PlaceThree);
  const Surface565 screen = ComposedScreen(rig.f());
  std::vector<uint16_t> line;
  for (int y = Form1::kNoticeTop; y < Form1::kNoticeTop + Form1::kNoticeHeight; ++y) {
    for (int x = Form1::kNoticeLeft; x < Form1::kNoticeLeft + Form1::kNoticeWidth; ++x)
      line.push_back(screen.At(x, Window::kClientTop + y));
  }
  return line;
}

// Relative luminance and contrast as the web's accessibility rules reckon them.
double Luminance(Rgb c) {
  auto channel = [](uint8_t v) {
    const double s = v / 255.0;
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

// The board's word lies on a dark plate over whatever the background has there (grass,
// daisies, a white flower): the line shows the same over any of them, and its pale yellow
// stands out from the plate at least 7 : 1. The red not-saved notice keeps its look, straight
// on the background.
TEST(BoardNoticeLine, TheBoardsWordIsReadableOnAnyBackground) {
  const std::vector<uint16_t> overWhite = NoticeLineOver(Rgb{255, 255, 255}, false);
  for (Rgb background : {Rgb{0, 0, 0}, Rgb{64, 160, 48}, Rgb{255, 255, 128}, Rgb{255, 240, 0}}) {
    EXPECT_EQ(NoticeLineOver(background, false), overWhite)
        << "the background shows through the board's word at " << int{background.r} << "," << int{background.g} << ","
        << int{background.b};
  }
  const double text = Luminance(Form1::kBoardNoticeColour), plate = Luminance(Form1::kBoardNoticePlate);
  EXPECT_GE((text + 0.05) / (plate + 0.05), 7.0);
  EXPECT_NE(NoticeLineOver(Rgb{255, 255, 255}, true), NoticeLineOver(Rgb{0, 0, 0}, true))
      << "the not-saved notice lies on the background, as it always did";
}

}  // namespace
}  // namespace tolvek::testing
