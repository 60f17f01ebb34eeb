#include "screen/ranking_view.h"

#include "ranking/proof_code.h"
#include "screen/print_items.h"
#include "screen/results_panel.h"

namespace tolvek {

void ShowRankingView(ResultsParts p) {
  p.Picture2.Cls();
  // Mended [watch-reads-nothing]: watching shows the recording's ranking (with its result
  // entered once the game has ended); the live file is neither read nor shown.
  if (p.file.Saving()) p.table = p.file.Read();
  p.Text2.SetVisible(true);  // Intended [code-box-stays]: only a new game hides it again
  p.Picture1.SetVisible(true);
  p.Picture2.font.points = 12;
  for (int i = 1; i <= 20; ++i) {
    p.Picture2.foreColor = Rgb{255, 255, 255};
    PrintRankingLine(p.Picture2, p.table, i);
  }
  const RankTable& t = p.table;
  const std::string code = ProofCode(t.RScore[1], t.RRate[1], t.RAvg[1], t.RHits[1], t.RMisses[1]);
  PrintItems(p.Picture2, {std::string("1位のスコアの証明パスワード")});
  PrintItems(p.Picture2);  // the row where the code box lies over the panel
  p.Picture2.font.points = 9;
  PrintItems(p.Picture2, {std::string(p.copiesToClipboard ? kClipboardNote : "")});
  p.Text2.SetText(code);
  p.clipboard.SetText(code);
  ShowPanelAtOnce(p.Picture1, p.Picture2);
}

}  // namespace tolvek
