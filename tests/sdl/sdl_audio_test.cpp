#include "sdl/sdl_audio.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "media/media_devices.h"
#include "media/mixer.h"
#include "media/wav_file.h"

namespace tolvek {
namespace {

using namespace std::chrono_literals;

// Counts how it is pulled, and fills with a steady tone level so the output is recognisable.
class CountingRenderer : public AudioRenderer {
 public:
  void Render(int16_t* out, int frames) override {
    for (int i = 0; i < 2 * frames; ++i) out[i] = 1000;
    largest = std::max(largest.load(), frames);
    calls.fetch_add(1);
  }
  std::atomic<int> calls{0};
  std::atomic<int> largest{0};
};

// Waits (generously: this is about whether it happens, not how fast) for `done`.
template <typename Done>
bool WaitFor(Done done) {
  const auto until = std::chrono::steady_clock::now() + 10s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

TEST(SdlAudio, PullsTheRendererInSmallBlocksUntilClosed) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  CountingRenderer renderer;
  SdlAudio audio;
  ASSERT_TRUE(audio.Open(renderer));
  EXPECT_TRUE(audio.IsOpen());
  EXPECT_TRUE(WaitFor([&] { return renderer.calls.load() >= 3; }));
  EXPECT_GT(renderer.largest.load(), 0);
  EXPECT_LE(renderer.largest.load(), 1024) << "a hit must be heard within a frame or two";
  audio.Close();
  EXPECT_FALSE(audio.IsOpen());
  const int afterClose = renderer.calls.load();
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(renderer.calls.load(), afterClose) << "nothing is pulled once closed";

  ASSERT_TRUE(audio.Open(renderer)) << "it can be opened again after closing";
  EXPECT_TRUE(WaitFor([&] { return renderer.calls.load() > afterClose; }));
}

// The mixer as the device pulls it: every pull counted with its size.
class CountedMixer : public AudioRenderer {
 public:
  explicit CountedMixer(Mixer& mixer) : mixer_(mixer) {}
  void Render(int16_t* out, int frames) override {
    mixer_.Render(out, frames);
    largest = std::max(largest.load(), frames);
    calls.fetch_add(1);
  }
  void WaitForSound() override { mixer_.WaitForSound(); }
  void StopWaiting() override { mixer_.StopWaiting(); }
  void AllowWaiting() override { mixer_.AllowWaiting(); }
  std::atomic<int> calls{0};
  std::atomic<int> largest{0};

