#pragma once
// Drawing the nine holes and the time bar, and the captions and countdown label the engine
// changes: the screen's side of the engine's view.
#include <array>
#include <functional>

#include "engine/game_state.h"
#include "engine/game_view.h"
#include "platform/label.h"
#include "platform/picture.h"
#include "platform/timer.h"

namespace tolvek {

struct HoleDrawingParts {
  std::array<Picture*, 10> Houl;  // 1..9
  Picture& Master;                // sprite sheet: five 65 x 65 moles side by side
  Picture& Back;                  // the empty-hole image
  Picture& Picture3;              // time bar
  Label& Label1;                  // score
  Label& Label2;                  // level
  Label& Label4;                  // time
  Label& Moji;                    // "Ready!!" / "Go!!"
  Timer& Timer2;                  // countdown
};

class HoleDrawing : public GameView {
 public:
  HoleDrawing(const GameState& state, HoleDrawingParts parts) : s_(state), p_(parts) {}

  void Copy(int h) override;
  void WipeAndCopy(int h) override;
  void WipeHole(int h) override;
  void MissCross(int h) override;
  void BonusText(int h) override;
  void FullTimeBar() override;
  void TimeBarStrip(double x) override;
  void SetCaption(Caption which, const std::string& text) override;
  void SetCountdownColor(Rgb c) override;
  void SetCountdownText(const std::string& text) override;
  void SetCountdownEnabled(bool enabled) override;

  static constexpr int kSpriteSize = 65;
  static constexpr Rgb kCrossColour{255, 0, 0};
  static constexpr Rgb kBarColour{0, 0, 255};

 private:
  const GameState& s_;
  HoleDrawingParts p_;
};

}  // namespace tolvek
