#include "tolvek-board/submission_limiter.h"

#include <algorithm>

namespace tolvek::board {

bool SubmissionLimiter::Allow(const std::string& client, Clock::time_point now) {
  if (perMinute_ <= 0) return true;  // no limit
  std::lock_guard lock(mutex_);
  // Full buckets carry nothing worth keeping; dropping them keeps the map to active clients.
  if (buckets_.size() > 100000) {
    std::erase_if(buckets_, [&](const auto& entry) { return now - entry.second.checked > std::chrono::minutes(1); });
  }
  auto [it, fresh] = buckets_.try_emplace(client, Bucket{static_cast<double>(perMinute_), now});
  Bucket& b = it->second;
  if (!fresh) {
    const double minutes = std::chrono::duration<double, std::ratio<60>>(now - b.checked).count();
    b.left = std::min(static_cast<double>(perMinute_), b.left + minutes * perMinute_);
    b.checked = now;
  }
  if (b.left < 1) return false;
  b.left -= 1;
  return true;
}

}  // namespace tolvek::board
