// The board's address and the player's name as the command line takes them.
#include "contract/board_address.h"
#include "contract/player_name.h"

#include <gtest/gtest.h>

#include <string>

#include "settings/command_line.h"

namespace tolvek {
namespace {

TEST(BoardSettings, Addresses) {
  struct Case {
    std::string address;
    bool ok;
  };
  const Case cases[] = {
      {"http://localhost:8080", true},
      {"https://board.example/tolvek/", true},
      {"HTTPS://Board.Example", true},
      {"http://[::1]:8080/", true},
      {"ftp://board.example/", false},
      {"board.example", false},
      {"file:///etc/passwd", false},
      {"http://", false},
      {"https:///path", false},
      {"http://:8080/", false},
      {"http://board.example/a b", false},
      {"http://board.example/\n", false},
      {"http://" + std::string(2000, 'a'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(BoardAddressProblem(c.address).empty(), c.ok) << BoardAddressProblem(c.address);
  }
}

// What the board would refuse is refused here in the board's words (board_name_agreement_test
// puts the same names to the board's own check).
TEST(BoardSettings, Names) {
  struct Case {
    std::string name;
    std::string problem;
  };
  const Case cases[] = {
      {"Ann", ""},
      {"山田 太郎", ""},
      {"Zoë", ""},
      {std::string(24, 'x'), ""},
      {"あいうえおかきくけこさしすせそたちつてとなにぬねの", "The name is longer than 24 characters."},
      {"", "The name is empty; give 1 to 24 characters."},
      {std::string(25, 'x'), "The name is longer than 24 characters."},
      {"tab\there", "The name holds a control or invisible character."},
      {"bell\a", "The name holds a control or invisible character."},
      {"esc\x1b[2J", "The name holds a control or invisible character."},
      {"c1\xc2\x85", "The name holds a control or invisible character."},
      {"zero\xe2\x80\x8bwidth", "The name holds a control or invisible character."},
      {"rtl\xe2\x80\xaeoverride", "The name holds a control or invisible character."},
      {"bom\xef\xbb\xbf", "The name holds a control or invisible character."},
      {"private\xee\x80\x80", "The name holds a control or invisible character."},
      {"\xe3\x85\xa4", "The name holds a control or invisible character."},  // the Hangul filler
      {"bad\xff", "The name is not valid UTF-8."},
      {"overlong\xc0\xaf", "The name is not valid UTF-8."},
      {"surrogate\xed\xa0\x80", "The name is not valid UTF-8."},
      {"cut\xe5\xb1", "The name is not valid UTF-8."},
      {"   ", "The name is only spaces."},
      {"\xe3\x80\x80", "The name is only spaces."},  // an ideographic space
      {" Ann", "The name begins or ends with a space."},
      {"Ann ", "The name begins or ends with a space."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PlayerNameProblem(c.name), c.problem);
  }
}

TEST(BoardSettings, CommandLineRefusesInOneLine) {
  struct Case {
    std::vector<std::string> words;
    std::string error;
    bool showUsage;
  };
  const Case cases[] = {
      {{"--board", "ftp://x"}, "--board: A board's address begins with http:// or https://.", false},
      {{"--board=board.example"}, "--board: A board's address begins with http:// or https://.", false},
      {{"--board"}, "option --board needs the board's address (http:// or https://) or none", true},
      {{"--name", ""}, "--name: The name is empty; give 1 to 24 characters.", false},
      {{"--name=a\x1b[31m"}, "--name: The name holds a control or invisible character.", false},
      {{"--name"}, "option --name needs the player's name on the board", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words.front());
    const CommandLine line = ParseCommandLine(c.words);
    EXPECT_EQ(line.action, CommandLine::Action::Error);
    EXPECT_EQ(line.error, c.error);
    EXPECT_EQ(line.showUsage, c.showUsage);
  }
  const CommandLine given = ParseCommandLine({"--board", "https://b.example/", "--name", "山田"});
  EXPECT_EQ(given.board, "https://b.example/");
  EXPECT_EQ(given.name, "山田");
  EXPECT_EQ(ParseCommandLine({"--board", "none"}).board, "");
  EXPECT_FALSE(ParseCommandLine({}).board.has_value());
}

}  // namespace
}  // namespace tolvek
