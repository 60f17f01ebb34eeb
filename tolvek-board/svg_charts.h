#pragma once
// The three pictures of a game's page, drawn on the server as inline SVG from its replay, so
// they show without JavaScript: the score through the game's frames with the level rises
// marked, hits and misses per level, and a histogram of reaction times.
#include "tolvek-board/html_writer.h"
#include "verify/game_trace.h"

namespace tolvek::board {

void ScoreChart(HtmlWriter& html, const verify::GameTrace& trace);
void LevelChart(HtmlWriter& html, const verify::GameTrace& trace);
void ReactionChart(HtmlWriter& html, const verify::GameTrace& trace);

}  // namespace tolvek::board
