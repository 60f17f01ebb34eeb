/*
 * Pauses and resumes a game through three states: Running; Paused; and Resuming, in which the
 * resume_ timer counts the sign down before Release lets frames run again. Pause holds the
 * engine's frames and stops the Ready!! countdown, noting whether it ran. Toggle, FocusLost and
 * HolePressed move between the states, and Forget drops any pause at once.
 */
#include "screen/game_pause.h"

#include <utility>

namespace tolvek {

GamePause::GamePause(PauseParts parts) : p_(parts) {
  // The whole grid of holes, 30..258 by 110..338, and its frames.
  cover_.Move(kCoverLeft, kCoverTop, kCoverSize, kCoverSize);
  cover_.SetBackColor(Rgb{0, 0, 0});
  cover_.SetBorderSingle(true);
  cover_.SetVisible(false);
  // Across the middle row of holes, wide as the grid.
  sign_.Move(30, 200, 228, 48);
  FontSpec font;
  font.points = 24;
  font.bold = true;
  sign_.SetFont(font);
  sign_.SetForeColor(Rgb{255, 255, 0});
  sign_.SetBackColor(Rgb{0, 0, 0});
  sign_.SetBorderSingle(true);
  sign_.SetAlignment(Align::Center);
  sign_.SetFitToBox(true);
  sign_.SetVisible(false);
  resume_.interval = kResumeStepMs;
  resume_.onTick = [this] { ResumeTick(); };
  p_.timers.Add(resume_);
}

void GamePause::SetPausedText(std::string text) {
  pausedText_ = std::move(text);
  // Only a paused sign shows this text; during the countdown the sign shows a digit and takes the
  // text up again when paused once more.
  if (state_ == State::Paused) sign_.SetCaption(pausedText_);
}

bool GamePause::GameRunning() const { return p_.state.Playing || p_.Timer2.Enabled(); }

void GamePause::Toggle() {
  switch (state_) {
    case State::Running:
      if (GameRunning()) Pause();
      break;
    case State::Paused:
      StartResuming();
      break;
    // Pausing mid-countdown only stops the steps: frames and Timer2 are still held from the first
    // pause, so just the sign and the sound go back.
    case State::Resuming:
      resume_.SetEnabled(false);
      state_ = State::Paused;
      sign_.SetCaption(pausedText_);
      if (p_.sound != nullptr) p_.sound->GamePaused();
      break;
  }
}

void GamePause::FocusLost() {
  if (state_ == State::Running) {
    if (GameRunning()) Pause();
  } else if (state_ == State::Resuming) {
    Toggle();
  }
}

void GamePause::HolePressed() {
  if (state_ == State::Paused) StartResuming();
}

void GamePause::ShowSign(bool shown) {
  cover_.SetVisible(shown);
  sign_.SetVisible(shown);
}

void GamePause::Forget() {
  if (state_ == State::Running) return;
  resume_.SetEnabled(false);
  ShowSign(false);
  p_.engine.HoldFrames(false);
  state_ = State::Running;
  // Unlike Release, Timer2 stays off here.
  countdownHeld_ = false;
}

void GamePause::Pause() {
  state_ = State::Paused;
  p_.engine.HoldFrames(true);
  // Remembered so that Release restarts Timer2 only if the countdown was running; a pause during
  // play leaves it off.
  countdownHeld_ = p_.Timer2.Enabled();
  p_.Timer2.SetEnabled(false);
  if (p_.sound != nullptr) p_.sound->GamePaused();
  sign_.SetCaption(pausedText_);
  ShowSign(true);
}

void GamePause::StartResuming() {
  state_ = State::Resuming;
  stepsLeft_ = kResumeSteps;
  sign_.SetCaption(std::to_string(stepsLeft_));
  // The device is running again well before the first frame's sounds.
  if (p_.sound != nullptr) p_.sound->GameStarting();
  resume_.SetEnabled(true);
}

void GamePause::ResumeTick() {
  // With three steps the sign reads 3, then 2 and 1 after the first two ticks, and the third tick
  // releases the game, about 1200 ms after resuming began.
  if (--stepsLeft_ > 0) {
    sign_.SetCaption(std::to_string(stepsLeft_));
    return;
  }
  resume_.SetEnabled(false);
  Release();
}

void GamePause::Release() {
  state_ = State::Running;
  ShowSign(false);
  p_.engine.HoldFrames(false);
  if (countdownHeld_) p_.Timer2.SetEnabled(true);
  countdownHeld_ = false;
}

}  // namespace tolvek
