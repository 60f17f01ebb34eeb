// Key presses: misses and their lock-out, the latch after a hit, several keys in one frame.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/engine_fakes.h"

namespace tolvek::testing {
namespace {

using ::testing::ElementsAre;

TEST(Input, MissOnAnEmptyHoleCostsFiftyAndLocksTheHoleForFortyFrames) {
  EngineRig rig;
  rig.state.Level = 10;        // room for nine moles...
  rig.random.fallback = 0.0f;  // ...and every free hole takes one at once
  rig.keys.Hold(1, 1, 5);      // a press on hole 5 before anything came out
  rig.keys.Hold(20, 20, 5);    // a press during the lock-out counts for nothing
  rig.Frame();
  EXPECT_EQ(rig.state.Score, -50);
  EXPECT_EQ(rig.state.Misses, 1);
  EXPECT_EQ(rig.view.captions[Caption::Score], "-50");
  const auto f1 = rig.log.Frame(1);
  ASSERT_GE(f1.size(), 3u);
  EXPECT_THAT(std::vector<std::string>(f1.begin(), f1.begin() + 3),
              ElementsAre("cue miss buffer=2", "draw cross hole=5", "caption Label1=-50"));
  EXPECT_EQ(rig.state.Hole[5].MissWait, 39);
  EXPECT_EQ(rig.state.MolesOut, 8);  // all holes but the locked one
  for (int f = 2; f <= 39; ++f) {
    rig.Frame();
    EXPECT_EQ(rig.state.Hole[5].HoleState, Empty) << "frame " << f;
    for (const auto& l : rig.log.Frame(f)) EXPECT_NE(l, "draw wipe hole=5") << "frame " << f;
  }
  EXPECT_EQ(rig.state.Misses, 1);
  rig.Frame();  // frame 40: the lock-out ends, the cross is wiped and a mole may come out
  EXPECT_EQ(rig.state.Hole[5].MissWait, 0);
  EXPECT_EQ(rig.log.Count("40 draw wipe hole=5"), 1);
  EXPECT_EQ(rig.state.Hole[5].HoleState, Rising);
}

TEST(Input, AHeldKeyMissesAgainWhenTheLockOutEndsUnlessAMoleCameOutThen) {
  {  // nothing comes out: a second miss in frame 43
    EngineRig rig;
    rig.keys.Hold(3, 43, 5);
    rig.Frames(43);
    EXPECT_EQ(rig.state.Misses, 2);
    EXPECT_EQ(rig.log.Count("43 draw cross hole=5"), 1);
    EXPECT_EQ(rig.state.MissVoice, 2);  // 2, 3, then back to 2
  }
  {  // a mole comes out of hole 5 in frame 42, as the lock-out ends: the held key hits it
    EngineRig rig;
    rig.keys.Hold(3, 43, 5);
    rig.Frames(41);
    rig.SpawnNext(5);
    rig.Frame();
    EXPECT_EQ(rig.state.Hole[5].HoleState, Rising);
    rig.Frame();
    EXPECT_EQ(rig.state.Misses, 1);
    EXPECT_EQ(rig.state.Hits, 1);
    EXPECT_EQ(rig.state.Score, -50 + 100);
  }
}

TEST(Input, KeyLatchIgnoresAHeldKeyAfterAHitAndARepressOnTheFlyingMoleMisses) {
  EngineRig rig;
  rig.SpawnNext(4);
  rig.keys.Hold(5, 6, 4);  // hit in frame 5 (rising), still held in frame 6
  rig.keys.Hold(8, 8, 4);  // released in frame 7, pressed again in frame 8
  rig.Frames(6);
  EXPECT_EQ(rig.state.Hits, 1);
  EXPECT_EQ(rig.state.Misses, 0);
  EXPECT_EQ(rig.state.Hole[4].KeyLatch, 1);
  rig.Frame();
  EXPECT_EQ(rig.state.Hole[4].KeyLatch, 0);
  rig.Frame();  // frame 8: the flying mole is marked as hit, so this press is a miss
  EXPECT_EQ(rig.state.Misses, 1);
  EXPECT_EQ(rig.state.Score, 100 - 50);
  // While the lock-out lasts the flying mole is not redrawn, but its bonus text still is.
  EXPECT_THAT(rig.log.Frame(8), ElementsAre("cue miss buffer=2", "draw cross hole=4", "caption Label1=50",
                                            "caption Label4=3984", "draw bonus hole=4 value=100"));
  EXPECT_EQ(rig.state.Hole[4].HoleY, -40);
}

TEST(Input, SeveralKeysInOneFrameAreJudgedInHoleOrderWithAlternatingBuffers) {
  EngineRig rig;
  rig.state.Level = 5;  // room for five moles
  rig.random.queue = {0.0f, 0.5f, 0.999f, 0.0f, 0.5f, 0.999f, 0.999f, 0.999f, 0.999f, 0.999f, 0.0f, 0.5f};
  rig.Frame();  // moles out of holes 1, 3 and 9
  ASSERT_EQ(rig.state.MolesOut, 3);
  rig.keys.Hold(2, 2, 1);
  rig.keys.Hold(2, 2, 2);
  rig.keys.Hold(2, 2, 3);
  rig.keys.Hold(2, 2, 5);
  rig.keys.Hold(2, 2, 9);
  rig.Frame();
  std::vector<std::string> cues;
  for (const auto& l : rig.log.Frame(2))
    if (l.rfind("cue hit", 0) == 0 || l.rfind("cue miss", 0) == 0) cues.push_back(l);
  EXPECT_THAT(cues, ElementsAre("cue hit buffer=0 pan=-5000", "cue miss buffer=2", "cue hit buffer=1 pan=5000",
                                "cue miss buffer=3", "cue hit buffer=0 pan=5000"));
  EXPECT_EQ(rig.state.Score, 3 * 100 - 2 * 50);
  EXPECT_EQ(rig.state.HitVoice, 1);
  EXPECT_EQ(rig.state.MissVoice, 2);
}

TEST(Input, HolePansFollowTheColumn) {
  const int32_t expected[10] = {0, -5000, 0, 5000, -5000, 0, 5000, -5000, 0, 5000};
  for (int h = 1; h <= 9; ++h) {
    EngineRig rig;
    rig.SpawnNext(h);
    rig.keys.Hold(3, 3, h);
    rig.Frames(3);
    EXPECT_EQ(rig.log.Count("3 cue hit buffer=0 pan=" + std::to_string(expected[h])), 1) << "hole " << h;
  }
}

TEST(Input, BuffersAndHoleKindsCarryOverIntoTheNextGame) {
  EngineRig rig;
  rig.SpawnNext(1);
  rig.keys.Hold(3, 3, 1);
  rig.keys.Hold(4, 4, 2);
  rig.Frames(4);
  ASSERT_EQ(rig.state.HitVoice, 1);
  ASSERT_EQ(rig.state.MissVoice, 3);
  rig.NewGame();
  EXPECT_EQ(rig.state.HitVoice, 1);
  EXPECT_EQ(rig.state.MissVoice, 3);
  EXPECT_EQ(rig.state.Hole[1].HoleKind, 2);
  EXPECT_EQ(rig.state.Hole[1].HoleBonus, 100);
  EXPECT_EQ(rig.state.Hole[1].HoleHitMark, 0);
  EXPECT_EQ(rig.state.Score, 0);
  EXPECT_EQ(rig.state.ReadyCount, 260);
}

}  // namespace
}  // namespace tolvek::testing
