// The game's check of a player's name against the board's own: a name the game takes on its
// command line is one the board takes, and the other way round, for names of every kind.
#include <gtest/gtest.h>

#include <string>

#include "app/board_settings.h"
#include "scoreboard/player_name.h"

namespace tolvek {
namespace {

// Names the board accepts and names it refuses go through both checks, which must agree on every
// one.
TEST(BoardNameAgreement, TheGameRefusesWhatTheBoardRefuses) {
  // The names come from several scripts. They include the 24 and 25 character length edge made of
  // x, the empty name, and names labelled by the kind of character they carry (tab, del, nbsp,
  // bom, overlong, surrogate and so on). Others have leading, trailing, doubled or full-width
  // spaces.
  const std::string names[] = {"Ann",
                               "山田 太郎",
                               "Zoë",
                               "O'Brien-Smith",
                               "ñandú",
                               "Ελένη",
                               "Тимур",
                               "محمد",
                               "😀 smile",
                               std::string(24, 'x'),
                               std::string(25, 'x'),
                               "あいうえおかきくけこさしすせそたちつてとなにぬねの",
                               "",
                               "tab\there",
                               "del\x7f",
                               "c1\xc2\x85",
                               "nbsp\xc2\xa0in",
                               "soft\xc2\xadhyphen",
                               "zero\xe2\x80\x8bwidth",
                               "joiner\xe2\x80\x8d",
                               "rtl\xe2\x80\xaeoverride",
                               "line\xe2\x80\xa8sep",
                               "bom\xef\xbb\xbf",
                               "private\xee\x80\x80",
                               "\xe3\x85\xa4",
                               "\xe2\xa0\x80",
                               "vs\xef\xb8\x8f",
                               "tag\xf3\xa0\x80\x81",
                               "bad\xff",
                               "overlong\xc0\xaf",
                               "surrogate\xed\xa0\x80",
                               "   ",
                               "\xe3\x80\x80",
                               " Ann",
                               "Ann ",
                               "Ann\xe3\x80\x80",
                               "a  b"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    // The board's verdict is the reference that the game's check is measured against.
    const board::NameCheck board = board::CheckPlayerName(name);
    const std::string game = PlayerNameProblem(name);
    // The game accepts with an empty problem string and the board with ok, so acceptance is
    // compared in those terms.
    EXPECT_EQ(game.empty(), board.ok) << "game: " << game << " board: " << board.error;
    if (!board.ok) {
      // When a name is refused, the wording must be the board's as well, so the player sees one
      // sentence from both.
      EXPECT_EQ(game, board.error);
    }
  }
}

}  // namespace
}  // namespace tolvek
