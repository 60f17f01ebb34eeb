#pragma once
// The three pictures of a game's page, drawn on the server as inline SVG from its replay, so
// they show without JavaScript: the score through the game's frames with the level rises
// marked, hits and misses per level, and a histogram of reaction times. Each is drawn 600 units
// wide with room below its plot for two lines of words up to 19 units tall (the style sheet's
// size on a phone, where the chart shrinks to the page).
#include "tolvek-board/html_writer.h"
#include "tolvek-board/page_language.h"
#include "verify/game_trace.h"

namespace tolvek::board {

void ScoreChart(HtmlWriter& html, const verify::GameTrace& trace, Language language);
void LevelChart(HtmlWriter& html, const verify::GameTrace& trace, Language language);
void ReactionChart(HtmlWriter& html, const verify::GameTrace& trace, Language language);

}  // namespace tolvek::board
