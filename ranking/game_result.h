#pragma once
// A finished game's figures and how its result enters the ranking table: data only.
#include <cstdint>
#include <string>

#include "contract/game_figures.h"
#include "ranking/rank_table.h"

namespace tolvek {

// The net hit rate as text: (hits - misses) / appeared * 100 worked in single precision, then
// rounded down ("29" for 29 / 100). "0" when no mole appeared.
std::string NetHitRateText(int16_t hits, int16_t misses, int16_t appeared);
// Points per hit, rounded down; 0 for a game without hits.
float AveragePerHit(int32_t score, int16_t hits);

// What a finished game comes to, from its four counters: the figures the results panel prints,
// the ranking stores, the recording keeps and the proof code is made of. The game end, the
// recorder and the verifier all take them from here.
struct FinishedGame {
  std::string rateText;  // the net hit rate's caption text
  int32_t rate = 0;      // the same as a number
  float average = 0.0f;  // points per hit
  std::string code;      // the score proof code
};
FinishedGame FinishGame(int32_t score, int16_t hits, int16_t misses, int16_t appeared);
// The same game's seven figures together: its four counters and what FinishGame makes of them
// (`finished`, when the game end has them already).
GameFigures FiguresOf(int32_t score, int16_t hits, int16_t misses, int16_t appeared);
GameFigures FiguresOf(int32_t score, int16_t hits, int16_t misses, int16_t appeared, const FinishedGame& finished);
// The first place 1..20 whose score is below `score`, or -1: equal scores go below.
int FindPlace(const RankTable& table, int32_t score);
// Moves places rank..19 down one; place 20 drops out.
void MakeRoom(RankTable& table, int rank);
// Moves places rank..19 down one (place 20 drops out) and stores the result at `rank`.
void EnterResult(RankTable& table, int rank, int32_t score, const std::string& rateText, float average, int16_t hits,
                 int16_t misses);

}  // namespace tolvek
