#include "sending/board_notice.h"

#include <array>
#include <cstdint>

namespace tolvek {
namespace {

enum class Word { Sending, Place, PlaceEnd, SentNoPlace, Refused, Unreachable, Busy, Garbage, NotKept, Count };

struct Texts {
  const char* japanese;
  const char* english;
};

// Every word of the line, in both languages. A place is written `Place` + number + `PlaceEnd`.
constexpr std::array<Texts, static_cast<size_t>(Word::Count)> kWords = {{
    {"送信中…", "sending…"},
    {"ボード ", "board: place "},
    {"位", ""},
    {"ボードに送信しました", "sent to the board"},
    {"拒否: ", "refused: "},
    {"ボードに届きません", "board unreachable"},
    {"ボードが混雑中 (あとで送信)", "board busy: sent later"},
    {"ボードの応答が不正です", "bad answer from the board"},
    {"送信用に保存できませんでした", "not kept for the board"},
}};

std::string Say(TextLanguage language, Word word) {
  const Texts& t = kWords[static_cast<size_t>(word)];
  return language == TextLanguage::Japanese ? t.japanese : t.english;
}

// The first `limit` characters of UTF-8 `text`, with "…" when cut.
std::string Shortened(const std::string& text, size_t limit) {
  size_t characters = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<uint8_t>(text[i]) & 0xC0) == 0x80) continue;
    if (characters++ == limit) return text.substr(0, i) + "…";
  }
  return text;
}

}  // namespace

std::string SendingNotice(TextLanguage language) { return Say(language, Word::Sending); }

std::string NotKeptNotice(TextLanguage language) { return Say(language, Word::NotKept); }

std::string ReportNotice(TextLanguage language, const SendReport& report) {
  switch (report.outcome) {
    case SendReport::Outcome::Placed:
      if (!report.place) return Say(language, Word::SentNoPlace);
      return Say(language, Word::Place) + std::to_string(*report.place) + Say(language, Word::PlaceEnd);
    case SendReport::Outcome::Refused:
      return Say(language, Word::Refused) + Shortened(report.reason, kLongestNoticeReason);
    case SendReport::Outcome::Unreachable:
      return Say(language, Word::Unreachable);
    case SendReport::Outcome::Busy:
      return Say(language, Word::Busy);
    case SendReport::Outcome::Garbage:
      return Say(language, Word::Garbage);
  }
  return Say(language, Word::Unreachable);
}

}  // namespace tolvek
