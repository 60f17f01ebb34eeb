#pragma once
// The board's pages for people: the front page with its two lists and the upload form, one game
// with its pictures, one player's games, the form's refusals, and the style sheet. Rendered on
// the server, in Japanese or in English (page_language.h), with a switch to the other language
// on every page; no JavaScript anywhere.
#include <string>
#include <vector>

#include "tolvek-board/page_language.h"
#include "tolvek-board/stored_game.h"
#include "verify/game_trace.h"

namespace tolvek::board {

// What every page knows of its request.
struct PageFrame {
  Language language = Language::Japanese;
  std::string target = "/";  // the page's own address: the language switch leads there
};

// One list as a page shows it: a page of its games and how many it has in all.
struct ListView {
  bool dealtSeeds = true;  // the main list (seeds this board dealt), or the own-seed list
  std::vector<RankedGame> games;
  int64_t count = 0;  // the games on the list as the switches pick them, this page and the others
};

struct RankingView {
  std::vector<ListView> lists;  // the main list then the own-seed list, or the one ?list= asked for
  RankingQuery query;           // the switches, the page and (with oneList) the list
  bool oneList = false;         // ?list= asked for one list
  bool playable = false;        // the board serves the game at /play
};

std::string RankingPage(const PageFrame& frame, const RankingView& view);
// `watchable`: the board serves the game at /play, which can play this one back.
std::string GamePage(const PageFrame& frame, const StoredGame& game, const verify::GameTrace& trace,
                     int64_t placeAmongAll, int64_t placeOnBoard, bool watchable = false);
std::string PlayerPage(const PageFrame& frame, const std::string& name, const std::vector<StoredGame>& games,
                       const SeedTally& seeds);
// `what`: the sentence, in the frame's language.
std::string NotFoundPage(const PageFrame& frame, const std::string& what);
// A form posted from another site's page: refused, with the sentence why.
std::string RefusedPage(const PageFrame& frame);

// Why the form's game was not taken, and the form again.
struct FormTrouble {
  std::string reason;    // in the page's language
  std::string detail;    // the board's own sentence (English) where the reason sums it up; or empty
  int64_t sameGame = 0;  // a game sent before: its id
  std::string name;      // the name as it was given, back in the form
};
std::string FormErrorPage(const PageFrame& frame, const FormTrouble& trouble);

// Where a game shows on its list: the page of the list and the row (its place counted on that
// list as the front page shows it). "/#game-12", "/?list=own&offset=100#game-812", ...
std::string GameOnItsList(const StoredGame& game, int64_t placeAmongAll, int64_t placeOnBoard, int64_t pageSize = 100);

extern const char* const kStyleSheet;

// "12.50" for an average.
std::string AverageText(float average);
// "2026-12-13 10:04 UTC"
std::string UtcText(int64_t unixSeconds);

}  // namespace tolvek::board
