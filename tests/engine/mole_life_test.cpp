// A mole's life in one hole, frame by frame: rise, stay, escape, fly off when hit.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/engine_fakes.h"

namespace tolvek::testing {
namespace {

using ::testing::ElementsAre;

TEST(MoleLife, RisesInNineFramesStaysStayPlusOneAndEscapesInFourteen) {
  EngineRig rig;
  rig.SpawnNext(1);
  rig.Frame();  // frame 1: the mole comes out, nothing drawn yet
  const HoleRecord& hole = rig.state.Hole[1];
  EXPECT_EQ(hole.HoleState, Rising);
  EXPECT_EQ(hole.HoleY, 68);
  EXPECT_EQ(hole.HoleKind, 2);
  EXPECT_EQ(hole.HoleStay, 46);
  EXPECT_EQ(rig.state.MolesOut, 1);
  EXPECT_EQ(rig.state.Appeared, 1);

  std::vector<int> risingY;
  for (int f = 2; f <= 10; ++f) {
    rig.Frame();
    for (const auto& l : rig.log.Frame(f))
      if (l.rfind("draw copy hole=1 ", 0) == 0) risingY.push_back(std::stoi(l.substr(19)));
  }
  EXPECT_EQ(risingY, (std::vector<int>{60, 52, 44, 36, 28, 20, 12, 4, 0}));
  EXPECT_EQ(hole.HoleState, Up);

  int upFrames = 1;  // frame 10 ended Up
  while (hole.HoleState == Up) {
    rig.Frame();
    for (const auto& l : rig.log.Frame(rig.log.frame)) EXPECT_EQ(l.find(" hole=1 y="), std::string::npos) << l;
    if (hole.HoleState == Up) ++upFrames;
  }
  EXPECT_EQ(upFrames, 47);  // Up at the end of frames 10..56 (HoleStay + 1), Leaving in frame 57
  EXPECT_EQ(rig.log.frame, 57);
  EXPECT_EQ(hole.HoleUp, 47);

  std::vector<int> sinkingY;
  while (hole.HoleState == Leaving) {
    rig.Frame();
    for (const auto& l : rig.log.Frame(rig.log.frame))
      if (l.rfind("draw copyc hole=1 ", 0) == 0) sinkingY.push_back(std::stoi(l.substr(20)));
  }
  EXPECT_EQ(sinkingY, (std::vector<int>{5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70}));
  EXPECT_EQ(hole.HoleState, Empty);
  EXPECT_EQ(rig.state.MolesOut, 0);
  EXPECT_EQ(rig.log.frame, 71);
}

TEST(MoleLife, AHitMoleFliesOffInSevenFramesWithItsBonusInTheFirstFive) {
  EngineRig rig;
  rig.SpawnNext(1);
  rig.Frames(10);
  rig.keys.Hold(11, 11, 1);
  rig.Frame();  // frame 11: hit in the first frame fully out
  EXPECT_EQ(rig.state.Score, 100);
  EXPECT_EQ(rig.state.Hole[1].HoleHitMark, 2);
  EXPECT_THAT(rig.log.Frame(11), ElementsAre("caption Label1=100", "cue hit buffer=0 pan=-5000", "caption Label4=3978",
                                             "draw copyc hole=1 y=-10", "draw bonus hole=1 value=100"));
  rig.Frames(6);
  std::vector<std::string> drawn;
  for (int f = 12; f <= 17; ++f)
    for (const auto& l : rig.log.Frame(f))
      if (l.rfind("draw copyc", 0) == 0 || l.rfind("draw bonus", 0) == 0) drawn.push_back(l);
  EXPECT_THAT(drawn, ElementsAre("draw copyc hole=1 y=-20", "draw bonus hole=1 value=100", "draw copyc hole=1 y=-30",
                                 "draw bonus hole=1 value=100", "draw copyc hole=1 y=-40",
                                 "draw bonus hole=1 value=100", "draw copyc hole=1 y=-50",
                                 "draw bonus hole=1 value=100", "draw copyc hole=1 y=-60", "draw copyc hole=1 y=-70"));
  EXPECT_EQ(rig.state.Hole[1].HoleState, Empty);
  EXPECT_EQ(rig.state.MolesOut, 0);
  // The hit mark stays 2 on the empty hole until the next mole comes out of it.
  EXPECT_EQ(rig.state.Hole[1].HoleHitMark, 2);
}

// The points of a hit depend on the frame the key goes down in (mole out in frame 1, fully out
// in frame 10, up until frame 57, escaping from frame 57 to 71).
TEST(MoleLife, HitScoreByFrame) {
  struct Case {
    int frame;
    int32_t score;
  };
  const Case cases[] = {
      {2, 100}, {9, 100}, {10, 100}, {11, 100}, {12, 98}, {13, 96}, {30, 62},
      {56, 10}, {57, 8},  {58, 6},   {70, 6},   {71, 6},  {72, -50}};  // frame 72: the hole is empty again, a miss
  for (const Case& c : cases) {
    EngineRig rig;
    rig.SpawnNext(1);
    rig.keys.Hold(c.frame, c.frame, 1);
    rig.Frames(c.frame);
    EXPECT_EQ(rig.state.Score, c.score) << "key down in frame " << c.frame;
  }
}

TEST(MoleLife, HitInLastUpFrameAndOneLaterFollowTheStayOfTheLevel) {
  // A mole stays up 46 frames at level 1, 38 at level 3, 30 at level 5 and 10 at level 10. It
  // is fully out at the end of frame 10; the last frame it is up is 11 + stay, worth
  // 100 - 2 x stay; one frame later it is sinking and worth two points less.
  struct Case {
    int16_t level;
    int hitFrame;
    int32_t score;
  };
  const Case cases[] = {{1, 57, 8},  {1, 58, 6},  {3, 49, 24},  {3, 50, 22},
                        {5, 41, 40}, {5, 42, 38}, {10, 21, 80}, {10, 22, 78}};
  for (const Case& c : cases) {
    EngineRig rig;
    rig.state.Level = c.level;
    rig.SpawnNext(1);
    rig.keys.Hold(c.hitFrame, c.hitFrame, 1);
    rig.Frames(c.hitFrame);
    EXPECT_EQ(rig.state.Hole[1].HoleHitMark, 2) << "level " << c.level << " frame " << c.hitFrame;
    EXPECT_EQ(rig.state.Score, c.score) << "level " << c.level << " frame " << c.hitFrame;
  }
}

}  // namespace
}  // namespace tolvek::testing
