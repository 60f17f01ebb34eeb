// The game's generator gives std::mt19937's numbers, from any seed, block after block.
#include <gtest/gtest.h>

#include <bit>
#include <random>

#include "engine/clock_random.h"
#include "engine/mersenne_twister.h"

namespace tolvek {
namespace {

TEST(MersenneTwister, GivesStdMt19937sNumbers) {
  // The seeds cover zero, the default 5489 and both sides of the top bit. 10 × 624 + 7 numbers run
  // through ten full regenerations of the 624-word state and into the eleventh.
  for (const uint32_t seed : {0u, 1u, 5489u, 20261212u, 0x7fffffffu, 0x80000000u, 0xffffffffu}) {
    std::mt19937 expected(seed);
    MersenneTwister got(seed);
    for (int n = 0; n < 10 * 624 + 7; ++n) ASSERT_EQ(got(), expected()) << "seed " << seed << ", number " << n;
  }
}

TEST(SeededRandom, DrawsTheTopTwentyFourBitsOfStdMt19937) {
  for (const uint32_t seed : {3u, 123456789u}) {
    std::mt19937 expected(seed);
    SeededRandom random(seed);
    for (int n = 0; n < 5000; ++n) {
      // Dropping the low 8 bits and scaling by 2^-24 gives a float in [0, 1) with no rounding, so
      // the bit patterns must match exactly.
      const float want = static_cast<float>(expected() >> 8) * (1.0f / 16777216.0f);
      ASSERT_EQ(std::bit_cast<uint32_t>(random.NextUniform()), std::bit_cast<uint32_t>(want)) << n;
    }
  }
}

TEST(SeededRandom, ACopyGoesOnWithTheSameNumbers) {
  SeededRandom a(77);
  // 700 draws take the source past its first 624-word block, so the copy must also carry its
  // position inside the second block.
  for (int n = 0; n < 700; ++n) a.NextUniform();
  SeededRandom b(0);
  b = a;
  for (int n = 0; n < 1300; ++n) ASSERT_EQ(a.NextUniform(), b.NextUniform()) << n;
}

}  // namespace
}  // namespace tolvek
