#pragma once
// What the game engine shows: hole and time-bar drawing, the three captions, the countdown
// label and timer, and the end of a game. The screen implements it over the window's pictures;
// the replay runner records it.
#include <string>

#include "platform/color.h"

namespace tolvek {

enum class Caption { Score, Level, Time };  // Label1, Label2, Label4

class GameView {
 public:
  virtual ~GameView() = default;
  virtual void Copy(int h) = 0;         // sprite of HoleKind at HoleY, over what is there
  virtual void WipeAndCopy(int h) = 0;  // wipe, then Copy
  virtual void WipeHole(int h) = 0;     // the empty-hole image
  virtual void MissCross(int h) = 0;    // red cross
  virtual void BonusText(int h) = 0;    // "+" and HoleBonus at the hole's top left
  virtual void FullTimeBar() = 0;
  virtual void TimeBarStrip(double x) = 0;
  virtual void SetCaption(Caption which, const std::string& text) = 0;
  virtual void SetCountdownColor(Rgb c) = 0;
  virtual void SetCountdownText(const std::string& text) = 0;
  virtual void SetCountdownEnabled(bool enabled) = 0;  // Timer2
};

// A view that shows nothing (a replay's that nobody watches) says so with
// `static constexpr bool kShowsNothing = true;`, and the engine makes no caption text for it.
template <class View>
concept ShowsNothing = requires {
  requires View::kShowsNothing;
};

// The end of a game, called by the frame in which the time runs out.
class GameEnder {
 public:
  virtual ~GameEnder() = default;
  virtual void GameEnd() = 0;
};

}  // namespace tolvek
