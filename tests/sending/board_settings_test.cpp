// Which board a run sends to: only with both a board and a player's name; a board without a
// name sends nothing and says so in one line.
#include "sending/board_settings.h"

#include <gtest/gtest.h>

namespace tolvek {
namespace {

TEST(SendingSettings, GamesGoOnlyWithABoardAndAName) {
  struct Case {
    const char* board;
    const char* name;
    bool sent;
    const char* said;
  };
  const Case cases[] = {
      {"https://b.example/", "山田", true, ""},
      {"", "", false, ""},
      {"", "Ann", false, ""},
      {"https://b.example/", "", false,
       "tolvek: board https://b.example/: no player name is set (--name NAME); games are not sent\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.board) + " / " + c.name);
    Settings run;
    run.board = c.board;
    run.name = c.name;
    ::testing::internal::CaptureStderr();
    const std::optional<BoardSettings> sending = BoardSettingsOf(run);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.said);
    ASSERT_EQ(sending.has_value(), c.sent);
    if (sending) {
      EXPECT_EQ(sending->board, c.board);
      EXPECT_EQ(sending->name, c.name);
    }
  }
}

}  // namespace
}  // namespace tolvek
