#include "verify/game_trace.h"

#include <array>

#include "verify/lean_replay.h"

namespace tolvek::verify {

GameTrace TraceRecording(const Recording& r) {
  GameTrace trace;
  // Gathered in plain arrays as the frames run: the score after each frame is written in
  // place, and a hit's reaction time is at most one per hole and frame.
  trace.scoreAfterFrame.resize(r.masks.size());
  trace.reactionFrames.reserve(r.masks.size());
  int32_t* const scores = trace.scoreAfterFrame.data();
  size_t framesRun = 0;
  std::array<LevelTally, kTopLevel + 1> levels{};  // one per level reached, in order
  std::array<uint32_t, kTopLevel + 1> levelRises{};
  size_t levelCount = 1, riseCount = 0;
  // Each hole's hit mark after the previous frame, and the frame its mole began to rise.
  std::array<uint8_t, 10> hitMarkBefore{};
  std::array<uint32_t, 10> riseFrame{};
  int16_t hitsBefore = 0, missesBefore = 0, levelBefore = 1, appearedBefore = 0;
  trace.game = LeanReplay(r, [&](uint32_t frame, const GameState& s) {
    scores[framesRun++] = s.Score;
    // A hole's hit mark changes only when it is hit (0 to 2) or a new mole comes out of it, and
    // a mole is at the bottom while rising only in the frame it came out: in a frame with no
    // hit and no new mole the holes have nothing to tell, and most frames have neither.
    if (s.Hits != hitsBefore || s.Appeared != appearedBefore) {
      for (int h = 1; h <= 9; ++h) {
        const HoleRecord& o = s.Hole[h];
        // A hit is the input pass marking the hole; it comes before this frame's animation, so a
        // mole that rises in this frame cannot also be hit in it.
        if (hitMarkBefore[h] == 0 && o.HoleHitMark == 2)
          trace.reactionFrames.push_back(static_cast<int32_t>(frame - riseFrame[h]));
        if (o.HoleState == Rising && o.HoleY == kHiddenDepth) riseFrame[h] = frame;  // came out this frame
        hitMarkBefore[h] = o.HoleHitMark;
      }
      appearedBefore = s.Appeared;
    }
    // The input pass and the level step come in that order: this frame's hits and misses
    // belong to the level it began with.
    LevelTally& tally = levels[levelCount - 1];
    tally.hits += s.Hits - hitsBefore;
    tally.misses += s.Misses - missesBefore;
    hitsBefore = s.Hits;
    missesBefore = s.Misses;
    // The level rises every 401 frames up to its top (kTopLevel), so the arrays have room.
    if (s.Level != levelBefore && levelCount < levels.size()) {
      levelRises[riseCount++] = frame;
      levels[levelCount++] = LevelTally{.level = s.Level};
      levelBefore = s.Level;
    }
  });
  trace.scoreAfterFrame.resize(framesRun);
  trace.levels.assign(levels.begin(), levels.begin() + static_cast<std::ptrdiff_t>(levelCount));
  trace.levelRiseFrames.assign(levelRises.begin(), levelRises.begin() + static_cast<std::ptrdiff_t>(riseCount));
  return trace;
}

}  // namespace tolvek::verify
