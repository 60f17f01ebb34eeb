#pragma once
// Reading the game's sound files: RIFF/WAVE with plain PCM samples, 8 or 16 bits, mono or
// stereo, at any rate. Everything comes out as 16-bit stereo at the file's own rate, which is
// what the mixer plays; compressed formats are refused.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvek {

struct WavSound {
  int32_t sampleRate = 0;
  std::vector<int16_t> samples;  // interleaved left, right

  size_t FrameCount() const { return samples.size() / 2; }
};

// The sound in the bytes of a WAV file, or the reason it cannot be played.
struct WavParse {
  std::optional<WavSound> sound;
  std::string problem;  // empty when `sound` is set
};
WavParse ParseWav(const std::vector<uint8_t>& bytes);

// Reads a WAV file. On failure: nullopt and one stderr line
// "tolvek: <path>: <reason>; that sound stays silent".
std::optional<WavSound> ReadWavFile(const std::string& path);

}  // namespace tolvek
