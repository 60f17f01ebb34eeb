// Our three sound files as the player hears them: the format the sound device expects, short,
// no click at either end, and loud enough without clipping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "media/wav_file.h"

namespace tolvek {
namespace {

TEST(GameSounds, AreShortCleanStereoAt44100) {
  struct Case {
    const char* file;
    double minSeconds;
    double maxSeconds;
  };
  const Case cases[] = {
      {"SE03.wav", 0.15, 0.25},
      {"cho.wav", 0.15, 0.3},
      {"levelup.wav", 0.5, 0.7},
  };
  for (const Case& c : cases) {
    const std::string path = std::string(TOLVEK_SOURCE_DIR) + "/assets/game/" + c.file;
    const auto sound = ReadWavFile(path);
    ASSERT_TRUE(sound) << path;
    EXPECT_EQ(sound->sampleRate, 44100) << c.file;
    const double seconds = static_cast<double>(sound->FrameCount()) / 44100.0;
    EXPECT_GE(seconds, c.minSeconds) << c.file;
    EXPECT_LE(seconds, c.maxSeconds) << c.file;

    const auto& s = sound->samples;
    // Starts and ends on silence, and the first and last few milliseconds stay quiet.
    EXPECT_EQ(s.front(), 0) << c.file;
    EXPECT_EQ(s.back(), 0) << c.file;
    const size_t edge = 2 * 44;  // 1 ms of stereo samples
    for (size_t i = 0; i < edge; ++i) {
      EXPECT_LT(std::abs(s[i]), 8000) << c.file << " fade-in at sample " << i;
      EXPECT_LT(std::abs(s[s.size() - 1 - i]), 2000) << c.file << " fade-out at sample " << i;
    }
    int peak = 0;
    for (int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
    const double peakDb = 20.0 * std::log10(peak / 32768.0);
    EXPECT_NEAR(peakDb, -3.0, 0.5) << c.file;
  }
}

}  // namespace
}  // namespace tolvek
