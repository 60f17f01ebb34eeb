#pragma once
// The end of a game: its figures, the summary and ranking on the results canvas, the entry
// into the ranking and its file, and the score proof code. Also the ranking view, which shows
// the stored table and the code of place 1 at any time.
#include <array>
#include <cstdint>
#include <string>

#include "engine/game_state.h"
#include "media/sound_cues.h"
#include "platform/devices.h"
#include "platform/picture.h"
#include "platform/text_box.h"
#include "platform/timer.h"
#include "ranking/rank_file.h"
#include "ranking/rank_table.h"

namespace tolvek {

struct ResultsParts {
  GameState& state;
  RankTable& table;
  RankFile& file;
  const std::array<float, 406>& SeriesX;
  const std::array<float, 406>& SeriesY;
  Picture& Picture1;  // the results panel
  Picture& Picture2;  // its canvas
  TextBox& Text2;     // the ranking view's code box
  Timer& Timer3;      // the fade
  SoundCues& cues;
  Clipboard& clipboard;
};

inline constexpr const char* kClipboardNote = "ｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰされました(ﾏｳｽ右ｸﾘｯｸでﾍﾟｰｽﾄできます)";

// The net hit rate as text: (hits - misses) / appeared * 100 worked in single precision, then
// rounded down ("29" for 29 / 100). "0" when no mole appeared.
std::string NetHitRateText(int16_t hits, int16_t misses, int16_t appeared);
// Points per hit, rounded down; 0 for a game without hits.
float AveragePerHit(int32_t score, int16_t hits);
// The first place 1..20 whose score is below `score`, or -1: equal scores go below.
int FindPlace(const RankTable& table, int32_t score);
// Moves places rank..19 down one (place 20 drops out) and stores the result at `rank`.
void EnterResult(RankTable& table, int rank, int32_t score, const std::string& rateText, float average,
                 int16_t hits, int16_t misses);

void GameEnd(ResultsParts p);

// One ranking line on the canvas: " 1   850 Hit 12 Miss 3 平 70 命 60 %".
void PrintRankingLine(Picture& canvas, const RankTable& table, int place);

}  // namespace tolvek
