#pragma once
// A ranking file set out byte by byte from the layout (not produced by our encoder), the table
// it stands for, and a bit-exact comparison of tables.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "ranking/rank_table.h"

namespace tolvek::testing {

// The first `size` bytes of a 20000-byte record holding the fixture table. The values sit at
// both ends of every field, so a field that starts one element early or late shows up.
inline std::vector<uint8_t> HandFixture(size_t size = kRankRecordBytes) {
  std::vector<uint8_t> b(std::max(size, kRankTableBytes), 0);
  auto put = [&b](size_t offset, std::initializer_list<uint8_t> bytes) {
    std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<std::ptrdiff_t>(offset));
  };
  put(0, {0x34, 0x12});                 // RScore(0) = 0x1234: place 0 is stored, never shown
  put(2, {0x52, 0x03});                 // RScore(1) = 850
  put(40, {0xCE, 0xFF});                // RScore(20) = -50
  put(42, {0x00, 0x00, 0x00, 0x80});    // RRate(0) = -0.0
  put(46, {0x00, 0x00, 0x70, 0x42});    // RRate(1) = 60
  put(122, {0x00, 0x00, 0x40, 0xC1});   // RRate(20) = -12
  put(128, {0x0C, 0x00});               // RHits(1) = 12
  put(166, {0xFF, 0x7F});               // RHits(20) = 32767
  put(170, {0x03, 0x00});               // RMisses(1) = 3
  put(208, {0x00, 0x80});               // RMisses(20) = -32768
  put(214, {0x00, 0x00, 0x8C, 0x42});   // RAvg(1) = 70
  put(290, {0x00, 0x00, 0x48, 0x41});   // RAvg(20) = 12.5
  put(294, {0x00, 0x00, 0x80, 0x3F});   // RSeriesX(0) = 1
  put(1914, {0x00, 0x00, 0x00, 0xC0});  // RSeriesX(405) = -2
  put(1918, {0x01, 0x00, 0xC0, 0x7F});  // RSeriesY(0) = quiet NaN with payload 1
  put(3538, {0x00, 0x00, 0x80, 0x7F});  // RSeriesY(405) = +infinity
  b.resize(size);
  return b;
}

// The table the fixture bytes stand for, set field by field.
inline RankTable FixtureTable() {
  RankTable t;
  t.RScore[0] = 0x1234;
  t.RScore[1] = 850;
  t.RScore[20] = -50;
  t.RRate[0] = -0.0f;
  t.RRate[1] = 60.0f;
  t.RRate[20] = -12.0f;
  t.RHits[1] = 12;
  t.RHits[20] = 32767;
  t.RMisses[1] = 3;
  t.RMisses[20] = -32768;
  t.RAvg[1] = 70.0f;
  t.RAvg[20] = 12.5f;
  t.RSeriesX[0] = 1.0f;
  t.RSeriesX[405] = -2.0f;
  t.RSeriesY[0] = std::bit_cast<float>(0x7FC00001u);
  t.RSeriesY[405] = std::bit_cast<float>(0x7F800000u);
  return t;
}

namespace detail {
template <typename T, size_t N>
std::string FirstDifferenceIn(const char* field, const T (&a)[N], const T (&b)[N]) {
  for (size_t i = 0; i < N; ++i) {
    if (std::memcmp(&a[i], &b[i], sizeof(T)) != 0) {
      uint32_t bitsA = 0, bitsB = 0;
      std::memcpy(&bitsA, &a[i], sizeof(T));
      std::memcpy(&bitsB, &b[i], sizeof(T));
      char text[96];
      std::snprintf(text, sizeof text, "%s(%zu): bits 0x%X vs 0x%X", field, i, bitsA, bitsB);
      return text;
    }
  }
  return "";
}
}  // namespace detail

// "" when every field of the two tables has the same bits, else the first field that differs.
inline std::string FirstDifference(const RankTable& a, const RankTable& b) {
  for (const std::string& d :
       {detail::FirstDifferenceIn("RScore", a.RScore, b.RScore), detail::FirstDifferenceIn("RRate", a.RRate, b.RRate),
        detail::FirstDifferenceIn("RHits", a.RHits, b.RHits),
        detail::FirstDifferenceIn("RMisses", a.RMisses, b.RMisses), detail::FirstDifferenceIn("RAvg", a.RAvg, b.RAvg),
        detail::FirstDifferenceIn("RSeriesX", a.RSeriesX, b.RSeriesX),
        detail::FirstDifferenceIn("RSeriesY", a.RSeriesY, b.RSeriesY)}) {
    if (!d.empty()) return d;
  }
  return "";
}

// A table with arbitrary bits in every element (from a fixed seed), plus the awkward floats:
// NaNs with payloads (quiet and signalling, both signs), -0.0, the smallest subnormal and
// the infinities.
inline RankTable ScrambledTable() {
  std::mt19937 bits(20240601u);
  RankTable t;
  for (int16_t& v : t.RScore) v = static_cast<int16_t>(bits());
  for (int16_t& v : t.RHits) v = static_cast<int16_t>(bits());
  for (int16_t& v : t.RMisses) v = static_cast<int16_t>(bits());
  for (float* field : {t.RRate, t.RAvg}) {
    for (int i = 0; i < 21; ++i) field[i] = std::bit_cast<float>(static_cast<uint32_t>(bits()));
  }
  for (float* field : {t.RSeriesX, t.RSeriesY}) {
    for (int i = 0; i < 406; ++i) field[i] = std::bit_cast<float>(static_cast<uint32_t>(bits()));
  }
  const uint32_t awkward[] = {0x7FC12345u, 0xFFC00321u, 0x7F800001u, 0xFFA5A5A5u,
                              0x80000000u, 0x00000001u, 0x7F800000u, 0xFF800000u};
  for (int i = 0; i < 8; ++i) {
    t.RRate[1 + i] = std::bit_cast<float>(awkward[i]);
    t.RAvg[20 - i] = std::bit_cast<float>(awkward[i]);
    t.RSeriesX[405 - i] = std::bit_cast<float>(awkward[i]);
    t.RSeriesY[i] = std::bit_cast<float>(awkward[i]);
  }
  return t;
}

}  // namespace tolvek::testing
