#pragma once
// The replay's picture of the game after each frame, and of the result after a game's end.
#include <string>

#include "engine/game_state.h"
#include "ranking/rank_table.h"

namespace tolvek::replay {

// "state Playing=1 Score=... MissVoice=2" (without the frame number).
std::string StateLine(const GameState& s);
// "hole 5 HoleState=... MissWait=0" (without the frame number).
std::string HoleLine(const GameState& s, int h);
// "end RateText=33 AvgPerHit=41 Rank=1 ProofCode=..."; floats as a printed number without its
// blanks ("41", "12.5", "-3").
std::string EndLine(const GameState& s, int rank, const std::string& proofCode);
// "place 1 RScore=206 RRate=33 RHits=5 RMisses=3 RAvg=41"
std::string PlaceLine(const RankTable& t, int place);

}  // namespace tolvek::replay
