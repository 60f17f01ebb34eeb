// The two measures that mark a verified game unusual, at their edges: hits faster than people
// react (at least 5, and at least a quarter of all hits, under 6 frames), and a keypad held
// flat (20 or more frames with 7 or more hole keys down).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tolvek-board/unusual_play.h"

namespace tolvek::testing {
namespace {

struct Play {
  const char* what;
  std::vector<int32_t> reactions;
  int crowdedFrames;
  uint16_t crowdedMask;
  const char* says;  // "" for a usual game
};

std::vector<int32_t> Reactions(int fast, int slow) {
  std::vector<int32_t> r(static_cast<size_t>(fast), 5);  // 5 frames: faster than people
  r.insert(r.end(), static_cast<size_t>(slow), 12);
  return r;
}

TEST(BoardUnusualPlay, EachMeasureAtItsEdges) {
  const std::vector<Play> plays = {
      {"no hits at all", {}, 0, 0, ""},
      {"4 fast hits of 4", Reactions(4, 0), 0, 0, ""},
      {"5 fast hits of 20", Reactions(5, 15), 0, 0, "5 of 20 hits came faster"},
      {"5 fast hits of 21", Reactions(5, 16), 0, 0, ""},
      {"hits at 6 frames are a person's", std::vector<int32_t>(50, 6), 0, 0, ""},
      {"19 frames with 7 keys down", Reactions(0, 30), 19, 0x07F, ""},
      {"20 frames with 7 keys down", Reactions(0, 30), 20, 0x07F, "In 20 frames 7 or more"},
      {"200 frames with 6 keys down", Reactions(0, 30), 200, 0x03F, ""},
      {"20 frames with all 9 keys down", Reactions(0, 30), 20, 0x1FF, "In 20 frames"},
  };
  for (const Play& p : plays) {
    verify::GameTrace trace;
    trace.reactionFrames = p.reactions;
    std::vector<uint16_t> masks(2001, 0x001);
    for (int f = 0; f < p.crowdedFrames; ++f) masks[static_cast<size_t>(f) * 7] = p.crowdedMask;
    const std::string why = board::UnusualPlay(trace, masks);
    if (std::string(p.says).empty()) {
      EXPECT_EQ(why, "") << p.what;
    } else {
      EXPECT_NE(why.find(p.says), std::string::npos) << p.what << ": " << why;
    }
  }
}

}  // namespace
}  // namespace tolvek::testing
