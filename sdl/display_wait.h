#pragma once
// The event loop's sleep on the display: until the display has something for the game or a
// deadline comes, whichever is first. On a local or remote X server the game polls the Xlib
// connection's file descriptor itself (with the loop's wake eventfd), so the connection is
// read only when it has data; elsewhere (Wayland, SDL's offscreen and dummy drivers)
// SDL_WaitEventTimeout is used. The host sleeps this way only when its next wake is far off or
// there is none; a near wake (a frame) it sleeps on the clock alone, then Glance reads the
// connection.
#include <SDL.h>

#include <cstdint>
#include <optional>

#include "sdl/sdl_clock.h"

struct _XDisplay;

namespace tolvek {

class DisplayWait {
 public:
  // Polls `window`'s X connection when it has one; null: SDL_WaitEventTimeout.
  void Attach(SDL_Window* window);
  void Detach() { display_ = nullptr; }

  // True when the display has sent something not yet read (or there is no connection to ask,
  // so SDL must read to know). Never blocks.
  bool HasData() const;

  // Sends the requests made since the last read (an image put, a cursor changed) before a
  // sleep that does not watch the display.
  void Flush();
  // After a sleep that did not watch the display: reads what the connection holds, without
  // waiting, and drops the MIT-SHM completion events; true when anything else came (or there is
  // no connection to ask, so SDL must read to know).
  bool Glance();

  // Sleeps until the display sends something, SDL's queue holds an event, a signal arrives or
  // the clock reaches `deadline` (none: no limit). True when the display should be read now.
  bool Sleep(std::optional<int32_t> deadline, SdlClock& clock);

 private:
  // Reads what the connection holds and drops the MIT-SHM completion events, which only the
  // shared image's bookkeeping needs (reading them is enough); true when any other event came.
  bool ReadBeyondShmCompletions();

  _XDisplay* display_ = nullptr;
  int fd_ = -1;
  int shmCompletionType_ = -1;  // the MIT-SHM completion event's type; -1: no extension
};

}  // namespace tolvek
