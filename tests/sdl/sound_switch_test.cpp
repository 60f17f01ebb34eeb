// The M key and the resting sound device, heard through SDL's disk audio driver, which writes
// what the device plays to a file at the pace of a real device.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "media/media_devices.h"
#include "media/wav_file.h"
#include "sdl/letterbox.h"
#include "sdl/sdl_audio.h"
#include "sdl/sdl_input_router.h"
#include "tests/support/form_rig.h"

namespace tolvek {
namespace {

using namespace std::chrono_literals;

std::string OurSound(const std::string& backslashName) {
  return std::string(TOLVEK_SOURCE_DIR) + "/assets/game/" + backslashName.substr(1);
}

// The disk driver's output file, removed afterwards; the dummy driver is put back.
class DiskAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = std::filesystem::temp_directory_path() / ("tolvek_" + std::to_string(::getpid()) + "_sound_switch.raw");
    std::filesystem::remove(file_);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
  }
  void TearDown() override {
    std::filesystem::remove(file_);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }

  uintmax_t Written() const {
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(file_, ec);
    return ec ? 0 : size;
  }
  // Waits until the device has played at least `seconds` more and then rests: its output stops
  // growing, as it pulls nothing between sounds (generously: this is about what is heard, not
  // how fast). False when it never rested.
  bool PlayOut(double seconds) const {
    const uintmax_t atLeast = Written() + static_cast<uintmax_t>(seconds * 44100) * 4;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    uintmax_t last = Written();
    auto lastGrew = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(5ms);
      const uintmax_t now = Written();
      if (now != last) {
        last = now;
        lastGrew = std::chrono::steady_clock::now();
      } else if (now >= atLeast && std::chrono::steady_clock::now() - lastGrew > 250ms) {
        return true;
      }
    }
    return false;
  }
  std::vector<int16_t> Samples() const {
    std::ifstream in(file_, std::ios::binary);
    std::vector<int16_t> s(Written() / 2);
    in.read(reinterpret_cast<char*>(s.data()), static_cast<std::streamsize>(s.size() * 2));
    return s;
  }

  std::filesystem::path file_;
};

// Where sound is heard in the output: stretches of frames that are not silent, split by at
// least `gap` silent frames.
struct Stretch {
  size_t start = 0;
  size_t frames = 0;
};

// Between two cues played out one after the other the device's output is silent for at least
// the rest of the first one's last block and its sound's own silent end: 346 frames or more for
// our sounds. Inside a sound no silence lasts longer than 22 frames (84 slowed to 11,500 Hz).
constexpr size_t kGapBetweenCues = 200;

std::vector<Stretch> Stretches(const std::vector<int16_t>& s, size_t gap = 2000) {
  std::vector<Stretch> found;
  size_t quiet = gap + 1;
  for (size_t f = 0; f < s.size() / 2; ++f) {
    if (s[2 * f] == 0 && s[2 * f + 1] == 0) {
      ++quiet;
      continue;
    }
    if (quiet > gap) found.push_back(Stretch{f, 0});
    quiet = 0;
    found.back().frames = f - found.back().start + 1;
  }
  return found;
}

// The first and last frames of a sound file that are not silent.
std::pair<size_t, size_t> SoundingSpan(const char* name) {
  const auto sound = ReadWavFile(std::string(TOLVEK_SOURCE_DIR) + "/assets/game/" + name);
  const auto& v = sound->samples;
  size_t first = SIZE_MAX, last = 0;
  for (size_t f = 0; f < v.size() / 2; ++f) {
    if (v[2 * f] == 0 && v[2 * f + 1] == 0) continue;
    if (first == SIZE_MAX) first = f;
    last = f;
  }
  return {first, last};
}

SDL_Event KeyDown(SDL_Keycode key) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  e.key.keysym.mod = KMOD_NONE;
  return e;
}

