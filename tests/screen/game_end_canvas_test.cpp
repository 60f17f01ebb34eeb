// What the game end writes on the results canvas, line by line with its font size, colour and
// place, and what else it does: the end cue, the clipboard, the flags and the fade timer.
#include <gtest/gtest.h>

#include <vector>

#include "results_fixture.h"
#include "tests/support/form_rig.h"

namespace tolvek::testing {
namespace {

constexpr Rgb kCyan{0, 255, 255};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kYellow{255, 255, 0};
constexpr Rgb kGreen{0, 255, 0};
const char* const kNote = "ｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰされました(ﾏｳｽ右ｸﾘｯｸでﾍﾟｰｽﾄできます)";

struct Expected {
  std::string text;
  float points;
  Rgb colour;
};

// 850 points, 12 hits, 3 misses of 20 moles into the stored ranking (1000, 960, 920, 880,
// 840, ...): place 5, rate 45, average 70.
TEST(GameEndCanvas, EveryLineInOrderWithItsSizeAndColour) {
  FormRig rig;
  WriteBytes(rig.RankPath(), StoredRankingBytes());
  rig.Load();
  rig.f().Picture2.currentY = 200;  // wherever an earlier view left the text position
  rig.canvasText.ClearLines();
  rig.EndGameWith(850, 12, 3, 20);

  std::vector<Expected> want = {
      {"合計     20  命中    9   ミス     3 ", 12, kCyan},
      {"命中率 45%  平均    70 ", 12, kCyan},
  };
  for (int i = 1; i <= 20; ++i) {
    if (i == 5) {
      want.push_back({" 5   850 Hit 12 Miss 3 平 70 命 45 %", 12, kYellow});
      continue;
    }
    const StoredResult p = StoredPlace(i < 5 ? i : i - 1);
    if (i == 20) {  // the old place 19, whose rate is negative
      want.push_back({" 20   280 Hit 11 Miss 3 平 69 命-12 %", 12, kWhite});
      continue;
    }
    want.push_back(
        {RankingLine(i, p.score, p.hits, p.misses, static_cast<int>(p.avg), static_cast<int>(p.rate)), 12, kWhite});
  }
  want.push_back({"スコアの証明パスワード", 10, kWhite});
  want.push_back({"00850045070012003356", 10, kGreen});
  want.push_back({kNote, 10, kGreen});

  const auto& got = rig.canvasText.lines;
  ASSERT_EQ(got.size(), want.size());
  int y = 0;
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].text, want[i].text) << "line " << i;
    EXPECT_EQ(got[i].points, want[i].points) << "line " << i;
    EXPECT_EQ(got[i].colour, want[i].colour) << "line " << i;
    EXPECT_EQ(got[i].y, y) << "line " << i;
    // The canvas really holds the line in its colour (the first block of each line).
    EXPECT_EQ(rig.f().Picture2.PointRgb(0, y), want[i].colour) << "line " << i;
    y += SizedBlockText::LineHeightOf(FontSpec{.points = want[i].points});
  }
}

TEST(GameEndCanvas, TheCodeGoesToTheClipboardAndTheGameStops) {
  FormRig rig;
  rig.Load();
  Form1& f = rig.f();
  rig.EndGameWith(850, 12, 3, 20);
  EXPECT_EQ(rig.clipboard.texts, std::vector<std::string>{"00850045070012003356"});
  EXPECT_FALSE(rig.state().Playing);
  EXPECT_TRUE(f.Timer3.Enabled());
  EXPECT_TRUE(f.Picture1.Visible());
  EXPECT_FALSE(f.Text2.Visible());
  EXPECT_EQ(rig.cueLog.Count("cue end"), 1);
  EXPECT_EQ(rig.cueLog.lines.size(), 1u);
  // The canvas was erased first: nothing of an earlier picture is left below the text.
  EXPECT_EQ(f.Picture2.Point(300, 410), 0);
}

TEST(GameEndCanvas, TheCanvasIsErasedBeforeTheSummary) {
  FormRig rig;
  rig.Load();
  Form1& f = rig.f();
  f.Picture2.Box(0, 0, 400, 500, Rgb{90, 90, 90}, BoxMode::Filled);
  f.Picture2.font.points = 18;
  rig.EndGameWith(-50, 0, 1, 4);
  EXPECT_EQ(f.Picture2.Point(300, 410), 0);
  EXPECT_EQ(f.Picture2.Point(f.Picture2.ScaleWidth() - 1, 0), 0);
  EXPECT_EQ(f.Picture2.PointRgb(0, 0), kCyan);
  EXPECT_EQ(rig.clipboard.Last(), "00050025000000001143");  // the rate -25 and the score lose their signs
}

// When the result takes place 20, the heading after the ranking keeps the last line's colour.
TEST(GameEndCanvas, AResultAtPlaceTwentyLeavesTheHeadingYellow) {
  FormRig rig;
  WriteBytes(rig.RankPath(), StoredRankingBytes());
  rig.Load();
  rig.canvasText.ClearLines();
  rig.EndGameWith(241, 12, 3, 20);
  ASSERT_EQ(rig.canvasText.lines.size(), 25u);
  EXPECT_EQ(rig.canvasText.lines[21].colour, kYellow);
  EXPECT_EQ(rig.canvasText.lines[22].text, "スコアの証明パスワード");
  EXPECT_EQ(rig.canvasText.lines[22].colour, kYellow);
  EXPECT_EQ(rig.canvasText.lines[23].colour, kGreen);
}

}  // namespace
}  // namespace tolvek::testing
