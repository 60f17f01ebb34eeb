#include "sdl/loop_wake.h"

#include <SDL.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/error_line.h"

namespace tolvek {
namespace {

std::atomic<bool> woken{false};

int WakeFd() {
  // Made at first use, from whichever thread comes first (C++ makes that safe), never closed.
  static const int fd = [] {
    const int made = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (made < 0) Complain("the event loop's wake descriptor (answers wait for the next pass)", std::strerror(errno));
    return made;
  }();
  return fd;
}

}  // namespace

void WakeEventLoop() {
  woken = true;
  NudgeEventLoop();
  // SDL's own event wait (Wayland, the stand-in drivers) ends on any event pushed.
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
    SDL_Event event{};
    event.type = SDL_USEREVENT;
    SDL_PushEvent(&event);
  }
}

void NudgeEventLoop() {
  const int fd = WakeFd();
  if (fd < 0) return;
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(fd, &one, sizeof one);
}

bool TakeLoopWake() { return woken.exchange(false); }

int LoopWakeDescriptor() { return WakeFd(); }

void DrainLoopWake() {
  const int fd = WakeFd();
  if (fd < 0) return;
  uint64_t count = 0;
  [[maybe_unused]] const ssize_t read = ::read(fd, &count, sizeof count);
}

}  // namespace tolvek