 private:
  Mixer& mixer_;
};

// The device's thread pulls blocks of kBufferFrames only while a buffer plays: before the
// first sound and after the last it sleeps in the mixer, and the device still closes then.
TEST(SdlAudio, TheDevicePullsOnlyWhileSomethingSounds) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Mixer mixer;
  WavSound tenth{44100, std::vector<int16_t>(2 * 4410, 1000)};  // 0.1 s
  mixer.Load(0, tenth);
  CountedMixer pulled(mixer);
  SdlAudio audio;
  for (int opening = 0; opening < 2; ++opening) {
    ASSERT_TRUE(audio.Open(pulled)) << opening;
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(pulled.calls.load(), 0) << opening << ": silence was pulled before any sound";
    mixer.Voices(0).SetCurrentPosition(0);
    mixer.Voices(0).Play(0);
    EXPECT_TRUE(WaitFor([&] { return !mixer.IsPlaying(0); })) << opening;
    const int whileSounding = pulled.calls.load();
    // 4410 frames: as many whole blocks as hold them, or one more if the first came late into one.
    const int blocks = (4410 + SdlAudio::kBufferFrames - 1) / SdlAudio::kBufferFrames;
    EXPECT_GE(whileSounding, blocks) << opening;
    EXPECT_LE(whileSounding, blocks + 1) << opening;
    EXPECT_EQ(pulled.largest.load(), SdlAudio::kBufferFrames) << opening;
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(pulled.calls.load(), whileSounding) << opening << ": silence was pulled after the sound";
    audio.Close();  // while the device's thread waits for a sound
    EXPECT_FALSE(audio.IsOpen());
    pulled.calls = 0;
  }
}

TEST(SdlAudio, WithoutADeviceTheGamePlaysSilentlyAfterOneLine) {
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  CountingRenderer renderer;
  SdlAudio audio;
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(audio.Open(renderer));
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.rfind("tolvek: sound: ", 0), 0u) << err;
  EXPECT_NE(err.find("; the game plays silently\n"), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_FALSE(audio.IsOpen());

  // The media objects carry on with the failed device: every cue is accepted.
  MediaDevices media(&audio);
  ::testing::internal::CaptureStderr();
  media.SetUpSound(
      [](const std::string& name) { return std::string(TOLVEK_SOURCE_DIR) + "/assets/game/" + name.substr(1); });
  // The same failure again: no second line.
  EXPECT_EQ(::testing::internal::GetCapturedStderr().find("the game plays silently"), std::string::npos);
  media.Cues().Hit(0, 5000);
  media.Cues().Miss(3);
  media.Cues().End();
  media.Release();
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// A stretch of sound in the recorded output: where it starts, how long it sounds and the
// loudest sample on each side.
struct Stretch {
  size_t start = 0;
  size_t frames = 0;
  int peakLeft = 0;
  int peakRight = 0;
};

// The stretches split by more than `gap` silent frames.
std::vector<Stretch> Stretches(const std::vector<int16_t>& s, size_t gap) {
  std::vector<Stretch> found;
  size_t quiet = 0;
  for (size_t f = 0; f < s.size() / 2; ++f) {
    const int l = std::abs(s[2 * f]);
    const int r = std::abs(s[2 * f + 1]);
    if (l == 0 && r == 0) {
      ++quiet;
      continue;
    }
    if (found.empty() || quiet > gap) found.push_back(Stretch{f, 0, 0, 0});
    quiet = 0;
    Stretch& st = found.back();
    st.frames = f - st.start + 1;
    st.peakLeft = std::max(st.peakLeft, l);
    st.peakRight = std::max(st.peakRight, r);
  }
  return found;
}

TEST(SdlAudio, OurCuesReachTheDeviceWithTheirPansAndRates) {
  // SDL's disk driver writes what it is given to a file at the pace of a real device.
  const auto file =
      std::filesystem::temp_directory_path() / ("tolvek_" + std::to_string(::getpid()) + "_disk_audio.raw");
  std::filesystem::remove(file);
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);

  SdlAudio audio;
  MediaDevices media(&audio);
  media.SetUpSound(
      [](const std::string& name) { return std::string(TOLVEK_SOURCE_DIR) + "/assets/game/" + name.substr(1); });
  ASSERT_TRUE(audio.IsOpen());

  // Each cue is played out before the next. The device pulls nothing between sounds, so each
  // cue's output starts on a fresh block right after the last one's: the sounds are told apart
  // by the silence between them (the end of a sound's last block: 346 frames or more for our
  // sounds), longer than any inside one (22 frames, 84 slowed to 11,500 Hz).
  auto playOut = [&](double seconds) {
    auto written = [&] {
      std::error_code e;
      const uintmax_t size = std::filesystem::file_size(file, e);
      return e ? uintmax_t{0} : size;
    };
    const uintmax_t atLeast = written() + static_cast<uintmax_t>(seconds * 44100) * 4;
    uintmax_t last = written();
    auto lastGrew = std::chrono::steady_clock::now();
    return WaitFor([&] {
      const uintmax_t now = written();
      if (now != last) {
        last = now;
        lastGrew = std::chrono::steady_clock::now();
        return false;
      }
      return now >= atLeast && std::chrono::steady_clock::now() - lastGrew > 250ms;
    });
  };
  SoundCues& cues = media.Cues();
  cues.Hit(0, 5000);  // hole 3, 6 or 9: right column
  ASSERT_TRUE(playOut(0.1));
  cues.Hit(1, -5000);  // left column
  ASSERT_TRUE(playOut(0.1));
  cues.Miss(2);
  ASSERT_TRUE(playOut(0.1));
  cues.LevelUp();
  ASSERT_TRUE(playOut(0.3));
  cues.End();
  ASSERT_TRUE(playOut(0.5));
  media.Release();
  EXPECT_FALSE(audio.IsOpen());
  setenv("SDL_AUDIODRIVER", "dummy", 1);

  std::ifstream in(file, std::ios::binary);
  std::vector<int16_t> samples(std::filesystem::file_size(file) / 2);
  in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
  std::filesystem::remove(file);

  const std::vector<Stretch> heard = Stretches(samples, 200);
  ASSERT_EQ(heard.size(), 5u);
  // Each file sounds from its first to its last sample that is not zero.
  auto soundingFrames = [](const char* file) {
    const auto sound = ReadWavFile(std::string(TOLVEK_SOURCE_DIR) + "/assets/game/" + file);
    const auto& v = sound->samples;
    size_t first = 0, last = 0;
    for (size_t f = 0; f < v.size() / 2; ++f) {
      if (v[2 * f] == 0 && v[2 * f + 1] == 0) continue;
      if (last == 0) first = f;
      last = f;
    }
    return static_cast<double>(last - first + 1);
  };
  const double hit = soundingFrames("SE03.wav");
  const int peak = 23197;                  // our sounds peak at -3 dBFS
  const int fiftyDbDown = peak / 316 + 1;  // a side lowered by 50 dB
  struct Expect {
    const char* what;
    double frames;  // how long it sounds on the device
    int left;
    int right;
    int tolerance;  // played slower, the peak falls between two samples
  };
  const Expect expected[] = {
      {"hit, right column", hit, fiftyDbDown, peak, 2},
      {"hit, left column", hit, peak, fiftyDbDown, 2},
      {"miss", soundingFrames("cho.wav"), peak, peak, 2},
      {"level up", soundingFrames("levelup.wav"), peak, peak, 2},
      {"game end at 11500", hit * 44100 / 11500, peak, peak, peak / 100},
  };
  for (size_t i = 0; i < 5; ++i) {
    const Expect& e = expected[i];
    EXPECT_NEAR(static_cast<double>(heard[i].frames), e.frames, 5) << e.what;
    EXPECT_NEAR(heard[i].peakLeft, e.left, e.tolerance) << e.what;
    EXPECT_NEAR(heard[i].peakRight, e.right, e.tolerance) << e.what;
  }
}

}  // namespace
}  // namespace tolvek
