#include "verify/game_trace.h"

#include <array>

namespace tolvek::verify {

GameTrace TraceRecording(const Recording& r) {
  GameTrace trace;
  trace.scoreAfterFrame.reserve(r.masks.size());
  trace.levels.push_back(LevelTally{});
  // Each hole's hit mark after the previous frame, and the frame its mole began to rise.
  std::array<uint8_t, 10> hitMarkBefore{};
  std::array<uint32_t, 10> riseFrame{};
  int16_t hitsBefore = 0, missesBefore = 0, levelBefore = 1;
  trace.game = ReplayRecording(r, [&](uint32_t frame, const GameState& s) {
    trace.scoreAfterFrame.push_back(s.Score);
    for (int h = 1; h <= 9; ++h) {
      const HoleRecord& o = s.Hole[h];
      // A hit is the input pass marking the hole; it comes before this frame's animation, so a
      // mole that rises in this frame cannot also be hit in it.
      if (hitMarkBefore[h] == 0 && o.HoleHitMark == 2)
        trace.reactionFrames.push_back(static_cast<int32_t>(frame - riseFrame[h]));
      if (o.HoleState == Rising && o.HoleY == kHiddenDepth) riseFrame[h] = frame;  // came out this frame
      hitMarkBefore[h] = o.HoleHitMark;
    }
    // The input pass and the level step come in that order: this frame's hits and misses
    // belong to the level it began with.
    LevelTally& tally = trace.levels.back();
    tally.hits += s.Hits - hitsBefore;
    tally.misses += s.Misses - missesBefore;
    hitsBefore = s.Hits;
    missesBefore = s.Misses;
    if (s.Level != levelBefore) {
      trace.levelRiseFrames.push_back(frame);
      trace.levels.push_back(LevelTally{.level = s.Level});
      levelBefore = s.Level;
    }
  });
  return trace;
}

}  // namespace tolvek::verify
