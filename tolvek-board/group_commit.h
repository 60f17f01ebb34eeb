#pragma once
// Group commit: games verified at about the same time are stored in one transaction. A thread
// with a game to store queues it; if no transaction is being made, it makes one of every game
// queued so far (Storage::AddTogether), its own among them, while the games that come meanwhile
// queue for the next. Each caller returns only once the transaction holding its game is
// committed, so a game answered as stored survives the process being killed the moment after.
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

#include "tolvek-board/storage.h"

namespace tolvek::board {

class GroupCommit {
 public:
  explicit GroupCommit(Storage& storage) : storage_(storage) {}

  // What Storage::Add gives for the game, or what it throws.
  AddOutcome Add(const StoredGame& game);

 private:
  struct Waiting {
    const StoredGame* game;
    BatchedAdd result = {};
    bool done = false;
  };

  Storage& storage_;
  std::mutex mutex_;
  std::condition_variable committed_;
  std::vector<Waiting*> queued_;
  bool committing_ = false;
};

}  // namespace tolvek::board
