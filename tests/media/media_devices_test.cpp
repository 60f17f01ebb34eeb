/*
 * Tests MediaDevices and VoiceCues against recording fakes instead of a real sound device.
 * VoiceCues is checked alone: each cue must make a fixed sequence of calls on one of five voices.
 * The other tests write three constant-level WAV files to a temp folder and check that SetUpSound
 * opens the output first, then looks up and loads five buffers in order. Each fixture hands a
 * renderer to FakeOutput and pulls sound through it with Listen. The tests also check that Release
 * closes the output before it empties the buffers.
 */
#include "media/media_devices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "media/sound_cues.h"
#include "tests/media/wav_bytes.h"

namespace tolvek {
namespace {

// A voice that writes its calls into a shared log as "<index> <call>".
class RecordingVoice : public Voice {
 public:
  // Every voice shares one log and prefixes its index, so the order of calls across voices can be
  // checked as one list.
  RecordingVoice(std::vector<std::string>& log, int index) : log_(log), index_(index) {}
  void Stop() override { Add("Stop"); }
  void SetCurrentPosition(int32_t p) override { Add("SetCurrentPosition " + std::to_string(p)); }
  void Play(int32_t flags) override { Add("Play " + std::to_string(flags)); }
  void SetPan(int32_t pan) override { Add("SetPan " + std::to_string(pan)); }
  void SetFrequency(int32_t f) override { Add("SetFrequency " + std::to_string(f)); }

