#pragma once
// What the notice line under the quit button says about the score board, in the language the
// player chose: sending, the place the game took, or in one line why it did not get there.
// The words are the texts' table's (screen/game_texts.h); here is which of them a report gets.
#include <cstddef>
#include <string>

#include "platform/text_language.h"
#include "sending/board_sender.h"

namespace tolvek {

inline constexpr size_t kLongestNoticeReason = 48;  // characters of a refusal's reason on the line

// "送信中…" / "sending…": the game has just ended and is on its way.
std::string SendingNotice(TextLanguage language);

// A report on the game shown: "ボード 3位" / "board: place 3", "拒否: reason" / "refused: reason",
// "ボードに届きません" / "board unreachable", ...
std::string ReportNotice(TextLanguage language, const SendReport& report);

// The game could not be kept to be sent (a full disk, say).
std::string NotKeptNotice(TextLanguage language);

}  // namespace tolvek
