#pragma once
// How the program ends, shared by playing and watching.
#include <cstdio>
#include <cstdlib>

namespace tolvek {

// The desktop's close (and SIGINT and SIGTERM, which SDL turns into a close) ends the program
// through the unload handler and then throws this to main, so that the window, sound and text
// objects are destroyed in order and SDL is shut down before the program ends.
struct EndProgram {
  int status;
};

// Intended [quit-at-once]: the quit commands end the program at once, without the unload
// handler: the window must vanish as it is, and destroying it through SDL would first take it
// out of full screen. Nothing of ours is lost (nothing is saved there), and the system closes
// the rest.
[[noreturn]] inline void EndNow() {
  std::fflush(nullptr);
  std::_Exit(0);
}

}  // namespace tolvek
