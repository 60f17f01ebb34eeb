#pragma once
// Whole headless games through the window's own handlers, with the program's seeded random
// source and its recorder, and a player that hits moles: each game end leaves a real
// recording beside the ranking, made exactly as the game makes it.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/form_rig.h"

namespace tolvek::testing {

// Hits every mole in its third frame up (or in its `hitAtFrameUp`th; or, with `hitRising`, in
// the frame after it begins to rise, faster than a person could), and presses hole 5 in frame
// 300 and hole 1 in frame 301 (a miss unless a mole happens to be there). It sees the state
// the previous frame left.
class MoleHitter : public KeySnapshotSource {
 public:
  const GameState* state = nullptr;
  int frame = 0;
  int presses = 0;
  int16_t hitAtFrameUp = 3;
  bool hitRising = false;
  void Snapshot(uint8_t (&keys)[256]) override {
    ++frame;
    for (auto& b : keys) b = 0;
    for (int h = 1; h <= 9; ++h) {
      const HoleRecord& o = state->Hole[h];
      const bool due = hitRising ? o.HoleState == Rising : o.HoleState == Up && o.HoleUp == hitAtFrameUp;
      if (due && o.HoleHitMark == 0) {
        keys[kKeypadScanCodeOfHole[h]] = 128;
        ++presses;
      }
    }
    if (frame == 300) keys[kKeypadScanCodeOfHole[5]] = 128;
    if (frame == 301) keys[kKeypadScanCodeOfHole[1]] = 128;
  }
};

// A Form1 on the test stand-ins, but with its own seeded random source as the program has.
struct SeededFormRig {
  TempFolder folder;
  std::vector<std::string> calls;
  MemoryImages images{folder.Path(), calls};
  SpyClipboard clipboard;
  FakeClock clock;
  MoleHitter player;
  EffectLog cueLog;
  SpyCues cues{cueLog};
  TimerSet timers;
  HeadlessLoop loop{clock, timers};
  RecordingMedia media{calls};
  SizedBlockText canvasText;  // records the lines printed on the results canvas
  std::function<void()> betweenFrames;
  std::unique_ptr<Form1> form;

  // `startClock` is the millisecond clock at start-up, which seeds the program's games;
  // `rankingFile` as the window's devices take it (unset: Tolvek.DAT in the rig's folder);
  // `windowText` draws the window's text (null: none is drawn); `language` the words it shows;
  // `seeds` and `gameRecorded` as the window's devices take them (a score board's side).
  explicit SeededFormRig(const Recording* watch = nullptr, int32_t startClock = 4321,
                         std::optional<std::string> rankingFile = std::nullopt, TextRasterizer* windowText = nullptr,
                         TextLanguage language = TextLanguage::Japanese, SeedDealer* seeds = nullptr,
                         std::function<void(const SavedRecording&)> gameRecorded = nullptr) {
    images.files["back.JPG"] = MakeBackground();
    images.files["char.jpg"] = MakeSheet();
    images.files["haikei.jpg"] = MakeEmptyHole();
    clock.now = startClock;
    loop.onEvents = [this] {
      if (betweenFrames) betweenFrames();
      if (player.frame > 5000 || form->state.GameTime > 4100) form->state.Playing = false;  // a runaway
    };
    form = std::make_unique<Form1>(Form1Devices{.text = windowText,
                                                .images = images,
                                                .clipboard = clipboard,
                                                .clock = clock,
                                                .keys = player,
                                                .cues = cues,
                                                .timers = timers,
                                                .media = media,
                                                .folder = folder.Path(),
                                                .endNow = [] {},
                                                .rankingFile = rankingFile,
                                                .watch = watch,
                                                .language = language,
                                                .seeds = seeds,
                                                .gameRecorded = std::move(gameRecorded)});
    loop.frames = &form->Pacing();
    form->Picture2.SetTextRasterizer(&canvasText);
    canvasText.watched = &form->Picture2;
    player.state = &form->state;
    form->Form_Load();
    timers.FireDue(clock.now);
  }

  std::string Recordings() const { return folder.Path() + "/recordings"; }

  bool PlayOneGame() {
    const int endsBefore = cueLog.Count("cue end");
    form->NewGame_Click();
    return loop.RunUntil([&] { return cueLog.Count("cue end") > endsBefore && !form->state.Playing; });
  }

  std::vector<std::string> RecordingFiles() const {
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& e : std::filesystem::directory_iterator(Recordings(), error)) {
      if (e.is_regular_file()) files.push_back(e.path().string());  // not unsent/ or refused/
    }
    std::sort(files.begin(), files.end());
    return files;
  }
};

}  // namespace tolvek::testing