 private:
  void Add(const std::string& call) { log_.push_back(std::to_string(index_) + " " + call); }
  std::vector<std::string>& log_;
  int index_;
};

TEST(VoiceCues, EachCueMakesItsCallsInOrderOnItsBuffer) {
  struct Case {
    const char* what;
    void (*cue)(SoundCues&);
    std::vector<std::string> calls;
  };
  // Hits pan before restarting their buffer, and level up always uses buffer 4; the end cue sets
  // buffer 0 to 11500 and a centre pan without stopping it first.
  const Case cases[] = {
      {"hit on 1, left column",
       [](SoundCues& c) { c.Hit(1, -5000); },
       {"1 SetPan -5000", "1 Stop", "1 SetCurrentPosition 0", "1 Play 0"}},
      {"hit on 0, middle column",
       [](SoundCues& c) { c.Hit(0, 0); },
       {"0 SetPan 0", "0 Stop", "0 SetCurrentPosition 0", "0 Play 0"}},
      {"miss on 3", [](SoundCues& c) { c.Miss(3); }, {"3 Stop", "3 SetCurrentPosition 0", "3 Play 0"}},
      {"level up", [](SoundCues& c) { c.LevelUp(); }, {"4 Stop", "4 SetCurrentPosition 0", "4 Play 0"}},
      {"game end: not stopped first",
       [](SoundCues& c) { c.End(); },
       {"0 SetFrequency 11500", "0 SetPan 0", "0 SetCurrentPosition 0", "0 Play 0"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> log;
    RecordingVoice v0(log, 0), v1(log, 1), v2(log, 2), v3(log, 3), v4(log, 4);
    VoiceCues cues({&v0, &v1, &v2, &v3, &v4});
    c.cue(cues);
    EXPECT_EQ(log, c.calls) << c.what;
  }
}

class FakeOutput : public AudioOutput {
 public:
  explicit FakeOutput(bool works) : works_(works) {}
  // A device that fails returns false and hands out no renderer, so no test can pull sound through
  // it.
  bool Open(AudioRenderer& r) override {
    log.push_back("open");
    renderer = works_ ? &r : nullptr;
    return works_;
  }
  void Close() override {
    log.push_back("close");
    renderer = nullptr;
  }
  std::vector<std::string> log;
  AudioRenderer* renderer = nullptr;

 private:
  bool works_;
};

// A program folder in the temp directory with our own little sounds: each file is a constant
// level (so its length can be heard) and a different one per file.
class SoundFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = testing::TempPath("media_devices");
    std::filesystem::create_directories(folder_);
    // The level differs per file, so Listen's first sample tells which file a buffer holds;
    // cho.wav alone is at 22050.
    Write("SE03.wav", 44100, 1000, 1000);
    Write("cho.wav", 22050, 400, 2000);
    Write("levelup.wav", 44100, 300, 4000);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  void Write(const std::string& name, uint32_t rate, int frames, int16_t level) {
    testing::WriteFile((folder_ / name).string(),
                       testing::Stereo16(rate, std::vector<int16_t>(2 * static_cast<size_t>(frames), level)));
  }
  ProgramFileLookup Lookup() {
    return [this](const std::string& name) {
      looked.push_back(name);
      // The game asks for names with a leading backslash, as the expected lookups show; substr(1)
      // drops it before joining the folder.
      return (folder_ / name.substr(1)).string();
    };
  }
  // How many frames sound, and at which level the first one does, over `frames` device frames.
  static std::pair<int, int16_t> Listen(AudioRenderer& r, int frames) {
    std::vector<int16_t> out(2 * static_cast<size_t>(frames));
    r.Render(out.data(), frames);
    int sounding = 0;
    int16_t first = 0;
    // A stereo frame counts as sounding if either channel is nonzero, and the level reported is
    // the left channel of the first such frame.
    for (size_t i = 0; i < out.size(); i += 2) {
      if (out[i] == 0 && out[i + 1] == 0) continue;
      if (sounding++ == 0) first = out[i];
    }
    return {sounding, first};
  }

  std::filesystem::path folder_;
  std::vector<std::string> looked;
};

TEST_F(SoundFolder, SetUpOpensTheDeviceThenFillsTheFiveBuffersInOrder) {
  FakeOutput out(true);
  MediaDevices media(&out);
  media.SetUpSound(Lookup());
  EXPECT_EQ(out.log, std::vector<std::string>{"open"});
  // Buffers 0 and 1 share SE03.wav, 2 and 3 share cho.wav, and buffer 4 holds levelup.wav.
  EXPECT_EQ(looked, (std::vector<std::string>{"\\SE03.wav", "\\SE03.wav", "\\cho.wav", "\\cho.wav", "\\levelup.wav"}));
  ASSERT_NE(out.renderer, nullptr);
  struct Case {
    int16_t buffer;
    int frames;
    int16_t level;
  };
  // cho.wav's 400 frames at 22050 play as 800 device frames, so the output runs at 44100 and the
  // file is stretched twice over.
  const Case cases[] = {{0, 1000, 1000}, {1, 1000, 1000}, {2, 800, 2000}, {3, 800, 2000}, {4, 300, 4000}};
  for (const Case& c : cases) {
    media.Voices(c.buffer).Play(0);
    EXPECT_EQ(Listen(*out.renderer, 2000), std::make_pair(c.frames, c.level)) << "buffer " << c.buffer;
  }
  media.Release();
  EXPECT_EQ(out.log, (std::vector<std::string>{"open", "close"}));
}

TEST_F(SoundFolder, TheEndCueLeavesBufferZeroLowerForGoodWhileBufferOneKeepsItsRate) {
  // The mix is pulled the way the audio device would: through the renderer it is given.
  FakeOutput out(true);
  MediaDevices heard(&out);
  heard.SetUpSound(Lookup());
  SoundCues& cues = heard.Cues();

  cues.Hit(0, 0);
  EXPECT_EQ(Listen(*out.renderer, 5000).first, 1000) << "before any game end";
  cues.End();
  // At 11500 instead of 44100, 1000 file frames last 1000 × 44100 / 11500 ≈ 3834.8, which rounds
  // to 3835 device frames.
  EXPECT_EQ(Listen(*out.renderer, 5000).first, 3835) << "1000 frames at 11500 per second";
  for (int game = 0; game < 2; ++game) {
    cues.Hit(0, 5000);
    // Later hits keep buffer 0 slowed to 11500, whatever pan they set, and buffer 1 was never
    // slowed.
    EXPECT_EQ(Listen(*out.renderer, 5000).first, 3835) << "buffer 0 stays at 11500";
    cues.Hit(1, 5000);
    EXPECT_EQ(Listen(*out.renderer, 5000).first, 1000) << "buffer 1 keeps the file's rate";
  }
}

TEST_F(SoundFolder, MissingFileOrDeviceLeavesThatSoundSilentAndTheRestPlaying) {
  std::filesystem::remove(folder_ / "cho.wav");
  FakeOutput out(false);  // no sound device at all
  MediaDevices media(&out);
  ::testing::internal::CaptureStderr();
  media.SetUpSound(Lookup());
  const std::string err = ::testing::internal::GetCapturedStderr();
  const std::string line =
      "tolvek: " + (folder_ / "cho.wav").string() + ": cannot open the file; that sound stays silent\n";
  // Buffers 2 and 3 both fail on the missing cho.wav, yet stderr gets one line, and the other
  // three lookups still happen.
  EXPECT_EQ(err, line) << "one line, although both miss buffers use the file";
  EXPECT_EQ(looked.size(), 5u);

  // The game goes on calling the voices; with the device gone nothing is pulled or closed,
  // and each sound outside a game asks for the device again (it says each kind of failure once).
  media.Cues().Miss(2);
  media.Cues().Hit(0, -5000);
  media.Cues().End();
  media.Release();
  EXPECT_EQ(out.log, (std::vector<std::string>{"open", "open", "open", "open"}));
}

TEST_F(SoundFolder, ReleaseClosesTheDeviceFirstThenSilencesTheBuffers) {
  FakeOutput out(true);
  MediaDevices media(&out);
  media.SetUpSound(Lookup());
  AudioRenderer* renderer = out.renderer;
  media.Voices(4).Play(0);
  media.Release();
  EXPECT_EQ(out.log, (std::vector<std::string>{"open", "close"}));
  EXPECT_EQ(Listen(*renderer, 1000).first, 0) << "the buffers are empty after release";
  // A cue after release finds only emptied buffers, so the renderer still yields silence.
  media.Cues().LevelUp();
  EXPECT_EQ(Listen(*renderer, 1000).first, 0);
  media.Release();  // a second release (the destructor's) changes nothing
  EXPECT_EQ(out.log, (std::vector<std::string>{"open", "close"}));
}

}  // namespace
}  // namespace tolvek
