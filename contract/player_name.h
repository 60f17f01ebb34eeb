#pragma once
// Players' names as the board takes them and the game checks them before a game is played: 1 to 24 characters (code
// points) of any script, valid UTF-8, brought to Unicode's composed form (NFC) so that the same name typed on two
// keyboards is one player, and without control, format or other invisible characters (which
// would let two names look the same). Names are kept as checked and escaped wherever shown.
#include <string>
#include <string_view>

namespace tolvek {

inline constexpr size_t kNameMaxCharacters = 24;

struct NameCheck {
  bool ok = false;
  std::string name;   // the NFC name when ok
  std::string error;  // one sentence when not
};

NameCheck CheckPlayerName(const std::string& given);

// The same rule as the game asks it of --name and its settings: empty when the board takes `name`,
// otherwise the board's own sentence why not.
std::string PlayerNameProblem(std::string_view name);

}  // namespace tolvek
