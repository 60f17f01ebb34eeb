/*
 * Batches concurrent Add calls. A waiting thread that finds no commit running becomes the leader:
 * it stores every queued game in one AddTogether call outside the lock, then gives each waiter its
 * result and wakes them all.
 */
#include "tolvek-board/group_commit.h"

namespace tolvek::board {

AddOutcome GroupCommit::Add(const StoredGame& game) {
  // The record lives on this thread's stack until done is set, so the queued pointer stays valid.
  Waiting me{&game};
  std::unique_lock lock(mutex_);
  queued_.push_back(&me);
  while (!me.done) {
    if (committing_) {
      committed_.wait(lock);
      continue;
    }
    committing_ = true;
    std::vector<Waiting*> batch;
    batch.swap(queued_);
    lock.unlock();
    std::vector<const StoredGame*> games;
    games.reserve(batch.size());
    for (const Waiting* w : batch) games.push_back(w->game);
    std::vector<BatchedAdd> results;
    std::exception_ptr failed;
    try {
      results = storage_.AddTogether(games);
    } catch (...) {
      failed = std::current_exception();
    }
    lock.lock();
    for (size_t i = 0; i < batch.size(); ++i) {
      // A throw fails the whole batch, and every waiter rethrows the same exception from its own
      // Add.
      batch[i]->result = failed ? BatchedAdd{AddOutcome{}, failed} : std::move(results[i]);
      batch[i]->done = true;
    }
    committing_ = false;
    committed_.notify_all();
  }
  if (me.result.failed) std::rethrow_exception(me.result.failed);
  return me.result.outcome;
}

}  // namespace tolvek::board
