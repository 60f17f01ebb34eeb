/*
 * Reads the monotonic clock in nanoseconds; timeGetTime keeps the low 32 bits of its milliseconds,
 * and SleepUntil turns a 32-bit target back into an absolute monotonic time to sleep to.
 */
#include "platform/sdl/sdl_clock.h"

#include <cerrno>
#include <ctime>

namespace tolvek {
namespace {

int64_t NowNanoseconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

}  // namespace

int32_t SdlClock::timeGetTime() {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(NowNanoseconds() / 1000000)));
}

void SdlClock::SleepUntil(int32_t tick) {
  const int64_t nowNs = NowNanoseconds();
  const int64_t nowMs = nowNs / 1000000;
  // Distance in the wrapping 32-bit count, then the same instant on the full clock.
  const int32_t ahead = static_cast<int32_t>(static_cast<uint32_t>(tick) - static_cast<uint32_t>(nowMs));
  // A target that is now or already past returns at once.
  if (ahead <= 0) return;
  const int64_t wakeNs = (nowMs + ahead) * 1000000;
  timespec wake{static_cast<time_t>(wakeNs / 1000000000), static_cast<long>(wakeNs % 1000000000)};
  // The wake time is absolute, so restarting after a signal does not lengthen the wait.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr) == EINTR) {
  }
}

}  // namespace tolvek
