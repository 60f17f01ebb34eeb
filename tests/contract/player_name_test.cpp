// Players' names: the one table of names the game asks of --name and its settings and the board
// asks of every game sent, with the sentence a refused one gets and the form a taken one is kept in.
#include "contract/player_name.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvek {
namespace {

std::string Repeated(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

constexpr char kLong[] = "The name is longer than 24 characters.";
constexpr char kInvisible[] = "The name holds a control or invisible character.";
constexpr char kNotUtf8[] = "The name is not valid UTF-8.";
constexpr char kSpaces[] = "The name is only spaces.";
constexpr char kEdge[] = "The name begins or ends with a space.";

struct NameCase {
  std::string given;
  std::string problem;  // "" when the name is taken
  std::string kept;     // the name as kept when taken; "" for the name as given
};

const NameCase kNames[] = {
    // Any script, counted in characters, not bytes.
    {"Ann", "", ""},
    {"山田 太郎", "", ""},
    {"Zoë", "", ""},
    {"O'Brien-Smith", "", ""},
    {"ñandú", "", ""},
    {"Ελένη", "", ""},
    {"Тимур", "", ""},
    {"محمد", "", ""},
    {"😀 smile", "", ""},
    {"a  b", "", ""},
    {"nbsp\xc2\xa0in", "", ""},  // a no-break space inside
    {"<b>x</b>&'\"", "", ""},
    {"'; DROP TABLE games; --", "", ""},
    {std::string(24, 'x'), "", ""},
    {"もぐらたたきの名人もぐらたたきの名人もぐらたたき", "", ""},  // 24 characters, 72 bytes
    {std::string(25, 'x'), kLong, ""},
    {"あいうえおかきくけこさしすせそたちつてとなにぬねの", kLong, ""},
    {std::string(10000, 'a'), kLong, ""},
    // Composed (NFC) before anything is counted or kept: e + combining acute is é.
    {"Zoe\xcc\x81", "", "Zo\xc3\xa9"},
    {Repeated("e\xcc\x81", 24), "", Repeated("\xc3\xa9", 24)},
    {Repeated("e\xcc\x81", 25), kLong, ""},
    {"", "The name is empty; give 1 to 24 characters.", ""},
    // Controls, format characters and letters that show nothing.
    {"tab\there", kInvisible, ""},
    {"bell\a", kInvisible, ""},
    {"ab\x01"
     "cd",
     kInvisible, ""},
    {"esc\x1b[2J", kInvisible, ""},
    {"del\x7f", kInvisible, ""},
    {"c1\xc2\x85", kInvisible, ""},
    {"soft\xc2\xadhyphen", kInvisible, ""},
    {"zero\xe2\x80\x8bwidth", kInvisible, ""},
    {"joiner\xe2\x80\x8d", kInvisible, ""},
    {"rtl\xe2\x80\xaeoverride", kInvisible, ""},
    {"line\xe2\x80\xa8sep", kInvisible, ""},
    {"bom\xef\xbb\xbf", kInvisible, ""},
    {"private\xee\x80\x80", kInvisible, ""},
    {"vs\xef\xb8\x8f", kInvisible, ""},       // a variation selector
    {"tag\xf3\xa0\x80\x81", kInvisible, ""},  // a tag character
    {"\xe3\x85\xa4", kInvisible, ""},         // the Hangul filler
    {"\xe2\xa0\x80", kInvisible, ""},         // the blank braille pattern
    // Not UTF-8.
    {"bad\xff", kNotUtf8, ""},
    {"ab\xff\xfe", kNotUtf8, ""},
    {"overlong\xc0\xaf", kNotUtf8, ""},
    {"surrogate\xed\xa0\x80", kNotUtf8, ""},
    {"cut\xe5\xb1", kNotUtf8, ""},
    // Spaces.
    {"   ", kSpaces, ""},
    {"\xe3\x80\x80", kSpaces, ""},  // an ideographic space
    {" Ann", kEdge, ""},
    {"Ann ", kEdge, ""},
    {"Ann\xe3\x80\x80", kEdge, ""},
};

TEST(PlayerName, OneRuleForTheGameAndTheBoard) {
  for (const NameCase& c : kNames) {
    SCOPED_TRACE(c.given.size() > 80 ? std::to_string(c.given.size()) + " bytes" : c.given);
    const NameCheck check = CheckPlayerName(c.given);
    EXPECT_EQ(check.ok, c.problem.empty());
    EXPECT_EQ(check.error, c.problem);
    EXPECT_EQ(check.name, check.ok ? (c.kept.empty() ? c.given : c.kept) : "");
    EXPECT_EQ(PlayerNameProblem(c.given), c.problem);
  }
}

}  // namespace
}  // namespace tolvek
