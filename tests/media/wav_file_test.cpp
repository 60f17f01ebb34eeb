/*
 * Checks ParseWav and ReadWavFile. ParseWav turns a WAV file's bytes into a WavParse that holds
 * either a stereo 16-bit WavSound at the file's own rate or a problem text. ReadWavFile reads a
 * path and reports any refusal as one line on standard error. Inputs come from the byte builders
 * in wav_bytes.h, so the files are assembled without the reader. The tests expect mono duplicated
 * to both sides, 8-bit samples widened, chunks found in any order, and each unplayable format
 * refused with a reason that names it.
 */
#include "media/wav_file.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/media/wav_bytes.h"

namespace tolvek {
namespace {

using testing::Bytes;
using testing::FmtBody;
using testing::PcmWav;
using testing::Riff;

// Names carry the process id through testing::TempPath, so test programs running at the same time
// do not collide; returned as a string for the paths used below.
std::string TempPath(const std::string& name) { return testing::TempPath(name).string(); }

TEST(WavFile, Mono8Bit22050IsConvertedToStereo16AtItsOwnRate) {
  // An odd-sized unknown chunk before the data must be skipped with its pad byte.
  const auto bytes =
      Riff(Bytes().Chunk("fmt ", FmtBody(1, 1, 22050, 8)).Chunk("LIST", {1, 2, 3}).Chunk("data", {0, 128, 255, 64}).b);
  const WavParse parsed = ParseWav(bytes);
  ASSERT_TRUE(parsed.sound) << parsed.problem;
  EXPECT_EQ(parsed.sound->sampleRate, 22050);
  // 8-bit samples are unsigned around 128 and widen as (b - 128) * 256: 0 gives -32768, 255 gives
  // 32512 and 64 gives -16384; each mono sample fills both sides.
  EXPECT_EQ(parsed.sound->samples, (std::vector<int16_t>{-32768, -32768, 0, 0, 32512, 32512, -16384, -16384}));
}

TEST(WavFile, Stereo16KeepsSidesAndExtremes) {
  const auto bytes = testing::Stereo16(48000, {32767, -32768, -1, 1});
  const WavParse parsed = ParseWav(bytes);
  ASSERT_TRUE(parsed.sound) << parsed.problem;
  EXPECT_EQ(parsed.sound->sampleRate, 48000);
  // Stereo16 writes the pairs as little-endian 16-bit words, and they must come back unchanged,
  // both int16_t limits included.
  EXPECT_EQ(parsed.sound->samples, (std::vector<int16_t>{32767, -32768, -1, 1}));
}

TEST(WavFile, FormatChunkAfterDataAndTruncatedDataAreAccepted) {
  // The data chunk comes before fmt, so the reader must not need the format first; bytes 1,0 and
  // 2,0 are samples 1 and 2, each doubled for mono.
  const auto withFmtLast = Riff(Bytes().Chunk("data", {1, 0, 2, 0}).Chunk("fmt ", FmtBody(1, 1, 8000, 16)).b);
  const WavParse last = ParseWav(withFmtLast);
  ASSERT_TRUE(last.sound) << last.problem;
  EXPECT_EQ(last.sound->samples, (std::vector<int16_t>{1, 1, 2, 2}));

  // The data chunk claims 8 bytes but the file ends after 6: the whole frames present are kept
  // (16-bit mono: 3 frames).
  const auto truncated =
      Riff(Bytes().Chunk("fmt ", FmtBody(1, 1, 8000, 16)).Tag("data").U32(8).Raw({1, 0, 2, 0, 3, 0}).b);
  const WavParse cut = ParseWav(truncated);
  ASSERT_TRUE(cut.sound) << cut.problem;
  EXPECT_EQ(cut.sound->samples, (std::vector<int16_t>{1, 1, 2, 2, 3, 3}));
}

TEST(WavFile, ExtensibleFormatHoldingPcmIsPlayed) {
  Bytes fmt;
  // After the base fields come an extension size of 22, 16 valid bits and a channel mask, then a
  // sub-format that begins with the PCM tag 1.
  fmt.Raw(FmtBody(0xFFFE, 2, 44100, 16)).U16(22).U16(16).U32(3);
  fmt.U16(1).Raw({0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71});
  const WavParse parsed = ParseWav(Riff(Bytes().Chunk("fmt ", fmt.b).Chunk("data", {5, 0, 6, 0}).b));
  ASSERT_TRUE(parsed.sound) << parsed.problem;
  // Bytes 5,0 and 6,0 form one stereo frame: left 5, right 6.
  EXPECT_EQ(parsed.sound->samples, (std::vector<int16_t>{5, 6}));
}

TEST(WavFile, FilesWeCannotPlayAreRefusedWithAReason) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* reasonContains;
  };
  const std::vector<uint8_t> someData = {0, 0, 0, 0};
  // Six 16-bit channels get 12 bytes, one full frame, and 24-bit mono gets 3, so these cases fail
  // on the format and not on partial data; each case only needs its reason as a substring of the
  // problem.
  const Case cases[] = {
      {"IMA ADPCM", Riff(Bytes().Chunk("fmt ", FmtBody(0x11, 1, 22050, 4)).Chunk("data", someData).b), "compressed"},
      {"MS ADPCM", Riff(Bytes().Chunk("fmt ", FmtBody(2, 2, 22050, 4)).Chunk("data", someData).b), "compressed"},
      {"32-bit float", Riff(Bytes().Chunk("fmt ", FmtBody(3, 1, 44100, 32)).Chunk("data", someData).b),
       "compressed or non-PCM"},
      {"24-bit", PcmWav(1, 44100, 24, {0, 0, 0}), "24-bit"},
      {"six channels", PcmWav(6, 44100, 16, std::vector<uint8_t>(12)), "6 channels"},
      {"rate 0", PcmWav(1, 0, 16, someData), "sample rate 0"},
      {"no data chunk", Riff(Bytes().Chunk("fmt ", FmtBody(1, 1, 44100, 16)).b), "no sound data"},
      {"no format chunk", Riff(Bytes().Chunk("data", someData).b), "no format chunk"},
      {"short format chunk", Riff(Bytes().Chunk("fmt ", {1, 0, 1, 0}).Chunk("data", someData).b),
       "format chunk too short"},
      {"not RIFF", Bytes().Tag("OggS").U32(0).Tag("WAVE").b, "not a RIFF/WAVE file"},
      {"empty", {}, "not a RIFF/WAVE file"},
  };
  for (const Case& c : cases) {
    const WavParse parsed = ParseWav(c.bytes);
    EXPECT_FALSE(parsed.sound) << c.what;
    EXPECT_NE(parsed.problem.find(c.reasonContains), std::string::npos) << c.what << ": " << parsed.problem;
  }
}

