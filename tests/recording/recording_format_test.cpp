// The recording file: a sound file reads back field for field, and every kind of damaged file
// is refused with its own reason, without reading past its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>

#include "ranking/recording_folder.h"
#include "recording_fixture.h"
#include "tests/support/form_rig.h"

namespace tolvek::testing {
namespace {

// CRC-32 over the ASCII digits 1 to 9 gives the well-known check value 0xCBF43926, and over no
// bytes gives 0, so the checksum that Reseal and the decoder use is plain CRC-32 and not a
// variant.
TEST(RecordingFormat, Crc32IsTheStandardOne) {
  const std::string check = "123456789";
  EXPECT_EQ(Crc32(reinterpret_cast<const uint8_t*>(check.data()), check.size()), 0xCBF43926u);
  EXPECT_EQ(Crc32(nullptr, 0), 0u);
}

TEST(RecordingFormat, ReadsBackEveryField) {
  const Recording r = SampleRecording();
  // SampleRecording has no ticket, so this encodes the ticketless layout and the version word must
  // read 1.
  const std::vector<uint8_t> file = EncodeRecording(r);
  // A whole game in a few kilobytes: 343 bytes of fields and checksum, the code, two bytes a frame.
  EXPECT_EQ(file.size(), 343u + 20u + 2u * 2001u);
  EXPECT_EQ(std::string(file.begin(), file.begin() + 8), "TOLVEKRC");
  EXPECT_EQ(Get16(file, kVersionAt), 1);
  EXPECT_EQ(Get32(file, kSeedAt), 0xDEADBEEFu);
  EXPECT_EQ(Get16(file, kFramesAt), 2001);
  EXPECT_EQ(Get32(file, kScoreAt), 1234u);
  EXPECT_EQ(file[kPlaceAt], 4);
  // SampleRecording fills masks[f] with (f * 37) & 0x1FF, so the second mask, two bytes past the
  // first, is (1 * 37) & 0x1FF = 37.
  EXPECT_EQ(Get16(file, MasksAt(file) + 2), 37);  // frame 2's mask

  // Decoding straight from the encoded bytes, with no file involved, checks that each field below
  // survives the round trip.
  const DecodedRecording d = DecodeRecording(file.data(), file.size());
  ASSERT_TRUE(d.recording) << d.reason;
  const Recording& back = *d.recording;
  EXPECT_EQ(back.programVersion, r.programVersion);
  EXPECT_EQ(back.time.year, 2026);
  EXPECT_EQ(back.time.second, 2);
  EXPECT_EQ(back.place, r.place);
  EXPECT_EQ(back.seed, r.seed);
  EXPECT_EQ(back.figures.score, r.figures.score);
  EXPECT_EQ(back.figures.hits, r.figures.hits);
  EXPECT_EQ(back.figures.misses, r.figures.misses);
  EXPECT_EQ(back.figures.appeared, r.figures.appeared);
  EXPECT_EQ(back.figures.rate, r.figures.rate);
  EXPECT_EQ(back.figures.average, r.figures.average);
  EXPECT_EQ(back.figures.code, r.figures.code);
  EXPECT_EQ(back.masks, r.masks);
  for (size_t i = 1; i <= kRecordedPlaces; ++i) {
    EXPECT_EQ(back.before[i].score, r.before[i].score);
    EXPECT_EQ(back.before[i].average, r.before[i].average);
    EXPECT_EQ(back.before[i].rate, r.before[i].rate);
  }
  // The places make the ranking table again.
  const RankTable table = TableOf(back.before);
  // Place i was given the score 3000 - 100 * i, so place 1 is 2900 and place 20 is 1000.
  EXPECT_EQ(table.RScore[1], 2900);
  EXPECT_EQ(table.RScore[20], 1000);
  // Every recorded place was built with -12.0f as its last field, and the table shows it back as
  // RRate.
  EXPECT_EQ(table.RRate[7], -12.0f);
  // The table counts from 1, and slot 0, which no place fills, stays zero.
  EXPECT_EQ(table.RScore[0], 0);
}

// A game on a dealt seed: the same bytes as its own-seed twin up to the last mask, then the
// ticket's length and the ticket inside the checksum, and version 2 in the head.
TEST(RecordingFormat, ATicketTravelsInVersionTwo) {
  Recording own = SampleRecording();
  Recording dealt = own;
  dealt.ticket = "tvk1.a-B_9.Zz";
  const std::vector<uint8_t> ownFile = EncodeRecording(own);
  const std::vector<uint8_t> file = EncodeRecording(dealt);
  ASSERT_EQ(file.size(), ownFile.size() + 1 + dealt.ticket.size());
  EXPECT_EQ(Get16(ownFile, kVersionAt), 1);
  EXPECT_EQ(Get16(file, kVersionAt), 2);
  // The ticket's length byte takes the offset where the ticketless file's four checksum bytes
  // began.
  const size_t ticketAt = ownFile.size() - 4;
  // The comparison starts after the version word, which differs (1 against 2), and stops before
  // the ticket, so every field and mask in between must be byte for byte the same.
  EXPECT_TRUE(std::equal(file.begin() + kVersionAt + 2, file.begin() + static_cast<long>(ticketAt),
                         ownFile.begin() + kVersionAt + 2));
  EXPECT_EQ(file[ticketAt], dealt.ticket.size());
  EXPECT_EQ(std::string(file.begin() + static_cast<long>(ticketAt) + 1, file.end() - 4), dealt.ticket);

  const DecodedRecording d = DecodeRecording(file.data(), file.size());
  ASSERT_TRUE(d.recording) << d.reason;
  EXPECT_EQ(d.recording->ticket, dealt.ticket);
  EXPECT_EQ(d.recording->seed, dealt.seed);
  EXPECT_EQ(d.recording->figures.code, dealt.figures.code);
  EXPECT_EQ(d.recording->masks, dealt.masks);
  // Encoding the decoded recording again gives the very same bytes, ticket and version 2 included.
  EXPECT_EQ(EncodeRecording(*d.recording), file);

  const DecodedRecording back = DecodeRecording(ownFile.data(), ownFile.size());
  ASSERT_TRUE(back.recording) << back.reason;
  EXPECT_EQ(back.recording->ticket, "");

  // The longest ticket fits; one the format cannot carry is left out rather than written damaged.
  dealt.ticket = std::string(kMaxTicketLength, 'x');
  const std::vector<uint8_t> longest = EncodeRecording(dealt);
  EXPECT_EQ(longest.size(), ownFile.size() + 1 + kMaxTicketLength);
  const DecodedRecording l = DecodeRecording(longest.data(), longest.size());
  ASSERT_TRUE(l.recording) << l.reason;
  EXPECT_EQ(l.recording->ticket.size(), kMaxTicketLength);
  // A ticket one past the longest, one with a space and one with an embedded zero byte each make
  // the encoder fall back to the exact version 1 file, ticket dropped.
  for (const std::string& bad : {std::string(kMaxTicketLength + 1, 'x'), std::string("a b"), std::string("a\0b", 3)}) {
    dealt.ticket = bad;
    EXPECT_EQ(EncodeRecording(dealt), ownFile) << bad;
  }
}

struct DamagedCase {
  const char* name;
  std::function<void(std::vector<uint8_t>&)> damage;
  RecordingFault fault;
  const char* reason;  // a part of the reason line
};

// Each case's damage done to a copy of `sound`: the file is refused with its fault and a
// one-line reason that says what is wrong.
void ExpectEachRefused(const std::vector<uint8_t>& sound, const std::vector<DamagedCase>& cases) {
  // Each case edits its own copy, so one case's damage never carries into the next.
  for (const DamagedCase& c : cases) {
    std::vector<uint8_t> file = sound;
    c.damage(file);
    // An exact-size copy, so that a read past the end shows under the sanitizers.
    std::vector<uint8_t> exact(file.begin(), file.end());
    const DecodedRecording d = DecodeRecording(exact.data(), exact.size());
    EXPECT_FALSE(d.recording) << c.name;
    EXPECT_EQ(d.fault, c.fault) << c.name << ": " << d.reason;
    EXPECT_NE(d.reason.find(c.reason), std::string::npos) << c.name << ": " << d.reason;
    // The reason must fit on one line, so a tool printing it never breaks its one-line-per-file
    // output.
    EXPECT_EQ(d.reason.find('\n'), std::string::npos) << c.name;
  }
}

TEST(RecordingFormat, DamagedTicketsAreRefused) {
  Recording dealt = SampleRecording();
  dealt.ticket = "abc.DEF-123_x";
  const std::vector<uint8_t> sound = EncodeRecording(dealt);
  // The length byte sits just before the ticket, which is followed by the four checksum bytes.
  const size_t ticketAt = sound.size() - 4 - 1 - dealt.ticket.size();
  // Cuts the file at the length byte, writes a new length and ticket, makes room for a checksum
  // and reseals it, so each case gets past the checksum and reaches the ticket's own checks.
  const auto setTicket = [ticketAt](std::vector<uint8_t>& b, const std::string& ticket) {
    b.resize(ticketAt);
    b.push_back(static_cast<uint8_t>(ticket.size()));
    b.insert(b.end(), ticket.begin(), ticket.end());
    b.resize(b.size() + 4);
    Reseal(b);
  };
  // Only the first case is left unsealed, so it stops at the checksum; the others show which rule
  // the ticket itself breaks.
  const std::vector<DamagedCase> cases = {
      {"an edited ticket", [&](auto& b) { b[ticketAt + 3] = 'Q'; }, RecordingFault::Checksum, "checksum mismatch"},
      {"an empty ticket", [&](auto& b) { setTicket(b, ""); }, RecordingFault::BadField, "bad ticket length 0"},
      {"201 characters", [&](auto& b) { setTicket(b, std::string(201, 'a')); }, RecordingFault::BadField,
       "bad ticket length 201"},
      {"255 characters", [&](auto& b) { setTicket(b, std::string(255, 'a')); }, RecordingFault::BadField,
       "bad ticket length 255"},
      {"a space", [&](auto& b) { setTicket(b, "abc def"); }, RecordingFault::BadField, "bad ticket"},
      {"a slash", [&](auto& b) { setTicket(b, "abc/def"); }, RecordingFault::BadField, "bad ticket"},
      {"a zero byte", [&](auto& b) { setTicket(b, std::string("abc\0def", 7)); }, RecordingFault::BadField,
       "bad ticket"},
      {"a byte above ASCII", [&](auto& b) { setTicket(b, "abc\xC3\xA9"); }, RecordingFault::BadField, "bad ticket"},
      {"a length past the end",
       [&](auto& b) {
         // 200 is an allowed length, as the 201 case shows, but only 13 ticket bytes follow, so
         // the file is short rather than the field bad.
         b[ticketAt] = 200;
         Reseal(b);
       },
       RecordingFault::Truncated, "truncated"},
      {"a length short of the end",
       [&](auto& b) {
         // Five bytes of ticket leave eight of the thirteen unclaimed before the checksum, so the
         // file has bytes left over.
         b[ticketAt] = 5;
         Reseal(b);
       },
       RecordingFault::ExtraBytes, "more than the frames need"},
      {"cut before the length", [&](auto& b) { b.resize(ticketAt); }, RecordingFault::Truncated, "truncated"},
      {"back to version 1",
       [&](auto& b) {
         // A version 1 file carries no ticket, so the length byte and ticket that still follow the
         // masks count as surplus.
         Put16(b, kVersionAt, 1);
         Reseal(b);
       },
       RecordingFault::ExtraBytes, "more than the frames need"},
  };
  ExpectEachRefused(sound, cases);
}

TEST(RecordingFormat, DamagedFilesGiveTheirReason) {
  // Cases without a Reseal change bytes under the old checksum; the sealed ones get past it to the
  // field checks.
  const std::vector<DamagedCase> cases = {
      {"empty", [](auto& b) { b.clear(); }, RecordingFault::Truncated, "truncated: the file is empty"},
      {"garbage",
       [](auto& b) {
         // Eleven bytes already cover the eight-byte magic, so the magic is judged before the head
         // is found short; the five-byte case cannot hold the magic and is refused as truncated.
         b.assign({'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'});
       },
       RecordingFault::BadMagic, "bad magic"},
      {"a text file", [](auto& b) { b.assign(5000, 'x'); }, RecordingFault::BadMagic, "bad magic"},
      {"half the magic", [](auto& b) { b.resize(5); }, RecordingFault::Truncated, "truncated: only 5 bytes"},
      {"cut in the head", [](auto& b) { b.resize(40); }, RecordingFault::Truncated, "truncated: only 40 bytes"},
      {"cut in the frames", [](auto& b) { b.resize(b.size() - 1000); }, RecordingFault::Truncated,
       "2001 frames need 4365 bytes"},
      {"no checksum", [](auto& b) { b.resize(b.size() - 4); }, RecordingFault::Truncated, "truncated"},
      {"a byte too many", [](auto& b) { b.push_back(0); }, RecordingFault::ExtraBytes,
       "frame count 2001 does not match the data: 1 byte more"},
      {"a future version", [](auto& b) { Put16(b, kVersionAt, 3), Reseal(b); }, RecordingFault::UnknownVersion,
       "unknown version 3"},
      {"version 2 without its ticket", [](auto& b) { Put16(b, kVersionAt, 2), Reseal(b); }, RecordingFault::Truncated,
       "truncated"},
      {"a shorter game",
       [](auto& b) {
         // Lowering the count to 2000 and dropping the last mask, the two bytes before the
         // checksum, keeps the layout consistent, so only the rule on the frame count itself can
         // refuse it.
         Put16(b, kFramesAt, 2000);
         b.erase(b.end() - 6, b.end() - 4);
         Reseal(b);
       },
       RecordingFault::ImpossibleFrameCount, "impossible frame count 2000"},
      {"no frames",
       [](auto& b) {
         // Removes every mask between the fixed fields and the checksum, matching a count of 0.
         Put16(b, kFramesAt, 0);
         b.erase(b.begin() + static_cast<long>(MasksAt(b)), b.end() - 4);
         Reseal(b);
       },
       RecordingFault::ImpossibleFrameCount, "impossible frame count 0"},
      {"a huge frame count", [](auto& b) { Put16(b, kFramesAt, 65535); }, RecordingFault::ImpossibleFrameCount,
       "impossible frame count 65535"},
      {"a flipped key bit", [](auto& b) { b[MasksAt(b) + 200] ^= 1; }, RecordingFault::Checksum, "checksum mismatch"},
      {"an edited score", [](auto& b) { Put32(b, kScoreAt, 9999); }, RecordingFault::Checksum, "checksum mismatch"},
      {"a damaged checksum", [](auto& b) { b.back() ^= 0x80; }, RecordingFault::Checksum, "checksum mismatch"},
      {"a tenth hole",
       [](auto& b) {
         // The hundredth mask sits at index 99; 0x200 is the bit just above the nine hole bits
         // 0x1FF.
         Put16(b, MasksAt(b) + 2 * 99, 0x200);
         Reseal(b);
       },
       RecordingFault::MaskBits, "mask with bits above the nine holes at frame 100"},
      {"all bits set",
       [](auto& b) {
         // All sixteen bits in the first mask; the reason names frame 1, counting frames from 1.
         Put16(b, MasksAt(b), 0xFFFF);
         Reseal(b);
       },
       RecordingFault::MaskBits, "at frame 1"},
      {"no proof code", [](auto& b) { b[kCodeLengthAt] = 0; }, RecordingFault::BadField, "bad proof code length 0"},
      {"a code too long", [](auto& b) { b[kCodeLengthAt] = 65; }, RecordingFault::BadField, "bad proof code length 65"},
      {"letters in the code",
       [](auto& b) {
         // The checksum is made fresh so that the digit check, not the checksum, refuses the
         // letter.
         b[kCodeAt + 3] = 'A';
         Reseal(b);
       },
       RecordingFault::BadField, "not all digits"},
      {"place 21",
       [](auto& b) {
         // The sample's place is 4; 21 lies past the recorded places, and the reason names it.
         b[kPlaceAt] = 21;
         Reseal(b);
       },
       RecordingFault::BadField, "bad ranking place 21"},
      {"oversized", [](auto& b) { b.resize(kRecordingMaxBytes + 1); }, RecordingFault::Oversized, "oversized"},
  };
  ExpectEachRefused(EncodeRecording(SampleRecording()), cases);
}

TEST(RecordingFormat, FilesThatCannotBeReadAreRefused) {
  TempFolder folder;
  const std::string big = folder.Path() + "/big.tlvrec";
  // Three MiB is 3145728 bytes, which the reason quotes, so the file is refused by its size and
  // not by its contents.
  WriteBytes(big, std::vector<uint8_t>(3 * 1024 * 1024, 0));
  DecodedRecording d = ReadRecordingFile(big);
  EXPECT_EQ(d.fault, RecordingFault::Oversized);
  EXPECT_NE(d.reason.find("oversized: 3145728 bytes"), std::string::npos) << d.reason;

  d = ReadRecordingFile(folder.Path());
  EXPECT_EQ(d.fault, RecordingFault::Unreadable);
  EXPECT_EQ(d.reason, "cannot read it: it is a folder");

  // The reason carries the system's own error text for a missing file.
  d = ReadRecordingFile(folder.Path() + "/missing.tlvrec");
  EXPECT_EQ(d.fault, RecordingFault::Unreadable);
  EXPECT_NE(d.reason.find("No such file"), std::string::npos);

  // A FIFO would block a plain read for ever.
  const std::string fifo = folder.Path() + "/fifo.tlvrec";
  // The file must be refused by its kind before any read, or the test would hang on the FIFO.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  d = ReadRecordingFile(fifo);
  EXPECT_EQ(d.fault, RecordingFault::Unreadable);
  EXPECT_EQ(d.reason, "cannot read it: it is not a regular file");

  const std::string sound = folder.Path() + "/sound.tlvrec";
  WriteBytes(sound, EncodeRecording(SampleRecording()));
  d = ReadRecordingFile(sound);
  ASSERT_TRUE(d.recording) << d.reason;
  EXPECT_EQ(d.recording->figures.code, SampleRecording().figures.code);
}

// Random damage of every size and place: always either a sound recording or a reason, and no
// read outside the bytes (run under the sanitizers to see that).
TEST(RecordingFormat, RandomDamageNeverCrashes) {
  const std::vector<uint8_t> sound = EncodeRecording(SampleRecording());
  std::mt19937 gen(12345);
  int refused = 0;
  // Each round damages a fresh copy of the sound file.
  for (int round = 0; round < 3000; ++round) {
    std::vector<uint8_t> file = sound;
    const int edits = 1 + static_cast<int>(gen() % 8);
    for (int e = 0; e < edits; ++e) {
      switch (gen() % 4) {
        // Replaces one random byte with a random value.
        case 0:
          file[gen() % file.size()] = static_cast<uint8_t>(gen());
          break;
        case 1:
          // Cuts to any length from zero to the whole file.
          file.resize(gen() % (file.size() + 1));
          break;
        case 2:
          // Inserts a random byte anywhere, the end included.
          file.insert(file.begin() + static_cast<long>(gen() % (file.size() + 1)), static_cast<uint8_t>(gen()));
          break;
        default:
          // Flips one bit in the first 64 bytes, where the magic and the fixed fields lie; the min
          // keeps the index inside a file cut shorter than that.
          file[std::min<size_t>(gen() % 64, file.size() - 1)] ^= static_cast<uint8_t>(1u << (gen() % 8));
          break;
      }
      // A file is never left empty, since the next edit takes a modulo of its size and indexes
      // size() - 1.
      if (file.empty()) file.push_back(0);
    }
    // Half the rounds are resealed, so damage also reaches the checks after the checksum instead
    // of always stopping there.
    if (gen() % 2 == 0) Reseal(file);
    std::vector<uint8_t> exact(file.begin(), file.end());
    const DecodedRecording d = DecodeRecording(exact.data(), exact.size());
    if (d.recording) {
      EXPECT_EQ(d.fault, RecordingFault::None);
      EXPECT_EQ(d.recording->masks.size(), kRecordedFrames);
    } else {
      ++refused;
      EXPECT_FALSE(d.reason.empty());
    }
  }
  // Random damage seldom leaves a sound file, so at least 2500 of the 3000 rounds must be refused.
  EXPECT_GT(refused, 2500);
}

}  // namespace
}  // namespace tolvek::testing
