#pragma once
// A ranking of twenty results written out byte by byte in the file's layout, for the game-end
// and ranking-view tests, and the text of a ranking line with non-negative figures.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ranking/rank_table.h"

namespace tolvek::testing {

struct StoredResult {
  int16_t score, hits, misses;
  float avg, rate;
};

// Place i (1..20): score 1000 - 40 (i - 1), so 1000, 960, ..., 240; the other figures differ
// from place to place, and place 19 has a negative rate.
inline StoredResult StoredPlace(int i) {
  return StoredResult{static_cast<int16_t>(1000 - 40 * (i - 1)), static_cast<int16_t>(30 - i),
                      static_cast<int16_t>(i % 4), static_cast<float>(50 + i),
                      i == 19 ? -12.0f : static_cast<float>(90 - i)};
}

// The 20000-byte record of that ranking, laid out by hand: five blocks of 21 elements each
// (place 0 is all zero), then the two series (zero).
inline std::vector<uint8_t> StoredRankingBytes() {
  std::vector<uint8_t> b(kRankRecordBytes, 0);
  auto put16 = [&b](size_t at, int16_t v) {
    b[at] = static_cast<uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<uint8_t>((static_cast<uint16_t>(v) >> 8) & 0xFF);
  };
  auto putFloat = [&b](size_t at, float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, 4);
    for (int k = 0; k < 4; ++k) b[at + static_cast<size_t>(k)] = static_cast<uint8_t>(bits >> (8 * k));
  };
  for (int i = 1; i <= 20; ++i) {
    const StoredResult p = StoredPlace(i);
    const size_t n = static_cast<size_t>(i);
    put16(0 + 2 * n, p.score);
    putFloat(42 + 4 * n, p.rate);
    put16(126 + 2 * n, p.hits);
    put16(168 + 2 * n, p.misses);
    putFloat(210 + 4 * n, p.avg);
  }
  return b;
}

// Little-endian figures read straight from file bytes.
inline int16_t FileInt16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<int16_t>(b.at(at) | (b.at(at + 1) << 8));
}
inline float FileFloat(const std::vector<uint8_t>& b, size_t at) {
  const uint32_t bits = static_cast<uint32_t>(b.at(at)) | (static_cast<uint32_t>(b.at(at + 1)) << 8) |
                        (static_cast<uint32_t>(b.at(at + 2)) << 16) | (static_cast<uint32_t>(b.at(at + 3)) << 24);
  float v;
  std::memcpy(&v, &bits, 4);
  return v;
}

// A whole number as a printed item: " 70 ", "-12 ".
inline std::string NumberItem(int v) {
  std::string s = v < 0 ? "-" : " ";
  s += std::to_string(v < 0 ? -static_cast<int64_t>(v) : v);
  s += ' ';
  return s;
}

// " 1   850 Hit 12 Miss 3 平 70 命 60 %".
inline std::string RankingLine(int place, int score, int hits, int misses, int avg, int rate) {
  std::string s = NumberItem(place);
  s += " ";
  s += NumberItem(score);
  s += "Hit";
  s += NumberItem(hits);
  s += "Miss";
  s += NumberItem(misses);
  s += "平";
  s += NumberItem(avg);
  s += "命";
  s += NumberItem(rate);
  s += "%";
  return s;
}

}  // namespace tolvek::testing
