/*
 * Turns a Recording into the bytes of a recording file and checks such bytes on the way back, with
 * a CRC-32 of everything before it as the last four bytes. EncodeRecording writes the fixed head,
 * the proof code, the twenty ranking places, one mask per frame and, for version 2 only, a
 * length-prefixed ticket. DecodeRecording rejects by size, magic and version, reads the head,
 * works out the exact length the file must have, and compares the checksum before it reads any
 * later field. PlacesOf and TableOf move places 1 to 20 between a RankTable and a recording.
 */
#include "ranking/recording.h"

#include <cstring>

#include "contract/board_api.h"
#include "ranking/little_endian.h"

namespace tolvek {

// A board takes recordings up to the longest this layout can give: the longest proof code,
// every frame, and the longest ticket with its length byte.
static_assert(kLargestRecordingBytes == kRecordingHeadBytes + kMaxCodeLength + kRecordedPlaces * kRecordedPlaceBytes +
                                            2 * kRecordedFrames + 1 + kMaxTicketLength + 4);

namespace {

// Leaves the recording unset, so callers can tell a failure by the empty optional as well as by
// the fault.
DecodedRecording Fault(RecordingFault fault, std::string reason) {
  DecodedRecording d;
  d.fault = fault;
  d.reason = std::move(reason);
  return d;
}

// Singular only for exactly one: Bytes(1) gives "1 byte", Bytes(0) gives "0 bytes".
std::string Bytes(size_t n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); }

// Every field after the fixed head: the code, the places, the frame count, the masks, the check.
size_t SizeFor(size_t codeLength, size_t frames) {
  // A version 1 file's whole length; version 2 adds the ticket to it later. With a 6-digit code:
  // 59 + 6 + 20 * 14 + 2 * 2001 + 4 = 4351 bytes.
  return kRecordingHeadBytes + codeLength + kRecordedPlaces * kRecordedPlaceBytes + 2 * frames + 4;
}

}  // namespace

// The decoder applies this same test to a ticket it reads back, so any ticket the encoder keeps is
// one the decoder accepts.
bool IsCarriableTicket(const std::string& ticket) {
  if (ticket.empty() || ticket.size() > kMaxTicketLength) return false;
  for (char c : ticket) {
    const bool letterOrDigit = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!letterOrDigit && c != '.' && c != '_' && c != '-') return false;
  }
  return true;
}

// Index 0 of the result stays zero-filled; only places 1 to 20 are copied.
std::array<RecordedPlace, kRecordedPlaces + 1> PlacesOf(const RankTable& t) {
  std::array<RecordedPlace, kRecordedPlaces + 1> places{};
  for (size_t i = 1; i <= kRecordedPlaces; ++i)
    places[i] = RecordedPlace{t.RScore[i], t.RHits[i], t.RMisses[i], t.RAvg[i], t.RRate[i]};
  return places;
}

// Only score, hits, misses, average and rate are filled; the two series and place 0 stay zero.
RankTable TableOf(const std::array<RecordedPlace, kRecordedPlaces + 1>& places) {
  RankTable t{};
  for (size_t i = 1; i <= kRecordedPlaces; ++i) {
    t.RScore[i] = places[i].score;
    t.RHits[i] = places[i].hits;
    t.RMisses[i] = places[i].misses;
    t.RAvg[i] = places[i].average;
    t.RRate[i] = places[i].rate;
  }
  return t;
}

