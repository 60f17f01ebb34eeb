#pragma once
// Sleeping until the display has something for the game or a deadline comes, whichever is
// first. On a local or remote X server the game sleeps on the server's connection itself, so an
// idle frame wakes exactly once and the connection is read only when it has data; elsewhere
// (Wayland, SDL's stand-in drivers) SDL's own event wait is used.
#include <SDL.h>

#include <cstdint>
#include <optional>

#include "sdl/sdl_clock.h"

struct _XDisplay;

namespace tolvek {

class DisplayWait {
 public:
  // Sleeps on `window`'s X connection when it has one; null: SDL's event wait.
  void Attach(SDL_Window* window);
  void Detach() { display_ = nullptr; }

  // True when the display has sent something not yet read (or there is no connection to ask,
  // so SDL must read to know). Never blocks.
  bool HasData() const;

  // Sleeps until the display sends something, SDL's queue holds an event, a signal arrives or
  // the clock reaches `deadline` (none: no limit). True when the display should be read now.
  bool Sleep(std::optional<int32_t> deadline, SdlClock& clock);

 private:
  // Reads what the connection holds and drops the server's "copy done" words, which only the
  // picture's bookkeeping needs (reading them is enough); true when anything else came.
  bool ReadBeyondCopiesDone();

  _XDisplay* display_ = nullptr;
  int fd_ = -1;
  int copyDoneType_ = -1;  // the shared-memory extension's completion event, if it has one
};

}  // namespace tolvek
