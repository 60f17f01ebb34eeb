/*
 * Builds the text lines a replay prints: the game state after a frame, one line per hole, the game
 * end's result, and one line per ranking place. Each line is a leading word followed by "
 * name=value" fields in a fixed order, so two runs can be compared line by line as text.
 */
#include "tools/replay/state_lines.h"

#include "platform/item_text.h"

namespace tolvek::replay {
namespace {

// Appends a blank, the name, "=" and the value in decimal, so "state" becomes "state Score=206"
// with no blank at the end.
void Field(std::string& line, const char* name, int64_t value) {
  line += ' ';
  line += name;
  line += '=';
  line += std::to_string(value);
}

// Same layout, with the text appended exactly as given.
void Field(std::string& line, const char* name, const std::string& text) {
  line += ' ';
  line += name;
  line += '=';
  line += text;
}

}  // namespace

std::string StateLine(const GameState& s) {
  std::string line = "state";
  // The flag is written as 1 or 0, never as a word.
  Field(line, "Playing", s.Playing ? 1 : 0);
  Field(line, "Score", s.Score);
  Field(line, "Hits", s.Hits);
  Field(line, "Misses", s.Misses);
  Field(line, "Appeared", s.Appeared);
  Field(line, "MolesOut", s.MolesOut);
  Field(line, "Level", s.Level);
  Field(line, "GameTime", s.GameTime);
  Field(line, "LevelTick", s.LevelTick);
  Field(line, "HitVoice", s.HitVoice);
  Field(line, "MissVoice", s.MissVoice);
  return line;
}

std::string HoleLine(const GameState& s, int h) {
  // `h` indexes the hole array directly, so the caller must pass a valid index.
  const HoleRecord& o = s.Hole[static_cast<size_t>(h)];
  std::string line = "hole " + std::to_string(h);
  Field(line, "HoleState", o.HoleState);
  Field(line, "HoleY", o.HoleY);
  Field(line, "HoleKind", o.HoleKind);
  Field(line, "HoleStay", o.HoleStay);
  Field(line, "HoleUp", o.HoleUp);
  Field(line, "HoleHitMark", o.HoleHitMark);
  Field(line, "HoleBonus", o.HoleBonus);
  Field(line, "KeyLatch", o.KeyLatch);
  Field(line, "MissWait", o.MissWait);
  return line;
}

std::string EndLine(const GameState& s, int rank, const std::string& proofCode) {
  std::string line = "end";
  Field(line, "RateText", s.RateText);
  Field(line, "AvgPerHit", CaptionText(s.AvgPerHit));
  Field(line, "Rank", rank);
  Field(line, "ProofCode", proofCode);
  return line;
}

// `place` indexes every ranking column directly, so it must be within the table's bounds.
std::string PlaceLine(const RankTable& t, int place) {
  std::string line = "place " + std::to_string(place);
  Field(line, "RScore", t.RScore[place]);
  Field(line, "RRate", CaptionText(t.RRate[place]));
  Field(line, "RHits", t.RHits[place]);
  Field(line, "RMisses", t.RMisses[place]);
  Field(line, "RAvg", CaptionText(t.RAvg[place]));
  return line;
}

}  // namespace tolvek::replay
