// The window as it loads and as its commands change it: start-up order, the layout of the
// controls, the new-game command, the about panel and the quit commands.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/version.h"
#include "tests/support/form_rig.h"

namespace tolvek::testing {
namespace {

constexpr uint16_t kBlue = ToRgb565(Rgb{0, 0, 255});

TEST(FormLoad, MediaBeforeThePicturesAndSurfacesAfterThem) {
  FormRig rig;
  rig.Load();
  const std::vector<std::string> expected = {"SetUpDevices", "load back.JPG", "load char.jpg", "load haikei.jpg",
                                             "CreateSurfaces"};
  EXPECT_EQ(rig.calls, expected);
}

TEST(FormLoad, ReadsTheRankingFileOfTheProgramFolder) {
  FormRig rig;
  std::vector<uint8_t> bytes(kRankRecordBytes, 0);
  bytes[2] = 0x52;  // RScore(1) = 850
  bytes[3] = 0x03;
  bytes[40] = 0x2A;  // RScore(20) = 42
  bytes[128] = 12;   // RHits(1)
  bytes[170] = 3;    // RMisses(1)
  const uint8_t seventy[] = {0x00, 0x00, 0x8C, 0x42};
  std::copy(seventy, seventy + 4, bytes.begin() + 214);  // RAvg(1) = 70
  WriteBytes(rig.RankPath(), bytes);
  rig.Load();
  const RankTable& t = rig.f().RankTable_;
  EXPECT_EQ(t.RScore[1], 850);
  EXPECT_EQ(t.RScore[20], 42);
  EXPECT_EQ(t.RHits[1], 12);
  EXPECT_EQ(t.RMisses[1], 3);
  EXPECT_EQ(t.RAvg[1], 70.0f);
}

TEST(FormLoad, ControlsStandWhereTheScreenNeedsThem) {
  FormRig rig;
  rig.Load();
  Form1& f = rig.f();

  // The holes on the keypad grid: 7 8 9 on top, 1 2 3 at the bottom.
  const int left[] = {0, 30, 110, 190, 30, 110, 190, 30, 110, 190};
  const int top[] = {0, 270, 270, 270, 190, 190, 190, 110, 110, 110};
  for (int h = 1; h <= 9; ++h) {
    const Picture& hole = f.Houl[h];
    EXPECT_EQ(hole.Left(), left[h]) << "hole " << h;
    EXPECT_EQ(hole.Top(), top[h]) << "hole " << h;
    EXPECT_EQ(hole.Width(), 68) << "hole " << h;
    EXPECT_EQ(hole.Height(), 68) << "hole " << h;
    EXPECT_EQ(hole.ScaleWidth(), 64) << "hole " << h;
    EXPECT_EQ(hole.drawWidth, 4) << "hole " << h;
    EXPECT_EQ(hole.BackColor(), (Rgb{0, 0, 0})) << "hole " << h;
  }

  struct Place {
    const char* name;
    const Control& c;
    int x, y, w, h;
  };
  for (const Place& p : {Place{"Label1", f.Label1, 88, 8, 65, 25}, Place{"Label4", f.Label4, 240, 8, 65, 25},
                         Place{"Label2", f.Label2, 384, 8, 65, 25}, Place{"Picture3", f.Picture3, 8, 36, 441, 17},
                         Place{"Moji", f.Moji, 20, 350, 240, 26}, Place{"Picture1", f.Picture1, 270, 56, 317, 420},
                         Place{"Text2", f.Text2, 280, 392, 177, 16}, Place{"Command1", f.Command1, 14, 406, 57, 22},
                         Place{"Picture4", f.Picture4, 104, 72, 321, 225}}) {
    EXPECT_EQ(p.c.Left(), p.x) << p.name;
    EXPECT_EQ(p.c.Top(), p.y) << p.name;
    EXPECT_EQ(p.c.Width(), p.w) << p.name;
    EXPECT_EQ(p.c.Height(), p.h) << p.name;
  }
  EXPECT_EQ(f.Picture2.Width(), 317);
  EXPECT_EQ(f.Picture2.Height(), 420);
  EXPECT_EQ(f.Picture2.BackColor(), (Rgb{0, 0, 0}));
  EXPECT_EQ(f.Picture2.foreColor, (Rgb{255, 255, 255}));
  EXPECT_EQ(f.Picture1.BackColor(), (Rgb{0, 0, 0}));

  EXPECT_EQ(f.Moji.ForeColor(), (Rgb{255, 0, 0}));
  EXPECT_EQ(f.Moji.Font().points, 20.0f);
  EXPECT_EQ(f.Label1.Caption(), "0");
  EXPECT_EQ(f.Label4.Caption(), "4000");
  EXPECT_EQ(f.Label2.Caption(), "1");
  EXPECT_EQ(f.Command1.Caption(), "終了");

  for (const Control* hidden : {static_cast<const Control*>(&f.Picture1), static_cast<const Control*>(&f.Text2),
                                static_cast<const Control*>(&f.Picture4)})
    EXPECT_FALSE(hidden->Visible());

  // The sprite sheet and the empty hole took the size of their pictures.
  EXPECT_EQ(f.Master.ScaleWidth(), 325);
  EXPECT_EQ(f.Master.ScaleHeight(), 65);
  EXPECT_EQ(f.Back.ScaleWidth(), 65);
  EXPECT_EQ(f.Master.Point(65 * 3 + 7, 9), SpritePixel(3, 7, 9));

  EXPECT_EQ(f.Timer2.interval, 50);
  EXPECT_EQ(f.Timer3.interval, 10);
  EXPECT_FALSE(f.Timer2.Enabled());
  EXPECT_FALSE(f.Timer3.Enabled());
  EXPECT_EQ(rig.state().ReadyPad, std::string(54, ' '));

  // Start-up ends with the full time bar.
  for (int x : {0, 218, 436}) EXPECT_EQ(f.Picture3.Point(x, 6), kBlue) << x;
}

TEST(FormLoad, TheScreenShowsTheBackgroundAndTheHoles) {
  FormRig rig;
  rig.Load();
  Surface565 screen(640, 480);
  rig.f().window().Compose(screen);
  const int clientTop = Window::kClientTop;
  // The background, unscaled from the client area's top-left, where no control covers it.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {600, 300}, {460, 10}, {639, 459}, {300, 420}})
    EXPECT_EQ(screen.At(x, clientTop + y), BackgroundPixel(x, y)) << x << "," << y;
  // Hole 5's drawing area starts 2 pixels inside its border at (110, 190); it is black until
  // the first countdown tick wipes it.
  EXPECT_EQ(screen.At(112, clientTop + 192), 0);
  EXPECT_EQ(screen.At(175, clientTop + 255), 0);
  EXPECT_EQ(screen.At(109, clientTop + 192), BackgroundPixel(109, 192));
  // The panel and the code box are hidden: the background shows where they will be.
  EXPECT_EQ(screen.At(400, clientTop + 200), BackgroundPixel(400, 200));
}

class Commands : public ::testing::Test {
 protected:
  void SetUp() override { rig.Load(); }
  FormRig rig;
};

TEST_F(Commands, NewGameHidesTheResultsResetsCaptionsAndStartsTheCountdown) {
  Form1& f = rig.f();
  GameState& s = rig.state();
  // An earlier game left its results, a half-eaten bar and its captions.
  rig.EndGameWith(850, 12, 3, 20);
  f.runking_Click();
  f.Picture3.Box(200, 0, 436, 12, Rgb{0, 0, 0}, BoxMode::Filled);
  f.Label1.SetCaption("850");
  f.Label2.SetCaption("5");
  f.Label4.SetCaption("-2");
  s.Level = 5;
  s.GameTime = 4002;
  s.FadeStep = 99;
  s.Hole[3].HoleState = Up;
  s.Hole[3].MissWait = 7;
  ASSERT_TRUE(f.Text2.Visible());
  ASSERT_TRUE(f.Picture1.Visible());

  f.NewGame_Click();

  EXPECT_FALSE(f.Text2.Visible());
  EXPECT_FALSE(f.Picture1.Visible());
  EXPECT_FALSE(s.Playing);
  EXPECT_TRUE(f.Timer2.Enabled());
  EXPECT_EQ(f.Label1.Caption(), "0");
  EXPECT_EQ(f.Label2.Caption(), "1");
  EXPECT_EQ(f.Label4.Caption(), "4000");
  EXPECT_EQ(s.Level, 1);
  EXPECT_EQ(s.GameTime, 0);
  EXPECT_EQ(s.FadeStep, 0);
  EXPECT_EQ(s.ReadyCount, 260);
  EXPECT_EQ(s.Hole[3].HoleState, Empty);
  EXPECT_EQ(s.Hole[3].MissWait, 0);
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x < 437; ++x) ASSERT_EQ(f.Picture3.Point(x, y), kBlue) << x << "," << y;
  for (int h = 1; h <= 9; ++h) {
    EXPECT_EQ(f.Houl[h].foreColor, (Rgb{255, 255, 0})) << h;
    EXPECT_EQ(f.Houl[h].font.points, 18.0f) << h;
  }
}

TEST_F(Commands, TheAboutPanelIsRefusedOnlyWhileAGameRuns) {
  Form1& f = rig.f();
  rig.state().Playing = true;
  f.Varsion_Click();
  EXPECT_FALSE(f.Picture4.Visible());
  rig.state().Playing = false;  // the countdown, or after a game
  f.Varsion_Click();
  EXPECT_TRUE(f.Picture4.Visible());
  rig.state().Playing = true;  // it stays while a new game runs
  f.NewGame_Click();
  EXPECT_TRUE(f.Picture4.Visible());
  f.Command2_Click();
  EXPECT_FALSE(f.Picture4.Visible());
}

// The panel names this edition and the version the build was made as, in the panel's own
// colours: the edition line pale yellow, the version white beside "バージョン".
TEST_F(Commands, TheAboutPanelNamesThisEditionAndTheBuildsVersion) {
  Form1& f = rig.f();
  EXPECT_EQ(f.Label8.Caption(), "ＳＤＬ２版");
  EXPECT_EQ(f.Label8.ForeColor(), (Rgb{255, 255, 128}));
  EXPECT_EQ(f.Label10.Caption(), std::string(kVersion));
  EXPECT_EQ(f.Label10.ForeColor(), f.Label9.ForeColor());
  // A version like 1.3.0: digits and dots, at least one dot.
  const std::string version = kVersion;
  EXPECT_NE(version.find('.'), std::string::npos) << version;
  EXPECT_EQ(version.find_first_not_of("0123456789."), std::string::npos) << version;
  EXPECT_NE(version, "1.2");
}

TEST_F(Commands, TheMenuCarriesTheCommands) {
  Form1& f = rig.f();
  const auto& menus = f.window().Menu().Menus();
  ASSERT_EQ(menus.size(), 3u);
  EXPECT_EQ(menus[0].caption, "げーむ");
  ASSERT_EQ(menus[0].items.size(), 2u);
  EXPECT_EQ(menus[0].items[0].caption, "はじめる");
  EXPECT_EQ(menus[0].items[0].shortcut, Key::F1);
  EXPECT_EQ(menus[0].items[1].caption, "おわる");
  EXPECT_EQ(menus[0].items[1].shortcut, Key::F2);
  EXPECT_EQ(menus[1].caption, "ランキング");
  EXPECT_EQ(menus[2].caption, "バージョン情報");

  f.window().OnKeyDown(KeyEvent{Key::F1});
  EXPECT_TRUE(f.Timer2.Enabled());
  menus[1].onClick();
  EXPECT_TRUE(f.Text2.Visible());
  menus[2].onClick();
  EXPECT_TRUE(f.Picture4.Visible());
}

// F2 and the "終了" button end the program at once: no unload, no file written.
TEST_F(Commands, TheQuitCommandsEndAtOnceWithoutUnloading) {
  Form1& f = rig.f();
  rig.state().Playing = true;
  rig.state().Score = 900;
  f.window().OnKeyDown(KeyEvent{Key::F2});
  EXPECT_EQ(rig.endNowCalls, 1);
  // The button, clicked with the mouse (client y 406 is screen y 426).
  const int x = 14 + 20, y = Window::kClientTop + 406 + 10;
  f.window().OnMouseDown(x, y, false);
  f.window().OnMouseUp(x, y);
  EXPECT_EQ(rig.endNowCalls, 2);
  f.EndGame_Click();
  f.Command1_Click();
  EXPECT_EQ(rig.endNowCalls, 4);
  EXPECT_EQ(std::count(rig.calls.begin(), rig.calls.end(), "Unload"), 0);
  EXPECT_FALSE(std::filesystem::exists(rig.RankPath()));
}

}  // namespace
}  // namespace tolvek::testing
