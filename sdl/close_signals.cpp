#include "sdl/close_signals.h"

#include <atomic>
#include <cerrno>
#include <csignal>

#include "sdl/loop_wake.h"

namespace tolvek {
namespace {

std::atomic<bool> closeAsked{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the flag is set from a signal handler");

void OnCloseSignal(int /*signal*/) {
  const int saved = errno;
  closeAsked.store(true);
  NudgeEventLoop();
  errno = saved;
}

void Handle(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a poll or a clock sleep the signal breaks ends, and the pass comes sooner.
  action.sa_flags = 0;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

}  // namespace

void CatchCloseSignals() {
  LoopWakeDescriptor();  // made now: the handler may only write to it
  Handle(&OnCloseSignal);
}

void ReleaseCloseSignals() { Handle(SIG_DFL); }

bool TakeCloseSignal() { return closeAsked.exchange(false); }

}  // namespace tolvek
