#pragma once
// The ranking view: the stored table read afresh from the file, the code of place 1 in the
// code box and on the clipboard, the panel shown at once. A running game goes on behind it.
#include "screen/game_end.h"

namespace tolvek {

void ShowRankingView(ResultsParts p);

// The words of the ranking view written again (another language): the same table, no file
// read, the code box and the clipboard left as they are.
void RewriteRankingView(ResultsParts p);

}  // namespace tolvek
