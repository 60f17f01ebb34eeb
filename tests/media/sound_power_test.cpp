#include "media/sound_power.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "media/media_devices.h"
#include "platform/timer.h"

namespace tolvek {
namespace {

// A device that records its opening and closing and is pulled by the test, as the audio
// thread would pull it, only while it is open.
class PulledOutput : public AudioOutput {
 public:
  bool Open(AudioRenderer& r) override {
    log.push_back("open");
    if (failOpens > 0) {
      --failOpens;
      return false;
    }
    renderer = &r;
    if (pullOnOpen > 0) {
      // A real device's thread may pull its first block at once, before Open returns.
      firstBlock.assign(2 * static_cast<size_t>(pullOnOpen), 0);
      r.Render(firstBlock.data(), pullOnOpen);
    }
    return true;
  }
  void Close() override {
    log.push_back("close");
    renderer = nullptr;
  }
  // What the device plays next: `frames` stereo frames, or nothing while it is closed.
  std::vector<int16_t> Pull(int frames) {
    if (renderer == nullptr) return {};
    std::vector<int16_t> out(2 * static_cast<size_t>(frames));
    renderer->Render(out.data(), frames);
    return out;
  }
  std::vector<std::string> log;
  AudioRenderer* renderer = nullptr;
  int failOpens = 0;
  int pullOnOpen = 0;
  std::vector<int16_t> firstBlock;
};

WavSound Ramp(int frames) {
  WavSound s;
  s.sampleRate = 44100;
  for (int i = 0; i < frames; ++i) {
    s.samples.push_back(static_cast<int16_t>(1000 + i));
    s.samples.push_back(static_cast<int16_t>(1000 + i));
  }
  return s;
}

// The mixer, the power keeper and the event loop's timers on a clock the test moves: each
// 10 ms step lets due timers fire, and the device (when open) plays 441 frames.
struct Rig {
  Mixer mixer;
  PulledOutput device;
  SoundPower power{mixer, &device};
  TimerSet timers;
  int32_t now = 5000;
  std::vector<int16_t> heard;  // everything the device played, in order

