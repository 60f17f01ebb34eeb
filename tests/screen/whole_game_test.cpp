// One game played headless from the new-game command to the end of the fade, through the
// window's timers: the results, the clipboard, the saved ranking and the ranking view agree.
#include <gtest/gtest.h>

#include "results_fixture.h"
#include "tests/support/form_rig.h"

namespace tolvek::testing {
namespace {

TEST(WholeGame, FromNewGameToTheRankingView) {
  FormRig rig;
  rig.Load();
  Form1& f = rig.f();
  rig.random.queue = {0.0f, 0.5f};  // one mole, out of hole 1 in the first frame
  rig.keys.Press(5, 1);             // hit while it rises: 100
  rig.keys.Press(20, 9);            // miss: -50
  rig.canvasText.ClearLines();

  ASSERT_TRUE(rig.PlayOneGame());
  EXPECT_EQ(rig.keys.frame, 2001);
  EXPECT_EQ(rig.cueLog.Count("cue end"), 1);

  // 50 points, 1 hit, 1 miss, 1 mole: rate 0, average 50, place 1 of an empty ranking.
  ASSERT_EQ(rig.canvasText.lines.size(), 25u);
  EXPECT_EQ(rig.canvasText.lines[0].text, "合計     1  命中    0   ミス     1 ");
  EXPECT_EQ(rig.canvasText.lines[1].text, "命中率 0%  平均    50 ");
  EXPECT_EQ(rig.canvasText.lines[2].text, " 1   50 Hit 1 Miss 1 平 50 命 0 %");
  EXPECT_EQ(rig.canvasText.lines[2].colour, (Rgb{255, 255, 0}));
  const std::string code = "00050000050001001115";
  EXPECT_EQ(rig.canvasText.lines[23].text, code);
  EXPECT_EQ(rig.clipboard.texts, std::vector<std::string>{code});

  const std::vector<uint8_t> file = ReadBytes(rig.RankPath());
  ASSERT_EQ(file.size(), kRankRecordBytes);
  EXPECT_EQ(FileInt16(file, 2), 50);
  EXPECT_EQ(FileFloat(file, 46), 0.0f);
  EXPECT_EQ(FileInt16(file, 128), 1);
  EXPECT_EQ(FileInt16(file, 170), 1);
  EXPECT_EQ(FileFloat(file, 214), 50.0f);
  EXPECT_EQ(FileInt16(file, 4), 0);

  // The fade runs on the window's timer to its end.
  ASSERT_TRUE(rig.RunTimersUntil([&] { return !f.Timer3.Enabled(); }, 5000));
  EXPECT_EQ(f.Picture1.BackColor(), (Rgb{6, 6, 6}));
  EXPECT_EQ(f.Picture1.Point(0, 0), ToRgb565(Rgb{6, 255, 255}));
  EXPECT_TRUE(f.Picture1.Visible());

  // The menu's ranking view shows the same code.
  f.window().Menu().Menus()[1].onClick();
  EXPECT_EQ(f.Text2.Text(), code);
  EXPECT_EQ(rig.clipboard.Last(), code);
}

}  // namespace
}  // namespace tolvek::testing
