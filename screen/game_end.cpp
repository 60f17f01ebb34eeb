#include "screen/game_end.h"

#include "ranking/proof_code.h"
#include "screen/print_items.h"
#include "screen/results_panel.h"

namespace tolvek {

void PrintRankingLine(Picture& canvas, const RankTable& t, int place) {
  PrintItems(canvas, {static_cast<int16_t>(place), std::string(" "), t.RScore[place], std::string("Hit"),
                      t.RHits[place], std::string("Miss"), t.RMisses[place], std::string("平"), t.RAvg[place],
                      std::string("命"), t.RRate[place], std::string("%")});
}

RankTable RunGameEnd(ResultsParts p) {
  GameState& s = p.state;
  p.cues.End();

  p.Picture2.SetBackColor(Rgb{0, 0, 0});
  p.Picture2.currentY = 0;
  p.Picture2.font.points = 12;

  const FinishedGame finished = FinishGame(s.Score, s.Hits, s.Misses, s.Appeared);
  s.RateText = finished.rateText;
  s.AvgPerHit = finished.average;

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
      // Intended [zero-series]: a new best result takes the game's two series into the
      // table, elements 1 to 405; the game never fills them, so they are stored as zeros
      // (element 0 keeps what the file had).
      if (place == 1) {
        for (int i = 1; i <= kSeriesLength - 1; ++i) {
          table.RSeriesY[i] = 0.0f;
          table.RSeriesX[i] = 0.0f;
        }
      }
    }
    return place;
  });
  p.table = merged.table;
  const int rank = merged.place;

  p.Picture2.foreColor = Rgb{255, 255, 255};
  const std::string& code = finished.code;

  for (int i = 1; i <= 20; ++i) {
    // Intended [place-20-yellow]: the colour of place 20 stays for the heading below.
    p.Picture2.foreColor = i == rank ? Rgb{255, 255, 0} : Rgb{255, 255, 255};
    PrintRankingLine(p.Picture2, p.table, i);
  }

  s.Playing = false;
  p.Timer3.SetEnabled(true);

  p.Picture2.font.points = 10;
  PrintItems(p.Picture2, {std::string("スコアの証明パスワード")});
  p.Picture2.foreColor = Rgb{0, 255, 0};
  PrintItems(p.Picture2, {code});
  PrintItems(p.Picture2, {std::string(p.copiesToClipboard ? kClipboardNote : "")});

  p.clipboard.SetText(code);
  return merged.before;
}

}  // namespace tolvek
