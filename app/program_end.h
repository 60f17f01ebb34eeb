#pragma once
// How the program ends, shared by playing and watching. The desktop's close (and SIGINT and
// SIGTERM, which SDL turns into a close) runs the unload handler and ends the event loop, so
// that the window, sound and text objects are destroyed in order and SDL is shut down before
// the program ends with status 0. The quit commands end it at once, below.
#include <cstdio>
#include <cstdlib>

namespace tolvek {

// Intended [quit-at-once]: the quit commands end the program at once, without the unload
// handler: the window must vanish as it is, and destroying it through SDL would first take it
// out of full screen. Nothing of ours is lost (nothing is saved there), and the system closes
// the rest.
[[noreturn]] inline void EndNow() {
  std::fflush(nullptr);
  std::_Exit(0);
}

}  // namespace tolvek
