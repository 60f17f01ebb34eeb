#pragma once
// What the window's commands ask of the sound beyond the game's four cues: all sound off and
// on (M), and when the device must be ready (a game is starting) or may rest (it is over).
namespace tolvek {

class SoundSwitch {
 public:
  virtual ~SoundSwitch() = default;
  // Silences all output, or brings it back. The buffers play on unheard meanwhile, so their
  // positions and settings are exactly what they would have been.
  virtual void SetMuted(bool muted) = 0;
  virtual bool Muted() const = 0;
  // A new game's countdown is starting: have the device running before its first cue, and
  // keep it running until GameOver.
  virtual void GameStarting() = 0;
  // The game has ended (its last cue has been given): the device may rest once all is heard.
  virtual void GameOver() = 0;
  // The game is paused: every sound stops at once and the device may rest. GameStarting
  // brings it back before the game goes on.
  virtual void GamePaused() = 0;
};

}  // namespace tolvek
