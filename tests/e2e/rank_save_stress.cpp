// Saves rankings into one file as fast as it can, through the game's own ranking writer, so
// that a test can kill it at any moment of a save and look at what the file holds.
//
//   rank_save_stress PATH FIRST          saves tables FIRST, FIRST + 1, ... for ever
//   rank_save_stress PATH --start        reads the ranking once, as the game's start-up does
//   rank_save_stress PATH --enter SCORE  reads the ranking, prints "read", waits for a line on
//                                        stdin, then enters SCORE as a game end does and
//                                        prints the place it took (-1: none, 0: not saved)
//
// Saves go through the game end's merged save (lock, read again, enter, replace), as a copy
// of the game saves. It prints each table's number once its save has returned. Table k
// is recognisable in every field: place i holds score k + i, rate k / 2 + i, hits and misses
// k + 2i and k + 3i, average k / 4 + i, and the two series (i + k) / 8 (all 16-bit values
// wrap). The test rebuilds the same tables to compare the file byte for byte.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "ranking/game_result.h"
#include "ranking/rank_file.h"
#include "ranking/rank_table.h"

namespace {

tolvek::RankTable TableNumber(long k) {
  tolvek::RankTable t;
  for (int i = 0; i < 21; ++i) {
    t.RScore[i] = static_cast<int16_t>(k + i);
    t.RRate[i] = static_cast<float>(k % 1000) / 2.0f + static_cast<float>(i);
    t.RHits[i] = static_cast<int16_t>(k + 2 * i);
    t.RMisses[i] = static_cast<int16_t>(k + 3 * i);
    t.RAvg[i] = static_cast<float>(k % 1000) / 4.0f + static_cast<float>(i);
  }
  for (int i = 0; i < 406; ++i) {
    t.RSeriesX[i] = static_cast<float>((i + k) % 4096) / 8.0f;
    t.RSeriesY[i] = -static_cast<float>((i + k) % 4096) / 8.0f;
  }
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[2], "--start") == 0) {
    tolvek::RankFile(argv[1]).Read();
    return 0;
  }
  if (argc == 4 && std::strcmp(argv[2], "--enter") == 0) {
    tolvek::RankFile file(argv[1]);
    const tolvek::RankTable shown = file.Read();
    std::printf("read\n");
    std::fflush(stdout);
    std::string go;
    std::getline(std::cin, go);
    const int32_t score = static_cast<int32_t>(std::strtol(argv[3], nullptr, 10));
    const tolvek::RankFile::Merged merged = file.SaveMerged(shown, [score](tolvek::RankTable& t) {
      const int place = tolvek::FindPlace(t, score);
      if (place > 0) tolvek::EnterResult(t, place, score, "50", 10.0f, 5, 1);
      return place;
    });
    std::printf("%d\n", merged.place > 0 && !merged.saved ? 0 : merged.place);
    return 0;
  }
  if (argc != 3) {
    std::fprintf(stderr, "usage: rank_save_stress PATH FIRST | PATH --start | PATH --enter SCORE\n");
    return 2;
  }
  tolvek::RankFile file(argv[1]);
  tolvek::RankTable current = file.Read();
  for (long k = std::strtol(argv[2], nullptr, 10);; ++k) {
    const tolvek::RankFile::Merged merged = file.SaveMerged(current, [k](tolvek::RankTable& t) {
      t = TableNumber(k);
      return 1;
    });
    if (!merged.saved) return 1;
    current = merged.table;
    std::printf("%ld\n", k);
    std::fflush(stdout);
  }
}
