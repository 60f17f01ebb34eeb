/*
 * Draws three SVG charts of a replayed game into an HtmlWriter. Each chart opens with OpenChart,
 * which writes the svg element, its title and the plot frame. It then draws a value axis scaled to
 * its own data, its marks and labels, and closes the svg with html.Close(). Every Open is matched
 * by a Close in the same order. All three share one fixed coordinate box: a plot area inside
 * margins and two text baselines below it. Say picks each text's Japanese or English words.
 */
#include "tolvek-board/svg_charts.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/game_state.h"

namespace tolvek::board {
namespace {

// Room for words 19 units tall: the values left of the plot, a value above a bar at the top,
// and two lines below it (kFirstLine, kSecondLine: their baselines).
constexpr int kWidth = 600, kHeight = 272;
// The plot comes out 524 by 190 units. The first baseline lies at 238 and the second at 264.
constexpr int kLeft = 64, kRight = 12, kTop = 26, kBottom = 56;
constexpr int kPlotWidth = kWidth - kLeft - kRight, kPlotHeight = kHeight - kTop - kBottom;
constexpr int kFirstLine = kTop + kPlotHeight + 22, kSecondLine = kHeight - 8;

// Any language other than Japanese gets the English text.
struct Say {
  Language language;
  std::string operator()(std::string_view japanese, std::string_view english) const {
    return std::string(language == Language::Japanese ? japanese : english);
  }
};

// Coordinates are written to one decimal, so 123.456 becomes "123.5".
std::string Num(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", v);
  return text;
}

// Opens the picture with its title (read out by screen readers) and its frame.
void OpenChart(HtmlWriter& html, const std::string& id, const std::string& title) {
  html.Open("svg", {{"class", "chart"},
                    {"id", id},
                    {"viewBox", "0 0 " + std::to_string(kWidth) + " " + std::to_string(kHeight)},
                    {"role", "img"},
                    {"aria-label", title},
                    {"xmlns", "http://www.w3.org/2000/svg"}});
  html.Element("title", title);
  html.Empty("rect", {{"class", "plot"},
                      {"x", std::to_string(kLeft)},
                      {"y", std::to_string(kTop)},
                      {"width", std::to_string(kPlotWidth)},
                      {"height", std::to_string(kPlotHeight)}});
}

void Label(HtmlWriter& html, double x, double y, const std::string& text, const char* anchor = "middle") {
  html.Element("text", text, {{"x", Num(x)}, {"y", Num(y)}, {"text-anchor", anchor}});
}

// A value axis on the left from `low` to `high` with a few round steps.
void ValueAxis(HtmlWriter& html, int64_t low, int64_t high) {
  // The span is at least 1, so a flat range never divides by zero in the y mapping.
  const int64_t span = std::max<int64_t>(high - low, 1);
  // Steps of 1, 2, 5, 10, 20, 50, ... : the first that gives at most five lines.
  int64_t step = 1;
  // A span of 100 tries 1, 2, 5, 10 and stops at 20, giving lines at 0, 20, …, 100. A span of 190
  // ends at a step of 50.
  for (int64_t power = 1; span / step > 5; power *= 10) {
    for (int64_t m : {1, 2, 5}) {
      step = m * power;
      if (span / step <= 5) break;
    }
  }
  // Integer division rounds the start down for a positive low, so the continue skips a first value
  // below low.
  for (int64_t v = (low / step) * step; v <= high; v += step) {
    if (v < low) continue;
    // Maps low to the plot's bottom edge and low + span to its top.
    const double y = kTop + kPlotHeight - static_cast<double>(v - low) / static_cast<double>(span) * kPlotHeight;
    html.Empty("line", {{"class", "grid"},
                        {"x1", std::to_string(kLeft)},
                        {"x2", std::to_string(kLeft + kPlotWidth)},
                        {"y1", Num(y)},
                        {"y2", Num(y)}});
    Label(html, kLeft - 6, y + 5, std::to_string(v), "end");
  }
}

}  // namespace

void ScoreChart(HtmlWriter& html, const verify::GameTrace& trace, Language language) {
  const Say say{language};
  const std::vector<int32_t>& score = trace.scoreAfterFrame;
  OpenChart(html, "score-chart",
            say("スコアの推移（フレームごと、レベルが上がったところに線）",
                "Score through the game's frames, level rises marked"));
  // The scale always includes 0 and at least 100, so a short game still gets a readable axis and a
  // negative score lowers the bottom.
  int64_t low = 0, high = 100;
  for (int32_t s : score) {
    low = std::min<int64_t>(low, s);
    high = std::max<int64_t>(high, s);
  }
  ValueAxis(html, low, high);
  // Frames count from 1. With 1000 scores, frame 1 maps to x 64 and frame 1000 to x 588. The
  // minimum of 2 keeps the divisor at least 1.
  const double frames = std::max<size_t>(score.size(), 2) - 1;
  const auto x = [&](double frame) { return kLeft + (frame - 1) / frames * kPlotWidth; };
  // The divisor high - low is at least 100, since low ≤ 0 and high ≥ 100.
  const auto y = [&](double v) {
    return kTop + kPlotHeight - (v - static_cast<double>(low)) / static_cast<double>(high - low) * kPlotHeight;
  };
  for (size_t i = 0; i < trace.levelRiseFrames.size(); ++i) {
    const double at = x(trace.levelRiseFrames[i]);
    html.Empty("line", {{"class", "level"},
                        {"x1", Num(at)},
                        {"x2", Num(at)},
                        {"y1", std::to_string(kTop)},
                        {"y2", std::to_string(kTop + kPlotHeight)}});
    // The i-th rise leads into levels[i + 1], so levels must hold an entry past every rise.
    Label(html, at + 4, kTop + 20, "Lv" + std::to_string(trace.levels[i + 1].level), "start");
  }
  std::string points;
  // scoreAfterFrame[f] belongs to frame f + 1, and only every fourth is drawn. The point added
  // next makes the line end on the final score.
  for (size_t f = 0; f < score.size(); f += 4) points += Num(x(f + 1)) + "," + Num(y(score[f])) + " ";
  if (!score.empty()) points += Num(x(score.size())) + "," + Num(y(score.back()));
  html.Empty("polyline", {{"class", "score"}, {"points", points}});
  Label(html, kLeft, kFirstLine, "1", "start");
  Label(html, kLeft + kPlotWidth, kFirstLine, std::to_string(score.size()), "end");
  const std::string ms = std::to_string(kFrameMs);
  Label(html, kLeft + kPlotWidth / 2.0, kSecondLine,
        say("フレーム（1 フレーム " + ms + " ms）", "Frame (" + ms + " ms each)"));
  html.Close();
}

void LevelChart(HtmlWriter& html, const verify::GameTrace& trace, Language language) {
  const Say say{language};
  const std::string hits = say("当たり", "Hits"), misses = say("ミス", "Misses");
  OpenChart(html, "level-chart", say("レベルごとの当たりとミス", "Hits and misses per level"));
  // The axis reaches at least 5, so a game with few hits still gets a scale and bars never divide
  // by zero.
  int64_t high = 5;
  for (const verify::LevelTally& t : trace.levels) high = std::max<int64_t>(high, std::max(t.hits, t.misses));
  ValueAxis(html, 0, high);
  // Each level gets an equal slot: a 15% gap, a hits bar and a misses bar of 35% each, then 15%
  // left over. With four levels a slot is 131 units and a bar 45.85.
  const double slot = static_cast<double>(kPlotWidth) / static_cast<double>(std::max<size_t>(trace.levels.size(), 1));
  const double bar = slot * 0.35;
  for (size_t i = 0; i < trace.levels.size(); ++i) {
    const verify::LevelTally& t = trace.levels[i];
    const double left = kLeft + slot * static_cast<double>(i) + slot * 0.15;
    const auto drawBar = [&](double at, int32_t value, const char* cls, const std::string& words) {
      const double h = static_cast<double>(value) / static_cast<double>(high) * kPlotHeight;
      html.Open("rect", {{"class", cls},
                         {"x", Num(at)},
                         {"y", Num(kTop + kPlotHeight - h)},
                         {"width", Num(bar)},
                         {"height", Num(h)}});
      html.Element("title", words + " " + std::to_string(value));
      html.Close();
      // The value sits 3 units above its bar's top.
      Label(html, at + bar / 2, kTop + kPlotHeight - h - 3, std::to_string(value));
    };
    drawBar(left, t.hits, "hits", hits);
    drawBar(left + bar, t.misses, "misses", misses);
    // x is left + bar, the meeting point of the two bars, so the level's label is centred under
    // the pair.
    Label(html, left + bar, kFirstLine, "Lv" + std::to_string(t.level));
  }
  // The key: a swatch of each bar's colour and its words.
  const auto key = [&](double x, const char* cls, const std::string& words) {
    html.Empty("rect",
               {{"class", cls}, {"x", Num(x)}, {"y", Num(kSecondLine - 13)}, {"width", "13"}, {"height", "13"}});
    Label(html, x + 18, kSecondLine, words, "start");
  };
  // The swatches are 13 units square and end on the second baseline. They sit 220 and 100 units
  // left of the plot's right edge.
  key(kLeft + kPlotWidth - 220, "hits", hits);
  key(kLeft + kPlotWidth - 100, "misses", misses);
  html.Close();
}

void ReactionChart(HtmlWriter& html, const verify::GameTrace& trace, Language language) {
  const Say say{language};
  OpenChart(html, "reaction-chart",
            say("反応時間の分布（モグラが出始めてから当たるまでのフレーム数）",
                "Reaction times: frames from a mole's rise to its hit"));
  constexpr int kBinFrames = 2, kBins = 25;  // the last bin holds everything from 48 frames on
  std::vector<int64_t> bins(kBins, 0);
  // Frames are halved into bins and clamped. Seven frames go to bin 3 (6–7), anything below 0 goes
  // to bin 0, and 48 or more go to bin 24.
  for (int32_t f : trace.reactionFrames) ++bins[std::clamp(f / kBinFrames, 0, kBins - 1)];
  int64_t high = 5;
  for (int64_t b : bins) high = std::max(high, b);
  ValueAxis(html, 0, high);
  // Each bin is 20.96 units wide. Its bar is 2 narrower, leaving a 1-unit gap on each side.
  const double width = static_cast<double>(kPlotWidth) / kBins;
  for (int i = 0; i < kBins; ++i) {
    const double h = static_cast<double>(bins[i]) / static_cast<double>(high) * kPlotHeight;
    html.Open("rect", {{"class", "reactions"},
                       {"x", Num(kLeft + width * i + 1)},
                       {"y", Num(kTop + kPlotHeight - h)},
                       {"width", Num(width - 2)},
                       {"height", Num(h)}});
    // The title reads like "6–7 frames: 12", or "48+ frames: 3" for the last bin.
    html.Element("title", std::to_string(i * kBinFrames) +
                              (i == kBins - 1 ? "+" : "–" + std::to_string(i * kBinFrames + kBinFrames - 1)) +
                              say(" フレーム：", " frames: ") + std::to_string(bins[i]));
    html.Close();
    // Every fifth bin is labelled, at 0, 10, 20, 30 and 40 frames.
    if (i % 5 == 0) Label(html, kLeft + width * i, kFirstLine, std::to_string(i * kBinFrames), "start");
  }
  Label(html, kLeft + kPlotWidth / 2.0, kSecondLine,
        say("フレーム（6 フレーム ≈ 126 ms）", "Frames (6 frames ≈ 126 ms)"));
  html.Close();
}

}  // namespace tolvek::board
