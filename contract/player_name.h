#pragma once
// Players' names as the board takes them and the game checks them before a game is played: 1 to 24 characters (code
// points) of any script, valid UTF-8, brought to Unicode's composed form (NFC) so that the same name typed on two
// keyboards is one player, and without control, format or other invisible characters (which
// would let two names look the same). Names are kept as checked and escaped wherever shown.
//
// A name must also look like what it is (ICU's spoof checker, libicu):
// - its letters come from one script, or from scripts that are written together and do not look
//   alike: Latin with Han, Hiragana and Katakana (Japanese), with Hangul or Bopomofo, or Latin
//   with any one other script except Cyrillic and Greek (ICU's "moderately restrictive" level).
//   So "Аnn" with a Cyrillic А is refused, "Taroたろう太郎" and "Иван" are taken;
// - its digits come from one number system;
// - every combining mark sits on a letter or a digit (none alone at the start or after a space,
//   a punctuation mark or a symbol), no letter carries the same mark twice in a row, and no
//   letter carries more than kMostMarksOnALetter marks (Zalgo text stacks dozens; Thai, Hindi or
//   pointed Hebrew need up to three).
// Two different names may still look alike as wholes ("Ann" and the all-Cyrillic "Аnn" would if
// the second were one script); NameSkeleton gives what they look like, and the board refuses a
// new name that looks like a player it has (docs/board.md, "Names").
#include <string>
#include <string_view>

namespace tolvek {

inline constexpr size_t kNameMaxCharacters = 24;
inline constexpr size_t kMostMarksOnALetter = 3;

struct NameCheck {
  bool ok = false;
  std::string name;   // the NFC name when ok
  std::string error;  // one sentence when not
};

// The whole rule: what a new name must be.
NameCheck CheckPlayerName(const std::string& given);

// Only the name's form (valid UTF-8, NFC, 1 to 24 visible characters, no space at either end),
// not how it looks: for finding a player, whose name may have been stored before the look rules.
NameCheck ComposePlayerName(const std::string& given);

// What a checked name looks like (ICU's confusable skeleton, Unicode TR 39): two names with the
// same skeleton can be taken for each other. Empty when ICU cannot say.
std::string NameSkeleton(const std::string& name);

// The same rule as the game asks it of --name and its settings: empty when the board takes `name`,
// otherwise the board's own sentence why not.
std::string PlayerNameProblem(std::string_view name);

}  // namespace tolvek
