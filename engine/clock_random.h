#pragma once
// The game's random source: one generator seeded once from the clock at start-up (or from a
// dealt seed), giving std::mt19937's numbers (mersenne_twister.h makes them faster).
#include <cstdint>

#include "engine/mersenne_twister.h"
#include "platform/devices.h"

namespace tolvek {

class SeededRandom final : public RandomSource {
 public:
  explicit SeededRandom(uint32_t seed) : gen_(seed) {}
  // 24 random bits: every value is an exact single-precision number in [0, 1).
  float NextUniform() override { return static_cast<float>(gen_() >> 8) * (1.0f / 16777216.0f); }

 private:
  MersenneTwister gen_;
};

}  // namespace tolvek
