/*
 * Checks the ranking table codec against a fixture set out byte by byte. Decoding the fixture
 * bytes must give the fixture table, and encoding that table must give exactly those bytes. A
 * scrambled table must come back bit for bit after encoding and decoding, and no bytes must decode
 * to an all-zero table. Whole tables are compared with FirstDifference, which compares bits, so
 * -0.0 and NaN payloads count as values.
 */
#include "ranking/rank_table.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "ranking_fixture.h"

namespace tolvek {
namespace {

using testing::FirstDifference;
using testing::FixtureTable;
using testing::HandFixture;

// Compares floats by bit pattern, because == holds -0.0 equal to 0.0 and a NaN unequal to itself.
uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

TEST(RankTableTest, DecodesHandBuiltBytesFieldByField) {
  const auto bytes = HandFixture(kRankTableBytes);
  const RankTable t = DecodeRankTable(bytes.data(), bytes.size());

  EXPECT_EQ(t.RScore[0], 0x1234);
  EXPECT_EQ(t.RScore[1], 850);
  EXPECT_EQ(t.RScore[20], -50);
  EXPECT_EQ(Bits(t.RRate[0]), 0x80000000u);  // -0.0 keeps its sign
  EXPECT_EQ(t.RRate[1], 60.0f);
  EXPECT_EQ(t.RRate[20], -12.0f);
  EXPECT_EQ(t.RHits[1], 12);
  EXPECT_EQ(t.RHits[20], 32767);
  EXPECT_EQ(t.RMisses[1], 3);
  EXPECT_EQ(t.RMisses[20], -32768);
  EXPECT_EQ(t.RAvg[1], 70.0f);
  EXPECT_EQ(t.RAvg[20], 12.5f);
  EXPECT_EQ(t.RSeriesX[0], 1.0f);
  EXPECT_EQ(t.RSeriesX[405], -2.0f);
  EXPECT_EQ(Bits(t.RSeriesY[0]), 0x7FC00001u);
  EXPECT_EQ(Bits(t.RSeriesY[405]), 0x7F800000u);
  // Every other element is zero.
  EXPECT_EQ(FirstDifference(t, FixtureTable()), "");
}

TEST(RankTableTest, EncodesToHandBuiltBytes) {
  const auto encoded = EncodeRankTable(FixtureTable());
  const auto expected = HandFixture(kRankTableBytes);
  // Size is asserted first so the loop stays in range for both vectors; the assert inside the loop
  // stops at the first wrong byte and names it.
  ASSERT_EQ(encoded.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(encoded[i], expected[i]) << "byte " << i;
  }
}

TEST(RankTableTest, RoundTripKeepsEveryBitIncludingNaNPayloadsAndNegativeZero) {
  const RankTable original = testing::ScrambledTable();
  const auto bytes = EncodeRankTable(original);
  EXPECT_EQ(FirstDifference(DecodeRankTable(bytes.data(), bytes.size()), original), "");
}

// A null pointer with length zero must yield an all-zero table.
TEST(RankTableTest, NoBytesDecodeToZeros) { EXPECT_EQ(FirstDifference(DecodeRankTable(nullptr, 0), RankTable{}), ""); }

}  // namespace
}  // namespace tolvek
