#pragma once
// The end of a game on screen: the summary and ranking on the results canvas, the entry into
// the ranking and its file, and the score proof code. The ranking view (ranking_view.h) shows
// the stored table and the code of place 1 on the same panel.
#include <array>
#include <cstdint>
#include <string>

#include "engine/game_state.h"
#include "media/sound_cues.h"
#include "platform/devices.h"
#include "platform/picture.h"
#include "platform/text_box.h"
#include "platform/timer.h"
#include "ranking/game_result.h"
#include "ranking/rank_file.h"
#include "ranking/rank_table.h"
#include "screen/game_texts.h"

namespace tolvek {

struct ResultsParts {
  GameState& state;
  RankTable& table;
  RankFile& file;
  Picture& Picture1;  // the results panel
  Picture& Picture2;  // its canvas
  TextBox& Text2;     // the ranking view's code box
  Timer& Timer3;      // the fade
  SoundCues& cues;
  Clipboard& clipboard;
  // Mended [watch-no-copy]: while a recording is watched nothing is copied, so the panel's
  // last line does not say the code was; false leaves that line blank.
  bool copiesToClipboard = true;
  TextLanguage language = TextLanguage::Japanese;  // the words on the panel; figures are the same
};

// What the results panel of a game end showed, so that it can be written again in another
// language: the place the result took (0: none) and the game's figures, the proof code among
// them (the recording keeps the same figures).
struct GameEndPanel {
  int place = 0;
  FinishedGame figures;
};

// The game end: figures, summary and ranking on the canvas, the entry into the ranking and
// its file, the fade, the proof code on the canvas and the clipboard. Returns the table the
// result was entered into (the file's, as it was just before), which its recording keeps;
// `shown`, when given, gets what the panel shows.
RankTable RunGameEnd(ResultsParts p, GameEndPanel* shown = nullptr);

// The results canvas written afresh, as RunGameEnd left it, in `p.language`; nothing is saved,
// copied or played. The panel shows it with its background as it is (mid-fade or faded).
void RewriteGameEndPanel(ResultsParts p, const GameEndPanel& panel);

// Where the result the panel shows (at `shownPlace` of `shown`) stands in `saved`, the table a
// later save wrote after waiting for another copy's lock. That save enters the result into the
// file's table last, by the usual rule (below equal scores), so it sits just above the first
// score below its own, or at place 20 when there is none. -1 when it is not there (the other
// copies filled all twenty places with scores at least as good) or was never in the table.
int PlaceAfterLaterSave(const RankTable& saved, const RankTable& shown, int shownPlace);

// Prints place `place` of the table as one line of the results canvas: the place, the score,
// the hits and misses, the average (平, Avg) and the net hit rate (命, Rate) in percent.
void PrintRankingLine(Picture& canvas, const RankTable& table, int place, TextLanguage language);

}  // namespace tolvek
