// Every text the game draws, in the Japanese Gothic face the game really finds, stays inside
// the box it is drawn in: the captions and their widest values, the proof code in its box,
// every line of the results panel and of the about panel, the quit button, the save notice,
// the pause sign and the language hint, in Japanese and in English. A text that would be cut
// shows as an ink extent past an edge. The countdown words and the bonus on a hole are drawn
// at their own sizes instead and cut by their box's edge, as they always were.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/drawing.h"
#include "platform/text_fit.h"
#include "ranking/rank_file.h"
#include "screen/print_items.h"
#include "sdl/sdl_text.h"
#include "tests/support/form_rig.h"

namespace tolvek::testing {
namespace {

// The real face, remembering the last mask drawn for each text (fitting tries larger sizes
// first, so the last one is the one on the screen).
class RecordingRealText : public TextRasterizer {
 public:
  explicit RecordingRealText(SdlTextRasterizer& real) : real_(real) {}
  TextMask Render(const FontSpec& font, std::string_view utf8) override {
    TextMask mask = real_.Render(font, utf8);
    last[std::string(utf8)] = mask;
    if (picture != nullptr) y[std::string(utf8)] = picture->currentY;
    asked.emplace(std::string(utf8), font.points);  // the first size tried is the one asked for
    drawn[std::string(utf8)] = font.points;
    order.emplace_back(utf8);
    return mask;
  }
  int LineHeight(const FontSpec& font) override { return real_.LineHeight(font); }
  std::map<std::string, TextMask> last;
  std::map<std::string, float> asked, drawn;  // point sizes, by text
  std::vector<std::string> order;
  Picture* picture = nullptr;  // the picture printing, whose text position is kept by text
  std::map<std::string, int> y;

 private:
  SdlTextRasterizer& real_;
};

struct RealFaceForm : FormRig {
  SdlTextRasterizer real;
  RecordingRealText canvas{real};
  RealFaceForm() {
    MakeForm(&real);
    form->Picture2.SetTextRasterizer(&canvas);
    canvas.picture = &form->Picture2;
    Load();
  }
};

std::string Describe(const InkExtent& ink, int x, int y) {
  return "ink x " + std::to_string(x + ink.left) + ".." + std::to_string(x + ink.right) + " y " +
         std::to_string(y + ink.top) + ".." + std::to_string(y + ink.bottom);
}

// A right-aligned value label's caption, placed inside its single border as the label does.
void ExpectValueFits(Label& label, TextRasterizer& text, const std::string& name) {
  const int inner = label.Width() - 2, innerH = label.Height() - 2;  // single border
  const TextMask mask = text.Render(label.DrawnFont(&text), label.Caption());
  const InkExtent ink = InkOf(mask);
  ASSERT_FALSE(ink.empty) << name;
  const int left = inner - mask.width;
  EXPECT_GE(left + ink.left, 0) << name << " " << Describe(ink, left, 0) << " in " << inner << " x " << innerH;
  EXPECT_LE(left + ink.right, inner) << name << " " << Describe(ink, left, 0) << " in " << inner << " x " << innerH;
  EXPECT_LE(ink.bottom, innerH) << name << " " << Describe(ink, left, 0) << " in " << inner << " x " << innerH;
}

class GameTextsFit : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!rig.real.Face().japanese) GTEST_SKIP() << "no Japanese face installed";
  }
  RealFaceForm rig;
};

TEST_F(GameTextsFit, CaptionHeadingsStayInsideTheirBorderAndLeftOfTheNextBox) {
  Form1& f = rig.f();
  // The headings size themselves to their text; each must end before the value box beside it.
  struct Heading {
    Label& label;
    int nextLeft;
  };
  for (const Heading& h :
       {Heading{f.Label3, f.Label1.Left()}, Heading{f.Label6, f.Label4.Left()}, Heading{f.Label5, f.Label2.Left()}}) {
    const TextMask mask = rig.real.Render(h.label.Font(), h.label.Caption());
    const InkExtent ink = InkOf(mask);
    // A clear column between the last letter and the label's own border.
    EXPECT_LT(ink.right, h.label.Width() - 2) << h.label.Caption() << " touches its border";
    EXPECT_LE(h.label.Left() + h.label.Width(), h.nextLeft) << h.label.Caption() << " box overlaps its value";
    EXPECT_LE(ink.bottom, h.label.Height() - 2) << h.label.Caption();
  }
}

