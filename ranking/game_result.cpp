#include "ranking/game_result.h"

#include <climits>
#include <cmath>
#include <utility>

#include "platform/item_text.h"
#include "ranking/proof_code.h"

namespace tolvek {

std::string NetHitRateText(int16_t hits, int16_t misses, int16_t appeared) {
  // Mended [no-hits]: no mole appeared, so the division has no value; the rate reads 0.
  if (appeared == 0) return "0";
  // Single precision on purpose: 29 / 100 * 100 rounds to exactly 29 as a float, where double
  // precision would give 28.999... and round down to 28.
  const float quotient = static_cast<float>(hits - misses) / static_cast<float>(appeared);
  const float percent = quotient * 100.0f;
  return CaptionText(std::floor(percent));
}

float AveragePerHit(int32_t score, int16_t hits) {
  // Mended [no-hits]: no hits would divide by zero; the average is 0 instead of "nan".
  if (hits == 0) return 0.0f;
  return static_cast<float>(std::floor(static_cast<double>(score) / static_cast<double>(hits)));
}

int FindPlace(const RankTable& table, int32_t score) {
  // Intended [equal-goes-below]: a score equal to a stored one takes the place below it.
  for (int i = 1; i <= 20; ++i)
    if (table.RScore[i] < score) return i;
  return -1;
}

void MakeRoom(RankTable& t, int rank) {
  for (int i = 20; i > rank; --i) {
    t.RRate[i] = t.RRate[i - 1];
    t.RScore[i] = t.RScore[i - 1];
    t.RHits[i] = t.RHits[i - 1];
    t.RMisses[i] = t.RMisses[i - 1];
    t.RAvg[i] = t.RAvg[i - 1];
  }
}

void EnterResult(RankTable& t, int rank, int32_t score, const std::string& rateText, float average, int16_t hits,
                 int16_t misses) {
  MakeRoom(t, rank);
  // Mended [score-clamp]: the file keeps scores in 16 bits: a score beyond them is stored at the nearest end
  // (32767 for a very good game) instead of wrapping round to a negative number. The place
  // was found with the full score.
  t.RScore[rank] = static_cast<int16_t>(score > INT16_MAX ? INT16_MAX : score < INT16_MIN ? INT16_MIN : score);
  t.RRate[rank] = static_cast<float>(ReadNumber(rateText));
  t.RHits[rank] = hits;
  t.RMisses[rank] = misses;
  t.RAvg[rank] = average;
}

FinishedGame FinishGame(int32_t score, int16_t hits, int16_t misses, int16_t appeared) {
  FinishedGame g;
  g.rateText = NetHitRateText(hits, misses, appeared);
  g.rate = static_cast<int32_t>(ReadNumber(g.rateText));
  g.average = AveragePerHit(score, hits);
  g.code = ProofCode(score, g.rateText, g.average, hits, misses);
  return g;
}

GameFigures FiguresOf(int32_t score, int16_t hits, int16_t misses, int16_t appeared) {
  return FiguresOf(score, hits, misses, appeared, FinishGame(score, hits, misses, appeared));
}

GameFigures FiguresOf(int32_t score, int16_t hits, int16_t misses, int16_t appeared, const FinishedGame& finished) {
  return GameFigures{.score = score,
                     .hits = hits,
                     .misses = misses,
                     .appeared = appeared,
                     .rate = finished.rate,
                     .average = finished.average,
                     .code = finished.code};
}

}  // namespace tolvek
