// The board's address and the player's name as the command line takes them: refused in the
// contract's words (tests/contract holds the cases of the rules themselves).
#include <gtest/gtest.h>

#include <string>

#include "settings/command_line.h"

namespace tolvek {
namespace {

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