TEST_F(GameTextsFit, EveryValueACaptionCanShowFitsItsBox) {
  Form1& f = rig.f();
  struct Value {
    const char* name;
    Label& label;
    std::vector<int64_t> values;
  };
  // The score holds 32 bits: a long game may pass the 16-bit range the ranking keeps.
  const std::vector<Value> table = {
      {"value score", f.Label1, {0, 100, -50, 32767, -32768, 99999, -99999, 123456}},
      {"value time", f.Label4, {4000, 3999, 1000, 8, 0, -2}},
      {"value level", f.Label2, {1, 5, 9, 10}},
  };
  for (const Value& v : table) {
    for (int64_t value : v.values) {
      v.label.SetCaption(std::to_string(value));
      ExpectValueFits(v.label, rig.real, std::string(v.name) + " " + std::to_string(value));
    }
  }
}

// "Ready!!" and "Go!!" are drawn at the label's 20 pt, 27 pixels, never smaller: the screen
// shows exactly the full-size caption cut at the inside of the frame (24 pixels high), so the
// tail of the y and whatever slides past the right edge are lost and nothing else is.
TEST_F(GameTextsFit, CountdownWordsAreDrawnFullSizeAndCutOnlyByTheFrame) {
  Form1& f = rig.f();
  Label& moji = f.Moji;
  const Rect outer = moji.ScreenRect();
  const Rect inner{outer.x + 1, outer.y + 1, outer.w - 2, outer.h - 2};  // single border
  std::vector<std::string> captions = {"Go!!"};
  for (int n : {26, 20, 12, 4, 1}) captions.push_back(std::string(static_cast<size_t>(n), ' ') + "Ready!!");
  bool cutAtTheBottom = false, cutAtTheRight = false;
  for (const std::string& caption : captions) {
    SCOPED_TRACE("[" + caption + "]");
    moji.SetCaption("");
    Surface565 expected = ComposedScreen(f);
    moji.SetCaption(caption);
    const Surface565 shown = ComposedScreen(f);

    const FontSpec drawn = moji.DrawnFont(&rig.real);
    EXPECT_EQ(PixelsForPoints(drawn.points), 27);
    EXPECT_FALSE(drawn.bold);
    const TextMask full = rig.real.Render(FontSpec{.points = 20.0f}, caption);
    BlendMask(expected, full, inner.x, inner.y, moji.ForeColor(), inner);
    EXPECT_TRUE(shown.pixels == expected.pixels) << "not the 27-pixel caption cut at the frame";

    const InkExtent ink = InkOf(full);
    cutAtTheBottom = cutAtTheBottom || ink.bottom > inner.h;
    cutAtTheRight = cutAtTheRight || ink.right > inner.w;
  }
  // The cut is real with this face: the y's tail passes the frame's bottom, and the first
  // "Ready!!" its right edge.
  EXPECT_TRUE(cutAtTheBottom);
  EXPECT_TRUE(cutAtTheRight);
}

TEST_F(GameTextsFit, EveryDigitOfTheCodeShowsWithRoomToSpare) {
  TextBox& box = rig.f().Text2;
  box.SetVisible(true);
  const int visible = box.Width() - 2;  // a blank pixel each side of the text
  struct Code {
    std::string digits;
    int spare;  // pixels that stay free right of the last digit
  };
  for (const Code& c : {Code{std::string(20, '8'), 8}, Code{std::string(20, '0'), 8}, Code{std::string(21, '8'), 2},
                        Code{"01234045061020002301", 8}}) {
    box.SetText(c.digits);
    Surface565 screen(640, 480);
    rig.f().window().Compose(screen);  // lays the code out in the font it is drawn in
    const TextMask mask = rig.real.Render(box.DrawnFont(), c.digits);
    const InkExtent ink = InkOf(mask);
    EXPECT_LE(ink.right + c.spare, visible) << c.digits << " " << Describe(ink, 0, 0);
    EXPECT_LE(ink.bottom, box.Height()) << c.digits;
    EXPECT_GE(PixelsForPoints(box.DrawnFont().points), 12) << c.digits << " is drawn too small to read";
  }
}

