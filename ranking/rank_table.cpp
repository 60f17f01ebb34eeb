#include "ranking/rank_table.h"

#include <algorithm>
#include <cstring>

namespace tolvek {
namespace {

// Three 16-bit fields and two float fields of 21 places, then the two series of 406.
static_assert(3 * 21 * 2 + 2 * 21 * 4 + 2 * 406 * 4 == kRankTableBytes);

// Writes the fields one after another, least significant byte first, whatever the host order.
class Packer {
 public:
  explicit Packer(std::array<uint8_t, kRankTableBytes>& out) : out_(out) {}

  void Put(const int16_t (&values)[21]) {
    for (int16_t v : values) PutBits(static_cast<uint16_t>(v), 2);
  }
  template <size_t N>
  void Put(const float (&values)[N]) {
    for (float v : values) {
      uint32_t bits;
      std::memcpy(&bits, &v, sizeof bits);
      PutBits(bits, 4);
    }
  }

 private:
  void PutBits(uint32_t bits, int bytes) {
    for (int i = 0; i < bytes; ++i) out_[at_++] = static_cast<uint8_t>(bits >> (8 * i));
  }
  std::array<uint8_t, kRankTableBytes>& out_;
  size_t at_ = 0;
};

// Reads the fields back in the same order; the source is always a full, zero-padded table.
class Unpacker {
 public:
  explicit Unpacker(const std::array<uint8_t, kRankTableBytes>& in) : in_(in) {}

  void Get(int16_t (&values)[21]) {
    for (int16_t& v : values) v = static_cast<int16_t>(static_cast<uint16_t>(GetBits(2)));
  }
  template <size_t N>
  void Get(float (&values)[N]) {
    for (float& v : values) {
      const uint32_t bits = GetBits(4);
      std::memcpy(&v, &bits, sizeof v);
    }
  }

 private:
  uint32_t GetBits(int bytes) {
    uint32_t bits = 0;
    for (int i = 0; i < bytes; ++i) bits |= static_cast<uint32_t>(in_[at_++]) << (8 * i);
    return bits;
  }
  const std::array<uint8_t, kRankTableBytes>& in_;
  size_t at_ = 0;
};

}  // namespace

std::array<uint8_t, kRankTableBytes> EncodeRankTable(const RankTable& table) {
  std::array<uint8_t, kRankTableBytes> bytes{};
  Packer p(bytes);
  p.Put(table.RScore);
  p.Put(table.RRate);
  p.Put(table.RHits);
  p.Put(table.RMisses);
  p.Put(table.RAvg);
  p.Put(table.RSeriesX);
  p.Put(table.RSeriesY);
  return bytes;
}

RankTable DecodeRankTable(const uint8_t* bytes, size_t size) {
  std::array<uint8_t, kRankTableBytes> padded{};
  if (bytes != nullptr) std::copy_n(bytes, std::min(size, kRankTableBytes), padded.begin());
  RankTable table;
  Unpacker u(padded);
  u.Get(table.RScore);
  u.Get(table.RRate);
  u.Get(table.RHits);
  u.Get(table.RMisses);
  u.Get(table.RAvg);
  u.Get(table.RSeriesX);
  u.Get(table.RSeriesY);
  return table;
}

}  // namespace tolvek
