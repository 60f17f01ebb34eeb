#include "tolvek-board/access_log.h"

#include "platform/error_line.h"
#include "tolvek-board/board_service.h"

namespace tolvek::board {

AccessLog::AccessLog(std::FILE* out) : out_(out), writer_([this] { Run(); }) {}

AccessLog::~AccessLog() { Stop(); }

void AccessLog::Write(std::string_view line) {
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    if (queued_.size() + line.size() > kMostQueuedBytes) {
      ++dropped_;
      return;
    }
    // Only the first line wakes the writer; the lines after it join the same write.
    wake = queued_.empty() && idle_;
    queued_.append(line);
  }
  if (wake) wake_.notify_one();
}

void AccessLog::Stop() {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    stopping_ = true;
  }
  wake_.notify_one();
  if (writer_.joinable()) writer_.join();
}

void AccessLog::Run() {
  std::string writing;
  std::unique_lock lock(mutex_);
  for (;;) {
    idle_ = true;
    wake_.wait(lock, [this] { return stopping_ || !queued_.empty(); });
    idle_ = false;
    if (queued_.empty()) return;  // stopping, and all is written
    if (!stopping_) {
      // The lines of the next moment join this one's write: a busy board wakes the writer and
      // writes at most about kLinger apart, not once a request.
      lock.unlock();
      std::this_thread::sleep_for(kLinger);
      lock.lock();
    }
    writing.swap(queued_);
    const size_t dropped = dropped_;
    dropped_ = 0;
    lock.unlock();
    std::fwrite(writing.data(), 1, writing.size(), out_);
    std::fflush(out_);
    writing.clear();
    if (dropped > 0)
      ErrorLine(kBoardProgram,
                "the access log fell behind its reader; " + std::to_string(dropped) + " lines were not written");
    lock.lock();
  }
}

}  // namespace tolvek::board