// The bonus is printed on its hole at 18 pt bold, 24 pixels, never smaller, from x 0, y 5:
// the hole shows exactly the full-size text cut at its right edge.
TEST_F(GameTextsFit, TheBonusIsPrintedFullSizeAndCutOnlyByTheHolesEdge) {
  Form1& f = rig.f();
  f.NewGame_Click();  // the holes' text: yellow, 18 pt
  Picture& hole = f.Houl[5];
  EXPECT_EQ(PixelsForPoints(hole.font.points), 24);
  EXPECT_TRUE(hole.font.bold);
  bool cut = false;
  for (int16_t bonus : {int16_t{100}, int16_t{98}, int16_t{6}}) {
    SCOPED_TRACE(bonus);
    hole.Cls();
    Surface565 expected = hole.Area();
    hole.currentX = 0;
    hole.currentY = 5;
    PrintItems(hole, {std::string("+"), bonus});
    const std::string line = LineText({std::string("+"), bonus});  // "+ 100 "
    const TextMask full = rig.real.Render(FontSpec{.points = 18.0f, .bold = true}, line);
    BlendMask(expected, full, 0, 5, Rgb{255, 255, 0}, Bounds(expected));
    EXPECT_TRUE(hole.Area().pixels == expected.pixels) << "not the 24-pixel bold bonus cut at the edge";
    cut = cut || InkOf(full).right > hole.ScaleWidth();
  }
  EXPECT_TRUE(cut) << "\"+ 100 \" at 24 pixels bold no longer reaches past the hole's edge";
}

// Every line the panel printed lies inside its width (lines start at x = 0).
void ExpectPanelLinesFit(RealFaceForm& rig, size_t from) {
  const int width = rig.f().Picture2.ScaleWidth();
  ASSERT_LT(from, rig.canvas.order.size());
  for (size_t i = from; i < rig.canvas.order.size(); ++i) {
    const std::string& line = rig.canvas.order[i];
    const InkExtent ink = InkOf(rig.canvas.last[line]);
    EXPECT_LE(ink.right, width) << "[" << line << "] " << Describe(ink, 0, 0);
  }
}

const TextLanguage kBothLanguages[] = {TextLanguage::Japanese, TextLanguage::English};
const char* NameOf(TextLanguage l) { return l == TextLanguage::English ? "en" : "ja"; }

class GameTextsFitIn : public GameTextsFit, public ::testing::WithParamInterface<TextLanguage> {
 protected:
  void SetUp() override {
    GameTextsFit::SetUp();
    rig.f().SetLanguage(GetParam());
  }
};
INSTANTIATE_TEST_SUITE_P(BothLanguages, GameTextsFitIn, ::testing::ValuesIn(kBothLanguages),
                         [](const ::testing::TestParamInfo<TextLanguage>& info) { return NameOf(info.param); });

TEST_P(GameTextsFitIn, EveryResultsLineFitsThePanelsWidth) {
  // A table full of the widest figures a place can hold, so every ranking line is long.
  RankTable wide{};
  for (int i = 1; i <= 20; ++i) {
    wide.RScore[i] = static_cast<int16_t>(i % 2 == 0 ? -32768 : 32767);
    wide.RHits[i] = 999;
    wide.RMisses[i] = 999;
    wide.RAvg[i] = i % 2 == 0 ? -32768.0f : 100.0f;
    wide.RRate[i] = i % 2 == 0 ? -9999.0f : 100.0f;
  }
  ASSERT_TRUE(RankFile(rig.RankPath()).Write(wide));
  rig.f().RankTable_ = wide;

  const size_t endFrom = rig.canvas.order.size();
  rig.EndGameWith(-22450, 3, 450, 12);  // a game of misses: negative rate and average
  ExpectPanelLinesFit(rig, endFrom);
  const size_t viewFrom = rig.canvas.order.size();
  rig.f().runking_Click();
  ExpectPanelLinesFit(rig, viewFrom);
}