// Reflected CRC-32 with polynomial 0xEDB88320, a start value of all ones and a final XOR with all
// ones; the 256-entry table is built once, on the first call.
uint32_t Crc32(const uint8_t* data, size_t size) {
  static const auto table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

std::vector<uint8_t> EncodeRecording(const Recording& r) {
  LittleEndianWriter w;
  for (char c : kRecordingMagic) w.U8(static_cast<uint8_t>(c));
  // A game on its own seed is written exactly as before tickets existed. A ticket no reader
  // would take back is left out, so the file stays readable (the game counts as on its own seed).
  const bool ticketed = IsCarriableTicket(r.ticket);
  w.U16(ticketed ? kTicketedRecordingVersion : kRecordingVersion);
  w.Text(r.programVersion, kProgramVersionBytes);
  w.U16(r.time.year);
  w.U8(r.time.month);
  w.U8(r.time.day);
  w.U8(r.time.hour);
  w.U8(r.time.minute);
  w.U8(r.time.second);
  w.U8(r.place);
  w.U32(r.seed);
  // The frame count written is simply the number of masks given; the decoder accepts only
  // kRecordedFrames.
  w.U16(static_cast<uint16_t>(r.masks.size()));
  const GameFigures& f = r.figures;
  w.I32(f.score);
  w.I16(f.hits);
  w.I16(f.misses);
  w.I16(f.appeared);
  w.I32(f.rate);
  w.F32(f.average);
  // A longer proof code is cut to 64 characters, and the length byte holds the cut length, so it
  // always fits in one byte.
  const std::string code = f.code.substr(0, kMaxCodeLength);
  w.U8(static_cast<uint8_t>(code.size()));
  w.Text(code, code.size());
  for (size_t i = 1; i <= kRecordedPlaces; ++i) {
    const RecordedPlace& p = r.before[i];
    w.I16(p.score);
    w.I16(p.hits);
    w.I16(p.misses);
    w.F32(p.average);
    w.F32(p.rate);
  }
  for (uint16_t m : r.masks) w.U16(m);
  if (ticketed) {
    w.U8(static_cast<uint8_t>(r.ticket.size()));
    w.Text(r.ticket, r.ticket.size());
  }
  // The checksum covers every byte written before it, the magic included.
  w.U32(Crc32(w.Bytes().data(), w.Bytes().size()));
  return w.Take();
}

DecodedRecording DecodeRecording(const uint8_t* data, size_t size) {
  if (size > kRecordingMaxBytes)
    return Fault(RecordingFault::Oversized,
                 "oversized: " + Bytes(size) + ", a recording is at most " + Bytes(kRecordingMaxBytes));
  if (size == 0) return Fault(RecordingFault::Truncated, "truncated: the file is empty");
  // A file shorter than the magic that matches its start, such as five bytes holding its first
  // five characters, is reported as cut short rather than as a foreign file.
  if (size < sizeof kRecordingMagic || std::memcmp(data, kRecordingMagic, sizeof kRecordingMagic) != 0) {
    if (size < sizeof kRecordingMagic && std::memcmp(data, kRecordingMagic, size) == 0)
      return Fault(RecordingFault::Truncated, "truncated: only " + Bytes(size));
    return Fault(RecordingFault::BadMagic, "bad magic: not a Tolvek recording");
  }
  // Past this check the fixed 59-byte head, which ends with the code length byte, lies wholly
  // inside the data.
  if (size < kRecordingHeadBytes) return Fault(RecordingFault::Truncated, "truncated: only " + Bytes(size));

  LittleEndianReader in(data, size);
  Recording r;
  in.Text(sizeof kRecordingMagic);
  const uint16_t version = in.U16();
  if (version != kRecordingVersion && version != kTicketedRecordingVersion)
    return Fault(RecordingFault::UnknownVersion,
                 "unknown version " + std::to_string(version) + " (this program reads versions " +
                     std::to_string(kRecordingVersion) + " and " + std::to_string(kTicketedRecordingVersion) + ")");
  const bool ticketed = version == kTicketedRecordingVersion;
  r.programVersion = in.Text(kProgramVersionBytes);
  r.time.year = in.U16();
  r.time.month = in.U8();
  r.time.day = in.U8();
  r.time.hour = in.U8();
  r.time.minute = in.U8();
  r.time.second = in.U8();
  r.place = in.U8();
  r.seed = in.U32();
  const uint16_t frames = in.U16();
  GameFigures& f = r.figures;
  f.score = in.I32();
  f.hits = in.I16();
  f.misses = in.I16();
  f.appeared = in.I16();
  f.rate = in.I32();
  f.average = in.F32();
  const size_t codeLength = in.U8();

  // The frame count and code length are checked before the size sums below rely on them.
  if (frames != kRecordedFrames)
    return Fault(RecordingFault::ImpossibleFrameCount, "impossible frame count " + std::to_string(frames) +
                                                           " (a game has " + std::to_string(kRecordedFrames) +
                                                           " frames)");
  if (codeLength == 0 || codeLength > kMaxCodeLength)
    return Fault(RecordingFault::BadField, "bad proof code length " + std::to_string(codeLength));
  size_t want = SizeFor(codeLength, frames);
  // Version 2 carries the ticket between the last mask and the checksum: its length, then it.
  size_t ticketLength = 0;
  // want already counts the 4 check bytes, so data[want - 4] is the byte right after the last
  // mask, the ticket's length; with a 6-digit code want is 4351 and that byte sits at 4347. A file
  // too short to hold it gets one byte added to want, which then fails as truncated.
  if (ticketed && size >= want + 1) {
    ticketLength = data[want - 4];
    want += 1 + ticketLength;
  } else if (ticketed) {
    want += 1;
  }
  if (size < want)
    return Fault(RecordingFault::Truncated,
                 "truncated: " + Bytes(size) + " where " + std::to_string(frames) + " frames need " + Bytes(want));
  if (size > want)
    return Fault(RecordingFault::ExtraBytes, "frame count " + std::to_string(frames) + " does not match the data: " +
                                                 Bytes(size - want) + " more than the frames need");
  // The checksum is compared before any field after the head is read, so damaged data fails here
  // rather than as a field fault.
  const uint32_t stored = LittleEndianReader(data + size - 4, 4).U32();
  if (stored != Crc32(data, size - 4))
    return Fault(RecordingFault::Checksum, "checksum mismatch: the file was damaged or edited");

  // The checksum is right, so what follows was written as it stands; still, never trust it.
  // Mended [exact-tools]: every byte of the code counts; a zero byte in it is damage too (it was
  // dropped, so the code read shorter and the file passed or failed as a mismatch).
  f.code = in.Raw(codeLength);
  for (char c : f.code)
    if (c < '0' || c > '9') return Fault(RecordingFault::BadField, "bad proof code: not all digits");
  // Place 0 means the result did not enter; 21 and above have no place.
  if (r.place > kRecordedPlaces) return Fault(RecordingFault::BadField, "bad ranking place " + std::to_string(r.place));
  for (size_t i = 1; i <= kRecordedPlaces; ++i) {
    RecordedPlace& p = r.before[i];
    p.score = in.I16();
    p.hits = in.I16();
    p.misses = in.I16();
    p.average = in.F32();
    p.rate = in.F32();
  }
  r.masks.resize(frames);
  for (size_t f = 0; f < frames; ++f) {
    r.masks[f] = in.U16();
    // Only bits 0 to 8 may be set, one for each of holes 1 to 9; the frame number in the message
    // counts from 1.
    if (r.masks[f] > 0x1FF)
      return Fault(RecordingFault::MaskBits, "mask with bits above the nine holes at frame " + std::to_string(f + 1));
  }
  if (ticketed) {
    // Skips the length byte already taken from data[want - 4].
    in.U8();
    r.ticket = in.Raw(ticketLength);
    // A length byte of 0, or above 200, still adds up in the size sums, so it is refused here.
    if (ticketLength == 0 || ticketLength > kMaxTicketLength)
      return Fault(RecordingFault::BadField, "bad ticket length " + std::to_string(ticketLength));
    if (!IsCarriableTicket(r.ticket))
      return Fault(RecordingFault::BadField, "bad ticket: not all letters, digits, '.', '_' or '-'");
  }
  DecodedRecording d;
  d.recording = std::move(r);
  return d;
}

}  // namespace tolvek
