#pragma once
// Sends finished games to a score board and asks it for seeds, on a thread of its own: the
// game's thread only hands over jobs and picks up what came back, so no frame, fade or key
// ever waits for the network. When something comes back the sender calls `wake` (from its
// own thread), so that the game's event loop, asleep between games, picks it up at once.
//
// Nothing is lost: a finished game's recording is copied into recordings/unsent/ before
// anything is sent, and the copy goes only when the board took the game (2xx, or 409: it
// has it already). The game hands over the bytes it saved: the copy is written from them and
// they are what is posted, so nothing is read back; only what waited in unsent/ from an
// earlier try or an earlier run is read from there. A refusal (4xx) moves it to recordings/refused/ with the board's
// reason; anything else (5xx, 429, no connection, garbage, a redirect loop, a time-out) leaves it in unsent/, and
// unsent/ is sent again after a back-off (5 s, 30 s, 2 min, then every 10 min while the game runs), at each game end
// and at the next start.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/devices.h"
#include "ranking/recording_folder.h"
#include "sending/board_request.h"

namespace tolvek {

struct SenderSetup {
  std::string board;             // the board's address, http:// or https://
  std::string name;              // the player's name there
  std::string recordingsFolder;  // holds unsent/ and refused/
  RequestLimits limits{};
  // Waits before unsent/ is tried again after a failure: the first, the second, ... and the
  // last one over and over.
  std::vector<int32_t> backOffMs{5000, 30000, 120000, 600000};
  std::function<void()> wake = nullptr;  // called from the sender's thread when a report or a seed is ready
};

// What became of one recording sent.
struct SendReport {
  enum class Outcome {
    Placed,       // the board took it; `place` when its answer gave one
    Refused,      // 4xx: moved to refused/; `reason` is the board's
    Unreachable,  // no connection or a time-out: it waits in unsent/
    Busy,         // 5xx or 429: the board cannot take it now; it waits in unsent/
    Garbage,      // an answer that is not the board's (or a redirect loop): it waits in unsent/
  };
  std::string file{};  // the recording's name (as in unsent/)
  Outcome outcome = Outcome::Unreachable;
  std::optional<int32_t> place{};
  bool dealtSeed = false;
  std::string reason{};  // Refused: the board's sentence; otherwise what went wrong, for stderr
};

class BoardSender : public SeedDealer {
 public:
  explicit BoardSender(SenderSetup setup);
  // Stops the thread, ending a request under way at once (what it was sending stays unsent).
  ~BoardSender() override;
  BoardSender(const BoardSender&) = delete;
  BoardSender& operator=(const BoardSender&) = delete;

  // A game ended and its recording was saved: a copy of its bytes is kept in unsent/ (on the
  // calling thread: a few kilobytes), and all of unsent/ is sent. The name of the copy in
  // unsent/ (what its report will name), or nothing when it could not be kept.
  std::optional<std::string> SendGame(const SavedRecording& recording);
  // Sends all of unsent/ now (the program's start).
  void SendUnsent();

  // SeedDealer: asks the board for a seed (POST /api/seeds), and takes the answer if it came.
  void Request() override;
  std::optional<BoardSeed> Take() override;

  // The reports that came since the last call, oldest first.
  std::vector<SendReport> TakeReports();

  // For tests: whether the thread has nothing to do now (no job, no request under way), and
  // how many sending rounds it has finished.
  bool Idle() const;
  int32_t Rounds() const;

 private:
  void Run();
  void SendRound(std::unique_lock<std::mutex>& lock);
  void AskSeed(std::unique_lock<std::mutex>& lock);
  std::optional<SendReport> SendOne(const std::string& path);  // nothing: stopped, or no file to send
  // The bytes to post for the game at `path` in unsent/: the ones in hand, else the file's
  // (nothing after one stderr line when it cannot be read; none at all when it is gone).
  std::optional<std::vector<uint8_t>> BytesOf(const std::string& path);
  void Report(SendReport report);

  const SenderSetup setup_;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::condition_variable wakeWorker_;
  bool roundWanted_ = false;
  bool busy_ = false;
  int32_t rounds_ = 0;
  size_t failures_ = 0;  // rounds in a row that ended on a failure
  std::optional<std::chrono::steady_clock::time_point> retryAt_;
  uint64_t seedQuestion_ = 0;      // raised by each Request and each Take
  uint64_t seedAsked_ = 0;         // the question the thread is to answer (0 none)
  std::optional<BoardSeed> seed_;  // the answer to question seedQuestion_
  std::vector<SendReport> reports_;
  // The bytes of the games kept in unsent/ by this run and not yet tried, by their path there:
  // the first try posts them from here.
  std::map<std::string, std::vector<uint8_t>> inHand_;
  std::thread thread_;  // last: started once everything above is ready
};

}  // namespace tolvek