  Rig() {
    mixer.Load(0, Ramp(4410));  // 100 ms
    timers.FireDue(now);
  }
  void Run(int32_t ms) {
    for (int32_t t = 0; t < ms; t += 10) {
      now += 10;
      timers.FireDue(now);
      const std::vector<int16_t> out = device.Pull(441);
      heard.insert(heard.end(), out.begin(), out.end());
    }
  }
  // Runs until the device closes; how long that took, or -1 if it was still open after `limitMs`.
  int32_t MsUntilClosed(int32_t limitMs) {
    for (int32_t spent = 0; spent <= limitMs; spent += 10) {
      if (!power.DeviceOpen()) return spent;
      Run(10);
    }
    return -1;
  }
  bool TimerRunning() { return timers.NextDue(now).has_value(); }
  void Restart0() {
    Voice& v = mixer.Voices(0);
    v.Stop();
    v.SetCurrentPosition(0);
    v.Play(0);
  }
};

constexpr int32_t kRestMs = SoundPower::kCheckIntervalMs * SoundPower::kSilentChecksBeforeClose;

TEST(SoundPower, OutsideAGameTheDeviceClosesOnceTheLastSoundHasPlayedOut) {
  Rig r;
  r.power.CloseWhenIdle(r.timers);
  ASSERT_TRUE(r.power.Open());
  // With nothing to play it rests after the silent checks, and then nothing is left to wake.
  const int32_t idle = r.MsUntilClosed(5000);
  EXPECT_GE(idle, kRestMs - SoundPower::kCheckIntervalMs);
  EXPECT_LE(idle, kRestMs + SoundPower::kCheckIntervalMs);
  EXPECT_EQ(r.device.log, (std::vector<std::string>{"open", "close"}));
  EXPECT_FALSE(r.TimerRunning()) << "no timer keeps the idle program waking";

  // A sound of 100 ms: the device stays while it plays and rests the silent checks after it.
  r.power.Wake();
  r.Restart0();
  ASSERT_TRUE(r.power.DeviceOpen());
  const int32_t withSound = r.MsUntilClosed(5000);
  EXPECT_GE(withSound, 100 + kRestMs - SoundPower::kCheckIntervalMs);
  EXPECT_LE(withSound, 100 + kRestMs + SoundPower::kCheckIntervalMs);
  EXPECT_FALSE(r.TimerRunning());
}

TEST(SoundPower, AGameKeepsTheDeviceOpenThroughItsSilencesUntilItIsOver) {
  Rig r;
  r.power.CloseWhenIdle(r.timers);
  ASSERT_TRUE(r.power.Open());
  ASSERT_GE(r.MsUntilClosed(5000), 0);

  r.power.GameStarting();  // F1: open before the countdown ends
  EXPECT_TRUE(r.power.DeviceOpen());
  EXPECT_FALSE(r.TimerRunning()) << "nothing but the game's own timers runs during a game";
  r.Run(60000);  // a whole game without a key pressed
  EXPECT_TRUE(r.power.DeviceOpen());

  r.power.GameStarting();  // F1 again in the middle of a game changes nothing
  r.Restart0();            // the end cue
  r.power.GameOver();
  const int32_t after = r.MsUntilClosed(5000);
  EXPECT_GE(after, 100 + kRestMs - SoundPower::kCheckIntervalMs);
  EXPECT_LE(after, 100 + kRestMs + SoundPower::kCheckIntervalMs);
  EXPECT_EQ(r.device.log, (std::vector<std::string>{"open", "close", "open", "close"}));
}

TEST(SoundPower, APauseSilencesAtOnceAndLetsTheDeviceRestUntilTheGameGoesOn) {
  Rig r;
  r.power.CloseWhenIdle(r.timers);
  r.power.GameStarting();
  r.Restart0();  // a 100 ms sound, paused 20 ms in
  r.Run(20);
  r.power.GamePaused();
  EXPECT_FALSE(r.mixer.AnyPlaying()) << "the sound stops with the pause";
  const int32_t rested = r.MsUntilClosed(5000);
  EXPECT_GE(rested, kRestMs - SoundPower::kCheckIntervalMs);
  EXPECT_LE(rested, kRestMs + SoundPower::kCheckIntervalMs);
  EXPECT_FALSE(r.TimerRunning()) << "a paused game leaves the program asleep";
  r.power.GameStarting();  // going on
  EXPECT_TRUE(r.power.DeviceOpen());
  EXPECT_EQ(r.device.log, (std::vector<std::string>{"open", "close", "open"}));
}

// Each cue wakes the resting device before it touches its buffer, so the fresh device plays
// exactly what a device open all along would have played from the cue on: the sound from its
// first frame to its last, at the cue's pan and rate.
TEST(SoundPower, ACueWhileTheDeviceRestsIsHeardWholeFromItsFirstFrame) {
  struct Case {
    const char* what;
    void (*cue)(SoundCues&);
  };
  const Case cases[] = {
      {"hit, left column", [](SoundCues& c) { c.Hit(1, -5000); }},
      {"miss", [](SoundCues& c) { c.Miss(3); }},
      {"level up", [](SoundCues& c) { c.LevelUp(); }},
      {"game end", [](SoundCues& c) { c.End(); }},
  };
  const ProgramFileLookup ourSounds = [](const std::string& name) {
    return std::string(TOLVEK_SOURCE_DIR) + "/assets/game/" + name.substr(1);
  };
  constexpr int kFrames = 44100 * 2;  // longer than any of our sounds, even at the end cue's rate
  for (const Case& c : cases) {
    PulledOutput alwaysOpen;
    MediaDevices reference(&alwaysOpen);
    reference.SetUpSound(ourSounds);
    c.cue(reference.Cues());
    const std::vector<int16_t> expected = alwaysOpen.Pull(kFrames);

    PulledOutput device;
    device.pullOnOpen = 512;
    MediaDevices media(&device);
    TimerSet timers;
    int32_t now = 100;
    timers.FireDue(now);
    media.CloseSoundWhenIdle(timers);
    media.SetUpSound(ourSounds);
    for (int spent = 0; spent < 2000 && media.SoundDeviceOpen(); spent += 10) timers.FireDue(now += 10);
    ASSERT_FALSE(media.SoundDeviceOpen()) << c.what;

    c.cue(media.Cues());
    ASSERT_TRUE(media.SoundDeviceOpen()) << c.what;
    std::vector<int16_t> out = device.firstBlock;
    const std::vector<int16_t> rest = device.Pull(kFrames - 512);
    out.insert(out.end(), rest.begin(), rest.end());
    EXPECT_NE(std::count(expected.begin(), expected.end(), int16_t{0}), static_cast<long>(expected.size()))
        << c.what << ": the reference must sound";
    EXPECT_EQ(out, expected) << c.what;
    EXPECT_EQ(device.log, (std::vector<std::string>{"open", "close", "open"})) << c.what;
  }
}

// A device that fails to open again at a game start: that game's sounds do not ask again (no
// retry at every hit), but the next game start does, and its sounds are heard.
TEST(SoundPower, ADeviceThatFailedOnceIsTriedAgainAtTheNextGame) {
  Rig r;
  r.power.CloseWhenIdle(r.timers);
  ASSERT_TRUE(r.power.Open());
  ASSERT_GE(r.MsUntilClosed(5000), 0);
  r.device.failOpens = 1;
  r.power.GameStarting();
  EXPECT_FALSE(r.power.DeviceOpen());
  for (int hit = 0; hit < 5; ++hit) {
    r.power.Wake();  // the game's cues
    r.Restart0();
    r.Run(100);
  }
  EXPECT_EQ(r.device.log, (std::vector<std::string>{"open", "close", "open"})) << "no retry at every hit";
  EXPECT_TRUE(r.heard.empty() ||
              std::count(r.heard.begin(), r.heard.end(), int16_t{0}) == static_cast<long>(r.heard.size()));
  r.power.GameOver();

  r.heard.clear();
  r.power.GameStarting();  // the next game: the device works again
  EXPECT_TRUE(r.power.DeviceOpen());
  r.power.Wake();
  r.Restart0();
  r.Run(100);
  EXPECT_EQ(r.device.log, (std::vector<std::string>{"open", "close", "open", "open"}));
  EXPECT_NE(std::count(r.heard.begin(), r.heard.end(), int16_t{0}), static_cast<long>(r.heard.size()))
      << "the next game's cue was not heard";
  r.power.Release();
}

// Failing outside a game (a sound after the game, the device resting), the next sound tries
// again.
TEST(SoundPower, ASoundOutsideAGameTriesAgainEachTime) {
  Rig r;
  r.power.CloseWhenIdle(r.timers);
  ASSERT_TRUE(r.power.Open());
  ASSERT_GE(r.MsUntilClosed(5000), 0);
  r.device.failOpens = 2;
  r.power.Wake();
  r.power.Wake();
  EXPECT_FALSE(r.power.DeviceOpen());
  r.power.Wake();
  EXPECT_TRUE(r.power.DeviceOpen());
  EXPECT_EQ(r.device.log, (std::vector<std::string>{"open", "close", "open", "open", "open"}));
}

TEST(SoundPower, WithoutTimersTheDeviceStaysOpenUntilReleased) {
  Rig r;
  ASSERT_TRUE(r.power.Open());
  r.Run(10000);
  r.power.GameOver();
  r.Run(10000);
  EXPECT_TRUE(r.power.DeviceOpen());
  r.power.Release();
  r.power.Release();
  EXPECT_EQ(r.device.log, (std::vector<std::string>{"open", "close"}));
  r.power.Wake();
  EXPECT_FALSE(r.power.DeviceOpen()) << "released for good";
}

TEST(SoundPower, MuteIsTheMixersAndSurvivesTheDeviceResting) {
  Rig r;
  r.power.CloseWhenIdle(r.timers);
  ASSERT_TRUE(r.power.Open());
  r.power.SetMuted(true);
  EXPECT_TRUE(r.mixer.Muted());
  ASSERT_GE(r.MsUntilClosed(5000), 0);
  r.power.Wake();
  r.Restart0();
  r.Run(200);
  EXPECT_TRUE(r.power.Muted());
  for (int16_t v : r.heard) ASSERT_EQ(v, 0);
  r.power.SetMuted(false);
  r.Restart0();
  r.Run(50);
  EXPECT_EQ(r.heard[r.heard.size() - 5 * 882], 1000) << "heard again from the restart";
}

}  // namespace
}  // namespace tolvek
