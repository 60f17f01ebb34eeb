#pragma once
// The results panel Picture1 shows the text composed on the hidden canvas Picture2 by
// OR-ing it over the panel's background: after a game it fades in from white, the ranking
// view shows it at once on black.
#include "engine/game_state.h"
#include "platform/picture.h"
#include "platform/timer.h"

namespace tolvek {

// One step of the fade: background 255 - FadeStep, the canvas over it, then 3 steps darker;
// the timer stops once FadeStep passes 250 (84 ticks from 0, the last on grey 6).
void FadeTick(GameState& state, Picture& Picture1, Picture& Picture2, Timer& Timer3);

void ShowPanelAtOnce(Picture& Picture1, Picture& Picture2);

// The canvas shown again over the panel's background as it is now (the text was written anew).
void RepaintPanel(Picture& Picture1, Picture& Picture2);

}  // namespace tolvek
