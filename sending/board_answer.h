#pragma once
// What a score board's answers say, read from their JSON: the place a sent game took, the seed
// it dealt with its ticket, or the reason it refused. Nothing here trusts the board: a field
// of the wrong kind, a ticket no recording can carry or a body that is no JSON reads as garbage.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/devices.h"

namespace tolvek {

inline constexpr size_t kLongestShownReason = 160;  // bytes of a refusal's reason kept for the notice line

// A game the board took (201), as its answer describes the entry it made.
struct BoardEntry {
  // Its place on the main board when it has one, else its place among all the board's games;
  // nothing when the answer gives neither (an unusual game, say).
  std::optional<int32_t> place;
  bool dealtSeed = false;  // the board took the game's ticket: it was played on a seed it dealt
};
// The entry of an answer that is a JSON object with the entry's "id"; nothing for garbage.
std::optional<BoardEntry> EntryInAnswer(std::string_view body);

// The seed and ticket of an answer to a request for a seed (201), when both are sound.
std::optional<BoardSeed> SeedInAnswer(std::string_view body);

// Whether an answer is the board's own refusal: JSON by its content type, an object with an
// "error" sentence. A proxy's or a captive portal's page is not.
bool IsBoardRefusal(std::string_view contentType, std::string_view body);

// The one sentence of a refusal ({"error": "..."}), on one line and at most kLongestShownReason
// bytes (cut at a character's start); "" when the body says nothing usable.
std::string ReasonInAnswer(std::string_view body);

}  // namespace tolvek
