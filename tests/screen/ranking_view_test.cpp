// The ranking view: the stored table read afresh, twenty white lines, the code of place 1 in
// the code box and on the clipboard, the panel shown at once; also in the middle of a game.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "results_fixture.h"
#include "tests/support/form_rig.h"

namespace tolvek::testing {
namespace {

constexpr Rgb kWhite{255, 255, 255};
const char* const kNote = "ｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰされました(ﾏｳｽ右ｸﾘｯｸでﾍﾟｰｽﾄできます)";

TEST(RankingView, ATableOfZeros) {
  FormRig rig;
  rig.Load();
  Form1& f = rig.f();
  f.Picture2.font.points = 18;  // whatever an earlier game end left
  f.Picture2.foreColor = Rgb{0, 255, 0};
  rig.canvasText.ClearLines();
  f.runking_Click();

  const auto& lines = rig.canvasText.lines;
  ASSERT_EQ(lines.size(), 23u);
  EXPECT_EQ(lines[0].text, " 1   0 Hit 0 Miss 0 平 0 命 0 %");
  for (int n = 1; n <= 20; ++n) {
    const PrintedLine& l = lines[static_cast<size_t>(n - 1)];
    EXPECT_EQ(l.text, RankingLine(n, 0, 0, 0, 0, 0)) << n;  // " n   0 Hit 0 Miss 0 平 0 命 0 %"
    EXPECT_EQ(l.points, 12.0f) << n;
    EXPECT_EQ(l.colour, kWhite) << n;
    EXPECT_EQ(l.y, 17 * (n - 1)) << n;
  }
  EXPECT_EQ(lines[20].text, "1位のスコアの証明パスワード");
  EXPECT_EQ(lines[20].points, 12.0f);
  EXPECT_EQ(lines[20].colour, kWhite);
  EXPECT_EQ(lines[21].text, "");  // the row the code box covers
  EXPECT_EQ(lines[21].y, 357);
  EXPECT_EQ(lines[21].points, 12.0f);
  EXPECT_EQ(lines[22].text, kNote);
  EXPECT_EQ(lines[22].points, 9.0f);
  EXPECT_EQ(lines[22].colour, kWhite);
  EXPECT_EQ(lines[22].y, 374);

  const std::string zeros(20, '0');
  EXPECT_TRUE(f.Text2.Visible());
  EXPECT_EQ(f.Text2.Text(), zeros);
  EXPECT_EQ(rig.clipboard.texts, std::vector<std::string>{zeros});

  // Shown at once on black: the panel is the canvas, pixel for pixel.
  EXPECT_TRUE(f.Picture1.Visible());
  EXPECT_EQ(f.Picture1.BackColor(), (Rgb{0, 0, 0}));
  EXPECT_EQ(f.Picture1.Area().pixels, f.Picture2.Area().pixels);
  EXPECT_EQ(f.Picture1.Point(0, 0), 0xFFFF);
  EXPECT_FALSE(f.Timer3.Enabled());
}

// On the screen the code box lies over the panel: green text on black at (280, 392).
TEST(RankingView, TheCodeBoxShowsGreenOnBlackOverThePanel) {
  FormRig rig;
  rig.Load();
  Form1& f = rig.f();
  f.runking_Click();
  Surface565 screen(640, 480);
  f.window().Compose(screen);
  const int left = 280, top = Window::kClientTop + 392;
  const uint16_t green = ToRgb565(Rgb{0, 255, 0});
  // Twenty 12 pt blocks, 6 x 12 each, one pixel in from the box's left edge.
  EXPECT_EQ(screen.At(left + 1, top), green);
  EXPECT_EQ(screen.At(left + 120, top + 11), green);
  EXPECT_EQ(screen.At(left, top), 0);
  EXPECT_EQ(screen.At(left + 122, top + 2), 0);
  EXPECT_EQ(screen.At(left + 1, top + 13), 0);
  // Beside the box the panel shows its canvas (its drawing area starts 2 pixels in).
  EXPECT_EQ(screen.At(270 + 2, Window::kClientTop + 56 + 2), 0xFFFF);
}

struct Result {
  int32_t score;
  int16_t hits, misses, appeared;
};

// The code the game end shows for a result that takes place 1 is the code the ranking view
// shows for place 1 afterwards, also after the program starts again.
TEST(RankingView, ItsCodeIsTheGameEndsCodeForPlaceOne) {
  for (const Result r : {Result{850, 12, 3, 20}, Result{1234, 20, 22, 50}, Result{150, 2, 0, 3},
                         Result{20050, 210, 5, 230}, Result{100, 1, 0, 0}}) {
    SCOPED_TRACE(r.score);
    std::string atGameEnd;
    std::string folder;
    {
      FormRig rig;
      rig.Load();
      rig.EndGameWith(r.score, r.hits, r.misses, r.appeared);
      atGameEnd = rig.clipboard.Last();
      EXPECT_EQ(atGameEnd.size(), 20u);
      rig.f().runking_Click();
      EXPECT_EQ(rig.f().Text2.Text(), atGameEnd);
      EXPECT_EQ(rig.clipboard.Last(), atGameEnd);

      // A fresh window on the same folder reads the saved ranking and shows the same code.
      FormRig again;
      WriteBytes(again.RankPath(), ReadBytes(rig.RankPath()));
      again.Load();
      again.f().runking_Click();
      EXPECT_EQ(again.f().Text2.Text(), atGameEnd);
    }
  }
}

// The view reads the file each time, not the table as it was at start-up.
TEST(RankingView, ReadsTheFileAfresh) {
  FormRig rig;
  rig.Load();
  WriteBytes(rig.RankPath(), StoredRankingBytes());
  rig.canvasText.ClearLines();
  rig.f().runking_Click();
  ASSERT_EQ(rig.canvasText.lines.size(), 23u);
  EXPECT_EQ(rig.canvasText.lines[0].text, " 1   1000 Hit 29 Miss 1 平 51 命 89 %");
  EXPECT_EQ(rig.canvasText.lines[18].text, " 19   280 Hit 11 Miss 3 平 69 命-12 %");
  EXPECT_EQ(rig.f().RankTable_.RScore[20], 240);
  EXPECT_EQ(rig.f().Text2.Text(), "01000089051029001288");
}

// Opened in the middle of a game, the view changes nothing of the game, which goes on to its
// end; the code box stays up after that, until a new game hides it.
TEST(RankingView, DuringAGameItLeavesTheGameAlone) {
  FormRig rig;
  rig.Load();
  Form1& f = rig.f();
  for (int i = 0; i < 30000; ++i) rig.random.queue.push_back(i % 37 == 0 ? 0.0f : 0.9f);
  for (int frame = 250; frame < 320; frame += 3) rig.keys.Press(frame, 1 + frame % 9);

  bool opened = false;
  std::string changed = "view never opened";
  rig.afterEvents = [&] {
    if (opened || rig.keys.frame != 300) return;
    opened = true;
    const GameState before = rig.state();
    std::array<std::vector<uint16_t>, 10> holes;
    for (int h = 1; h <= 9; ++h) holes[static_cast<size_t>(h)] = f.Houl[h].Area().pixels;
    const std::vector<uint16_t> bar = f.Picture3.Area().pixels;
    const std::string captions = f.Label1.Caption() + "/" + f.Label2.Caption() + "/" + f.Label4.Caption();

    f.runking_Click();

    const GameState& s = rig.state();
    changed.clear();
    if (s.Playing != before.Playing || s.Score != before.Score || s.Hits != before.Hits || s.Misses != before.Misses ||
        s.Appeared != before.Appeared || s.MolesOut != before.MolesOut || s.Level != before.Level ||
        s.GameTime != before.GameTime || s.LevelTick != before.LevelTick || s.FadeStep != before.FadeStep ||
        s.LastTick != before.LastTick)
      changed += " counters";
    for (int h = 1; h <= 9; ++h) {
      const HoleRecord &a = s.Hole[static_cast<size_t>(h)], &b = before.Hole[static_cast<size_t>(h)];
      if (a.HoleState != b.HoleState || a.HoleY != b.HoleY || a.HoleKind != b.HoleKind || a.HoleUp != b.HoleUp ||
          a.HoleHitMark != b.HoleHitMark || a.MissWait != b.MissWait || a.KeyLatch != b.KeyLatch)
        changed += " hole " + std::to_string(h);
      if (f.Houl[h].Area().pixels != holes[static_cast<size_t>(h)]) changed += " picture " + std::to_string(h);
    }
    if (f.Picture3.Area().pixels != bar) changed += " time bar";
    if (f.Label1.Caption() + "/" + f.Label2.Caption() + "/" + f.Label4.Caption() != captions) changed += " captions";
    if (f.Timer3.Enabled()) changed += " fade started";
    if (!f.Text2.Visible() || !f.Picture1.Visible()) changed += " view not shown";
  };
  ASSERT_TRUE(rig.PlayOneGame());
  EXPECT_EQ(changed, "");
  EXPECT_EQ(rig.keys.frame, 2001);
  EXPECT_GT(rig.state().Appeared, 0);
  // The game end drew its own results over the view and started the fade; the box stays.
  const auto& lines = rig.canvasText.lines;
  ASSERT_EQ(lines.size(), 23u + 25u);  // the view's lines, then the game end's
  EXPECT_EQ(lines[23].colour, (Rgb{0, 255, 255}));
  EXPECT_EQ(lines.back().text, kNote);
  EXPECT_TRUE(f.Timer3.Enabled() || rig.state().FadeStep > 0);
  EXPECT_TRUE(f.Text2.Visible());
  f.NewGame_Click();
  EXPECT_FALSE(f.Text2.Visible());
}

// Esc takes the view away, its panel and its code box, and the screen is as before it came
// up. The about panel over the view closes first; the results of a game end are not the view
// and stay; Esc with nothing shown changes nothing.
TEST(RankingView, EscClosesTheViewAndNothingElse) {
  FormRig rig;
  rig.Load();
  Form1& f = rig.f();
  const Surface565 before = ComposedScreen(f);
  const KeyEvent esc{Key::Escape};

  f.window().OnKeyDown(esc);
  EXPECT_EQ(ComposedScreen(f).pixels, before.pixels) << "Esc with nothing shown";

  f.runking_Click();
  ASSERT_TRUE(f.Picture1.Visible());
  f.window().OnKeyDown(KeyEvent{.key = Key::Escape, .ctrl = true});
  EXPECT_TRUE(f.Picture1.Visible()) << "Ctrl+Esc is not Esc";
  f.window().OnKeyDown(esc);
  EXPECT_FALSE(f.Picture1.Visible());
  EXPECT_FALSE(f.Text2.Visible());
  EXPECT_EQ(ComposedScreen(f).pixels, before.pixels);

  // The about panel lies over the view: the first Esc closes it, the second the view.
  f.runking_Click();
  f.Varsion_Click();
  f.window().OnKeyDown(esc);
  EXPECT_FALSE(f.Picture4.Visible());
  EXPECT_TRUE(f.Picture1.Visible());
  EXPECT_TRUE(f.Text2.Visible());
  f.window().OnKeyDown(esc);
  EXPECT_FALSE(f.Picture1.Visible());

  // The results of a game end stay; a view opened over them closes, results and all (the
  // view wrote its own canvas over them).
  rig.EndGameWith(850, 12, 3, 20);
  f.window().OnKeyDown(esc);
  EXPECT_TRUE(f.Picture1.Visible()) << "the game end's results went away";
  f.runking_Click();
  f.window().OnKeyDown(esc);
  EXPECT_FALSE(f.Picture1.Visible());
  EXPECT_FALSE(f.Text2.Visible());
}

// A view opened and closed with Esc in the middle of a game leaves that game exactly as it
// would have been: the same figures, code and ranking bytes as the same game never viewed.
TEST(RankingView, EscDuringAGameLeavesTheGameAlone) {
  struct Played {
    GameState state;
    std::string code;
    std::vector<uint8_t> ranking;
  };
  auto play = [](bool view) {
    FormRig rig;
    rig.Load();
    for (int i = 0; i < 30000; ++i) rig.random.queue.push_back(i % 37 == 0 ? 0.0f : 0.9f);
    for (int frame = 250; frame < 900; frame += 3) rig.keys.Press(frame, 1 + frame % 9);
    rig.afterEvents = [&] {
      if (!view) return;
      if (rig.keys.frame == 300 && !rig.f().Picture1.Visible()) rig.f().runking_Click();
      if (rig.keys.frame == 340 && rig.f().Picture1.Visible()) rig.f().window().OnKeyDown(KeyEvent{Key::Escape});
    };
    EXPECT_TRUE(rig.PlayOneGame());
    return Played{rig.state(), rig.clipboard.Last(), ReadBytes(rig.RankPath())};
  };
  const Played plain = play(false), viewed = play(true);
  EXPECT_EQ(viewed.state.Score, plain.state.Score);
  EXPECT_EQ(viewed.state.Hits, plain.state.Hits);
  EXPECT_EQ(viewed.state.Misses, plain.state.Misses);
  EXPECT_EQ(viewed.state.Appeared, plain.state.Appeared);
  EXPECT_EQ(viewed.code, plain.code);
  EXPECT_EQ(viewed.ranking, plain.ranking);
  EXPECT_GT(plain.state.Hits, 0);
}

}  // namespace
}  // namespace tolvek::testing
