#include "tools/replay/replay_runner.h"

#include <array>

#include "doubles/effect_log.h"
#include "doubles/fake_clock.h"
#include "doubles/frame_keys.h"
#include "doubles/queue_random.h"
#include "doubles/spy_clipboard.h"
#include "doubles/spy_devices.h"
#include "doubles/temp_folder.h"
#include "engine/game_engine.h"
#include "platform/picture.h"
#include "platform/text_box.h"
#include "platform/timer.h"
#include "ranking/game_result.h"
#include "ranking/rank_file.h"
#include "screen/game_end.h"
#include "tools/replay/scratch_cleanup.h"
#include "tools/replay/state_lines.h"

namespace tolvek::replay {
namespace {

using namespace tolvek::doubles;

// The game's own game end, announced in the log first. It keeps the place the result took,
// found by the game's own search on the table as it was before the entry.
class LoggedGameEnd : public GameEnder {
 public:
  LoggedGameEnd(EffectLog& log, ResultsParts parts) : log_(log), parts_(parts) {}
  void GameEnd() override {
    log_.Line("gameend");
    rank_ = FindPlace(parts_.table, parts_.state.Score);
    RunGameEnd(parts_);
    ended_ = true;
  }
  void NewGame() { ended_ = false; }
  bool Ended() const { return ended_; }
  int Rank() const { return rank_; }

 private:
  EffectLog& log_;
  ResultsParts parts_;
  bool ended_ = false;
  int rank_ = -1;
};

// What the game end works on besides the game state: the results panel and its canvas (in
// memory, with no text service, so nothing is drawn), the ranking view's code box, the fade
// timer and a ranking file inside a scratch folder.
struct ResultsDesk {
  RankTable table;
  TempFolder scratch{"tolvek-replay"};
  ScratchCleanup cleanup{scratch.Path()};
  RankFile file{scratch.File(kRankingFileName)};
  Picture Picture1, Picture2;
  TextBox Text2;
  Timer Timer3;
  SpyClipboard clipboard;
};

}  // namespace

// Everything one run plays on, made once: the games follow one another on the same engine,
// state, random queue and ranking, as they do in the window.
struct ScriptRunner::Rig {
  Rig(const std::vector<float>& draws, const RankTable& table, std::ostream* out) : log(out), random(draws) {
    desk.table = table;
    // The game end enters each result into the ranking file as it finds it, so the file starts
    // as the table the run starts from.
    desk.file.Write(table);
    engine.SetStartUpValues();  // the window's load
  }

  EffectLog log;
  GameState state;
  SpyView view{log, state};
  SpyCues cues{log};
  FrameKeys keys;
  QueueRandom random;
  FakeClock clock;
  ResultsDesk desk;
  LoggedGameEnd ender{log, ResultsParts{.state = state,
                                        .table = desk.table,
                                        .file = desk.file,
                                        .Picture1 = desk.Picture1,
                                        .Picture2 = desk.Picture2,
                                        .Text2 = desk.Text2,
                                        .Timer3 = desk.Timer3,
                                        .cues = cues,
                                        .clipboard = desk.clipboard}};
  GameEngine engine{
      state, EngineDevices{.view = view, .cues = cues, .keys = keys, .random = random, .clock = clock, .ender = ender}};
};

ScriptRunner::ScriptRunner(const std::vector<float>& draws, const RankTable& table, std::ostream* out)
    : rig_(std::make_unique<Rig>(draws, table, out)) {}

ScriptRunner::~ScriptRunner() = default;

void ScriptRunner::Play(const ScriptGame& game) {
  Rig& r = *rig_;
  // The new-game command (its captions are not part of any frame, so not printed); the
  // countdown's last tick then sets Playing and the frames begin.
  r.log.paused = true;
  r.engine.NewGame();
  r.log.paused = false;
  r.state.Playing = true;
  r.keys.Play(game.keysDown.Frames());
  r.keys.Restart();
  r.ender.NewGame();
  for (r.log.frame = 1; !r.ender.Ended(); ++r.log.frame) {
    try {
      r.engine.GLoop();
    } catch (const RandomQueueEmpty&) {
      throw ScriptFault(game.line, "game: the random queue is empty when frame " + std::to_string(r.log.frame) +
                                       " of this game draws (" + std::to_string(r.random.draws) +
                                       " values drawn in all)");
    }
    ++totals_.frames;
    if (r.log.On()) {
      r.log.Line(StateLine(r.state));
      for (int h = 1; h <= 9; ++h) r.log.Line(HoleLine(r.state, h));
    }
  }
  ++totals_.games;
  if (r.log.On()) {
    r.log.Untagged(EndLine(r.state, r.ender.Rank(), r.desk.clipboard.Last()));
    for (int i = 1; i <= 20; ++i) r.log.Untagged(PlaceLine(r.desk.table, i));
  }
}

RunTotals PlayScript(const ReplayScript& script, const RankTable& table, std::ostream* out) {
  ScriptRunner runner(script.draws, table, out);
  for (const ScriptGame& game : script.games) runner.Play(game);
  return runner.Totals();
}

}  // namespace tolvek::replay
