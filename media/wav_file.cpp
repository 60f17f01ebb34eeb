#include "media/wav_file.h"

#include "platform/data_file.h"
#include "platform/error_line.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace tolvek {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;  // the subformat GUID then says what it holds

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

struct Format {
  uint16_t tag = 0;
  uint16_t channels = 0;
  uint32_t sampleRate = 0;
  uint16_t bitsPerSample = 0;
};

WavParse Fail(std::string problem) { return WavParse{std::nullopt, std::move(problem)}; }

std::string FormatProblem(const Format& f) {
  if (f.tag != kFormatPcm) {
    return "compressed or non-PCM sound (format tag " + std::to_string(f.tag) + "); only plain PCM is played";
  }
  if (f.channels != 1 && f.channels != 2) {
    return std::to_string(f.channels) + " channels; only mono and stereo are played";
  }
  if (f.bitsPerSample != 8 && f.bitsPerSample != 16) {
    return std::to_string(f.bitsPerSample) + "-bit samples; only 8 and 16 bits are played";
  }
  if (f.sampleRate == 0 || f.sampleRate > 1000000) {
    return "sample rate " + std::to_string(f.sampleRate) + " is not usable";
  }
  return {};
}

}  // namespace

WavParse ParseWav(const std::vector<uint8_t>& bytes) {
  const size_t size = bytes.size();
  const uint8_t* data = bytes.data();
  if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
    return Fail("not a RIFF/WAVE file");
  }

  std::optional<Format> format;
  const uint8_t* sampleBytes = nullptr;
  size_t sampleByteCount = 0;
  bool haveData = false;

  // Chunks follow one another, each padded to an even length; unknown ones are skipped.
  // A chunk claiming more than the file holds keeps what is there (some writers leave the
  // size of a streamed data chunk unfilled).
  size_t at = 12;
  while (at + 8 <= size) {
    const uint8_t* id = data + at;
    const size_t declared = Le32(data + at + 4);
    const size_t body = at + 8;
    const size_t length = std::min(declared, size - body);
    if (std::memcmp(id, "fmt ", 4) == 0) {
      if (length < 16) return Fail("format chunk too short");
      const uint8_t* f = data + body;
      Format fmt{Le16(f), Le16(f + 2), Le32(f + 4), Le16(f + 14)};
      if (fmt.tag == kFormatExtensible) {
        // The extension: size (2), valid bits (2), channel mask (4), subformat GUID (16)
        // whose first two bytes are the real format tag.
        if (length < 40) return Fail("extensible format chunk too short");
        fmt.tag = Le16(f + 24);
      }
      format = fmt;
    } else if (std::memcmp(id, "data", 4) == 0 && !haveData) {
      sampleBytes = data + body;
      sampleByteCount = length;
      haveData = true;
    }
    if (declared > size - body) break;
    at = body + declared + (declared & 1);
  }

  if (!format) return Fail("no format chunk");
  if (std::string problem = FormatProblem(*format); !problem.empty()) return Fail(problem);
  if (!haveData) return Fail("no sound data");

  const size_t bytesPerSample = format->bitsPerSample / 8;
  const size_t frameBytes = bytesPerSample * format->channels;
  const size_t frames = sampleByteCount / frameBytes;

  WavSound sound;
  sound.sampleRate = static_cast<int32_t>(format->sampleRate);
  sound.samples.resize(frames * 2);
  for (size_t i = 0; i < frames; ++i) {
    const uint8_t* frame = sampleBytes + i * frameBytes;
    int16_t channel[2] = {0, 0};
    for (size_t c = 0; c < format->channels; ++c) {
      const uint8_t* s = frame + c * bytesPerSample;
      // 8-bit samples are unsigned around 128; 16-bit ones signed little-endian.
      channel[c] = bytesPerSample == 1 ? static_cast<int16_t>((s[0] - 128) * 256) : static_cast<int16_t>(Le16(s));
    }
    sound.samples[2 * i] = channel[0];
    sound.samples[2 * i + 1] = format->channels == 2 ? channel[1] : channel[0];
  }
  return WavParse{std::move(sound), {}};
}

// Mended [missing-files]: a missing or damaged sound is one stderr line and stays silent.
std::optional<WavSound> ReadWavFile(const std::string& path) {
  // Mended [odd-data-files]: the file is checked to be a regular file before it is read, so a FIFO in its
  // place no longer hangs start-up.
  std::string why;
  const std::optional<std::vector<uint8_t>> read = ReadDataFile(path, why);
  if (!read) {
    Complain(path, "cannot open the file; that sound stays silent");
    return std::nullopt;
  }
  const std::vector<uint8_t>& bytes = *read;
  WavParse parsed = ParseWav(bytes);
  if (!parsed.sound) {
    Complain(path, parsed.problem + "; that sound stays silent");
  }
  return std::move(parsed.sound);
}

}  // namespace tolvek
