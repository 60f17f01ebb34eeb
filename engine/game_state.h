#pragma once
// A game of Tolvek as it stands: the score, hits and misses the player sees, the level that rises
// every 401 frames and the clock that ends the game after 2001, what the countdown and the frame
// step tell each other (Playing, ReadyCount, LastTick), and what each of the nine holes is
// doing. The window keeps one for the program's whole life and a new game resets it.
#include <array>
#include <cstdint>
#include <string>

namespace tolvek {

// What a hole is doing. HoleState holds these values.
enum HoleStateValue : int16_t { Empty = 0, Rising = 1, Up = 2, Leaving = 3 };

// Holes are numbered like the numeric keypad: 1, 2, 3 the bottom row, 7, 8, 9 the top row.
struct HoleRecord {
  int16_t HoleState = Empty;
  int16_t HoleY = 0;        // top edge of the sprite in the hole: 68 hidden, 0 fully out, <0 flying off
  uint8_t HoleKind = 0;     // sprite sheet column 0..4
  int16_t HoleStay = 0;     // frames the mole stays up
  int16_t HoleUp = 0;       // frames spent up so far
  uint8_t HoleHitMark = 0;  // 0 not hit, 2 hit (stays 2 until the next mole comes out here)
  int16_t HoleBonus = 0;    // points of the last hit here
  int16_t HoleKey = 0;      // this hole's key byte in the current frame
  int16_t KeyLatch = 0;     // 1 from a hit until the key is released
  int16_t MissWait = 0;     // lock-out frames left after a miss
};

struct GameState {
  bool Playing = false;
  int32_t Score = 0;
  int16_t Hits = 0;
  int16_t Misses = 0;
  int16_t Appeared = 0;
  int16_t MolesOut = 0;
  int16_t Level = 1;
  int16_t GameTime = 0;  // 2 units a frame; the game ends when it passes 4000
  int16_t LevelTick = 0;
  int16_t ReadyCount = 260;
  int16_t FadeStep = 0;
  bool HolesCleared = false;
  int16_t HitVoice = 0;   // next hit buffer, 0 or 1
  int16_t MissVoice = 2;  // next miss buffer, 2 or 3
  int32_t LastTick = 0;
  int32_t NowTick = 0;
  int32_t Elapsed = 0;
  std::string ReadyPad;  // 54 blanks; the countdown uses the first 26
  std::string RateText;
  float AvgPerHit = 0.0f;
  std::array<HoleRecord, 10> Hole{};  // 1..9; element 0 unused
  uint8_t KeyState[256] = {};         // the keyboard snapshot of the current frame
};

// Constants of the frame step and its pacing, each with the reason it has its value.
// A frame runs once more than this many milliseconds have passed since the last one, so frames
// come at most every 21 ms: the first clock reading more than the gap on.
inline constexpr int32_t kFrameGapMs = 20;
inline constexpr int32_t kFrameMs = kFrameGapMs + 1;
inline constexpr int16_t kClockUnitsPerFrame = 2;
inline constexpr int16_t kTimeLimit = 4000;
// The game ends in the frame whose clock step takes GameTime past the limit: the 2001st.
inline constexpr int kFramesPerGame = kTimeLimit / kClockUnitsPerFrame + 1;
// The TIME caption shows the time left after this frame's step: 3998 in the first frame.
inline constexpr int32_t kTimeShownAtStart = kTimeLimit - kClockUnitsPerFrame;
// The time bar is redrawn every 10 clock units (5 frames), shrinking from its full 437 pixels.
inline constexpr int16_t kTimeBarEvery = 10;
inline constexpr double kTimeBarLength = 437.0;
// A hit scores 100 less 2 for every frame the mole has been up.
inline constexpr int16_t kHitTopScore = 100;
inline constexpr int16_t kHitLossPerFrame = 2;
// HoleHitMark of a hit mole; it stays until the next mole comes out of that hole.
inline constexpr uint8_t kHitMark = 2;
// Hits in the right column sound from the right, in the left column from the left.
inline constexpr int32_t kHitPanRight = 5000;
// An empty hole's draw d brings a mole out when d * (120 - 10 * Level) is below 2.
inline constexpr int kSpawnOddsAtLevelZero = 120;
inline constexpr int kSpawnOddsPerLevel = 10;
inline constexpr float kSpawnBelow = 2.0f;
// Moles out at once stay below 0.8 a level plus one (double precision, as it always was).
inline constexpr double kCrowdPerLevel = 0.8;
inline constexpr double kCrowdBase = 1.0;
// A mole stays up 50 frames, 4 fewer a level.
inline constexpr int kStayAtLevelZero = 50;
inline constexpr int kStayPerLevel = 4;
// A new mole's kind is a draw times 4, rounded: a column 0..4 of the sprite sheet.
inline constexpr float kKindSpread = 4.0f;
inline constexpr int16_t kLastSpawnTime = 3900;
// LevelTick counts 0..400 within a level, so a level lasts 401 frames.
inline constexpr int16_t kLastTickOfLevel = 400;
inline constexpr int16_t kTopLevel = 10;
inline constexpr int32_t kMissPenalty = 50;
inline constexpr int16_t kMissLockout = 40;
inline constexpr int16_t kHiddenDepth = 68;
inline constexpr int16_t kRiseStep = 8;
inline constexpr int16_t kSinkStep = 5;
inline constexpr int16_t kFlyStep = 10;
inline constexpr int16_t kFlownOff = -60;
inline constexpr int16_t kBonusShownFrom = -59;
inline constexpr int16_t kReadyStart = 260;

}  // namespace tolvek
