#pragma once
// How many games one client address may send: a bucket per address that holds up to a
// minute's allowance and refills evenly, so a burst is fine and a flood is refused with 429.
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace tolvek::board {

class SubmissionLimiter {
 public:
  using Clock = std::chrono::steady_clock;
  explicit SubmissionLimiter(int32_t perMinute) : perMinute_(perMinute) {}
  // Takes one submission from the client's allowance; false when there is none left.
  bool Allow(const std::string& client, Clock::time_point now = Clock::now());

 private:
  struct Bucket {
    double left = 0;
    Clock::time_point checked;
  };
  int32_t perMinute_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace tolvek::board
