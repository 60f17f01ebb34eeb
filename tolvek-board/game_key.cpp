/*
 * Derives a game's identity from its replay rather than its header. The seed, three per-frame
 * traces and the final figures are packed after a fixed text as tagged little-endian 64-bit
 * fields, and the result is hashed with Sha256Hex. A separate check flags header dates and program
 * version fields that no real game could carry.
 */
#include "tolvek-board/game_key.h"

#include <cstring>

#include "tolvek-board/submission.h"

namespace tolvek::board {
namespace {

// Eight bytes, little-endian, written at `at`.
char* PutAt(char* at, int64_t v) {
  for (int i = 0; i < 8; ++i) at[i] = static_cast<char>((static_cast<uint64_t>(v) >> (8 * i)) & 0xff);
  return at + 8;
}

void Put(std::string& out, int64_t v) {
  char bytes[8];
  PutAt(bytes, v);
  out.append(bytes, sizeof bytes);
}

// The tag, the count and every value: the text grows once, then is written in place (a trace
// has 2001 scores).
void PutAll(std::string& out, char tag, const auto& values) {
  const size_t start = out.size();
  // One tag byte, then eight bytes for the count and eight for each value: 2001 scores grow the
  // text by 1 + 8 × 2002 = 16017 bytes.
  out.resize(start + 1 + 8 * (values.size() + 1));
  char* at = out.data() + start;
  *at++ = tag;
  at = PutAt(at, static_cast<int64_t>(values.size()));
  for (const auto v : values) at = PutAt(at, static_cast<int64_t>(v));
}

bool LeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysIn(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && LeapYear(year) ? 29 : kDays[month - 1];
}

// Where the program version lies in a recording (after the magic and the format version).
constexpr size_t kProgramVersionAt = 10;

}  // namespace

std::string GameKey(const Recording& r, const verify::GameTrace& trace) {
  std::string text = "tolvek game 1";
  // The 7 covers the seed and six figures, the 3 the three counts, and the last 3 the tags.
  text.reserve(text.size() +
               8 * (7 + 3 + trace.scoreAfterFrame.size() + trace.levelRiseFrames.size() + trace.reactionFrames.size()) +
               3);
  Put(text, r.seed);
  PutAll(text, 's', trace.scoreAfterFrame);
  PutAll(text, 'l', trace.levelRiseFrames);
  PutAll(text, 'r', trace.reactionFrames);
  uint32_t averageBits = 0;
  // The average enters as its raw four bytes read into an integer, not as a rounded number.
  std::memcpy(&averageBits, &trace.game.figures.average, sizeof averageBits);
  for (const int64_t figure :
       {int64_t{trace.game.figures.score}, int64_t{trace.game.figures.hits}, int64_t{trace.game.figures.misses},
        int64_t{trace.game.figures.appeared}, int64_t{trace.game.figures.rate}, int64_t{averageBits}})
    Put(text, figure);
  return Sha256Hex(text);
}

std::string GameKeyOfBytes(const std::vector<uint8_t>& bytes) {
  const DecodedRecording d = DecodeRecording(bytes.data(), bytes.size());
  // Bytes that no longer decode give the empty key rather than throwing.
  if (!d.recording) return "";
  return GameKey(*d.recording, verify::TraceRecording(*d.recording));
}

std::string HeaderFault(const Recording& r, const uint8_t* bytes, size_t size) {
  const RecordingTime& t = r.time;
  if (t.year < 1970 || t.year > 9999 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > DaysIn(t.year, t.month) ||
      t.hour > 23 || t.minute > 59 || t.second > 60)
    return "The recording's date is on no calendar.";
  if (size < kProgramVersionAt + kProgramVersionBytes) return "The recording's program version cannot be read.";
  size_t length = 0;
  // The version is the run of printable, non-space bytes from offset 10, at most
  // kProgramVersionBytes long; every byte after it in the field must be zero.
  while (length < kProgramVersionBytes && bytes[kProgramVersionAt + length] > 0x20 &&
         bytes[kProgramVersionAt + length] < 0x7f)
    ++length;
  if (length == 0) return "The recording names no program version.";
  for (size_t i = length; i < kProgramVersionBytes; ++i)
    if (bytes[kProgramVersionAt + i] != 0)
      return "The recording's program version is not printable text followed by zero bytes.";
  return "";
}

}  // namespace tolvek::board