TEST(WavFile, ReadingAFileGivesItsSoundOrOneLineNamingIt) {
  const std::string good = TempPath("good.wav");
  // Mono 8-bit 128 and 129 become 0 and 256 on each side, and a good file must print nothing.
  testing::WriteFile(good, PcmWav(1, 11025, 8, {128, 129}));
  ::testing::internal::CaptureStderr();
  const auto sound = ReadWavFile(good);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  ASSERT_TRUE(sound);
  EXPECT_EQ(sound->sampleRate, 11025);
  EXPECT_EQ(sound->samples, (std::vector<int16_t>{0, 0, 256, 256}));

  const std::string compressed = TempPath("adpcm.wav");
  testing::WriteFile(compressed, Riff(Bytes().Chunk("fmt ", FmtBody(2, 1, 22050, 4)).Chunk("data", {0, 0}).b));
  const std::string missing = TempPath("no_such_file.wav");
  // Removed first so the path surely does not exist, whatever an earlier run left behind.
  std::filesystem::remove(missing);
  // The temp folder itself, to check that a directory is refused as unopenable.
  const std::string folder = std::filesystem::temp_directory_path().string();
  // A FIFO nobody writes to: opening it for reading the usual way would wait for ever.
  const std::string fifo = TempPath("fifo.wav");
  std::filesystem::remove(fifo);
  // The test stops if the FIFO cannot be made, since the case would otherwise check only an absent
  // file.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);

  struct Case {
    std::string path;
    std::string line;
  };
  // Each failure must produce exactly one line with the program prefix, the path, the reason and
  // the silent-sound notice; /dev/zero, which never ends, is expected to be turned away with the
  // cannot-open line.
  const Case cases[] = {
      {compressed, "tolvek: " + compressed +
                       ": compressed or non-PCM sound (format tag 2); only plain PCM is played; "
                       "that sound stays silent\n"},
      {missing, "tolvek: " + missing + ": cannot open the file; that sound stays silent\n"},
      {folder, "tolvek: " + folder + ": cannot open the file; that sound stays silent\n"},
      {fifo, "tolvek: " + fifo + ": cannot open the file; that sound stays silent\n"},
      {"/dev/zero", "tolvek: /dev/zero: cannot open the file; that sound stays silent\n"},
  };
  for (const Case& c : cases) {
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(ReadWavFile(c.path)) << c.path;
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.line);
  }
  // The missing path was never created and the folder is shared, so only these three are removed.
  std::filesystem::remove(good);
  std::filesystem::remove(compressed);
  std::filesystem::remove(fifo);
}

}  // namespace
}  // namespace tolvek
