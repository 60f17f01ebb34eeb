/*
 * Packs a RankTable into the file's little-endian layout and unpacks it again, field by field in
 * the fixed order of the header's table. Encode and decode must visit the fields in the same
 * order, since nothing in the bytes marks where one field ends and the next begins.
 */
#include "ranking/rank_table.h"

#include <algorithm>

#include "ranking/little_endian.h"

namespace tolvek {
namespace {

// Three 16-bit fields and two float fields of 21 places, then the two series of 406.
static_assert(3 * 21 * 2 + 2 * 21 * 4 + 2 * 406 * 4 == kRankTableBytes);

void Put(LittleEndianWriter& out, const int16_t (&values)[21]) {
  for (int16_t v : values) out.I16(v);
}
template <size_t N>
void Put(LittleEndianWriter& out, const float (&values)[N]) {
  for (float v : values) out.F32(v);
}
void Get(LittleEndianReader& in, int16_t (&values)[21]) {
  for (int16_t& v : values) v = in.I16();
}
template <size_t N>
void Get(LittleEndianReader& in, float (&values)[N]) {
  for (float& v : values) v = in.F32();
}

}  // namespace

std::array<uint8_t, kRankTableBytes> EncodeRankTable(const RankTable& table) {
  LittleEndianWriter out;
  Put(out, table.RScore);
  Put(out, table.RRate);
  Put(out, table.RHits);
  Put(out, table.RMisses);
  Put(out, table.RAvg);
  Put(out, table.RSeriesX);
  Put(out, table.RSeriesY);
  std::array<uint8_t, kRankTableBytes> bytes{};
  // The static_assert ties the field sizes to kRankTableBytes, so the writer's buffer fills the
  // array exactly, with none left over.
  std::copy_n(out.Bytes().begin(), kRankTableBytes, bytes.begin());
  return bytes;
}

RankTable DecodeRankTable(const uint8_t* bytes, size_t size) {
  // Clamping to kRankTableBytes means a full 20000-byte record hands only the table to the reader;
  // the zero bytes after it are never looked at.
  LittleEndianReader in(bytes, std::min(size, kRankTableBytes));
  RankTable table;
  Get(in, table.RScore);
  Get(in, table.RRate);
  Get(in, table.RHits);
  Get(in, table.RMisses);
  Get(in, table.RAvg);
  Get(in, table.RSeriesX);
  Get(in, table.RSeriesY);
  return table;
}

}  // namespace tolvek
