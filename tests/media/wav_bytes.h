#pragma once
// Builds WAV files byte by byte for the tests, independently of the reader under test.
#include <unistd.h>
#include <cstdint>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tolvek::testing {

struct Bytes {
  std::vector<uint8_t> b;
  Bytes& Tag(const char* four) {
    b.insert(b.end(), four, four + 4);
    return *this;
  }
  Bytes& U16(uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
    return *this;
  }
  Bytes& U32(uint32_t v) {
    U16(static_cast<uint16_t>(v));
    return U16(static_cast<uint16_t>(v >> 16));
  }
  Bytes& Raw(const std::vector<uint8_t>& more) {
    b.insert(b.end(), more.begin(), more.end());
    return *this;
  }
  Bytes& Chunk(const char* id, const std::vector<uint8_t>& body) {
    Tag(id).U32(static_cast<uint32_t>(body.size())).Raw(body);
    if (body.size() % 2) b.push_back(0);  // chunks are padded to an even length
    return *this;
  }
};

inline std::vector<uint8_t> FmtBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
  const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
  return Bytes().U16(tag).U16(channels).U32(rate).U32(rate * align).U16(align).U16(bits).b;
}

// RIFF/WAVE around the given chunks (already built with Bytes::Chunk).
inline std::vector<uint8_t> Riff(const std::vector<uint8_t>& chunks) {
  return Bytes().Tag("RIFF").U32(static_cast<uint32_t>(4 + chunks.size())).Tag("WAVE").Raw(chunks).b;
}

inline std::vector<uint8_t> PcmWav(uint16_t channels, uint32_t rate, uint16_t bits, const std::vector<uint8_t>& data) {
  return Riff(Bytes().Chunk("fmt ", FmtBody(1, channels, rate, bits)).Chunk("data", data).b);
}

// 16-bit stereo at `rate` holding these frames (left, right pairs).
inline std::vector<uint8_t> Stereo16(uint32_t rate, const std::vector<int16_t>& interleaved) {
  Bytes data;
  for (int16_t s : interleaved) data.U16(static_cast<uint16_t>(s));
  return PcmWav(2, rate, 16, data.b);
}

// A name in the temp folder that no other test program running at the same time uses.
inline std::filesystem::path TempPath(const std::string& name) {
  return std::filesystem::temp_directory_path() / ("tolvek_" + std::to_string(::getpid()) + "_" + name);
}

inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace tolvek::testing
