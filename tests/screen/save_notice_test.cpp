// The red "not saved" line: shown by a game end whose ranking could not be saved, gone with
// the next new game, and placed where it covers nothing the game draws.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "ranking/rank_file.h"
#include "tests/support/form_rig.h"

namespace tolvek::testing {
namespace {

TEST(SaveNotice, ShownOnlyWhileTheRankingIsUnsaved) {
  struct Case {
    const char* name;
    std::function<void(FormRig&)> prepare;  // before the window loads
    int32_t score;
    bool shown;
  };
  const Case cases[] = {
      {"a new ranking, saved", [](FormRig&) {}, 500, false},
      {"a result that does not enter", [](FormRig&) {}, 0, false},
      {"a ranking file its owner made read-only",
       [](FormRig& rig) {
         WriteBytes(rig.RankPath(), std::vector<uint8_t>(kRankRecordBytes, 0));
         ::chmod(rig.RankPath().c_str(), 0444);
       },
       500, true},
      {"a folder where the ranking file should be",
       [](FormRig& rig) { std::filesystem::create_directory(rig.RankPath()); }, 500, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FormRig rig;
    c.prepare(rig);
    ::testing::internal::CaptureStderr();
    rig.Load();
    ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(rig.f().SaveNotice.Visible());
    // A failed save says so in one line; the ranking view shown twice after it adds none.
    ::testing::internal::CaptureStderr();
    rig.EndGameWith(c.score, 10, 2, 20);
    rig.f().runking_Click();
    rig.f().runking_Click();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), c.shown ? 1 : 0) << said;
    EXPECT_EQ(rig.f().SaveNotice.Visible(), c.shown);
    EXPECT_EQ(rig.f().SaveNotice.Caption(), "ランキングを保存できませんでした (not saved)");
    rig.f().NewGame_Click();
    EXPECT_FALSE(rig.f().SaveNotice.Visible()) << "the next game starts without it";
  }
}

TEST(SaveNotice, DrawnInRedClearOfEverythingElse) {
  FormRig rig;
  WriteBytes(rig.RankPath(), std::vector<uint8_t>(kRankRecordBytes, 0));
  ::chmod(rig.RankPath().c_str(), 0444);
  ::testing::internal::CaptureStderr();
  rig.Load();
  rig.EndGameWith(500, 10, 2, 20);
  ::testing::internal::GetCapturedStderr();
  Form1& f = rig.f();
  ASSERT_TRUE(f.SaveNotice.Visible());
  const Rect notice = f.SaveNotice.ScreenRect();
  EXPECT_GT(notice.w, 0);
  EXPECT_LE(notice.y + notice.h, Window::kScreenHeight);
  std::vector<const Control*> others = {&f.Label1, &f.Label2,   &f.Label3,   &f.Label4,   &f.Label5, &f.Label6,
                                        &f.Moji,   &f.Picture1, &f.Picture3, &f.Picture4, &f.Text2,  &f.Command1};
  for (int h = 1; h <= 9; ++h) others.push_back(&f.Houl[h]);
  for (const Control* c : others) {
    const Rect r = c->ScreenRect();
    const Rect overlap = notice.Intersect(r);
    EXPECT_TRUE(overlap.w <= 0 || overlap.h <= 0)
        << "the notice at " << notice.x << "," << notice.y << " " << notice.w << "x" << notice.h
        << " covers a control at " << r.x << "," << r.y << " " << r.w << "x" << r.h;
  }
  // Its text is red on the screen.
  Surface565 screen(Window::kScreenWidth, Window::kScreenHeight);
  f.window().InvalidateAll();
  f.window().Compose(screen);
  int red = 0;
  for (int y = notice.y; y < notice.y + notice.h; ++y)
    for (int x = notice.x; x < notice.x + notice.w; ++x) red += screen.At(x, y) == ToRgb565(Rgb{255, 0, 0});
  EXPECT_GT(red, notice.w * notice.h / 4);
}

// Another copy of the game keeps the ranking locked at this one's game end: the frame waits at
// most a moment, the results show at once, and the save is tried again off the frame, saved
// when the lock comes free (or, after 5 seconds, the notice and one line), or tried one last
// time by F2.
TEST(SaveNotice, ALockedRankingIsSavedOffTheFrame) {
  enum class Then { Released, KeptForGood, QuitWhileReleased, QuitWhileKept };
  struct Case {
    const char* name;
    Then then;
    bool saved;
  };
  const Case cases[] = {
      {"the other copy lets go after a second", Then::Released, true},
      {"the other copy never lets go", Then::KeptForGood, false},
      {"F2 after the other copy let go", Then::QuitWhileReleased, true},
      {"F2 while the other copy still holds it", Then::QuitWhileKept, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FormRig rig;
    rig.Load();
    const int held = ::open((rig.RankPath() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    ::testing::internal::CaptureStderr();
    const auto start = std::chrono::steady_clock::now();
    rig.EndGameWith(500, 10, 2, 20);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
    EXPECT_TRUE(rig.f().Picture1.Visible());  // the results show at once
    EXPECT_FALSE(rig.f().SaveNotice.Visible());
    EXPECT_TRUE(rig.f().SaveRetry.Enabled());
    rig.RunTimersUntil([] { return false; }, 1000);  // a second of the window's life
    EXPECT_TRUE(rig.f().SaveRetry.Enabled());
    EXPECT_FALSE(std::filesystem::exists(rig.RankPath()));

    if (c.then == Then::Released || c.then == Then::QuitWhileReleased) ::close(held);
    if (c.then == Then::Released || c.then == Then::KeptForGood) {
      EXPECT_TRUE(rig.RunTimersUntil([&] { return !rig.f().SaveRetry.Enabled(); }, 6000));
    } else {
      rig.f().EndGame_Click();
      EXPECT_EQ(rig.endNowCalls, 1);
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    if (c.then == Then::KeptForGood || c.then == Then::QuitWhileKept) ::close(held);
    EXPECT_EQ(std::filesystem::exists(rig.RankPath()), c.saved);
    if (c.saved) {
      EXPECT_EQ(said, "");
      EXPECT_EQ(RankFile(rig.RankPath()).Read().RScore[1], 500);
      EXPECT_FALSE(rig.f().SaveNotice.Visible());
    } else {
      EXPECT_EQ(said, "tolvek: " + rig.RankPath() +
                          ": could not save the ranking (another copy of the game keeps it locked); the result is "
                          "kept in memory only\n");
    }
    if (c.then == Then::KeptForGood) {
      EXPECT_TRUE(rig.f().SaveNotice.Visible());
    }
  }
}

// The places of the ranking lines the results canvas last drew in yellow.
std::vector<int> YellowPlaces(const std::vector<PrintedLine>& lines) {
  std::vector<int> places;
  for (size_t i = 2; i < 22 && i < lines.size(); ++i) {  // after the two summary lines
    if (lines[i].colour == Rgb{255, 255, 0}) places.push_back(static_cast<int>(i) - 1);
  }
  return places;
}

// A result that waited for another copy's lock is saved into the table that copy left: when
// the panel is written again (L), the yellow line marks the result where that save put it, not
// whatever now stands at the place it took in the table kept here.
TEST(SaveNotice, AfterALockedSaveLMarksTheResultWhereItWasSaved) {
  struct Case {
    const char* name;
    std::vector<int16_t> otherScores;  // what the other copy saved while it held the lock
    std::vector<int> yellow;           // the places marked after L
  };
  std::vector<int16_t> twentyBetter;
  for (int i = 0; i < 20; ++i) twentyBetter.push_back(static_cast<int16_t>(2000 - i));
  const Case cases[] = {
      {"nothing saved by the other copy", {}, {1}},
      {"better results and an equal one", {900, 800, 500, 100}, {4}},
      {"twenty better results", twentyBetter, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FormRig rig;
    rig.Load();
    const int held = ::open((rig.RankPath() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    rig.EndGameWith(500, 10, 2, 20);
    ASSERT_TRUE(rig.f().SaveRetry.Enabled());
    EXPECT_EQ(YellowPlaces(rig.canvasText.lines), std::vector<int>{1});
    if (!c.otherScores.empty()) {
      RankTable other{};
      for (size_t i = 0; i < c.otherScores.size(); ++i) {
        other.RScore[i + 1] = c.otherScores[i];
        other.RHits[i + 1] = 30;
        other.RMisses[i + 1] = 1;
      }
      ASSERT_TRUE(RankFile(rig.RankPath()).Write(other));
    }
    ::close(held);
    ASSERT_TRUE(rig.RunTimersUntil([&] { return !rig.f().SaveRetry.Enabled(); }, 6000));
    ASSERT_FALSE(rig.f().SaveNotice.Visible());

    for (int press = 0; press < 2; ++press) {  // English, then Japanese again
      rig.canvasText.ClearLines();
      rig.f().window().onHolePress(Key::L);
      ASSERT_EQ(rig.canvasText.lines.size(), 25u);
      const std::vector<int> yellow = YellowPlaces(rig.canvasText.lines);
      EXPECT_EQ(yellow, c.yellow);
      for (int place : yellow) {
        EXPECT_NE(rig.canvasText.lines[static_cast<size_t>(place) + 1].text.find("500 Hit 10 Miss 2 "),
                  std::string::npos)
            << rig.canvasText.lines[static_cast<size_t>(place) + 1].text;
      }
    }
  }
}

}  // namespace
}  // namespace tolvek::testing
