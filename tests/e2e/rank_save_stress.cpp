// Saves rankings into one file as fast as it can, through the game's own ranking writer, so
// that a test can kill it at any moment of a save and look at what the file holds.
//
//   rank_save_stress PATH FIRST
//
// Saves table FIRST, FIRST + 1, ... and prints each number once its save has returned. Table k
// is recognisable in every field: place i holds score k + i, rate k / 2 + i, hits and misses
// k + 2i and k + 3i, average k / 4 + i, and the two series (i + k) / 8 (all 16-bit values
// wrap). The test rebuilds the same tables to compare the file byte for byte.
#include <cstdio>
#include <cstdlib>
#include <string>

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
  if (argc != 3) {
    std::fprintf(stderr, "usage: rank_save_stress PATH FIRST\n");
    return 2;
  }
  tolvek::RankFile file(argv[1]);
  for (long k = std::strtol(argv[2], nullptr, 10);; ++k) {
    if (!file.Write(TableNumber(k))) return 1;
    std::printf("%ld\n", k);
    std::fflush(stdout);
  }
}
