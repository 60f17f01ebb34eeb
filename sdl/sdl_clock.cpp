/*
 * Reads the system's monotonic clock in nanoseconds and derives from it both the game's wrapping
 * 32-bit millisecond count and every sleep of the loop. WakeNanoseconds turns a target tick into
 * an instant on the full clock, measuring distance in the wrapping count, so SleepUntil,
 * NanosecondsUntil and PollUntil agree on when a tick arrives.
 */
#include "sdl/sdl_clock.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "platform/milliseconds.h"

namespace tolvek {
namespace {

int64_t NowNanoseconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// The instant on the full clock at which the 32-bit count reads `tick`, or `nowNs` when it
// already does or is past it (distance taken in the wrapping count).
int64_t WakeNanoseconds(int32_t tick, int64_t nowNs) {
  const int64_t nowMs = nowNs / 1000000;
  const int32_t ahead = MillisecondsUntil(tick, static_cast<int32_t>(nowMs));
  if (ahead <= 0) return nowNs;
  // The instant the count turns to `tick`: now 5.4 ms and tick 7 give ahead 2 and a wake at 7.0
  // ms.
  return (nowMs + ahead) * 1000000;
}

}  // namespace

int32_t SdlClock::NowMs() {
  // Going through the unsigned types keeps only the low 32 bits, so the count wraps to negative
  // values.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(NowNanoseconds() / 1000000)));
}

int64_t SdlClock::NanosecondsUntil(int32_t tick) {
  const int64_t nowNs = NowNanoseconds();
  return WakeNanoseconds(tick, nowNs) - nowNs;
}

void SdlClock::SleepUntil(int32_t tick) {
  const int64_t wakeNs = WakeNanoseconds(tick, NowNanoseconds());
  if (wakeNs <= NowNanoseconds()) return;
  timespec wake{static_cast<time_t>(wakeNs / 1000000000), static_cast<long>(wakeNs % 1000000000)};
  // An absolute deadline: a signal that ends the sleep early resumes it toward the same instant.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr) == EINTR) {
  }
}

int SdlClock::PollUntil(pollfd* fds, size_t count, std::optional<int32_t> tick) {
  if (!tick) return ppoll(fds, count, nullptr, nullptr);
  // A tick already passed gives a zero timeout, so ppoll only checks the descriptors.
  const int64_t left = std::max<int64_t>(NanosecondsUntil(*tick), 0);
  const timespec timeout{static_cast<time_t>(left / 1000000000), static_cast<long>(left % 1000000000)};
  return ppoll(fds, count, &timeout, nullptr);
}

bool SdlClock::WaitForEvent(int32_t timeoutMs) {
  return timeoutMs < 0 ? SDL_WaitEvent(nullptr) != 0 : SDL_WaitEventTimeout(nullptr, timeoutMs) != 0;
}

}  // namespace tolvek
