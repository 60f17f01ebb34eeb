/*
 * Chooses each game's seed and key source and, at a game's end, saves the game as a recording.
 * When watching, the seed and the engine's keys come from the watched recording and nothing is
 * saved; otherwise the keys come from the keyboard through recorder_, and the seed from seeds_ or
 * a dealt board seed.
 */
#include "screen/game_recorder.h"

#include "platform/file_io.h"
#include "platform/version.h"
#include "ranking/game_result.h"
#include "ranking/proof_code.h"
#include "ranking/recording_folder.h"

namespace tolvek {

GameRecorder::GameRecorder(KeySnapshotSource& keys, const Recording* watch, const std::string& rankPath)
    : watch_(watch),
      folder_(rankPath.empty() ? "" : RecordingsFolderBeside(rankPath)),
      playback_(watch != nullptr ? watch->masks : std::vector<uint16_t>{}),
      recorder_(watch != nullptr ? static_cast<KeySnapshotSource&>(playback_) : keys) {}

std::optional<uint32_t> GameRecorder::NewGame() {
  recorder_.Restart();
  if (watch_ != nullptr) {
    if (watchStarted_) return std::nullopt;
    watchStarted_ = true;
    playback_.Restart();
    seed_ = watch_->seed;
    return seed_;
  }
  seed_ = seeds_.Next();
  // Cleared so that a ticket taken by PlayDealtSeed for an earlier game is not carried into this
  // game's recording.
  ticket_.clear();
  return seed_;
}

bool GameRecorder::PlayDealtSeed(const BoardSeed& dealt) {
  if (watch_ != nullptr || !IsCarriableTicket(dealt.ticket)) return false;
  seed_ = dealt.seed;
  ticket_ = dealt.ticket;
  return true;
}

std::optional<SavedRecording> GameRecorder::GameEnded(const GameState& s, const RankTable& before,
                                                      const FinishedGame& figures) {
  if (watch_ != nullptr) return std::nullopt;
  // Mended [no-home]: without a place for the ranking there is none for recordings either;
  // nothing is written into whatever folder the game was started from.
  if (folder_.empty()) {
    Complain("recordings", "there is no folder to keep them in (no ranking folder); this game is not recorded");
    return std::nullopt;
  }
  Recording r;
  r.programVersion = kVersion;
  r.time = LocalTimeNow();
  const int place = FindPlace(before, s.Score);
  // The place is judged on the table before entry; any FindPlace result below 1 is stored as 0.
  r.place = static_cast<uint8_t>(place > 0 ? place : 0);
  r.seed = seed_;
  r.figures = FiguresOf(s.Score, s.Hits, s.Misses, s.Appeared, figures);
  r.before = PlacesOf(before);
  r.masks = recorder_.Masks();
  r.ticket = ticket_;
  std::optional<SavedRecording> saved = SaveRecording(folder_, r);
  // Old recordings are pruned only after this one was written.
  if (saved) PruneRecordings(folder_);
  return saved;
}

}  // namespace tolvek
