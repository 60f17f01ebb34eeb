// The three layouts of hole keys through the real SDL key snapshot: every one of the 27 keys
// gives its hole's keypad code, and the engine cannot tell the layouts apart.
#include <SDL.h>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/game_state.h"
#include "platform/hole_keys.h"
#include "sdl/sdl_keyboard.h"
#include "tests/support/engine_fakes.h"

namespace tolvek {
namespace {

// SDL keeps the keyboard as its events left it in one array; the tests write into it, as
// SDL's own key handling does, and the snapshot reads it back.
class SdlKeyArray {
 public:
  SdlKeyArray() {
    keys_ = const_cast<Uint8*>(SDL_GetKeyboardState(&count_));
    Release();
  }
  ~SdlKeyArray() { Release(); }
  void Hold(SDL_Scancode s) { keys_[s] = 1; }
  void Release() { std::fill(keys_, keys_ + count_, Uint8{0}); }

 private:
  Uint8* keys_ = nullptr;
  int count_ = 0;
};

struct LayoutKey {
  SDL_Scancode key;
  int hole;
};

// Every hole key, by SDL scancode (the key's position on the board, whatever its letter).
const LayoutKey kAllHoleKeys[] = {
    {SDL_SCANCODE_KP_7, 7}, {SDL_SCANCODE_KP_8, 8}, {SDL_SCANCODE_KP_9, 9}, {SDL_SCANCODE_KP_4, 4},
    {SDL_SCANCODE_KP_5, 5}, {SDL_SCANCODE_KP_6, 6}, {SDL_SCANCODE_KP_1, 1}, {SDL_SCANCODE_KP_2, 2},
    {SDL_SCANCODE_KP_3, 3}, {SDL_SCANCODE_7, 7},    {SDL_SCANCODE_8, 8},    {SDL_SCANCODE_9, 9},
    {SDL_SCANCODE_U, 4},    {SDL_SCANCODE_I, 5},    {SDL_SCANCODE_O, 6},    {SDL_SCANCODE_J, 1},
    {SDL_SCANCODE_K, 2},    {SDL_SCANCODE_L, 3},    {SDL_SCANCODE_Q, 7},    {SDL_SCANCODE_W, 8},
    {SDL_SCANCODE_E, 9},    {SDL_SCANCODE_A, 4},    {SDL_SCANCODE_S, 5},    {SDL_SCANCODE_D, 6},
    {SDL_SCANCODE_Z, 1},    {SDL_SCANCODE_X, 2},    {SDL_SCANCODE_C, 3},
};

TEST(HoleKeys, EachOfThe27KeysHeldAloneMarksItsHoleAndNoOther) {
  SdlKeyArray sdl;
  SdlKeySnapshot snapshot;
  for (const LayoutKey& k : kAllHoleKeys) {
    sdl.Release();
    sdl.Hold(k.key);
    uint8_t state[256];
    snapshot.Snapshot(state);
    for (int h = 1; h <= 9; ++h) {
      EXPECT_EQ(state[kKeypadScanCodeOfHole[h]], h == k.hole ? 128 : 0)
          << SDL_GetScancodeName(k.key) << " read as hole " << h;
    }
    // The key's own code is down too; nothing else is.
    const uint8_t own = PcScanCodeOf(k.key);
    for (int code = 0; code < 256; ++code) {
      const bool down = code == own || code == kKeypadScanCodeOfHole[k.hole];
      EXPECT_EQ(state[code], down ? 128 : 0) << SDL_GetScancodeName(k.key) << ", scan code " << code;
    }
    EXPECT_TRUE(IsHoleKey(k.key)) << SDL_GetScancodeName(k.key);
  }
}

TEST(HoleKeys, OnlyThe27KeysAreHoleKeysAndMIsNotOne) {
  std::set<int> holeKeys;
  for (const LayoutKey& k : kAllHoleKeys) holeKeys.insert(k.key);
  ASSERT_EQ(holeKeys.size(), 27u);
  for (int s = 0; s < SDL_NUM_SCANCODES; ++s) {
    EXPECT_EQ(IsHoleKey(s), holeKeys.count(s) == 1) << SDL_GetScancodeName(static_cast<SDL_Scancode>(s));
  }
  EXPECT_FALSE(IsHoleKey(SDL_SCANCODE_M));
  EXPECT_EQ(HoleOfScanCode(PcScanCodeOf(SDL_SCANCODE_M)), 0);

  // Holding keys that belong to no hole leaves the nine codes up.
  SdlKeyArray sdl;
  for (SDL_Scancode s : {SDL_SCANCODE_M, SDL_SCANCODE_F1, SDL_SCANCODE_0, SDL_SCANCODE_P, SDL_SCANCODE_V,
                         SDL_SCANCODE_KP_0, SDL_SCANCODE_RETURN, SDL_SCANCODE_LCTRL})
    sdl.Hold(s);
  uint8_t state[256];
  SdlKeySnapshot().Snapshot(state);
  for (int h = 1; h <= 9; ++h) EXPECT_EQ(state[kKeypadScanCodeOfHole[h]], 0) << "hole " << h;
}

TEST(HoleKeys, KeysOfSeveralHolesAndSeveralKeysOfOneHole) {
  SdlKeyArray sdl;
  SdlKeySnapshot snapshot;
  struct Case {
    std::vector<SDL_Scancode> held;
    std::set<int> holes;
  } const cases[] = {
      {{SDL_SCANCODE_I, SDL_SCANCODE_S}, {5}},
      {{SDL_SCANCODE_I, SDL_SCANCODE_S, SDL_SCANCODE_KP_5}, {5}},
      {{SDL_SCANCODE_J, SDL_SCANCODE_S, SDL_SCANCODE_9}, {1, 5, 9}},
      {{SDL_SCANCODE_Q, SDL_SCANCODE_KP_3, SDL_SCANCODE_O, SDL_SCANCODE_X}, {2, 3, 6, 7}},
      {{SDL_SCANCODE_7, SDL_SCANCODE_W, SDL_SCANCODE_KP_9, SDL_SCANCODE_U, SDL_SCANCODE_S, SDL_SCANCODE_KP_6,
        SDL_SCANCODE_Z, SDL_SCANCODE_K, SDL_SCANCODE_C},
       {1, 2, 3, 4, 5, 6, 7, 8, 9}},
  };
  for (const Case& c : cases) {
    sdl.Release();
    for (SDL_Scancode s : c.held) sdl.Hold(s);
    uint8_t state[256];
    snapshot.Snapshot(state);
    for (int h = 1; h <= 9; ++h) {
      EXPECT_EQ(state[kKeypadScanCodeOfHole[h]], c.holes.count(h) ? 128 : 0)
          << "hole " << h << " with " << SDL_GetScancodeName(c.held[0]) << "... held";
    }
  }
}

// ---- The engine, fed by the real snapshot --------------------------------------------------

using testing::EffectLog;

// Keys held by frame, written into SDL's key array before each snapshot.
class HeldSdlKeys : public KeySnapshotSource {
 public:
  HeldSdlKeys(const EffectLog& log, SdlKeyArray& sdl) : log_(log), sdl_(sdl) {}
  void Hold(int first, int last, SDL_Scancode key) {
    for (int f = first; f <= last; ++f) down_[f].push_back(key);
  }
  void Snapshot(uint8_t (&state)[256]) override {
    sdl_.Release();
    for (SDL_Scancode k : down_[log_.frame]) sdl_.Hold(k);
    snapshot_.Snapshot(state);
  }

