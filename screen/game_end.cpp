#include "screen/game_end.h"

#include <cstring>

#include "ranking/proof_code.h"
#include "screen/print_items.h"
#include "screen/results_panel.h"

namespace tolvek {
namespace {

std::string Words(TextId id, TextLanguage language) { return std::string(TextOf(id, language)); }

// The two summary lines: how many moles came out, the net hits, the misses, the rate and the
// average per hit.
void PrintSummary(Picture& canvas, const GameState& s, TextLanguage language) {
  canvas.foreColor = Rgb{0, 255, 255};
  PrintItems(canvas, {Words(TextId::SummaryTotal, language), s.Appeared, Words(TextId::SummaryNetHits, language),
                      static_cast<int16_t>(s.Hits - s.Misses), Words(TextId::SummaryMisses, language), s.Misses});
  PrintItems(canvas, {Words(TextId::SummaryHitRate, language), s.RateText, std::string("%"),
                      Words(TextId::SummaryAverage, language), s.AvgPerHit});
}

void PrintRanking(Picture& canvas, const RankTable& table, int rank, TextLanguage language) {
  for (int i = 1; i <= 20; ++i) {
    // Intended [place-20-yellow]: the colour of place 20 stays for the heading below.
    canvas.foreColor = i == rank ? Rgb{255, 255, 0} : Rgb{255, 255, 255};
    PrintRankingLine(canvas, table, i, language);
  }
}

void PrintCode(const ResultsParts& p, const std::string& code) {
  p.Picture2.font.points = 10;
  PrintItems(p.Picture2, {Words(TextId::CodeHeading, p.language)});
  p.Picture2.foreColor = Rgb{0, 255, 0};
  PrintItems(p.Picture2, {code});
  PrintItems(p.Picture2, {p.copiesToClipboard ? Words(TextId::ClipboardNote, p.language) : std::string()});
}

void StartCanvas(Picture& canvas) {
  canvas.SetBackColor(Rgb{0, 0, 0});
  canvas.currentY = 0;
  canvas.font.points = 12;
}

}  // namespace

void PrintRankingLine(Picture& canvas, const RankTable& t, int place, TextLanguage language) {
  PrintItems(canvas, {static_cast<int16_t>(place), std::string(" "), t.RScore[place], std::string("Hit"),
                      t.RHits[place], std::string("Miss"), t.RMisses[place], Words(TextId::RankAverage, language),
                      t.RAvg[place], Words(TextId::RankRate, language), t.RRate[place], std::string("%")});
}

RankTable RunGameEnd(ResultsParts p, GameEndPanel* shown) {
  GameState& s = p.state;
  p.cues.End();

  StartCanvas(p.Picture2);

  const FinishedGame finished = FinishGame(s.Score, s.Hits, s.Misses, s.Appeared);
  s.RateText = finished.rateText;
  s.AvgPerHit = finished.average;

  p.Picture1.SetVisible(true);

  PrintSummary(p.Picture2, s, p.language);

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

  PrintRanking(p.Picture2, p.table, rank, p.language);

  s.Playing = false;
  p.Timer3.SetEnabled(true);

  PrintCode(p, code);

  p.clipboard.SetText(code);
  if (shown != nullptr) *shown = GameEndPanel{rank, finished};
  return merged.before;
}

int PlaceAfterLaterSave(const RankTable& saved, const RankTable& shown, int shownPlace) {
  if (shownPlace < 1 || shownPlace > 20) return -1;
  // Nothing else came in (no other copy had saved): the table saved is the one shown.
  if (EncodeRankTable(saved) == EncodeRankTable(shown)) return shownPlace;
  const int16_t score = shown.RScore[shownPlace];
  int place = 20;
  for (int i = 1; i <= 20; ++i) {
    if (saved.RScore[i] < score) {
      place = i - 1;
      break;
    }
  }
  if (place < 1) return -1;
  // The line just above the first lower score is this result only if it holds its figures; an
  // equal score of another copy's there means this one dropped out below place 20.
  const bool same = saved.RScore[place] == score && saved.RHits[place] == shown.RHits[shownPlace] &&
                    saved.RMisses[place] == shown.RMisses[shownPlace] &&
                    std::memcmp(&saved.RRate[place], &shown.RRate[shownPlace], sizeof(float)) == 0 &&
                    std::memcmp(&saved.RAvg[place], &shown.RAvg[shownPlace], sizeof(float)) == 0;
  return same ? place : -1;
}

void RewriteGameEndPanel(ResultsParts p, const GameEndPanel& panel) {
  StartCanvas(p.Picture2);
  PrintSummary(p.Picture2, p.state, p.language);
  PrintRanking(p.Picture2, p.table, panel.place, p.language);
  PrintCode(p, panel.figures.code);
  RepaintPanel(p.Picture1, p.Picture2);
}

}  // namespace tolvek
