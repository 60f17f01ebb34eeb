#pragma once
// The seeds of the games: the program's generator is seeded once from the clock at start-up,
// and each new game seeds the game's random source afresh with a 32-bit value drawn from it.
// A game's random draws then follow from its seed alone, so a recording that keeps the seed
// and the keys replays the game exactly (SeededRandom(seed)).
#include <cstdint>
#include <random>

namespace tolvek {

// Intended [per-game-seeds]: each game starts its random source from a seed of its own, so that
// its recording replays it; the draws of a game are otherwise as they always were.
class GameSeeds {
 public:
  void SeedFromClock(uint32_t clockReading) { gen_.seed(clockReading); }
  uint32_t Next() { return static_cast<uint32_t>(gen_()); }

 private:
  std::mt19937 gen_{0};
};

}  // namespace tolvek