// A ranking as players fill it (five-digit scores, three-digit counts, whole averages) is
// drawn at the size asked for in Japanese; in English "Avg" and "Rate" are wider than 平 and
// 命, and such a line may be drawn one pixel smaller, never more. Only the widest figures
// make a line smaller than that.
TEST_P(GameTextsFitIn, ATypicalRankingIsDrawnFullSize) {
  RankTable typical{};
  for (int i = 1; i <= 20; ++i) {
    typical.RScore[i] = static_cast<int16_t>(12000 - 500 * i);
    typical.RHits[i] = static_cast<int16_t>(150 - i);
    typical.RMisses[i] = static_cast<int16_t>(i * 3);
    typical.RAvg[i] = 88.0f - static_cast<float>(i);
    typical.RRate[i] = 99.0f - static_cast<float>(i);
  }
  ASSERT_TRUE(RankFile(rig.RankPath()).Write(typical));
  rig.f().RankTable_ = typical;
  const size_t from = rig.canvas.order.size();
  rig.EndGameWith(9000, 140, 12, 160);
  rig.f().runking_Click();
  for (size_t i = from; i < rig.canvas.order.size(); ++i) {
    const std::string& line = rig.canvas.order[i];
    if (line == TextOf(TextId::ClipboardNote, GetParam())) continue;  // a size smaller in both, as it always was
    // Drawn smaller in English to end above the code box (EnglishDescendersStayInsideTheirBoxes).
    if (GetParam() == TextLanguage::English && line == TextOf(TextId::BestCodeHeading, GetParam())) continue;
    const int smaller = GetParam() == TextLanguage::English ? 1 : 0;
    EXPECT_GE(PixelsForPoints(rig.canvas.drawn[line]), PixelsForPoints(rig.canvas.asked[line]) - smaller)
        << "[" << line << "] drawn smaller";
  }
}

