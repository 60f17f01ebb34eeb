/*
 * Maps a sender's report to the notice line's words. Each outcome gets one text from the texts'
 * table; a place or a refusal reason is filled into its text. Refusal reasons are shortened by
 * characters, not bytes.
 */
#include "sending/board_notice.h"

#include <cstdint>

#include "screen/game_texts.h"

namespace tolvek {
namespace {

std::string Say(TextLanguage language, TextId id) { return std::string(TextOf(id, language)); }

// The first `limit` characters of UTF-8 `text`, with "…" when cut.
std::string Shortened(const std::string& text, size_t limit) {
  size_t characters = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // UTF-8 continuation bytes are skipped, so only a character's first byte is counted.
    if ((static_cast<uint8_t>(text[i]) & 0xC0) == 0x80) continue;
    // Cuts at the start of character limit+1. With limit 48, a 50-character reason keeps 48
    // characters plus "…", and a 48-character reason is returned whole.
    if (characters++ == limit) return text.substr(0, i) + "…";
  }
  return text;
}

}  // namespace

std::string SendingNotice(TextLanguage language) { return Say(language, TextId::BoardSending); }

std::string NotKeptNotice(TextLanguage language) { return Say(language, TextId::BoardNotKept); }

std::string ReportNotice(TextLanguage language, const SendReport& report) {
  switch (report.outcome) {
    case SendReport::Outcome::Placed:
      // A placed game without a place, such as one the board already had (409), just reads as
      // sent.
      if (!report.place) return Say(language, TextId::BoardSent);
      return TextFilled(TextId::BoardPlace, language, std::to_string(*report.place));
    case SendReport::Outcome::Refused:
      return TextFilled(TextId::BoardRefused, language, Shortened(report.reason, kLongestNoticeReason));
    case SendReport::Outcome::Unreachable:
      return Say(language, TextId::BoardUnreachable);
    case SendReport::Outcome::Busy:
      return Say(language, TextId::BoardBusy);
    case SendReport::Outcome::Garbage:
      return Say(language, TextId::BoardBadAnswer);
  }
  // Reached only for a value outside the enumerators.
  return Say(language, TextId::BoardUnreachable);
}

}  // namespace tolvek
