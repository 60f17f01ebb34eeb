#include "ranking/game_end.h"

#include <climits>
#include <cmath>

#include "ranking/proof_code.h"
#include "screen/print_items.h"
#include "screen/results_panel.h"

namespace tolvek {

std::string NetHitRateText(int16_t hits, int16_t misses, int16_t appeared) {
  // No mole appeared: the division has no value; the rate reads 0 rather than failing.
  if (appeared == 0) return "0";
  // Single precision on purpose: 29 / 100 * 100 rounds to exactly 29 as a float, where double
  // precision would give 28.999... and round down to 28.
  const float quotient = static_cast<float>(hits - misses) / static_cast<float>(appeared);
  const float percent = quotient * 100.0f;
  return CaptionText(std::floor(percent));
}

float AveragePerHit(int32_t score, int16_t hits) {
  // No hits: the average would be a division by zero; it is 0 instead of "nan".
  if (hits == 0) return 0.0f;
  return static_cast<float>(std::floor(static_cast<double>(score) / static_cast<double>(hits)));
}

int FindPlace(const RankTable& table, int32_t score) {
  for (int i = 1; i <= 20; ++i)
    if (table.RScore[i] < score) return i;
  return -1;
}

void EnterResult(RankTable& t, int rank, int32_t score, const std::string& rateText, float average, int16_t hits,
                 int16_t misses) {
  for (int i = 20; i > rank; --i) {
    t.RRate[i] = t.RRate[i - 1];
    t.RScore[i] = t.RScore[i - 1];
    t.RHits[i] = t.RHits[i - 1];
    t.RMisses[i] = t.RMisses[i - 1];
    t.RAvg[i] = t.RAvg[i - 1];
  }
  // The file keeps scores in 16 bits: a score beyond them is stored at the nearest end
  // (32767 for a very good game) instead of wrapping round to a negative number. The place
  // was found with the full score.
  t.RScore[rank] = static_cast<int16_t>(score > INT16_MAX ? INT16_MAX : score < INT16_MIN ? INT16_MIN : score);
  t.RRate[rank] = static_cast<float>(ReadNumber(rateText));
  t.RHits[rank] = hits;
  t.RMisses[rank] = misses;
  t.RAvg[rank] = average;
}

void PrintRankingLine(Picture& canvas, const RankTable& t, int place) {
  PrintItems(canvas, {static_cast<int16_t>(place), std::string(" "), t.RScore[place], std::string("Hit"),
                      t.RHits[place], std::string("Miss"), t.RMisses[place], std::string("平"), t.RAvg[place],
                      std::string("命"), t.RRate[place], std::string("%")});
}

void GameEnd(ResultsParts p) {
  GameState& s = p.state;
  p.cues.End();

  p.Picture2.SetBackColor(Rgb{0, 0, 0});
  p.Picture2.currentY = 0;
  p.Picture2.font.points = 12;

  s.RateText = NetHitRateText(s.Hits, s.Misses, s.Appeared);
  s.AvgPerHit = AveragePerHit(s.Score, s.Hits);

  p.Picture1.SetVisible(true);

  p.Picture2.foreColor = Rgb{0, 255, 255};
  PrintItems(p.Picture2, {std::string("合計    "), s.Appeared, std::string(" 命中   "),
                          static_cast<int16_t>(s.Hits - s.Misses), std::string("  ミス    "), s.Misses});
  PrintItems(p.Picture2, {std::string("命中率 "), s.RateText, std::string("%"), std::string("  平均   "), s.AvgPerHit});

  // The result goes into the ranking as the file holds it now (another copy of the game may
  // have saved since this one read it); the panel shows that table. A failed save leaves the
  // old file and says so; the table stays here.
  const RankFile::Merged merged = p.file.SaveMerged(p.table, [&](RankTable& table) {
    const int place = FindPlace(table, s.Score);
    if (place > 0) {
      EnterResult(table, place, s.Score, s.RateText, s.AvgPerHit, s.Hits, s.Misses);
      if (place == 1) {
        for (int i = 1; i <= 405; ++i) {
          table.RSeriesY[i] = p.SeriesY[static_cast<size_t>(i)];
          table.RSeriesX[i] = p.SeriesX[static_cast<size_t>(i)];
        }
      }
    }
    return place;
  });
  p.table = merged.table;
  const int rank = merged.place;

  p.Picture2.foreColor = Rgb{255, 255, 255};
  const std::string code = ProofCode(s.Score, s.RateText, s.AvgPerHit, s.Hits, s.Misses);

  for (int i = 1; i <= 20; ++i) {
    p.Picture2.foreColor = i == rank ? Rgb{255, 255, 0} : Rgb{255, 255, 255};
    PrintRankingLine(p.Picture2, p.table, i);
  }

  s.Playing = false;
  p.Timer3.SetEnabled(true);

  p.Picture2.font.points = 10;
  PrintItems(p.Picture2, {std::string("スコアの証明パスワード")});
  p.Picture2.foreColor = Rgb{0, 255, 0};
  PrintItems(p.Picture2, {code});
  PrintItems(p.Picture2, {std::string(kClipboardNote)});

  p.clipboard.SetText(code);
}

}  // namespace tolvek
