#pragma once
// The ranking record: the best twenty results and two reserved series, as they sit in the
// ranking file "Tolvek.DAT".
//
// The file keeps the table packed and little-endian at the start of a 20000-byte record:
//
//   offset    size  content
//        0      42  RScore(0..20)    16-bit signed
//       42      84  RRate(0..20)     32-bit float, net hit rate in percent
//      126      42  RHits(0..20)     16-bit signed
//      168      42  RMisses(0..20)   16-bit signed
//      210      84  RAvg(0..20)      32-bit float, average points per hit
//      294    1624  RSeriesX(0..405) 32-bit float
//     1918    1624  RSeriesY(0..405) 32-bit float
//     3542          end of the table; the rest of the record is zero bytes
//
// There is no header or version: any file laid out like this is a ranking, so rankings move
// between installations as they are.
#include <array>
#include <cstddef>
#include <cstdint>

namespace tolvek {

// Elements 0 to 405 of each series.
inline constexpr int kSeriesLength = 406;

// Places 0 to 20; place 1 is the best and place 0 is never shown. The two series are filled
// from the game's own (always zero) series when a result takes place 1 and are never read back.
struct RankTable {
  int16_t RScore[21] = {};
  float RRate[21] = {};
  int16_t RHits[21] = {};
  int16_t RMisses[21] = {};
  float RAvg[21] = {};
  float RSeriesX[kSeriesLength] = {};
  float RSeriesY[kSeriesLength] = {};
};

constexpr size_t kRankTableBytes = 3542;
constexpr size_t kRankRecordBytes = 20000;

// The table as the file keeps it. Floats keep their exact bits (NaN payloads, -0.0).
std::array<uint8_t, kRankTableBytes> EncodeRankTable(const RankTable& table);

// The table from the first bytes of a file; bytes beyond `size` read as zero and bytes past
// the table are ignored.
RankTable DecodeRankTable(const uint8_t* bytes, size_t size);

}  // namespace tolvek
