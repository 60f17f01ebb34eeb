#pragma once
// Recordings for tests: a sound one made here field by field, resealing after an edit, and
// the little-endian pokes the tamperings need.
#include <cstdint>
#include <cstring>
#include <vector>

#include "ranking/recording.h"

namespace tolvek::testing {

// Offsets of the fixed fields (docs/recording.md).
constexpr size_t kVersionAt = 8, kPlaceAt = 33, kSeedAt = 34, kFramesAt = 38, kScoreAt = 40, kHitsAt = 44,
                 kMissesAt = 46, kAppearedAt = 48, kRateAt = 50, kAverageAt = 54, kCodeLengthAt = 58, kCodeAt = 59;

inline size_t MasksAt(const std::vector<uint8_t>& file) {
  return kCodeAt + file[kCodeLengthAt] + kRecordedPlaces * kRecordedPlaceBytes;
}

inline void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  Put16(b, at, static_cast<uint16_t>(v));
  Put16(b, at + 2, static_cast<uint16_t>(v >> 16));
}
inline uint16_t Get16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
inline uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
  return Get16(b, at) | (static_cast<uint32_t>(Get16(b, at + 2)) << 16);
}

// Writes a fresh checksum over everything before the last four bytes, as a forger would.
inline void Reseal(std::vector<uint8_t>& b) {
  if (b.size() >= 4) Put32(b, b.size() - 4, Crc32(b.data(), b.size() - 4));
}

inline Recording SampleRecording() {
  Recording r;
  r.programVersion = "1.3.0";
  r.time = RecordingTime{2026, 12, 13, 3, 15, 2};
  r.place = 4;
  r.seed = 0xDEADBEEF;
  r.figures = GameFigures{.score = 1234,
                          .hits = 20,
                          .misses = 2,
                          .appeared = 40,
                          .rate = 45,
                          .average = 61.0f,
                          .code = "01234045061020002123"};
  for (size_t i = 1; i <= kRecordedPlaces; ++i)
    r.before[i] = RecordedPlace{static_cast<int16_t>(3000 - 100 * i), static_cast<int16_t>(i), 1,
                                static_cast<float>(i) + 0.5f, -12.0f};
  r.masks.resize(kRecordedFrames);
  for (size_t f = 0; f < r.masks.size(); ++f) r.masks[f] = static_cast<uint16_t>((f * 37) & 0x1FF);
  return r;
}

}  // namespace tolvek::testing
