// The samples a whole game sends to the sound device: Form1 played headless by a scripted
// player, its cues going to the real mixer loaded with the game's three sounds, the mix pulled
// in device-sized blocks as the game's clock moves. The hash of every sample is the one the
// mixer gave when this test was written: whatever changes in how the device is driven, the
// same cues must give the same sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "doubles/fake_clock.h"
#include "doubles/headless_loop.h"
#include "doubles/spy_clipboard.h"
#include "doubles/temp_folder.h"
#include "engine/game_state.h"
#include "media/media_devices.h"
#include "platform/audio_output.h"
#include "platform/hole_keys.h"
#include "screen/form1.h"

namespace tolvek {
namespace {

using doubles::FakeClock;
using doubles::HeadlessLoop;
using doubles::SpyClipboard;
using doubles::TempFolder;

struct NoPictures : ImageLoader {
  std::optional<Surface565> Load(const std::string&) override { return std::nullopt; }
};

struct GameSoundFiles : MediaHooks {
  MediaDevices& media;
  explicit GameSoundFiles(MediaDevices& m) : media(m) {}
  void SetUpDevices() override {
    media.SetUpSound([](const std::string& name) {
      return std::string(TOLVEK_SOURCE_DIR) + "/assets/game/" + name.substr(name.find_last_of("\\/") + 1);
    });
  }
  void CreateSurfaces() override {}
  void Unload() override {}
};

// The sound device as the game's clock sees it: it keeps the renderer the game opens it with,
// and before each frame reads its keys everything up to the clock's reading is pulled from it
// in blocks of kBlock frames, and hashed.
class PulledMix : public AudioOutput {
 public:
  static constexpr int kBlock = 512;
  explicit PulledMix(FakeClock& clock) : clock_(clock), start_(clock.now) {}

  bool Open(AudioRenderer& renderer) override {
    renderer_ = &renderer;
    return true;
  }
  void Close() override {}

  void PullUpToNow() {
    const int64_t due = static_cast<int64_t>(clock_.now - start_) * Mixer::kDeviceRate / 1000;
    while (renderer_ != nullptr && pulled < due) {
      const int frames = static_cast<int>(std::min<int64_t>(kBlock, due - pulled));
      renderer_->Render(block_.data(), frames);
      for (int i = 0; i < 2 * frames; ++i) {
        const auto v = static_cast<uint16_t>(block_[static_cast<size_t>(i)]);
        if (v != 0) ++sounding;
        for (int b = 0; b < 2; ++b) {
          hash ^= (v >> (8 * b)) & 0xFFu;
          hash *= 0x100000001B3ull;
        }
      }
      pulled += frames;
    }
  }

  uint64_t hash = 0xCBF29CE484222325ull;  // FNV-1a over every sample's bytes, little-endian
  int64_t pulled = 0;                     // frames
  int64_t sounding = 0;                   // samples other than 0

 private:
  FakeClock& clock_;
  int32_t start_;
  AudioRenderer* renderer_ = nullptr;
  std::vector<int16_t> block_ = std::vector<int16_t>(2 * kBlock);
};

// A player who presses a hole now and then, right or wrong: hits, misses and level rises.
class ScriptedPlayer : public KeySnapshotSource {
 public:
  explicit ScriptedPlayer(PulledMix& mix) : mix_(mix) {}
  void Snapshot(uint8_t (&state)[256]) override {
    mix_.PullUpToNow();
    ++frames;
    std::fill(std::begin(state), std::end(state), uint8_t{0});
    if (frames % 5 < 2) state[kKeypadScanCodeOfHole[static_cast<size_t>(1 + (frames / 5 * 7) % 9)]] = 128;
  }
  int32_t frames = 0;

 private:
  PulledMix& mix_;
};

struct CountedCues : SoundCues {
  SoundCues& cues;
  int hits = 0, misses = 0, levelUps = 0, ends = 0;
  explicit CountedCues(SoundCues& c) : cues(c) {}
  void Hit(int16_t buffer, int32_t pan) override {
    ++hits;
    cues.Hit(buffer, pan);
  }
  void Miss(int16_t buffer) override {
    ++misses;
    cues.Miss(buffer);
  }
  void LevelUp() override {
    ++levelUps;
    cues.LevelUp();
  }
  void End() override {
    ++ends;
    cues.End();
  }
};

TEST(GameMix, AWholeScriptedGameSendsTheSameSamples) {
  TempFolder folder{"tolvek-mix"};
  FakeClock clock;
  clock.now = 7000;
  TimerSet timers;
  HeadlessLoop loop{clock, timers};
  PulledMix device(clock);
  MediaDevices media(&device);
  GameSoundFiles files(media);
  CountedCues cues(media.Cues());
  NoPictures pictures;
  SpyClipboard clipboard;
  ScriptedPlayer player(device);
  Form1 form(Form1Devices{.text = nullptr,
                          .images = pictures,
                          .clipboard = clipboard,
                          .clock = clock,
                          .keys = player,
                          .cues = cues,
                          .timers = timers,
                          .media = files,
                          .folder = folder.Path(),
                          .endNow = [] {},
                          .sound = &media.Sound()});
  loop.frames = &form.Pacing();
  form.Form_Load();
  for (int game = 0; game < 2; ++game) {
    form.NewGame_Click();
    ASSERT_TRUE(loop.RunUntil([&] { return cues.ends == game + 1 && !form.state.Playing; })) << game;
    // The game end's slow sound plays out before the next game.
    clock.now += 3000;
    device.PullUpToNow();
  }
  EXPECT_EQ(player.frames, 2 * kFramesPerGame);
  EXPECT_GT(cues.hits, 20);
  EXPECT_GT(cues.misses, 20);
  EXPECT_EQ(cues.levelUps, 8);
  EXPECT_GT(device.sounding, device.pulled / 4) << "the mix was mostly silent";
  EXPECT_EQ(device.hash, 0x272CB69F36EB786Eull)
      << "hits " << cues.hits << ", misses " << cues.misses << ", frames pulled " << device.pulled
      << ", samples sounding " << device.sounding;
}

}  // namespace
}  // namespace tolvek