// English words reach below the Japanese face's lines (g, p, y, the commas and brackets):
// on the panel their tails are drawn whole, inside the panel with a margin from its right
// edge, and the ranking view's heading ends a pixel above the code box laid over the panel
// under it (the box hides what it covers).
TEST_F(GameTextsFit, EnglishDescendersStayInsideTheirBoxes) {
  Form1& f = rig.f();
  f.SetLanguage(TextLanguage::English);
  RankTable table{};
  table.RScore[1] = 32767;  // a wide line: it is drawn smaller to fit, and keeps its margin
  table.RHits[1] = 999;
  table.RMisses[1] = 999;
  table.RAvg[1] = 100.0f;
  table.RRate[1] = 85.0f;
  ASSERT_TRUE(RankFile(rig.RankPath()).Write(table));
  f.RankTable_ = table;
  rig.EndGameWith(3050, 61, 2, 72);  // "Average 50": a descender in the summary
  const std::map<std::string, int> afterGame = rig.canvas.y;
  const std::map<std::string, TextMask> afterGameMasks = rig.canvas.last;
  f.runking_Click();

  const int width = f.Picture2.ScaleWidth();
  const int codeBoxTop = f.Text2.Top() - f.Picture1.Top() - Picture::kBorder;  // on the canvas
  struct Case {
    const char* word;  // a line holding it
    bool rankingView;  // printed by the ranking view (else by the game end)
    bool tail;         // a letter of the line reaches below the line
    int floor;         // its ink ends above this y of the canvas
  };
  const Case cases[] = {
      {"Proof code of place 1", true, true, codeBoxTop - 1},      {"Avg", true, true, f.Picture2.ScaleHeight()},
      {"Rate 85 %", true, false, f.Picture2.ScaleHeight()},       {"Average", false, true, f.Picture2.ScaleHeight()},
      {"Ctrl+V to paste", false, true, f.Picture2.ScaleHeight()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    const std::map<std::string, TextMask>& masks = c.rankingView ? rig.canvas.last : afterGameMasks;
    const std::map<std::string, int>& ys = c.rankingView ? rig.canvas.y : afterGame;
    auto line = std::find_if(masks.begin(), masks.end(),
                             [&](const auto& m) { return m.first.find(c.word) != std::string::npos; });
    ASSERT_NE(line, masks.end()) << "no line holds it";
    const InkExtent ink = InkOf(line->second);
    const int y = ys.at(line->first);
    const FontSpec drawn{.points = rig.canvas.drawn[line->first], .inkBelowLine = true};
    if (c.tail) {
      EXPECT_GT(ink.bottom, rig.real.LineHeight(drawn)) << "[" << line->first << "] its tails are cut";
    }
    EXPECT_LE(ink.right + Form1::kEnglishPanelMargin, width) << "[" << line->first << "] " << Describe(ink, 0, y);
    EXPECT_LE(y + ink.bottom, c.floor) << "[" << line->first << "] " << Describe(ink, 0, y);
    EXPECT_GE(PixelsForPoints(drawn.points), kSmallestFitPixels + 3) << "[" << line->first << "] too small to read";
  }
}

TEST_P(GameTextsFitIn, AboutPanelLinesStayInThePanel) {
  Form1& f = rig.f();
  for (Label* l : {&f.Label7, &f.Label8, &f.Label9, &f.Label10, &f.Label11, &f.Label12}) {
    EXPECT_LE(l->Left() + l->Width(), f.Picture4.ScaleWidth()) << l->Caption();
    EXPECT_LE(l->Top() + l->Height(), f.Picture4.ScaleHeight()) << l->Caption();
  }
  // The version label sits after "バージョン" (Version) without running into it.
  EXPECT_LE(f.Label9.Left() + f.Label9.Width(), f.Label10.Left());
}

// The boxes of the window's own words: the ink of each caption, placed as its control places
// it, inside the control (the button inside its face, the two edges of its frame), and the
// text in the size asked for.
TEST_P(GameTextsFitIn, TheWindowsOwnWordsStayInTheirBoxes) {
  Form1& f = rig.f();
  TextRasterizer& real = rig.real;
  struct Box {
    const char* name;
    std::string text;
    FontSpec font;
    int width, height;  // the room the text has
    bool centred;
  };
  const FontSpec button = f.Command1.Font();
  const std::vector<Box> boxes = {
      {"quit button", f.Command1.Caption(), button, f.Command1.Width() - 4, f.Command1.Height() - 4, true},
      // Left of the results panel, from the left edge of the notice.
      {"save notice", f.SaveNotice.Caption(), f.SaveNotice.Font(), f.Picture1.Left() - f.SaveNotice.Left(),
       f.SaveNotice.Height(), false},
      {"language hint", f.LanguageHint.Caption(), f.LanguageHint.Font(), f.LanguageHint.Width(),
       f.LanguageHint.Height(), false},
  };
  for (const Box& b : boxes) {
    SCOPED_TRACE(std::string(b.name) + " [" + b.text + "]");
    const TextMask mask = real.Render(b.font, b.text);
    const InkExtent ink = InkOf(mask);
    ASSERT_FALSE(ink.empty);
    const int x = b.centred ? (b.width - mask.width) / 2 : 0;
    const int y = b.centred ? (b.height - mask.height) / 2 : 0;
    EXPECT_GE(x + ink.left, 0) << Describe(ink, x, y) << " in " << b.width << " x " << b.height;
    EXPECT_LE(x + ink.right, b.width) << Describe(ink, x, y) << " in " << b.width << " x " << b.height;
    EXPECT_GE(y + ink.top, 0) << Describe(ink, x, y);
    EXPECT_LE(y + ink.bottom, b.height) << Describe(ink, x, y) << " in " << b.width << " x " << b.height;
  }
  // The notice and the hint size nothing else: the notice ends left of the panel, the hint on
  // the blackboard (its frame starts at x 590).
  EXPECT_LE(f.SaveNotice.Left() + f.SaveNotice.Width(), f.Picture1.Left());
  EXPECT_LE(f.LanguageHint.Left() + f.LanguageHint.Width(), 590);
}

TEST_P(GameTextsFitIn, ThePauseSignIsDrawnLargeInsideItsFrame) {
  Form1& f = rig.f();
  f.NewGame_Click();
  f.Pause_Key();
  Label& sign = f.Pause().Sign();
  ASSERT_EQ(sign.Caption(), TextOf(TextId::Paused, GetParam()));
  const FontSpec drawn = sign.DrawnFont(&rig.real);
  EXPECT_EQ(PixelsForPoints(drawn.points), PixelsForPoints(sign.Font().points)) << "shrunk to fit";
  const TextMask mask = rig.real.Render(drawn, sign.Caption());
  const InkExtent ink = InkOf(mask);
  const int inner = sign.Width() - 2, innerH = sign.Height() - 2;
  const int x = (inner - mask.width) / 2;
  EXPECT_GE(x + ink.left, 0) << Describe(ink, x, 0);
  EXPECT_LE(x + ink.right, inner) << Describe(ink, x, 0);
  EXPECT_LE(ink.bottom, innerH) << Describe(ink, x, 0);
}

// The menu bar sizes itself to its titles: all of them, with the drop-down's widest item and
// its shortcut, stay well inside the 640-pixel strip.
TEST_P(GameTextsFitIn, TheMenuTitlesLeaveRoomOnTheBar) {
  Form1& f = rig.f();
  const MenuBar& menu = f.window().Menu();
  const Rect bar = menu.Area(&rig.real);
  EXPECT_LE(bar.x + bar.w, MenuBar::kWidth);
  int titles = 0;
  for (const MenuItem& m : menu.Menus()) titles += rig.real.Render(FontSpec{}, m.caption).width;
  EXPECT_LT(titles, MenuBar::kWidth / 2) << "the titles crowd the bar";
}

}  // namespace
}  // namespace tolvek::testing