 private:
  const EffectLog& log_;
  SdlKeyArray& sdl_;
  SdlKeySnapshot snapshot_;
  std::map<int, std::vector<SDL_Scancode>> down_;
};

// The engine on stand-ins, with a mole out of hole 5 in frame 1 and one out of hole 1 in
// frame 2; everything it did is in the log.
struct KeyedGame {
  SdlKeyArray sdl;
  GameState state;
  EffectLog log;
  testing::SpyView view{log, state};
  testing::SpyCues cues{log};
  HeldSdlKeys keys{log, sdl};
  testing::QueueRandom random;
  testing::FakeClock clock;
  testing::StopOnEnd ender{log, state};
  GameEngine engine{
      state, EngineDevices{.view = view, .cues = cues, .keys = keys, .random = random, .clock = clock, .ender = ender}};

  KeyedGame() {
    random.fallback = 0.999f;
    engine.SetStartUpValues();
    log.paused = true;
    engine.NewGame();
    log.paused = false;
    // Frame 1: holes 1..4 stay empty, hole 5 gets a mole; frame 2: hole 1 gets one.
    random.queue = {0.999f, 0.999f, 0.999f, 0.999f, 0.0f, 0.5f, 0.999f, 0.999f, 0.999f, 0.0f, 0.5f};
  }
  std::vector<std::string> Play(int frames) {
    for (int i = 0; i < frames; ++i) {
      ++log.frame;
      state.Playing = true;
      engine.GLoop();
    }
    return log.lines;
  }
};

// Hole 5 pressed and released to hit the mole, then pressed again on the flying mole (a miss)
// and held through the lock-out (a second miss when it ends); hole 1 held from the first frame.
struct Presses {
  std::vector<SDL_Scancode> five;  // keys standing for hole 5
  std::vector<SDL_Scancode> one;   // and for hole 1
};

std::vector<std::string> PlayWith(const Presses& p) {
  KeyedGame g;
  for (SDL_Scancode k : p.five) {
    g.keys.Hold(5, 6, k);
    g.keys.Hold(9, 60, k);
  }
  for (SDL_Scancode k : p.one) g.keys.Hold(1, 30, k);
  return g.Play(70);
}

TEST(HoleKeys, TheEngineSeesTheSameFramesForTheKeypadAndTheLetters) {
  const std::vector<std::string> keypad = PlayWith({{SDL_SCANCODE_KP_5}, {SDL_SCANCODE_KP_1}});
  auto count = [&](const std::string& what) {
    int n = 0;
    for (const auto& l : keypad) n += l.find(what) != std::string::npos;
    return n;
  };
  // The script does what it says, so the comparisons below compare something.
  ASSERT_EQ(count(" hit buffer"), 1);
  ASSERT_GE(count(" miss buffer"), 3);
  ASSERT_EQ(count("cross hole=5"), 2);
  ASSERT_EQ(count("cross hole=1"), 1);

  const struct {
    const char* name;
    Presses presses;
  } layouts[] = {
      {"I and J", {{SDL_SCANCODE_I}, {SDL_SCANCODE_J}}},
      {"S and Z", {{SDL_SCANCODE_S}, {SDL_SCANCODE_Z}}},
      {"I+S and J+Z held together", {{SDL_SCANCODE_I, SDL_SCANCODE_S}, {SDL_SCANCODE_J, SDL_SCANCODE_Z}}},
      {"all three keys of each hole",
       {{SDL_SCANCODE_KP_5, SDL_SCANCODE_I, SDL_SCANCODE_S}, {SDL_SCANCODE_KP_1, SDL_SCANCODE_J, SDL_SCANCODE_Z}}},
  };
  for (const auto& l : layouts) EXPECT_EQ(PlayWith(l.presses), keypad) << l.name;
}

TEST(HoleKeys, TwoKeysOfOneHoleHeldInTurnsActAsOneKeyHeldThroughout) {
  KeyedGame keypad;
  keypad.keys.Hold(5, 40, SDL_SCANCODE_KP_5);
  KeyedGame letters;
  letters.keys.Hold(5, 20, SDL_SCANCODE_I);  // I goes up only after S is down: no release
  letters.keys.Hold(15, 40, SDL_SCANCODE_S);
  const auto want = keypad.Play(60);
  EXPECT_EQ(letters.Play(60), want);
  EXPECT_EQ(keypad.state.Hits, 1);
  EXPECT_EQ(keypad.state.Misses, 0);  // the latch holds: the hit mole is never pressed again
}

}  // namespace
}  // namespace tolvek
