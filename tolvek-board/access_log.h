#pragma once
// The access log's writer: a request hands its line over and goes on; a thread of the log's own
// writes what has gathered, many lines at a time (what comes within kLinger of the first), so a
// slow reader of the log (a full pipe to the journal) never holds up an answer, and a busy board
// makes one write of the log every few milliseconds instead of one a request. On a clean stop
// every line handed over is written. While the writer is behind by more than kMostQueuedBytes,
// new lines are not kept: how many is told on stderr once it has caught up.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace tolvek::board {

class AccessLog {
 public:
  static constexpr size_t kMostQueuedBytes = 16u << 20;
  static constexpr std::chrono::milliseconds kLinger{2};

  explicit AccessLog(std::FILE* out);
  ~AccessLog();  // Stop()
  AccessLog(const AccessLog&) = delete;
  AccessLog& operator=(const AccessLog&) = delete;

  // Queues one line (its newline included); never waits for the file.
  void Write(std::string_view line);
  // Writes every line queued so far, then ends the writer. Lines written after are dropped.
  void Stop();

 private:
  void Run();

  std::FILE* out_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::string queued_;
  size_t dropped_ = 0;
  bool stopping_ = false;
  bool idle_ = false;  // the writer waits for a line
  std::thread writer_;
};

}  // namespace tolvek::board
