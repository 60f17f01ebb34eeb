// The script reader and the runner's core, in-process.
#include <gtest/gtest.h>

#include <sstream>

#include "tools/replay/replay_runner.h"
#include "tools/replay/replay_script.h"

namespace tolvek::replay {
namespace {

// Sets bit h for each hole h. For example, {1, 9} gives 2 + 512 = 514.
uint16_t Bits(std::initializer_list<int> holes) {
  uint16_t b = 0;
  for (int h : holes) b = static_cast<uint16_t>(b | (1u << h));
  return b;
}

// The input mixes CRLF, a tab indent and trailing comments. The keys lines fill frames 3 to 5
// inclusive, and the later "keys 5 2" adds hole 2 to frame 5. Frames count from 1, so
// keysDown[2001] is valid. The draws from all lines join one queue in script order, including
// those before the first game.
TEST(ScriptReader, DrawsFormOneQueueAndKeysBelongToTheGameAbove) {
  const ReplayScript s = ParseScript(
      "draws 0.25 0.75   # before any game\r\n"
      "game\n"
      "\tkeys 3-5 1 9\n"
      "keys 5 2 # one frame\n"
      "draws 0.30123281478881836\n"
      "game\n"
      "draws 0 0.5\n"
      "keys 2001 5\n");
  ASSERT_EQ(s.games.size(), 2u);
  EXPECT_EQ(s.games[0].line, 2);
  EXPECT_EQ(s.games[1].line, 6);
  const auto& k1 = s.games[0].keysDown;
  EXPECT_EQ(k1[2], 0);
  EXPECT_EQ(k1[3], Bits({1, 9}));
  EXPECT_EQ(k1[4], Bits({1, 9}));
  EXPECT_EQ(k1[5], Bits({1, 2, 9}));
  EXPECT_EQ(k1[6], 0);
  EXPECT_EQ(s.games[1].keysDown[2001], Bits({5}));
  EXPECT_EQ(s.games[1].keysDown[5], 0);
  EXPECT_EQ(s.draws, (std::vector<float>{0.25f, 0.75f, 0.30123281478881836f, 0.0f, 0.5f}));
}

// Two quiet games take exactly 2 * 9 * 2001 = 36018 values. After pop_back only 36017 are left, so
// the last draw of frame 2001 in the second game finds the queue empty, and the fault names that
// game's line, 2.
TEST(ReplayCore, WithoutAStreamPlaysTheSameGamesAndStillMeetsAnEmptyQueue) {
  ReplayScript s = ParseScript("game\ngame\n");
  s.draws.assign(2 * 9 * 2001, 0.5f);  // two games in which no mole comes out
  const RunTotals totals = PlayScript(s, RankTable{}, nullptr);
  EXPECT_EQ(totals.games, 2);
  EXPECT_EQ(totals.frames, 2 * 2001);

  s.draws.pop_back();
  try {
    PlayScript(s, RankTable{}, nullptr);
    FAIL() << "no fault for a short queue";
  } catch (const ScriptFault& fault) {
    EXPECT_EQ(fault.line(), 2);
    EXPECT_NE(std::string(fault.what()).find("frame 2001"), std::string::npos) << fault.what();
  }
}

}  // namespace
}  // namespace tolvek::replay
