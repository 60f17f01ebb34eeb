#include "screen/ranking_view.h"

#include "ranking/proof_code.h"
#include "screen/print_items.h"
#include "screen/results_panel.h"

namespace tolvek {
namespace {

constexpr int kCodeBoxClearance = 1;  // blank rows between the English heading's ink and the code box

// The table's twenty lines, the heading over the code box, its row and the clipboard note.
void WriteRankingCanvas(const ResultsParts& p) {
  p.Picture2.Cls();
  p.Picture2.font.points = 12;
  for (int i = 1; i <= 20; ++i) {
    p.Picture2.foreColor = Rgb{255, 255, 255};
    PrintRankingLine(p.Picture2, p.table, i, p.language);
  }
  // The code box lies over the panel just below the heading and hides what it covers. The
  // Japanese heading keeps its size (the box takes the foot of its tallest letters, as it
  // always did); the English one, whose p and f reach further down, is drawn smaller until
  // its ink ends a pixel above the box.
  if (p.language == TextLanguage::English) {
    p.Picture2.fitInkFloor = p.Text2.Top() - p.Picture1.Top() - Picture::kBorder - kCodeBoxClearance;
  }
  PrintItems(p.Picture2, {std::string(TextOf(TextId::BestCodeHeading, p.language))});
  p.Picture2.fitInkFloor = 0;
  PrintItems(p.Picture2);  // the row where the code box lies over the panel
  p.Picture2.font.points = 9;
  PrintItems(p.Picture2,
             {p.copiesToClipboard ? std::string(TextOf(TextId::ClipboardNote, p.language)) : std::string()});
}

}  // namespace

void ShowRankingView(ResultsParts p) {
  // Mended [watch-reads-nothing]: watching shows the recording's ranking (with its result
  // entered once the game has ended); the live file is neither read nor shown.
  if (p.file.Saving()) p.table = p.file.Read();
  p.Text2.SetVisible(true);  // Intended [code-box-stays]: only a new game hides it again
  p.Picture1.SetVisible(true);
  WriteRankingCanvas(p);
  const RankTable& t = p.table;
  const std::string code = ProofCode(t.RScore[1], t.RRate[1], t.RAvg[1], t.RHits[1], t.RMisses[1]);
  p.Text2.SetText(code);
  p.clipboard.SetText(code);
  ShowPanelAtOnce(p.Picture1, p.Picture2);
}

void RewriteRankingView(ResultsParts p) {
  WriteRankingCanvas(p);
  RepaintPanel(p.Picture1, p.Picture2);
}

}  // namespace tolvek
