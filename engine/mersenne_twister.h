#pragma once
// The 32-bit Mersenne Twister MT19937, number for number the same as std::mt19937 from the
// same seed, made 624 at a time: the state's twist and the tempering run over whole arrays of
// 32-bit words (loops the compiler turns into vector code), and a draw is a read of the next
// tempered word. std::mt19937 keeps its state in 64-bit words on this platform and twists and
// tempers one number at a time, which made the draws 30 % of a replay's time.
#include <array>
#include <cstddef>
#include <cstdint>

namespace tolvek {

class MersenneTwister {
 public:
  static constexpr size_t kWords = 624;  // n
  static constexpr size_t kShift = 397;  // m

  explicit MersenneTwister(uint32_t seed) {
    state_[0] = seed;
    for (size_t i = 1; i < kWords; ++i)
      state_[i] = 1812433253u * (state_[i - 1] ^ (state_[i - 1] >> 30)) + static_cast<uint32_t>(i);
  }

  uint32_t operator()() {
    if (next_ == kWords) Refill();
    return out_[next_++];
  }

 private:
  static uint32_t Mixed(uint32_t upper, uint32_t lower, uint32_t shifted) {
    const uint32_t y = (upper & 0x80000000u) | (lower & 0x7fffffffu);
    return shifted ^ (y >> 1) ^ ((0u - (y & 1u)) & 0x9908b0dfu);
  }

  void Refill() {
    std::array<uint32_t, kWords>& x = state_;
    // Words 0..226 read only words from before the twist; 227..622 read words 227 places back,
    // already twisted, which leaves room for any vector width; 623 wraps round to word 0.
    for (size_t k = 0; k < kWords - kShift; ++k) x[k] = Mixed(x[k], x[k + 1], x[k + kShift]);
    for (size_t k = kWords - kShift; k < kWords - 1; ++k) x[k] = Mixed(x[k], x[k + 1], x[k + kShift - kWords]);
    x[kWords - 1] = Mixed(x[kWords - 1], x[0], x[kShift - 1]);
    for (size_t k = 0; k < kWords; ++k) {
      uint32_t z = x[k];
      z ^= z >> 11;
      z ^= (z << 7) & 0x9d2c5680u;
      z ^= (z << 15) & 0xefc60000u;
      z ^= z >> 18;
      out_[k] = z;
    }
    next_ = 0;
  }

  std::array<uint32_t, kWords> state_;
  std::array<uint32_t, kWords> out_{};
  size_t next_ = kWords;
};

}  // namespace tolvek
