#pragma once
// The board and the player's name as the game's side of a score board takes them from the
// settings of a run: games are sent only when both are set.
#include <optional>
#include <string>

#include "settings/settings.h"

namespace tolvek {

struct BoardSettings {
  std::string board;  // the board's address, http:// or https://
  std::string name;   // the player's name there
};

// The board this run sends to: none without a board; none with a board but no name, which is
// said in one stderr line (the games are not sent).
std::optional<BoardSettings> BoardSettingsOf(const Settings& run);

}  // namespace tolvek
