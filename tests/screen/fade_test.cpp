// The results panel fading in after a game: the background steps, the canvas OR-ed over it,
// the tick count, and what a new game or the ranking view does to a fade under way.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/form_rig.h"

namespace tolvek::testing {
namespace {

uint16_t Grey(int c) {
  const auto v = static_cast<uint8_t>(c);
  return ToRgb565(Rgb{v, v, v});
}

class Fade : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.Load();
    // 850 points into an empty ranking: cyan summary at y 0 and 17, place 1 in yellow at 34,
    // white places below, the code in green at 388 (see the canvas test for the layout).
    rig.EndGameWith(850, 12, 3, 20);
  }
  // Runs Timer3's handler as long as the timer stays on; the background of each tick.
  std::vector<int> TickWhileEnabled(int limit = 500) {
    std::vector<int> backgrounds;
    while (rig.f().Timer3.Enabled() && limit-- > 0) {
      rig.f().Timer3_Timer();
      backgrounds.push_back(rig.f().Picture1.BackColor().r);
    }
    return backgrounds;
  }
  FormRig rig;
};

TEST_F(Fade, EightyFourTicksFromWhiteWithTheCanvasOredOver) {
  Form1& f = rig.f();
  const Picture& panel = f.Picture1;
  int ticks = 0;
  while (f.Timer3.Enabled() && ticks < 500) {
    f.Timer3_Timer();
    const int c = 255 - 3 * ticks;
    ++ticks;
    const auto v = static_cast<uint8_t>(c);
    ASSERT_EQ(panel.BackColor(), (Rgb{v, v, v})) << "tick " << ticks;
    ASSERT_EQ(panel.Point(312, 0), Grey(c)) << "tick " << ticks;                    // black canvas: the background
    ASSERT_EQ(panel.Point(0, 14), Grey(c)) << "tick " << ticks;                     // between two lines
    ASSERT_EQ(panel.Point(0, 0), ToRgb565(Rgb{v, 255, 255})) << "tick " << ticks;   // cyan text
    ASSERT_EQ(panel.Point(0, 34), ToRgb565(Rgb{255, 255, v})) << "tick " << ticks;  // yellow text
    ASSERT_EQ(panel.Point(0, 388), ToRgb565(Rgb{v, 255, v})) << "tick " << ticks;   // green text
    ASSERT_EQ(panel.Point(0, 51), 0xFFFF) << "tick " << ticks;                      // white stays white
  }
  EXPECT_EQ(ticks, 84);
  EXPECT_EQ(panel.BackColor(), (Rgb{6, 6, 6}));
  EXPECT_EQ(rig.state().FadeStep, 252);
  EXPECT_FALSE(f.Timer3.Enabled());
}

// The window's own timer runs the fade: one handler call per 10 ms tick until it stops itself.
TEST_F(Fade, TheTimerRunsItToTheEnd) {
  Form1& f = rig.f();
  int ticks = 0;
  const auto handler = f.Timer3.onTick;
  f.Timer3.onTick = [&] {
    ++ticks;
    handler();
  };
  ASSERT_TRUE(rig.RunTimersUntil([&] { return !f.Timer3.Enabled(); }, 5000));
  EXPECT_EQ(ticks, 84);
  EXPECT_EQ(f.Picture1.BackColor(), (Rgb{6, 6, 6}));
}

// A new game resets FadeStep but leaves the timer on: the fade goes on behind the hidden panel
// from white and stops at 252, and the next game end then shows its panel in one tick on
// (3, 3, 3).
TEST_F(Fade, ANewGameDuringTheFadeRestartsItBehindThePanel) {
  Form1& f = rig.f();
  for (int i = 0; i < 10; ++i) f.Timer3_Timer();
  ASSERT_EQ(rig.state().FadeStep, 30);
  f.NewGame_Click();
  EXPECT_EQ(rig.state().FadeStep, 0);
  EXPECT_TRUE(f.Timer3.Enabled());
  EXPECT_FALSE(f.Picture1.Visible());

  const std::vector<int> behind = TickWhileEnabled();
  ASSERT_EQ(behind.size(), 84u);
  EXPECT_EQ(behind.front(), 255);
  EXPECT_EQ(behind.back(), 6);
  EXPECT_EQ(rig.state().FadeStep, 252);

  rig.EndGameWith(300, 3, 0, 5);
  EXPECT_TRUE(f.Timer3.Enabled());
  const std::vector<int> shown = TickWhileEnabled();
  EXPECT_EQ(shown, std::vector<int>{3});
  EXPECT_EQ(f.Picture1.Point(312, 0), Grey(3));
  EXPECT_EQ(f.Picture1.Point(0, 0), ToRgb565(Rgb{3, 255, 255}));
}

TEST_F(Fade, AfterAFinishedFadeTheNextStartsFromWhite) {
  Form1& f = rig.f();
  ASSERT_EQ(TickWhileEnabled().size(), 84u);
  f.NewGame_Click();
  EXPECT_FALSE(f.Timer3.Enabled());
  rig.EndGameWith(300, 3, 0, 5);
  const std::vector<int> again = TickWhileEnabled();
  ASSERT_EQ(again.size(), 84u);
  EXPECT_EQ(again.front(), 255);
}

// The ranking view opened during the fade shows at once on black; the remaining ticks then
// lay the ranking view's canvas over the fading background.
TEST_F(Fade, TheRankingViewDuringTheFadeIsFadedOnward) {
  Form1& f = rig.f();
  for (int i = 0; i < 5; ++i) f.Timer3_Timer();
  f.runking_Click();
  EXPECT_EQ(f.Picture1.BackColor(), (Rgb{0, 0, 0}));
  EXPECT_EQ(f.Picture1.Point(0, 388), 0);  // the ranking view has nothing on that row
  f.Timer3_Timer();
  EXPECT_EQ(f.Picture1.BackColor(), (Rgb{240, 240, 240}));
  EXPECT_EQ(f.Picture1.Point(0, 388), Grey(240));
  EXPECT_EQ(f.Picture1.Point(0, 340), 0xFFFF);  // "1位のスコアの証明パスワード"
  EXPECT_EQ(TickWhileEnabled().size(), 78u);
}

}  // namespace
}  // namespace tolvek::testing
