// What the sender reads from a board's answers: the entry's place, a dealt seed, a refusal's
// reason; anything else reads as garbage.
#include "sending/board_answer.h"

#include <gtest/gtest.h>

#include "sending/board_request.h"

namespace tolvek {
namespace {

TEST(BoardAnswer, TheEntrysPlaceOnTheMainBoardComesFirst) {
  // Each case gives a body, whether an entry is read from it, the place expected, and the
  // dealtSeed flag expected.
  struct Case {
    const char* body;
    bool entry;
    std::optional<int32_t> place;
    bool dealt;
  };
  // placeOnBoard wins over place, and a null placeOnBoard falls back to place. A place of 0 or a
  // string reads as no place, and a non-boolean dealtSeed reads as false. A body with no id, a
  // JSON array, HTML or an empty body gives no entry.
  const Case cases[] = {
      {R"({"id": 4, "place": 7, "placeOnBoard": 3, "dealtSeed": true})", true, 3, true},
      {R"({"id": 4, "place": 7, "placeOnBoard": null, "dealtSeed": false})", true, 7, false},
      {R"({"id": 4, "place": null, "placeOnBoard": null})", true, std::nullopt, false},
      {R"({"id": 4, "place": 0})", true, std::nullopt, false},
      {R"({"id": 4, "place": "3", "dealtSeed": "yes"})", true, std::nullopt, false},
      {R"({"place": 3})", false, std::nullopt, false},
      {R"([1, 2])", false, std::nullopt, false},
      {"<html>hello</html>", false, std::nullopt, false},
      {"", false, std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const std::optional<BoardEntry> entry = EntryInAnswer(c.body);
    ASSERT_EQ(entry.has_value(), c.entry);
    if (!entry) continue;
    EXPECT_EQ(entry->place, c.place);
    EXPECT_EQ(entry->dealtSeed, c.dealt);
  }
}

TEST(BoardAnswer, ASeedIsThirtyTwoBitsWithATicketARecordingCanCarry) {
  const std::string ticket = "1.abc.42.1797000000.00ff.sig-_";
  const std::optional<BoardSeed> good = SeedInAnswer(R"({"seed": 4294967295, "ticket": ")" + ticket + R"("})");
  ASSERT_TRUE(good);
  EXPECT_EQ(good->seed, 4294967295u);
  EXPECT_EQ(good->ticket, ticket);
  // These are rejected: seeds outside 0 to 4294967295 and non-integers, tickets that are empty or
  // hold a space, a missing field, and text that is not JSON.
  for (const char* body : {R"({"seed": 4294967296, "ticket": "a"})", R"({"seed": -1, "ticket": "a"})",
                           R"({"seed": 1.5, "ticket": "a"})", R"({"seed": 1, "ticket": "has space"})",
                           R"({"seed": 1, "ticket": ""})", R"({"seed": 1})", R"({"ticket": "a"})", "garbage"}) {
    EXPECT_FALSE(SeedInAnswer(body)) << body;
  }
  // A 201-character ticket is rejected, while the 30-character one above is accepted.
  EXPECT_FALSE(SeedInAnswer(R"({"seed": 1, "ticket": ")" + std::string(201, 'a') + R"("})"));
}

TEST(BoardAnswer, AReasonIsOneLineOfBoundedLength) {
  EXPECT_EQ(ReasonInAnswer(R"({"error": "The name is empty."})"), "The name is empty.");
  // Newline, tab and the bell control character each become one space.
  EXPECT_EQ(ReasonInAnswer(R"({"error": "two\nlines\tand a bell\u0007"})"), "two lines and a bell ");
  // A non-string error or a body that is not JSON gives an empty reason.
  EXPECT_EQ(ReasonInAnswer(R"({"error": 5})"), "");
  EXPECT_EQ(ReasonInAnswer("not json"), "");
  // Cut at a character's start, never inside one (each あ is three bytes).
  std::string many;
  for (int i = 0; i < 100; ++i) many += "あ";
  const std::string cut = ReasonInAnswer(R"({"error": ")" + many + R"("})");
  // The 100 characters take 300 bytes. The cut keeps 159 bytes, exactly 53 whole characters, then
  // adds an ellipsis.
  EXPECT_EQ(cut, many.substr(0, 159) + "…");
}

TEST(BoardRequest, TheBoardsAddressAndItsApi) {
  // The API path is joined to the board's address with a single slash.
  EXPECT_EQ(BoardEndpoint("http://127.0.0.1:8080", "api/seeds"), "http://127.0.0.1:8080/api/seeds");
  EXPECT_EQ(BoardEndpoint("https://b.example/board/", "api/seeds"), "https://b.example/board/api/seeds");
  // A query and fragment on the address are dropped, while a path on it (board/) is kept.
  EXPECT_EQ(BoardEndpoint("http://b.example/?x=1#y", "api/seeds"), "http://b.example/api/seeds");
}

}  // namespace
}  // namespace tolvek
