#pragma once
// The devices of a replay that nobody watches: a view that draws nothing, cues that sound
// nothing, and a clock and event pump that never move. A recording's game reads only its key
// masks and its seeded draws, so these are all a replay needs to give the same figures. They
// are final, so an engine compiled for them (verify/lean_replay.h) calls them directly and the
// compiler drops the calls.
#include <cstdint>
#include <string>

#include "engine/game_view.h"
#include "media/sound_cues.h"
#include "platform/devices.h"

namespace tolvek::verify {

class UnseenView final : public GameView {
 public:
  static constexpr bool kShowsNothing = true;  // no caption text is made for it (ShowsNothing)
  void Copy(int) override {}
  void WipeAndCopy(int) override {}
  void WipeHole(int) override {}
  void MissCross(int) override {}
  void BonusText(int) override {}
  void FullTimeBar() override {}
  void TimeBarStrip(double) override {}
  void SetCaption(Caption, const std::string&) override {}
  void SetCountdownColor(Rgb) override {}
  void SetCountdownText(const std::string&) override {}
  void SetCountdownEnabled(bool) override {}
};

class UnheardCues final : public SoundCues {
 public:
  void Hit(int16_t, int32_t) override {}
  void Miss(int16_t) override {}
  void LevelUp() override {}
  void End() override {}
};

// The replay steps the frames itself, so time never passes and nothing waits.
class StoppedClock final : public MillisecondClock {
 public:
  int32_t NowMs() override { return 0; }
};

}  // namespace tolvek::verify
