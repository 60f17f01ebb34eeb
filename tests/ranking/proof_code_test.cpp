#include "ranking/proof_code.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/item_text.h"

namespace tolvek {
namespace {

// Codes worked out by hand: fields, then the check sum of digit x weight (17 down to 1) over the
// first 17 characters, modulo 997.
TEST(ProofCodeTest, GameEndCodes) {
  struct Case {
    const char* name;
    int32_t score;
    const char* rateText;
    float average;
    int16_t hits, misses;
    const char* code;
  };
  const Case cases[] = {
      // 1x16 + 2x15 + 3x14 + 4x13 + 4x11 + 5x10 + 6x8 + 1x7 + 2x5 + 2x1 = 301
      {"the usual example", 1234, "45", 61.0f, 20, 2, "01234045061020002301"},
      {"all zeros", 0, "0", 0.0f, 0, 0, "00000000000000000000"},
      // 1x13 = 13: the check gets its leading zero too
      {"small check", 1, "0", 0.0f, 0, 0, "00001000000000000013"},
      // 9 x (17 + ... + 1) = 1377, and 1377 mod 997 = 380
      {"check past the modulus", 99999, "999", 999.0f, 999, 999, "99999999999999999380"},
      // the score and the rate lose their signs: 5x14 + 1x11 + 2x10 + 1x8 + 7x7 + 3x4 + 1x2 + 5x1 = 177
      {"negative score and rate", -50, "-12", -17.0f, 3, 15, "00050012017003015177"},
      // score 6 digits and hits 4 push everything right; only "12345610007012340" counts:
      // 1x17 + 2x16 + 3x15 + 4x14 + 5x13 + 6x12 + 1x11 + 7x7 + 1x5 + 2x4 + 3x3 + 4x2 = 377
      {"over-wide figures", 123456, "100", 70.0f, 1234, 9, "1234561000701234009377"},
      // 8x15 + 5x14 + 6x11 + 7x8 + 1x5 + 2x4 + 3x1 = 328
      {"whole float average", 850, "60", 70.0f, 12, 3, "00850060070012003328"},
      // "12.5" is 4 characters; the point counts 0: 8x15 + 5x14 + 7x11 + 1x9 + 2x8 + 5x6 + 1x4 + 2x3 = 332
      {"fractional float average", 850, "70", 12.5f, 12, 3, "0085007012.5012003332"},
      // 4x17 + 1x12 + 1x9 + 4x6 = 113
      {"score above the 16-bit range", 40000, "100", 100.0f, 400, 0, "40000100100400000113"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProofCode(c.score, std::string(c.rateText), c.average, c.hits, c.misses), c.code) << c.name;
  }
}

// The ranking view builds the code from place 1's stored figures, the game end from the figures
// and the rate's caption text; the same result must give the same code.
TEST(ProofCodeTest, RankingViewCodeEqualsGameEndCode) {
  const float rates[] = {0.0f, -0.0f, 45.0f, 100.0f, -12.0f, -3276700.0f, 29.0f, 1.0f};
  const float averages[] = {0.0f, 61.0f, 100.0f, -17.0f};
  for (float rate : rates) {
    for (float average : averages) {
      const std::string rateText = CaptionText(rate);
      for (int16_t score : {int16_t{0}, int16_t{850}, int16_t{-50}, int16_t{32767}}) {
        EXPECT_EQ(ProofCode(static_cast<int32_t>(score), rateText, average, int16_t{20}, int16_t{-2}),
                  ProofCode(score, rate, average, int16_t{20}, int16_t{-2}))
            << "rate " << rateText << " average " << average << " score " << score;
      }
    }
  }
}

// Whatever a ranking file holds, its code can be built and ends in three check digits.
TEST(ProofCodeTest, StrangeStoredFiguresStillGiveACode) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // "32768" "NaN" "Inf" "32768" "001"; letters count 0:
  // 3x17 + 2x16 + 7x15 + 6x14 + 8x13 + 3x6 + 2x5 + 7x4 + 6x3 + 8x2 = 466
  EXPECT_EQ(ProofCode(int16_t{-32768}, nan, inf, int16_t{-32768}, int16_t{-1}), "32768NaNInf32768001466");
  EXPECT_EQ(ProofCode(int16_t{0}, -nan, -inf, int16_t{0}, int16_t{0}), "00000NaNInf000000000");
}

TEST(ProofCodeTest, PadField) {
  EXPECT_EQ(PadField(int64_t{0}, 5), "00000");
  EXPECT_EQ(PadField(int64_t{-50}, 5), "00050");             // the sign is dropped
  EXPECT_EQ(PadField(int64_t{123456}, 5), "123456");         // never shortened to the width
  EXPECT_EQ(PadField(int64_t{2147483647}, 5), "214748364");  // but never longer than 9
  EXPECT_EQ(PadField(std::numeric_limits<int64_t>::min(), 3), "922337203");
  EXPECT_EQ(PadField(int32_t{7}, 3), "007");
  EXPECT_EQ(PadField(int64_t{0}, 8), "0000000");  // at most six zeros are put in front
  EXPECT_EQ(PadField(70.0f, 3), "070");
  EXPECT_EQ(PadField(12.5f, 3), "12.5");
  EXPECT_EQ(PadField(-0.0f, 3), "000");
  EXPECT_EQ(PadField(1.0e10f, 3), "1E+10");
  EXPECT_EQ(PadField(std::numeric_limits<float>::quiet_NaN(), 3), "NaN");
  EXPECT_EQ(PadField(-std::numeric_limits<float>::infinity(), 5), "00Inf");
  EXPECT_EQ(PadField(std::string("45"), 3), "045");
  EXPECT_EQ(PadField(std::string("-12"), 3), "012");
  EXPECT_EQ(PadField(std::string(""), 3), "000");
  EXPECT_EQ(PadField(std::string("12.5"), 3), "12.5");
}

TEST(ProofCodeTest, ReadNumberReadsLikeOldBasic) {
  struct Case {
    const char* text;
    double value;
  };
  const Case cases[] = {
      {"45", 45.0},  {"-12", -12.0},    {"+7", 7.0},    {"", 0.0},       {"abc", 0.0},
      {"-", 0.0},    {" 1 2 3", 123.0}, {"\t9\n", 9.0}, {"12abc", 12.0}, {"1.5", 1.5},
      {".5", 0.5},   {"1e3", 1000.0},   {"2D2", 200.0}, {"1e", 1.0},     {"1e-2", 0.01},
      {"0x10", 0.0}, {"NaN", 0.0},      {"Inf", 0.0},   {"1,5", 1.0},    {"1e999", HUGE_VAL},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadNumber(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
}  // namespace tolvek
