// Where the game sends a finished game: the player's name written into the target so that any
// name arrives as given.
#include "contract/board_api.h"

#include <gtest/gtest.h>

#include <string>

#include "contract/percent_encoding.h"

namespace tolvek {
namespace {

TEST(BoardApi, NamesArePercentEncodedWhole) {
  struct Case {
    std::string text;
    std::string encoded;
  };
  const Case cases[] = {
      {"", ""},
      {"AZaz09-._~", "AZaz09-._~"},
      {"太郎 A&b=c/~._-", "%E5%A4%AA%E9%83%8E%20A%26b%3Dc%2F~._-"},
      {"a+b?#%", "a%2Bb%3F%23%25"},  // a query's '+' would read as a space
      {std::string("\0\x7f\xff", 3), "%00%7F%FF"},
  };
  for (const Case& c : cases) EXPECT_EQ(PercentEncoded(c.text), c.encoded) << c.text;
  EXPECT_EQ(GameSubmissionTarget("太郎 a+b"), "/api/games?name=%E5%A4%AA%E9%83%8E%20a%2Bb");
}

}  // namespace
}  // namespace tolvek
