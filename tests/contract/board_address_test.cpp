// A board's address as the game takes it from --board and its settings.
#include "contract/board_address.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvek {
namespace {

// BoardAddressProblem returns an empty string for an accepted address and a reason otherwise; the
// cases probe scheme, host, hidden characters and length.
TEST(BoardAddress, HttpOrHttpsAHostAndNothingHidden) {
  struct Case {
    std::string address;
    bool ok;
  };
  const Case cases[] = {
      {"http://localhost:8080", true},
      {"https://board.example/tolvek/", true},
      {"HTTPS://Board.Example", true},
      {"http://[::1]:8080/", true},
      {"http://" + std::string(1993, 'a'), true},  // 2000 characters
      {"ftp://board.example/", false},
      {"board.example", false},
      {"file:///etc/passwd", false},
      {"http://", false},
      {"https:///path", false},
      {"http://:8080/", false},
      {"http://?x", false},
      {"http://board.example/a b", false},
      {"http://board.example/\n", false},
      {"http://board.example/\x7f", false},
      {"http://" + std::string(2000, 'a'), false},
  };
  for (const Case& c : cases) {
    // Addresses over 80 characters are traced by their size alone, so a failure message stays
    // readable.
    SCOPED_TRACE(c.address.size() > 80 ? std::to_string(c.address.size()) + " characters" : c.address);
    const std::string problem = BoardAddressProblem(c.address);
    EXPECT_EQ(problem.empty(), c.ok) << problem;
  }
}

}  // namespace
}  // namespace tolvek
