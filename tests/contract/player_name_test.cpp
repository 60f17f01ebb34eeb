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

namespace tolvek {
namespace {

constexpr char kMixedScripts[] =
    "The name mixes scripts whose letters look alike (such as Latin with Cyrillic or Greek); write it in one of them.";
constexpr char kLoneMark[] = "The name holds a combining mark with no letter to sit on.";
constexpr char kZalgo[] = "A letter of the name carries more than 3 combining marks.";
constexpr char kSameMarkTwice[] = "The name repeats a combining mark on one letter.";
constexpr char kMixedDigits[] = "The name mixes digits of different number systems.";

// How a name looks: one script, or scripts written together that do not look alike; marks on
// letters, a few at most.
TEST(PlayerName, ANameLooksLikeWhatItIs) {
  const NameCase cases[] = {
      // Scripts written together are taken: Japanese with Latin, Korean with Latin, Latin with Arabic.
      {"Taroたろう太郎", "", ""},
      {"Hello안녕", "", ""},
      {"Ali علي", "", ""},
      {"Иван", "", ""},
      // A look-alike letter of another script inside a name is refused.
      {"\xd0\x90nn", kMixedScripts, ""},     // Cyrillic А + Latin nn
      {"Ann\xce\x91", kMixedScripts, ""},    // Latin + Greek Α
      {"Ivan Иван", kMixedScripts, ""},      // Latin and Cyrillic words side by side
      {"p\xd0\xb0ypal", kMixedScripts, ""},  // Cyrillic а inside
      // Marks: up to three on a letter or a digit, as Thai, Hindi and pointed Hebrew write.
      {"\xe0\xb8\x81\xe0\xb8\xb4\xe0\xb9\x88\xe0\xb8\x87", "", ""},  // Thai กิ่ง: two marks on ก
      {"क्षत्रिय", "", ""},
      {"o\xcc\x81\xcc\xa3\xcc\x84", "", ""},  // three different marks on o
      {"\xcc\x81"
       "Ann",
       kLoneMark, ""},                          // a mark at the start
      {"Ann \xcc\x81", kLoneMark, ""},          // a mark on a space
      {"Ann-\xcc\x81x", kLoneMark, ""},         // a mark on a hyphen
      {"\xe2\x98\x85\xcc\x81", kLoneMark, ""},  // a mark on a symbol (★)
      {"Z\xcc\xb5\xcd\x8c\xcd\x9d\xcc\x9a"
       "algo",
       kZalgo, ""},  // four marks on Z
      {"x\xcc\x81\xcc\x82\xcc\x83\xcc\x84\xcc\x85\xcc\x86\xcc\x87\xcc\x88", kZalgo, ""},
      {"a\xcc\x81\xcc\x81", kSameMarkTwice, ""},  // á with its accent again
      // Digits of one number system.
      {"Ann 2\xd9\xa3", kMixedDigits, ""},  // 2 and Arabic-Indic ٣
      {"Ann 23", "", ""},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.given);
    const NameCheck check = CheckPlayerName(c.given);
    EXPECT_EQ(check.error, c.problem);
    EXPECT_EQ(check.ok, c.problem.empty());
    EXPECT_EQ(PlayerNameProblem(c.given), c.problem);
    // Only the look is refused: the name's form stays what finds a player stored before.
    EXPECT_TRUE(ComposePlayerName(c.given).ok);
  }
}

// Two names look alike as wholes when their skeletons are equal.
TEST(PlayerName, TwoNamesThatLookAlikeHaveOneSkeleton) {
  struct Pair {
    std::string first, second;
    bool alike;
  };
  const Pair pairs[] = {
      {"Pop", "\xd0\xa0\xd0\xbe\xd1\x80", true},  // all Cyrillic Рор
      {"APP", "\xd0\x90\xd0\xa0\xd0\xa0", true},  // all Cyrillic АРР
      {"Bill", "Bi11", true},
      {"Bill", "BiII", true},
      {"m", "rn", true},
      {"Ann", "Anne", false},
      {"Ann", "ann", false},
      {"太郎", "次郎", false},
  };
  for (const Pair& p : pairs) {
    SCOPED_TRACE(p.first + " / " + p.second);
    ASSERT_TRUE(CheckPlayerName(p.first).ok);
    ASSERT_TRUE(CheckPlayerName(p.second).ok);
    EXPECT_FALSE(NameSkeleton(p.first).empty());
    EXPECT_EQ(NameSkeleton(p.first) == NameSkeleton(p.second), p.alike);
  }
}

}  // namespace
}  // namespace tolvek
