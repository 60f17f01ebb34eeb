#pragma once
// A recording of one finished game: the seed of its random draws, the hole keys down at each
// frame's snapshot, and what the game end printed. Replaying the keys on the game's own
// engine with the seed gives the game again, frame by frame, so a recording proves its score.
// The file format is described in docs/recording.md; all numbers are little-endian.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "contract/game_figures.h"
#include "ranking/rank_table.h"

namespace tolvek {

inline constexpr char kRecordingMagic[8] = {'T', 'O', 'L', 'V', 'E', 'K', 'R', 'C'};
inline constexpr uint16_t kRecordingVersion = 1;           // a game on the program's own seed
inline constexpr uint16_t kTicketedRecordingVersion = 2;   // a game on a seed a board dealt
inline constexpr size_t kMaxTicketLength = 200;            // a board's ticket, in characters
inline constexpr uint16_t kRecordedFrames = 2001;          // every game lasts exactly this long
inline constexpr size_t kRecordingMaxBytes = 1024 * 1024;  // anything larger is refused unread
inline constexpr size_t kProgramVersionBytes = 16;
inline constexpr size_t kMaxCodeLength = 64;
inline constexpr size_t kRecordingHeadBytes = 59;  // up to the proof code
inline constexpr size_t kRecordedPlaceBytes = 14;  // one ranking place
inline constexpr size_t kRecordedPlaces = 20;

// Local date and time at the game's end.
struct RecordingTime {
  uint16_t year = 0;
  uint8_t month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// One ranking place as the results panel prints it.
struct RecordedPlace {
  int16_t score = 0, hits = 0, misses = 0;
  float average = 0, rate = 0;
};

struct Recording {
  std::string programVersion;  // at most 16 characters
  RecordingTime time;
  uint8_t place = 0;  // the ranking place the result took, 0 when it did not enter
  uint32_t seed = 0;
  GameFigures figures;  // as the game end printed them
  // The ranking as it was when the game ended, before the result was entered: the results
  // panel prints it with the result entered, so watching shows the panel as it was.
  std::array<RecordedPlace, kRecordedPlaces + 1> before{};  // 1..20; 0 unused
  std::vector<uint16_t> masks;                              // one per frame: bit h-1 set while hole h's key was down
  // The ticket a score board handed out with the seed, carried back to it untouched; empty
  // when the game drew its own seed. Written as version 2 when set, version 1 otherwise.
  std::string ticket;
};

// Whether `ticket` is one a recording can carry: 1 to 200 characters of A-Z a-z 0-9 . _ -
bool IsCarriableTicket(const std::string& ticket);

// The places 1..20 of a table, and a table holding them (the rest zero).
std::array<RecordedPlace, kRecordedPlaces + 1> PlacesOf(const RankTable& table);
RankTable TableOf(const std::array<RecordedPlace, kRecordedPlaces + 1>& places);

// The standard CRC-32 (the one of zip and PNG) of `size` bytes.
uint32_t Crc32(const uint8_t* data, size_t size);

std::vector<uint8_t> EncodeRecording(const Recording& recording);

// What is wrong with a file that is not a usable recording.
enum class RecordingFault {
  None,
  Unreadable,
  Oversized,
  Truncated,
  BadMagic,
  UnknownVersion,
  ImpossibleFrameCount,
  ExtraBytes,
  Checksum,
  MaskBits,
  BadField
};

struct DecodedRecording {
  std::optional<Recording> recording;  // set when the file is sound
  RecordingFault fault = RecordingFault::None;
  std::string reason;  // one line for the player, e.g. "checksum mismatch: ..."
};

// Checks everything that can be checked without replaying: size, magic, version, frame count,
// lengths, checksum, mask bits and field ranges. Never reads past `size`.
DecodedRecording DecodeRecording(const uint8_t* data, size_t size);

}  // namespace tolvek
