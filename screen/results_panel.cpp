#include "screen/results_panel.h"

namespace tolvek {

namespace {
// The whole canvas over the panel: black canvas pixels leave the background as it is, text
// lies on top of it (brightened while the background is still light).
void OrCanvasOnto(Picture& Picture1, Picture& Picture2) {
  BitBlt(Picture1, 0, 0, 2000, 2000, Picture2, 0, 0, Rop::SrcPaint);
}
}  // namespace

// Intended [fade-runs-on]: a new game resets FadeStep but does not stop this timer, so a fade
// still running goes on behind the hidden panel; the next game's results may then show
// without fading.
void FadeTick(GameState& state, Picture& Picture1, Picture& Picture2, Timer& Timer3) {
  const auto c = static_cast<uint8_t>(255 - state.FadeStep);
  Picture1.SetBackColor(Rgb{c, c, c});
  OrCanvasOnto(Picture1, Picture2);
  state.FadeStep = static_cast<int16_t>(state.FadeStep + 3);
  if (state.FadeStep > 250) Timer3.SetEnabled(false);
  Picture1.Refresh();
}

void ShowPanelAtOnce(Picture& Picture1, Picture& Picture2) {
  Picture1.SetBackColor(Rgb{0, 0, 0});
  OrCanvasOnto(Picture1, Picture2);
}

void RepaintPanel(Picture& Picture1, Picture& Picture2) {
  Picture1.SetBackColor(Picture1.BackColor());
  OrCanvasOnto(Picture1, Picture2);
}

}  // namespace tolvek
