/*
 * Turns a run's settings into the board to send to: nothing without a board, and nothing, after
 * one stderr line, without a name.
 */
#include "sending/board_settings.h"

#include "platform/file_io.h"

namespace tolvek {

std::optional<BoardSettings> BoardSettingsOf(const Settings& run) {
  if (run.board.empty()) return std::nullopt;
  if (run.name.empty()) {
    Complain("board " + run.board, "no player name is set (--name NAME); games are not sent");
    return std::nullopt;
  }
  return BoardSettings{.board = run.board, .name = run.name};
}

}  // namespace tolvek
