// The notice line's words about the board, in both languages.
#include "sending/board_notice.h"

#include <gtest/gtest.h>

namespace tolvek {
namespace {

// Each outcome maps to one fixed line per language. Placed shows its place when it has one and a
// plain sent line when the place is empty. Only Refused carries its reason into the line:
// Unreachable's reason "x" does not appear.
TEST(BoardNotice, EachOutcomeInBothLanguages) {
  using O = SendReport::Outcome;
  struct Case {
    SendReport report;
    const char* japanese;
    const char* english;
  };
  const Case cases[] = {
      {{.file = "a", .outcome = O::Placed, .place = 3}, "ボード 3位", "board: place 3"},
      {{.file = "a", .outcome = O::Placed, .place = std::nullopt}, "ボードに送信しました", "sent to the board"},
      {{.file = "a", .outcome = O::Refused, .reason = "The name is empty."},
       "拒否: The name is empty.",
       "refused: The name is empty."},
      {{.file = "a", .outcome = O::Unreachable, .reason = "x"}, "ボードに届きません", "board unreachable"},
      {{.file = "a", .outcome = O::Busy}, "ボードが混雑中 (あとで送信)", "board busy: sent later"},
      {{.file = "a", .outcome = O::Garbage}, "ボードの応答が不正です", "bad answer from the board"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReportNotice(TextLanguage::Japanese, c.report), c.japanese);
    EXPECT_EQ(ReportNotice(TextLanguage::English, c.report), c.english);
  }
  EXPECT_EQ(SendingNotice(TextLanguage::Japanese), "送信中…");
  EXPECT_EQ(SendingNotice(TextLanguage::English), "sending…");
}

TEST(BoardNotice, ALongReasonIsCutToFitTheLine) {
  SendReport report{.file = "a", .outcome = SendReport::Outcome::Refused};
  // The reason is four characters longer than kLongestNoticeReason, so the expected line keeps
  // exactly kLongestNoticeReason x's, drops "tail" and ends in "…".
  report.reason = std::string(kLongestNoticeReason, 'x') + "tail";
  EXPECT_EQ(ReportNotice(TextLanguage::English, report), "refused: " + std::string(kLongestNoticeReason, 'x') + "…");
  report.reason.clear();
  // Each 語 is three bytes in UTF-8, and this reason is one character over the limit.
  for (size_t i = 0; i < kLongestNoticeReason + 1; ++i) report.reason += "語";
  const std::string shown = ReportNotice(TextLanguage::Japanese, report);
  // Both 語 and … take three bytes in UTF-8, so the last six bytes being "語…" shows that the cut
  // keeps whole characters and never splits one.
  EXPECT_EQ(shown.substr(shown.size() - 3 - 3), "語…");
}

}  // namespace
}  // namespace tolvek
