#pragma once
// The engine's code, for the files that compile it for a set of devices: game_engine.cpp for
// the game's (the interfaces of platform/devices.h), verify/lean_replay.h for a replay's that
// draw, sound and wait for nothing.
#include <cmath>

#include "engine/game_engine.h"
#include "platform/hole_keys.h"
#include "platform/item_text.h"
#include "platform/milliseconds.h"

namespace tolvek {

template <class Devices>
void BasicGameEngine<Devices>::SetStartUpValues() {
  s_ = GameState{};
  s_.ReadyPad = std::string(54, ' ');
}

template <class Devices>
void BasicGameEngine<Devices>::NewGame() {
  s_.Playing = false;  // a running frame loop stops after its current pass
  d_.view.FullTimeBar();
  d_.view.SetCountdownEnabled(true);
  ResetCounters();
  ShowNumber(Caption::Score, s_.Score);
  ShowNumber(Caption::Level, s_.Level);
  ShowNumber(Caption::Time, kTimeLimit);
  ResetHoles();
}

template <class Devices>
void BasicGameEngine<Devices>::ResetCounters() {
  s_.Level = 1;
  s_.HolesCleared = false;
  s_.MolesOut = 0;
  s_.Appeared = 0;
  s_.Hits = 0;
  s_.Misses = 0;
  s_.ReadyCount = kReadyStart;
  s_.Score = 0;
  s_.GameTime = 0;
  s_.LevelTick = 0;
  s_.FadeStep = 0;  // Intended [fade-runs-on]: the fade timer itself is left running
}

// HoleKind, HoleBonus and HoleKey keep their values from the last game.
template <class Devices>
void BasicGameEngine<Devices>::ResetHoles() {
  for (int h = 1; h <= 9; ++h) {
    HoleRecord& o = s_.Hole[h];
    o.KeyLatch = 0;
    o.MissWait = 0;
    o.HoleState = Empty;
    o.HoleY = 0;
    o.HoleUp = 0;
    o.HoleStay = 0;
    o.HoleHitMark = 0;
  }
}

template <class Devices>
int32_t BasicGameEngine<Devices>::ElapsedSince(int32_t last, int32_t now) {
  // A gap too long for 31 bits (it looks negative) only happens before the first frame after
  // start-up, and counts as long overdue.
  const int32_t since = MillisecondsSince(last, now);
  return since < 0 ? INT32_MAX : since;
}

template <class Devices>
void BasicGameEngine<Devices>::GLoop() {
  d_.keys.Snapshot(s_.KeyState);
  for (int h = 1; h <= 9; ++h) s_.Hole[h].HoleKey = s_.KeyState[kKeypadScanCodeOfHole[h]];
  InputPass();
  ClockStep();
  LevelStep();
  AnimationPass();
  s_.LastTick = s_.NowTick;
}

template <class Devices>
void BasicGameEngine<Devices>::InputPass() {
  for (int h = 1; h <= 9; ++h) Judge(h);
}

template <class Devices>
void BasicGameEngine<Devices>::Judge(int h) {
  HoleRecord& o = s_.Hole[h];
  if (o.HoleKey == 0) o.KeyLatch = 0;
  if (o.MissWait != 0 || o.HoleKey == 0 || o.KeyLatch != 0) return;

  if (o.HoleState == Empty || o.HoleHitMark != 0) {
    // Intended [held-key]: a miss does not set KeyLatch, so a key held down misses again once
    // the lock-out is over.
    // Intended [flying-miss]: a hole whose mole was hit (flying off) counts as empty.
    d_.cues.Miss(s_.MissVoice);
    s_.MissVoice = static_cast<int16_t>(s_.MissVoice + 1);
    if (s_.MissVoice > 3) s_.MissVoice = 2;
    d_.view.MissCross(h);
    s_.Score -= kMissPenalty;  // Intended [below-zero]: the score may go negative
    s_.Misses = static_cast<int16_t>(s_.Misses + 1);
    o.MissWait = kMissLockout;
    ShowNumber(Caption::Score, s_.Score);
    return;
  }

  // Rising, Up or Leaving and not yet hit. The input pass sees HoleUp before this frame's
  // animation pass adds to it, so the first frame fully out still scores 100.
  // Intended [hit-score]: 100 - 2 per frame up, also for a mole already sinking away.
  o.HoleState = Leaving;
  const int16_t bonus = static_cast<int16_t>(kHitTopScore - kHitLossPerFrame * o.HoleUp);
  o.HoleY = 0;
  s_.Score += bonus;
  s_.Hits = static_cast<int16_t>(s_.Hits + 1);
  ShowNumber(Caption::Score, s_.Score);
  o.HoleHitMark = kHitMark;
  o.KeyLatch = 1;
  const int column = (h - 1) % 3;  // 0 left, 1 middle, 2 right
  const int32_t pan = column == 2 ? kHitPanRight : column == 0 ? -kHitPanRight : 0;
  d_.cues.Hit(s_.HitVoice, pan);
  s_.HitVoice = static_cast<int16_t>(s_.HitVoice + 1);
  if (s_.HitVoice > 1) s_.HitVoice = 0;
  o.HoleBonus = bonus;
}

template <class Devices>
void BasicGameEngine<Devices>::ClockStep() {
  const int16_t before = s_.GameTime;
  s_.GameTime = static_cast<int16_t>(s_.GameTime + kClockUnitsPerFrame);
  ShowNumber(Caption::Time, kTimeShownAtStart - before);
  if (s_.GameTime % kTimeBarEvery == 0) {
    d_.view.TimeBarStrip(kTimeBarLength - static_cast<double>(s_.GameTime) / kTimeLimit * kTimeBarLength);
  }
  // The rest of the frame still runs after the game has ended.
  if (s_.GameTime > kTimeLimit) d_.ender.GameEnd();
}

template <class Devices>
void BasicGameEngine<Devices>::LevelStep() {
  s_.LevelTick = static_cast<int16_t>(s_.LevelTick + 1);
  // Intended [level-five]: 2001 frames reach level 5; the cap at 10 is never met.
  if (s_.LevelTick <= kLastTickOfLevel) return;
  s_.LevelTick = 0;
  s_.Level = static_cast<int16_t>(s_.Level + 1);
  if (s_.Level < kTopLevel + 1) {
    d_.cues.LevelUp();
  } else {
    s_.Level = kTopLevel;
  }
  ShowNumber(Caption::Level, s_.Level);
}

template <class Devices>
void BasicGameEngine<Devices>::AnimationPass() {
  for (int h = 1; h <= 9; ++h) Animate(h);
}

template <class Devices>
void BasicGameEngine<Devices>::Animate(int h) {
  HoleRecord& o = s_.Hole[h];
  if (o.MissWait > 0) {
    o.MissWait = static_cast<int16_t>(o.MissWait - 1);
    if (o.MissWait < 1) d_.view.WipeHole(h);
  }

  switch (o.HoleState) {
    case Empty: {
      // The chance product is single precision; the crowd limit is double precision.
      const float r = d_.random.NextUniform();
      const float chance = r * static_cast<float>(kSpawnOddsAtLevelZero - kSpawnOddsPerLevel * s_.Level);
      const bool roomForMore = s_.Level * kCrowdPerLevel + kCrowdBase > s_.MolesOut;
      if (chance < kSpawnBelow && roomForMore && s_.GameTime < kLastSpawnTime && o.MissWait < 1) {
        o.HoleState = Rising;
        o.HoleY = kHiddenDepth;
        s_.MolesOut = static_cast<int16_t>(s_.MolesOut + 1);
        s_.Appeared = static_cast<int16_t>(s_.Appeared + 1);
        // Rounded half to even, so kinds 0 and 4 come half as often as the middle ones.
        const float kind = d_.random.NextUniform() * kKindSpread;
        o.HoleKind = static_cast<uint8_t>(std::nearbyint(kind));
        o.HoleStay = static_cast<int16_t>(kStayAtLevelZero - kStayPerLevel * s_.Level);
        o.HoleUp = 0;
        o.HoleHitMark = 0;
      }
      break;
    }
    case Rising:
      // Intended [rising-unwiped]: a rising mole is pasted over its previous frame, no wipe.
      o.HoleY = static_cast<int16_t>(o.HoleY - kRiseStep);
      if (o.HoleY < 0) {
        o.HoleState = Up;
        o.HoleY = 0;
      }
      d_.view.Copy(h);
      break;
    case Up:
      o.HoleUp = static_cast<int16_t>(o.HoleUp + 1);
      if (o.HoleStay < o.HoleUp) {
        o.HoleState = Leaving;
        o.HoleY = 0;
      }
      break;
    case Leaving:
      if (o.HoleHitMark == 0) {
        o.HoleY = static_cast<int16_t>(o.HoleY + kSinkStep);
        if (o.HoleY > kHiddenDepth) {
          o.HoleState = Empty;
          s_.MolesOut = static_cast<int16_t>(s_.MolesOut - 1);
        }
        if (o.MissWait == 0) d_.view.WipeAndCopy(h);
      } else {
        o.HoleY = static_cast<int16_t>(o.HoleY - kFlyStep);
        if (o.HoleY < kFlownOff) {
          o.HoleState = Empty;
          s_.MolesOut = static_cast<int16_t>(s_.MolesOut - 1);
        }
        // Intended [flying-miss]: while a miss lock-out lasts the flying mole is not redrawn,
        // but its bonus text is.
        if (o.MissWait == 0) d_.view.WipeAndCopy(h);
        if (o.HoleY >= kBonusShownFrom) d_.view.BonusText(h);
      }
      break;
    default:
      break;
  }
}

template <class Devices>
void BasicGameEngine<Devices>::Timer2_Timer() {
  // Intended [black-holes]: the holes stay black until a game's first countdown tick.
  if (!s_.HolesCleared) {
    for (int h = 1; h <= 9; ++h) d_.view.WipeHole(h);
    s_.HolesCleared = true;
  }
  const int rc = s_.ReadyCount;
  const Rgb colour = rc >= 250 ? Rgb{static_cast<uint8_t>(500 - rc), static_cast<uint8_t>(rc - 250), 0}
                               : Rgb{static_cast<uint8_t>(rc), 0, static_cast<uint8_t>(250 - rc)};
  d_.view.SetCountdownColor(colour);
  // n rounds half to even: 23.6 gives 24, 19.6 gives 20, 1.2 gives 1.
  const auto n = static_cast<size_t>(std::nearbyint(rc / 10.0));
  d_.view.SetCountdownText(s_.ReadyPad.substr(0, n) + "Ready!!");
  s_.ReadyCount = static_cast<int16_t>(s_.ReadyCount - 8);
  if (s_.ReadyCount < 0) s_.ReadyCount = 0;
  if (s_.ReadyCount > 4) return;

  d_.view.SetCountdownColor(Rgb{255, 255, 255});
  s_.Playing = true;
  // Taps made during the countdown belong to no frame; keys still held are seen as ever.
  d_.keys.ForgetTaps();
  d_.view.SetCountdownEnabled(false);
  d_.view.SetCountdownText("Go!!");
  // The host's loop runs the first frame right after this tick: LastTick still holds the last
  // game's final frame (or 0), so it is long overdue.
}

template <class Devices>
void BasicGameEngine<Devices>::HoldFrames(bool held) {
  held_ = held;
  if (!held) d_.keys.ForgetTaps();
}

template <class Devices>
void BasicGameEngine<Devices>::MainGame() {
  if (!s_.Playing || held_) return;
  s_.NowTick = d_.clock.NowMs();
  s_.Elapsed = ElapsedSince(s_.LastTick, s_.NowTick);
  if (s_.Elapsed > kFrameGapMs) GLoop();
}

// Intended [frame-wait]: the event loop sleeps until this reading instead of reading the clock
// over and over; the frames come at the same readings as they would spinning.
template <class Devices>
std::optional<int32_t> BasicGameEngine<Devices>::NextFrameDue() const {
  if (!s_.Playing || held_) return std::nullopt;
  return MillisecondsAfter(s_.LastTick, kFrameMs);
}

}  // namespace tolvek
