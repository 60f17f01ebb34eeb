#pragma once
// Intended [pause]: ours, pausing a game. P or Pause (or the window losing the keyboard)
// holds a running game or its countdown: no frame runs, no countdown tick, no sound, a dark
// plate hides every hole (a pause is no time to study where the moles are) and a sign on it
// says so; the program sleeps meanwhile. P, Pause or any hole key then
// starts a short countdown shown on the sign, during which still no frame runs, and the game
// goes on from the frame it stopped at. A frame never reads the wall clock beyond its own gap,
// so a paused game plays, records and verifies exactly as if it had never stopped.
#include <cstdint>
#include <string>

#include "engine/game_engine.h"
#include "engine/game_state.h"
#include "platform/label.h"
#include "platform/sound_switch.h"
#include "platform/timer.h"
#include "screen/game_texts.h"

namespace tolvek {

struct PauseParts {
  GameEngine& engine;
  const GameState& state;
  Timer& Timer2;       // the Ready!! countdown, held with the frames
  SoundSwitch* sound;  // null: no sound to stop
  TimerSet& timers;
};

class GamePause {
 public:
  // The countdown before a paused game goes on: three steps shown as 3, 2, 1.
  static constexpr int kResumeSteps = 3;
  static constexpr int32_t kResumeStepMs = 400;
  // The plate over the holes: from the first hole's corner (30, 110) to the last one's far
  // corner (258, 338).
  static constexpr int kCoverLeft = 30, kCoverTop = 110, kCoverSize = 228;

  explicit GamePause(PauseParts parts);

  // The sign over the holes, for the window to show; hidden unless paused.
  Label& Sign() { return sign_; }
  // The plate under the sign that covers all nine holes while the sign shows; the window
  // adds it just below the sign.
  Label& Cover() { return cover_; }
  // What the sign says while paused (the game's language).
  void SetPausedText(std::string text);

  // P or Pause: pauses a running game or countdown; while paused, starts going on; during
  // the countdown back, pauses again.
  void Toggle();
  // The window lost the keyboard: a running game pauses (a paused one stays paused).
  void FocusLost();
  // A hole's key (or any hole press): a paused game starts going on.
  void HolePressed();
  // A new game starts or the program ends: the pause is forgotten without a countdown.
  void Forget();

  bool Paused() const { return state_ != State::Running; }

 private:
  enum class State { Running, Paused, Resuming };
  bool GameRunning() const;
  void Pause();
  void StartResuming();
  void ResumeTick();
  void Release();

  void ShowSign(bool shown);

  PauseParts p_;
  Label cover_;
  Label sign_;
  Timer resume_;
  std::string pausedText_{TextOf(TextId::Paused, TextLanguage::Japanese)};
  State state_ = State::Running;
  bool countdownHeld_ = false;  // the Ready!! countdown was running when the game paused
  int stepsLeft_ = 0;
};

}  // namespace tolvek
