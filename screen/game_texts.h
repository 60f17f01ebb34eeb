#pragma once
// Every word the game draws or shows, in one table: for each text its Japanese (the game's
// own look) and its English. The screen code asks for a text by its id in the language the
// player chose; numbers and the layout of each line stay the same in both languages.
#include <string>
#include <string_view>

#include "platform/text_language.h"

namespace tolvek {

enum class TextId {
  // The menu bar.
  MenuGame,
  MenuNewGame,
  MenuEndGame,
  MenuRanking,
  MenuAbout,
  // The quit button under the holes.
  QuitButton,
  // The red line under the quit button when a result could not be saved.
  SaveNotice,
  // The about panel.
  AboutEdition,
  AboutVersion,
  AboutAuthor,
  AboutComments,
  // The summary after a game: the words before each figure, spaces and all.
  SummaryTotal,
  SummaryNetHits,
  SummaryMisses,
  SummaryHitRate,
  SummaryAverage,
  // A ranking line's words before the average and the net hit rate.
  RankAverage,
  RankRate,
  // The headings over the proof code, and the note that it was copied.
  CodeHeading,
  BestCodeHeading,
  ClipboardNote,
  // The sign over the holes while a game is paused.
  Paused,
  // The blackboard's hint for the language key: it names the language L switches to.
  LanguageKeyHint,
  // The score board's word on the notice line, after a game: on its way, its place ("{}" is
  // the number), taken without a place, refused ("{}" is the board's reason), out of reach,
  // too busy to take it, an answer that is not the board's, and a game that could not even
  // be kept to be sent (a full disk).
  BoardSending,
  BoardPlace,
  BoardSent,
  BoardRefused,
  BoardUnreachable,
  BoardBusy,
  BoardBadAnswer,
  BoardNotKept,
  // The word for a window in the corner's hint on a full screen (FullScreenHint).
  FullScreenHintWindow,
  // The sign that the screen shows a recorded game played back (--watch), not a game of one's own.
  Watching,
  Count  // not a text: how many there are
};

struct GameText {
  std::string_view japanese;
  std::string_view english;
};

// The text `id` in `language`.
std::string_view TextOf(TextId id, TextLanguage language);
// The text `id` in `language` with `filler` (a number, a reason) where the text says "{}".
std::string TextFilled(TextId id, TextLanguage language, std::string_view filler);
// Both languages of `id`, for the tests that go through the whole table.
const GameText& GameTextOf(TextId id);

// The other language: what the L key switches to.
TextLanguage OtherLanguage(TextLanguage language);

// The corner's hint for the first seconds of a full screen: "Alt+Enter: ウィンドウ / window".
// It names the window in both languages at once, so it reads the same whichever is chosen.
std::string FullScreenHint();

}  // namespace tolvek
