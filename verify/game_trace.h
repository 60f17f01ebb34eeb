#pragma once
// A replayed game told frame by frame, for the score board's pictures and its look at how
// human the inputs are: the score after every frame, the frames where the level rose, hits and
// misses per level, and each hit's reaction time (frames from its mole starting to rise to the
// frame whose key snapshot hit it).
#include <cstdint>
#include <vector>

#include "ranking/recording.h"
#include "verify/recording_verifier.h"

namespace tolvek::verify {

struct LevelTally {
  int16_t level = 1;
  int32_t hits = 0, misses = 0;
};

struct GameTrace {
  ReplayedGame game;
  std::vector<int32_t> scoreAfterFrame;   // [f - 1] is the score after frame f
  std::vector<uint32_t> levelRiseFrames;  // the frames in which the level went up
  std::vector<LevelTally> levels;         // one per level reached, in order
  std::vector<int32_t> reactionFrames;    // one per hit, in the order of the hits
};

GameTrace TraceRecording(const Recording& recording);

}  // namespace tolvek::verify
