#include "tools/replay/replay_runner.h"

#include <array>

#include "engine/game_engine.h"
#include "platform/picture.h"
#include "platform/text_box.h"
#include "platform/timer.h"
#include "ranking/game_end.h"
#include "ranking/rank_file.h"
#include "tools/replay/frame_log.h"
#include "tools/replay/recorders.h"
#include "tools/replay/scratch_folder.h"
#include "tools/replay/state_lines.h"

namespace tolvek::replay {
namespace {

// The game's own game end, announced in the log first. It keeps the place the result took,
// found by the game's own search on the table as it was before the entry.
class LoggedGameEnd : public GameEnder {
 public:
  LoggedGameEnd(FrameLog& log, ResultsParts parts) : log_(log), parts_(parts) {}
  void GameEnd() override {
    log_.Line("gameend");
    rank_ = FindPlace(parts_.table, parts_.state.Score);
    tolvek::GameEnd(parts_);
    ended_ = true;
  }
  void NewGame() { ended_ = false; }
  bool Ended() const { return ended_; }
  int Rank() const { return rank_; }

 private:
  FrameLog& log_;
  ResultsParts parts_;
  bool ended_ = false;
  int rank_ = -1;
};

// What the game end works on besides the game state: the results panel and its canvas (in
// memory, with no text service, so nothing is drawn), the ranking view's code box, the fade
// timer, the (always zero) series and a ranking file inside a scratch folder.
struct ResultsDesk {
  RankTable table;
  ScratchFolder scratch;
  RankFile file{scratch.File("Tolvek.DAT")};
  std::array<float, 406> SeriesX{};
  std::array<float, 406> SeriesY{};
  Picture Picture1, Picture2;
  TextBox Text2;
  Timer Timer3;
  KeptClipboard clipboard;
};

}  // namespace

RunTotals PlayScript(const ReplayScript& script, const RankTable& table, std::ostream* out) {
  FrameLog log(out);
  GameState state;
  RecordingView view(log, state);
  RecordingCues cues(log);
  ScriptKeys keys(log);
  QueueRandom random(script.draws);
  StoppedClock clock;
  NoEvents pump;
  ResultsDesk desk;
  desk.table = table;
  // The game end enters each result into the ranking file as it finds it, so the file starts
  // as the table the run starts from.
  desk.file.Write(table);
  LoggedGameEnd ender(log, ResultsParts{state, desk.table, desk.file, desk.SeriesX, desk.SeriesY, desk.Picture1,
                                        desk.Picture2, desk.Text2, desk.Timer3, cues, desk.clipboard});
  GameEngine engine(state, EngineDevices{view, cues, keys, random, clock, pump, ender});

  // The window's load: start-up values (hole kinds and bonuses start at 0).
  engine.SetStartUpValues();
  state.ReadyPad = std::string(54, ' ');

  RunTotals totals;
  for (const ScriptGame& game : script.games) {
    // The new-game command's resets of the counters and the holes; the countdown's last tick
    // then sets Playing and the frames begin.
    engine.ResetCounters();
    engine.ResetHoles();
    state.Playing = true;
    keys.SetGame(&game);
    ender.NewGame();
    for (log.frame = 1; !ender.Ended(); ++log.frame) {
      try {
        engine.GLoop();
      } catch (const RandomQueueEmpty&) {
        throw ScriptFault(game.line, "game: the random queue is empty when frame " + std::to_string(log.frame) +
                                         " of this game draws (" + std::to_string(random.Drawn()) +
                                         " values drawn in all)");
      }
      ++totals.frames;
      if (log.On()) {
        log.Line(StateLine(state));
        for (int h = 1; h <= 9; ++h) log.Line(HoleLine(state, h));
      }
    }
    ++totals.games;
    if (log.On()) {
      log.Untagged(EndLine(state, ender.Rank(), desk.clipboard.text));
      for (int i = 1; i <= 20; ++i) log.Untagged(PlaceLine(desk.table, i));
    }
  }
  return totals;
}

}  // namespace tolvek::replay