// The M key pressed on the real game window (SDL's key event through our router to Form1)
// silences what the device plays, and a second M brings it back.
TEST_F(DiskAudio, TheMKeySilencesTheOutputAndASecondMBringsItBack) {
  SdlAudio audio;
  MediaDevices media(&audio);
  media.SetUpSound(OurSound);
  ASSERT_TRUE(audio.IsOpen());

  testing::FormRig rig;
  Form1 form(Form1Devices{.text = &rig.text,
                          .images = rig.images,
                          .clipboard = rig.clipboard,
                          .clock = rig.clock,
                          .keys = rig.keys,
                          .cues = media.Cues(),
                          .timers = rig.timers,
                          .media = rig.media,
                          .folder = rig.folder.Path(),
                          .endNow = [] {},
                          .random = &rig.random,
                          .sound = &media.Sound()});
  SdlInputRouter router;
  const Letterbox box(640, 480, 640, 480);
  auto press = [&](SDL_Keycode key) { router.Route(KeyDown(key), form.window(), box); };

  // Each cue is played out before the next. The device pulls nothing between sounds, so each
  // cue's output starts on a fresh block right after the last one's: the sounds are told apart
  // by the silence between them (the end of a sound's last block), longer than any inside one.
  SoundCues& cues = media.Cues();
  cues.Hit(0, 0);
  ASSERT_TRUE(PlayOut(0.1));
  press(SDLK_m);
  EXPECT_TRUE(media.Sound().Muted());
  cues.Miss(2);
  ASSERT_TRUE(PlayOut(0.1));
  cues.LevelUp();
  ASSERT_TRUE(PlayOut(0.3));
  press(SDLK_m);
  EXPECT_FALSE(media.Sound().Muted());
  cues.Hit(1, 0);
  ASSERT_TRUE(PlayOut(0.1));
  press(SDLK_n);  // another letter leaves the sound as it is
  EXPECT_FALSE(media.Sound().Muted());
  cues.Miss(3);
  ASSERT_TRUE(PlayOut(0.1));
  media.Release();

  const std::vector<Stretch> heard = Stretches(Samples(), kGapBetweenCues);
  const auto hit = SoundingSpan("SE03.wav");
  const auto miss = SoundingSpan("cho.wav");
  const auto levelUp = SoundingSpan("levelup.wav");
  ASSERT_EQ(heard.size(), 3u) << "the hit, then nothing while muted, then the hit and the miss";
  EXPECT_NEAR(static_cast<double>(heard[0].frames), static_cast<double>(hit.second - hit.first + 1), 5);
  EXPECT_NEAR(static_cast<double>(heard[1].frames), static_cast<double>(hit.second - hit.first + 1), 5);
  EXPECT_NEAR(static_cast<double>(heard[2].frames), static_cast<double>(miss.second - miss.first + 1), 5);
  // Muted, the miss and the level-up moved on as if heard: the device played them through, in
  // silence, between the two hits.
  EXPECT_GE(heard[1].start - heard[0].start, hit.second + miss.second + levelUp.second)
      << "the muted miss and level-up were not played through";
}

// Outside a game the device closes once the last sound has played out, and a cue given while
// it rests opens it again and is heard whole from its first frame. (The disk driver starts a
// fresh file for every opening, so the file holds what the reopened device played.)
TEST_F(DiskAudio, TheRestingDeviceReopensForACueAndPlaysItFromItsStart) {
  SdlAudio audio;
  MediaDevices media(&audio);
  TimerSet timers;
  const auto t0 = std::chrono::steady_clock::now();
  auto nowMs = [&] {
    return static_cast<int32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count());
  };
  auto runUntilClosed = [&] {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (audio.IsOpen() && std::chrono::steady_clock::now() < deadline) {
      timers.FireDue(nowMs());
      std::this_thread::sleep_for(10ms);
    }
    return !audio.IsOpen();
  };
  timers.FireDue(nowMs());
  media.CloseSoundWhenIdle(timers);
  media.SetUpSound(OurSound);
  ASSERT_TRUE(audio.IsOpen());
  ASSERT_TRUE(runUntilClosed()) << "idle after start-up";
  EXPECT_FALSE(timers.NextDue(nowMs()).has_value()) << "nothing is left to wake the idle program";

  media.Cues().Hit(0, 0);
  ASSERT_TRUE(audio.IsOpen()) << "the cue opened the device";
  ASSERT_TRUE(runUntilClosed()) << "it rests again after the hit";
  const std::vector<Stretch> heard = Stretches(Samples());
  const auto hit = SoundingSpan("SE03.wav");
  ASSERT_EQ(heard.size(), 1u);
  // SDL starts a device paused and its thread may write one block of silence before we let it
  // run: the sound starts at the device's first frame, or one block (11.6 ms) later at most.
  EXPECT_GE(heard[0].start, hit.first);
  EXPECT_LE(heard[0].start, hit.first + SdlAudio::kBufferFrames) << "the fresh device plays the sound at once";
  EXPECT_EQ(heard[0].frames, hit.second - hit.first + 1) << "heard to its last frame";

  // A game: the device opens at F1 and stays through the game's silences.
  media.Sound().GameStarting();
  EXPECT_TRUE(audio.IsOpen());
  for (int i = 0; i < 60; ++i) {
    timers.FireDue(nowMs());
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_TRUE(audio.IsOpen());
  media.Cues().End();
  media.Sound().GameOver();
  ASSERT_TRUE(runUntilClosed()) << "it rests after the game";
  media.Release();
}

}  // namespace
}  // namespace tolvek
